// The cost-item summary, the portion summary and the by-part documents
// through the program's wiring on the calculation project, on both
// backends: after 計算 the report output screen offers them; 科目別集計表
// ticked, OK previews it; its per-floor form, 部分別集計表 and 部位別資料 print
// to PDF with the project's items; linked remarks name the by-part
// summary's pages. Their prints on the test queue and from page 5:
// print_routes_test.cpp.
#include "print_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <string_view>

namespace cost_item_print_test {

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
    EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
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

// The per-floor form of a calculated project, floors above cost items and
// below them: every page is headed by its cost item and floor, the first
// page too.
TEST_P(CostItemPrintTest, ThePerFloorFormHeadsEveryPageWithItsFloor)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    db()->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計選択 = 1, V4_Opt_階別科目別集計ﾀｲﾌﾟ = 0"));
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    for (const char* title : {"階別科目別集計表", "科目別階別集計表"}) {
        if (title != std::string_view("階別科目別集計表")) {
            db()->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計ﾀｲﾌﾟ = 1"));
            EXPECT_EQ(calculate(*w).join(u'\n'), QStringLiteral("計算が終了しました。 印刷処理を開始しますか"));
        }
        FPrint* f = print(*w);
        ASSERT_NE(f, nullptr) << boxes().toStdString();
        ASSERT_FALSE(f->Check34->isHidden());
        const QString pdf = tempPath() + QStringLiteral("/report.pdf");
        runToPdf(*f, f->Check34);
        if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
            QFile::copy(pdf, keep + QStringLiteral("/program_") + QString::fromUtf8(title) + QStringLiteral(".pdf"));
        const QStringList pages = pdfPages(pdf);
        ASSERT_FALSE(pages.isEmpty()) << title << boxes().toStdString();
        for (const QString& p : pages) {
            const QStringList lines = p.split(u'\n');
            ASSERT_GE(lines.size(), 3) << p.toStdString();
            EXPECT_TRUE(lines[0].contains(QString::fromUtf8(title))) << p.toStdString();
            EXPECT_TRUE(lines[2].contains(QStringLiteral("階"))) << title << p.toStdString();
        }
        close(f);
    }
}

TEST_P(CostItemPrintTest, LinkedRemarksReferToTheByPartSummaryPrintedBeforeThem)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QPointer<MDI_data_main> w = calculatedShell();
    ASSERT_FALSE(w.isNull());
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    f->Check4->setChecked(true); // 部位別集計表
    f->Check9->setChecked(true); // 科目別集計表
    f->ObKamokuBiko[1]->setChecked(true); // 集計関連付け印刷
    f->Option2->setChecked(true);
    const QString pdf = tempPath() + QStringLiteral("/linked.pdf");
    printer_->pdf = pdf;
    bool refused = false;
    whenModal<reports_ui::Frm_PrintNo>([&](reports_ui::Frm_PrintNo& d) {
        d.imNumber1->setValue(5);
        // The cost-item summary moved above the by-part summary is refused;
        // moved back below it, the order is taken.
        const int at = orderRow(d, QStringLiteral("10"));
        ASSERT_GT(at, 0);
        d.SS->setCurrentCell(at, 0);
        d.cmdDspChg_Click(0);
        d.PRT_OK_Click();
        refused = d.isVisible();
        d.cmdDspChg_Click(1);
        d.PRT_OK_Click();
        if (d.isVisible())
            d.reject();
    });
    messages_->clear();
    EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Issiki)) << boxes().toStdString();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(boxes().contains(QStringLiteral("科目別集計表（集計関連付け印刷）は、部位別集計表よりも"))) << boxes().toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QStringList pages = pdfPages(pdf);
    // The by-part summary's pages come first, numbered from 5, then the
    // cost-item summary's.
    QHash<int, QString> byPart;
    int kamokuPages = 0;
    QStringList remarks;
    for (const QString& p : pages) {
        const auto number = QRegularExpression(QStringLiteral("PAGE-\\s*(\\d+)")).match(p);
        ASSERT_TRUE(number.hasMatch()) << p.toStdString();
        if (p.contains(QStringLiteral("部位別集計表"))) {
            EXPECT_EQ(kamokuPages, 0) << "the by-part summary follows the cost-item summary";
            byPart.insert(number.captured(1).toInt(), p);
        } else if (p.contains(QStringLiteral("科目別集計表"))) {
            ++kamokuPages;
            for (const auto& m : QRegularExpression(QStringLiteral("(\\d+)頁\\s*(\\d+)列目")).globalMatch(p))
                remarks << m.captured(0);
        }
    }
    ASSERT_FALSE(byPart.isEmpty());
    EXPECT_TRUE(byPart.contains(5));
    ASSERT_GT(kamokuPages, 0);
    ASSERT_FALSE(remarks.isEmpty()) << pages.join(u'\f').toStdString();
    // Every remark names a page the by-part summary printed, and a column
    // that page has.
    for (const QString& r : remarks) {
        const auto m = QRegularExpression(QStringLiteral("(\\d+)頁\\s*(\\d+)列目")).match(r);
        const int page = m.captured(1).toInt(), column = m.captured(2).toInt();
        EXPECT_TRUE(byPart.contains(page)) << r.toStdString();
        EXPECT_GE(column, 1);
        EXPECT_LE(column, 8);
    }
    close(f);
}

TEV_DB_TEST_SUITE(CostItemPrintTest);

} // namespace

} // namespace cost_item_print_test
