// The 仕上表 screen through its real widgets, headless: opening under the
// lock "58", choosing a part, editing a cell, switching display modes with
// the save they ask for, and closing.
#include "finishlist/ui/data_b1new.h"
#include "app/shared_connections.h"

#include "app/open_project.h"
#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "app/serverconn.h"
#include "finishlist/codes.h"
#include "finishlist/columns.h"
#include "finishlist/ui/add_bui.h"
#include "common/grid_rowops.h"
#include "common/grid_undo.h"
#include "common/ui/checklabel.h"
#include "common/ui/findreplace.h"
#include "common/settings_files.h"
#include "common/zoom.h"
#include "finishlist/screen_colours.h"
#include "finishlist/spec_lines.h"
#include "masters/ui/frm_kikaku.h"
#include "masters/pickers/transfer.h"
#include "masters/ui/picker_desk.h"
#include "app/name_kinds.h"
#include "platform/test_data_root.h"
#include "platform/ui/gridview.h"
#include "finishlist/finish_screen_db.h"
#include "support/dbtest.h"
#include "support/grid_pick.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>

namespace data_b1new_test {

using platform::GridModel;
using platform::Value;
using platform::db::Connection;
namespace col = finishlist::col;

namespace {

// The pickers as the screen calls them: what was opened, with which 科目
// and search text.
struct FakePickers : pickers::PickerCalls {
    std::vector<std::pair<int, int>> opened; // kind, source
    pickers::PickSource source = pickers::PickSource::None;
    QString kamoku, searchKey;
    void setCallingScreen(QObject*, pickers::PickReceiver*) override {}
    void setPickContext(pickers::PickSource s, const QString&, const QString& k) override
    {
        source = s;
        kamoku = k;
    }
    void setSearch(const QString& key, int) override { searchKey = key; }
    void open(int kind, int src) override { opened.emplace_back(kind, src); }
    void unload(const QString&) override {}
};

// The specification window as the screen calls it: open, and the rows it
// was moved to with their write-back flag.
struct FakeKikaku : pickers::KikakuCalls {
    std::vector<std::pair<int, int>> moves; // row, fPre
    void display(QObject*, pickers::KikakuHost*, int) override {}
    int move(QObject*, pickers::KikakuHost*, int row, int fPre) override
    {
        moves.emplace_back(row, fPre);
        return row;
    }
    void hostClosing(QObject*) override {}
    bool isOpen() const override { return true; }
};

const QString kProject = QStringLiteral("仕上画面");
const QString kDb = QStringLiteral("Q80_仕上画面");

class FinishListScreenTest : public finishlist_test::FinishScreenDb {
protected:
    // The databases made once per build of the test program and copied for
    // each test (finish_screen_db.h), then the project opened.
    void SetUp() override
    {
        if (!setUpDatabases(QStringLiteral("finish-list-screen"), kDb, [this] { addRows(); }))
            return;
        openProject(s_, project_, kDb, kProject);
    }
    void addRows()
    {
        master(1)->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('0', 'm2')"));
        for (const auto& [code, name] : {std::pair{"001", "FLOOR"}, std::pair{"002", "WALL"}})
            db_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (4, '00', '000', ?, ?)"),
                         {Value(QString::fromLatin1(code)), Value(QString::fromLatin1(name))});
        // Finish 001/12: a main line with its unit, an underlay with unit and factor.
        line(1, QStringLiteral("001"), 1, QStringLiteral("FLOOR"), QStringLiteral("      "));
        line(2, QStringLiteral("001"), 2, QStringLiteral("BASE"), QStringLiteral("  1000"));
        line(3, QStringLiteral("002"), 1, QStringLiteral("WALL"), QStringLiteral("      "));
    }
    void TearDown() override
    {
        if (project_)
            project_->close();
        DbTest::TearDown();
    }
    void line(int key, const QString& part, int eda, const QString& name, const QString& factor)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 変換係数, 振替科目) "
                                    "VALUES ('B1', ?, 0, ?, ?, '0000000012', ?, ?, ?, '1', ?, '010')"),
                     {Value(key), Value(eda), Value(part), Value(eda == 1 ? part : QStringLiteral("   ")),
                      Value(eda == 1 ? QStringLiteral("0000000012") : QString(10, u' ')), Value(name), Value(factor)});
    }
    long long locks58()
    {
        return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '58'")).toInt();
    }
    QString storedLocation(int eda)
    {
        return db_->scalar(QStringLiteral("SELECT 場所名称 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001' AND 枝番 = ?"),
                           {Value(eda)})
            .toDisplayText()
            .trimmed();
    }

    // Shows the screen active, loads it and chooses part 001.
    void openOnPart001(Data_B1New& screen)
    {
        screen.resize(1200, 700);
        screen.show();
        QApplication::setActiveWindow(&screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        screen.Load();
        screen.Combo1->setCurrentIndex(1);
        screen.Combo1->activated(1);
        ASSERT_EQ(screen.engine().listBuiCode(), "001");
    }

    TestDataRoot root_; // the settings files of the tests' own
    testsupport::ScriptedMessagesScope msgs_;
    app::AppState s_;
    std::unique_ptr<app::OpenProject> project_;
};

} // namespace

TEST_P(FinishListScreenTest, OpenChoosePartEditSwitchModesSaveAndClose)
{
    Data_B1New screen(*project_);
    screen.resize(1200, 700);
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.Load();
    EXPECT_EQ(locks58(), 1);
    EXPECT_EQ(screen.grid().maxCols(), col::kCols);
    EXPECT_EQ(screen.Combo1->count(), 4); // all parts, 001, 002, no part
    EXPECT_FALSE(screen.view()->isEnabled()); // lines exist: no part chosen yet
    EXPECT_EQ(screen.Lbl_DspMode->text(), QStringLiteral("名称表示"));

    // The part 001 through the combo's keyboard.
    screen.Combo1->setFocus();
    QTest::keyClick(screen.Combo1, Qt::Key_Down);
    QTest::keyClick(screen.Combo1, Qt::Key_Down);
    ASSERT_EQ(screen.Combo1->currentIndex(), 1);
    EXPECT_TRUE(screen.view()->isEnabled());
    EXPECT_EQ(screen.engine().listBuiCode(), "001");
    EXPECT_EQ(screen.grid().text(col::Finish, 1), "12");
    EXPECT_EQ(screen.grid().text(col::MatName, 2), "BASE");
    EXPECT_TRUE(screen.grid().isColHidden(col::Part)); // one part: no part columns
    // Codes and numbers stand right as in the take-off; names left.
    for (int c : {col::Part, col::LocCode, col::MatCode, col::SpecCode, col::Kamoku, col::Factor, col::SumPart, col::Seq})
        EXPECT_TRUE(screen.grid().style(c, 1).horizontal() & Qt::AlignRight) << c;
    EXPECT_TRUE(screen.grid().style(col::MatName, 1).horizontal() & Qt::AlignLeft);

    // The location name of line 2 typed into the grid.
    screen.grid().setActiveCell(col::LocName, 2);
    screen.view()->setFocus();
    const auto focus = [&]() -> QWidget* {
        QWidget* w = QApplication::focusWidget();
        return w ? w : screen.view();
    };
    for (QChar c : QStringLiteral("ROOM"))
        QTest::keyClick(focus(), char(c.unicode()));
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(screen.grid().text(col::LocName, 2), "ROOM");
    EXPECT_EQ(screen.grid().text(col::Changed, 2), "1");
    EXPECT_EQ(storedLocation(2), ""); // nothing written yet

    // ｺｰﾄﾞ表示 shows the codes; 細目表示 saves first.
    screen.mnu_CodeIn->trigger();
    EXPECT_EQ(screen.Lbl_DspMode->text(), QStringLiteral("ｺｰﾄﾞ表示"));
    EXPECT_FALSE(screen.grid().isColHidden(col::MatCode));
    EXPECT_TRUE(screen.grid().isColHidden(col::MatName));
    screen.mnu_SaimokuIn->trigger();
    EXPECT_EQ(screen.Lbl_DspMode->text(), QStringLiteral("細目表示"));
    EXPECT_TRUE(screen.FrameS->isVisible());
    EXPECT_TRUE(screen.grid().isProtectedCell(col::MatName, 1));
    EXPECT_FALSE(screen.grid().isProtectedCell(col::slotCode(1), 1));
    EXPECT_EQ(storedLocation(2), "ROOM");
    screen.mnu_NameIn->trigger();
    EXPECT_FALSE(screen.FrameS->isVisible());

    // Closing saves, sets the list's input-edit flag and gives the lock back.
    EXPECT_TRUE(screen.close());
    EXPECT_EQ(locks58(), 0);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT ﾘｽﾄ FROM 入力編集ﾁｪｯｸ")).toInt(), 1);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt(), 3);
    for (const auto& c : msgs_->calls())
        ADD_FAILURE() << "unexpected box: " << c.text.toStdString();
}

