// The report runtime of the system: field helpers, numbering across the
// reports of a complete print, the toolbar and print-progress handlers, the
// preview set-up, the page-range dialog, the output choice and the registry
// of report kinds.
#include "platform/ui/report/preview.h"
#include "reports/runtime/field_helpers.h"
#include "reports/runtime/record_field_texts.h"
#include "reports/runtime/runtime.h"
#include "reports/runtime/view_text_ids.h"
#include "reports/ui/frm_page_select.h"
#include "reports/ui/report_services.h"
#include "platform/test_data_root.h"
#include "support/report_sample.h"
#include "support/report_services.h"
#include "support/scripted_messages.h"

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace report_runtime_test {

using namespace mdlACT;
using platform::Value;
using platform::report::Report;

namespace {

struct FakeServices : testsupport::FakeReportServices {
    FakeServices()
    {
        selectFrom = 2;
        selectTo = 3;
    }
};

} // namespace

TEST(ReportFieldHelpers, PaddingZerosNullsAndByteCuts)
{
    QString t = QStringLiteral("12");
    EXPECT_EQ(Str_PadSpace(t, 4, false), QStringLiteral("  12"));
    EXPECT_EQ(t, QStringLiteral("  12")); // stored back
    t = QStringLiteral("12");
    EXPECT_EQ(Str_PadSpace(t, 4, true), QStringLiteral("12  "));
    t = QStringLiteral("12345");
    EXPECT_EQ(Str_PadSpace(t, 4, false), QStringLiteral("12345"));
    EXPECT_EQ(SpaceToZero(QStringLiteral(" 12 ")), QStringLiteral("0120"));

    EXPECT_EQ(NullChk(Value(QStringLiteral("  ")), NullAs::Zero).toDisplayText(), QStringLiteral("0"));
    EXPECT_EQ(NullChk(Value::null(), NullAs::Zero).toDisplayText(), QStringLiteral("0"));
    EXPECT_EQ(NullChk(Value(QStringLiteral("  ")), NullAs::Blank).toDisplayText(), QStringLiteral("  "));
    EXPECT_TRUE(NullChk(Value::null(), NullAs::Blank).isText());
    EXPECT_TRUE(NullChk(Value(5), static_cast<NullAs>(2)).isEmpty());

    const QString forty = QString(16, QChar(0x4ED5)) + QStringLiteral("ABCDEFGH"); // 32 + 8 bytes
    EXPECT_EQ(MidB_Str(forty, 33, 32), QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(MidB_Str(QString(16, QChar(0x4ED5)), 33, 32), QString());
    // A double-byte character on bytes 32 and 33 opens the second line.
    const QString straddle = QStringLiteral("A") + QString(16, QChar(0x4E0A)) + QStringLiteral("B");
    EXPECT_EQ(MidB_Str(straddle, 1, 32), QStringLiteral("A") + QString(15, QChar(0x4E0A)));
    EXPECT_EQ(MidB_Str(straddle, 33, 32), QString(QChar(0x4E0A)) + QStringLiteral("B"));
}

// The shared field texts of a head file: each field's texts found again in
// any order, with few and with many different ones (past the count looked
// for one by one), and equal bytes of two fields decoded alike.
TEST(ReportRecordFieldTexts, EveryFieldGivesTheTextOfItsBytes)
{
    std::vector<QByteArray> bytes;
    for (int i = 0; i < 40; ++i)
        bytes.push_back(platform::cp932::encode(QStringLiteral("材料%1").arg(i).leftJustified(8, u' ')));
    reports::RecordFieldTexts texts(2);
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 40; ++i) {
            const int at = (i * 7 + round * 13) % 40;
            EXPECT_EQ(texts.text(0, bytes[size_t(at)]), QStringLiteral("材料%1").arg(at).leftJustified(8, u' ')) << at;
            EXPECT_EQ(texts.text(1, bytes[size_t(at % 3)]), QStringLiteral("材料%1").arg(at % 3).leftJustified(8, u' ')) << at;
        }
}

// The number of a field's text read row after row: the same number as the
// table gives, whether the texts repeat, take turns among a few or among
// more than the field remembers, and also for texts of equal length.
TEST(ReportViewTextIds, AFieldsTextsKeepTheirNumbersAsTheyTakeTurns)
{
    reports::ViewTextIds texts, check;
    reports::LastTextId field;
    for (const int kinds : {1, 3, 8, 9, 13}) {
        for (int i = 0; i < 4 * kinds; ++i) {
            const QString code = QStringLiteral("%1").arg((i * 5) % kinds + 10 * kinds, 3);
            const int id = field.id(texts, code);
            EXPECT_EQ(texts.text(id), code) << kinds << ' ' << i;
            EXPECT_EQ(id, check.id(code)) << kinds << ' ' << i;
        }
    }
    // Texts of one to five characters taking turns: short ones that differ
    // only in their length, their last or their middle character, and
    // longer ones that differ only in their fourth or fifth.
    const QStringList mixed{QStringLiteral("1"),    QStringLiteral("12"),    QStringLiteral("123"), QStringLiteral("1"),
                            QStringLiteral("1234"), QStringLiteral("1235"),  QStringLiteral("124"), QStringLiteral("12"),
                            QStringLiteral("12345"), QStringLiteral("12346"), QStringLiteral("1234"), QStringLiteral("133"),
                            QStringLiteral("13"),   QStringLiteral("123"),   QStringLiteral(""),    QStringLiteral("1")};
    for (int round = 0; round < 3; ++round)
        for (const QString& code : mixed) {
            const int id = field.id(texts, code);
            EXPECT_EQ(texts.text(id), code) << round << ' ' << code.toStdString();
            EXPECT_EQ(id, check.id(code)) << round << ' ' << code.toStdString();
        }
    EXPECT_EQ(texts.size(), check.size());
}

TEST(ReportCompletePrint, PagesNumberedAcrossReportsFromTheStartPage)
{
    FakeServices services;
    RunContext ctx;
    ActPrintRpt_Template collector(ctx);
    ctx.services = &services;
    ctx.IssikiFlg = 1;
    ctx.IssikiStartPage = 5;
    ctx.IssikiLastPage = ctx.IssikiStartPage - 1;
    ctx.collector = &collector;
    // Reports of 2, 3 and 1 pages: a group of 24 lines fills a page.
    const std::vector<std::pair<int, int>> reports = {{2, 24}, {3, 24}, {1, 12}};
    std::vector<int> lastPages, pageCounts;
    for (const auto& [groups, lines] : reports) {
        report_sample::Events events(groups, lines, ctx.IssikiLastPage + 1);
        Report report(report_sample::layout(), events);
        OutputReport(ctx, report, QStringLiteral("サンプル"));
        pageCounts.push_back(report.pages().count());
        lastPages.push_back(ctx.IssikiLastPage);
    }
    EXPECT_EQ(pageCounts, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(lastPages, (std::vector<int>{6, 9, 10}));
    ASSERT_EQ(collector.pages().count(), 6);
    for (int k = 0; k < 6; ++k) {
        QStringList texts;
        for (const auto& op : collector.pages().page(k).ops)
            texts += op.lines;
        EXPECT_TRUE(texts.contains(QStringLiteral("PAGE-%1").arg(5 + k, 4))) << k;
    }
    EXPECT_EQ(services.previews, 0);

    // The collector shown as one preview with its own tools; the zoom of a
    // click is kept in the settings file for the next preview.
    TestDataRoot root;
    platform::ui::ReportPreview preview(collector.report());
    ActPrintRpt_Template::SetUpToolbar(preview);
    preview.setZoom(120);
    preview.show();
    EXPECT_FALSE(preview.pageImage().isNull());
    EXPECT_FALSE(preview.hasTool(17));
    services.selectAnswer = 0;
    preview.clickTool(15);
    EXPECT_EQ(services.lastPrinted(), (std::pair{2, 3}));
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(ReadZoom(), 120);
    preview.clickTool(19);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(collector.pages().count(), 6);

    // A stopped complete print keeps nothing.
    collector.discard();
    EXPECT_EQ(collector.pages().count(), 0);
    // Excel is refused before anything runs.
    ctx.PrintOutKbn = 2;
    EXPECT_FALSE(CheckCompletePrintOutput(ctx, services.box));
    ASSERT_EQ(services.box.calls().size(), 1u);
}

TEST(ReportToolbar, PrintNextCancelAndProgress)
{
    struct Case {
        int tool;
        bool bui;
        int selectAnswer;
        ReportServices::PrintOutcome outcome;
        int result;
        bool cancelled;
        std::optional<std::pair<int, int>> printed;
        size_t messages;
    };
    using O = ReportServices::PrintOutcome;
    const std::vector<Case> cases = {
        {15, false, -1, O::Printed, 0, false, std::nullopt, 0}, // range dialog cancelled: nothing printed
        {15, false, 0, O::Printed, 0, false, std::pair{2, 3}, 0},
        {15, false, 0, O::Failed, 0, false, std::pair{2, 3}, 1}, // a failed job is reported once
        {17, false, 0, O::Printed, -1, false, std::nullopt, 0},
        {19, false, 0, O::Printed, -1, true, std::nullopt, 0},
        {19, true, 0, O::Printed, -1, false, std::nullopt, 0}, // the by-part summary abandons only itself
        {5, false, 0, O::Printed, 0, false, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        FakeServices services;
        services.selectAnswer = c.selectAnswer;
        services.outcome = c.outcome;
        RunContext ctx;
        ctx.services = &services;
        report_sample::Events events(6, 12);
        Report report(report_sample::layout(), events);
        report.run();
        const int result = c.bui ? Act_ToolbarClickBui(ctx, report, c.tool) : Act_ToolbarClick(ctx, report, c.tool);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ChkPrintCancel(ctx), c.cancelled ? 1 : 0);
        EXPECT_EQ(services.lastPrinted(), c.printed);
        EXPECT_EQ(services.box.calls().size(), c.messages);
        if (c.tool == 19) {
            EXPECT_EQ(ctx.PrnAbortFlg, -1);
            EXPECT_EQ(ctx.PreviewCancelFlg, c.bui ? 0 : 1);
        }
    }

    FakeServices services;
    RunContext ctx;
    ctx.services = &services;
    EXPECT_TRUE(Act_PrintProgress(ctx, 1)); // preview: nothing
    ctx.PrnOutFlg = 1;
    EXPECT_TRUE(Act_PrintProgress(ctx, 2));
    ctx.PrnCancelFlg = 1; // the stop of the progress window
    EXPECT_FALSE(Act_PrintProgress(ctx, 3));
    EXPECT_EQ(ctx.PrnAbortFlg, -1);
    EXPECT_EQ(services.progressPages, std::vector<int>{2});
}

TEST(ReportToolbar, PreviewSetUpOnceWithTheSystemsTools)
{
    report_sample::Events events(1, 3);
    Report report(report_sample::layout(), events);
    platform::ui::ReportPreview preview(report);
    AppPrintDefault(preview);
    AppPrintDefault(preview); // a second set-up adds nothing
    for (int id : {0, 1, 2, 3, 11, 12, 13})
        EXPECT_FALSE(preview.tool(id)->isVisible()) << id;
    EXPECT_EQ(preview.tool(15)->text(), QStringLiteral(" 印  刷 "));
    EXPECT_EQ(preview.tool(17)->text(), QStringLiteral("次の帳票"));
    EXPECT_EQ(preview.tool(19)->text(), QStringLiteral(" ｷｬﾝｾﾙ "));
    for (int id : {14, 16, 18})
        EXPECT_TRUE(preview.tool(id)->isSeparator()) << id;
    EXPECT_FALSE(preview.tool(15)->isEnabled());
    const auto actions = preview.findChildren<QAction*>();
    EXPECT_EQ(std::count_if(actions.begin(), actions.end(),
                            [](QAction* a) { return a->text() == QStringLiteral("次の帳票"); }),
              1);

    const std::vector<std::pair<QString, int>> zooms = {{"", 85}, {"0", 85}, {"120", 120}, {"85.7", 85}, {"x", 85}};
    for (const auto& [text, zoom] : zooms)
        EXPECT_EQ(ZoomFromText(text), zoom) << text.toStdString();
}

TEST(ReportPageSelect, ShowsPrintedNumbersAndKeepsPositions)
{
    struct Chooser : reports_ui::PrinterChooser {
        std::vector<bool> answers;
        bool choosePrinter(QWidget*) override
        {
            const bool a = answers.front();
            answers.erase(answers.begin());
            return a;
        }
    };
    RunContext ctx;
    ctx.PageFrom = 1;
    ctx.PageTo = 10;
    ctx.FirstPageNo = 5; // the report's pages carry the numbers 5 to 14
    Chooser chooser;
    chooser.answers = {false, true};
    reports_ui::Frm_PageSelect dlg(ctx, chooser);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("印刷"));
    EXPECT_EQ(dlg.Pstart->value(), 5);
    EXPECT_EQ(dlg.Pend->value(), 14);
    EXPECT_FALSE(dlg.Pstart->isEnabled());
    dlg.Pstart->setValue(11); // selects the range
    EXPECT_TRUE(dlg.Option1[1]->isChecked());
    dlg.Pend->setValue(7);
    dlg.OKButton->click(); // the printer dialog is cancelled: the range dialog stays
    EXPECT_TRUE(dlg.isVisible());
    dlg.OKButton->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(ctx.PageFrom, 3); // printed pages 7 to 11 are positions 3 to 7
    EXPECT_EQ(ctx.PageTo, 7);
    EXPECT_EQ(ctx.PrintOutKbn, 0);
}

// The printer dialog takes over only the printer: the copies, the
// orientation and the duplex setting stay; printing to a file is offered
// only where no printer is installed.
TEST(ReportPrinterDialog, OnlyThePrinterIsTakenOver)
{
    reports_ui::QtReportServices services;
    QPrinter& printer = services.printer();
    printer.setDuplex(QPrinter::DuplexLongSide);
    printer.setCopyCount(1);
    printer.setPageOrientation(QPageLayout::Portrait);
    const QPrinter::DuplexMode duplex = printer.duplex(); // what this printer reports
    for (const bool accept : {true, false}) {
        bool seen = false, toFile = false, landscape = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = true;
            toFile = d->testOption(QAbstractPrintDialog::PrintToFile);
            landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
            if (accept)
                d->accept();
            else
                d->reject();
        });
        EXPECT_EQ(services.choosePrinter(nullptr), accept);
        ASSERT_TRUE(seen);
        EXPECT_EQ(toFile, QPrinterInfo::availablePrinterNames().isEmpty());
        EXPECT_TRUE(landscape); // handed in landscape
        EXPECT_EQ(printer.duplex(), duplex);
        EXPECT_EQ(printer.copyCount(), 1);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    }
}

