// The finish take-off screen through its widgets and through the program:
// 仕上拾い shows the room list over the take-off, a taken room opens with its
// header and lines, the display modes, the memory grid and its limit, the
// shape type change, the error lists, and the locks the screen holds.
#include "room_project_fixture.h"

#include "main/takeoff_recalc.h"
#include "takeoff/roomlist/room_locks.h"

#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "finishlist/columns.h"
#include "finishlist/ui/data_sl.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_d9_pictures.h"
#include "takeoff/ui/data_s4.h"
#include "takeoff/ui/frm_error_lists.h"
#include "takeoff/ui/frm_js_info.h"
#include "app/recordlocks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTableWidget>
#include <QTimer>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace takeoff_screen_test {

using namespace filestest;
using platform::Value;
using takeoff::ui::Data_D9;
namespace ss = finishlist::layout::ss;
namespace mem = finishlist::layout::mem;
namespace mb = platform::mb;

namespace {

// Tests seed rooms through db_, drive the screen, then read the same tables back, so a check on
// stored data does not rest on what the widgets show. The cases are value-parameterised and run
// for the suite instantiated near the end.
class TakeoffScreenTest : public RoomProject {
protected:
    void SetUp() override
    {
        // The base goes first because the two connections below are opened through s_.
        RoomProject::SetUp();
        // A skip or fatal failure inside the base SetUp just returns from that function. Without
        // this test the openDatabase calls would still run on a project that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = s_.openDatabase(QStringLiteral("Q80_部屋"));
        sys_ = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
    }
    void TearDown() override
    {
        // The connections go before the base tears down the project they were opened on.
        db_.reset();
        sys_.reset();
        RoomProject::TearDown();
    }
    // A stored room with two formula lines under one finish and a memory formula.
    void room(long long key, const QString& floor, const QString& no, const QString& type = QStringLiteral(" "))
    {
        // The key is bound to キー１, キー２ and 連番 alike, so a test can find the room by the one number
        // it passed. Dimensions are text in hundredths: '  500' by '  400' is 5.00 by 4.00, which
        // gives the stored floor area 20 (5*4) and perimeter 18 (2*(5+4)). The room number is
        // padded to four places, "101" becoming " 101"; a floor has to be passed already two wide,
        // as " 1" or "GG".
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                    "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ, 床面積, 周長, ＳＥＱＮＯ) "
                                    "VALUES ('D1', ?, ?, ?, ?, '  ', ?, ?, '  500', '  400', '  240', ' 60', ?, 0, 0, 20, 18, 0)"),
                     {Value(key), Value(key), Value(key), Value(floor), Value(no.rightJustified(4)),
                      Value(QStringLiteral("会議室")), Value(type)});
        const char* formulas[] = {"A*B", "2*3"};
        for (int k3 = 1; k3 <= 2; ++k3)
            db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                        "仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, ＳＥＱＮＯ, 単位) VALUES ('D9', ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                         {Value(key), Value(key), Value(k3), Value(k3 == 1 ? QStringLiteral("001") : QString()),
                          Value(k3 == 1 ? QStringLiteral("0000000001") : QString()),
                          Value(k3 == 1 ? QStringLiteral("ﾋﾞﾆﾙ床ｼｰﾄ") : QString()), Value(QString::fromLatin1(formulas[k3 - 1])),
                          Value(k3), Value(k3 == 1 ? QStringLiteral("C") : QString())});
        // The stored result 10 is already what A*2 gives for A = 5, so working the formula out on
        // opening leaves the value as it was.
        db_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (0, ?, 1, 'G', 'A*2', '10')"),
                     {Value(key)});
    }
    // Found by type among the shell's children; null when no take-off is open, which the callers
    // check through a QPointer.
    Data_D9* takeoffOf(MDI_data_main& shell) { return shell.findChild<Data_D9*>(); }
    takeoff::ui::Data_S4* roomList(MDI_data_main& shell)
    {
        // Looked up by window name. The cast gives null both for a name not found and for a window
        // of another class.
        return qobject_cast<takeoff::ui::Data_S4*>(shell.project().toolWindows().find(QStringLiteral("Data_S4")));
    }
    // The take-off screen of the shell, opened on `key` as the room list does.
    Data_D9* open(MDI_data_main& shell, long long key, int category = 0)
    {
        // This goes past the room list, so no room lock is taken; a test that needs one writes it
        // into ＬＯＧＩＮ itself. The category and the taken room are set before DataS4_After, which
        // loads by them. Key 0 stands for a new room and sets the second argument of setTakenRoom.
        auto* screen = new Data_D9(shell.project(), &shell);
        screen->setWindowFlag(Qt::Window);
        // The screen deletes itself after closing, through a deferred delete. That is why the
        // tests hold it in a QPointer and not in a plain pointer.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setCategory(category);
        screen->setTakenRoom(key, key == 0);
        screen->DataS4_After(1);
        screen->Display();
        return screen;
    }
    static void key(QWidget& w, int k)
    {
        // sendEvent delivers at once to the given widget whether or not it has the focus, and does
        // not take ownership, so the event can live on the stack. The caller can check the result
        // right after the call.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &press);
    }
    QString login(long long key)
    {
        // The login name that holds the room's lock, or an empty string when the room is free.
        // Trimming makes a blank-padded column compare equal to both.
        return db_->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {Value(key)}).toDisplayText().trimmed();
    }
    long long lock17()
    {
        // The take-off's own row in the system database, apart from the room lock kept in the
        // ＬＯＧＩＮ column of the room: one says that the take-off is in use, the other who has the
        // room.
        return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '17'")).toInt();
    }

    std::unique_ptr<Connection> db_, sys_;
};

} // namespace

