// The finish calculation sheet 仕上計算書 on a work file of the calculation
// benchmark's size: 2,000 rooms on nine floors, 20 calculated items a room
// with three formula lines each (60 lines a room) and a finish-list line of
// three names per item, about 4,000 pages. Beside each, in the same run, the
// bare operation it stands on:
// - the print data (Siage::SiageMain) against raw sqlite3 reading its inputs
//   and inserting the same 仕上計算書 rows in one transaction;
// - the sheet to PDF (rows read, pages made, PDF) against raw sqlite3
//   reading the rows plus a bare QPdfWriter loop drawing the same page texts
//   and rules;
// - the first preview page and a page turn against the bare loop painting
//   that page into an image (the first page also against a raw read of
//   only the rows it stands on);
// - the Excel form against bare libxlsxwriter writing the same cells;
// - the CSV form against the raw row read plus QFile writing the same bytes.
// SQLite (the work file is always one). Times are the fastest of three runs
// in ms; "ratio" is sheet / bare. With the argument "first" or "csv" only
// that measure runs after the print data are made (for a profiler).
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/calcsheet/shiagek.h"
#include "report_bare.h"
#include "support/report_services.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using platform::Value;
using platform::db::Connection;
using namespace platform::report;
using namespace bench::bare;

namespace {

// 2,000 rooms with 20 items give 40,000 rows of C_仕上拾D9, and three formulas an item give 120,000
// rows of 増減式新. The LIMIT 61 in main is written by hand as one room's 20 * 3 lines plus one, so a
// change to kItems or kFormulas has to be carried over there.
constexpr int kRooms = 2000;
constexpr int kFloors = 9;
constexpr int kItems = 20;
constexpr int kFormulas = 3;

// Finds the work file's definition by its name in the list of system databases. The reference
// points into that list, so the list has to outlive the caller's use of it.
const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    // There is no fallback: without the definition fill() could not create a single table.
    std::abort();
}

// Cycles through five parts: item 0 gives "010", item 7 gives 10 * (1 + 2) = 30 and so "030". The
// results are the codes that fill() names in 部位名称, so a longer cycle needs more names there.
QString partCode(int item) { return QStringLiteral("0%1").arg(10 * (1 + item % 5)); }
// Unlike the part, the finish code differs for each item: item 0 gives "0000000001", item 19
// "0000000020". The pair of part and finish is therefore unique within a room even though parts
// repeat.
QString finishCode(int item) { return QString::number(item + 1).rightJustified(10, QLatin1Char('0')); }
// Padded with blanks on the left to four places, "   1" to "2000", so that comparing the texts
// orders the rooms as their numbers do.
QString roomNo(int r) { return QString::number(r).rightJustified(4, QLatin1Char(' ')); }
// The remainder runs from 0 to 8, so floors run from 1 to 9: room 1 lies on " 2", room 8 on " 9"
// and room 9 on " 1". These are the codes the 階構成 rows get in fill().
QString floorOf(int r) { return QString::number(1 + r % kFloors).rightJustified(2, QLatin1Char(' ')); }

