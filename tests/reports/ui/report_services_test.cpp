// The program's report services through their real widgets (offscreen):
// the preview with the zoom of the settings file and the system's tools,
// " ｷｬﾝｾﾙ " ending the run; printing a range through QPrinter into a PDF;
// the stop of the printing progress window aborting between pages and kept
// by the run; the complete print's progress bar; the page-range dialog.
#include "common/ui/progress.h"
#include "platform/test_data_root.h"
#include "platform/ui/report/preview.h"
#include "reports/ui/frm_page_select.h"
#include "reports/ui/report_services.h"
#include "support/report_sample.h"
#include "support/scripted_messages.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace report_services_test {

using namespace mdlACT;
using platform::report::Report;

namespace {

// The sample report handled by the runtime, as the reports handle theirs.
class RunEvents : public report_sample::Events {
public:
    RunEvents(RunContext& ctx, int groups, int lines) : Events(groups, lines), handler_(ctx) {}
    bool toolbarClick(Report& r, int tool) override { return handler_.toolbarClick(r, tool); }
    void printProgress(Report& r, int page) override { handler_.printProgress(r, page); }
    void reportEnd(Report& r) override
    {
        Events::reportEnd(r);
        handler_.reportEnd(r);
    }

private:
    ReportHandler handler_;
};

template <class W>
W* modal()
{
    return qobject_cast<W*>(QApplication::activeModalWidget());
}

int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

class ReportServicesTest : public ::testing::Test {
protected:
    TestDataRoot root;
    testsupport::ScriptedMessagesScope box;
    reports_ui::QtReportServices services;
    RunContext ctx;
    void SetUp() override { ctx.services = &services; }
    void TearDown() override
    {
        P_Prn::Unload();
        Frm_M::Unload();
    }
};

TEST_F(ReportServicesTest, PreviewWithTheStoredZoomAndCancelEndingTheRun)
{
    WriteZoom(120);
    RunEvents events(ctx, 8, 12);
    Report report(report_sample::layout(), events);
    bool seen = false, printDisabledWhileFormatting = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = modal<platform::ui::ReportPreview>();
        if (!preview)
            return;
        if (!seen) {
            seen = true;
            EXPECT_EQ(preview->windowTitle(), QStringLiteral("サンプル工事"));
            EXPECT_EQ(preview->documentName(), QStringLiteral("サンプル工事"));
            EXPECT_EQ(preview->zoom(), 120);
            EXPECT_EQ(preview->tool(17)->text(), QStringLiteral("次の帳票"));
            printDisabledWhileFormatting = !report.finished() && !preview->tool(ToolPrint)->isEnabled();
        }
        if (!report.finished())
            return;
        EXPECT_TRUE(preview->tool(ToolPrint)->isEnabled());
        poll.stop();
        preview->clickTool(ToolCancel);
    });
    poll.start(5);
    services.showPreview(ctx, report, QStringLiteral("サンプル工事"));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(printDisabledWhileFormatting);
    EXPECT_EQ(ChkPrintCancel(ctx), 1);
    EXPECT_EQ(ctx.PrnStopFlg, -1);
    EXPECT_EQ(events.reportEnds, 1);
    EXPECT_EQ(ReadZoom(), 120); // the zoom of the closing preview is kept
}

TEST_F(ReportServicesTest, PagesCollectedBeforeThePreviewCanBePrintedAtOnce)
{
    RunEvents events(ctx, 2, 12);
    Report report(report_sample::layout(), events);
    report.run();
    ASSERT_TRUE(report.finished());
    bool printEnabled = false;
    QTimer::singleShot(0, [&] {
        auto* preview = modal<platform::ui::ReportPreview>();
        ASSERT_NE(preview, nullptr);
        printEnabled = preview->tool(ToolPrint)->isEnabled();
        preview->clickTool(ToolCancel);
    });
    services.showPreview(ctx, report, QStringLiteral("サンプル工事"));
    EXPECT_TRUE(printEnabled);
}