TEST_P(TakeoffScreenTest, SiageHiroiShowsTheRoomListOverTheTakeoffAndTakingARoomShowsIt)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    // One click creates both windows, the take-off and the room list over it, so both are looked
    // up afterwards.
    shell->button(QStringLiteral("Com_H5"))->click();
    QPointer<Data_D9> takeoff = takeoffOf(*shell);
    QPointer<takeoff::ui::Data_S4> list = roomList(*shell);
    ASSERT_FALSE(takeoff.isNull());
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    EXPECT_FALSE(takeoff->isVisible());      // no room shown yet
    EXPECT_EQ(takeoff->openRoomKey(), 0);    // the take-off opens with key 0
    EXPECT_EQ(lock17(), 1);                  // the take-off is in use

    // takeRoom works on the active row; row 1 is the one room seeded above.
    list->grid().setActiveCell(takeoff::roomlist::cName, 1);
    list->takeRoom();
    // Windows that delete themselves wait for the event loop, which a test body does not run.
    // Sending the deferred deletes here destroys a closed list now, so the next check shows that
    // the take-off outlives it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(takeoff.isNull());
    EXPECT_TRUE(takeoff->isVisible());
    EXPECT_EQ(takeoff->openRoomKey(), 3);
    // Stored as " 101" and shown without the padding. In this header grid column 4 is the room
    // number and column 5 the room name.
    EXPECT_EQ(takeoff->room().spD11.text(4, 1), QStringLiteral("101"));
    EXPECT_EQ(takeoff->room().spD11.text(5, 1), QStringLiteral("会議室"));
    // Stored as 500 hundredths.
    EXPECT_EQ(takeoff->dimensionBox(0).text(), QStringLiteral("5.00"));
    EXPECT_EQ(takeoff->room().ss.text(ss::Zogensiki, 1), QStringLiteral("A*B"));
    EXPECT_EQ(takeoff->room().ss.text(ss::Zogensiki, 2), QStringLiteral("2*3"));
    EXPECT_EQ(takeoff->room().ss.text(ss::ZairyoName, 1), QStringLiteral("ﾋﾞﾆﾙ床ｼｰﾄ"));
    EXPECT_EQ(login(3), s_.loginName);

    // 部屋一覧 shows the list over the take-off again; leaving it keeps the room.
    takeoff->commandButton(6).click();
    // Looked up again because the first list may already be destroyed, which would leave the old
    // QPointer null.
    list = roomList(*shell);
    ASSERT_FALSE(list.isNull());
    list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With a room open, leaving the list must keep the take-off. With key 0 it closes too, as the
    // next test checks.
    ASSERT_FALSE(takeoff.isNull());
    EXPECT_EQ(takeoff->openRoomKey(), 3);

    // Closing gives the room and the take-off's lock row back.
    takeoff->commandButton(0).click();
    // The close button only schedules the deletion; without this the QPointer would still be set
    // in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(takeoff.isNull());
    EXPECT_EQ(login(3), QString());
    EXPECT_EQ(lock17(), 0);
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, LeavingTheListWithoutARoomClosesTheEmptyTakeoff)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    shell->button(QStringLiteral("Com_H5"))->click();
    QPointer<Data_D9> takeoff = takeoffOf(*shell);
    QPointer<takeoff::ui::Data_S4> list = roomList(*shell);
    ASSERT_FALSE(list.isNull());
    // The list is left by its cancel button, with the take-off behind it still on key 0.
    list->findChild<QAbstractButton*>(QStringLiteral("c1n_end"))->click(); // ｷｬﾝｾﾙ
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Nothing was taken, so the take-off goes with the list and gives back its lock row. A row
    // left behind would show the take-off as in use with no window open.
    EXPECT_TRUE(takeoff.isNull());
    EXPECT_EQ(lock17(), 0);
    // The qualified call asks QWidget's own state, past any member of that name in the shell. The
    // main window has to be usable again once both windows are gone.
    EXPECT_TRUE(shell->QWidget::isEnabled());
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, OpeningRecalculatesAndTypedFormulasCountAfterRecalculation)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    // A reference into the room the screen owns, valid as long as the screen lives; it is not
    // touched after the close.
    platform::GridModel& g = d9->room().ss;
    EXPECT_EQ(g.text(ss::Gyokei, 1), QStringLiteral("20.00")); // A*B with A 5.00, B 4.00
    EXPECT_EQ(g.text(ss::Gyokei, 2), QStringLiteral("6.00"));
    // Row 2 has no codes of its own, so it belongs to the item of row 1: 20.00 + 6.00.
    EXPECT_EQ(g.text(ss::Kei, 2), QStringLiteral("26.00")); // the item's total on its last row
    EXPECT_FALSE(d9->room().changed);                       // opening is no change
    EXPECT_EQ(d9->room().memory.text(mem::Kei, 1).trimmed(), QStringLiteral("10.00")); // G = A*2

    // setText writes straight to the model, so the test calls leaveItemCell itself to tell the
    // screen that the cursor left the cell, as it would after typing.
    g.setText(ss::Zogensiki, 2, QStringLiteral("A*3"));
    d9->leaveItemCell(ss::Zogensiki, 2, ss::Zogensiki, 3);
    d9->commandButton(10).click(); // 部屋計算
    // A*3 with A = 5.00; the item total below becomes 20.00 + 15.00.
    EXPECT_EQ(g.text(ss::Gyokei, 2), QStringLiteral("15.00"));
    EXPECT_EQ(g.text(ss::Kei, 2), QStringLiteral("35.00"));
    g.setText(ss::Zogensiki, 2, QStringLiteral("2*3"));
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, TypedHeaderAndLinesAreSavedWhenTheScreenClosesAndComeBack)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    platform::GridModel& g = d9->room().ss;
    // Row 3 is the first free row after the two stored lines.
    g.setText(ss::Zogensiki, 3, QStringLiteral("A+1"));
    d9->room().spD11.setText(5, 1, QStringLiteral("応接室"));
    // Typed as "6", shown as 6.00 and stored as 600. Setting the text of the box does not count as
    // leaving it, hence the explicit leaveDimension.
    d9->dimensionBox(0).setText(QStringLiteral("6"));
    d9->leaveDimension(0);
    // Row 1 already holds G, so the second formula goes to row 2; it is worked out as B*3 = 4*3 =
    // 12.00 when the room comes back.
    d9->room().memory.setText(mem::Kigo, 2, QStringLiteral("H"));
    d9->room().memory.setText(mem::Siki, 2, QStringLiteral("B*3"));
    messages_->clear();
    // The close does the saving. It is an ASSERT because everything after it reads what was
    // stored.
    ASSERT_TRUE(d9->close()) << boxes().toStdString();
    // The first screen has to be destroyed before a second one is opened on the same shell.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 部屋名称 FROM O_仕上拾Ｄ１ WHERE キー１ = 3")).toDisplayText().trimmed(),
              QStringLiteral("応接室"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 最大寸法Ｘ FROM O_仕上拾Ｄ１ WHERE キー１ = 3")).toDisplayText().trimmed(),
              QStringLiteral("600"));

    // A new screen loads from the database, so the values below went through a save and a load and
    // are not left over in a grid.
    d9 = open(*shell, 3);
    EXPECT_EQ(d9->room().spD11.text(5, 1), QStringLiteral("応接室"));
    EXPECT_EQ(d9->dimensionBox(0).text(), QStringLiteral("6.00"));
    EXPECT_EQ(d9->room().ss.text(ss::Zogensiki, 3), QStringLiteral("A+1"));
    // A+1 with the changed A: 6 + 1. The value would be 6.00 if the old dimension of 5 were still
    // in use.
    EXPECT_EQ(d9->room().ss.text(ss::Gyokei, 3), QStringLiteral("7.00"));
    EXPECT_EQ(d9->room().memory.text(mem::Kigo, 2), QStringLiteral("H"));
    EXPECT_EQ(d9->room().memory.text(mem::Kei, 2).trimmed(), QStringLiteral("12.00"));
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, DisplayModesFollowTheFunctionKeys)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    platform::GridModel& g = d9->room().ss;
    // Names is the starting mode, with the code columns hidden.
    EXPECT_EQ(d9->modeLabel().text(), QStringLiteral("名称表示"));
    EXPECT_TRUE(g.isColHidden(ss::BuiCode));

    // One row per key: the label and the mark it must set, a column that must show and one that
    // must be hidden.
    struct Case {
        int key;
        QString label, mark;
        int shownCol, hiddenCol;
    };
    // The order makes every step change the mode: names, codes, formulas, cost items and names
    // again. An ignored key would leave the former label and fail, and F8 at the end is pressed
    // from a mode other than its own.
    const Case cases[] = {
        {Qt::Key_F9, QStringLiteral("ｺｰﾄﾞ表示"), QStringLiteral("CT"), ss::BuiCode, ss::BuiName},
        {Qt::Key_F11, QStringLiteral("増減式表示"), QStringLiteral("ZT"), ss::Zogensiki, ss::Henkan},
        {Qt::Key_F12, QStringLiteral("集計科目ｺｰﾄﾞ表示"), QStringLiteral("K"), ss::SyukeiBuiName, ss::Kei},
        {Qt::Key_F8, QStringLiteral("名称表示"), QStringLiteral("NT"), ss::Henkan, ss::BuiCode},
    };
    for (const Case& c : cases) {
        // The key goes to the view, not to the model, so the grid's own key handling is part of
        // the check.
        key(d9->itemView(), c.key); // from the grid
        EXPECT_EQ(d9->modeLabel().text(), c.label);
        EXPECT_EQ(d9->inputModeLabel().text(), c.mark);
        EXPECT_FALSE(g.isColHidden(c.shownCol)) << c.label.toStdString();
        EXPECT_TRUE(g.isColHidden(c.hiddenCol)) << c.label.toStdString();
        EXPECT_EQ(g.text(ss::Zogensiki, 1), QStringLiteral("A*B")); // the content stays
    }
    // The same key in a header box has to reach the same mode as in the grid.
    key(d9->dimensionBox(0), Qt::Key_F9); // from a header box
    EXPECT_EQ(d9->displayMode(), takeoff::screen::ItemView::Codes);
    EXPECT_FALSE(d9->room().spD11.isColHidden(6)); // the room-name code beside the name
    // F11 in the box D, and F9 to F12 on the room buttons, end one mode earlier.
    key(d9->dimensionBox(3), Qt::Key_F11);
    EXPECT_EQ(d9->displayMode(), takeoff::screen::ItemView::Names);
    using takeoff::screen::ItemView;
    // On a room button F9 gives names where the grid gives codes, while F11 and F12 give the same
    // modes as in the grid. Starting with F10 from the names mode, every press again leads to a
    // mode other than the one before.
    const std::pair<int, ItemView> buttonKeys[] = {{Qt::Key_F10, ItemView::Codes},
                                                   {Qt::Key_F11, ItemView::Formulas},
                                                   {Qt::Key_F12, ItemView::CostItems},
                                                   {Qt::Key_F9, ItemView::Names}};
    for (const auto& [k, mode] : buttonKeys) {
        key(d9->commandButton(5), k);
        EXPECT_EQ(d9->displayMode(), mode) << k;
    }
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, MemoryGridRefusesPastTenAndChecksSymbols)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    platform::GridModel& m = d9->room().memory;
    EXPECT_EQ(m.text(mem::Kigo, 1), QStringLiteral("G"));
    EXPECT_EQ(m.text(mem::Siki, 1), QStringLiteral("A*2"));
    EXPECT_EQ(m.maxRows(), mem::RowCount);

    // Rows are inserted at the active cell, so G moves from row 1 to row 2 and row 1 is left
    // empty.
    m.setActiveCell(mem::Kigo, 1);
    EXPECT_TRUE(d9->insertMemoryRows());
    EXPECT_EQ(m.text(mem::Kigo, 2), QStringLiteral("G")); // moved down a row
    // Fills the last row as well, so one more insert would have to push a used row out. It also
    // gives row 1 a formula while its symbol is blank, which the refused close below depends on.
    for (int r = 1; r <= mem::RowCount; ++r)
        m.setText(mem::Siki, r, QStringLiteral("1"));
    messages_->clear();
    // The refusal comes with exactly one message and leaves the grid as it was: the same row
    // limit, the last row still filled.
    EXPECT_FALSE(d9->insertMemoryRows());
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("ﾒﾓﾘ式は10行までです。"));
    EXPECT_EQ(m.maxRows(), mem::RowCount);
    EXPECT_EQ(m.text(mem::Siki, mem::RowCount), QStringLiteral("1")); // nothing pushed out

    // A formula without a symbol keeps the room open when it is closed.
    messages_->clear();
    // G went to row 2 with the insert, so row 1 is the first row with a formula and no symbol. The
    // close must return false and leave the screen alive.
    EXPECT_FALSE(d9->close());
    ASSERT_FALSE(d9.isNull());
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("1行目の記号が未入力です"));
    // The cursor is put on the row the message names.
    EXPECT_EQ(m.activeRow(), 1);
    // The flag has to be down again after a refused close, or the room would go on counting as
    // closing while it is still being edited.
    EXPECT_FALSE(d9->room().closing);
    EXPECT_EQ(login(3), QString()); // opened directly: the list took no lock
    // With no formulas left there is no missing symbol, and the close goes through.
    m.clearAll();
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, ShapeTypeChangeRelabelsAndWorksTheAreasOut)
{
    room(5, QStringLiteral("GG"), QStringLiteral("1"), QStringLiteral("2")); // an interior type on an exterior room
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    // Cleared before the open, because the message checked below is raised while the room is being
    // loaded.
    messages_->clear();
    QPointer<Data_D9> d9 = open(*shell, 5, 1);
    EXPECT_EQ(d9->category(), 1);
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("外部で形状ｺｰﾄﾞが1～3の時は｢形状未選択｣に変更します。"));
    // Entry 0 is 形状未選択, so the stored type 2 has been dropped and not kept under an exterior
    // label.
    EXPECT_EQ(d9->shapeList().currentIndex(), 0);
    EXPECT_EQ(d9->shapeList().count(), 5);
    EXPECT_EQ(d9->typePicture().picture(), -1); // exterior entry 0 has no picture

    d9->dimensionBox(0).setText(QStringLiteral("10"));
    d9->dimensionBox(1).setText(QStringLiteral("8"));
    d9->dimensionBox(4).setText(QStringLiteral("0.3"));
    // Just box 0 is left here, yet the areas below need the texts of boxes 1 and 4 too: choosing a
    // shape type takes up what stands in the boxes.
    EXPECT_TRUE(d9->leaveDimension(0));
    EXPECT_EQ(d9->dimensionBox(0).text(), QStringLiteral("10.00"));
    d9->chooseShapeType(1); // ４：屋根（陸屋根標準）
    // The exterior list does not count from shape code 1: its entry 1 is shape code 4.
    EXPECT_EQ(d9->room().shapeCode, 4);
    EXPECT_EQ(d9->typePicture().picture(), 5);
    EXPECT_EQ(d9->dimensionTitle(0).text(), QStringLiteral("屋　根　寸　法"));
    EXPECT_EQ(d9->dimensionTitle(5).text(), QStringLiteral("立上り"));
    // 10 * 8 = 80.00, then 2 * (10 + 8) = 36.00, and with the height 0.3 the last one is 36 * 0.3
    // = 10.80.
    EXPECT_EQ(d9->areaBox(0).text().trimmed(), QStringLiteral("80.00"));
    EXPECT_EQ(d9->areaBox(1).text().trimmed(), QStringLiteral("36.00"));
    EXPECT_EQ(d9->areaBox(2).text().trimmed(), QStringLiteral("10.80"));
    // isVisibleTo asks whether the label would show if the screen were shown, so the answer does
    // not depend on the window really being on the display.
    EXPECT_FALSE(d9->quantityLabel(2).isVisibleTo(d9));
    // Going back to entry 0 must undo the relabelling, not only stop it; titles and hidden labels
    // would otherwise stay from the roof type.
    d9->chooseShapeType(0);
    EXPECT_EQ(d9->dimensionTitle(0).text(), QStringLiteral("部　屋　寸　法"));
    EXPECT_TRUE(d9->quantityLabel(2).isVisibleTo(d9));
    EXPECT_TRUE(d9->room().changed);

    // A dimension that is no number is refused and stays as typed.
    messages_->clear();
    d9->dimensionBox(2).setText(QStringLiteral("1.2.3"));
    // A refused text is left in the box for the user to correct, not cleared or turned into a
    // number.
    EXPECT_FALSE(d9->leaveDimension(2));
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("入力が不正です"));
    EXPECT_EQ(d9->dimensionBox(2).text(), QStringLiteral("1.2.3"));
    // Emptied so that the close does not meet the refused text again.
    d9->dimensionBox(2).clear();
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, InteriorRoomDrawsItsShape)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    // The room was stored with a blank type, which an interior room shows as picture 1.
    EXPECT_EQ(d9->typePicture().picture(), 1);
    EXPECT_DOUBLE_EQ(d9->shapePicture().shape().shape.X, 5.0);
    EXPECT_EQ(d9->shapePicture().shape().sides.size(), 4u);
    d9->dimensionBox(0).setText(QStringLiteral("6"));
    d9->leaveDimension(0);
    // 6 * 4 = 24.00. Leaving the box refreshes the areas and the drawing together, so the two
    // cannot show different sizes.
    EXPECT_EQ(d9->areaBox(0).text().trimmed(), QStringLiteral("24.00"));
    EXPECT_DOUBLE_EQ(d9->shapePicture().shape().shape.X, 6.0);
    // Zero is accepted as a number but gives no room: the area box becomes empty, not 0.00, and
    // the drawing loses its sides.
    d9->dimensionBox(0).setText(QStringLiteral("0"));
    d9->leaveDimension(0);
    EXPECT_TRUE(d9->areaBox(0).text().isEmpty()); // A = 0: no shape, no areas
    EXPECT_TRUE(d9->shapePicture().shape().sides.empty());
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, FormulaErrorListShowsAndJumpsToTheLine)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    // The window exists as soon as the room is open and stays hidden until there is an error to
    // show.
    takeoff::ui::Frm_ErrorListD9* w = d9->errorListWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    // The first field is the number of the line in the item grid. Adding an entry is what brings
    // the window up.
    d9->formulaErrors().setErrorInfo({QStringLiteral("2"), QStringLiteral("E"), QStringLiteral("数式エラー"),
                                      QStringLiteral("増減式を確認する")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("増減式エラー"));
    // The signal is emitted by hand in place of a mouse click. The table row clicked is 3 and the
    // line reached is 2, so the jump goes by the line number of the entry and not by the clicked
    // row.
    emit w->view().cellDoubleClicked(3, 1);
    EXPECT_EQ(d9->room().ss.activeRow(), 2);
    // The line is also scrolled to the top, so a jump to a line far down would be in view.
    EXPECT_EQ(d9->room().ss.topRow(), 2);
    // Closing the list keeps its rows; the next opening starts a new list.
    w->close();
    EXPECT_EQ(d9->formulaErrors().count(), 1);
    // Takes the room again in the same screen, without closing it.
    d9->setTakenRoom(3, false);
    d9->DataS4_After(1);
    d9->formulaErrors().setErrorInfo({QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("数式エラー"), QString()});
    // One entry, not two: the row from before the reopening is gone.
    EXPECT_EQ(d9->formulaErrors().count(), 1);
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, RoomButtonsMoveAddAndDeleteRooms)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    room(4, QStringLiteral(" 1"), QStringLiteral("102"));
    room(9, QStringLiteral("GG"), QStringLiteral("1")); // another category
    // open takes no lock, so the test enters one for room 3 by hand. Without it the later check
    // that moving on frees room 3 would pass even if nothing were released.
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = ?, 排他区分 = '1' WHERE キー１ = 3"), {Value(s_.loginName)});
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    messages_->clear();

    d9->commandButton(5).click(); // 次の部屋
    EXPECT_EQ(d9->openRoomKey(), 4) << boxes().toStdString();
    EXPECT_EQ(d9->room().spD11.text(4, 1), QStringLiteral("102"));
    // A*B worked out for room 4; moving to a room calculates it just as opening does.
    EXPECT_EQ(d9->room().ss.text(ss::Gyokei, 1), QStringLiteral("20.00")); // recalculated
    EXPECT_EQ(login(4), s_.loginName);
    // Moving hands the lock over: room 4 is held and room 3 is free again.
    EXPECT_EQ(login(3), QString());
    // Room 9 follows by key but belongs to the exterior category, so room 4 is the last one here.
    EXPECT_FALSE(d9->commandButton(5).isEnabled());
    EXPECT_TRUE(d9->commandButton(4).isEnabled());
    EXPECT_TRUE(d9->commandButton(2).isEnabled());
    // Called directly, since a click on a disabled button does nothing. The argument false means
    // forward.
    EXPECT_FALSE(d9->moveRoom(false));
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("次の部屋は有りません"));
    EXPECT_EQ(d9->openRoomKey(), 4);
    d9->commandButton(4).click(); // 前の部屋
    EXPECT_EQ(d9->openRoomKey(), 3);

    // 部屋追加: the room is saved, a new empty room of the category follows.
    d9->room().ss.setText(ss::Zogensiki, 3, QStringLiteral("1+1"));
    // The click saves room 3 first, so its third line is stored and the count below is 3. The new
    // room has key 0 until it is saved and holds no row yet.
    d9->commandButton(2).click();
    EXPECT_TRUE(d9->newRoomOpen());
    EXPECT_EQ(d9->openRoomKey(), 0);
    EXPECT_EQ(login(3), QString());
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE キー１ = 3")).toInt(), 3);
    EXPECT_TRUE(d9->room().spD11.text(5, 1).isEmpty());
    // Typed and stepped back: the new room is stored.
    d9->room().spD11.setText(2, 1, QStringLiteral(" 1"));
    d9->room().spD11.setText(4, 1, QStringLiteral("103"));
    d9->room().spD11.setText(5, 1, QStringLiteral("倉庫"));
    d9->room().ss.setText(ss::Zogensiki, 1, QStringLiteral("3*4"));
    d9->room().ss.setText(ss::BuiCode, 1, QStringLiteral("1"));
    d9->room().ss.setText(ss::SiageCode, 1, QStringLiteral("7"));
    d9->room().ss.setText(ss::ZairyoName, 1, QStringLiteral("床"));
    d9->room().ss.setText(ss::TaniCode, 1, QStringLiteral("1"));
    // Stepping back saves the new room, then lands on 4, the last stored room of the category,
    // although the new one was started from room 3.
    d9->commandButton(4).click();
    EXPECT_FALSE(d9->newRoomOpen()) << boxes().toStdString();
    EXPECT_EQ(d9->openRoomKey(), 4);
    // The key is given out by the save, so the test finds it by the room name.
    const long long added =
        db_->scalar(QStringLiteral("SELECT キー１ FROM O_仕上拾Ｄ１ WHERE 部屋名称 = '倉庫'")).toInt();
    ASSERT_GT(added, 4);

    // 部屋削除: room 4 goes, the next room of the category opens.
    messages_->clear();
    // The answer is set before the click because the question is put, and answered, inside it.
    messages_->answer(mb::No);
    d9->commandButton(3).click();
    EXPECT_EQ(d9->openRoomKey(), 4); // No keeps it
    messages_->answer(mb::Yes);
    d9->commandButton(3).click();
    // Both the room row and its lines must go; lines left behind would belong to a room that no
    // longer exists.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１ WHERE キー１ = 4")).toInt(), 0);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE キー１ = 4")).toInt(), 0);
    // The next room is the one just added, and it is locked in turn. Room 9 is passed over as
    // another category.
    EXPECT_EQ(d9->openRoomKey(), added);
    EXPECT_EQ(login(added), s_.loginName);
    EXPECT_EQ(d9->room().spD11.text(5, 1), QStringLiteral("倉庫"));

    // Deleting a room never stored touches no stored row.
    d9->commandButton(2).click();
    // Counted after the new room is opened and before the delete, so the comparison measures the
    // delete alone.
    const long long rooms = db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１")).toInt();
    messages_->answer(mb::Yes);
    d9->commandButton(3).click();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１")).toInt(), rooms);
    EXPECT_TRUE(d9->newRoomOpen());
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

