// 計算 on timber entered through the timber take-off's own writer: the rooms
// and lines of the fittings-calculation project stored by the room save (as
// the screen stores what is typed) give the same calculated timber tables
// and the same timber rows of the cost-item summary; a 5 % loss rate of the
// timber unit reaches the portion summary. CSV出力 of the manager writes the
// timber calculation sheet of the calculated rooms.
#include "print_fixture.h"
#include "support/fittings_project.h"
#include "support/run_rows.h"

#include "platform/cp932.h"
#include "projects/ui/s_menu.h"
#include "reports/csv/ui/frm_csv_out.h"
#include "reports/ui/fprint.h"
#include "support/tools.h"

#include "app/open_project.h"
#include "shell/ui/mdi_data_main.h"
#include "timber/loss_rates.h"
#include "timber/rooms.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace timber_calc_test {

namespace {

using testsupport::lines;

class TimberCalcTest : public testsupport::FittingsProject {
protected:
    void SetUp() override
    {
        FittingsProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto c = db();
        c->execute(QStringLiteral("DELETE FROM O_木材拾E1"));
        c->execute(QStringLiteral("DELETE FROM O_木材拾E9"));
        const auto room = [&](const char* f1, const char* f2, const char* no, std::vector<timber::Line> ls) {
            timber::Room r;
            r.floor1 = QString::fromUtf8(f1);
            r.floor2 = QString::fromUtf8(f2);
            r.roomNo = QString::fromUtf8(no);
            r.roomName = QStringLiteral("事務室");
            r.roomNameCode = QStringLiteral("1");
            r.count = QStringLiteral("1");
            r.classCode = 11;
            timber::SaveRoom(*c, r, timber::ListKind::Interior, ls, QStringLiteral("010"));
        };
        const auto line = [](const char* tate, const char* yoko, const char* length, const char* count, bool extra,
                             const char* shape, const char* paintWidth) {
            timber::Line l;
            l.materialCode = QStringLiteral("10002");
            l.materialName = QStringLiteral("杉");
            l.costItem = QStringLiteral("10");
            l.summary = QStringLiteral("1");
            l.unit = QStringLiteral("3");
            l.tate = QString::fromUtf8(tate);
            l.yoko = QString::fromUtf8(yoko);
            l.length = QString::fromUtf8(length);
            l.count = QString::fromUtf8(count);
            l.extra = extra;
            l.paintCostItem = QStringLiteral("10");
            l.paintNameCode = QStringLiteral("10009");
            l.paintName = QStringLiteral("ＯＰ");
            l.paintSummary = QStringLiteral("1");
            l.shape = QString::fromUtf8(shape);
            l.paintUnit = QStringLiteral("2");
            l.paintWidth = QString::fromUtf8(paintWidth);
            return l;
        };
        room("1", "", "101", {line("45", "90", "300", "2", true, "A", ""), line("45", "90", "300", "2", false, "", "150")});
        room("2", "4", "201", {line("30", "40", "200", "1", false, "I", "")});
    }
    QStringList numbers(const QString& sql) { return testsupport::valueRows(*db(), sql, true); }
};

TEST_P(TimberCalcTest, TypedTimberGivesTheGoldenTablesAndSummaryRows)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか");
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 部屋NO, 部屋ﾀｲﾌﾟ, 最大寸法X, 個所 FROM C_木材拾E1 ORDER BY 階ｺｰﾄﾞ1"))),
              lines({"1|101|1|540|1", "2|201|1|540|1", "3|201|1|540|1", "4|201|1|540|1"}));
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 木材寸法縦, 木材寸法横, 木材寸法長, 木材個所, 木材余長個所, 木材長さ計, "
                                           "木材材積計, 塗装形状, 数量 FROM C_木材拾E9 ORDER BY 階ｺｰﾄﾞ1, SEQNO"))),
              lines({"1|0.045|0.09|3|2|True|6.6|0.0267|A|1.62", "1|0.045|0.09|3|2|False|6|0.0243||0.3",
                     "2|0.03|0.04|2|1|False|2|0.0024|I|0", "3|0.03|0.04|2|1|False|2|0.0024|I|0",
                     "4|0.03|0.04|2|1|False|2|0.0024|I|0"}));
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT データ種別コード, 部位ｺｰﾄﾞ, 材料ｺｰﾄﾞ, 仕上名称, 単位名称, 変換後数量 FROM 科目別集計 "
                                           "WHERE 部位ｺｰﾄﾞ = 'MOK' ORDER BY SEQ"))),
              lines({"8|MOK|010002|杉|㎥|0.051", "8|MOK|010002|杉|㎥|0.0072", "9|MOK|010009|ＯＰ|㎡|1.92"}));
}

TEST_P(TimberCalcTest, LossRateOfTheTimberUnitReachesTheSummary)
{
    // The rates as the loss dialog stores them: 5 % on the timber unit 3.
    {
        auto c = db();
        std::vector<Frm_Loss_logic::Row> rows;
        for (const QString& code : Frm_Loss_logic::UnitCodes())
            rows.push_back({code, code == u"3" ? QStringLiteral("㎥") : QString(), code == u"3" ? QStringLiteral("5") : QString()});
        Frm_Loss_logic::Save(*c, rows);
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか");
    // 0.0582 m³ × 1.05; the painting (unit 2, no rate) unchanged.
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT データ種別コード, 材料ｺｰﾄﾞ, 変換後数量 FROM 科目別集計 WHERE 部位ｺｰﾄﾞ = 'MOK' ORDER BY SEQ"))),
              lines({"8|010002|0.0536", "8|010002|0.0076", "9|010009|1.92"}));
}

