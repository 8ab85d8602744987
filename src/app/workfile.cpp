/*
 * Runs work on local SQLite files, supplies the table lists of the copy jobs, and reads master
 * names and the project register. Single statements go through OnJetFile, which turns exceptions
 * into a nonzero number, so Que_Run and Que_RunDel report by return value. GetWorkMstName,
 * WorkMst_Set and DataTbl_Read let exceptions reach the caller instead. The table lists are
 * ordered, and the calculation list is cut from the print list by position, so an edit to one can
 * change the other.
 */
#include "app/workfile.h"

#include "app/name_kinds.h"
#include "app/project_masters.h"
#include "app/serverconn.h"
#include "app/shared_connections.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

using platform::Error;
using platform::Value;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace app {

ConnectionSettings JetSettings(const QString& file)
{
    ConnectionSettings cs;
    cs.backend = platform::db::Backend::Sqlite;
    cs.file = platform::paths::fromWindows(file);
    // Taken from the mapped path, not from `file`, so that a stored path with backslashes also
    // yields just its last part.
    cs.database = QFileInfo(cs.file).fileName();
    return cs;
}

int OnJetFile(const QString& file, const std::function<int(Connection&)>& work)
{
    // The close is inside the try as well: if it throws, the failure's number is returned although
    // `work` has already run.
    try {
        auto c = Connection::open(JetSettings(file));
        const int answer = work(*c);
        c->close();
        return answer;
    } catch (const Error& e) {
        // An Error numbered 0 is answered as CannotOpen, because callers such as Que_Run read 0 as
        // success.
        return e.number() != 0 ? static_cast<int>(e.number()) : static_cast<int>(platform::err::CannotOpen);
    } catch (const std::exception&) {
        return static_cast<int>(platform::err::CannotOpen);
    }
}

} // namespace app

namespace query_run {

int Que_Run(QueryMode mode, const QString& workFile, const QString&, const QString& sql)
{
    switch (mode) {
    case QueryMode::Execute:
        return app::OnJetFile(workFile, [&](Connection& c) {
            c.execute(sql);
            return 0;
        });
    // Neither this mode nor Skip opens the file or looks at `sql`.
    case QueryMode::Refused:
        platform::msgBox(QStringLiteral("Que_Run:この関数の引数「CD=2」は指定不可としました。\n"
                                        "呼び出しもとのプログラムを修正してください。"),
                         platform::mb::OKOnly);
        return 1;
    case QueryMode::Skip:
        return 0;
    }
    // Reached only by a value cast from outside the enum: 7, for instance, shows "CD=7" and
    // answers 1.
    platform::msgBox(QStringLiteral("Que_Run:引数が矛盾しています。CD=%1").arg(int(mode)));
    return 1;
}

int Que_RunDel(const QString& table, const QString& workFile)
{
    // The name is bracketed (a "]" in it doubled), so it stays one identifier.
    QString name = table;
    // A table name cannot be bound as a parameter, so it is quoted into the text: `a]b` becomes
    // `DELETE FROM [a]]b]`.
    name.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return Que_Run(QueryMode::Execute, workFile, QStringLiteral("Q_W_DEL"),
                   QStringLiteral("DELETE FROM [%1]").arg(name));
}

} // namespace query_run

namespace mdlChgSQL {

namespace {

using meisho::NameTable;
const char16_t* name(NameTable t) { return meisho::info(t).name; }

// The name tables numbered 1 to 9, in that order.
QStringList nameTables1To9()
{
    // The order is the one allTables gives, as nothing is sorted here. The lists below that append
    // this one count on nine entries.
    QStringList out;
    for (const NameTable t : meisho::allTables())
        if (meisho::tableNumber(t) <= 9)
            out << meisho::tableName(t);
    return out;
}

// Copies each literal into a QString, so the pointers need to stay valid only during the call.
QStringList names(std::initializer_list<const char16_t*> list)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const char16_t* n : list)
        out << QString::fromUtf16(n);
    return out;
}

// The local folder of the master copies, and the path of one of them.
QString localMaster(const QString& name)
{
    return platform::paths::workstationPath(QStringLiteral("MST/") + name);
}

} // namespace

