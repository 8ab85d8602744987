// The editing shell driven through its window: what the load sets from the
// project, which entries a registered screen makes available, the lock
// checks with their refusals, the menu and toolbar state while screens are
// open, the hidden keys, the file information and the closing.
#include "app/project_masters.h"
#include "app/rights.h"
#include "app/register.h"
#include "app/shared_connections.h"
#include "common/pickers.h"
#include "common/settings_files.h"
#include "platform/paths.h"
#include "shell/file_info.h"
#include "shell/ui/file_info_window.h"
#include "shell/ui/mdi_data_main.h"
#include "common/pickers.h"
#include "shell/ui/menu_state.h"
#include "shell/ui/project_opener.h"
#include "shell/ui/restore_dialogs.h"
#include "shell_fixture.h"
#include "support/scoped_env.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

#include <optional>

namespace shell_window_test {

using platform::Value;
using shell::Cmd;
namespace mb = platform::mb;

namespace {

// The manager as the shell sees it: what it was asked to do.
struct RecordingLink : shell::ManagerLink {
    void refreshList() override { ++refreshed; }
    void showManager(const QString& name) override { shown << name; }
    void endProgram() override { ++ended; }
    void addRecent(const QString& name) override { recent << name; }
    int refreshed = 0, ended = 0;
    QStringList shown, recent;
};

// The shell's own steps, with a CAD link and an upgrade that may fail.
struct TestSteps : shell::ProjectSteps {
    bool upgradeProject(app::OpenProject& p) override { return failUpgrade ? false : ProjectSteps::upgradeProject(p); }
    bool cadInstalled() override { return cad; }
    bool failUpgrade = false, cad = false;
};

// A screen that records its openings and the floor division its project handed it.
struct RecordingScreen : shell::ScreenOpener {
    RecordingScreen(QList<int>& log, int cmd) : log(log), cmd(cmd) {}
    void open(MDI_data_main&, app::OpenProject& project) override
    {
        log << cmd;
        division = project.options().kaibetuSiji;
    }
    QList<int>& log;
    int cmd;
    QString division;
};

// The pickers' side of the shell: how often a project opened and closed.
struct CountingPickers : shell::PickerLink {
    int opened = 0, closed = 0;
    void projectOpened(app::OpenProject&) override { ++opened; }
    void projectClosed(app::OpenProject&) override { ++closed; }
    void openPicker(int, bool) override {}
};

class ShellWindowTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        // The fixture's databases, the shell's masters and the rows every
        // test starts with, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("shell-window"), [this] {
                makeDatabases();
                for (const char* db : {"Q80_用途ﾏｽﾀｰ", "Q80_単位ﾏｽﾀｰ", "Q80_構造ﾏｽﾀｰ", "Q80_科目記号", "Q80_仕上エラー", "Q80_名称M", "Q80_仕上L"})
                    newDatabase(QString::fromUtf8(db));
                project_->execute("INSERT INTO オプション (名称ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) VALUES ('Q80_名称M', 'Q80_仕上L')");
                project_->execute("INSERT INTO オプションＶ２ (ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ) VALUES ('0')");
                sys_->execute("INSERT INTO 基本情報 (キー, 基本情報Opt) VALUES (0, 1)");
                lock(shelltest::kMe, "99");
                sys_.reset();
                project_.reset();
            }))
            return;
        useDatabases();
        dataRoot_.emplace("TEV_DATA_ROOT", tempPath().toUtf8());
    }
    void TearDown() override
    {
        shell_.reset();
        modDBCommon::ClearAll(s_);
        // The data root as the next test expects it.
        dataRoot_.reset();
        ShellTest::TearDown();
    }
    std::optional<testsupport::ScopedEnv> dataRoot_;
    shell::ShellLinks links() { return {&screens_, &link_, &steps_, &pickers_}; }
    CountingPickers pickers_;
    // The shell over the open project, which holds the fixture's in-use row.
    MDI_data_main& load()
    {
        auto project = std::make_unique<app::OpenProject>(s_, shelltest::kProjectName);
        project->adoptLocks({}, app::ReadBukkenMstConn(*project_));
        shell_ = std::make_unique<MDI_data_main>(std::move(project), links());
        EXPECT_TRUE(shell_->Load());
        return *shell_;
    }
    // A screen that records its openings.
    RecordingScreen* screen(Cmd c)
    {
        auto r = std::make_unique<RecordingScreen>(opened_, static_cast<int>(c));
        RecordingScreen* raw = r.get();
        screens_.set(c, std::move(r));
        return raw;
    }
    void key(int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::ControlModifier | Qt::AltModifier);
        QCoreApplication::sendEvent(shell_->Picture_MENU, &e);
    }
    bool on(const QString& control)
    {
        if (QAbstractButton* b = shell_->button(control))
            return b->isEnabled();
        if (QAction* a = shell_->action(control))
            return a->isEnabled();
        return shell_->menu(control)->menuAction()->isEnabled();
    }

    shell::ScreenRegistry screens_;
    RecordingLink link_;
    TestSteps steps_;
    std::unique_ptr<MDI_data_main> shell_;
    QList<int> opened_;
};

