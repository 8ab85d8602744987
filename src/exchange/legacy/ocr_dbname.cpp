/*
 * Turns an optical-reader text into a project by way of a temporary work database, and reads the
 * highest serial numbers out of an existing project file. OcrDbname_Convert builds the work
 * database, copies the master names into it, has the text read into it and hands it to
 * Frm_Ver1_T::Main1, whose result it returns. A failure before that step is shown in a message box
 * and returns 1.
 */
#include "exchange/legacy/ocr_dbname.h"

#include "app/appstate.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "exchange/legacy/ocr_driver.h"
#include "exchange/legacy/ocr_work.h"
#include "exchange/legacy/ver1_conversion.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QDir>
#include <QTemporaryDir>

namespace exchange::legacy {

using platform::Value;
using platform::db::Connection;

namespace {

// Per table of Frm_Ver1_T::V1Tables() (the counters' order): the serial
// column and the place of the SEQNO counter (-1: none).
struct OcrCounterTable {
    const char16_t* serial;
    int seqno;
};
// Matched by position with Frm_Ver1_T::V1Tables(), so a table added or moved there needs the same
// change here.
constexpr OcrCounterTable kOcrCounterTables[] = {
    {u"連番", -1}, {u"連番", -1}, {u"連番", 0}, {u"連番", 1},   {u"連番", 2},   {u"連番", 3},
    {u"連番", 4},  {u"連番", 5},  {u"連番D1", -1}, {u"連番", 6}, {u"連番E1", -1},
};

// The master-name columns of the option row; the first five name master
// databases.
constexpr const char16_t* kOcrOptionMasters[] = {u"名称ﾏｽﾀｰ", u"単位ﾏｽﾀｰ", u"用途ﾏｽﾀｰ", u"構造ﾏｽﾀｰ", u"仕上ﾘｽﾄﾌｧｲﾙ",
                                                 u"内部建具", u"外部建具", u"共用建具", u"細目設定"};
// Counts from the front of kOcrOptionMasters, so the order of that list decides which names are
// rewritten as database files.
constexpr int kOcrMasterDatabases = 5;

// The tables of the project layout a work database carries beside the
// optical-reader work tables.
constexpr const char16_t* kOcrWorkProjectTables[] = {u"オプション", u"ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ", u"ﾀｲﾌﾟ名称", u"科目名称", u"材料名称",
                                                     u"種目名称", u"集計名称", u"摘要名称", u"部位名称", u"部屋名称",
                                                     u"部分名称"};

// `found` separates a real maximum from the 0 returned when the column is missing or the table
// holds no value.
std::int32_t ocrMaxOf(Connection& c, const QString& table, const QString& column, bool& found)
{
    found = false;
    if (!c.columnExists(table, column))
        return 0;
    const Value v = c.scalar(QStringLiteral("SELECT MAX([%1]) FROM [%2]").arg(column, table));
    if (v.isNull())
        return 0;
    found = true;
    return static_cast<std::int32_t>(v.toInt());
}

} // namespace

bool OcrDbnameDropped(QChar c)
{
    // Holds the nine characters Windows bars from file names, some further punctuation, the blank
    // and the no-break space. The full-width blank is not among them; OcrDbnameRefusal tests for
    // that one.
    static const QString dropped = QStringLiteral(" \"'*,/:;<>?\\|") + QChar(0xa0);
    return dropped.contains(c);
}

// An empty result means the name is accepted. The blank test looks at the untrimmed text, so a
// leading or trailing blank is refused as well.
QString OcrDbnameRefusal(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return QStringLiteral("ﾌｧｲﾙ名を入力して下さい。");
    if (typed.contains(u' ') || typed.contains(QChar(0x3000)))
        return QStringLiteral("ﾌｧｲﾙ名にｽﾍﾟｰｽが含まれています。");
    return {};
}

void Opt_CopyMstNames(Connection& target, Connection& source)
{
    const QString table = QStringLiteral("オプション");
    QStringList columns;
    // Only columns present on both sides are copied, so option tables of different layouts can be
    // used together.
    for (const char16_t* c : kOcrOptionMasters)
        if (source.columnExists(table, QString::fromUtf16(c)) && target.columnExists(table, QString::fromUtf16(c)))
            columns << QString::fromUtf16(c);
    if (columns.isEmpty())
        return;
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QLatin1Char('[') + c + QLatin1Char(']');
    auto rs = source.query(QStringLiteral("SELECT ") + quoted.join(QLatin1Char(',')) + QStringLiteral(" FROM [オプション]"));
    // Without a source row the target keeps its own option row, since the delete comes later.
    if (rs->eof())
        return;
    std::vector<Value> row;
    for (int i = 0; i < columns.size(); ++i) {
        Value v = rs->value(i);
        const bool database = std::find_if(std::begin(kOcrOptionMasters), std::begin(kOcrOptionMasters) + kOcrMasterDatabases,
                                           [&](const char16_t* m) { return QString::fromUtf16(m) == columns[i]; }) !=
                              std::begin(kOcrOptionMasters) + kOcrMasterDatabases;
        const QString text = v.isNull() ? QString() : v.toText().trimmed();
        // "Q80_ABC" becomes "ABC.MDF". Names without the prefix, and those of the later columns,
        // are copied as they stand.
        if (database && text.startsWith(QStringLiteral("Q80_")))
            v = Value(text.mid(4) + QStringLiteral(".MDF"));
        row.push_back(v);
    }
    // The values are already held in `row`, so the result set can be released before the target is
    // changed. The target then has this one option row.
    rs.reset();
    target.execute(QStringLiteral("DELETE FROM [オプション]"));
    target.bulkInsert(table, columns, {row});
}

std::uint8_t OcrDbname_Convert(app::AppState& s, const QString& name, const OcrDbnameSource& source,
                               platform::Messages& box, OcrConversionWindow* window)
{
    namespace mb = platform::mb;
    // Declared before `work`, so on every return the connection is destroyed first and the folder
    // with the database file is removed after it.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        box.msgBox(QStringLiteral("wk") + name + QStringLiteral("ファイルがありません"), mb::OKOnly, QStringLiteral("確認"));
        return 1;
    }
    std::unique_ptr<Connection> work;
    try {
        auto cs = app::JetSettings(QDir(folder.path()).filePath(QStringLiteral("wk") + name + QStringLiteral(".Q80")));
        cs.createIfMissing = true;
        work = Connection::open(cs);
        CreateTableOCR_Main(*work, exchange::legacy::OcrWorkTables::Create);
        const platform::db::DatabaseDef project =
            schema::databaseLike(schema::kProjectTemplate, QStringLiteral("wk") + name);
        // A table the project template does not define is skipped.
        for (const char16_t* t : kOcrWorkProjectTables)
            if (const platform::db::TableDef* def = project.table(t))
                work->createTable(*def);
        // Without an open system database the work database simply has no option row from it.
        if (s.cnSystem)
            Opt_CopyMstNames(*work, *s.cnSystem);
    } catch (const platform::Error& e) {
        box.msgBox(QStringLiteral("wk") + name + QStringLiteral("ファイルがありません\r") + e.description(), mb::OKOnly,
                   QStringLiteral("確認"));
        return 1;
    }
    // Runs outside the try block above, so an error thrown from here on passes to the caller
    // instead of being shown.
    const OcrReadOutcome read =
        TransferModule::OcrText_Read(*work, source.ocrFilePath, source.clearSwitch, source.kind, source.tempFolder);
    if (!read.ok) {
        box.msgBox(read.message, mb::Exclamation, QStringLiteral("確認"));
        return 1;
    }
    // Only a notice; the conversion goes on after it.
    if (!read.addedNamesWarning.isEmpty())
        box.msgBox(read.addedNamesWarning, mb::Exclamation, QStringLiteral("追加名称ﾌｧｲﾙ  ｺﾝﾊﾞｰﾄ"));
    const std::uint8_t result = Frm_Ver1_T::Main1(s, *work, name, box, window);
    work->close();
    return result;
}