QStringList SetWorkTblNames()
{
    // The nine name tables stand singly at their own places here instead of coming from
    // nameTables1To9, since the list's order is the order of the move.
    return names({u"C_建具廻", u"C_建具拾", u"C_仕上拾D1", u"C_仕上拾D9", u"C_木材拾E1", u"C_木材拾E9", u"O_共通概要A11", u"O_共通概要A12",
                  u"O_建具拾C1", u"O_建物ﾀｲﾌﾟA4", u"O_建物科目A2", u"O_建物部分別A3", u"O_仕上ﾘｽﾄB1", u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９",
                  u"O_木材拾E1", u"O_木材拾E9", u"P_仕上ﾘｽﾄB1", u"オプション", u"オプションＶ２", u"ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ", name(NameTable::Type),
                  u"バージョン", u"ﾌﾟﾙｰﾌｴﾗｰ", u"メモリＭ", u"ロス率", u"印刷情報", u"科目鑑", u"科目設定", u"科目別集計", u"科目別集計ワーク",
                  name(NameTable::Kamoku), name(NameTable::Zairyo), u"参照B1", u"仕上リスト連番", u"仕上計算書", u"資料数量設定",
                  name(NameTable::Shumoku), name(NameTable::Shukei), u"増減式", u"増減式テスト", u"増減式新",
                  name(NameTable::Tekiyo), u"展開B1", u"部位別資料", name(NameTable::Bui), name(NameTable::Heya), u"部分鑑",
                  u"部分別集計", u"部分別集計ワーク", name(NameTable::Bubun), u"名称ﾘｽﾄ", u"名称未登録"});
}

// SetCalcTblNames takes the leading 35 entries by position. A table added, removed or moved across
// that boundary changes the calculation copy too; one meant for printing alone belongs after
// O_木材拾E91.
QStringList SetPrintTblNames()
{
    return names({u"O_共通概要A11", u"O_共通概要A12", u"O_建物科目A2", u"O_建物部分別A3", u"O_建物ﾀｲﾌﾟA4",
                  u"O_仕上ﾘｽﾄB1", u"メモリＭ", u"O_建具拾C1", u"O_建具拾１", u"O_建具拾２", u"印刷情報",
                  u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"増減式", u"O_木材拾E1", u"O_木材拾E9", u"部位別集計縦軸",
                  u"オプションＶ２", u"ロス率", u"科目設定", u"資料数量設定", u"バージョン", u"ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"})
           + nameTables1To9()
           + names({u"O_仕上ﾘｽﾄB2", u"O_建具拾３", u"O_木材拾E91", u"C_仕上拾D1",
                  u"C_仕上拾D9", u"C_木材拾E1", u"C_木材拾E9", u"C_建具拾", u"C_建具廻", u"ﾌﾟﾙｰﾌｴﾗｰ", u"名称未登録",
                  u"増減式新", u"科目鑑", u"部分鑑", u"科目別集計", u"部分別集計", u"仕上リスト連番", u"仕上計算書",
                  u"P_仕上ﾘｽﾄB1", u"部位別資料", u"部位別集計横軸",
                  // the project's flat name list, which the registered-names
                  // list prints
                  u"名称ﾘｽﾄ"});
}

QStringList SetCalcTblNames()
{
    // The first 35 of the print list without 部位別集計縦軸.
    QStringList out = SetPrintTblNames().mid(0, 35);
    // The cut holds 23 leading names, the nine name tables and the three up to O_木材拾E91, 35
    // together; removing this one leaves 34.
    out.removeOne(QStringLiteral("部位別集計縦軸"));
    return out;
}

QStringList SetResultTblNames()
{
    // 部位別集計縦軸 is written back from here although SetCalcTblNames does not carry it into the
    // calculation copy.
    return names({u"C_仕上拾D1", u"C_仕上拾D9", u"C_木材拾E1", u"C_木材拾E9", u"C_建具拾", u"C_建具廻", u"ﾌﾟﾙｰﾌｴﾗｰ",
                  u"名称未登録", u"増減式", u"増減式新", u"科目鑑", u"部分鑑", u"科目別集計", u"部分別集計",
                  u"仕上リスト連番", u"仕上計算書", u"P_仕上ﾘｽﾄB1", u"部位別資料", u"バージョン", u"部位別集計横軸",
                  u"部位別集計縦軸", u"O_仕上ﾘｽﾄB1"})
           + nameTables1To9();
}

QStringList SetCheckResultTblNames()
{
    // Not a plain subset of SetResultTblNames: 名称ﾘｽﾄ and O_建物科目A2 are moved back only after a
    // check run.
    return names({u"名称ﾘｽﾄ", u"ﾌﾟﾙｰﾌｴﾗｰ", u"名称未登録", u"P_仕上ﾘｽﾄB1", u"O_建物科目A2", u"バージョン",
                  u"O_仕上ﾘｽﾄB1"})
           + nameTables1To9();
}

