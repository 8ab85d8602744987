#include "app/upgrade_project.h"

#include "app/finish_code_mend.h"
#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "app/schema/shipped_rows.h"
#include "app/shared_connections.h"
#include "app/upgrade_steps.h"
#include "app/upgrade_workfile.h"
#include "platform/textfold.h"

namespace app {

namespace {

using upgrade::ignoreErrors;
using upgrade::Steps;

const QString kRooms = QStringLiteral("O_仕上拾Ｄ１");
const QString kTypeRooms = QStringLiteral("O_仕上拾D1TYPE");
const QString kCategory = QStringLiteral("ｶﾃｺﾞﾘ");
const QString kCodeClasses = QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ");

QString projectTemplate() { return QString::fromUtf16(schema::kProjectTemplate); }

// Runs `work` on a project connection of its own when it opens (a failure
// shows the project connection's message); it is closed afterwards.
void onProject(AppState& s, const QString& projectDb, const std::function<void(Connection&)>& work)
{
    modDBCommon::Connections own({projectDb, {}, {}});
    if (!own.open(s, modDBCommon::Shared::Bukken))
        return;
    if (Connection* c = own.get(modDBCommon::Shared::Bukken))
        ignoreErrors([&] { work(*c); });
}

QStringList names(std::initializer_list<const char16_t*> list)
{
    QStringList r;
    for (const char16_t* n : list)
        r << QString::fromUtf16(n);
    return r;
}

} // namespace

// ---- open-time upgrade ------------------------------------------------------

void BukkenDB_Upgrade(Connection& c)
{
    // The numbering procedures as the schema writes them now (the fittings'
    // SEQNO shared by a body and its first item).
    ignoreErrors([&] { schema::refreshProcedures(c, schema::DatabaseKind::Project); });
    Steps st(c, projectTemplate());
    // Timber memo columns: the width of the copies, the memo of the lines.
    st.alterColumn(QStringLiteral("C_木材拾E9"), QStringLiteral("木材ﾒﾓ"));
    st.dropColumn(QStringLiteral("O_木材拾E9"), QStringLiteral("木材ﾒﾓ"));
    st.alterColumn(QStringLiteral("O_木材拾E9"), QStringLiteral("ﾒﾓ"));
    // The timber rooms' running number, shared with their lines: an integer.
    for (const QString& t : names({u"O_木材拾E1", u"O_木材拾E1Backup"}))
        st.alterColumn(t, QStringLiteral("枝番"));
    st.addColumn(kRooms, QStringLiteral("控除区分"));
    st.addColumn(kTypeRooms, QStringLiteral("控除区分"));
    st.addColumns(QStringLiteral("印刷情報"), names({u"部位別集計表頁", u"ﾀｲﾌﾟ積算_部位別集計表頁"}));
    st.addColumns(QStringLiteral("部位別資料"), names({u"建築面積当り", u"内部建築面積当り", u"外部建築面積当り"}));
    for (const QString& t : names({u"O_柱型", u"O_柱型TYPE", u"O_ショット三角形"}))
        st.createTable(t);
    // The level elements hold "AB": two characters.
    upgrade::WidenLevelElements(st);
    // The finish-code indexes of the line tables, and the room their pages
    // keep for the lines' updates.
    for (const QString& t : names({u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE"})) {
        for (const QString& ix : names({u"_仕上", u"_ﾘｽﾄ"}))
            st.createIndex(t, QStringLiteral("IX_") + t + ix);
        st.setFillFactor(t);
    }
    // The formula lines found by their item.
    for (const QString& t : names({u"増減式", u"増減式新"}))
        st.createIndex(t, QStringLiteral("IX_") + t + QStringLiteral("_D9seq"));
    // The calculated items and the by-part cells found by their room.
    for (const QString& t : names({u"C_仕上拾D9", u"部位別集計縦軸"}))
        st.createIndex(t, QStringLiteral("IX_") + t + QStringLiteral("_部屋"));
    // Finish codes converted by earlier builds in their short form, and the
    // "000" code halves of lines without a code, once per project (the
    // version row records it); a failure leaves the project as it was, to
    // be mended at the next opening.
    st.addColumn(QStringLiteral("バージョン"), QStringLiteral("DBVer"));
    ignoreErrors([&] { MendStoredLinesOnce(c); });
    // A project made while the defaults held no document-quantity ranges
    // gets the default row, which every later step reads.
    ignoreErrors([&] { schema::fillShippedTables(c, {schema::documentRangeRow()}); });
}

void BukkenDB_Upgrade(AppState& s, const QString& projectDb)
{
    onProject(s, projectDb, [](Connection& c) { BukkenDB_Upgrade(c); });
}

// ---- shell-load steps --------------------------------------------------------

bool Ensure_B1SeqProc(Connection& c)
{
    return ignoreErrors([&] {
        if (!ChkSysObject(c, QStringLiteral("sp_B1SEQ_Set_SCodeChar")))
            schema::createProcedures(c, schema::DatabaseKind::Project);
    });
}

void AddKategoriCol(Connection& c, const QString& table)
{
    const auto* def = schema::systemDatabase(projectTemplate())->def.table(table);
    if (const auto* col = def ? def->column(kCategory) : nullptr)
        ignoreErrors([&] { c.addColumn(table, *col); });
}

void Set_KategoriGG(Connection& c, const QString& table)
{
    if (table != kRooms)
        return;
    ignoreErrors([&] {
        c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ｶﾃｺﾞﾘ = ? WHERE ｶﾃｺﾞﾘ = ? AND 階ｺｰﾄﾞ1 = ?"),
                  {platform::Value(1), platform::Value(0), platform::Value(QStringLiteral("GG"))});
    });
}

void Ensure_KategoriCol(Connection& c)
{
    for (const QString& table : {kRooms, kTypeRooms}) {
        if (!ChkColumn(c, table, kCategory))
            continue;
        AddKategoriCol(c, table);
        Set_KategoriGG(c, table);
    }
}

void CreateTrigger_D1(Connection& c)
{
    for (const platform::db::TriggerDef& t : schema::projectTriggers())
        if (!Exists_Trigger(c, t.table, t.name))
            ignoreErrors([&] { c.createTrigger(t); });
}

void ShellLoad_Upgrade(Connection& c)
{
    Ensure_B1SeqProc(c);
    Ensure_KategoriCol(c);
    CreateTrigger_D1(c);
}

void ShellLoad_Upgrade(AppState& s, const QString& projectDb)
{
    onProject(s, projectDb, [](Connection& c) { ShellLoad_Upgrade(c); });
}

// ---- creation-time upgrade ---------------------------------------------------

void BukkenDB_Upgrade2(Connection& c)
{
    Steps st(c, projectTemplate());
    const QString bigPart = QStringLiteral("大部位ｺｰﾄﾞ"), bigPartName = QStringLiteral("大部位名称");
    const QString typeKind = QStringLiteral("タイプ区分");
    for (const QString& t : names({u"科目別階別集計", u"科目別集計", u"科目別集計ワーク", u"部分別階別集計", u"部分別集計",
                                   u"部分別集計ワーク"}))
        st.addColumns(t, {bigPart, bigPartName});
    st.addColumn(QStringLiteral("自動部位設定"), QStringLiteral("連携部位コード7"));
    // The fitting detail tables carry no key any more; the copies of the
    // fittings and of the timber lines are keyed by their output order.
    st.dropKey(QStringLiteral("O_建具拾３"), QStringLiteral("PK_O_建具拾３"));
    st.dropKey(QStringLiteral("O_建具拾3TYPE"), QStringLiteral("PK_O_建具拾3TYPE"));
    st.setKey(QStringLiteral("C_木材拾E9"));
    st.setKey(QStringLiteral("C_建具拾"));
    for (const QString& t : names({u"科目階鑑", u"科目別集計", u"科目別階別集計", u"部分別集計", u"部分別集計ワーク",
                                   u"部分別階別集計"}))
        st.addColumn(t, typeKind);
    st.createTable(QStringLiteral("O_仕上拾Ｄ９ワーク"));
    st.createTable(QStringLiteral("O_仕上拾Ｄ９TYPEワーク"));
    const QString optionV4 = QStringLiteral("オプションＶ４");
    st.addColumns(optionV4, names({u"V5_Opt_TRELVAN_部位括弧前", u"V5_Opt_TRELVAN_部位括弧後"}));
    st.addColumn(QStringLiteral("O_ショット"), QStringLiteral("変更フラグ"));
    st.addColumn(QStringLiteral("O_ショット座標"), QStringLiteral("変更フラグ"));
    st.addColumn(kRooms, QStringLiteral("新旧フラグ"));
    st.addColumn(kTypeRooms, QStringLiteral("新旧フラグ"));
    st.addColumnFilled(QStringLiteral("オプションＶ２"), QStringLiteral("仕上リスト区分"), platform::Value(0));
    for (const QString& t : names({u"O_部屋形状", u"O_部屋形状TYPE", u"ﾏｲﾅｽ部位設定"}))
        st.createTable(t);
    for (const QString& t : names({u"科目別階別集計", u"科目別集計", u"科目別集計ワーク", u"部分別集計", u"部分別集計ワーク"}))
        st.addColumns(t, names({u"合成フラグ", u"結合フラグ"}));
    Upgrade_BuiSummaryColumns(st);
    const QString standardRooms = QStringLiteral("O_仕上部屋定型");
    st.addColumns(standardRooms, names({u"天井", u"巾木"}));
    st.addColumns(optionV4, names({u"V4_Opt_TRELVAN_その他出力条件", u"V4_Opt_TRELVAN_建具合算"}));
    st.addColumns(QStringLiteral("増減式新"), names({u"ﾏｲﾅｽ部位", u"ﾏｲﾅｽ仕上", u"ﾏｲﾅｽ仕上計"}));
    Ensure_KategoriCol(c);
    CreateTrigger_D1(c);
    st.addColumn(standardRooms, typeKind);
    for (const QString& t : names({u"O_ショットBIM", u"O_ショット座標BIM", u"O_建具開口BIM"}))
        st.createTable(t);
    st.addColumn(QStringLiteral("O_建具開口BIM"), QStringLiteral("分割面積"));
    st.addColumn(standardRooms, QStringLiteral("ショットコード"));
}

void BukkenDB_Upgrade2(AppState& s, const QString& projectDb)
{
    onProject(s, projectDb, [](Connection& c) { BukkenDB_Upgrade2(c); });
}

// ---- code classes ------------------------------------------------------------

void CodeBunrui_Fill(Connection& c)
{
    for (const schema::ShippedTable& t : schema::shippedRows(schema::DatabaseKind::Project)) {
        if (platform::textfold::identifierFold(t.table) != platform::textfold::identifierFold(kCodeClasses))
            continue;
        bool empty = false;
        ignoreErrors([&] {
            const platform::Value n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"));
            empty = !n.isEmpty() && n.toInt() == 0;
        });
        if (!empty)
            return;
        QStringList marks;
        for (qsizetype i = 0; i < t.columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ (%1) VALUES (%2)")
                                .arg(t.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        for (const auto& row : t.rows)
            ignoreErrors([&] { c.execute(sql, row); });
    }
}

} // namespace app