bool 連番MAX値取得(Connection& file, OcrCounters& counters, platform::Messages& box)
{
    namespace mb = platform::mb;
    QStringList tables;
    bool failed = false;
    // Every table is checked before giving up, so each missing one gets its own message.
    for (const Frm_Ver1_T::V1Table& t : Frm_Ver1_T::V1Tables()) {
        const std::optional<QString> stored = Frm_Ver1_T::V1StoredTable(file, t);
        if (!stored) {
            box.msgBox(QStringLiteral("テーブルを開くことができません。"), mb::Exclamation, QStringLiteral("OCR入力"));
            failed = true;
        }
        // A missing table still adds an empty entry, which keeps the positions in line with
        // kOcrCounterTables.
        tables << stored.value_or(QString());
    }
    if (failed) {
        // the earlier input ended the program here; the caller is told instead
        box.msgBox(QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。"), mb::OKOnly, QStringLiteral("確認"));
        return false;
    }
    for (size_t i = 0; i < std::size(kOcrCounterTables); ++i) {
        const OcrCounterTable& t = kOcrCounterTables[i];
        const QString& table = tables[static_cast<int>(i)];
        bool found = false;
        const std::int32_t serial = ocrMaxOf(file, table, QString::fromUtf16(t.serial), found);
        // Compares the characters, not the pointers. Tables with another serial column, 連番D1 or
        // 連番E1, start from 0 whatever they hold.
        if (t.serial != std::u16string_view(u"連番")) {
            counters.serial[i] = 0;
            continue;
        }
        // An empty table leaves the caller's counters as they were, SEQNO included.
        if (!found)
            continue;
        counters.serial[i] = serial;
        if (t.seqno >= 0) {
            bool seqFound = false;
            counters.seqno[static_cast<size_t>(t.seqno)] = ocrMaxOf(file, table, QStringLiteral("SEQNO"), seqFound);
        }
    }
    return true;
}

} // namespace exchange::legacy