QString GetWorkMstName(int kind, const QString& workFile)
{
    // Kinds 9 and 10 fall between the ranges and are refused, like anything below 1 or above 15,
    // before the file is read.
    const bool localPath = kind >= 1 && kind <= 5;
    if (!localPath && !(kind >= 6 && kind <= 8) && !(kind >= 11 && kind <= 15))
        throw Error(platform::err::ItemNotFound, QStringLiteral("GetWorkMstName: kind %1 names no column").arg(kind));
    const ConnectionSettings cs = app::JetSettings(workFile);
    const QString value = app::GetBukkenMstName(cs, kind);
    return localPath ? localMaster(value) : value;
}

void WorkMst_Set(app::MasterChoice& names, app::MasterChoice& databases, const QString& workFile)
{
    struct Master {
        int kind;
        QString* name;
        QString* database;
    };
    // Kinds 11 to 15 give the bare stored name, so one read serves both the name and, through
    // localMaster, the path. The pointers write straight into the caller's structures.
    const Master masters[] = {{11, &names.meishoMst, &databases.meishoMst},
                              {12, &names.taniMst, &databases.taniMst},
                              {13, &names.yotoMst, &databases.yotoMst},
                              {14, &names.kozoMst, &databases.kozoMst},
                              {15, &names.siageList, &databases.siageList}};
    const QString temp = platform::paths::workstationPath(QStringLiteral("QZ/TEMP"));
    for (const Master& m : masters) {
        // Copied before the next line overwrites it, as the old name is needed for the comparison
        // and for finding the work copy. An unchanged name still gets its database path set, but
        // its copy stays: going from `A` to `B` removes only `WKA`.
        const QString kept = *m.name;
        *m.name = GetWorkMstName(m.kind, workFile);
        *m.database = localMaster(*m.name);
        if (*m.name == kept)
            continue;
        // The kept name comes from a file: its work copy is removed only
        // when the path stays inside the folder.
        const QString copy = temp + QStringLiteral("/WK") + kept;
        if (!kept.isEmpty() && platform::paths::insideRoot(temp, copy) && QFileInfo(copy).isFile())
            QFile::remove(copy);
    }
}

void DB_AutoClose(AppState& s)
{
    // The project's own connection goes first, so that nothing of this
    // program keeps the project's file or schema open once the shell is
    // gone.
    modDBCommon::Close(s, modDBCommon::Shared::Bukken);
}

DataTblRows DataTbl_Read(AppState& s, const QString& project, int order)
{
    // A nonempty project is bound as a parameter, so quotes in its name do no harm. With any
    // `order` but 1 the rows come in whatever sequence the database gives.
    QString sql = QStringLiteral("SELECT * FROM DATATBL");
    platform::db::Params params;
    if (!project.isEmpty()) {
        sql += QStringLiteral(" WHERE 物件名 = ?");
        params.push_back(project);
    }
    if (order == 1)
        sql += QStringLiteral(" ORDER BY 物件名, 更新日付");
    DataTblRows out;
    // Placeholders for element 0, which keep the rows counting from 1 and are what count()
    // subtracts. The four lists must grow together, one entry per row, for an index to mean the
    // same project in each.
    out.names << QString();
    out.dates.emplace_back();
    out.folders << QString();
    out.numbers << QString();
    auto c = Connection::open(ConnSettings(s, kKihonJohoDB));
    auto rs = c->query(sql, params);
    for (; !rs->eof(); rs->moveNext()) {
        out.names << rs->value(QStringLiteral("物件名")).toDisplayText().trimmed();
        const Value date = rs->value(QStringLiteral("更新日付"));
        // Stays invalid for Null, empty or unreadable text, and is pushed anyway so that the lists
        // keep step.
        QDateTime d;
        if (date.type() == Value::Type::Date) {
            d = date.asDate();
        } else if (!date.isNull() && !date.isEmpty()) {
            const QString text = date.toDisplayText().trimmed();
            // Slashed text such as 2024/03/05 becomes midnight of that day; 2024-03-05 does not
            // fit the pattern, leaves `d` invalid and goes on to the ISO parser.
            d = QDateTime(QDate::fromString(text, QStringLiteral("yyyy/MM/dd")), QTime(0, 0));
            if (!d.isValid())
                d = Value::parseIsoDate(text);
        }
        out.dates.push_back(d);
        out.folders << rs->value(QStringLiteral("物件フォルダ")).toDisplayText();
        out.numbers << rs->value(QStringLiteral("物件管理番号")).toDisplayText();
    }
    rs->close();
    c->close();
    return out;
}

} // namespace mdlChgSQL
