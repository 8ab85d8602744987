// The cost-item summary 科目別集計表 on a summary of the calculation
// benchmark's size (2,000 rooms of 60 lines summarised: 20,000 summary rows
// under 200 nodes, every tenth item over two rows, every twentieth with a
// 規格 line), and a copy of it with 5 % of the quantities changed as the
// comparison project. Beside each, in the same run, the bare operation it
// stands on:
// - the plain form to PDF (rows, pages, PDF) against raw sqlite3 reading its
//   rows plus a bare QPdfWriter loop drawing the same page texts and rules;
// - the comparison form to PDF against raw reads of both projects' rows
//   plus the same bare loop;
// - the workbook (pages, sheet, file) against bare libxlsxwriter writing
//   the same cells with a page break per block;
// - the CSV file of the comparison form (its only CSV) against raw reads of
//   both projects' rows plus QFile writing the same bytes.
// Times are the fastest of three runs in ms; "ratio" is report / bare.
// With the argument "csv" only the CSV measure runs (for a profiler).
#include "cost_item_bench_project.h"
#include "report_bare.h"

#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/cost_item/kamoku_entry.h"
#include "reports/cost_item/kamoku_excel.h"
#include "reports/cost_item/kamoku_format.h"
#include "reports/cost_item/kamoku_layout.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

using platform::Value;
using platform::db::Connection;
using namespace bench::bare;

namespace {

mdlACT::ReportArgs args(const QString& work, const QString& comparison, const QString& output = QStringLiteral("1"))
{
    return {work, QStringLiteral("ベンチ"), QStringLiteral(" "), output,
            {QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("000"),
             QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("0"), QString(),
             QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString(), comparison,
             QStringLiteral("0")}};
}

void report(const char* what, double ms, double bare)
{
    std::printf("%-44s %9.1f ms   bare %9.1f ms   ratio %.2f\n", what, ms, bare, ms / bare);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString dataRoot = dir.filePath(QStringLiteral("data"));
    qputenv("TEV_DATA_ROOT", QFile::encodeName(dataRoot));
    qputenv("TEV_CONFIG_ROOT", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    QDir().mkpath(dataRoot + QStringLiteral("/TEV8"));
    const QString work = dir.filePath(QStringLiteral("WKQ80_BENCH.Q80"));
    const QString other = dir.filePath(QStringLiteral("WKQ80_BENCH2.Q80"));
    for (auto [file, changed] : {std::pair{work, false}, std::pair{other, true}}) {
        auto cs = app::JetSettings(file);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        bench::fillCostItemSummary(*c, changed);
    }

    bench::QuietReportServices services;
    // The CSV file of the comparison form.
    const QString csv = dir.filePath(QStringLiteral("k.csv"));
    const double csvTime = best(3, [&] {
        mdlACT::ReportArgs a = args(work, other);
        a.cells[15] = csv;
        mdlACT::RunContext cctx;
        cctx.services = &services;
        cctx.KikakuWarnFlg = true;
        PrintPKamoku::Entry().ActMain(cctx, a);
    });
    QFile written(csv);
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    written.close();
    const double csvBare = best(3, [&] {
        rawRead(work, bench::costItemRawSql());
        rawRead(other, bench::costItemRawSql());
        QFile out(dir.filePath(QStringLiteral("b.csv")));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
    });
    std::printf("comparison CSV: %lld bytes\n", qint64(bytes.size()));
    report("comparison form to CSV", csvTime, csvBare);
    keepOutput(csv, QStringLiteral("cost_item_comparison.csv"));
    if (argc > 1 && QByteArray(argv[1]) == "csv")
        return 0;

    // The plain form.
    mdlACT::RunContext ctx;
    ctx.services = &services;
    const QString pdf = dir.filePath(QStringLiteral("k.pdf")), barePdfFile = dir.filePath(QStringLiteral("b.pdf"));
    const double plain = best(3, [&] {
        PrintPKamoku::Entry().ActMain(ctx, args(work, QString()));
        writePdf(pdf, services.pages, QStringLiteral("科目別集計表"));
    });
    const PageList plainPages = services.pages;
    qint64 rows = 0;
    const double plainBare = best(3, [&] {
        rows = rawRead(work, bench::costItemRawSql());
        barePdf(plainPages, barePdfFile);
    });
    std::printf("plain form: %d pages, %lld rows\n", plainPages.count(), rows);
    report("plain form to PDF", plain, plainBare);

    // The comparison form.
    const double cmp = best(3, [&] {
        ctx.KikakuWarnFlg = true;
        PrintPKamoku::Entry().ActMain(ctx, args(work, other));
        writePdf(pdf, services.pages, QStringLiteral("科目別集計表"));
    });
    const PageList cmpPages = services.pages;
    const double cmpBare = best(3, [&] {
        rawRead(work, bench::costItemRawSql());
        rawRead(other, bench::costItemRawSql());
        barePdf(cmpPages, barePdfFile);
    });
    std::printf("comparison form: %d pages\n", cmpPages.count());
    report("comparison form to PDF", cmp, cmpBare);

    // The workbook.
    const QString xlsxFile = dataRoot + QStringLiteral("/TEV8/k.xlsx");
    const double book = best(3, [&] {
        QFile::remove(xlsxFile);
        services.box.answerText(xlsxFile);
        PrintPKamoku::Entry().ActMain(ctx, args(work, QString(), QStringLiteral("2")));
        if (!QFile::exists(xlsxFile))
            std::printf("the workbook was not written\n");
    });
    // The same cells, from the same pages of the sheet form.
    std::vector<PrintPKamoku_Excel::SheetPage> sheet;
    {
        auto c = Connection::open(app::JetSettings(work));
        PrintPKamoku::Args a;
        platform::ScriptedMessages box;
        PrintPKamoku::ParseArgs(args(work, QString()), a, box);
        struct Names : PrintPKamoku::HeadingNames {
            std::optional<QString> naigai(const QString&) const override { return QStringLiteral("内部"); }
            std::optional<QString> kubun(const QString&) const override { return QStringLiteral("一般"); }
        } names;
        PrintPKamoku::clsPrintPKamoku events(ctx, a, PrintPKamoku::ReadRows(*c, a, {}), PrintPKamoku::ReadNodes(*c, a), 0, names, {});
        events.setSheet(&sheet);
        Report r(PrintPKamoku::apPrintPKamoku(), events);
        r.run();
    }
    const platform::report::xlsx::Workbook wb = PrintPKamoku_Excel::MakeWorkbook(sheet);
    const double bookBare = best(3, [&] {
        rawRead(work, bench::costItemRawSql());
        bareXlsx(wb, dir.filePath(QStringLiteral("b.xlsx")));
    });
    report("workbook", book, bookBare);
    keepOutput(xlsxFile, QStringLiteral("cost_item.xlsx"));

    return 0;
}
