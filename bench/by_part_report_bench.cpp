// The by-part summary 部位別集計表 and the finish comparison table 仕上比較表 on
// a project of the calculation benchmark's size (2,000 rooms on nine floors,
// 60 lines a room making 20 finish items of five parts), summarised as the
// summary step leaves it: 20 columns in 部位別集計横軸 and a cell per room
// and item in 部位別集計縦軸 (40,000), the work file's rooms, items and
// lines for the comparison table. Beside each, in the same run, the bare
// operation it stands on:
// - the by-part summary to PDF (options, data, pages, PDF) against raw
//   sqlite3 reading its rows plus a bare QPdfWriter loop drawing the same
//   page texts and rules; the rows it read against the cells of
//   部位別集計縦軸; its first preview page against the bare loop's first
//   page painted into an image;
// - its Excel form (sheet, workbook) against bare libxlsxwriter writing the
//   same cells with a page break per block;
// - the comparison table to PDF against raw sqlite3 sending its three
//   statements and stepping their rows, plus the same kind of bare loop.
// SQLite always; the by-part summary on PostgreSQL as well when TEV_TEST_PG
// names a server (its bare figures read the rows by raw libpq from the
// same database on the same server).
// Times are the fastest of three runs in ms; "ratio" is report / bare.
#include "bare_pg.h"
#include "bench_pg.h"
#include "bench_rounds.h"
#include "by_part_bench_project.h"
#include "report_bare.h"

#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/buibet/buibet_entry.h"
#include "reports/buibet/buibet_excel.h"
#include "reports/buibet/buibet_layout.h"
#include "reports/buibet/buibet_print.h"
#include "reports/comparison/shikaku.h"

#include <QDir>
#include <QElapsedTimer>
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
#include <memory>
#include <string_view>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using namespace platform::report;
using namespace bench::bare;

namespace {

using namespace bench::bypart;

// The work file's rooms, items and lines for the comparison table.
void fillWorkFile(Connection& c)
{
    const auto& def = databaseDef(schema::kWorkFileTemplate);
    for (const char16_t* t : {u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_仕上拾D1TYPE", u"O_仕上拾D9TYPE", u"C_仕上拾D9", u"階構成",
                              u"O_建物ﾀｲﾌﾟA4", u"区分名称", u"資料数量設定"})
        c.createTable(*def.table(QString::fromUtf16(t)));
    c.beginTrans();
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('C', '00', '000', '011', '一般')"));
    std::vector<std::vector<Value>> floors, rooms, items, lines;
    for (int f = 1; f <= kFloors; ++f)
        floors.push_back({f, QString::number(f).rightJustified(2, QLatin1Char(' ')), 1});
    int seq = 0;
    for (int r = 1; r <= kRooms; ++r) {
        rooms.push_back({QStringLiteral("D1"), r, r, 11, floorOf(r), roomNo(r), QStringLiteral("事務室"), QStringLiteral("1"), 17.28,
                         17.2, 43.0});
        for (int i = 0; i < kItems; ++i) {
            items.push_back({0, ++seq, 11, floorOf(r), QStringLiteral("  "), roomNo(r), partCode(i), finishCode(i),
                             quantity(r, i), r, i + 1});
            for (int l = 1; l <= 3; ++l)
                lines.push_back({QStringLiteral("D9"), r, i + 1, l, l == 1 ? QStringLiteral("1") : QStringLiteral("0")});
        }
    }
    c.bulkInsert(QStringLiteral("階構成"), {QStringLiteral("キー"), QStringLiteral("階ｺｰﾄﾞ"), QStringLiteral("内外")}, floors);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                 {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                  QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("部屋ＮＯ"), QStringLiteral("部屋名称"), QStringLiteral("個所"),
                  QStringLiteral("床面積"), QStringLiteral("周長"), QStringLiteral("壁面積")},
                 rooms);
    c.bulkInsert(QStringLiteral("C_仕上拾D9"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                  QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                  QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("数量"), QStringLiteral("キー１"), QStringLiteral("キー２")},
                 items);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                 {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"),
                  QStringLiteral("資料有無")},
                 lines);
    c.commitTrans();
}

