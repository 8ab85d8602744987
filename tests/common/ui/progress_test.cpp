// The progress and stop windows through their widgets: the stop questions
// and the flags they set, the print window's bar operations, a progress
// window that only its job can close, its place over the project manager and
// the stored position, the copy window's texts, and the windows behind the
// jobs' interfaces.
#include "common/ui/progress.h"
#include "common/settings_files.h"
#include "platform/messages.h"
#include "platform/test_data_root.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace progress_test {

namespace mb = platform::mb;

namespace {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Messages::install(ui);
        progress::runWindow().setCancelFlg(0);
    }
    void TearDown() override
    {
        sak_jyoho::Unload();
        P_Prn::Unload();
        Frm_M::Unload();
        Frm_Repair_Msg::Unload();
        progress::installWindows({});
        platform::Messages::install(nullptr);
    }
    void expectStopQuestion()
    {
        ASSERT_EQ(ui->calls().size(), 1u);
        const auto& c = ui->calls().back();
        EXPECT_EQ(c.text, QStringLiteral("処理を中止しますか"));
        EXPECT_EQ(c.title, QStringLiteral("確認"));
        EXPECT_EQ(c.buttons, mb::YesNo);
        EXPECT_EQ(c.icon, mb::Question);
        ui->clear();
    }

    TestDataRoot root;
    std::shared_ptr<platform::ScriptedMessages> ui = std::make_shared<platform::ScriptedMessages>();
};

TEST_F(ProgressTest, StopButtonOfTheRunsAsksAndSetsTheFlag)
{
    auto& w = sak_jyoho::instance();
    w.Show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("作表情報"));
    EXPECT_EQ(w.ComCancel->text(), QStringLiteral("中 止"));

    ui->answer(mb::Yes);
    w.ComCancel->click();
    expectStopQuestion();
    EXPECT_EQ(progress::runWindow().cancelFlg(), 1);
    EXPECT_FALSE(w.ComCancel->isEnabled());

    // No clears the flag, also a 2 that a step set after an error.
    w.ComCancel->setEnabled(true);
    progress::runWindow().setCancelFlg(2);
    ui->answer(mb::No);
    w.ComCancel->click();
    expectStopQuestion();
    EXPECT_EQ(progress::runWindow().cancelFlg(), 0);
    EXPECT_TRUE(w.ComCancel->isEnabled());
}

TEST_F(ProgressTest, PrintStopButtonMarksTheWindowAndClosingCountsAsStop)
{
    auto& w = P_Prn::instance();
    w.M_Start(QStringLiteral("仕上ﾌﾟﾙｰﾌｴﾗｰﾘｽﾄ　印刷中"), QString(), 10, 0);
    ui->answer(mb::No);
    w.Command1->click();
    expectStopQuestion();
    EXPECT_FALSE(w.stopRequested());
    EXPECT_TRUE(w.Command1->isEnabled());

    ui->answer(mb::Yes);
    w.Command1->click();
    expectStopQuestion();
    EXPECT_TRUE(w.stopRequested());
    EXPECT_FALSE(w.Command1->isEnabled());

    // The next run starts unstopped: the mark belongs to one run.
    w.M_Start(QStringLiteral("a"), QString(), 10, 0);
    EXPECT_FALSE(w.stopRequested());
    // Closed by its title bar: a stop while the button shows, nothing without it.
    w.close();
    EXPECT_TRUE(w.stopRequested());
    w.M_Start(QStringLiteral("a"), QString(), 10, 1);
    EXPECT_TRUE(w.Command1->isHidden());
    w.close();
    EXPECT_FALSE(w.stopRequested());
}

TEST_F(ProgressTest, PrintWindowBarOperations)
{
    auto& w = P_Prn::instance();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("メッセージ"));
    w.M_Start(QStringLiteral("一"), QStringLiteral("二"), 0, 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Gauge1->maximum(), 1);
    EXPECT_EQ(w.Gauge1->value(), 0);
    EXPECT_EQ(w.Label6->text(), QStringLiteral("一"));
    EXPECT_EQ(w.Label5->text(), QStringLiteral("二"));
    EXPECT_FALSE(w.Command1->isHidden());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // The scale's marks stand apart: each text inside its mark, with room
    // to spare, "90" clear of "100 %".
    for (int i = 1; i <= 10; ++i) {
        auto* mark = w.findChild<QLabel*>(QStringLiteral("Gauge1Scale%1").arg(i));
        ASSERT_NE(mark, nullptr) << i;
        EXPECT_GE(mark->width(), mark->fontMetrics().horizontalAdvance(mark->text() + QLatin1Char(' '))) << i;
    }
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Gauge1Scale10"))->text(), QStringLiteral("100 %"));

    w.M_Start(QStringLiteral("一"), QString(), 50, 0);
    w.M_Dsp(QStringLiteral("30件"), 30);
    EXPECT_EQ(w.Gauge1->value(), 30);
    w.M_Dsp(QStringLiteral("51件"), 51); // above the maximum: only the title
    EXPECT_EQ(w.Label5->text(), QStringLiteral("51件"));
    EXPECT_EQ(w.Gauge1->value(), 30);
    w.M_Dsp(QStringLiteral("50件"), 50);
    EXPECT_EQ(w.Gauge1->value(), 50);

    w.M_End();
    EXPECT_TRUE(w.Label6->text().isEmpty());
    EXPECT_TRUE(w.Label5->text().isEmpty());
    EXPECT_EQ(w.Gauge1->value(), 0);
}

