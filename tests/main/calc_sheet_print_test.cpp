// The finish calculation sheet through the program's wiring on the
// calculation project, on both backends: after 計算 the report output
// screen offers it; 仕上計算書 ticked, OK previews its pages with the rooms'
// lines and totals (its print on the test queue: print_routes_test.cpp);
// a complete print from page 5 with the by-part
// summary and 仕上計算書の頁番号出力 prints the sheet first and the by-part
// summary's "(P.n)" are the pages of the sheet's room headers.
#include "print_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace calc_sheet_print_test {

using namespace printtest;

namespace {

class CalcSheetPrintTest : public PrintScreenFixture {
protected:
    QString runToPdf(FPrint& f) { return PrintScreenFixture::runToPdf(f, f.Check5); }
};

TEST_P(CalcSheetPrintTest, OkPreviewsTheSheet)
{
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_TRUE(f->Check5->isEnabled());
    f->Check5->setChecked(true);
    f->Option1->setChecked(true);
    QString title;
    int pages = 0;
    QImage image;
    whenModal<platform::ui::ReportPreview>([&](platform::ui::ReportPreview& p) {
        title = p.windowTitle();
        for (int i = 0; i < 500 && p.pageImage().isNull(); ++i)
            QTest::qWait(10);
        image = p.pageImage();
        p.clickTool(platform::ui::ReportPreview::LastPage);
        pages = p.currentPage() + 1;
        p.clickTool(mdlACT::ToolNext);
    });
    messages_->clear();
    EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
    EXPECT_EQ(title, QStringLiteral("仕上計算書"));
    EXPECT_GE(pages, 1);
    EXPECT_FALSE(image.isNull());
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        image.save(keep + QStringLiteral("/calc_sheet_preview.png"));
    // A new project has the default part-code ranges: the sheet reads them
    // without a word.
    EXPECT_EQ(boxes(), QString()) << boxes().toStdString();
    EXPECT_EQ(f->Label19->text(), QStringLiteral("印刷終了"));
    close(f);
}

TEST_P(CalcSheetPrintTest, ThePrintedPagesCarryTheRoomsAndTheirQuantities)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    const QString text = runToPdf(*f);
    EXPECT_TRUE(text.contains(QStringLiteral("（仕上　仕上計算書）")) || text.contains(QStringLiteral("仕上計算書"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("事務室"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ビニル床シート"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("17.28"))) << text.toStdString();
    close(f);
}

TEST_P(CalcSheetPrintTest, ACompletePrintWithTheByPartSummaryRefersToTheSheetsPages)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    f->Check4->setChecked(true);
    f->Check5->setChecked(true);
    f->BuibetsuPageOut->setChecked(true);
    f->Option2->setChecked(true);
    const QString pdf = tempPath() + QStringLiteral("/complete.pdf");
    printer_->pdf = pdf;
    bool refused = false;
    whenModal<reports_ui::Frm_PrintNo>([&](reports_ui::Frm_PrintNo& d) {
        d.imNumber1->setValue(5);
        // The by-part summary before the sheet is refused; the sheet moved
        // up ahead of it is taken.
        d.PRT_OK_Click();
        refused = d.isVisible();
        if (const int r = orderRow(d, QStringLiteral("3")); r >= 0) {
            d.SS->setCurrentCell(r, 0);
            for (int k = r; k > 0; --k)
                d.cmdDspChg_Click(0);
        }
        d.PRT_OK_Click();
        if (d.isVisible())
            d.reject();
    });
    messages_->clear();
    EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Issiki)) << boxes().toStdString();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(boxes().contains(QStringLiteral("仕上計算書よりも"))) << boxes().toStdString();
    EXPECT_EQ(f->Label19->text(), QStringLiteral("印刷終了"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 3) << pages.join(u'\f').toStdString();
    // The sheet's room pages: "PAGE-" n with the room number of its header.
    QHash<QString, int> roomPage;
    int sheetPages = 0;
    for (const QString& p : pages) {
        if (!p.contains(QStringLiteral("仕上計算書")) || p.contains(QStringLiteral("部位別集計表")))
            continue;
        ++sheetPages;
        const auto page = QRegularExpression(QStringLiteral("PAGE-\\s+(\\d+)")).match(p);
        ASSERT_TRUE(page.hasMatch());
        for (const QString& room : {QStringLiteral("101"), QStringLiteral("201")})
            if (p.contains(QRegularExpression(QStringLiteral("\\s%1\\s").arg(room))) && !roomPage.contains(room))
                roomPage.insert(room, page.captured(1).toInt());
    }
    ASSERT_GT(sheetPages, 0);
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("PAGE-\\s+5\\s")))) << pages[0].toStdString();
    // The by-part summary's references.
    QStringList refs;
    for (const QString& p : pages)
        if (p.contains(QStringLiteral("部位別集計表")))
            for (const auto& m : QRegularExpression(QStringLiteral("\\(P\\.(\\d+)\\)")).globalMatch(p))
                refs << m.captured(1);
    ASSERT_FALSE(refs.isEmpty()) << pages.join(u'\f').toStdString();
    QStringList sheet;
    for (int n : roomPage)
        sheet << QString::number(n);
    for (const QString& r : refs)
        EXPECT_TRUE(sheet.contains(r)) << r.toStdString() << " of " << sheet.join(u',').toStdString();
    close(f);
}

TEV_DB_TEST_SUITE(CalcSheetPrintTest);

} // namespace

} // namespace calc_sheet_print_test