TEST_P(ShellWindowTest, LoadSetsTheFloorWiseSummaryItemFromTheProjectOptions)
{
    struct Case {
        const char* siji;
        int sel, kind;
        bool enabled;
        const char* caption;
    };
    const Case cases[] = {{nullptr, 0, 0, false, "階別科目別集計(&K)..."},
                          {"2", 1, 1, true, "科目別ﾀｲﾌﾟ別集計(&K)..."},
                          {"1", 0, 0, false, "階別科目別集計(&K)..."}};
    screen(Cmd::CalcKamSum);
    for (const Case& c : cases) {
        project_->execute("DELETE FROM オプションＶ４");
        if (c.siji)
            project_->execute("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示, V4_Opt_階別科目別集計選択, V4_Opt_階別科目別集計ﾀｲﾌﾟ) "
                              "VALUES (1, ?, ?, ?)",
                              {Value(c.siji), Value(c.sel), Value(c.kind)});
        modDBCommon::ClearAll(s_);
        load();
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(shell_->action("mnu_CalcKamSum")->text(), c.caption);
        EXPECT_EQ(on("mnu_CalcKamSum"), c.enabled);
        EXPECT_EQ(shell_->project().options().kaibetuSiji, c.siji ? QString(c.siji) : QString());
    }
    EXPECT_EQ(shell_->Label3->text(), shelltest::kMe);
    EXPECT_EQ(shell_->menu("mnu_file")->title(), "ﾌｧｲﾙ(&F)");
    s_.kihonJohoOpt = 10; // the English edition
    modDBCommon::ClearAll(s_);
    const int opened = pickers_.opened, closed = pickers_.closed;
    load(); // the pickers hear of the project that closed and of the new one
    EXPECT_EQ(pickers_.opened, opened + 1);
    EXPECT_EQ(pickers_.closed, closed + 1);
    EXPECT_EQ(shell_->menu("mnu_file")->title(), "file");
    EXPECT_EQ(shell_->action("mnu_INSATU")->text(), "print");
    EXPECT_EQ(shell_->button("Com_H10")->text(), "check calc");
    EXPECT_EQ(shell_->button("Com_H10")->toolTip(), "check+calculation");
    EXPECT_EQ(shell_->CadMode, 0);
    EXPECT_FALSE(shell_->button("Digitaiza")->isVisibleTo(shell_.get()));
    EXPECT_TRUE(shell_->panel(15) != nullptr);
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(ShellWindowTest, EntriesWithoutTheirScreenStayDisabledAndTheEditMenuNeverComesOnByItself)
{
    screen(Cmd::Gaiyou1);
    load();
    EXPECT_TRUE(on("mnu_KYOUTUU_GAIYOU"));
    EXPECT_TRUE(on("Com_H1"));
    for (const char* c : {"mnuGaiyou2", "Com_H14", "mnu_KKEISAN", "Com_H10", "mnu_INSATU", "mnu_ErrorList", "mn_Dokkingu",
                          "mnu_HENSYUU", "mnu_WINDOW", "mnu_TANI_MST", "mnu_siage_MST"})
        EXPECT_FALSE(on(c)) << c;
    // ﾏｽﾀｰ stays off in the shell's own bar: the input screens bring its items.
    EXPECT_FALSE(on("mnu_MASTER"));
    for (const char* c : {"mnu_FileInfomation", "mnu_CLOSE", "mnu_END", "HEYACAL"})
        EXPECT_TRUE(on(c)) << c;
    shell::MenuCtl_SumForm(*shell_, nullptr, shell::SumMenu::Release);
    EXPECT_FALSE(on("mnu_HENSYUU"));
    EXPECT_FALSE(on("mnu_MASTER"));
    EXPECT_FALSE(on("mnuGaiyou2"));
    EXPECT_TRUE(on("mnu_KYOUTUU_GAIYOU"));
}

// Every command of the shell, for each set of rights: its items follow the
// rights table and the window's dispatch refuses a command just when the
// rights do not grant it (the shell's commands work on the open project and
// need no right but for the masters' maintenance of its ﾏｽﾀｰ menu).
TEST_P(ShellWindowTest, EveryCommandFollowsTheRightsTableThroughTheDispatch)
{
    const auto last = static_cast<int>(shell::kLastCmd);
    for (int i = 0; i <= last; ++i)
        screen(static_cast<Cmd>(i));
    for (const char* rights : {"     ", "1    ", " 1   ", "  1  ", "11111"}) {
        SCOPED_TRACE(rights);
        s_.userKengen = QLatin1String(rights);
        shell_.reset();
        load();
        for (int i = 0; i <= last; ++i) {
            const Cmd c = static_cast<Cmd>(i);
            const QString key = shell::commandKey(c);
            SCOPED_TRACE(key.toStdString());
            const auto need = app::rights::needOf(app::rights::Window::Shell, key);
            ASSERT_TRUE(need.has_value()) << "a command without its row in the rights table";
            const bool granted = app::rights::grants(s_, *need);
            for (const QString& control : shell_->controlsOf(c)) {
                const bool shown = shell_->action(control) ? shell_->action(control)->isVisible()
                                                           : shell_->button(control)->isVisibleTo(shell_.get());
                if (shown) { // on as the menu state has it, when the rights grant it
                    EXPECT_EQ(on(control), shell_->isEnabled(control) && granted) << control.toStdString();
                }
            }
            // Each run starts from the fixture's lock table and closes what it opened.
            sys_->execute("DELETE FROM 排他制御");
            lock(shelltest::kMe, "99");
            messages_->clear();
            QTimer closer; // a modal window the command opens is closed again
            closer.setInterval(0);
            QObject::connect(&closer, &QTimer::timeout, [] {
                if (QWidget* w = QApplication::activeModalWidget())
                    w->close();
            });
            closer.start();
            shell_->runCommand(c);
            closer.stop();
            // The dispatch refuses exactly what the rights do not grant.
            bool refused = false;
            for (const QString& text : boxTexts())
                refused = refused || text.startsWith(QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ｢"));
            EXPECT_EQ(refused, !granted);
        }
    }
}

TEST_P(ShellWindowTest, CommandsOpenTheirScreenOnlyWhenTheLockChecksPass)
{
    for (Cmd c : {Cmd::Gaiyou1, Cmd::Gaiyou3, Cmd::SiageHyo, Cmd::Saimoku, Cmd::Dokkingu, Cmd::TateguHiroi})
        screen(c);
    load();
    lock(shelltest::kOther, "99");
    lock(shelltest::kOther, "28");
    shell_->button("Com_H1")->click(); // 28 refuses after 23 was taken; 23 stays
    lock(QStringLiteral("鈴木"), "59");
    lock(shelltest::kOther, "17");
    shell_->action("mnu_SIAGE_HYO")->trigger();
    shell_->action("mn_Dokkingu")->trigger();
    sys_->execute("DELETE FROM 排他制御 WHERE 排他区分 IN ('28', '59', '17')");
    lock(shelltest::kMe, "11"); // a leftover row of this login refuses the option dialog too
    shell_->action("mnu_Saimoku")->trigger();
    shell_->action("mnu_TATEMONO_GAIYOU")->trigger(); // only the other's 99: opens
    shell_->button("Com_H4")->click();

    const QStringList expected{"「 佐藤 」 が科目別編集中です。", "「 佐藤 」 が一覧編集中です。", "「 佐藤 」 が編集中です。",
                               "「 田中 」 が編集中です。"};
    EXPECT_EQ(boxTexts(), expected);
    for (const auto& call : messages_->calls()) {
        EXPECT_EQ(call.title, "確認");
        EXPECT_EQ(call.icon, mb::Exclamation);
    }
    EXPECT_EQ(opened_, (QList<int>{static_cast<int>(Cmd::Gaiyou3), static_cast<int>(Cmd::TateguHiroi)}));
    EXPECT_TRUE(lockRows().contains("田中/23"));
    EXPECT_TRUE(lockRows().contains("田中/24"));
    EXPECT_FALSE(lockRows().contains("田中/90"));
}

TEST_P(ShellWindowTest, AMissingNameMasterOrFinishListRefusesWithItsTwoLineBox)
{
    screen(Cmd::NameAdd);
    load();
    project_->execute("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_無いリスト'");
    shell_->button("Com_H7")->click();
    project_->execute("UPDATE オプション SET 名称ﾏｽﾀｰ = 'Q80_無いマスター'");
    shell_->button("Com_H7")->click();
    EXPECT_EQ(boxTexts(), (QStringList{"この物件で参照している仕上ﾘｽﾄﾌｧｲﾙが見つかりません\r\nｵﾌﾟｼｮﾝのﾏｽﾀｰ環境設定で仕上ﾘｽﾄﾌｧｲﾙを再設定してください",
                                       "この物件で参照している名称ﾏｽﾀｰが見つかりません\r\nｵﾌﾟｼｮﾝのﾏｽﾀｰ環境設定で名称ﾏｽﾀｰを再設定してください"}));
    EXPECT_TRUE(opened_.isEmpty());
}

// A run switches the whole shell off and back on. (What the open screens
// switch is tested through the program's own windows, tests/main.)
TEST_P(ShellWindowTest, ARunSwitchesTheWholeShellOffAndBackOn)
{
    for (int c = 0; c <= static_cast<int>(shell::kLastCmd); ++c)
        screen(static_cast<Cmd>(c));
    load();
    shell::MenuCtl_SumForm(*shell_, nullptr, shell::SumMenu::HoldOff);
    for (const char* c : {"mnu_file", "mnu_HIROI", "mnu_OPTION", "Com_H1", "Com_H10", "mnu_TYPE_HIROI"})
        EXPECT_FALSE(on(c)) << c;
    shell::MenuCtl_SumForm(*shell_, nullptr, shell::SumMenu::Release);
    for (const char* c : {"mnu_file", "mnu_HIROI", "mnu_OPTION", "Com_H1", "Com_H10"})
        EXPECT_TRUE(on(c)) << c;
    EXPECT_FALSE(on("Com_H15")); // types do not coexist in this project
}

// A closing screen hands the focus to its run button, except while the room
// list switches the take-off screen it serves.
TEST_P(ShellWindowTest, AClosingScreenFocusesItsButtonUnlessTheRoomListSwitches)
{
    for (int c = 0; c <= static_cast<int>(shell::kLastCmd); ++c)
        screen(static_cast<Cmd>(c));
    load();
    QWidget finishList;
    finishList.setObjectName("Data_B1New");
    QAbstractButton* h3 = shell_->button("Com_H3");
    ASSERT_NE(h3, nullptr);
    shell_->show();
    QApplication::setActiveWindow(shell_.get());

    shell_->setHeyaListChanging(true);
    shell::MenuCtl_InputForm(*shell_, &finishList, kyotu::FormMenu::Open);
    shell::MenuCtl_InputForm(*shell_, &finishList, kyotu::FormMenu::Close);
    EXPECT_NE(shell_->focusWidget(), h3);

    shell_->setHeyaListChanging(false);
    shell::MenuCtl_InputForm(*shell_, &finishList, kyotu::FormMenu::Open);
    shell::MenuCtl_InputForm(*shell_, &finishList, kyotu::FormMenu::Close);
    EXPECT_EQ(shell_->focusWidget(), h3);
}

TEST_P(ShellWindowTest, ButtonsCheckTheirOwnPreconditionsAndSwitchesAreStored)
{
    for (Cmd c : {Cmd::TypeHiroi, Cmd::DigitaizaIn})
        screen(c);
    project_->execute("DELETE FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'");
    project_->execute("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', 1)");
    steps_.cad = true;
    s_.shareRoot = tempPath();
    func::Put_IniZoom(6, "ズーム");
    MdlAPI_INIFile::PutIniValue("仕上部屋重複チェック", "FLG", "2");
    const QString temp = platform::paths::workstationPath("QZ/TEMP");
    QDir().mkpath(temp);
    QFile(temp + "/QZSHOT.txt").open(QIODevice::WriteOnly);
    const QString drawings = tempPath() + "/TEV8SVQZ/QZ/QZDRW/" + shelltest::kProjectName;
    QDir().mkpath(drawings);
    load();

    shell_->button("Com_H16")->click(); // no building types: warning, the shot files stay
    EXPECT_TRUE(QFile::exists(temp + "/QZSHOT.txt"));
    shell_->action("mnu_TYPE_HIROI")->trigger(); // the menu item does not ask
    shell_->button("DigitaizaIn")->click();
    QFile(drawings + "/TEVDATA01.dat").open(QIODevice::WriteOnly);
    shell_->button("DigitaizaIn")->click();
    EXPECT_EQ(boxTexts(), (QStringList{"概要３ﾀｲﾌﾟにデータがありません。", "図面ﾌｧｲﾙが見つかりません"}));
    EXPECT_EQ(messages_->calls()[0].title, "概要３ﾀｲﾌﾟ");
    EXPECT_EQ(opened_, (QList<int>{static_cast<int>(Cmd::TypeHiroi), static_cast<int>(Cmd::DigitaizaIn)}));

    // The check item holding neither 0 nor 1 is not ticked and leaves its switch.
    EXPECT_FALSE(shell_->action("mnu_ShiageHeyaChohukuChk")->isChecked());
    EXPECT_FALSE(shell_->project().options().checks.siageHeyaDupChk);
    shell_->action("mnu_ShiageHeyaChohukuChk")->trigger();
    EXPECT_TRUE(shell_->project().options().checks.siageHeyaDupChk);
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue("仕上部屋重複チェック", "FLG"), "1");
    shell_->action("HEYACAL")->trigger();
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue("部屋計算ボタン", "FLG"), "0");

    // Zoom buttons start from the stored index and stop at the ends.
    shell_->button("Zoom_0")->click();
    EXPECT_EQ(func::Get_IniZoom("ズーム"), 6);
    shell_->button("Zoom_1")->click();
    EXPECT_EQ(func::Get_IniZoom("ズーム"), 5);
    EXPECT_TRUE(shell_->action("mnu_ViewZoom_5")->isChecked());
    EXPECT_FALSE(shell_->action("mnu_ViewZoom_6")->isChecked());
}

