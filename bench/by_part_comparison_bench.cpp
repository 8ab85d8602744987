// The by-part summary set against a comparison project, on the by-part
// benchmark's project (2,000 rooms, 20 finish items, 40,000 cells) and a
// changed copy of it as the comparison project: 5 % of the quantities one
// more, two finishes renamed (two columns each) and one removed. Beside each
// measure, in the same run, the bare operation it stands on:
// - to PDF (both projects read, merged, paged, written) against raw sqlite3
//   reading both projects' axis rows plus a bare QPdfWriter loop drawing
//   the same page texts and rules;
// - the CSV files against the same raw read plus QFile writing the same
//   bytes;
// - the xlsx against bare libxlsxwriter writing the same cells.
// SQLite always; PostgreSQL as well when TEV_TEST_PG names a server (its raw
// read is libpq fetching the same rows of both projects' schemas). Times are
// the fastest of three runs in ms; "ratio" is report / bare.
#include "bare_pg.h"
#include "bench_pg.h"
#include "by_part_bench_project.h"
#include "report_bare.h"

#include "platform/report/paint.h"
#include "reports/buibet/buibet_list_entry.h"
#include "reports/buibet/buibet_list_excel.h"
#include "reports/buibet/buibet_print.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace bench::bypart;
using namespace bench::bare;
using platform::db::Backend;

namespace {

void changeCopy(Connection& c)
{
    c.execute(QStringLiteral("UPDATE 部位別集計縦軸 SET 数量 = 数量 + 1 WHERE 部屋コード LIKE '%0' AND (仕上コード LIKE '%0' "
                             "OR 仕上コード LIKE '%2' OR 仕上コード LIKE '%4' OR 仕上コード LIKE '%6' OR 仕上コード LIKE '%8')"));
    c.execute(QStringLiteral("UPDATE 部位別集計横軸 SET 仕上名称１ = '変更後' WHERE 仕上コード IN ('0000000003', '0000000007')"));
    c.execute(QStringLiteral("DELETE FROM 部位別集計横軸 WHERE 仕上コード = '0000000020'"));
    c.execute(QStringLiteral("DELETE FROM 部位別集計縦軸 WHERE 仕上コード = '0000000020'"));
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void run(Backend backend, const QString& folder, bool csvOnly)
{
    const char* label = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    QDir dir(folder);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const platform::db::ConnectionSettings printedCs =
        bench::freshBenchDatabase(backend, folder, QStringLiteral("bench_cmp_printed_") + pid);
    const platform::db::ConnectionSettings otherCs =
        bench::freshBenchDatabase(backend, folder, QStringLiteral("bench_cmp_other_") + pid);
    auto printed = Connection::open(printedCs), other = Connection::open(otherCs);
    fillProject(*printed);
    fillProject(*other);
    // The finish-list rows the content check reads (none here).
    for (Connection* c : {printed.get(), other.get()})
        c->createTable(*databaseDef(schema::kProjectTemplate).table(QStringLiteral("O_仕上ﾘｽﾄB2")));
    changeCopy(*other);

    BenchNames names;
    Services services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    auto comparisonSettings = [] {
        Printbuibet::Settings s = settings();
        s.HikakuDB = QStringLiteral("Q80_BENCH2");
        return s;
    };
    const QStringList tables = {QStringLiteral("部位別集計横軸"), QStringLiteral("部位別集計縦軸"), QStringLiteral("C_仕上拾D1"),
                                QStringLiteral("O_仕上ﾘｽﾄB2")};
    QStringList sqls;
    for (const QString& t : tables)
        sqls << (backend == Backend::Sqlite ? QStringLiteral("SELECT * FROM %1") : QStringLiteral("SELECT * FROM \"%1\"")).arg(t);
    auto rawBoth = [&] {
        if (backend == Backend::Sqlite) {
            rawRead(printedCs.file, sqls);
            rawRead(otherCs.file, sqls);
        } else {
            RawPg pg;
            for (const QString& database : {printedCs.database, otherCs.database}) {
                pg.use(database);
                pg.read(sqls);
            }
        }
    };

    // To PDF.
    if (!csvOnly) {
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        const double tPdf = best(3, [&] {
            Printbuibet::Settings s = comparisonSettings();
            Printbuibet::ListEntry::Run(ctx, s, *printed, *other, names, names, services.box);
            writePdf(pdf, services.pages, Printbuibet::kDocumentName);
        });
        const PageList pages = services.pages;
        const double tPdfBare = best(3, [&] {
            rawBoth();
            barePdf(pages, dir.filePath(QStringLiteral("bare.pdf")));
        });
        std::printf("[%s] comparison: %d pages\n", label, pages.count());
        report(label, "comparison to PDF", tPdf, tPdfBare);
    }

    // The CSV files.
    const QString csvDir = dir.filePath(QStringLiteral("csv_%1").arg(label));
    QDir().mkpath(csvDir);
    const double tCsv = best(3, [&] {
        Printbuibet::Settings s = comparisonSettings();
        s.CsvFileName = csvDir + QStringLiteral("/list.csv");
        mdlACT::RunContext cctx;
        cctx.services = &services;
        Printbuibet::ListEntry::Run(cctx, s, *printed, *other, names, names, services.box);
    });
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString& f : QDir(csvDir).entryList(QDir::Files))
        files.emplace_back(dir.filePath(QStringLiteral("bare_") + f), bytesOf(csvDir + QLatin1Char('/') + f));
    qint64 bytes = 0;
    for (const auto& f : files)
        bytes += f.second.size();
    const double tCsvBare = best(3, [&] {
        rawBoth();
        for (const auto& [path, data] : files) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(data);
        }
    });
    {
        // The phases: both projects' settings and rows read, against the raw read.
        const double tRead = best(3, [&] {
            Printbuibet::Settings s = comparisonSettings();
            Printbuibet::OptRead(*other, names, s);
            Printbuibet::Settings own = s;
            Printbuibet::OptRead(*printed, names, own);
            (void)Printbuibet::DataExists(*printed, s);
            (void)Printbuibet::ReadListSide(*other, names, s);
            (void)Printbuibet::ReadListSide(*printed, names, s);
        });
        const double tRaw = best(3, rawBoth);
        std::printf("[%s]   phases: read %.1f ms (raw %.1f)\n", label, tRead, tRaw);
    }
    std::printf("[%s] CSV: %zu files, %lld bytes\n", label, files.size(), bytes);
    report(label, "comparison to CSV", tCsv, tCsvBare);

