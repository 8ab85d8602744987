// The preview through its real widgets (offscreen) and printing through
// QPrinter with PDF output: page ranges, copies and an abort between pages.
#include "platform/ui/report/preview.h"
#include "platform/ui/report/printer.h"
#include "support/report_sample.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace report_preview_test {

using namespace platform;

namespace {

// The sample report with a toolbar handler: tool 17 closes, 30 is counted.
class Handled : public report_sample::Events {
public:
    using Events::Events;
    // Holds tool ids in arrival order, so a click that the preview drops as disabled or hidden
    // shows up as a missing entry.
    std::vector<int> clicks;
    int closes = 0;
    bool toolbarClick(report::Report&, int tool) override
    {
        clicks.push_back(tool);
        return tool == 17;
    }
    void queryClose(report::Report&) override { ++closes; }
    // The base handler runs first so that its own bookkeeping still happens. A report can also end
    // with no viewer attached, hence the null check before tool 15 is enabled.
    void reportEnd(report::Report& r) override
    {
        Events::reportEnd(r);
        if (r.viewer())
            r.viewer()->setToolEnabled(15, true);
    }
};

// Counts page objects by searching the raw PDF bytes; Latin-1 maps every byte to one character, so
// binary streams do no harm. The [^s] keeps the /Pages tree node out of the count. Returns -1 when
// the file cannot be opened, which no expected count equals.
int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// Pumps the event loop of the calling thread until done() holds. After 20 seconds it gives up
// silently, so the expectation that follows each call is what reports a timeout.
void waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000)
        QApplication::processEvents();
}

} // namespace

TEST(ReportPreviewScreen, ShowsFirstPageWhileFormattingAndToolsByIdentifier)
{
    Handled events(60, 12); // 30 pages
    report::Report report(report_sample::layout(), events);
    ui::ReportPreview preview(report);
    preview.setWindowTitle(QStringLiteral("サンプル"));
    preview.setZoom(85);
    preview.addTool(14, {}, true);
    preview.addTool(15, QStringLiteral(" 印  刷 "));
    // Disabled here and enabled again by Handled::reportEnd, so the later isEnabled() check proves
    // that the handler reached the widget.
    preview.setToolEnabled(15, false);
    preview.addTool(17, QStringLiteral("次の帳票"));
    for (int id : {0, 1, 2, 3, 11, 12, 13})
        preview.setToolVisible(id, false);
    preview.show();
    waitUntil([&] { return report.pages().count() >= 1; });
    EXPECT_FALSE(report.finished()); // page 1 is shown before the last page is formatted
    EXPECT_FALSE(preview.pageImage().isNull());
    // All multiplications come before the divisions, because integer division truncates. At 96
    // dpi: 16838 * 85 * 96 / 100 = 1373980, and / 1440 gives 954 pixels.
    EXPECT_EQ(preview.pageImage().width(), 16838 * 85 * preview.logicalDpiX() / 100 / 1440);

    preview.clickTool(15); // disabled: nothing happens
    preview.clickTool(1);  // hidden: nothing happens
    EXPECT_TRUE(events.clicks.empty());
    waitUntil([&] { return report.finished(); });
    EXPECT_EQ(report.pages().count(), 30);
    EXPECT_TRUE(preview.tool(15)->isEnabled());

    // The handler returns false for these tools, so the built-in action goes ahead. Pages are
    // numbered from 0 here: the last of 30 is 29.
    preview.clickTool(ui::ReportPreview::NextPage);
    preview.clickTool(ui::ReportPreview::LastPage);
    EXPECT_EQ(preview.currentPage(), report.pages().count() - 1);
    preview.clickTool(ui::ReportPreview::ZoomIn);
    EXPECT_EQ(preview.zoom(), 95);
    EXPECT_TRUE(preview.isVisible());
    preview.tool(17)->trigger(); // the handler closes the preview
    EXPECT_FALSE(preview.isVisible());
    // NextPage, LastPage and ZoomIn arrive as 9, 10 and 5. The two ignored clicks are absent, and
    // 17 is recorded although it came through the QAction instead of clickTool().
    EXPECT_EQ((std::vector<int>{9, 10, 5, 17}), events.clicks);
    EXPECT_EQ(events.closes, 1);
    EXPECT_EQ(events.reportEnds, 1);
}

TEST(ReportPreviewScreen, ClosingBeforeTheEndRunsReportEndOnce)
{
    Handled events(60, 12);
    report::Report report(report_sample::layout(), events);
    ui::ReportPreview preview(report);
    preview.show();
    waitUntil([&] { return report.pages().count() >= 1; });
    // Closing must interrupt the formatting; with a finished report the rest of the test would
    // prove nothing.
    ASSERT_FALSE(report.finished());
    preview.close();
    // Lets queued events run first, so a second reportEnd or queryClose would show up in the
    // counts.
    QApplication::processEvents();
    EXPECT_TRUE(report.finished());
    EXPECT_EQ(events.reportEnds, 1);
    EXPECT_EQ(events.closes, 1);
}

TEST(ReportPrinting, RangeCopiesAndAbortThroughQPrinterPdf)
{
    report_sample::Events events(20, 12);
    report::Report report(report_sample::layout(), events);
    report.run();
    // The cases below ask for pages up to 7.
    ASSERT_GE(report.pages().count(), 8);
    QTemporaryDir dir;

    struct Recorder : ui::PrintProgress {
        std::vector<int> seen;
        int abortAt = 0;
        // Returning false stops the printing after the page just reported, so that page is still
        // in seen: abortAt 2 gives {1, 2}. Positions start at 1, so abortAt 0 lets the whole range
        // through.
        bool pagePrinted(int position) override
        {
            seen.push_back(position);
            return position != abortAt;
        }
    };
    struct Case {
        int from, to, copies, abortAt;
        ui::PrintResult result;
        std::vector<int> seen;
        int pdfPages; // -1: not checked
    };
    // Copies appear as repeated pages: page 7 twice gives {7, 7} and two PDF pages. A reversed
    // range such as 5 to 3 prints nothing and still counts as Printed.
    const std::vector<Case> cases = {
        {3, 5, 1, 0, ui::PrintResult::Printed, {3, 4, 5}, 3},
        {7, 7, 2, 0, ui::PrintResult::Printed, {7, 7}, 2},
        {1, 6, 1, 2, ui::PrintResult::Aborted, {1, 2}, -1},
        {5, 3, 1, 0, ui::PrintResult::Printed, {}, -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = dir.filePath(QStringLiteral("p%1.pdf").arg(n++));
        printer.setOutputFileName(path);
        ui::setUpPrinter(printer, true);
        Recorder r;
        r.abortAt = c.abortAt;
        EXPECT_EQ(ui::printPages(printer, report.pages(), c.from, c.to, c.copies, &r), c.result);
        EXPECT_EQ(r.seen, c.seen);
        // The printer is still alive here, so the count also relies on printPages() having ended
        // the job and written the file.
        if (c.pdfPages >= 0) {
            EXPECT_EQ(pdfPageCount(path), c.pdfPages);
        }
    }
    // A printer that cannot start its job is a failure, not a success.
    QPrinter broken(QPrinter::HighResolution);
    broken.setOutputFormat(QPrinter::PdfFormat);
    // The parent folders do not exist in the temporary directory, so the output file cannot be
    // created.
    broken.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    EXPECT_EQ(ui::printPages(broken, report.pages(), 1, 2, 1), ui::PrintResult::Failed);
}

} // namespace report_preview_test
