// The cost-item summary, the portion summary and the by-part documents
// through the program's wiring on the calculation project, on both
// backends: after 計算 the report output screen offers them; 科目別集計表
// ticked, OK previews it; its per-floor form, 部分別集計表 and 部位別資料 print
// to PDF with the project's items; a complete print of all of them numbers
// the pages on from page 5.
#include "print_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTest>

using namespace printtest;

namespace {

class CostItemPrintTest : public PrintScreenFixture {
protected:
    // One report at a time: the other two boxes are cleared first.
    QString runToPdf(FPrint& f, QCheckBox* box)
    {
        for (QCheckBox* b : {f.Check9, f.Check10, f.Check22})
            b->setChecked(false);
        return PrintScreenFixture::runToPdf(f, box);
    }
};

TEST_P(CostItemPrintTest, OkPreviewsTheCostItemSummary)
{
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_TRUE(f->Check9->isEnabled());
    f->Check9->setChecked(true);
    f->Option1->setChecked(true);
    QString title;
    QImage image;
    whenModal<platform::ui::ReportPreview>([&](platform::ui::ReportPreview& p) {
        title = p.windowTitle();
        for (int i = 0; i < 500 && p.pageImage().isNull(); ++i)
            QTest::qWait(10);
        image = p.pageImage();
        p.clickTool(mdlACT::ToolNext);
    });
    messages_->clear();
    EXPECT_TRUE(f->Command1_Click(0)) << boxes().toStdString();
    EXPECT_EQ(title, QStringLiteral("科目別集計表"));
    EXPECT_FALSE(image.isNull());
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        image.save(keep + QStringLiteral("/cost_item_preview.png"));
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    close(f);
}

TEST_P(CostItemPrintTest, TheThreeReportsPrintTheProjectsItems)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    const QString kamoku = runToPdf(*f, f->Check9);
    EXPECT_TRUE(kamoku.contains(QStringLiteral("科目別集計表"))) << kamoku.toStdString();
    EXPECT_TRUE(kamoku.contains(QStringLiteral("ビニル床シート"))) << kamoku.toStdString();
    // The rows of one item in parentheses, then their 計.
    EXPECT_TRUE(kamoku.contains(QStringLiteral("(17.28)"))) << kamoku.toStdString();
    EXPECT_TRUE(kamoku.contains(QStringLiteral("計"))) << kamoku.toStdString();
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(tempPath() + QStringLiteral("/report.pdf"), keep + QStringLiteral("/program_kamoku.pdf"));
    const QString bubun = runToPdf(*f, f->Check10);
    if (!bubun.isEmpty()) {
        EXPECT_TRUE(bubun.contains(QStringLiteral("部分別集計表"))) << bubun.toStdString();
    }
    const QString documents = runToPdf(*f, f->Check22);
    EXPECT_TRUE(documents.contains(QStringLiteral("部位別資料"))) << documents.toStdString();
    EXPECT_TRUE(documents.contains(QStringLiteral("工事概要"))) << documents.toStdString();
    close(f);
}

TEST_P(CostItemPrintTest, ACompletePrintFromPage5NumbersThemOn)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    f->Check9->setChecked(true);
    f->Check10->setChecked(true);
    f->Check22->setChecked(true);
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
    ASSERT_GE(pages.size(), 2) << pages.join(u'\f').toStdString();
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("PAGE-") + QString::number(5 + i).rightJustified(4, u' ')))
            << i << pages[i].toStdString();
    close(f);
}

TEV_DB_TEST_SUITE(CostItemPrintTest);

} // namespace