// Creates the tables and writes the take-off data. The 仕上計算書 table itself stays empty here;
// SiageMain makes its rows from this data, so fill() has to run first.
void fill(Connection& c)
{
    // Some of these get no rows, such as P_仕上ﾘｽﾄB2. They must exist all the same, since kInputs
    // selects from that table and a statement on a missing table does not prepare.
    for (const char16_t* t : {u"O_仕上拾Ｄ１", u"O_仕上拾D1TYPE", u"C_仕上拾D9", u"増減式新", u"P_仕上ﾘｽﾄB1", u"P_仕上ﾘｽﾄB2",
                              u"仕上計算書", u"階構成", u"O_建物ﾀｲﾌﾟA4", u"区分名称", u"部位名称", u"ﾀｲﾌﾟ名称", u"印刷情報",
                              u"オプションＶ２", u"オプションＶ４", u"オプションＶ５", u"資料数量設定"})
        c.createTable(*workDef().table(QString::fromUtf16(t)));
    // One transaction spans all the inserts. Outside of it SQLite would commit each single
    // statement on its own, which makes filling far slower.
    c.beginTrans();
    c.execute(QStringLiteral("INSERT INTO 印刷情報 (キー, 仕上計算書, 仕上計算書範囲) VALUES (1, 1, 0)"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示, Opt_10, 建具記号変換, 形状表示, 部屋寸法出力設定) VALUES (1, 0, 0, 1, 0)"));
    // The 11 here is the same 仕上区分ｺｰﾄﾞ that the room, item and formula rows below carry, and the
    // 区分名称 row names it as '011'.
    c.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_仕上区分既定値_内部) VALUES (1, 11)"));
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '011', '一般')"));
    for (auto [code, name] : {std::pair{"010", "床"}, {"020", "幅木"}, {"030", "壁"}, {"040", "天井"}, {"050", "廻縁"}})
        c.execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', ?, ?)"),
                  {code, name});
    // The rows are gathered in memory first and go in table by table at the end. A row's values
    // are matched to the column list of its bulkInsert by position alone, so both have to be
    // changed together.
    std::vector<std::vector<Value>> floors, rooms, items, formulas, list;
    for (int f = 1; f <= kFloors; ++f)
        floors.push_back({f, QString::number(f).rightJustified(2, QLatin1Char(' ')), 1});
    int key = 0;
    // Three lines an item under one running key: item 0 takes keys 1 to 3, item 19 takes 58 to 60.
    // The same code pair fills both the 仕上表 and the 仕上ﾘｽﾄ columns, and 資料有無 is "1" on the first
    // line of the three.
    for (int i = 0; i < kItems; ++i)
        for (int n = 1; n <= 3; ++n)
            list.push_back({QStringLiteral("B1"), ++key, i + 1, n, partCode(i), finishCode(i), partCode(i), finishCode(i),
                            QStringLiteral("仕上材 %1-%2").arg(i + 1).arg(n), QStringLiteral("t=%1").arg(n), QStringLiteral("1"),
                            n == 1 ? QStringLiteral("1") : QStringLiteral("0")});
    // Numbers the items through all rooms without starting again, so D9seq alone identifies an
    // item: item i of room r gets (r - 1) * 20 + i + 1, and the last one is 40,000.
    int seq = 0;
    for (int r = 1; r <= kRooms; ++r) {
        // The measures agree with each other: 5.40 by 3.20 gives a floor area of 17.28 and a
        // perimeter of 2 * (5.40 + 3.20) = 17.2.
        rooms.push_back({QStringLiteral("D1"), r, r, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("事務室"),
                         QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("540"), QStringLiteral("320"), 17.28, 17.2, 43.0});
        for (int i = 0; i < kItems; ++i) {
            // The item row raises seq and its formula rows below reuse the value, which is what
            // ties them to the item. The raise therefore has to stay ahead of the formula loop.
            items.push_back({0, ++seq, 11, floorOf(r), QStringLiteral("  "), roomNo(r), partCode(i), finishCode(i), 17.28});
            // 行計 is a fixed 5.76 and is not worked out from the formula text; three of them add up
            // to the item's 数量 of 17.28. The line number l is also the seq that kInputs sorts by
            // within an item.
            for (int l = 1; l <= kFormulas; ++l)
                formulas.push_back({0, seq, 11, floorOf(r), QStringLiteral("  "), roomNo(r), partCode(i), finishCode(i),
                                    QStringLiteral("5.40*3.20*%1").arg(l), l, 5.76});
        }
    }
    c.bulkInsert(QStringLiteral("階構成"), {QStringLiteral("キー"), QStringLiteral("階ｺｰﾄﾞ"), QStringLiteral("内外")}, floors);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                 {QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("キー１"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                  QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋ＮＯ"), QStringLiteral("部屋名称"),
                  QStringLiteral("個所"), QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"),
                  QStringLiteral("床面積"), QStringLiteral("周長"), QStringLiteral("壁面積")},
                 rooms);
    c.bulkInsert(QStringLiteral("C_仕上拾D9"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                  QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                  QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("数量")},
                 items);
    c.bulkInsert(QStringLiteral("増減式新"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                  QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                  QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("増減式"), QStringLiteral("seq"), QStringLiteral("行計")},
                 formulas);
    c.bulkInsert(QStringLiteral("P_仕上ﾘｽﾄB1"),
                 {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("連番"), QStringLiteral("枝番"),
                  QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"),
                  QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), QStringLiteral("仕上名称"), QStringLiteral("規格名称"), QStringLiteral("単位"),
                  QStringLiteral("資料有無")},
                 list);
    c.commitTrans();
}