TEST(ReportOutput, EachOutputOfTheRun)
{
    { // preview
        FakeServices s;
        RunContext ctx;
        ctx.services = &s;
        report_sample::Events events(2, 5);
        Report report(report_sample::layout(), events);
        OutputReport(ctx, report, QStringLiteral("サンプル"));
        EXPECT_EQ(s.previews, 1);
    }
    { // printer: all pages; an aborted report prints nothing
        FakeServices s;
        RunContext ctx;
        ctx.services = &s;
        ctx.PrnOutFlg = 1;
        report_sample::Events events(6, 12);
        Report report(report_sample::layout(), events);
        OutputReport(ctx, report, {});
        EXPECT_EQ(s.lastPrinted(), (std::pair{1, report.pages().count()}));
        s.printed.clear();
        ctx.PrnAbortFlg = -1;
        OutputReport(ctx, report, {});
        EXPECT_FALSE(s.lastPrinted());
    }
    { // CSV: run without display
        FakeServices s;
        RunContext ctx;
        ctx.services = &s;
        ctx.CsvFileName = QStringLiteral("/tmp/x.csv");
        report_sample::Events events(2, 5);
        Report report(report_sample::layout(), events);
        OutputReport(ctx, report, {});
        EXPECT_TRUE(report.finished());
        EXPECT_EQ(s.previews, 0);
        EXPECT_FALSE(s.lastPrinted());
    }
}

