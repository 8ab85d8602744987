/*
 * Converts a Ver.1 source into a new project and reports the result as 0 or 1. The file overload
 * of Main1 opens a private work copy and hands it to the connection overload, which settles the
 * name master before anything is created. It then passes V1Trans_Steps as a callback to the
 * project creation. That function moves the source tables into work tables inside the project,
 * runs the data steps on them, adds options and name tables, and drops the work tables last. The
 * steps share two connections and signal failure by throwing, so their order carries the
 * dependencies between them.
 */
#include "exchange/legacy/ver1_conversion.h"

#include "app/appstate.h"
#include "app/serverconn.h"
#include "common/sjis_text.h"
#include "app/register.h"
#include "exchange/legacy/ocr_codes.h"
#include "exchange/legacy/ocr_driver.h"
#include "exchange/legacy/ocr_work.h"
#include "exchange/legacy/tategu_rebuild.h"
#include "exchange/legacy/ver2_conversion.h"
#include "exchange/outside/outside_project.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "worktransfer/table_move.h"
#include "worktransfer/v2_import.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <vector>

namespace Frm_Ver1_T {

using platform::Value;
using platform::db::Connection;

namespace {

// The file name and the work name can differ in more than the prefix: the room tables use
// full-width `Ｄ１` and `Ｄ９` in the file but plain `D1` and `D9` in the work table. V1Trans_Steps
// walks this list and requires each entry to be present.
constexpr V1Table kV1Tables[] = {
    {u"O_共通概要A11", u"O_V1共通概要A11"}, {u"O_共通概要A12", u"O_V1共通概要A12"}, {u"O_建物科目A2", u"O_V1建物科目A2"},
    {u"O_建物部分別A3", u"O_V1建物部分別A3"}, {u"O_建物ﾀｲﾌﾟA4", u"O_V1建物ﾀｲﾌﾟA4"}, {u"O_仕上ﾘｽﾄB1", u"O_V1仕上ﾘｽﾄB1"},
    {u"O_建具拾C1", u"O_V1建具拾C1"},       {u"O_仕上拾Ｄ１", u"O_V1仕上拾D1"},     {u"O_仕上拾Ｄ９", u"O_V1仕上拾D9"},
    {u"O_木材拾E1", u"O_V1木材拾E1"},       {u"O_木材拾E9", u"O_V1木材拾E9"},
};

// The nine name tables appended to the project's, in their order.
constexpr const char16_t* kV1NameTables[] = {u"ﾀｲﾌﾟ名称", u"科目名称", u"材料名称", u"種目名称", u"集計名称",
                                             u"摘要名称", u"部位名称", u"部屋名称", u"部分名称"};

// The window may be null, which is the default of Main1; the label is then dropped and the
// conversion runs the same way.
void v1Info(exchange::legacy::OcrConversionWindow* window, const QString& label)
{
    if (window)
        window->setInfo(label);
}

// The columns of `columns` that both tables have, in the source's spelling.
QStringList v1SharedColumns(Connection& source, const QString& sourceTable, Connection& target,
                            const QString& targetTable, const QStringList& columns)
{
    QStringList out;
    // The result keeps the order of `columns`, which lets the caller use one list for both the
    // SELECT and the insert.
    for (const QString& c : columns)
        if (source.columnExists(sourceTable, c) && target.columnExists(targetTable, c))
            out << c;
    return out;
}

// Every row of `sourceTable` appended to `targetTable` with the columns
// both have of `columns`. A failure names the table.
void v1AppendRows(Connection& source, const QString& sourceTable, Connection& target, const QString& targetTable,
                  const QStringList& columns)
{
    const QStringList cols = v1SharedColumns(source, sourceTable, target, targetTable, columns);
    // Two tables without a common column leave the target untouched; going on would build a SELECT
    // with an empty column list.
    if (cols.isEmpty())
        return;
    try {
        QStringList quoted;
        for (const QString& c : cols)
            quoted << QLatin1Char('[') + c + QLatin1Char(']');
        auto rs = source.query(QStringLiteral("SELECT ") + quoted.join(QLatin1Char(',')) + QStringLiteral(" FROM [") +
                               sourceTable + QLatin1Char(']'));
        // The whole table is collected in memory first, then written with one bulk insert.
        std::vector<std::vector<Value>> rows;
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> row;
            row.reserve(static_cast<size_t>(cols.size()));
            // Position i is the same column in the SELECT list and in `cols`, so the values need
            // no lookup by name.
            for (int i = 0; i < cols.size(); ++i)
                row.push_back(rs->value(i));
            rows.push_back(std::move(row));
        }
        target.bulkInsert(targetTable, cols, rows);
    } catch (const platform::Error& e) {
        // The error number is kept, so that callers can still tell the kind of failure; only the
        // text gains the table name.
        throw platform::Error(e.number(), targetTable + QStringLiteral(": ") + e.description());
    }
}

// A master file name of the old option row as a database name: "Q80_" and
// the trimmed name less its extension (four bytes); blank when the row
// names none.
QString v1MasterDatabase(const Value& v)
{
    // Lengths are counted in Shift-JIS bytes, not characters. "名称ﾏｽﾀｰ.ABC" has 4 + 4 + 4 = 12
    // bytes and is cut to 8, giving "Q80_名称ﾏｽﾀｰ". A name of four bytes or fewer would have nothing
    // left before its extension and counts as blank, as Null does.
    const QString name = v.isNull() ? QString() : v.toText().trimmed();
    if (kyotu::SjisLenB(name) <= 4)
        return QString();
    return QStringLiteral("Q80_") + func::SjisCutB(name, kyotu::SjisLenB(name) - 4);
}

// The probe is the open itself: a platform::Error or a null connection means the master is not
// there.
bool v1MasterExists(app::AppState& s, const QString& database)
{
    try {
        auto c = s.openDatabase(database);
        return c != nullptr;
    } catch (const platform::Error&) {
        return false;
    }
}

} // namespace