// A list looked at in 編集 and closed by 閉じる or by the window's frame
// writes nothing and leaves the take-off unmarked; a name still being typed
// when the frame closes the window is saved.
TEST_P(FinishListScreenTest, AListOnlyLookedAtIsClosedWithoutMarkingTheTakeoff)
{
    for (bool frame : {false, true}) {
        Data_B1New screen(*project_);
        screen.resize(1200, 700);
        screen.show();
        QApplication::setActiveWindow(&screen);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        screen.Load();
        screen.Combo1->setFocus();
        QTest::keyClick(screen.Combo1, Qt::Key_Down); // all parts
        ASSERT_TRUE(screen.view()->isEnabled());
        screen.grid().setActiveCell(col::LocName, 2);
        if (frame) {
            QCloseEvent e;
            QApplication::sendEvent(&screen, &e);
            EXPECT_TRUE(e.isAccepted());
        } else {
            QTest::mouseClick(screen.d9n_end, Qt::LeftButton);
            EXPECT_FALSE(screen.isVisible());
        }
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上 FROM 入力編集ﾁｪｯｸ")).toInt(), 0) << frame;
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT ﾘｽﾄ FROM 入力編集ﾁｪｯｸ")).toInt(), 0) << frame;
    }
    Data_B1New screen(*project_);
    screen.resize(1200, 700);
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.Load();
    screen.Combo1->setFocus();
    QTest::keyClick(screen.Combo1, Qt::Key_Down);
    QTest::keyClick(screen.Combo1, Qt::Key_Down); // part 001
    screen.grid().setActiveCell(col::LocName, 2);
    screen.view()->setFocus();
    QTest::keyClick(screen.view(), Qt::Key_R);
    ASSERT_TRUE(screen.view()->isEditing());
    QCloseEvent e;
    QApplication::sendEvent(&screen, &e);
    EXPECT_TRUE(e.isAccepted());
    EXPECT_EQ(storedLocation(2), "r");
    for (const auto& c : msgs_->calls())
        ADD_FAILURE() << "unexpected box: " << c.text.toStdString();
}

TEST_P(FinishListScreenTest, ListModesNeedAPart)
{
    Data_B1New screen(*project_);
    screen.Load();
    screen.Option1_Click(2);
    ASSERT_EQ(msgs_->calls().size(), 1u);
    EXPECT_EQ(msgs_->calls()[0].text, QStringLiteral("部位を選択してください"));
    EXPECT_TRUE(screen.Option1[1]->isChecked());
    screen.close();
}

// 仕上ｺｰﾄﾞ振替 through the screen: the mode saves and begins, only the new
// code column takes input, 実行 asks and writes, and the screen is back in
// 編集; closing during a mode asks first.
TEST_P(FinishListScreenTest, TransferThroughTheScreen)
{
    Data_B1New screen(*project_);
    openOnPart001(screen);
    ASSERT_TRUE(screen.Option1[2]->isEnabled());
    QTest::mouseClick(screen.Option1[2], Qt::LeftButton);
    ASSERT_EQ(screen.engine().updMode, finishlist::ListMode::Transfer);
    EXPECT_TRUE(screen.Option1[2]->isChecked());
    EXPECT_TRUE(screen.Com_Update->isVisible());
    EXPECT_FALSE(screen.Com_ReNum->isVisible());
    EXPECT_FALSE(screen.Combo1->isEnabled());
    EXPECT_FALSE(screen.mnu_SaimokuIn->isEnabled());

    // "15" typed beside the finish; the material name refuses input.
    screen.grid().setActiveCell(col::MatName, 1);
    EXPECT_FALSE(screen.view()->startEdit());
    screen.grid().setActiveCell(col::Transfer, 1);
    screen.view()->setFocus();
    const auto focus = [&]() -> QWidget* {
        QWidget* w = QApplication::focusWidget();
        return w ? w : screen.view();
    };
    for (char c : {'1', '5'})
        QTest::keyClick(focus(), c);
    QTest::keyClick(focus(), Qt::Key_Return);
    ASSERT_EQ(screen.grid().text(col::Transfer, 1), "15");

    // Closing now asks; No keeps the screen and the mode.
    msgs_->answer(platform::mb::No);
    EXPECT_FALSE(screen.close());
    EXPECT_EQ(screen.engine().updMode, finishlist::ListMode::Transfer);

    msgs_->answer(platform::mb::Yes);
    QTest::mouseClick(screen.Com_Update, Qt::LeftButton);
    EXPECT_EQ(msgs_->calls().back().text, QStringLiteral("仕上コード振り替えを実行します。よろしいですか？"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001' AND "
                                         "仕上表仕上ｺｰﾄﾞ = '0000000015'"))
                  .toInt(),
              2);
    EXPECT_EQ(screen.engine().updMode, finishlist::ListMode::None);
    EXPECT_TRUE(screen.Option1[1]->isChecked());
    EXPECT_FALSE(screen.Com_Update->isVisible());
    EXPECT_TRUE(screen.Combo1->isEnabled());
    EXPECT_EQ(screen.grid().text(col::Finish, 1), "15");
    EXPECT_TRUE(screen.close());
    EXPECT_EQ(locks58(), 0);
}

// 部位追加 appends a part the list does not have yet and chooses it; the
// blank entry and a part already listed are refused.
TEST(AddBuiRule, CodesOfTheChosenEntry)
{
    const QStringList known{"001", "012"};
    struct Case {
        QString chosen, refusal, code;
    };
    const Case cases[] = {
        {"        ", "部位を選択してください", ""},
        {"000 なし", "部位を選択してください", ""},
        {" 12 壁", "この部位は既に登録されています", ""},
        {"  5 天井", "", "005"},
        {"100 外部", "", "100"},
    };
    for (const Case& c : cases) {
        QString code;
        EXPECT_EQ(finishlist::AddBuiRefusal(c.chosen, known, &code), c.refusal) << c.chosen.toStdString();
        EXPECT_EQ(code, c.code) << c.chosen.toStdString();
    }
}