// One object serves every run in main, which takes the finished sheet from its pages member after
// ActMain and clears nothing in between.
struct Services : testsupport::FakeReportServices {
    Services()
    {
        lastOnly = true;
    }
};

// A second way into the work file, past the platform's connection, for the bare measures. Without
// SQLITE_OPEN_CREATE the file has to exist already. The platform's SQLite functions are registered
// because a plain handle has none of them. The caller owns the handle and closes it.
sqlite3* openRaw(const QString& file)
{
    sqlite3* db = nullptr;
    // SQLITE_OPEN_NOMUTEX leaves out the connection's own lock, so the handle must not be used by
    // two threads at once.
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    return db;
}

// Every row of each statement stepped and its texts fetched.
qint64 rawRead(sqlite3* db, const QStringList& sqls, std::vector<std::vector<QByteArray>>* keep = nullptr)
{
    qint64 rows = 0;
    for (const QString& sql : sqls) {
        sqlite3_stmt* st = nullptr;
        // A failed prepare leaves st null. sqlite3_step then returns SQLITE_MISUSE, the loop ends
        // at once, and finalizing null does nothing, so the statement adds no rows and the message
        // is the one sign of it.
        if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr) != SQLITE_OK)
            std::printf("raw read failed: %s\n", sqlite3_errmsg(db));
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            std::vector<QByteArray> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // The text is fetched even when nothing is kept, because turning each column into
                // text is part of the work measured. The pointer holds only until the next step,
                // so a kept value is copied into a QByteArray.
                const auto* t = static_cast<const char*>(static_cast<const void*>(sqlite3_column_text(st, i)));
                // A NULL column is kept as an empty text, since a QByteArray list has no other
                // mark for it here.
                if (keep)
                    row.emplace_back(t ? t : "");
            }
            if (keep)
                keep->push_back(std::move(row));
        }
        sqlite3_finalize(st);
    }
    return rows;
}

// These stand for what the builder has to read before it can write a row. The ORDER BY clauses are
// part of the cost and bring each item's formulas together in line order.
const QStringList kInputs = {
    QStringLiteral("SELECT * FROM O_仕上拾Ｄ１"), QStringLiteral("SELECT * FROM 階構成"),
    QStringLiteral("SELECT * FROM C_仕上拾D9 WHERE タイプ区分 = 0 ORDER BY D9seq"),
    QStringLiteral("SELECT * FROM 増減式新 WHERE タイプ区分 = 0 ORDER BY D9seq, seq"),
    QStringLiteral("SELECT * FROM P_仕上ﾘｽﾄB1 ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"), QStringLiteral("SELECT * FROM P_仕上ﾘｽﾄB2"),
    QStringLiteral("SELECT * FROM 部位名称")};
// The filter is the same as that of the DELETE in rawBuild, so the rows read are exactly those it
// replaces.
const QString kRows = QStringLiteral("SELECT * FROM 仕上計算書 WHERE タイプ区分 = 0");