// The span points at a constant array with static storage, so callers may keep it.
std::span<const V1Table> V1Tables()
{
    return kV1Tables;
}

// The answer is the name as the source stores it, which is what the table mover is given, rather
// than the spelling in the list.
std::optional<QString> V1StoredTable(Connection& source, const V1Table& t)
{
    std::optional<QString> stored = source.storedTableName(QString::fromUtf16(t.file));
    if (!stored)
        stored = source.storedTableName(QString::fromUtf16(t.work));
    return stored;
}

// A blank option and a named master that cannot be opened lead to the same question with a
// different first sentence. Only the first option row is read.
std::optional<QString> V1NameMaster(app::AppState& s, Connection& source, platform::Messages& box)
{
    namespace mb = platform::mb;
    QString database;
    if (source.tableExists(QStringLiteral("オプション")) && source.columnExists(QStringLiteral("オプション"), QStringLiteral("名称ﾏｽﾀｰ"))) {
        auto rs = source.query(QStringLiteral("SELECT [名称ﾏｽﾀｰ] FROM [オプション]"));
        if (!rs->eof())
            database = v1MasterDatabase(rs->value(0));
    }
    const QString standard = mdlChgSQL::kMeishoMstDB;
    QString question;
    if (database.isEmpty())
        question = QStringLiteral("名称ﾏｽﾀｰ名が見つかりません");
    else if (!v1MasterExists(s, database))
        question = database + QStringLiteral("が見つかりません");
    else
        return database;
    // Cancel is the preselected button, and an answer other than OK gives no value, which makes
    // Main1 stop before a project exists.
    if (box.msgBox(question + QStringLiteral("\r標準の名称ﾏｽﾀｰを使用します"),
                   mb::OKCancel | mb::DefaultButton2 | mb::Information, QStringLiteral("確認")) != mb::OK)
        return std::nullopt;
    return standard;
}