TEST_P(FinishListScreenTest, AddPartAndReplaceAllAsOneUndoStep)
{
    Data_B1New screen(*project_);
    openOnPart001(screen);
    ASSERT_TRUE(screen.Command2->isEnabled());
    // The dialog lists the part names (the project has none: the blank entry
    // only) and refuses it; the test then offers part 003 through the list.
    bool refused = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<Add_Bui*>(QApplication::activeModalWidget());
        if (!d)
            return;
        poll.stop();
        d->Combo1->setCurrentIndex(0);
        d->Command1_Click();
        refused = !msgs_->calls().empty() && msgs_->calls().back().text == QStringLiteral("部位を選択してください");
        d->Combo1->addItem(QStringLiteral("  3 床"));
        d->Combo1->setCurrentIndex(d->Combo1->count() - 1);
        d->Command1_Click();
    });
    poll.start();
    screen.Command2_Click();
    poll.stop();
    EXPECT_TRUE(refused);
    EXPECT_EQ(screen.Combo1->currentText(), QStringLiteral("  3 床"));
    EXPECT_EQ(screen.engine().listBuiCode(), "003");
    EXPECT_EQ(screen.grid().lastDataRow(), 0);

    // Back to part 001: replace-all of a material name, undone in one step.
    screen.Combo1->setCurrentIndex(1);
    screen.Combo1->activated(1);
    ASSERT_EQ(screen.grid().text(col::MatName, 1), "FLOOR");
    kyotu::ReplaceDialog* d = screen.openReplace();
    d->option(2)->click(); // 材料
    d->searchText()->setText(QStringLiteral("O"));
    d->replaceText()->setText(QStringLiteral("0"));
    msgs_->answer(platform::mb::OK); // 全置換して宜しいですか？
    d->replaceAllButton()->click();
    EXPECT_EQ(screen.grid().text(col::MatName, 1), "FL00R");
    EXPECT_EQ(screen.grid().text(col::Changed, 1), "1");
    mdlUndoRedo::Do_UndoRedo(screen.grid(), 1, mdlUndoRedo::UndoStep::Undo);
    EXPECT_EQ(screen.grid().text(col::MatName, 1), "FLOOR");
    EXPECT_EQ(screen.grid().text(col::MatName, 2), "BASE");
    screen.close();
}

// A part picked with the mouse from the part column's list, on a new row of
// the whole list, gets its code (the one the save stores) and keeps showing
// its name.
TEST_P(FinishListScreenTest, PartPickedFromTheListOfANewRowGetsItsCode)
{
    Data_B1New screen(*project_);
    screen.resize(1200, 700);
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.Load();
    screen.Combo1->setCurrentIndex(0);
    screen.Combo1->activated(0);
    platform::GridView* v = screen.view();
    const int row = screen.grid().lastDataRow() + 1;
    for (const auto& [part, item] : {std::pair{"002", 2}, std::pair{"001", 1}}) {
        ASSERT_TRUE(testsupport::PickFromDropDown(*v, col::PartName, row, item));
        const QString code = QString::fromLatin1(part);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen.grid().text(col::Part, row).contains(code.right(1)); }, 2000))
            << screen.grid().text(col::Part, row).toStdString();
        EXPECT_EQ(Edit_S1::StoredCode(screen.grid().text(col::Part, row), 3), code);
    }
    EXPECT_EQ(screen.grid().text(col::PartName, row).trimmed(), QStringLiteral("FLOOR"));
    // Leaving the cell keeps the name.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->cellRect(col::MatName, row).center());
    EXPECT_EQ(screen.grid().text(col::PartName, row).trimmed(), QStringLiteral("FLOOR"));

    // The unit m2 (code 0) picked for the first line of 001: marked, and saved.
    screen.grid().setText(col::Changed, 1, QString());
    ASSERT_TRUE(testsupport::PickFromDropDown(*v, col::TaniName, 1, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.grid().text(col::Tani, 1) == u"0"; }, 2000))
        << screen.grid().text(col::Tani, 1).toStdString();
    EXPECT_EQ(screen.grid().text(col::TaniName, 1).trimmed(), QStringLiteral("m2"));
    EXPECT_EQ(screen.grid().text(col::Changed, 1), "1");
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->cellRect(col::MatName, 1).center());
    screen.grid().setText(col::PartName, row, QString()); // the new row is no line
    screen.grid().setText(col::Part, row, QString());
    EXPECT_TRUE(screen.close());
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 単位 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001' AND 枝番 = 1"))
                  .toDisplayText()
                  .trimmed(),
              "0");
}

// A unit typed into the unit cell ("0" chooses m2, code 0) and committed
// with Return gets its code beside it and is saved, as a unit picked from
// the list is.
TEST_P(FinishListScreenTest, UnitTypedIntoItsCellIsKeptAndSaved)
{
    Data_B1New screen(*project_);
    openOnPart001(screen);
    platform::GridView* v = screen.view();
    v->stopEdit();
    screen.grid().setText(col::Changed, 1, QString());
    v->gridModel()->setLeftCol(col::TaniName);
    screen.grid().setActiveCell(col::TaniName, 1);
    v->setFocus();
    QWidget* typedInto = v->editorWidget() ? v->editorWidget() : static_cast<QWidget*>(v);
    QTest::keyClick(typedInto, Qt::Key_0);
    QWidget* committed = v->editorWidget() ? v->editorWidget() : static_cast<QWidget*>(v);
    QTest::keyClick(committed, Qt::Key_Return);
    EXPECT_EQ(screen.grid().text(col::TaniName, 1).trimmed(), QStringLiteral("m2"));
    EXPECT_EQ(screen.grid().text(col::Tani, 1), "0");
    EXPECT_EQ(screen.grid().text(col::Changed, 1), "1");
    EXPECT_TRUE(screen.close());
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 単位 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001' AND 枝番 = 1"))
                  .toDisplayText()
                  .trimmed(),
              "0");
}

// A unit picked with the unit picker (F1 on the unit) gets its code beside
// it, shows its name and is saved, as one chosen from the cell's list is.
TEST_P(FinishListScreenTest, UnitPickedWithThePickerIsKeptAndSaved)
{
    FakePickers pick;
    Data_B1New screen(*project_);
    screen.setPickerCalls(&pick);
    openOnPart001(screen);
    screen.grid().setText(col::Changed, 1, QString());
    screen.grid().setActiveCell(col::TaniName, 1);
    screen.view()->setFocus();
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : screen.view();
    QTest::keyClick(focus, Qt::Key_F1);
    ASSERT_EQ(pick.opened.back(), std::make_pair(10, pickers::kOpenMaster));
    pickers::PickerState state;
    state.setCaller(&screen, &screen);
    pickers::Pick unit;
    unit.pickKind = meisho::kPickKindUnit;
    unit.code = QStringLiteral("0");
    unit.name = QStringLiteral("m2");
    pickers::Func_name::Sansyou_Set(state, unit);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.grid().text(col::Tani, 1), "0");
    EXPECT_EQ(screen.grid().text(col::TaniName, 1).trimmed(), QStringLiteral("m2"));
    EXPECT_EQ(screen.grid().text(col::Changed, 1), "1");
    QTest::mouseClick(screen.view()->viewport(), Qt::LeftButton, {}, screen.view()->cellRect(col::MatName, 1).center());
    EXPECT_EQ(screen.grid().text(col::Tani, 1), "0");
    EXPECT_TRUE(screen.close());
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 単位 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001' AND 枝番 = 1"))
                  .toDisplayText()
                  .trimmed(),
              "0");
}

