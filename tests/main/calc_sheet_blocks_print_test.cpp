// The calculation sheet's room-shape blocks and its shot-outline sheet
// through the program's widgets on the calculation project, on both
// backends: 部屋形状 "出力する" and 三角形の根拠を出力する set in the
// conditions dialog, calculated again; 仕上計算書 previews each room with
// its outline, letters and area line, the shot sheet's preview follows;
// printed, the shot sheet follows on the same printer.
#include "print_fixture.h"

#include <QFile>
#include <QRadioButton>
#include <QTest>

namespace calc_sheet_blocks_print_test {

using namespace printtest;

namespace {

class CalcSheetBlocksPrintTest : public PrintScreenFixture {};

TEST_P(CalcSheetBlocksPrintTest, PreviewsTheBlocksAndTheShotSheet)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QPointer<MDI_data_main> w = openShellWithPrinter();
    ASSERT_FALSE(w.isNull());
    addShotRoom();
    ASSERT_TRUE(setBlockOptions(*w)) << boxes().toStdString();
    calculate(*w);
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_TRUE(f->Check5->isEnabled());
    f->Check5->setChecked(true);
    f->Option1->setChecked(true);
    QStringList titles;
    QImage first, shotImage;
    std::function<void(platform::ui::ReportPreview&)> look = [&](platform::ui::ReportPreview& p) {
        titles << p.windowTitle();
        for (int i = 0; i < 500 && p.pageImage().isNull(); ++i)
            QTest::qWait(10);
        if (titles.size() == 1) {
            first = p.pageImage();
            whenModal<platform::ui::ReportPreview>(look); // the shot sheet's preview follows
        } else {
            shotImage = p.pageImage();
        }
        p.clickTool(mdlACT::ToolNext);
    };
    whenModal<platform::ui::ReportPreview>(look);
    messages_->clear();
    EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("仕上計算書"), QStringLiteral("仕上計算書")}));
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(shotImage.isNull());
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty()) {
        first.save(keep + QStringLiteral("/calc_sheet_blocks_preview.png"));
        shotImage.save(keep + QStringLiteral("/calc_sheet_shot_preview.png"));
    }
    // The outline stands in the block's frame at the top left of the page.
    const QImage frame = first.copy(0, 0, first.width() / 5, first.height() / 4).convertToFormat(QImage::Format_Grayscale8);
    int dark = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            dark += qGray(frame.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 20);

    // Printed on the same printer after the sheet, the shot sheet is the
    // last job the test printer's file keeps.
    const QString text = runToPdf(*f, f->Check5);
    EXPECT_TRUE(text.contains(QStringLiteral("三角形の根拠"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("6.2769"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("事務室"))) << text.toStdString();
    close(f);
}

TEV_DB_TEST_SUITE(CalcSheetBlocksPrintTest);

} // namespace

} // namespace calc_sheet_blocks_print_test