// Builds one UPDATE from the old row. Names in the four other master columns go through
// v1MasterDatabase, while the name master is the one already chosen by V1NameMaster, not the one
// in the old row.
void V1Trans_Options(Connection& source, Connection& project, const QString& nameMaster)
{
    const QString table = QStringLiteral("オプション");
    if (!source.tableExists(table))
        return;
    try {
        auto rs = source.query(QStringLiteral("SELECT * FROM [オプション]"));
        if (rs->eof())
            return;
        // The project's own row stays, so that the settings this version
        // has beyond the old file keep their defaults; the old row's values
        // are written over it.
        QStringList sets;
        platform::db::Params params;
        // Each call adds one "column = ?" and one parameter together, which keeps the two lists in
        // step. A column the project lacks is skipped.
        auto put = [&](const QString& column, const Value& v) {
            if (!project.columnExists(table, column))
                return;
            sets << QLatin1Char('[') + column + QStringLiteral("] = ?");
            params.push_back(v);
        };
        const QStringList masters = {QStringLiteral("単位ﾏｽﾀｰ"), QStringLiteral("用途ﾏｽﾀｰ"), QStringLiteral("構造ﾏｽﾀｰ"),
                                     QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ")};
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QString column = rs->field(i).name;
            // These two are set after the loop with fixed values; taking them here as well would
            // name the same column twice in the UPDATE.
            if (column == QStringLiteral("名称ﾏｽﾀｰ") || column == QStringLiteral("仕上ｺｰﾄﾞ初期値"))
                continue;
            if (masters.contains(column))
                put(column, Value(v1MasterDatabase(rs->value(i))));
            else
                put(column, rs->value(i));
        }
        put(QStringLiteral("名称ﾏｽﾀｰ"), Value(nameMaster));
        put(QStringLiteral("仕上ｺｰﾄﾞ初期値"), Value(QStringLiteral("  1")));
        // The UPDATE needs a row to act on, so an empty project table first gets one.
        if (project.scalar(QStringLiteral("SELECT COUNT(*) FROM [オプション]")).toInt() == 0)
            project.execute(QStringLiteral("INSERT INTO [オプション] ([名称ﾏｽﾀｰ]) VALUES (?)"), {Value(nameMaster)});
        project.execute(QStringLiteral("UPDATE [オプション] SET ") + sets.join(QStringLiteral(", ")), params);
    } catch (const platform::Error& e) {
        throw platform::Error(e.number(), table + QStringLiteral(": ") + e.description());
    }
}

// The project serves as both target and source of the items, because the work table lives in it
// until V1Trans_Steps drops the work tables.
void V1Trans_A3Set(Connection& project)
{
    // The file's cost items, whole (the outline step copies their codes
    // but not their summary codes), are in the work table; the structure is
    // built from them as a Ver.2 file's is.
    Frm_Ver2_T::V2Trans_A3Set(project, project, QStringLiteral("O_V1建物科目A2"));
}

void V1Trans_Version(Connection& project, exchange::legacy::OcrConversionWindow* window)
{
    v1Info(window, QStringLiteral("バージョン設定中"));
    app::Version_InitRow(project);
}

// The code classes are replaced, but only when the source has that table; the name tables are
// appended to what the project already holds.
void V1Trans_NameTables(Connection& source, Connection& project, exchange::legacy::OcrConversionWindow* window)
{
    const QString classes = QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ");
    if (source.tableExists(classes)) {
        v1Info(window, QStringLiteral("ｺｰﾄﾞ分類ﾃﾞｰﾀ変換中"));
        project.execute(QStringLiteral("DELETE FROM [ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ]"));
        v1AppendRows(source, classes, project, classes, {QStringLiteral("区分"), QStringLiteral("区分名")});
    }
    const QStringList nameColumns = {QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"),
                                     QStringLiteral("分類3"), QStringLiteral("分類名称")};
    for (const char16_t* t : kV1NameTables) {
        const QString table = QString::fromUtf16(t);
        // A name table missing on either side is passed over without an error, unlike the tables
        // of kV1Tables.
        if (!source.tableExists(table) || !project.tableExists(table))
            continue;
        v1Info(window, table + QStringLiteral("ﾃﾞｰﾀ変換中"));
        v1AppendRows(source, table, project, table, nameColumns);
    }
}