TEST_P(ShellWindowTest, StatusBarHintsFollowTheScreenNumber)
{
    load();
    shell_->Status_Info_Ctl(4);
    QStringList texts;
    for (int i = 1; i <= 11; ++i)
        texts << shell_->panel(i)->text();
    EXPECT_EQ(texts, (QStringList{"F1:ﾏｽﾀ参照", "", "F4:区切り確認", "", "", "F7:SEQ検索", "F8:名称入力", "F9:ｺｰﾄﾞ入力", "",
                                  "F11:増減入力", "F12:科目入力"}));
    shell_->Status_Info_Ctl(9);
    EXPECT_EQ(shell_->panel(7)->text(), "F8:標準入力");
    EXPECT_EQ(shell_->panel(11)->text(), "F12:数量入力");
    shell_->Status_Info_Ctl(0);
    for (int i = 1; i <= 11; ++i)
        EXPECT_TRUE(shell_->panel(i)->text().isEmpty());

    // The fittings editor: F5 only in the batch layout, where the key works.
    auto* editor = new QWidget;
    editor->setObjectName("Data_C1S2_Main");
    QMdiSubWindow* sub = shell_->mdiArea->addSubWindow(editor);
    sub->show();
    shell_->mdiArea->setActiveSubWindow(sub);
    for (bool batch : {false, true}) {
        editor->setProperty("BatchView", batch);
        shell_->Status_Info_Ctl(3);
        EXPECT_EQ(shell_->panel(4)->text(), batch ? "F5:規格入力" : "") << batch;
        EXPECT_EQ(shell_->panel(6)->text(), "F7:SEQ検索");
    }
    delete sub;
}