    // The workbook.
    if (!csvOnly) {
        platform::report::xlsx::Workbook book;
        const double tXlsx = best(3, [&] {
            Printbuibet::Settings s = comparisonSettings();
            Printbuibet::OptRead(*other, names, s);
            const Printbuibet::ListSide cmp = Printbuibet::ReadListSide(*other, names, s);
            const Printbuibet::ListSide prj = Printbuibet::ReadListSide(*printed, names, s);
            mdlACT::RunContext xctx;
            Printbuibet_Excel::clsPrintBuibetList_Excel x(xctx, s, cmp, prj, names, services.box);
            Printbuibet_Excel::FormatSheet(xctx, x);
            book = Printbuibet_Excel::MakeWorkbook(x, Printbuibet_Excel::TemplateOf(s.SideCols));
            platform::report::xlsx::write(book, dir.filePath(QStringLiteral("list.xlsx")));
        });
        const double tXlsxBare = best(3, [&] { bareXlsx(book, dir.filePath(QStringLiteral("bare.xlsx"))); });
        report(label, "comparison to xlsx", tXlsx, tXlsxBare);
    }
    printed->close();
    other->close();
    if (backend == Backend::Postgres) {
        platform::db::dropDatabase(printedCs);
        platform::db::dropDatabase(otherCs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    // "csv": the CSV files alone (on each backend).
    const bool csvOnly = argc > 1 && QByteArray(argv[1]) == "csv";
    run(Backend::Sqlite, dir.path(), csvOnly);
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        run(Backend::Postgres, dir.path(), csvOnly);
    return 0;
}