// The inputs read and the rows inserted again in one transaction.
void rawBuild(sqlite3* db, const std::vector<std::vector<QByteArray>>& rows, int columns)
{
    rawRead(db, kInputs);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // The old rows go first, within the same transaction, so that each of the repeated runs
    // inserts the same number of rows into a table of the same size.
    sqlite3_exec(db, "DELETE FROM \"仕上計算書\" WHERE \"タイプ区分\" = 0", nullptr, nullptr, nullptr);
    // The INSERT names no columns, so SQLite demands one value for each column of the table and
    // `columns` has to be that exact count. For 3 the text ends in "(?, ?, ?)".
    QString sql = QStringLiteral("INSERT INTO \"仕上計算書\" VALUES (");
    for (int i = 0; i < columns; ++i)
        sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
    sql += QLatin1Char(')');
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr);
    for (const auto& r : rows) {
        // Parameters count from 1 and vector entries from 0, hence i + 1. SQLITE_STATIC tells
        // SQLite not to copy the texts, which holds because the caller's rows outlive the step.
        for (int i = 0; i < columns && i < int(r.size()); ++i)
            sqlite3_bind_text(st, i + 1, r[size_t(i)].constData(), int(r[size_t(i)].size()), SQLITE_STATIC);
        sqlite3_step(st);
        // Makes the statement ready for the next row, so it is prepared once for the whole table.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The CSV form's bare operation: the rows read raw and the same bytes written.
void bareCsv(sqlite3* raw, const QByteArray& bytes, const QString& file)
{
    // The rows are read for their cost alone; what gets written are the bytes of a file that
    // WriteCsv made earlier.
    rawRead(raw, {kRows});
    QFile out(file);
    // WriteOnly truncates an existing file, so a repeated run writes the same size again.
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.close();
}

// A ratio above 1 means slower than the bare operation: 30 ms over 20 ms prints 1.50. Names longer
// than 36 characters push the columns out of line.
void report(const char* what, double ms, double bare)
{
    std::printf("[SQLite] %-36s %9.1f ms   bare %9.1f ms   ratio %.2f\n", what, ms, bare, ms / bare);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is made, as that is when Qt picks its platform
    // plugin. With "offscreen" the bench needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("WKQ80_BENCH.Q80"));
    {
        // The block ends the filling connection before anything is timed.
        auto cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fill(*c);
    }
    // "1" is the 単位 code that fill() writes on each finish-list line.
    const QHash<QString, QString> units{{QStringLiteral("1"), QStringLiteral("㎡")}};
    Services services;

    // The print data.
    const double tBuild = best(3, [&] {
        // Each run opens its own connection, so opening counts towards the builder's time, while
        // the raw handle below is opened once outside the timing.
        auto c = Connection::open(app::JetSettings(work));
        Siage::SiageMain(*c, Siage::BuildArgs{}, units, services.box);
    });
    sqlite3* raw = openRaw(work);
    std::vector<std::vector<QByteArray>> built;
    // Keeps the builder's rows for rawBuild to write back; the timing of that needs them ready in
    // memory.
    rawRead(raw, {kRows}, &built);
    const int columns = int(Siage::PrintColumns().size()) + 1; // and 集計先部位ｺｰﾄﾞ
    const double tBuildBare = best(3, [&] { rawBuild(raw, built, columns); });
    {
        // The builder's rows back in place for the sheet.
        auto c = Connection::open(app::JetSettings(work));
        Siage::SiageMain(*c, Siage::BuildArgs{}, units, services.box);
    }
    std::printf("[SQLite] print data: %zu rows of 仕上計算書\n", built.size());
    report("print data (SiageMain)", tBuild, tBuildBare);

    // The sheet to PDF.
    mdlACT::RunContext ctx;
    ctx.services = &services;
    const mdlACT::ReportArgs args{work, QStringLiteral("ベンチ計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                                  {QStringLiteral("  "), QStringLiteral("   "), QStringLiteral("ZZ"), QStringLiteral("999"),
                                   QStringLiteral("0"), QString(), QStringLiteral("0")}};
    // Without an argument this stays empty and neither branch below is taken. Any word other than
    // "first" and "csv" also leads to the whole run.
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (only == "first") {
        services.formatPages = 1;
        // Twenty runs instead of three. They come before the bare measure, which paints the page
        // that the last of them left in services.pages.
        const double t = best(20, [&] {
            PrintP_ShiageK::Entry().ActMain(ctx, args);
            (void)renderPage(services.pages.page(0), 100);
        });
        sqlite3* db = openRaw(work);
        const double bare = best(20, [&] {
            // 61 rows are the 60 formula lines of one room and one more, taken in sheet order.
            rawRead(db, {QStringLiteral("SELECT * FROM O_仕上拾Ｄ１"), QStringLiteral("SELECT * FROM 階構成"),
                         QStringLiteral("SELECT * FROM 仕上計算書 WHERE タイプ区分 = 0 ORDER BY タイプ区分, ＳＥＱ LIMIT 61")});
            (void)bareImage(services.pages.page(0));
        });
        sqlite3_close(db);
        report("first preview page (its room only)", t, bare);
        return 0;
    }
    if (only == "csv") {
        auto c = Connection::open(app::JetSettings(work));
        const PrintP_ShiageK::SheetOptions o = PrintP_ShiageK::ReadSheetOptions(*c);
        PrintP_ShiageK::SheetArgs sa;
        mdlACT::RunContext cctx;
        cctx.services = &services;
        cctx.CsvFileName = dir.filePath(QStringLiteral("sheet.csv"));
        // Reader and pager are made anew in each run, so each one reads the rows again. The pager
        // is given the reader itself, so the reader is declared first and destroyed last.
        const double t = best(10, [&] {
            PrintP_ShiageK::SheetReader reader(*c, 0);
            PrintP_ShiageK::SheetPager pager(reader.data(), reader, o, sa, 1, nullptr);
            PrintP_ShiageK::WriteCsv(cctx, pager, sa, o, services.box);
        });
        // Reads back the file of the last run to get the bytes that bareCsv has to write.
        QFile f(cctx.CsvFileName);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        f.close();
        const double bare = best(10, [&] { bareCsv(raw, bytes, dir.filePath(QStringLiteral("bare.csv"))); });
        report("sheet to CSV", t, bare);
        return 0;
    }
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    const double tPdf = best(3, [&] {
        PrintP_ShiageK::Entry().ActMain(ctx, args);
        writePdf(pdf, services.pages, PrintP_ShiageK::kDocumentName);
    });
    // Kept apart because the first-page runs below put other pages into services.pages. The bare
    // loops and the page turn still need the full list.
    const PageList pages = services.pages;
    const double tPdfBare = best(3, [&] {
        rawRead(raw, {kRows});
        barePdf(pages, dir.filePath(QStringLiteral("bare.pdf")));
    });
    std::printf("[SQLite] sheet: %d pages\n", pages.count());
    report("sheet to PDF", tPdf, tPdfBare);

    // The first preview page and a page turn.
    services.formatPages = 1;
    const double tFirst = best(3, [&] {
        PrintP_ShiageK::Entry().ActMain(ctx, args);
        (void)renderPage(services.pages.page(0), 100);
    });
    // Back to the value before the first-page runs, so the setting does not reach later uses of
    // services.
    services.formatPages = 0;
    // Reads all the rows for a single page, which makes this bare time large. The measure after it
    // reads one room's share and is the stricter comparison.
    const double tFirstBare = best(3, [&] {
        rawRead(raw, {kRows});
        (void)bareImage(pages.page(0));
    });
    report("first preview page", tFirst, tFirstBare);
    // The same page against a raw read of only what it stands on: the room
    // table, the floors and the first room's lines in ＳＥＱ order.
    const double tFirstBareRoom = best(3, [&] {
        rawRead(raw, {QStringLiteral("SELECT * FROM O_仕上拾Ｄ１"), QStringLiteral("SELECT * FROM 階構成"),
                      QStringLiteral("SELECT * FROM 仕上計算書 WHERE タイプ区分 = 0 ORDER BY タイプ区分, ＳＥＱ LIMIT 61")});
        (void)bareImage(pages.page(0));
    });
    report("first preview page (its room only)", tFirst, tFirstBareRoom);
    // Nothing is read or laid out here: page(1) is the second page of the finished list, so this
    // is painting alone.
    const double tTurn = best(3, [&] { (void)renderPage(pages.page(1), 100); });
    const double tTurnBare = best(3, [&] { (void)bareImage(pages.page(1)); });
    report("page turn", tTurn, tTurnBare);

    // The Excel and CSV forms, from the rows read and the pages made.
    auto c = Connection::open(app::JetSettings(work));
    const PrintP_ShiageK::SheetOptions o = PrintP_ShiageK::ReadSheetOptions(*c);
    PrintP_ShiageK::SheetArgs sa;
    sa.title = QStringLiteral("ベンチ計画");
    {
        PrintP_ShiageK::SheetData d;
        // d keeps the data of the last run, and MakePages on the next line works from it. The two
        // phases are thus timed apart, while the xlsx measure below covers reading, pages and
        // writing together.
        const double tRead = best(3, [&] { d = PrintP_ShiageK::ReadSheetData(*c, 0); });
        const double tPages = best(3, [&] { (void)PrintP_ShiageK::MakePages(d, o, sa, 1, nullptr); });
        const double tRaw = best(3, [&] { rawRead(raw, {kRows}); });
        std::printf("[SQLite]   phases: rows read %.1f ms (raw %.1f), pages made %.1f ms\n", tRead, tRaw, tPages);
    }
    // Declared outside the lambda because ExcelBook needs the pages of the last run once the
    // timing is over.
    std::vector<PrintP_ShiageK::SheetPage> sheet;
    const double tXlsx = best(3, [&] {
        PrintP_ShiageK::SheetReader reader(*c, 0);
        sheet = PrintP_ShiageK::MakePages(reader, o, sa, 1, nullptr);
        QString why;
        PrintP_ShiageK::ExcelOut(sheet, sa, o, dir.filePath(QStringLiteral("sheet.xlsx")), &why);
    });
    // The book is made outside the timing, so bareXlsx is charged with writing cells and not with
    // working them out.
    const xlsx::Workbook book = PrintP_ShiageK::ExcelBook(sheet, sa, o);
    const double tXlsxBare = best(3, [&] { bareXlsx(book, dir.filePath(QStringLiteral("bare.xlsx"))); });
    report("sheet to xlsx", tXlsx, tXlsxBare);

    const QString csv = dir.filePath(QStringLiteral("sheet.csv"));
    mdlACT::RunContext cctx;
    cctx.services = &services;
    cctx.CsvFileName = csv;
    const double tCsv = best(3, [&] {
        PrintP_ShiageK::SheetReader reader(*c, 0);
        PrintP_ShiageK::SheetPager pager(reader.data(), reader, o, sa, 1, nullptr);
        PrintP_ShiageK::WriteCsv(cctx, pager, sa, o, services.box);
    });
    QFile f(csv);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.close();
    const double tCsvBare = best(3, [&] { bareCsv(raw, bytes, dir.filePath(QStringLiteral("bare.csv"))); });
    std::printf("[SQLite] CSV: %lld bytes\n", qint64(bytes.size()));
    report("sheet to CSV", tCsv, tCsvBare);
    // Both connections are closed before the temporary directory goes and takes the work file with
    // it.
    c->close();
    sqlite3_close(raw);
    return 0;
}