// The sheet's lines are the calculated lines of the rooms as entered: 101
// with its two lines, then 201, which spans floors 2 to 4, once with its
// span and the line of its first floor; every room under its own header
// block.
TEST_P(TimberCalcTest, CsvOutputWritesTheCalculationSheet)
{
    {
        QPointer<MDI_data_main> w = openShell();
        ASSERT_FALSE(w.isNull());
        ASSERT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか");
        ASSERT_TRUE(w->close());
    }
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    const QString out = tempPath() + QStringLiteral("/木材");
    ASSERT_TRUE(QDir().mkpath(out));
    bool ran = false;
    messages_->clear();
    printtest::whenModal<Csv_Create_ui::Frm_CSV_OUT>([&](Csv_Create_ui::Frm_CSV_OUT& d) {
        EXPECT_TRUE(d.kindButton(12)->isEnabled());
        d.kindButton(12)->click();
        d.fileNameBox()->setText(out + QStringLiteral("/計算書"));
        ran = d.Command1_Click();
        d.closeButton()->click();
    });
    manager->runCommand(QStringLiteral("csvout"));
    EXPECT_TRUE(ran);
    QFile f(QDir(out).filePath(QStringLiteral("計算書.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList csv = platform::cp932::decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList rooms, details;
    for (int i = 0; i < csv.size(); ++i) {
        if (csv[i].startsWith(QStringLiteral("\"材　料　名　称\"")))
            rooms << csv[i - 1].section(u',', 1, 2);
        else if (csv[i].startsWith(QStringLiteral("\"杉\"")))
            details << csv[i].section(u',', 4, 9);
    }
    EXPECT_EQ(rooms, (QStringList{QStringLiteral("\"1\",\"101\""), QStringLiteral("\"2- 4\",\"201\"")}))
        << csv.join(u'\n').toStdString();
    EXPECT_EQ(details, (QStringList{QStringLiteral("\"0.045\",\"0.090\",\"3.000\",\"2\",\"6.60\",\"0.0267\""),
                                    QStringLiteral("\"0.045\",\"0.090\",\"3.000\",\"2\",\"6.00\",\"0.0243\""),
                                    QStringLiteral("\"0.030\",\"0.040\",\"2.000\",\"1\",\"2.00\",\"0.0024\"")}))
        << csv.join(u'\n').toStdString();
    // The room's perimeter and wall area from its own dimensions.
    EXPECT_TRUE(csv.contains(QStringLiteral("\"一般\",\"1\",\"101\",\"事務室\",\"1\",\"1\",\"5.40\",\"3.20\",\"5.40\",\"3.20\",\"2.50\",\"60\",\"\",\"17.20\",\"41.97\"")))
        << csv.join(u'\n').toStdString();
}

// 計算, then 印刷 of the two timber reports to a PDF as the user prints
// them: the summary sums the calculated volumes of a room in its column,
// the calculation sheet lists every calculated line under its room.
TEST_P(TimberCalcTest, PrintWritesTheTimberSummaryAndTheCalculationSheet)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    printtest::TestPrinter printer(program_->printScreens().services().printer());
    program_->printScreens().setPrinterChooser(&printer);
    ASSERT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか");
    w->button(QStringLiteral("Com_H11"))->click();
    reports_ui::FPrint* f = nullptr;
    for (reports_ui::FPrint* s : w->findChildren<reports_ui::FPrint*>())
        if (!s->isHidden())
            f = s;
    ASSERT_NE(f, nullptr);
    const auto toPdf = [&](QCheckBox* box) {
        for (QCheckBox* b : {f->Check7, f->Check8})
            b->setChecked(b == box);
        f->Option2->setChecked(true);
        const QString pdf = tempPath() + QStringLiteral("/timber.pdf");
        QFile::remove(pdf);
        printer.pdf = pdf;
        messages_->clear();
        EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
        return QFileInfo::exists(pdf) ? testsupport::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                      : QString();
    };
    // Room 101: 0.0267 + 0.0243 m³ in the column of 杉.
    const QString summary = toPdf(f->Check7);
    EXPECT_TRUE(summary.contains(QStringLiteral("木材集計表")) && summary.contains(QStringLiteral("杉")) &&
                summary.contains(QStringLiteral("0.0510")))
        << summary.toStdString();
    // Its first line: 2 × 3.00 m with 10 % more, 6.60 m and 0.0267 m³.
    const QString sheet = toPdf(f->Check8);
    EXPECT_TRUE(sheet.contains(QStringLiteral("木材計算書")) && sheet.contains(QStringLiteral("6.60")) &&
                sheet.contains(QStringLiteral("0.0267")))
        << sheet.toStdString();
}

TEV_DB_TEST_SUITE(TimberCalcTest);

} // namespace

} // namespace timber_calc_test
