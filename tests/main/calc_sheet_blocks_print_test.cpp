// The calculation sheet's room-shape blocks and its shot-outline sheet
// through the program's widgets on the calculation project, on both
// backends: 部屋形状 "出力する" and 三角形の根拠を出力する set in the
// conditions dialog, calculated again; 仕上計算書 previews each room with
// its outline, letters and area line, the shot sheet's preview follows;
// printed, the shot sheet follows on the same printer.
#include "print_fixture.h"

#include "reports/conditions/ui/frm_opt_output.h"
#include "takeoff/shape/shot_outline.h"

#include <QAction>
#include <QFile>
#include <QRadioButton>
#include <QTest>

namespace calc_sheet_blocks_print_test {

using namespace printtest;

namespace {

class CalcSheetBlocksPrintTest : public PrintScreenFixture {
protected:
    // Gives the project's last room a shot outline of 5.40 × 3.20 in two
    // triangles.
    void addShotRoom()
    {
        auto c = db();
        const long long key = c->scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上拾Ｄ１")).toDouble();
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ショットコード = 900 WHERE キー１ = ?"), {key});
        c->execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長, 文字サイズ, 変更フラグ) VALUES (900, 17.28, 17.2, 3, 0)"));
        const double p[5][2] = {{0, 0}, {5.4, 0}, {5.4, 3.2}, {0, 3.2}, {0, 0}};
        const char* syms[4] = {"aa", "ab", "ac", "ad"};
        for (int i = 0; i < 4; ++i)
            c->execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ, 円弧ﾌﾗｸﾞ, 始点X座標, 始点Y座標, "
                                      "終点X座標, 終点Y座標, 変更フラグ) VALUES (900, ?, ?, ?, 0, ?, ?, ?, ?, 0)"),
                       {i + 1, syms[i], i % 2 == 0 ? 5.4 : 3.2, p[i][0], p[i][1], p[i + 1][0], p[i + 1][1]});
        const platform::Currency area = takeoff::shot::triangleArea(5.4, 3.2, 6.2769);
        for (int i = 0; i < 2; ++i)
            c->execute(QStringLiteral("INSERT INTO O_ショット三角形 (ショットコード, 枝番, 面積, ID, 円弧フラグ, X1, Y1, X2, Y2, X3, Y3, "
                                      "辺１, 辺２, 辺３) VALUES (900, ?, ?, ?, 0, 0, 0, 5.4, ?, ?, 3.2, 5.4, 3.2, 6.2769)"),
                       {i + 1, area, QString::number(i + 1), i == 0 ? 0.0 : 3.2, i == 0 ? 5.4 : 0.0});
    }
    // 部屋形状 to 出力する in the conditions dialog, 三角形の根拠 to 出力する
    // (or, with `shots` false, to 出力しない).
    bool setBlockOptions(MDI_data_main& w, bool shots = true)
    {
        QAction* item = w.action(QStringLiteral("mnu_CalJ"));
        if (!item)
            return false;
        bool shown = false;
        QTimer::singleShot(0, [&, shots] {
            if (auto* d = qobject_cast<Frm_Opt_Output*>(QApplication::activeModalWidget())) {
                shown = true;
                d->option(QStringLiteral("optHeyaKeijo"), 0)->click();
                d->option(QStringLiteral("optSankaku"), shots ? 0 : 1)->click();
                d->Command1->click();
                if (d->isVisible())
                    d->done(0);
            }
        });
        item->trigger();
        QCoreApplication::processEvents();
        return shown;
    }
};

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
    EXPECT_TRUE(f->Command1_Click(0)) << boxes().toStdString();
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

// Through the test CUPS queue the printer gets what the PDF shows: the
// sheet with its blocks alone, and, with the triangles wanted, the shot
// sheet as the job that follows it (the queue's file keeps the last job).
TEST_P(CalcSheetBlocksPrintTest, TheBlocksAndTheShotSheetPrintThroughTheTestQueue)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TEST_QUEUE(queue);
    QPointer<MDI_data_main> w = openShellWithPrinter();
    ASSERT_FALSE(w.isNull());
    addShotRoom();
    ASSERT_TRUE(setBlockOptions(*w)) << boxes().toStdString();
    calculate(*w);
    for (const bool shots : {true, false}) {
        SCOPED_TRACE(shots ? "with the shot sheet" : "the sheet alone");
        if (!shots) {
            ASSERT_TRUE(setBlockOptions(*w, false)) << boxes().toStdString();
        }
        FPrint* f = print(*w);
        ASSERT_NE(f, nullptr) << boxes().toStdString();
        const QString expected = runToPdf(*f, f->Check5);
        ASSERT_FALSE(expected.isEmpty());
        const QString mark = shots ? QStringLiteral("三角形の根拠") : QStringLiteral("部屋寸法");
        EXPECT_TRUE(expected.contains(mark)) << expected.toStdString();
        EXPECT_EQ(expected.contains(QStringLiteral("三角形の根拠")), shots);
        // The sheet's own job may reach the file first: wait for the last.
        const QString printed = printOnQueue(*f, queue, expected);
        ASSERT_FALSE(printed.isEmpty()) << "the job did not reach the queue's file";
        EXPECT_EQ(printed.toStdString(), expected.toStdString());
        close(f);
    }
}

TEV_DB_TEST_SUITE(CalcSheetBlocksPrintTest);

} // namespace

} // namespace calc_sheet_blocks_print_test