// The headings the user sees: the captions of the columns of each display
// mode (never the grid's column letters), and a window as wide as its
// sizeHint shows every one of them.
TEST_P(FinishListScreenTest, HeadingsShowTheCaptionsOfTheShownColumns)
{
    Data_B1New screen(*project_);
    screen.Load();
    screen.Combo1->setCurrentIndex(1);
    screen.Combo1->activated(1);
    ASSERT_EQ(screen.engine().listBuiCode(), "001");
    screen.resize(screen.gridFitWidth() + 40, 700);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    platform::GridView* v = screen.view();
    const auto headings = [&] {
        QStringList out;
        for (int c = 1; c <= screen.grid().maxCols(); ++c) {
            if (screen.grid().isColHidden(c))
                continue;
            const QRect r = v->cellRect(c, 0);
            EXPECT_TRUE(v->viewport()->rect().contains(r)) << "column " << c << " out of view";
            out << screen.grid().headerData(c - 1, Qt::Horizontal).toString();
        }
        return out.join(u'|');
    };
    struct Case {
        QAction* menu;
        QString shown;
    };
    const Case cases[] = {
        {screen.mnu_NameIn, "仕上C|合成|場所|材料|規格|科目|資|集|単位|変換係数|集計先部位|備考|結合|SEQ"},
        {screen.mnu_CodeIn, "仕上C|合成|場所|材料|規格|科目|資|集|単|変換係数|集計先部位C|改行数|結合|SEQ"},
        {screen.mnu_TankaBikoIn, "仕上C|合成|場所|材料|規格|科目|単位|変換係数|集計先部位|単価|備考|SEQ"},
        {screen.mnu_NameIn, "仕上C|合成|場所|材料|規格|科目|資|集|単位|変換係数|集計先部位|備考|結合|SEQ"},
    };
    for (const Case& c : cases) {
        c.menu->trigger();
        EXPECT_EQ(headings(), c.shown) << screen.Lbl_DspMode->text().toStdString();
    }
    // 細目表示: the three-line 細目 headings after the line's own columns.
    screen.mnu_SaimokuIn->trigger();
    EXPECT_TRUE(screen.grid().text(col::slotCode(1), 0).startsWith(QStringLiteral("細目\r内部\r")));
    EXPECT_EQ(screen.grid().text(col::Finish, 0), QStringLiteral("仕上C"));
    EXPECT_EQ(screen.grid().text(col::Border, 0), QStringLiteral("罫線指示"));
    EXPECT_LE(screen.sizeHint().width(), screen.screen()->availableGeometry().width());
    screen.close();
}