TEST_F(ProgressTest, RunWindowOnlyItsJobClosesItAndItsPlaceIsKept)
{
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    // The window the job runs from: the active one.
    QWidget menu;
    menu.setGeometry(s.x() + 100, s.y() + 60, 700, 500);
    menu.show();
    menu.activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != &menu; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &menu);

    auto& w = sak_jyoho::instance();
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    w.Show();
    EXPECT_EQ(w.frameGeometry().center(), menu.frameGeometry().center());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.position(), (progress::FormPosition{w.y() * 15, w.x() * 15}));
    const QString ini = func::SystemIni(QStringLiteral("TevQzApp.ini"));
    EXPECT_EQ(func::ReadIni(ini, progress::kPositionSection, QStringLiteral("FormLeft")), QString::number(w.x() * 15));
    EXPECT_EQ(func::ReadIni(ini, progress::kPositionSection, QStringLiteral("FormTop")), QString::number(w.y() * 15));

    w.close(); // the title bar and Escape do nothing
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(sak_jyoho::isLoaded());

    // Shown again in the same run: values and place stay.
    w.setBar1(40);
    w.move(w.x() + 30, w.y() + 20);
    w.Show();
    EXPECT_EQ(w.Bar1->value(), 40);
    const QPoint moved = w.pos();
    sak_jyoho::Unload();
    EXPECT_FALSE(sak_jyoho::isLoaded());
    // The place it was moved to is stored when it unloads.
    EXPECT_EQ(progress::ReadFormPosition(), (progress::FormPosition{moved.y() * 15, moved.x() * 15}));
    EXPECT_EQ(sak_jyoho::instance().Bar1->value(), 0); // a new run starts afresh
    sak_jyoho::Unload(); // never shown: the stored place stays
    EXPECT_EQ(progress::ReadFormPosition(), (progress::FormPosition{moved.y() * 15, moved.x() * 15}));
}

TEST_F(ProgressTest, CopyWindowTexts)
{
    auto& w = Frm_Repair_Msg::instance();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("実行中"));
    w.ShowCopying(QStringLiteral("Q80_テスト"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("複写中・・・"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("複写中"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Q80_テスト 複写中"));
    w.close();
    EXPECT_TRUE(w.isVisible());
    Frm_Repair_Msg::Unload();
    EXPECT_FALSE(Frm_Repair_Msg::isLoaded());
}

TEST_F(ProgressTest, JobsDriveTheInstalledWindows)
{
    // Nothing installed: a job shows nothing.
    progress::runWindow().open(QStringLiteral("計算処理"), true);
    progress::printWindow().M_Start(QStringLiteral("印刷中"), QString(), 5, 0);
    progress::busyWindow().ShowCopying(QStringLiteral("Q80_テスト"));
    EXPECT_FALSE(sak_jyoho::isLoaded());
    EXPECT_FALSE(P_Prn::isLoaded());
    EXPECT_FALSE(Frm_Repair_Msg::isLoaded());

    progress::ui::installWindows();
    progress::RunWindow& run = progress::runWindow();
    run.open(QStringLiteral("計算処理"), false);
    ASSERT_TRUE(sak_jyoho::isLoaded());
    auto& w = sak_jyoho::instance();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("計算処理"));
    EXPECT_TRUE(w.ComCancel->isHidden());
    run.setStep(QStringLiteral("データ変換中"));
    run.setBar1(40);
    run.setBar2(3, 4);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("データ変換中"));
    EXPECT_EQ(w.Bar1->value(), 40);
    EXPECT_EQ(w.Bar2->maximum(), 4);
    run.close();
    EXPECT_FALSE(sak_jyoho::isLoaded());
    run.open(QStringLiteral("印刷処理"), true);
    EXPECT_FALSE(sak_jyoho::instance().ComCancel->isHidden());
    EXPECT_TRUE(sak_jyoho::instance().ComCancel->isEnabled());
    EXPECT_EQ(sak_jyoho::instance().Bar1->value(), 0);

    progress::printWindow().M_Start(QStringLiteral("印刷中"), QStringLiteral("1/5"), 5, 1);
    ASSERT_TRUE(P_Prn::isLoaded());
    EXPECT_EQ(P_Prn::instance().Label5->text(), QStringLiteral("1/5"));
    EXPECT_TRUE(P_Prn::instance().Command1->isHidden());
    progress::printWindow().M_Dsp(QStringLiteral("2/5"), 2);
    EXPECT_EQ(P_Prn::instance().Gauge1->value(), 2);
    progress::printWindow().M_End();
    EXPECT_EQ(P_Prn::instance().Label6->text(), QString());
    progress::printWindow().close();
    EXPECT_FALSE(P_Prn::isLoaded());

    progress::busyWindow().ShowCopying(QStringLiteral("Q80_テスト"));
    ASSERT_TRUE(Frm_Repair_Msg::isLoaded());
    EXPECT_EQ(Frm_Repair_Msg::instance().Label2->text(), QStringLiteral("Q80_テスト 複写中"));
    progress::busyWindow().close();
    EXPECT_FALSE(Frm_Repair_Msg::isLoaded());
}

} // namespace

} // namespace progress_test
