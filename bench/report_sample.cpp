// The sample report written headless: its PDF, PNG images of its first
// pages, its CSV walk and an Excel workbook, and a complete print of two
// reports numbered from page 5.
//
//   bench_report_sample <output folder>
#include "platform/messages.h"
#include "platform/report/csv.h"
#include "platform/report/paint.h"
#include "platform/report/xlsx.h"
#include "reports/runtime/runtime.h"
#include "support/report_sample.h"
#include "support/report_services.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

using namespace platform::report;

namespace {

// The sample report with its CSV walk: the detail lines and the group
// totals, one line each.
class CsvEvents : public report_sample::Events {
public:
    // 60 groups of 12 lines. The CSV columns are declared here, so they are in place before main()
    // opens the file and runs the report.
    CsvEvents(CsvWriter& w) : Events(60, 12), w_(w)
    {
        w_.initialize();
        // The column starts again at 1 for each section, so that room headings, detail lines and
        // totals each fill their row from the left.
        int col = 1;
        w_.addItem(1, col, QStringLiteral("GrpHd_1"), QStringLiteral("GHed部屋名"));
        w_.addItem(1, col, QStringLiteral("GrpHd_1"), QStringLiteral("GHed寸法"));
        col = 1;
        for (const char* c : {"fldNO", "fld名称", "fld規格", "fld数量"})
            w_.addItem(1, col, QStringLiteral("Detail"), QString::fromUtf8(c));
        col = 1;
        // This item has an empty field name and the fixed text 小計, which labels the total that
        // follows it.
        w_.addItem(1, col, QStringLiteral("GrpFt_1"), {}, QStringLiteral("小計"));
        w_.addItem(1, col, QStringLiteral("GrpFt_1"), QStringLiteral("GFot合計"));
    }
    void printed(Report& r, const Section& s) override
    {
        // Page headers and footers would break into the data at page ends, so they are left out of
        // the walk.
        if (s.kind != SectionKind::PageHeader && s.kind != SectionKind::PageFooter)
            w_.put(s.name, r.layout());
    }

private:
    // Borrowed from main(), where the writer is declared before this handler and so outlives it.
    CsvWriter& w_;
};

// Fixed answers for the print run at the end of main(), set in the constructor so that they stand
// before the context gets the object.
struct NoServices : testsupport::FakeReportServices {
    NoServices()
    {
        lastOnly = true;
        currentMessages = true;
        preview = Preview::Keep;
        outcome = PrintOutcome::Failed;
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Without an argument the files go to report-sample under the current folder.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("report-sample");
    // Creates missing parent folders too. It must come before the first file is opened, as opening
    // a file does not create its folder.
    QDir().mkpath(out);

    // The report: 60 rooms of 12 lines, 30 pages, with its CSV walk.
    CsvWriter csv;
    // The order of these objects matters: the handler registers its columns with the writer, and
    // the report then works with the handler.
    CsvEvents events(csv);
    Report report(report_sample::layout(), events);
    csv.open(QDir(out).filePath(QStringLiteral("sample.csv")));
    report.run();
    csv.close();
    // The pages stay in the report after run(), so the PDF and the images come from one formatting
    // pass.
    writePdf(QDir(out).filePath(QStringLiteral("sample.pdf")), report.pages(), QStringLiteral("サンプル集計表"));
    // The bound is the smaller of 3 and the page count, so a shorter report is not asked for a
    // page it lacks.
    for (int i = 0; i < std::min(3, report.pages().count()); ++i)
        renderPage(report.pages().page(i), 100).save(QDir(out).filePath(QStringLiteral("sample-page%1.png").arg(i + 1)));

    // Its Excel twin: one block per room.
    xlsx::Workbook book;
    // The returned numbers are what the cells below name as their format.
    const int head = book.addFormat({QStringLiteral("ＭＳ 明朝"), 11, true});
    const int ruled = book.addFormat({QStringLiteral("ＭＳ 明朝"), 9, false, Align::Left, xlsx::Border::None,
                                      xlsx::Border::Thin});
    const int number = book.addFormat({QStringLiteral("ＭＳ 明朝"), 9, false, Align::Right, xlsx::Border::None,
                                       xlsx::Border::Thin, xlsx::Border::None, xlsx::Border::None,
                                       QStringLiteral("#,##0.00")});
    // One block has 14 rows: the heading in row 0, the room's name in row 1 and the 12 items in
    // rows 2 to 13. Row 1 gets no cell in the template, as the name is set block by block.
    xlsx::Block page;
    page.row(0).cells.push_back({0, QStringLiteral("（仕上　サンプル集計表）"), head});
    for (int i = 0; i < 12; ++i) {
        page.row(2 + i).cells.push_back({0, {}, ruled});
        page.row(2 + i).cells.push_back({1, {}, number});
    }
    xlsx::Sheet sheet;
    sheet.name = QStringLiteral("サンプル");
    sheet.columnWidths = {40, 14};
    for (int g = 0; g < 60; ++g) {
        auto& b = sheet.addBlock(page);
        // Padded to three digits with zeros: g = 0 gives 部屋 001.
        b.row(1).set(0, QStringLiteral("部屋 %1").arg(g + 1, 3, 10, QLatin1Char('0')));
        for (int i = 0; i < 12; ++i) {
            // Names and quantities come from the sample handler's own functions, so the workbook
            // needs no second set of data.
            b.row(2 + i).set(0, report_sample::Events::itemName(g, i));
            b.row(2 + i).set(1, report_sample::Events::quantity(g, i));
        }
    }
    book.sheets.push_back(sheet);
    QString error;
    // A failure is reported on stderr and the program goes on to the complete print.
    if (!xlsx::write(book, QDir(out).filePath(QStringLiteral("sample.xlsx")), &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));

    // A complete print of two reports from page 5.
    NoServices services;
    // The context holds plain pointers to services and collector, so all three must live until the
    // loop below is done.
    mdlACT::RunContext ctx;
    mdlACT::ActPrintRpt_Template collector(ctx);
    ctx.services = &services;
    ctx.IssikiFlg = 1;
    ctx.IssikiStartPage = 5;
    // One less than the start page: each report begins at IssikiLastPage + 1, which makes the
    // first one start at 5.
    ctx.IssikiLastPage = 4;
    ctx.collector = &collector;
    // The second report takes its first page number from what IssikiLastPage holds after the first
    // OutputReport(). Were that 12, it would start at 13. The handler must therefore be built
    // inside the loop.
    for (int groups : {4, 3}) {
        report_sample::Events e(groups, 24, ctx.IssikiLastPage + 1);
        Report r(report_sample::layout(), e);
        mdlACT::OutputReport(ctx, r, QStringLiteral("サンプル"));
    }
    // Written once after the loop, from the pages the collector holds for both reports.
    writePdf(QDir(out).filePath(QStringLiteral("complete-print.pdf")), collector.pages(), QString::fromUtf8("一式印刷"));
    std::printf("%d pages; complete print: %d pages numbered 5-%d; written to %s\n", report.pages().count(),
                collector.pages().count(), ctx.IssikiLastPage, qPrintable(out));
    return 0;
}