TEST_P(FinishListScreenTest, KeysThroughTheGrid)
{
    Data_B1New screen(*project_);
    openOnPart001(screen);
    screen.view()->setFocus();
    const auto focus = [&]() -> QWidget* {
        QWidget* w = QApplication::focusWidget();
        return w ? w : screen.view();
    };
    // F9 and F8 switch the display mode (the list saved first).
    QTest::keyClick(focus(), Qt::Key_F9);
    EXPECT_EQ(screen.Lbl_DspMode->text(), QStringLiteral("ｺｰﾄﾞ表示"));
    QTest::keyClick(focus(), Qt::Key_F8);
    EXPECT_EQ(screen.Lbl_DspMode->text(), QStringLiteral("名称表示"));

    // Enter walks right to the next open column of the row.
    screen.grid().setActiveCell(col::LocName, 2);
    screen.view()->setFocus();
    for (char c : {'A', 'B'})
        QTest::keyClick(focus(), c);
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(screen.grid().text(col::LocName, 2), "AB");
    EXPECT_EQ(screen.grid().activeRow(), 2);
    EXPECT_GT(screen.grid().activeCol(), col::LocName);
    EXPECT_FALSE(screen.grid().isColHidden(screen.grid().activeCol()));
    // End and Home in the row.
    QTest::keyClick(focus(), Qt::Key_End);
    EXPECT_EQ(screen.grid().activeCol(), col::Ketsugo);
    QTest::keyClick(focus(), Qt::Key_Home);
    EXPECT_EQ(screen.grid().activeCol(), col::Finish);
    // A small letter typed as a finish code comes out capital.
    screen.grid().setActiveCell(col::Finish, 3);
    screen.view()->setFocus();
    QTest::keyClick(focus(), 'b');
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_TRUE(screen.grid().text(col::Finish, 3).contains(u'B')) << screen.grid().text(col::Finish, 3).toStdString();
    EXPECT_FALSE(screen.grid().text(col::Finish, 3).contains(u'b'));

    // The right button's menu: the cell's edit items by mode.
    screen.grid().setActiveCell(col::MatName, 1);
    screen.grid().setSelection(platform::CellRange(col::MatName, 1));
    emit screen.view()->cellRightClicked(col::MatName, 1, QPoint(10, 10));
    EXPECT_TRUE(screen.mnu_pop_Edit->isVisible());
    EXPECT_TRUE(screen.mnu_Copy->isEnabled());
    EXPECT_TRUE(screen.mnu_Replace->isEnabled());
    screen.mnu_pop_Edit->close();

    // Ctrl+Alt+S: the detail-item search of the dialog (its 細目 boxes open).
    screen.view()->setFocus();
    QTest::keyClick(focus(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    auto* detail = screen.findChild<kyotu::ReplaceDialog*>();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_TRUE(detail->saimokuText()->isEnabled());
    EXPECT_FALSE(detail->replaceAllButton()->isEnabled());
    detail->close();
}

TEST_P(FinishListScreenTest, CellBlockCutKeepsTheColumnsTheModeDoesNotShow)
{
    Data_B1New screen(*project_);
    openOnPart001(screen);
    ASSERT_TRUE(screen.grid().isColHidden(col::Kaigyo)); // 名称表示
    screen.grid().setText(col::Kaigyo, 1, QStringLiteral("2"));
    screen.grid().setSelection(platform::CellRange(col::Finish, 1, col::Ketsugo, 1));
    screen.mnu_Cut->trigger();
    EXPECT_EQ(screen.grid().text(col::MatName, 1), "");
    EXPECT_EQ(screen.grid().text(col::Kaigyo, 1), "2");
    EXPECT_EQ(screen.grid().text(col::CarriedFinish, 1), "0000000012");
    EXPECT_EQ(screen.grid().text(col::Changed, 1), "1");
    // One undo step brings the names back.
    screen.mnu_Undo->trigger();
    EXPECT_EQ(screen.grid().text(col::MatName, 1), "FLOOR");
}

// The part and unit drop-downs are read each on its own: a unit master
// that cannot be read leaves only the unit column without items.
TEST_P(FinishListScreenTest, DropDownsAreReadEachOnItsOwn)
{
    master(1)->dropTable(QStringLiteral("単位ﾏｽﾀｰ"));
    Data_B1New screen(*project_);
    openOnPart001(screen);
    const QStringList parts = screen.grid().cellType(col::PartName, 1).items;
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[1].startsWith(QStringLiteral("FLOOR"))) << parts[1].toStdString();
    EXPECT_EQ(screen.grid().cellType(col::TaniName, 1).items, QStringList{" "});
    screen.close();
}

// Whole rows cut leave the grid (its row count stays) and nothing is
// written before the save; undo brings the rows back, and a cut line that
// stays cut leaves the list and its detail items with the save.
TEST_P(FinishListScreenTest, WholeRowCutLeavesTheGridUndoBringsItBack)
{
    db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                "細目, 細目枝番, 更新) VALUES (1, 0, '0', '001', '0000000012', 2, 0, 0, '010', '  ', '   55', 0, 0)"));
    const auto details = [&] { return db_->scalar(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE 枝番 = 2")).toInt(); };
    Data_B1New screen(*project_);
    openOnPart001(screen);
    GridModel& g = screen.grid();
    const int rows = g.maxRows();
    ASSERT_EQ(g.text(col::MatName, 2), "BASE");
    g.setActiveCell(col::MatName, 2);
    g.setSelection(platform::CellRange::rows(2, 2));
    screen.mnu_Cut->trigger();
    EXPECT_EQ(g.text(col::MatName, 2), "");
    EXPECT_EQ(g.text(col::Factor, 2), "");
    EXPECT_EQ(g.maxRows(), rows);
    EXPECT_EQ(g.text(col::Changed, 1), "1");
    EXPECT_EQ(details(), 1);
    screen.mnu_Undo->trigger();
    EXPECT_EQ(g.text(col::MatName, 2), "BASE");

    g.setSelection(platform::CellRange::rows(2, 2));
    screen.mnu_Cut->trigger();
    EXPECT_TRUE(screen.close());
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001'")).toInt(), 1);
    EXPECT_EQ(details(), 0);
}

// Edition 7: the cost-item name column is formatted down to the grid's
// last row when the list opens, and a cut across the cost item takes its
// name along.
TEST_P(FinishListScreenTest, CostItemNameColumnOfEdition7)
{
    project_->state().kihonJohoOpt = 7;
    Data_B1New screen(*project_);
    openOnPart001(screen);
    GridModel& g = screen.grid();
    for (int r : {1, g.lastDataRow() + 1, g.maxRows()}) {
        EXPECT_TRUE(g.isLocked(col::KamokuName, r)) << r;
        EXPECT_EQ(g.backColor(col::KamokuName, r), QColor(192, 192, 192)) << r;
    }
    g.setText(col::KamokuName, 1, QStringLiteral("NAME"));
    g.setSelection(platform::CellRange(col::Kamoku, 1, col::Kamoku, 1));
    screen.mnu_Cut->trigger();
    EXPECT_EQ(g.text(col::Kamoku, 1), "");
    EXPECT_EQ(g.text(col::KamokuName, 1), "");
    screen.close();
}

// F1 and マスタ参照 open the picker of the cell's column with the row's 科目
// (Shift+F1 searching for the cell's text); F4 on a name shows where it
// breaks into its printed lines, and a click on the label hides it.
TEST_P(FinishListScreenTest, MasterReferenceAndNameCheckFromTheGrid)
{
    FakePickers pick;
    Data_B1New screen(*project_);
    screen.setPickerCalls(&pick);
    openOnPart001(screen);
    screen.grid().setActiveCell(col::MatName, 1);
    screen.view()->setFocus();
    const auto focus = [&]() -> QWidget* {
        QWidget* w = QApplication::focusWidget();
        return w ? w : screen.view();
    };
    QTest::keyClick(focus(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_EQ(pick.opened.size(), 1u);
    EXPECT_EQ(pick.opened[0], std::make_pair(8, pickers::kOpenAdditions));
    EXPECT_EQ(pick.source, pickers::PickSource::Additions);
    EXPECT_EQ(pick.kamoku, "010"); // the line's cost item
    EXPECT_EQ(pick.searchKey, "FLOOR");
    EXPECT_EQ(screen.recordedCell().col, col::MatName);
    EXPECT_EQ(screen.recordedCell().row, 1);
    // The picker stays open: its pick goes where the cursor is moved to by keys.
    QTest::keyClick(focus(), Qt::Key_Down);
    ASSERT_EQ(screen.grid().activeRow(), 2);
    EXPECT_EQ(screen.recordedCell().row, 2);
    EXPECT_EQ(screen.recordedCell().col, col::MatName);
    // The unit always from the master; a column without a picker opens none.
    screen.grid().setActiveCell(col::TaniName, 2);
    QTest::keyClick(focus(), Qt::Key_F1);
    EXPECT_EQ(pick.opened.back(), std::make_pair(10, pickers::kOpenMaster));
    EXPECT_EQ(pick.searchKey, "");
    screen.grid().setActiveCell(col::Biko, 2);
    QTest::keyClick(focus(), Qt::Key_F1);
    EXPECT_EQ(pick.opened.size(), 2u);
    // The menu item, enabled by the cell.
    screen.grid().setActiveCell(col::LocName, 2);
    screen.grid().setSelection(platform::CellRange(col::LocName, 2));
    emit screen.view()->cellRightClicked(col::LocName, 2, QPoint(10, 10));
    EXPECT_TRUE(screen.mnu_Select_In->isEnabled());
    screen.mnu_pop_Edit->close();
    screen.mnu_Select_In->trigger();
    EXPECT_EQ(pick.opened.back(), std::make_pair(11, pickers::kOpenAdditions));
    // 参照 of the pickers is refused outside 編集.
    screen.Option1[0]->setChecked(true);
    screen.mnu_Select_In->trigger();
    EXPECT_EQ(pick.opened.size(), 3u);
    screen.Option1[1]->setChecked(true);

    // The name menus: 規格 from the name master on the row's 科目, 部位 from
    // the additions, the unit master.
    screen.grid().setActiveCell(col::SpecName, 2);
    screen.grid().setText(col::Kamoku, 2, QString());
    screen.grid().setText(col::SpecCode, 2, QStringLiteral("14002"));
    screen.B1L_SansyoCodeSet(9, false);
    EXPECT_EQ(pick.opened.back(), std::make_pair(9, pickers::kOpenMaster));
    EXPECT_EQ(pick.source, pickers::PickSource::Master);
    EXPECT_EQ(pick.kamoku, "014");
    EXPECT_EQ(screen.recordedCell().col, col::SpecName);
    auto* additions = screen.findChild<QMenu*>(QStringLiteral("mnu_ADD_MST"));
    ASSERT_NE(additions, nullptr);
    additions->actions().at(3)->trigger(); // 部位
    EXPECT_EQ(pick.opened.back(), std::make_pair(4, pickers::kOpenAdditions));

    // F4 on a material name: the label over the cell, a click hides it.
    screen.grid().setActiveCell(col::MatName, 1);
    screen.view()->setFocus();
    QTest::keyClick(focus(), Qt::Key_F4);
    ASSERT_TRUE(screen.blnDispCheck);
    EXPECT_TRUE(screen.fraDispCheck->isVisible());
    EXPECT_TRUE(screen.fraDispCheck->label()->text().startsWith(QStringLiteral("FLOOR")));
    QTest::mouseClick(screen.fraDispCheck->label(), Qt::LeftButton);
    EXPECT_FALSE(screen.fraDispCheck->isVisible());
    // F4 elsewhere does nothing; on a name again turns the label off.
    screen.grid().setActiveCell(col::Biko, 1);
    QTest::keyClick(focus(), Qt::Key_F4);
    EXPECT_TRUE(screen.blnDispCheck);
    screen.grid().setActiveCell(col::SpecName, 1);
    QTest::keyClick(focus(), Qt::Key_F4);
    EXPECT_FALSE(screen.blnDispCheck);
    EXPECT_FALSE(screen.fraDispCheck->isVisible());
    screen.close();
}

// 行挿入（ｺﾋﾟｰ）: a whole line copied and inserted above another becomes a
// line of its own (its stored branch number dropped), the rows around are
// marked, and the save numbers the finish's lines anew.
TEST_P(FinishListScreenTest, InsertCopiedRowsAndSave)
{
    Data_B1New screen(*project_);
    openOnPart001(screen);
    GridModel& g = screen.grid();
    const int rowsBefore = g.maxRows();
    ASSERT_EQ(g.text(col::MatName, 2), "BASE");
    ASSERT_FALSE(g.text(col::Edaban, 2).isEmpty());
    // A cell selected: no insert of copied rows.
    g.setActiveCell(col::MatName, 2);
    g.setSelection(platform::CellRange(col::MatName, 2));
    emit screen.view()->cellRightClicked(col::MatName, 2, QPoint(10, 10));
    EXPECT_FALSE(screen.mnu_pop_Insert_Copy->isEnabled());
    screen.mnu_pop_Edit->close();

    // Line 2 copied as a whole row, inserted above itself.
    g.setSelection(platform::CellRange::rows(2, 2));
    screen.mnu_Copy->trigger();
    EXPECT_TRUE(project_->state().gridCopy.SpdCopyRowMode);
    EXPECT_EQ(project_->state().gridCopy.SpdCopyWholeRows, 1);
    emit screen.view()->cellRightClicked(1, 2, QPoint(10, 10));
    EXPECT_TRUE(screen.mnu_pop_Insert_Copy->isEnabled());
    screen.mnu_pop_Edit->close();
    FakeKikaku kikaku;
    screen.setKikakuCalls(&kikaku);
    screen.mnu_Insert_Copy->trigger();
    // The specification window wrote its lines back first and follows after.
    ASSERT_EQ(kikaku.moves.size(), 2u);
    EXPECT_EQ(kikaku.moves[0].second, 2);
    EXPECT_EQ(kikaku.moves[1].second, 0);
    EXPECT_EQ(g.maxRows(), rowsBefore + 1);
    EXPECT_EQ(g.text(col::MatName, 1), "FLOOR");
    EXPECT_EQ(g.text(col::MatName, 2), "BASE");
    EXPECT_EQ(g.text(col::MatName, 3), "BASE");
    EXPECT_EQ(g.text(col::Factor, 2), g.text(col::Factor, 3));
    EXPECT_EQ(g.text(col::Edaban, 2), "");
    EXPECT_EQ(g.text(col::Border, 2), "");
    EXPECT_EQ(g.text(col::Changed, 1), "1");
    EXPECT_EQ(g.text(col::Changed, 2), "1");

    // Moving to another row takes the window along (the old row written back).
    kikaku.moves.clear();
    g.setActiveCell(col::MatName, 1);
    screen.view()->moveActiveCell(col::MatName, 3);
    EXPECT_EQ(kikaku.moves, (std::vector<std::pair<int, int>>{{3, 1}}));
    screen.view()->moveActiveCell(col::SpecName, 3); // same row: stays
    EXPECT_EQ(kikaku.moves.size(), 1u);
    screen.setKikakuCalls(nullptr);

    // A cell-block copy inserts nothing.
    g.setSelection(platform::CellRange(col::MatName, 1));
    screen.mnu_Copy->trigger();
    g.setSelection(platform::CellRange::rows(1, 1));
    screen.mnu_Insert_Copy->trigger();
    EXPECT_EQ(g.maxRows(), rowsBefore + 1);

    EXPECT_TRUE(screen.close());
    const auto eda = [&](int n) {
        return db_->scalar(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001' AND 枝番 = ?"),
                           {Value(n)})
            .toDisplayText()
            .trimmed();
    };
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001'")).toInt(), 3);
    EXPECT_EQ(eda(1), "FLOOR");
    EXPECT_EQ(eda(2), "BASE");
    EXPECT_EQ(eda(3), "BASE");
}

// The zoom from the menu scales the rows and keeps the column widths; the
// re-application after a row insert leaves the widths as they were and
// sizes the new rows. The colours come from the settings, an unreadable key
// is rewritten with its default, and spec lines are found by their mark.
TEST_P(FinishListScreenTest, ZoomAndColours)
{
    const QString section = QStringLiteral("仕上拾い仕上表色");
    MdlAPI_INIFile::PutIniValue(section, QStringLiteral("2"), QStringLiteral("255"));
    MdlAPI_INIFile::PutIniValue(section, QStringLiteral("3"), QStringLiteral("警告：読めません"));
    func::Put_IniZoom(2, QStringLiteral("ズーム"));
    Data_B1New screen(*project_);
    openOnPart001(screen);
    GridModel& g = screen.grid();
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(section, QStringLiteral("3")), "12910591");
    EXPECT_EQ(g.backColor(col::MatName, 1), QColor(255, 0, 0));
    EXPECT_EQ(g.backColor(col::TaniName, 1), finishlist::ColourOfValue(12910591));
    EXPECT_EQ(g.backColor(col::Seq, 1), finishlist::ColourOfValue(14211288));
    g.setText(col::SpecFlag, 2, QStringLiteral("1"));
    g.setText(col::Gousei, 1, QStringLiteral("1"));
    screen.Color_Set();
    EXPECT_EQ(g.backColor(col::SpecName, 2), finishlist::ColourOfValue(16777088));
    EXPECT_EQ(g.backColor(col::SpecName, 3), QColor(255, 0, 0));
    EXPECT_EQ(g.backColor(col::MatName, 1), finishlist::ColourOfValue(16761087));

    const double width = g.colWidth(col::MatName);
    auto* zoom150 = screen.findChild<QAction*>(QStringLiteral("mnu_ViewZoom_4"));
    ASSERT_NE(zoom150, nullptr);
    zoom150->trigger();
    EXPECT_TRUE(zoom150->isChecked());
    EXPECT_FALSE(screen.findChild<QAction*>(QStringLiteral("mnu_ViewZoom_2"))->isChecked());
    EXPECT_EQ(func::Get_IniZoom(QStringLiteral("ズーム")), 4);
    EXPECT_NEAR(g.rowHeight(1), func::kRowHeight * 1.5, 1e-6);
    EXPECT_NEAR(g.colWidth(col::MatName), width, 1e-6);
    // A row insert re-applies the zoom: the widths stay, the new row is sized.
    g.setSelection(platform::CellRange::rows(1, 1));
    screen.mnu_Copy->trigger();
    screen.mnu_Insert_Copy->trigger();
    EXPECT_NEAR(g.colWidth(col::MatName), width, 1e-6);
    EXPECT_NEAR(g.rowHeight(1), func::kRowHeight * 1.5, 1e-6);
    EXPECT_NEAR(g.rowHeight(g.maxRows()), func::kRowHeight * 1.5, 1e-6);
    screen.close();
}

// 行の追加, 行挿入（空白） and 行削除 at 150 %: the new rows take the zoomed
// height and font and the widths stay; a blank row marks the line above
// it; a delete answered Cancel changes nothing, answered OK takes the rows
// out and marks the line that keeps the finish, so that the save drops the
// deleted line with its detail items.
TEST_P(FinishListScreenTest, RowAddInsertBlankAndDeleteAtTheZoom)
{
    for (int eda : {1, 2})
        db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, "
                                    "集計, 細目, 細目枝番, 更新) VALUES (1, 0, '0', '001', '0000000012', ?, 0, 0, '010', "
                                    "NULL, '  123', 0, 0)"),
                     {Value(eda)});
    func::Put_IniZoom(4, QStringLiteral("ズーム"));
    func::ZoomFactor z;
    func::Set_ZoomRate(4, z);
    Data_B1New screen(*project_);
    openOnPart001(screen);
    GridModel& g = screen.grid();
    const double width = g.colWidth(col::MatName);
    const double tall = func::kRowHeight * z.rate;
    const int rows = g.maxRows();
    ASSERT_NEAR(g.rowHeight(1), tall, 1e-6);

    screen.mnu_IR->trigger();
    EXPECT_EQ(g.maxRows(), rows + 100);
    EXPECT_NEAR(g.rowHeight(g.maxRows()), tall, 1e-6);
    EXPECT_NEAR(g.font(col::MatName, g.maxRows()).pointSizeF(), z.fontSize, 1e-6);
    EXPECT_NEAR(g.colWidth(col::MatName), width, 1e-6);

    // A blank row above line 2; the specification window written back and moved.
    FakeKikaku kikaku;
    screen.setKikakuCalls(&kikaku);
    g.setActiveCell(col::MatName, 2);
    g.setSelection(platform::CellRange::rows(2, 2));
    screen.mnu_Insert_Spc->trigger();
    ASSERT_EQ(kikaku.moves.size(), 2u);
    EXPECT_EQ(kikaku.moves[0].second, 2);
    EXPECT_EQ(kikaku.moves[1].second, 0);
    screen.setKikakuCalls(nullptr);
    EXPECT_EQ(g.maxRows(), rows + 101);
    EXPECT_EQ(g.text(col::MatName, 2), "");
    EXPECT_EQ(g.text(col::MatName, 3), "BASE");
    EXPECT_EQ(g.text(col::Changed, 1), "1");
    EXPECT_NEAR(g.rowHeight(2), tall, 1e-6);
    EXPECT_NEAR(g.font(col::MatName, 2).pointSizeF(), z.fontSize, 1e-6);
    EXPECT_NEAR(g.colWidth(col::MatName), width, 1e-6);

    // The blank row and line 2 deleted: Cancel first, then OK.
    g.setText(col::Changed, 1, QString());
    g.setSelection(platform::CellRange::rows(2, 3));
    msgs_->answer(platform::mb::Cancel);
    screen.mnu_Delete->trigger();
    ASSERT_EQ(msgs_->calls().size(), 1u);
    EXPECT_EQ(msgs_->calls()[0].text, QStringLiteral("行削除を行います。よろしいですか"));
    EXPECT_EQ(msgs_->calls()[0].title, QStringLiteral("削除確認"));
    EXPECT_EQ(msgs_->calls()[0].defaultButton, platform::mb::Cancel);
    EXPECT_EQ(g.text(col::MatName, 3), "BASE");
    msgs_->answer(platform::mb::OK);
    screen.mnu_Delete->trigger();
    EXPECT_EQ(g.text(col::MatName, 1), "FLOOR");
    EXPECT_EQ(g.text(col::MatName, 2), "");
    EXPECT_EQ(g.text(col::MatName, 3), "");
    EXPECT_EQ(g.text(col::Changed, 1), "1");
    EXPECT_EQ(g.maxRows(), rows + 101);
    EXPECT_NEAR(g.rowHeight(g.maxRows()), tall, 1e-6);

    EXPECT_TRUE(screen.close());
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001'")).toInt(), 1);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE 枝番 = 2")).toInt(), 0);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE 枝番 = 1")).toInt(), 1);
    EXPECT_EQ(msgs_->calls().size(), 2u);
}