TEST_P(ShellWindowTest, HiddenKeysSwitchTheProjectAndServerSettings)
{
    load();
    messages_->answer(mb::Yes);
    key(Qt::Key_E);
    EXPECT_EQ(project_->scalar("SELECT ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ FROM オプションＶ２").toDisplayText(), "1");
    messages_->answer(mb::No);
    key(Qt::Key_D);
    EXPECT_EQ(project_->scalar("SELECT ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ FROM オプションＶ２").toDisplayText(), "1");
    key(Qt::Key_O);
    EXPECT_EQ(sys_->scalar("SELECT 基本情報Opt FROM 基本情報").toInt(), 0);
    lock(shelltest::kOther, "16");
    key(Qt::Key_R); // the room list is open elsewhere: no restore dialog
    EXPECT_EQ(boxTexts(), (QStringList{"ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞを解除します。よろしいですか。", "ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞに変更します。よろしいですか。",
                                       "仕上拾いﾊﾞｯｸｱｯﾌﾟ機能を 'OFF' にしました.", "「 佐藤 」 が編集中です。"}));
    key(Qt::Key_F); // no other window: no message
    EXPECT_EQ(messages_->calls().size(), 4u);
    // Another value is the installation's edition code: the switch leaves it.
    sys_->execute("UPDATE 基本情報 SET 基本情報Opt = 10");
    key(Qt::Key_O);
    EXPECT_EQ(sys_->scalar("SELECT 基本情報Opt FROM 基本情報").toInt(), 10);
    EXPECT_EQ(boxTexts().last(), "この版では仕上拾いﾊﾞｯｸｱｯﾌﾟ機能を切り替えできません.");
}