// 上書 saves the room in place; saving, moving and closing turn an edit into
// the take-off's input-edit flag; every room shown starts an undo history
// of its own, so that 元に戻す never brings another room's lines.
TEST_P(TakeoffScreenTest, SavingInPlaceMarksTheEditAndEachRoomUndoesOnlyItself)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    room(4, QStringLiteral(" 1"), QStringLiteral("102"));
    // Gives room 4 a first line that differs from room 3's A*B; otherwise lines brought over from
    // the wrong room could not be told apart.
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = '5*5' WHERE キー１ = 4 AND キー３ = 1"));
    // Reads the flag from the database at each call, so it shows what has been stored so far.
    const auto edited = [&] { return db_->scalar(QStringLiteral("SELECT 仕上 FROM 入力編集ﾁｪｯｸ")).toInt(); };
    // Starts from 0, so a 1 read later was set by the screen.
    db_->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 仕上 = 0"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    platform::GridModel& g = d9->room().ss;
    messages_->clear();

    EXPECT_FALSE(d9->commandButton(13).isHidden());
    EXPECT_EQ(d9->commandButton(13).text(), QStringLiteral("上書"));
    g.setText(ss::Zogensiki, 3, QStringLiteral("9*9"));
    // The formula is written to the model directly, so the test sets the changed flag itself.
    // Saving turns this flag into 仕上 = 1.
    d9->room().changed = true;
    d9->commandButton(13).click();
    EXPECT_EQ(d9->openRoomKey(), 3) << boxes().toStdString();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE キー１ = 3")).toInt(), 3);
    EXPECT_EQ(edited(), 1);
    // The saved room is where its undo history starts.
    d9->undoGrid();
    // An undo that went back past the save would empty row 3 again.
    EXPECT_EQ(g.text(ss::Zogensiki, 3), QStringLiteral("9*9"));

    // These leave steps in the history of room 3. If the history were carried along, the undo in
    // room 4 would step back into them.
    d9->addRows(); // changes of room 3 taken into its history
    d9->addRows();
    d9->commandButton(5).click(); // 次の部屋
    ASSERT_EQ(d9->openRoomKey(), 4) << boxes().toStdString();
    // Set back to 0 because the save above has already marked the edit; the check after the close
    // needs a mark of its own.
    db_->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 仕上 = 0"));
    d9->undoGrid();
    // Room 3 has A*B in row 1 and 9*9 in row 3, so the stored 5*5 and an empty row 3 prove that
    // room 4 is untouched.
    EXPECT_EQ(g.text(ss::Zogensiki, 1), QStringLiteral("5*5"));
    EXPECT_EQ(g.text(ss::Zogensiki, 3), QString());

    // An edit that the close saves is marked too.
    g.setText(ss::Zogensiki, 2, QStringLiteral("3*3"));
    d9->room().changed = true;
    EXPECT_TRUE(d9->close()) << boxes().toStdString();
    EXPECT_EQ(edited(), 1);
    EXPECT_TRUE(shell->close());
}