// What a paste commits: a block's first cell as if typed (a finish code
// pasted into an empty row starts a finish there), the cost item of every
// pasted row (999 shown red), the changed mark; a paste near the grid's end
// adds the rows it needs, so that no pasted line is cut off.
TEST_P(FinishListScreenTest, PasteCommitsItsFirstCellAndTheCostItemOfEachRow)
{
    Data_B1New screen(*project_);
    openOnPart001(screen);
    GridModel& g = screen.grid();
    QClipboard* clip = QGuiApplication::clipboard();

    // "13" and a name into the empty row 3.
    clip->setText(QStringLiteral("13\t\t\t\t\tTILE\r\n"));
    g.setActiveCell(col::Finish, 3);
    g.setSelection(platform::CellRange(col::Finish, 3));
    screen.mnu_Paste->trigger();
    EXPECT_EQ(g.text(col::Finish, 3), "13");
    EXPECT_EQ(g.text(col::MatName, 3), "TILE");
    EXPECT_EQ(g.text(col::Border, 3), "1"); // the first line of a finish
    EXPECT_EQ(g.text(col::Changed, 3), "1");

    // 999 pasted as the cost item of line 2, 10 of line 1 kept black.
    clip->setText(QStringLiteral("999\r\n"));
    g.setActiveCell(col::Kamoku, 2);
    g.setSelection(platform::CellRange(col::Kamoku, 2));
    g.setText(col::Changed, 2, QString());
    screen.mnu_Paste->trigger();
    EXPECT_EQ(g.text(col::Kamoku, 2), "999");
    EXPECT_EQ(g.foreColor(col::Kamoku, 2), QColor(255, 0, 0));
    EXPECT_EQ(g.text(col::Changed, 2), "1");
    EXPECT_EQ(g.text(col::Border, 2), ""); // still a further line of finish 12

    // Three cost items pasted on the grid's second-to-last row: all three kept.
    const int last = g.maxRows();
    clip->setText(QStringLiteral("21\r\n22\r\n23\r\n"));
    g.setActiveCell(col::Kamoku, last - 1);
    g.setSelection(platform::CellRange(col::Kamoku, last - 1));
    screen.mnu_Paste->trigger();
    EXPECT_EQ(g.text(col::Kamoku, last + 1), "23");
    EXPECT_EQ(g.maxRows(), last + 101);
    screen.close();
}

