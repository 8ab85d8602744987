// The calculation project's reports printed the two ways every report is,
// on both backends, one table of cases each: through the test CUPS queue a
// report reads back as the PDF of the same run (the by-part summary alone
// and against another project, the calculation sheet, the three cost-item
// reports, the sheet's blocks with and without the shot sheet); a complete
// print from page 5 numbers its reports' pages on.
#include "print_fixture.h"

#include "common/ui/progress.h"

#include <QFileInfo>
#include <QSpinBox>
#include <optional>
#include <stdexcept>
#include <vector>

namespace print_routes_test {

using namespace printtest;

namespace {

using Box = QCheckBox* FPrint::*;

// The shell a case prints from.
enum class Shell {
    Calculated, // the calculated project
    Comparison, // the calculated project beside a comparison project, 比較 named on the screen
    Blocks,     // a room with a shot outline, the sheet's blocks and triangles set, calculated
};

// One report printed to a PDF, then on the queue: the box ticked (the other
// runs' boxes cleared), a text its pages hold and one they do not; with
// `shots` the conditions' triangles are set first and the run has a screen
// of its own.
struct QueueRun {
    Box box;
    const char* holds = nullptr;
    const char* lacks = nullptr;
    std::optional<bool> shots;
};

struct QueueCase {
    const char* name;
    Shell shell;
    std::vector<QueueRun> runs;
    bool mayBeEmpty = false; // a report with nothing of the project is passed over
};

const std::vector<QueueCase> kQueueCases = {
    {"by-part", Shell::Calculated, {{&FPrint::Check4, nullptr, nullptr, {}}}, false},
    {"by-part comparison", Shell::Comparison, {{&FPrint::Check4, "↓", nullptr, {}}}, false},
    {"calculation sheet", Shell::Calculated, {{&FPrint::Check5, nullptr, nullptr, {}}}, false},
    {"cost items",
     Shell::Calculated,
     {{&FPrint::Check9, nullptr, nullptr, {}},
      {&FPrint::Check10, nullptr, nullptr, {}},
      {&FPrint::Check22, nullptr, nullptr, {}}},
     true},
    // The queue's file keeps the last job: with the triangles wanted, the
    // shot sheet that follows the sheet.
    {"blocks",
     Shell::Blocks,
     {{&FPrint::Check5, "三角形の根拠", nullptr, true}, {&FPrint::Check5, "部屋寸法", "三角形の根拠", false}},
     false},
};

// A complete print from page 5: the boxes ticked and the pages printed,
// each with its report's title (none: not looked at) and the width its
// number is right-justified in after "PAGE-"; without `exactPages` at
// least two pages, all of width 4.
struct CompletePage {
    const char* title;
    int width;
};
struct CompleteCase {
    const char* name;
    std::vector<Box> boxes;
    std::vector<CompletePage> pages;
    bool exactPages;
};

const std::vector<CompleteCase> kCompleteCases = {
    {"by-part and comparison",
     {&FPrint::Check4, &FPrint::Check25},
     {{"部位別集計表", 4}, {"仕上部屋別数量比較表", 5}},
     true},
    {"cost items", {&FPrint::Check9, &FPrint::Check10, &FPrint::Check22}, {}, false},
};

template <class Case>
const Case& named(const std::vector<Case>& cases, const char* name)
{
    for (const Case& c : cases)
        if (QLatin1String(c.name) == QLatin1String(name))
            return c;
    throw std::logic_error(name);
}

class PrintRoutesTest : public PrintScreenFixture {
protected:
    // The comparison case makes a further project: copied from the state's spare one.
    bool makesFurtherProjects() const override { return true; }

    QPointer<MDI_data_main> shell(Shell kind)
    {
        switch (kind) {
        case Shell::Calculated:
            return calculatedShell();
        case Shell::Comparison:
            return comparisonShell();
        case Shell::Blocks: {
            QPointer<MDI_data_main> w = openShellWithPrinter();
            if (w.isNull())
                return w;
            addShotRoom();
            if (!setBlockOptions(*w)) {
                ADD_FAILURE() << boxes().toStdString();
                return {};
            }
            calculate(*w);
            return w;
        }
        }
        return {};
    }
    FPrint* printScreen(MDI_data_main& w, Shell kind)
    {
        return kind == Shell::Comparison ? comparisonPrint(w) : print(w);
    }