// A minus finish whose formula multiplies a fitting symbol is asked about
// before the room is left by the close or for the room list; No keeps it.
TEST_P(TakeoffScreenTest, AMinusFinishMultiplyingAFittingAsksBeforeTheRoomIsLeft)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    // The fitting is not stored: the formula check would refuse the save.
    QAction* check = shell->action(QStringLiteral("SkipZogen"));
    // trigger() flips the action, so it is used only when the action is checked; on an unchecked
    // one it would turn on what this test needs off.
    if (check->isChecked())
        check->trigger();
    QPointer<Data_D9> d9 = open(*shell, 3);
    platform::GridModel& g = d9->room().ss;
    // The minus part stands on row 1 and the fitting symbol on row 2. Both are rows of one item,
    // so the check has to look at the whole item and not at a single row.
    g.setText(ss::MinusBuiCode, 1, QStringLiteral("1"));
    g.setText(ss::Zogensiki, 2, QStringLiteral("AW1*2"));
    // Step 0 leaves by the close, step 1 for the room list. Both must ask once and, on No, keep
    // room 3 open; the conditional runs one of the two calls per pass.
    for (int step = 0; step < 2; ++step) {
        messages_->clear();
        messages_->answer(mb::No);
        EXPECT_FALSE(step == 0 ? d9->close() : d9->showRoomList());
        ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
        EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("マイナス仕上計算"));
        EXPECT_EQ(d9->openRoomKey(), 3);
        EXPECT_FALSE(d9->isClosed());
    }
    // Yes leaves the room for the list; the fitting reference goes with it.
    d9->commandButton(8).click();
    QPointer<QWidget> reference = qobject_cast<QWidget*>(shell->project().toolWindows().find(QStringLiteral("Data_D9_TateguS")));
    ASSERT_FALSE(reference.isNull());
    EXPECT_TRUE(reference->isVisible());
    messages_->clear();
    messages_->answer(mb::Yes);
    EXPECT_TRUE(d9->showRoomList()) << boxes().toStdString();
    // Leaving may destroy the reference window or only hide it, and either will do. The null test
    // stands first so that a destroyed window is not asked.
    EXPECT_TRUE(reference.isNull() || !reference->isVisible());
    messages_->clear();
    messages_->answer(mb::Yes);
    EXPECT_TRUE(d9->close()) << boxes().toStdString();
    check->trigger();
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, RoomsAnotherLoginHoldsAreNotTaken)
{
    // Three neighbours numbered 103, 104 and 105. The middle one will be held by the other login,
    // which leaves a free room behind it.
    for (long long k : {3, 4, 5})
        room(k, QStringLiteral(" 1"), QString::number(100 + k));
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = ?, 排他区分 = '1' WHERE キー１ = 3"), {Value(s_.loginName)});
    // The other login works on its own connection.
    app::AppState other;
    // This name has to appear in the refusal message, so it shows whose lock was found.
    other.loginName = QStringLiteral("佐藤");
    ASSERT_TRUE(mdlChgSQL::setLockD1(other, *db_, other.loginName, 4, 1, 1));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    d9->room().spD11.setText(5, 1, QStringLiteral("応接室"));
    messages_->clear();
    // The room is saved before the lock on the next one is tried. The move fails, but the new name
    // of room 3 is already stored and its lock is still held.
    EXPECT_FALSE(d9->moveRoom(false));
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("「 佐藤 」 が編集中です。"));
    EXPECT_EQ(d9->openRoomKey(), 3); // kept, saved and locked
    EXPECT_EQ(login(3), s_.loginName);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 部屋名称 FROM O_仕上拾Ｄ１ WHERE キー１ = 3")).toDisplayText().trimmed(),
              QStringLiteral("応接室"));
    // The button tells whether a next room exists, not whether it is free; the lock may be
    // released at any time.
    EXPECT_TRUE(d9->commandButton(5).isEnabled());

    // The delete skips the held neighbour.
    messages_->answer(mb::Yes);
    // Room 3 is deleted, room 4 is held, so room 5 opens. After a delete the screen cannot stay
    // where it was, so it looks further instead of refusing as the move does.
    EXPECT_TRUE(d9->deleteRoom());
    EXPECT_EQ(d9->openRoomKey(), 5);
    // Passing over room 4 must not take or clear the other login's lock.
    EXPECT_EQ(login(4), QStringLiteral("佐藤"));
    EXPECT_EQ(login(5), s_.loginName);
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, ListMismatchAsksThroughTheMismatchWindow)
{
    // The room's line has part 001, finish 0000000001 and the name ﾋﾞﾆﾙ床ｼｰﾄ. The list line below
    // has the same codes with the name ﾀｲﾙｶｰﾍﾟｯﾄ, so the two match by code and differ in name.
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    // The list holds the room's finish under another name.
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, "
                                "振替科目, 資料有無, 集計ｺｰﾄﾞ, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 単位, "
                                "変換係数, 集計先部位ｺｰﾄﾞ, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('B1', 1, 0, 1, '001', "
                                "'0000000001', '001', '0000000001', '000', '', '   ', '   ', '999', ' ', '00', 'ﾀｲﾙｶｰﾍﾟｯﾄ', "
                                "'   ', '   ', '', 'C', '      ', '   ', 1, 0, 0)"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    messages_->clear();
    EXPECT_TRUE(d9->saveInPlace()); // 上書 registers without comparing
    // Leaving compares: the window asks, はい takes the list's lines.
    QStringList shown;
    // leaveRoomForMove does not return until its window is answered, so the answer has to come
    // from a timer that fires while that window waits.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* js = qobject_cast<takeoff::ui::Frm_JSInfo*>(w); js && js->isVisible()) {
                // The text is read before the click, since the click may close the window.
                shown << js->grid()->item(0, 1)->text();
                js->yesButton()->click();
            }
    });
    // The timer repeats, so it catches the window whenever it appears. It would also answer a
    // second one, which the size check below then reports.
    answer.start(10);
    EXPECT_TRUE(d9->leaveRoomForMove()) << boxes().toStdString();
    d9->DataS4_After(1); // the saved room as stored
    ASSERT_EQ(shown.size(), 1); // asked once: after はい the room holds the list's lines
    // Only the end of the text is compared; what stands before it is left open.
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("が一致しません")));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上名称 FROM O_仕上拾Ｄ９ WHERE キー１ = 3 AND キー３ = 1")).toDisplayText().trimmed(),
              QStringLiteral("ﾀｲﾙｶｰﾍﾟｯﾄ"));
    // From here nothing presses the button any more; the close has to go through without asking.
    answer.stop();
    EXPECT_TRUE(d9->close()) << shown.join(u',').toStdString();
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffScreenTest, RegisteringTheItemUnderTheCursorAddsItToTheList)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    messages_->clear();
    // Row 2 has a formula but no codes, so it is no main finish row and registering is refused
    // with a message.
    d9->room().ss.setActiveCell(ss::Zogensiki, 2);
    EXPECT_FALSE(d9->registerFinish());
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("主仕上の行を選択してください。"));
    // Row 1 carries the part and finish codes under which the list stores the finish.
    d9->room().ss.setActiveCell(ss::SiageCode, 1);
    EXPECT_TRUE(d9->registerFinish()) << boxes().toStdString();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001' AND "
                                         "仕上表仕上ｺｰﾄﾞ = '0000000001'"))
                  .toDisplayText()
                  .trimmed(),
              QStringLiteral("ﾋﾞﾆﾙ床ｼｰﾄ"));
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