// The work tables frame the run: they are created first, filled by the mover, read by the data
// steps and by V1Trans_A3Set, and only then dropped. An exception leaves at once and relies on the
// caller's rollback.
QString V1Trans_Steps(app::AppState& s, Connection& source, Connection& project, const QString& nameMaster,
                      exchange::legacy::OcrConversionWindow* window)
{
    v1Info(window, QStringLiteral("Ｖ１ﾃﾞｰﾀ変換準備中"));
    exchange::legacy::CreateTableOCR_Main(project, exchange::legacy::OcrWorkTables::Create);
    {
        // the project is in its transaction: the rows are streamed
        worktransfer::TableMover mover(source, project);
        for (const V1Table& t : kV1Tables) {
            const std::optional<QString> stored = V1StoredTable(source, t);
            if (!stored)
                throw platform::Error(platform::err::ItemNotFound,
                                      QStringLiteral("テーブル｢%1｣がありません。").arg(QString::fromUtf16(t.file)));
            mover.move(*stored, QString::fromUtf16(t.work));
        }
    }
    auto names = s.openDatabase(nameMaster);
    V1Trans_Options(source, project, nameMaster);
    // The steps of a Ver.1 file: its own name tables looked up first.
    exchange::legacy::OcrRoad road;
    road.ver1 = true;
    // The road only borrows the source connection, which therefore has to stay open through the
    // data steps.
    road.file = &source;
    exchange::legacy::OcrTrans_DataSteps(s, project, *names, window, road);
    v1Info(window, QStringLiteral("ｵﾌﾟｼｮﾝﾃﾞｰﾀ変換中"));
    V1Trans_NameTables(source, project, window);
    V1Trans_A3Set(project);
    // the formula decimal setting of the options
    project.execute(QStringLiteral("UPDATE [オプションＶ２] SET [増減式小数設定] = 0"));
    V1Trans_Version(project, window);
    exchange::legacy::CreateTableOCR_Main(project, exchange::legacy::OcrWorkTables::Drop);
    // The exterior fix always runs.
    QString seqList;
    modVer3Conv::GaibuKeijo_Clear(project, &seqList);
    return seqList;
}

// The name master is asked for first, so that a Cancel costs nothing. The callback leaves the
// SEQNO list in a local variable, and it is shown only once the project has really been created.
std::uint8_t Main1(app::AppState& s, Connection& source, const QString& V2FileName, platform::Messages& box,
                   exchange::legacy::OcrConversionWindow* window)
{
    namespace mb = platform::mb;
    const std::optional<QString> names = V1NameMaster(s, source, box);
    if (!names)
        return 1;
    QString seqList;
    const auto outcome = exchange::outside::CreateOutsideProject(
        s, V2FileName, box, [&](Connection& c) { seqList = V1Trans_Steps(s, source, c, *names, window); });
    if (outcome != exchange::outside::OutsideCreation::Created)
        return 1;
    if (!seqList.isEmpty())
        box.msgBox(QStringLiteral("外部仕上で形状ﾀｲﾌﾟ=1､2､3の明細があります。\r下記のSEQNOの明細は形状ﾀｲﾌﾟを｢形状未選択｣として変換します。") +
                       seqList,
                   mb::Exclamation);
    return 0;
}

std::uint8_t Main1(app::AppState& s, const QString& V1FileName, const QString& V2FileName, platform::Messages& box,
                   exchange::legacy::OcrConversionWindow* window)
{
    namespace mb = platform::mb;
    // Declared before `source`, so the connection is destroyed before the folder and its copy are
    // removed.
    QTemporaryDir work;
    if (!work.isValid()) {
        box.msgBox(QStringLiteral("作業ファイルを作成できません。"), mb::Critical);
        return 1;
    }
    std::unique_ptr<Connection> source;
    try {
        // For the project name "ABC" the copy is called "WKQ80_ABC.QDB".
        source = mdlConvert::OpenV2WorkCopy(
            V1FileName, QDir(work.path()).filePath(QStringLiteral("WKQ80_") + V2FileName + QStringLiteral(".QDB")));
    } catch (const platform::Error& e) {
        box.msgBox(e.description(), mb::Critical);
        return 1;
    }
    const std::uint8_t result = Main1(s, *source, V2FileName, box, window);
    source->close();
    return result;
}

} // namespace Frm_Ver1_T