    void printsThroughTheQueue(const QueueCase& c)
    {
        TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
        TEV_REQUIRE_TEST_QUEUE(queue);
        QPointer<MDI_data_main> w = shell(c.shell);
        ASSERT_FALSE(w.isNull());
        FPrint* f = nullptr;
        bool shots = true;
        for (const QueueRun& run : c.runs) {
            if (run.shots || !f) {
                if (f)
                    close(f);
                if (run.shots && *run.shots != shots) {
                    shots = *run.shots;
                    ASSERT_TRUE(setBlockOptions(*w, shots)) << boxes().toStdString();
                }
                f = printScreen(*w, c.shell);
                ASSERT_NE(f, nullptr) << boxes().toStdString();
            }
            QCheckBox* box = f->*run.box;
            SCOPED_TRACE(box->objectName().toStdString()
                         + (run.shots ? (*run.shots ? " with the shot sheet" : " alone") : ""));
            for (const QueueRun& other : c.runs)
                if (other.box != run.box)
                    (f->*other.box)->setChecked(false);
            box->setChecked(true);
            const QString expected = runToPdf(*f, box);
            if (expected.isEmpty() && c.mayBeEmpty)
                continue; // nothing of this report in the project
            ASSERT_FALSE(expected.isEmpty());
            if (run.holds) {
                ASSERT_TRUE(expected.contains(QString::fromUtf8(run.holds))) << expected.toStdString();
            }
            if (run.lacks) {
                EXPECT_FALSE(expected.contains(QString::fromUtf8(run.lacks))) << expected.toStdString();
            }
            // A run of several jobs may reach the file job by job: wait for the last.
            const QString printed = printOnQueue(*f, queue, expected);
            ASSERT_FALSE(printed.isEmpty()) << "the job did not reach the queue's file";
            EXPECT_EQ(printed.toStdString(), expected.toStdString());
        }
        close(f);
    }

    void numbersACompletePrintOn(const CompleteCase& c)
    {
        TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
        QPointer<MDI_data_main> w = calculatedShell();
        ASSERT_FALSE(w.isNull());
        FPrint* f = print(*w);
        ASSERT_NE(f, nullptr) << boxes().toStdString();
        for (Box box : c.boxes)
            (f->*box)->setChecked(true);
        f->Option2->setChecked(true);
        const QString pdf = tempPath() + QStringLiteral("/complete.pdf");
        printer_->pdf = pdf;
        whenModal<reports_ui::Frm_PrintNo>([&](reports_ui::Frm_PrintNo& d) {
            d.imNumber1->setValue(5);
            d.PRT_OK_Click();
        });
        messages_->clear();
        EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Issiki)) << boxes().toStdString();
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QStringList pages = pdfPages(pdf);
        if (c.exactPages) {
            ASSERT_EQ(pages.size(), qsizetype(c.pages.size())) << pages.join(u'\f').toStdString();
        } else {
            ASSERT_GE(pages.size(), 2) << pages.join(u'\f').toStdString();
        }
        for (int i = 0; i < pages.size(); ++i) {
            const CompletePage page = size_t(i) < c.pages.size() ? c.pages[size_t(i)] : CompletePage{nullptr, 4};
            if (page.title) {
                EXPECT_TRUE(pages[i].contains(QString::fromUtf8(page.title))) << pages[i].toStdString();
            }
            EXPECT_TRUE(
                pages[i].contains(QStringLiteral("PAGE-") + QString::number(5 + i).rightJustified(page.width, u' ')))
                << i << pages[i].toStdString();
        }
        close(f);
        // No progress window of the print is left behind to keep the shell open.
        EXPECT_FALSE(P_Prn::isLoaded());
        messages_->clear();
        EXPECT_TRUE(w->close()) << boxes().toStdString();
    }
};

TEST_P(PrintRoutesTest, TheByPartSummaryPrintsThroughTheTestQueue)
{
    printsThroughTheQueue(named(kQueueCases, "by-part"));
}

TEST_P(PrintRoutesTest, TheByPartComparisonPrintsThroughTheTestQueue)
{
    printsThroughTheQueue(named(kQueueCases, "by-part comparison"));
}

TEST_P(PrintRoutesTest, TheCalculationSheetPrintsThroughTheTestQueue)
{
    printsThroughTheQueue(named(kQueueCases, "calculation sheet"));
}

TEST_P(PrintRoutesTest, TheThreeCostItemReportsPrintThroughTheTestQueue)
{
    printsThroughTheQueue(named(kQueueCases, "cost items"));
}

TEST_P(PrintRoutesTest, TheBlocksAndTheShotSheetPrintThroughTheTestQueue)
{
    printsThroughTheQueue(named(kQueueCases, "blocks"));
}

TEST_P(PrintRoutesTest, ACompletePrintFromPage5NumbersTheByPartSummaryAndTheComparisonOn)
{
    numbersACompletePrintOn(named(kCompleteCases, "by-part and comparison"));
}

TEST_P(PrintRoutesTest, ACompletePrintFromPage5NumbersTheCostItemReportsOn)
{
    numbersACompletePrintOn(named(kCompleteCases, "cost items"));
}

TEV_DB_TEST_SUITE(PrintRoutesTest);

} // namespace

} // namespace print_routes_test