// 参照 › 仕上ﾘｽﾄﾌｧｲﾙ(&F) opens the project's library read-only beside the
// take-off; a double click on a line pastes its finish into the open room
// at the active row.
TEST_P(TakeoffScreenTest, LibraryFromTheMenuPastesAFinishIntoTheOpenRoom)
{
    const auto libConnection = shellMaster(kShellFinishList);
    Connection& lib = *libConnection;
    // The library is a database of its own and has to exist before the menu item opens it.
    schema::createDatabase(lib, schema::databaseLike(schema::kFinishListFileTemplate, QStringLiteral("Q80_仕上L")));
    for (int eda : {1, 2})
        lib.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                   "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 振替科目, 罫線指示) "
                                   "VALUES ('B1', ?, 0, ?, '001', '0000000005', ?, ?, ?, '1', '010', ?)"),
                    {Value(eda), Value(eda), Value(eda == 1 ? QStringLiteral("001") : QStringLiteral("   ")),
                     Value(eda == 1 ? QStringLiteral("0000000005") : QString(10, u' ')),
                     Value(eda == 1 ? QStringLiteral("LIBFLOOR") : QStringLiteral("LIBBASE")), Value(eda == 1 ? 1 : 0)});
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    auto* item = d9->findChild<QAction*>(QStringLiteral("mnu_SiageListFile"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ(&F)"));
    item->trigger();
    auto* w = qobject_cast<Data_SL*>(shell->project().toolWindows().find(QStringLiteral("Data_SL")));
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ参照"));
    // setCurrentIndex does not raise activated, which Qt keeps for a choice by the user, so the
    // signal is emitted by hand on the next line.
    w->Combo1->setCurrentIndex(1);
    emit w->Combo1->activated(1);
    // An ASSERT, because the double click below needs this line to be in the grid.
    ASSERT_EQ(w->grid().text(finishlist::col::MatName, 1), QStringLiteral("LIBFLOOR"));
    // The paste goes to the active row of the room. Row 3 is the first free one, so the two
    // library lines land in rows 3 and 4.
    d9->room().ss.setActiveCell(ss::ZairyoName, 3);
    // The user's double click on the line's name.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QRect line = w->view()->cellRect(finishlist::col::MatName, 1);
    ASSERT_FALSE(line.isEmpty());
    // The viewport gets the event, because it is the child widget of a scrolling view that
    // receives the mouse, and the rectangle is taken in its coordinates.
    QTest::mouseDClick(w->view()->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(d9->room().ss.text(ss::ZairyoName, 3), QStringLiteral("LIBFLOOR")) << boxes().toStdString();
    EXPECT_EQ(d9->room().ss.text(ss::ZairyoName, 4), QStringLiteral("LIBBASE"));
    EXPECT_EQ(d9->room().ss.text(ss::Zogensiki, 1), QStringLiteral("A*B")); // the room's own lines stay
    w->close();
    // The library's 下地材 line has a unit and no conversion factor: the
    // room check asks, and the room is saved as it stands.
    messages_->answer(mb::Yes);
    EXPECT_TRUE(d9->close()) << boxes().toStdString();
    // Shows that the question was really put, and that the close did not simply pass without a
    // check.
    EXPECT_TRUE(boxes().contains(QStringLiteral("変換係数を入力する"))) << boxes().toStdString();
    EXPECT_TRUE(shell->close());
}

TEST(TakeoffErrorListWindows, RoomErrorListHandsTheRoomToItsJump)
{
    // Records the key of each row it is handed in place of opening a room. It is declared before
    // the window that keeps a pointer to it, so it is destroyed after it.
    struct Jump : takeoff::ui::RoomErrorJump {
        QStringList keys;
        void jumpToRoom(const takeoff::screen::RoomErrorRow& r) override { keys << r.key; }
    } jump;
    takeoff::ui::Frm_ErrorListHeya w(&jump);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("部屋エラー表示"));
    w.list().setErrorInfo({QStringLiteral("GG"), QStringLiteral("12"), QStringLiteral("40"), 1, QStringLiteral("0")});
    // The floor GG is shown as the exterior take-off, so the user reads the category and not the
    // code.
    EXPECT_EQ(w.list().grid().text(1, 1), QStringLiteral("仕上拾い外部"));
    emit w.view().cellDoubleClicked(2, 0);
    emit w.view().cellDoubleClicked(2, 1);
    // Two double clicks on the same table row, in columns 0 and 1, give one jump: one of the
    // columns does not lead to the room.
    EXPECT_EQ(jump.keys, QStringList{QStringLiteral("40")});
}

// Value-parameterised cases run only for an instantiated suite. The case that follows belongs to
// it as well, since googletest pairs cases and values when the program starts.
TEV_DB_TEST_SUITE(TakeoffScreenTest);

TEST_P(TakeoffScreenTest, ARoomWithASourceRoomShowsBothTotalsWhenOpened)
{
    room(3, QStringLiteral(" 1"), QStringLiteral("101"));
    room(4, QStringLiteral(" 2"), QStringLiteral("101"));
    // Room 4 names room 3 as its source by floor and number, not by key. Both must be written as
    // stored, ' 1' and ' 101' with their padding, or the source is not found.
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 元の部屋階 = ' 1', 元の部屋部屋ＮＯ = ' 101' WHERE キー１ = 4"));
    // Floor items (parts 010 to 019) carry the document flag.
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 資料有無 = '1'"));
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 仕上ﾘｽﾄｺｰﾄﾞ部位 = '010' WHERE キー３ = 1"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    // As the shell makes it: with the calculation's source-room services.
    auto* screen = new Data_D9(shell->project(), shell);
    screen->setWindowFlag(Qt::Window);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // The reason open is not used here. The links are set before DataS4_After, because the totals
    // are already worked out while the room is being shown.
    screen->setRecalcLinks(std::make_unique<wiring::TakeoffRecalcLinks>(shell->project().project(), 0));
    screen->setCategory(0);
    screen->setTakenRoom(3, false);
    // Takes the lock that the room list would have taken, so that the move to room 4 starts from a
    // held room.
    takeoff::roomlist::RoomLocks(shell->project()).moveRoomLock(0, 3);
    screen->DataS4_After(1);
    screen->Display();
    QPointer<Data_D9> d9 = screen;
    // 5*4 + 2*3 = 20 + 6.
    EXPECT_EQ(d9->quantityLabel(0).text(), QStringLiteral("26.00")); // the source room alone
    // 次の部屋: the room that names it shows its own items and the source's.
    ASSERT_TRUE(d9->moveRoom(false)) << boxes().toStdString();
    ASSERT_EQ(d9->openRoomKey(), 4);
    QStringList opened, recalculated;
    for (int i = 0; i < 5; ++i)
        opened << d9->quantityLabel(i).text();
    // Calculates the open room again without any edit, so the totals must not change.
    d9->commandButton(10).click(); // 部屋計算
    for (int i = 0; i < 5; ++i)
        recalculated << d9->quantityLabel(i).text();
    EXPECT_EQ(opened[0], QStringLiteral("52.00")); // 26 of its own, 26 of the source room
    // Opening and 部屋計算 must agree in the five totals; a difference would mean that opening left
    // out the source room or counted it twice.
    EXPECT_EQ(opened, recalculated);
    EXPECT_TRUE(d9->close());
    EXPECT_TRUE(shell->close());
}

} // namespace takeoff_screen_test