TEST(ReportRegistryTable, ProgramNamesSelectKindsExactly)
{
    struct Kind : ReportKind {
        int calls = 0;
        bool fail = false;
        void ActMain(RunContext&, const ReportArgs&) override
        {
            ++calls;
            if (fail)
                throw std::runtime_error("entry failed");
        }
    };
    Kind tategu, failing;
    failing.fail = true;
    ReportRegistry registry;
    registry.add(QStringLiteral("TateguS"), tategu);
    registry.add(QStringLiteral("peror"), failing);
    EXPECT_THROW(registry.add(QStringLiteral("TateguS"), tategu), std::invalid_argument);
    RunContext ctx;
    EXPECT_EQ(registry.ActPrgCall(ctx, {}, QStringLiteral("\\TEV8\\QZ\\SYSTEM\\P80_TateguS.exe")), 0);
    EXPECT_EQ(tategu.calls, 1);
    EXPECT_EQ(registry.ActPrgCall(ctx, {}, ReportRegistry::programPath(QStringLiteral("peror"))), -1);
    EXPECT_THROW(registry.ActPrgCall(ctx, {}, ReportRegistry::programPath(QStringLiteral("tateguS"))), UnknownReportKind);
    EXPECT_THROW(registry.ActPrgCall(ctx, {}, QStringLiteral("TateguS")), UnknownReportKind);

    platform::ScriptedMessages box;
    EXPECT_FALSE(CheckArgs({}, 0, box));
    EXPECT_FALSE(CheckArgs({QStringLiteral("wk.Q80"), QStringLiteral("工事, 第2期"), QStringLiteral(" "), QStringLiteral("1"), {}}, 1, box));
    EXPECT_TRUE(CheckArgs({QStringLiteral("wk.Q80"), QStringLiteral("工事, 第2期"), QStringLiteral(" "), QStringLiteral("1"), {QStringLiteral("0")}}, 1, box));
    ASSERT_EQ(box.calls().size(), 2u);
    EXPECT_EQ(box.calls()[0].text, kNoParameters);
    EXPECT_EQ(box.calls()[1].text, kBadParameters);
}

} // namespace report_runtime_test