// Ctrl+C, Ctrl+X and Ctrl+V pressed as a user does, on whole rows chosen by
// their headers and on a cell block, run the edit menu's own commands (the
// whole-row rules, the code and name pairs, the key columns), whichever
// widget of the grid has the keyboard: the cell editor the grid keeps open
// in 編集, the grid's viewport or the grid. In the cell editor with part
// of a name selected they work on that text.
TEST_P(FinishListScreenTest, ClipboardKeysRunTheEditMenusCommandsFromEveryPartOfTheGrid)
{
    Data_B1New screen(*project_);
    openOnPart001(screen);
    GridModel& g = screen.grid();
    platform::GridView& view = *screen.view();
    const Module2::CopyState& copied = project_->state().gridCopy;
    QClipboard* clip = QGuiApplication::clipboard();
    const auto clickHeader = [&](int row) {
        view.setFocus();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cellRect(0, row).center());
    };
    const auto clickCell = [&](int c, int r, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, mods, view.cellRect(c, r).center());
    };
    const auto keyboard = [] { return QApplication::focusWidget(); };
    const auto copiedColumns = [&] {
        const auto rows = GridModel::parseTsv(clip->text());
        return rows.empty() ? 0 : int(rows.front().size());
    };

    // Row 1 by its header: the grid keeps its cell editor open, and the keys
    // reach the editor first.
    clickHeader(1);
    ASSERT_TRUE(g.isWholeRowsSelected());
    ASSERT_TRUE(view.isEditing());
    ASSERT_EQ(keyboard(), view.editorWidget());
    clip->clear();
    QTest::keyClick(keyboard(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(copied.SpdCopyRowMode);
    EXPECT_EQ(copied.SpdCopyWholeRows, 1);
    EXPECT_TRUE(clip->text().contains(QStringLiteral("FLOOR"))) << clip->text().toStdString();

    // Pasted on the empty row 3: the whole line, its hidden columns with it.
    clickHeader(3);
    QTest::keyClick(keyboard(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.text(col::MatName, 3), "FLOOR");
    EXPECT_EQ(g.text(col::Finish, 3), "12");
    EXPECT_EQ(g.text(col::Border, 3), "1");
    EXPECT_EQ(g.text(col::Changed, 3), "1");

    // Row 2 cut by its header through the viewport: the row leaves the grid
    // and the pasted line moves up into its place. Another window of the
    // same frame with the same key (as the shell's windows may have) takes
    // nothing from the grid.
    auto* rival = new QWidget(&screen);
    rival->show();
    auto* rivalCut = new QAction(rival);
    rivalCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    rival->addAction(rivalCut);
    int rivalCuts = 0;
    QObject::connect(rivalCut, &QAction::triggered, [&rivalCuts] { ++rivalCuts; });
    clickHeader(2);
    view.stopEdit();
    QTest::keyClick(view.viewport(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(rivalCuts, 0);
    EXPECT_EQ(g.text(col::MatName, 2), "FLOOR");
    EXPECT_EQ(g.text(col::MatName, 3), "");
    EXPECT_TRUE(copied.SpdCopyRowMode);
    EXPECT_TRUE(clip->text().contains(QStringLiteral("BASE")));

    // A cell block of two names dragged with the mouse (the editor of the
    // cell pressed stays open): copied with their codes.
    const QPoint from = view.cellRect(col::MatName, 1).center(), to = view.cellRect(col::MatName, 2).center();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view.viewport(), to);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
    if (!g.hasBlockSelection())
        clickCell(col::MatName, 2, Qt::ShiftModifier); // a platform whose moves carry no button
    ASSERT_TRUE(g.hasBlockSelection());
    QTest::keyClick(keyboard(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(copied.SpdCopyRowMode);
    EXPECT_EQ(copied.CopyCols, 1);
    EXPECT_EQ(copied.CopyRows, 1);
    EXPECT_EQ(copiedColumns(), 2) << clip->text().toStdString();
    // Pasted on the name of row 5 through the grid itself: the block keeps
    // its shape.
    clickCell(col::MatName, 5);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.text(col::MatName, 5), "FLOOR");
    EXPECT_EQ(g.text(col::MatName, 6), "FLOOR");
    EXPECT_EQ(g.text(col::Changed, 5), "1");

    // In the cell editor, part of a name selected: copy and cut take that
    // text only; with nothing selected the cell goes with its code.
    clickCell(col::MatName, 1);
    ASSERT_TRUE(view.isEditing());
    auto* edit = qobject_cast<QLineEdit*>(view.editorWidget());
    ASSERT_NE(edit, nullptr);
    edit->setSelection(0, 2);
    QTest::keyClick(keyboard(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clip->text(), "FL");
    EXPECT_EQ(copied.CopyCols, 0);
    EXPECT_TRUE(view.isEditing());
    edit->setSelection(0, 2);
    g.setText(col::Changed, 1, QString());
    QTest::keyClick(keyboard(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "OOR");
    EXPECT_EQ(g.text(col::Changed, 1), "1");
    edit->setSelection(0, 3);
    QTest::keyClick(keyboard(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "FL");
    edit->deselect();
    QTest::keyClick(keyboard(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copied.CopyCols, 1);
    EXPECT_EQ(copiedColumns(), 2) << clip->text().toStdString();

    // The menu shows the keys.
    EXPECT_EQ(screen.mnu_Copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(screen.mnu_Clear->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    screen.close();
}

TEV_DB_TEST_SUITE(FinishListScreenTest);

// 規格複数入力 on 仕上表 (the pop-up menu's item): a spec line typed into the
// window becomes a continuation row of the line, the next line of the
// finish moves down and the host goes where it went; closing the screen
// closes the window first and saves the line's spec line with the list.
TEST_P(FinishListScreenTest, SpecWindowAddsAContinuationRowThatTheSaveStores)
{
    PickerDesk desk(s_);
    Data_B1New screen(*project_);
    screen.setKikakuCalls(&desk);
    openOnPart001(screen);
    ASSERT_EQ(screen.grid().text(col::MatName, 2), "BASE");
    ASSERT_TRUE(screen.editModeChosen());
    EXPECT_FALSE(screen.mnu_KikakuIn->isVisible()); // the pop-up offers it
    screen.grid().setActiveCell(col::MatName, 1);
    screen.mnu_pop_KikakuIn->trigger();
    Frm_Kikaku* k = desk.kikaku();
    ASSERT_TRUE(k && k->isVisible());
    EXPECT_EQ(k->Lbl_ZNm->text(), "FLOOR");
    EXPECT_FALSE(k->lines().isProtectedCell(2, 1));
    k->lines().setActiveCell(2, 1);
    QApplication::setActiveWindow(k);
    k->vaSpread1->setFocus();
    const auto focus = [&]() -> QWidget* {
        QWidget* f = QApplication::focusWidget();
        return f ? f : k->vaSpread1;
    };
    for (char ch : QByteArray("SPEC2"))
        QTest::keyClick(focus(), ch);
    QTest::keyClick(focus(), Qt::Key_Return);
    ASSERT_EQ(k->lines().text(2, 1), "SPEC2");

    // To BASE: written back, BASE moves to row 3 and the window serves it.
    screen.view()->moveActiveCell(col::MatName, 2);
    EXPECT_EQ(screen.grid().activeRow(), 3);
    EXPECT_EQ(screen.grid().text(col::SpecName, 2), "SPEC2");
    EXPECT_EQ(screen.grid().text(col::MatName, 3), "BASE");
    EXPECT_EQ(k->Lbl_ZNm->text(), "BASE");
    EXPECT_EQ(screen.B1UpdFlg, 1);

    // Back to FLOOR: line 1 changed and line 4 filled; closing the window
    // writes them closed up as two rows.
    screen.view()->moveActiveCell(col::MatName, 1);
    ASSERT_EQ(k->lines().text(2, 1), "SPEC2");
    k->lines().setText(2, 1, QStringLiteral("SPEC2B"));
    k->lines().setText(2, 4, QStringLiteral("SPEC3"));
    QTest::mouseClick(k->cmdClose, Qt::LeftButton);
    EXPECT_FALSE(desk.isOpen());
    EXPECT_EQ(screen.grid().text(col::SpecName, 2), "SPEC2B");
    EXPECT_EQ(screen.grid().text(col::SpecName, 3), "SPEC3");
    EXPECT_EQ(screen.grid().text(col::MatName, 4), "BASE");

    EXPECT_TRUE(screen.close());
    const auto spec = [&](int eda, int n) {
        return db_
            ->scalar(QStringLiteral("SELECT %1 FROM O_仕上ﾘｽﾄB2 WHERE 部位コード = '001' AND 仕上コード = '0000000012' "
                                    "AND 枝番 = ?")
                         .arg(Edit_S1::B2NameColumn(n)),
                     {Value(eda)})
            .toDisplayText()
            .trimmed();
    };
    EXPECT_EQ(spec(1, 2), "SPEC2B");
    EXPECT_EQ(spec(1, 3), "SPEC3");
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001' AND 枝番 = 2"))
                  .toDisplayText()
                  .trimmed(),
              "BASE");
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt(), 3);
    for (const auto& c : msgs_->calls())
        ADD_FAILURE() << "unexpected box: " << c.text.toStdString();
}

} // namespace data_b1new_test