TEST_P(ShellWindowTest, RoomRestoreFromTheShellHoldsTheRoomListLockWhileItsDialogIsOpen)
{
    load();
    lock(shelltest::kMe, "17"); // this login's own take-off does not refuse
    QStringList whileOpen;
    int rows = -1;
    QTimer::singleShot(0, [&] {
        whileOpen = lockRows();
        if (auto* d = qobject_cast<dlg_DataRestore*>(QApplication::activeModalWidget())) {
            rows = d->SS->rowCount();
            d->close();
        }
    });
    key(Qt::Key_R);
    EXPECT_TRUE(whileOpen.contains("田中/16"));
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(lockRows().contains("田中/16"));

    lock(shelltest::kOther, "17");
    key(Qt::Key_R);
    EXPECT_EQ(boxTexts(), QStringList{"「 佐藤 」 が仕上拾い編集中です。"});
}

TEST_P(ShellWindowTest, ErrorListWithoutProofErrorsSaysSo)
{
    screen(Cmd::ErrorList);
    load();
    shell_->button("Com_H8")->click();
    EXPECT_EQ(boxTexts(), QStringList{"ｴﾗｰ･ﾜｰﾆﾝｸﾞはありません。"});
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_P(ShellWindowTest, FileInformationReadsTheVersionTable)
{
    EXPECT_EQ(shell::ReadFileInfo(*project_).state, "バージョンテーブル不正");
    project_->execute("INSERT INTO バージョン (キー, チェック計算フラグ, 計算終了年, 計算終了月, 計算終了日, 計算終了時, 計算終了分, "
                      "作成メジャー, 作成マイナ, 作成リビジョン, 運用メジャー, 運用マイナ) VALUES (1, 2, 2026, 1, 5, 9, 7, 7, 0, 5, 7, 10)");
    shell::FileInfoTexts t = shell::ReadFileInfo(*project_);
    EXPECT_EQ(t.state, "");
    EXPECT_EQ(t.end, "2026/1/5  9:7");
    EXPECT_EQ(t.created, "7.0.0005");
    EXPECT_EQ(t.used, "7.10."); // a Null revision is an empty part
    project_->execute("UPDATE バージョン SET チェック計算フラグ = 10");
    Frm_FileInfomation w(*project_);
    EXPECT_EQ(w.Label5->text(), "計算式チェックなし集計が終了しています。");
    EXPECT_EQ(w.Label7->text(), "7.0.0005");
}

// A project this program makes shows, in its file information, the version
// that the captions name.
TEST_P(ShellWindowTest, FileInformationOfANewProjectShowsTheVersionOfTheCaptions)
{
    app::Version_InitRow(*project_);
    Frm_FileInfomation w(*project_);
    EXPECT_EQ(w.Label7->text(), "8.0.0000");
    EXPECT_EQ(w.Label8->text(), "8.0.0000");
    EXPECT_EQ(shell::kDesignCaption, "TEV 仕上 Ver.8.0");
    EXPECT_TRUE(w.Label7->text().startsWith(app::versionCaption().mid(4) + ".")) << app::versionCaption().toStdString();
}

TEST_P(ShellWindowTest, ClosingIsRefusedWhileAnotherWindowIsVisibleThenReturnsToTheManager)
{
    load();
    lock(shelltest::kMe, "99", "Q80_名称M");
    lock(shelltest::kOther, "99");
    auto* search = new QWidget;
    search->setObjectName("Frm_ShiageCdSearch");
    search->setAttribute(Qt::WA_DeleteOnClose);
    shell_->project().toolWindows().add(search->objectName(), search);
    search->show();
    EXPECT_FALSE(shell_->close());
    EXPECT_EQ(boxTexts(), QStringList{"修正中の画面をすべて閉じてください"});
    EXPECT_EQ(messages_->calls()[0].title, "確認");

    search->hide();
    QPointer<QWidget> watch(search);
    EXPECT_TRUE(shell_->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull()); // the hidden window was unloaded
    EXPECT_EQ(lockRows(), QStringList{"佐藤/99"});
    EXPECT_EQ(link_.shown, QStringList{shelltest::kProjectName});
    EXPECT_EQ(link_.ended, 0);
    EXPECT_FALSE(modDBCommon::IsOpen(s_, modDBCommon::Shared::Bukken));
}

// The shell comes back where and as large as the user left it; a place
// off every screen comes back onto the screen.
TEST_P(ShellWindowTest, TheShellKeepsItsSizeAndPlace)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    load();
    const QSize size(std::max(700, shell_->minimumWidth()), 500); // never narrower than its bar
    const QPoint place(area.left() + std::min(30, area.width() - size.width()), area.top() + 45);
    shell_->resize(size);
    shell_->move(place);
    EXPECT_TRUE(shell_->close());
    load();
    EXPECT_EQ(shell_->size(), size);
    EXPECT_EQ(shell_->pos(), place);
    shell_->move(area.right() + 4000, area.bottom() + 4000);
    EXPECT_TRUE(shell_->close());
    load();
    EXPECT_TRUE(area.contains(QRect(shell_->pos(), shell_->size()))) << shell_->x() << "," << shell_->y();
}