void byPart(Backend backend, const QString& dir, const QString& sqliteFile, bool firstOnly)
{
    const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    const platform::db::ConnectionSettings cs =
        bench::freshBenchDatabase(backend, dir, QStringLiteral("bench_buibet_%1").arg(QCoreApplication::applicationPid()));
    auto c = Connection::open(cs);
    fillProject(*c);
    BenchNames names;
    Services services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    const QString pdf = dir + QStringLiteral("/buibet.pdf");

    // The bare read of the rows the report reads, by its own statements
    // with its range (all parts, type 0): the columns, the cells, the
    // floors and the rooms. Raw sqlite3 on the SQLite copy; raw libpq on
    // the server's database with the statements as the server is sent
    // them (text comparisons through rtrim()) and the same values bound.
    const QStringList sqls = {
        QStringLiteral("SELECT * FROM 部位別集計横軸"),
        QStringLiteral("SELECT 内外区分, 仕上区分コード, 階コード, 部屋コード, 部屋名称, 個所, 部位コード, 仕上コード, 数量 FROM "
                       "部位別集計縦軸 WHERE 部位コード >= '   ' AND 部位コード <= '999' AND タイプ区分 = 0"),
        QStringLiteral("SELECT キー, 階ｺｰﾄﾞ FROM 階構成"),
        QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 部屋NO, 部屋名称, 個所 FROM C_仕上拾D1 WHERE タイプ区分 = 0")};
    std::unique_ptr<RawPg> pg;
    if (backend == Backend::Postgres) {
        pg = std::make_unique<RawPg>();
        pg->use(cs.database);
    }
    const auto bareRead = [&] {
        if (!pg) {
            rawRead(sqliteFile, sqls);
            return;
        }
        pg->read({QStringLiteral("SELECT * FROM \"部位別集計横軸\""),
                  QStringLiteral("SELECT \"キー\", \"階ｺｰﾄﾞ\" FROM \"階構成\"")});
        pg->read({QStringLiteral("SELECT \"内外区分\", \"仕上区分コード\", \"階コード\", \"部屋コード\", \"部屋名称\", "
                                 "\"個所\", \"部位コード\", \"仕上コード\", \"数量\" FROM \"部位別集計縦軸\" WHERE "
                                 "rtrim(\"部位コード\") >= $1 AND rtrim(\"部位コード\") <= $2 AND \"タイプ区分\" = $3")},
                 {QString(), QStringLiteral("999"), QStringLiteral("0")});
        pg->read({QStringLiteral("SELECT \"仕上区分ｺｰﾄﾞ\", \"階ｺｰﾄﾞ1\", \"部屋NO\", \"部屋名称\", \"個所\" FROM "
                                 "\"C_仕上拾D1\" WHERE \"タイプ区分\" = $1")},
                 {QStringLiteral("0")});
    };
    // The first preview page against the bare read and the bare loop's
    // first page of `all` painted into an image, in `runs` alternated
    // rounds (the rounds' medians and their ratios' median and range).
    auto firstPage = [&](int runs, const PageList& all) {
        bench::Rounds rounds;
        for (int i = 0; i < runs; ++i)
            rounds.measure(
                i,
                [&] {
                    services.drawFirstPage = true;
                    const double t = bench::ms([&] {
                        Printbuibet::Settings s = settings();
                        Printbuibet::Entry::Run(ctx, s, *c, names, services.box);
                    });
                    services.drawFirstPage = false;
                    return t;
                },
                [&] {
                    return bench::ms([&] {
                        bareRead();
                        (void)bareImage(all.page(0));
                    });
                });
        const double tBareRead = best(runs, bareRead);
        const double tBareImage = best(runs, [&] { (void)bareImage(all.page(0)); });
        std::printf("[%s]   bare phases (fastest): raw read %.1f ms, page image %.1f ms\n", name, tBareRead, tBareImage);
        rounds.print(name == std::string_view("SQLite") ? "[SQLite]" : "[PostgreSQL]", "first preview page");
    };
    if (firstOnly) {
        Printbuibet::Settings s = settings();
        Printbuibet::Entry::Run(ctx, s, *c, names, services.box);
        const PageList all = services.pages;
        firstPage(9, all);
        c->close();
        if (backend == Backend::Postgres)
            platform::db::dropDatabase(cs);
        return;
    }
    qint64 rowsRead = 0;
    const double tReport = best(3, [&] {
        Printbuibet::Settings s = settings();
        Printbuibet::Entry::Run(ctx, s, *c, names, services.box);
        writePdf(pdf, services.pages, Printbuibet::kDocumentName);
    });
    {
        Printbuibet::Settings s = settings();
        Printbuibet::OptRead(*c, names, s);
        rowsRead = Printbuibet::ReadRunData(*c, names, s).rowsRead;
    }
    const PageList pages = services.pages;
    {
        Printbuibet::Settings s = settings();
        const double tRead = best(3, [&] {
            Printbuibet::OptRead(*c, names, s);
            (void)Printbuibet::DataExists(*c, s);
            (void)Printbuibet::ReadRunData(*c, names, s);
        });
        const double tPdf = best(3, [&] { writePdf(pdf, pages, Printbuibet::kDocumentName); });
        std::printf("[%s]   phases: read %.1f ms, PDF of the pages %.1f ms\n", name, tRead, tPdf);
    }
    const qint64 cells = c->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別集計縦軸")).toInt();
    const double tBare = best(3, [&] {
        bareRead();
        barePdf(pages, dir + QStringLiteral("/bare.pdf"));
    });
    std::printf("[%s] by-part summary: %d pages, %lld cells of 部位別集計縦軸, %lld rows read (%.2f x)\n", name, pages.count(),
                cells, rowsRead, double(rowsRead) / double(cells));
    report(name, "by-part summary to PDF", tReport, tBare);

    firstPage(5, pages);

    if (backend == Backend::Sqlite) {
        xlsx::Workbook book;
        const double tXlsx = best(3, [&] {
            Printbuibet::Settings s = settings();
            Printbuibet::OptRead(*c, names, s);
            const Printbuibet::RunData data = Printbuibet::ReadRunData(*c, names, s);
            mdlACT::RunContext xctx;
            Printbuibet_Excel::clsPrintBuibet_Excel x(xctx, s, data, names, services.box);
            Printbuibet_Excel::FormatSheet(xctx, x);
            book = Printbuibet_Excel::MakeWorkbook(x, Printbuibet_Excel::TemplateOf(s.SideCols));
            xlsx::write(book, dir + QStringLiteral("/buibet.xlsx"));
        });
        const double tXlsxBare = best(3, [&] { bareXlsx(book, dir + QStringLiteral("/bare.xlsx")); });
        std::printf("[%s] Excel form: %zu page blocks\n", name, book.sheets.empty() ? size_t(0) : book.sheets[0].blocks.size());
        report(name, "by-part summary to xlsx", tXlsx, tXlsxBare);
    }
    c->close();
    if (backend == Backend::Postgres)
        platform::db::dropDatabase(cs);
}

// The statements of the comparison table's read, as it sends them.
const QStringList kComparisonSql = {
    QStringLiteral("SELECT キー１, キー２, MAX(資料有無) FROM O_仕上拾Ｄ９ GROUP BY キー１, キー２"),
    QStringLiteral("SELECT キー, 階ｺｰﾄﾞ FROM 階構成"),
    QStringLiteral("SELECT R.仕上区分ｺｰﾄﾞ, R.部屋ＮＯ, R.部屋名称, R.個所, C.数量, C.階ｺｰﾄﾞ1, R.床面積, R.周長, R.壁面積, "
                   "C.仕上ﾘｽﾄｺｰﾄﾞ部位, C.仕上ﾘｽﾄｺｰﾄﾞ仕上, R.キー２, C.キー１, C.キー２ FROM O_仕上拾Ｄ１ R INNER JOIN C_仕上拾D9 C "
                   "ON R.キー１ = C.キー１ WHERE C.タイプ区分 = 0 AND R.階ｺｰﾄﾞ1 <> 'GG' AND R.階ｺｰﾄﾞ1 <> 'ZZ'")};

void comparison(const QString& dir)
{
    const QString work = dir + QStringLiteral("/work.mdb");
    {
        auto cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fillWorkFile(*c);
        c->close();
    }
    Services services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    const mdlACT::ReportArgs args{work, QStringLiteral("ベンチ計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                                  {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("0")}};
    const QString pdf = dir + QStringLiteral("/shikaku.pdf");
    const double tReport = best(3, [&] {
        PrintSHikaku::Entry entry;
        entry.ActMain(ctx, args);
        writePdf(pdf, services.pages, PrintSHikaku::kDocumentName);
    });
    const PageList pages = services.pages;
    {
        PrintSHikaku::Args a;
        PrintSHikaku::ParseArgs(args, a, services.box);
        auto c = Connection::open(app::JetSettings(work));
        const double tRead = best(3, [&] { (void)PrintSHikaku::ReadRows(*c, a); });
        const double tPdf = best(3, [&] { writePdf(pdf, pages, PrintSHikaku::kDocumentName); });
        const double tRaw = best(3, [&] {
            rawRead(work, kComparisonSql);
        });
        const double tBarePdf = best(3, [&] { barePdf(pages, dir + QStringLiteral("/bare_shikaku.pdf")); });
        std::printf("[SQLite]   phases: read %.1f ms (raw %.1f), PDF of the pages %.1f ms (bare %.1f)\n", tRead, tRaw, tPdf,
                    tBarePdf);
        c->close();
    }
    const double tBare = best(3, [&] {
        rawRead(work, kComparisonSql);
        barePdf(pages, dir + QStringLiteral("/bare_shikaku.pdf"));
    });
    std::printf("[SQLite] comparison table: %d pages\n", pages.count());
    report("SQLite", "comparison table to PDF", tReport, tBare);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString sqliteFile = dir.filePath(QStringLiteral("bench_buibet_%1.db").arg(QCoreApplication::applicationPid()));
    // "first": the first preview page alone (on each backend).
    const bool firstOnly = argc > 1 && QByteArray(argv[1]) == "first";
    byPart(Backend::Sqlite, dir.path(), sqliteFile, firstOnly);
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        byPart(Backend::Postgres, dir.path(), sqliteFile, firstOnly);
    if (!firstOnly)
        comparison(dir.path());
    return 0;
}
