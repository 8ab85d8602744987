// The by-part summary and the finish comparison table through the program's
// wiring on the calculation project, on both backends: after 計算 the
// report output screen offers both; 部位別集計表 ticked, OK previews its
// page with the rooms' quantities; the same run printed through the test
// CUPS queue reads back as the PDF does; 仕上比較表 previews too; a complete
// print of both numbers the pages on from page 5.
#include "print_fixture.h"

#include "common/ui/progress.h"

#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTest>

namespace by_part_print_test {

using namespace printtest;

namespace {

class ByPartPrintTest : public PrintScreenFixture {};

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
    EXPECT_TRUE(f->Command1_Click(0)) << boxes().toStdString();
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
    EXPECT_TRUE(f->Command1_Click(0)) << boxes().toStdString();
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
    EXPECT_TRUE(text.contains(QStringLiteral("内部集計 一般"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ビニル床シート")));
    EXPECT_TRUE(text.contains(QStringLiteral("17.28")));
    EXPECT_TRUE(text.contains(QStringLiteral("16.47")));
    EXPECT_TRUE(text.contains(QStringLiteral("事務室")));
    EXPECT_TRUE(text.contains(QStringLiteral("小   計")));
    close(f);
}

TEST_P(ByPartPrintTest, ACompletePrintFromPage5NumbersBothOn)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    f->Check4->setChecked(true);
    f->Check25->setChecked(true);
    f->Option2->setChecked(true);
    const QString pdf = tempPath() + QStringLiteral("/complete.pdf");
    printer_->pdf = pdf;
    whenModal<reports_ui::Frm_PrintNo>([&](reports_ui::Frm_PrintNo& d) {
        d.imNumber1->setValue(5);
        d.PRT_OK_Click();
    });
    messages_->clear();
    EXPECT_TRUE(f->Command1_Click(1)) << boxes().toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QStringList pages = testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                  .split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2) << pages.join(u'\f').toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("部位別集計表"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("PAGE-   5"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("仕上部屋別数量比較表"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("PAGE-    6"))) << pages[1].toStdString();
    close(f);
    // No progress window of the print is left behind to keep the shell open.
    EXPECT_FALSE(P_Prn::isLoaded());
    messages_->clear();
    EXPECT_TRUE(w->close()) << boxes().toStdString();
}

TEST_P(ByPartPrintTest, PrintsThroughTheTestQueue)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TEST_QUEUE(queue);
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    const QString expected = runToPdf(*f, f->Check4);
    ASSERT_FALSE(expected.isEmpty());
    const QString printed = printOnQueue(*f, queue);
    ASSERT_FALSE(printed.isEmpty()) << "the job did not reach the queue's file";
    EXPECT_EQ(printed.toStdString(), expected.toStdString());
    close(f);
}

TEV_DB_TEST_SUITE(ByPartPrintTest);

} // namespace

} // namespace by_part_print_test