// A report printed straight away, or from its preview, is a print job named
// as the preview is titled, not by its layout.
TEST_F(ReportServicesTest, APrintJobIsNamedAsItsReport)
{
    QTemporaryDir dir;
    RunEvents events(ctx, 3, 12);
    Report report(report_sample::layout(), events);
    ctx.PrnOutFlg = 1;
    services.printer().setOutputFormat(QPrinter::PdfFormat);
    services.printer().setOutputFileName(dir.filePath(QStringLiteral("named.pdf")));
    services.printer().setDocName(QString());
    OutputReport(ctx, report, QStringLiteral("建具集計表（建具塗装集計表）"));
    EXPECT_EQ(services.printer().docName(), QStringLiteral("建具集計表（建具塗装集計表）"));
    EXPECT_GE(pdfPageCount(dir.filePath(QStringLiteral("named.pdf"))), 1);

    Report unnamed(report_sample::layout(), events);
    unnamed.run();
    EXPECT_EQ(services.printPages(ctx, unnamed, 1, 1), ReportServices::PrintOutcome::Printed);
    EXPECT_EQ(services.printer().docName(), unnamed.layout().name);
}

TEST_F(ReportServicesTest, PrintsARangeAndTheProgressWindowsStopAbortsBetweenPages)
{
    QTemporaryDir dir;
    RunEvents events(ctx, 16, 12);
    Report report(report_sample::layout(), events);
    report.run();
    ASSERT_GE(report.pages().count(), 6);
    ctx.PrnOutFlg = 1;
    services.printer().setOutputFormat(QPrinter::PdfFormat);

    const QString range = dir.filePath(QStringLiteral("range.pdf"));
    services.printer().setOutputFileName(range);
    EXPECT_EQ(services.printPages(ctx, report, 2, 4), ReportServices::PrintOutcome::Printed);
    EXPECT_EQ(pdfPageCount(range), 3);
    EXPECT_EQ(ctx.PrnCancelFlg, 0);

    // The user stops the printing window: the run keeps the stop, the next
    // page's progress aborts the job.
    P_Prn::instance().M_Start(QStringLiteral("サンプル　印刷中"), QString(), report.pages().count(), 0);
    box->answer(platform::mb::Yes);
    P_Prn::instance().Command1->click();
    services.printer().setOutputFileName(dir.filePath(QStringLiteral("stopped.pdf")));
    EXPECT_EQ(services.printPages(ctx, report, 1, report.pages().count()), ReportServices::PrintOutcome::Aborted);
    EXPECT_EQ(ctx.PrnCancelFlg, 1);
    EXPECT_EQ(ctx.PrnStopFlg, -1);
    EXPECT_EQ(ctx.PrnAbortFlg, -1);

    // A new run starts without the stop of the last one.
    RunContext next;
    next.services = &services;
    next.PrnOutFlg = 1;
    P_Prn::instance().M_Start(QStringLiteral("サンプル　印刷中"), QString(), report.pages().count(), 0);
    services.showPrintProgress(next, 1);
    EXPECT_EQ(next.PrnCancelFlg, 0);
}

TEST_F(ReportServicesTest, CollectProgressAndThePageRangeDialog)
{
    Frm_M::instance().show();
    services.showCollectProgress(3, 10);
    EXPECT_EQ(Frm_M::instance().Gauge1->maximum(), 10);
    EXPECT_EQ(Frm_M::instance().Gauge1->value(), 3);
    services.showCollectProgress(0, 0); // an empty report: the bar keeps a range
    EXPECT_EQ(Frm_M::instance().Gauge1->maximum(), 1);

    ctx.PageFrom = 1;
    ctx.PageTo = 4;
    QTimer::singleShot(0, [] {
        if (auto* dlg = modal<reports_ui::Frm_PageSelect>())
            dlg->CancelButton->click();
    });
    EXPECT_EQ(services.selectPages(ctx), -1);
}

} // namespace

} // namespace report_services_test
