// The by-part summary and the finish comparison table through the program's
// wiring on the calculation project, on both backends: after 計算 the
// report output screen offers both; 部位別集計表 ticked, OK previews its
// page with the rooms' quantities; 仕上比較表 previews too; against another
// project both summaries print the changed quantities with their arrows.
// Their prints on the test queue and from page 5: print_routes_test.cpp.
#include "print_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTest>

namespace by_part_print_test {

using namespace printtest;

namespace {

class ByPartPrintTest : public PrintScreenFixture {
protected:
    // The comparison tests make a further project: copied from the state's spare one.
    bool makesFurtherProjects() const override { return true; }
};

TEST_P(ByPartPrintTest, OkPreviewsTheByPartSummaryAndTheComparison)
{
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_TRUE(f->Check4->isEnabled());
    f->Check4->setChecked(true);
    f->Option1->setChecked(true);
    QString title;
    int pages = 0;
    QImage image;
    whenModal<platform::ui::ReportPreview>([&](platform::ui::ReportPreview& p) {
        title = p.windowTitle();
        // The preview formats in slices: the first page is shown once made.
        for (int i = 0; i < 500 && p.pageImage().isNull(); ++i)
            QTest::qWait(10);
        image = p.pageImage();
        p.clickTool(platform::ui::ReportPreview::LastPage);
        pages = p.currentPage() + 1;
        p.clickTool(mdlACT::ToolNext);
    });
    messages_->clear();
    EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
    EXPECT_EQ(title, QStringLiteral("部位別集計表"));
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(image.isNull());
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        image.save(keep + QStringLiteral("/by_part_preview.png"));
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    EXPECT_EQ(f->Label19->text(), QStringLiteral("印刷終了"));

    // The comparison table.
    f->Check4->setChecked(false);
    f->Check25->setChecked(true);
    title.clear();
    whenModal<platform::ui::ReportPreview>([&](platform::ui::ReportPreview& p) {
        title = p.windowTitle();
        p.clickTool(mdlACT::ToolNext);
    });
    EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
    EXPECT_EQ(title, QStringLiteral("仕上部屋別数量比較表"));
    close(f);
}

TEST_P(ByPartPrintTest, TheQuantitiesOfThePrintedPage)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    const QString text = runToPdf(*f, f->Check4);
    // Rooms 101 (floor 1: finishes 1 and 3) and 201 (floor 2: finish 2), 5.40 × 3.20.
    EXPECT_TRUE(text.contains(QStringLiteral("内部集計 一般"))) << text.toStdString() << boxes().toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ビニル床シート")));
    EXPECT_TRUE(text.contains(QStringLiteral("17.28")));
    EXPECT_TRUE(text.contains(QStringLiteral("16.47")));
    EXPECT_TRUE(text.contains(QStringLiteral("事務室")));
    EXPECT_TRUE(text.contains(QStringLiteral("小   計")));
    close(f);
}

// 部位別集計表 with 比較 and the other project named: OK prints the columns
// with both projects' quantities, the comparison's first, through the
// program's wiring; the shell stays on its own project.
TEST_P(ByPartPrintTest, TheComparisonWithAnotherProjectPrints)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QPointer<MDI_data_main> w = comparisonShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = comparisonPrint(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    const QString text = runToPdf(*f, f->Check4);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    // Room 101 on floor 1: 17.28 here, 18.28 in the comparison project.
    EXPECT_TRUE(text.contains(QStringLiteral("18.28   ↓17.28"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("内部集計 一般")));
    // The shell's project connection still reads its own project.
    EXPECT_EQ(w->project().database(), kDatabase);
    auto count = [&](const char* qty) {
        return w->project().project()->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別集計縦軸 WHERE 数量 = ") +
                                              QString::fromUtf8(qty)).toInt();
    };
    EXPECT_GT(count("17.28"), 0);
    EXPECT_EQ(count("18.28"), 0);

    // While the compared pages are shown (the run still under way), the
    // shell's connection reads its own project.
    f->Check4->setChecked(true);
    f->Option1->setChecked(true);
    QString during;
    int ownDuring = -1;
    whenModal<platform::ui::ReportPreview>([&](platform::ui::ReportPreview& p) {
        during = w->project().database();
        ownDuring = count("17.28");
        p.clickTool(mdlACT::ToolNext);
    });
    messages_->clear();
    EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
    EXPECT_EQ(during, kDatabase);
    EXPECT_GT(ownDuring, 0);

    // A run that fails after the comparison project's settings were read
    // (its finish-list rows cannot be): told, nothing printed, and the
    // shell is still on its own project.
    s_.openDatabase(QStringLiteral("Q80_比較"))->dropTable(QStringLiteral("O_仕上ﾘｽﾄB2"));
    EXPECT_TRUE(runToPdf(*f, f->Check4).isEmpty());
    EXPECT_TRUE(boxes().contains(QStringLiteral("が開けません．処理を中止します．"))) << boxes().toStdString();
    EXPECT_EQ(w->project().database(), kDatabase);
    EXPECT_GT(count("17.28"), 0);
    EXPECT_EQ(count("18.28"), 0);
    close(f);
}

// 科目別集計表 with 比較 and the other project named, whose cost items hold
// one more of each quantity: OK prints each row with both quantities and
// the arrow between them.
TEST_P(ByPartPrintTest, TheCostItemSummaryAgainstAnotherProjectShowsTheChangedQuantities)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QPointer<MDI_data_main> w = comparisonShell();
    ASSERT_FALSE(w.isNull());
    {
        auto from = db();
        auto to = s_.openDatabase(QStringLiteral("Q80_比較"));
        copyTables(*from, *to, {"科目鑑", "科目別集計"});
        to->execute(QStringLiteral("UPDATE 科目別集計 SET 変換後数量 = 変換後数量 + 1"));
    }
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    f->Check9->setChecked(true);
    f->CheckDiff[1]->setChecked(true);
    f->TextDiff[1]->setText(QStringLiteral("比較"));
    const QString text = runToPdf(*f, f->Check9);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    // Room 101's floor, 17.28 here and 18.28 in the comparison project.
    EXPECT_TRUE(text.contains(QStringLiteral("18.28↓17.28"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("↑"))) << text.toStdString();
    close(f);
}

TEV_DB_TEST_SUITE(ByPartPrintTest);

} // namespace

} // namespace by_part_print_test