// The project's tool windows step aside while a screen of the shell's frame
// opens and come back after it; the search command hides the replace
// windows; closing the project closes them.
TEST_P(ShellWindowTest, ToolWindowsOfTheProjectFollowItsCommandsAndCloseWithIt)
{
    struct SeesTools : shell::ScreenOpener {
        void open(MDI_data_main&, app::OpenProject& project) override
        {
            auto* w = qobject_cast<QWidget*>(project.toolWindows().find("Frm_TateguAllReplace"));
            visibleDuringOpen = w && w->isVisible();
            ++opened;
        }
        bool visibleDuringOpen = true;
        int opened = 0;
    };
    auto sees = std::make_unique<SeesTools>();
    SeesTools* seen = sees.get();
    screens_.set(Cmd::Loss, std::move(sees));
    screen(Cmd::ShiageCdSearch);
    load();
    QPointer<QWidget> replace = new QWidget;
    replace->setObjectName("Frm_TateguAllReplace");
    shell_->project().toolWindows().add(replace->objectName(), replace);
    replace->show();

    shell_->runCommand(Cmd::Loss);
    ASSERT_EQ(seen->opened, 1) << boxTexts().join('|').toStdString();
    EXPECT_FALSE(seen->visibleDuringOpen);
    EXPECT_TRUE(replace->isVisible());
    shell_->runCommand(Cmd::ShiageCdSearch);
    EXPECT_FALSE(replace->isVisible());

    EXPECT_TRUE(shell_->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(replace.isNull());
}

// The project's tool windows reach the shell and the screens it shows, so that
// the reference windows' topmost release sees the finish list open in this
// shell and not a window of that name elsewhere.
TEST_P(ShellWindowTest, ProjectToolWindowsReachTheShellAndItsScreens)
{
    load();
    app::ToolWindows& tools = shell_->project().toolWindows();
    EXPECT_EQ(tools.find("MDI_data_main"), shell_.get());

    QWidget stray; // a window of the finish list's name outside the shell
    stray.setObjectName("Data_S1New");
    stray.show();
    EXPECT_EQ(tools.find("Data_S1New"), nullptr);
    QPointer<QWidget> kikaku = new QWidget;
    kikaku->setObjectName("Frm_Kikaku");
    tools.add(kikaku->objectName(), kikaku);
    kikaku->show();
    func::SetPickersTopMost(tools, func::TopMost::Raise);
    EXPECT_TRUE(kikaku->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    kikaku->showMinimized();
    func::SetPickersTopMost(tools, func::TopMost::Release);
    EXPECT_TRUE(kikaku->windowFlags().testFlag(Qt::WindowStaysOnTopHint)); // minimised, no finish list here

    auto* list = new QWidget;
    list->setObjectName("Data_S1New");
    shell_->mdiArea->addSubWindow(list)->show();
    EXPECT_EQ(tools.find("Data_S1New"), list);
    func::SetPickersTopMost(tools, func::TopMost::Release);
    EXPECT_FALSE(kikaku->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    delete kikaku.data();
}

TEST_P(ShellWindowTest, EndingFromTheShellEndsTheProgramWithoutTheManager)
{
    load();
    shell_->action("mnu_END")->trigger();
    EXPECT_EQ(link_.ended, 1);
    EXPECT_TRUE(link_.shown.isEmpty());
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_P(ShellWindowTest, OpenProjectTakesTheLocksAndShowsTheShellWithTheProjectName)
{
    sys_->execute("DELETE FROM 排他制御");
    QWidget manager;
    manager.setObjectName("s_menu");
    manager.show();
    shell::ShellOpener opener(s_, links());
    opener.setManagerWindow(&manager);
    projects::OpenRequest r;
    r.projectName = shelltest::kProjectName;
    steps_.failUpgrade = true;
    EXPECT_FALSE(opener.open(r));
    EXPECT_TRUE(lockRows().isEmpty()); // a failed upgrade gives the marks up again
    EXPECT_TRUE(manager.isVisible());

    steps_.failUpgrade = false;
    ASSERT_TRUE(opener.open(r));
    QPointer<MDI_data_main> w = opener.shell();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(link_.recent, QStringList{shelltest::kProjectName});
    EXPECT_EQ(w->windowTitle(), "TEV 仕上 Ver.8.0    物件A");
    EXPECT_FALSE(manager.isVisible());
    EXPECT_TRUE(lockRows().contains("田中/99"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(manager.isVisible());
}

} // namespace

TEV_DB_TEST_SUITE(ShellWindowTest);

} // namespace shell_window_test
