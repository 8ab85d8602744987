// The take-off screen's keys and editing through its widgets: Enter and
// Shift+Enter walks of the item grid and the header by input mode and
// category, driven by key events; the key filters of the item grid; F1 per
// column opening its picker and the picked name coming back; the clipboard
// with its code/name pairs and the input mode's protected columns; the row
// commands and the names pasted from a spreadsheet.
#include "room_project_fixture.h"

#include "main/takeoff_screens.h"
#include "masters/ui/picker_window.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "support/grid_pick.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/roomlist/room_store.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_s4.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <tuple>

namespace takeoff_keys_test {

using namespace filestest;
using platform::Value;
using takeoff::screen::ItemView;
using takeoff::ui::Data_D9;
namespace ss = finishlist::layout::ss;
namespace mb = platform::mb;

namespace {

class TakeoffKeysTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = s_.openDatabase(QStringLiteral("Q80_部屋"));
        db_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '012', '床材')"));
        db_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '00', '012', '000', '内装')"));
        room(3, QStringLiteral(" 1"), QStringLiteral("101"));
        room(4, QStringLiteral("GG"), QStringLiteral("1"));
        room(5, QStringLiteral("ZZ"), QStringLiteral("1"));
        shell_ = openShell();
    }
    void TearDown() override
    {
        if (d9_)
            d9_->close();
        if (shell_)
            shell_->close();
        db_.reset();
        RoomProject::TearDown();
    }
    void room(long long key, const QString& floor, const QString& no)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                    "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ, ＳＥＱＮＯ) "
                                    "VALUES ('D1', ?, ?, ?, ?, '  ', ?, '会議室', '  500', '  400', '  240', ' 60', ' ', 0, 0, ?)"),
                     {Value(key), Value(key), Value(key), Value(floor), Value(no.rightJustified(4)), Value(key * 100)});
    }
    // The take-off screen on room `key` in display mode `mode` (1 N, 2 C, 3 Z, 4 K).
    Data_D9& open(long long key, int category, ItemView mode = ItemView::Names)
    {
        d9_ = new Data_D9(shell_->project(), shell_);
        d9_->setWindowFlag(Qt::Window);
        d9_->setAttribute(Qt::WA_DeleteOnClose);
        d9_->setCategory(category);
        d9_->setTakenRoom(key, false);
        d9_->DataS4_After(1);
        d9_->Display();
        d9_->Field_Change(mode);
        return *d9_;
    }
    static void focus(QWidget& w)
    {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(&w, &in);
    }
    // The cells Enter (or Shift+Enter) walks to from (col, row), `n` keys.
    QStringList walk(int col, int row, int n, bool shift = false)
    {
        platform::GridView& v = d9_->itemView();
        d9_->room().ss.setActiveCell(col, row);
        focus(v);
        QStringList out;
        for (int i = 0; i < n; ++i) {
            QTest::keyClick(&v, Qt::Key_Return, shift ? Qt::ShiftModifier : Qt::NoModifier);
            const platform::GridModel& g = d9_->room().ss;
            out << (g.activeRow() == row ? QString::number(g.activeCol())
                                         : QStringLiteral("%1@%2").arg(g.activeCol()).arg(g.activeRow()));
        }
        return out;
    }
    static QStringList split(const char* s) { return QString::fromLatin1(s).split(u' '); }
    // Typed keys go where the keyboard sends them: to the cell editor once
    // the first key opened it, else to the grid.
    static void keys(platform::GridView& v, const QString& text)
    {
        for (QChar ch : text) {
            QWidget* target = v.isEditing() && v.editorWidget() ? v.editorWidget() : &v;
            const int key = ch.unicode() < 128 ? QChar(ch).toUpper().unicode() : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &release);
        }
    }
    void typeInto(int col, int row, const QString& text)
    {
        platform::GridView& v = d9_->itemView();
        d9_->room().ss.setActiveCell(col, row);
        focus(v);
        keys(v, text);
        if (v.isEditing())
            v.stopEdit();
    }

    std::unique_ptr<Connection> db_;
    QPointer<MDI_data_main> shell_;
    QPointer<Data_D9> d9_;
};

} // namespace

TEST_P(TakeoffKeysTest, EnterWalksTheItemGridByInputModeAndCategory)
{
    ASSERT_FALSE(shell_.isNull());
    struct Case {
        long long room;
        int category;
        ItemView mode;
        int col;
        bool shift;
        const char* cells;
    };
    const Case cases[] = {
        // N, interior: the names, then on to column 2 of the next row.
        {3, 0, ItemView::Names, 2, false, "3 4 6 8 10 17 18 20 23 24 26 27 2@6"},
        // C, interior and exterior: the codes; the exterior walks 22 too.
        {3, 0, ItemView::Codes, 1, false, "3 4 5 7 9 11 15 16 18 19 21 23 24 25 27 1@6"},
        {4, 1, ItemView::Codes, 19, false, "21 22 23 24 25 27 1@6"},
        // K: cost items row by row; the formula goes on to the next row's part.
        {3, 0, ItemView::CostItems, 10, false, "11 11@6"},
        {3, 0, ItemView::CostItems, 24, false, "2@6"},
        // Z: formula to the next row's memo.
        {3, 0, ItemView::Formulas, 23, false, "24 23@6"},
        // Miscellaneous rooms start a row at the finish code.
        {5, 2, ItemView::Names, 24, false, "3@6"},
        {5, 2, ItemView::Names, 11, false, "18"},
        // Shift+Enter back through the row and on to the row above.
        {3, 0, ItemView::Names, 27, true, "26 24 23 20 18 17 10 8 6 4 3 2 27@4"},
        {3, 0, ItemView::Codes, 27, true, "25 24 23 21 19 18 16 15 11 9 7 5 4 3 1 27@4"},
        {3, 0, ItemView::CostItems, 2, true, "24@4"},
        {5, 2, ItemView::Names, 3, true, "24@4"},
    };
    for (const Case& c : cases) {
        Data_D9& d9 = open(c.room, c.category, c.mode);
        const QStringList expected = split(c.cells);
        EXPECT_EQ(walk(c.col, 5, int(expected.size()), c.shift), expected)
            << "room " << c.room << " mode " << takeoff::screen::viewNumber(c.mode) << " from " << c.col
            << (c.shift ? " shift" : "");
        d9.room().changed = false;
        EXPECT_TRUE(d9.close());
    }
    // The first row and the last row stop the walk.
    Data_D9& d9 = open(3, 0, ItemView::Names);
    EXPECT_EQ(walk(2, 1, 1, true), QStringList{QStringLiteral("2")});
    const int last = d9.room().ss.maxRows();
    EXPECT_EQ(walk(27, last, 1), QStringList{QStringLiteral("27")});
}

// The grid scrolled to the right: the room shown after a save (a new
// room, the next room) starts again from its first columns.
TEST_P(TakeoffKeysTest, ARoomShownAfterASaveStartsFromTheFirstColumns)
{
    ASSERT_FALSE(shell_.isNull());
    Data_D9& d9 = open(3, 0, ItemView::Names);
    d9.resize(700, 900);
    d9.show();
    platform::GridModel& g = d9.room().ss;
    g.setLeftCol(ss::Zogensiki);
    ASSERT_GT(g.leftCol(), g.frozenCols() + 1);
    ASSERT_TRUE(d9.addRoom()) << boxes().toStdString();
    EXPECT_EQ(g.leftCol(), g.frozenCols() + 1);
    EXPECT_EQ(g.topRow(), 1);
}

// A row typed from its part to its formula in a window narrower than the
// grid: Enter after the formula goes on through the remark to the next
// row's part, which is scrolled back into view, and what is typed next is
// that row's part code, not a place or material.
TEST_P(TakeoffKeysTest, AfterTheFormulaEnterBringsTheNextRowsPartIntoView)
{
    ASSERT_FALSE(shell_.isNull());
    Data_D9& d9 = open(3, 0, ItemView::Names);
    d9.resize(700, 900);
    d9.show();
    platform::GridView& v = d9.itemView();
    platform::GridModel& g = d9.room().ss;
    g.setActiveCell(ss::BuiName, 1);
    v.setFocus();
    focus(v);
    const auto enter = [&] { QTest::keyClick(v.isEditing() && v.editorWidget() ? v.editorWidget() : &v, Qt::Key_Return); };
    keys(v, QStringLiteral("12"));
    enter();
    keys(v, QStringLiteral("1"));
    for (int i = 0; i < 12 && g.activeCol() != ss::Zogensiki; ++i)
        enter();
    ASSERT_EQ(g.activeCol(), ss::Zogensiki);
    keys(v, QStringLiteral("5.4*3.2"));
    enter();
    EXPECT_GT(g.leftCol(), 1); // the formula's end of the row is in view
    enter();
    enter();
    ASSERT_EQ(g.activeRow(), 2);
    EXPECT_EQ(g.activeCol(), ss::BuiName);
    const QRect cell = v.visualRect(g.cellIndex(ss::BuiName, 2));
    EXPECT_TRUE(v.viewport()->rect().contains(cell)) << cell.x() << " " << g.leftCol();
    keys(v, QStringLiteral("12"));
    EXPECT_EQ(g.text(ss::BuiCode, 2), QStringLiteral("12"));
    for (int c : {int(ss::BasyoCode), int(ss::BasyoName), int(ss::ZairyoCode), int(ss::ZairyoName)})
        EXPECT_EQ(g.text(c, 2), QString()) << c;
    EXPECT_EQ(g.text(ss::Zogensiki, 1), QStringLiteral("5.4*3.2"));
    d9.room().changed = false;
}

TEST_P(TakeoffKeysTest, ItemGridKeysRefuseWhatAColumnDoesNotTakeAndTurnDigitsIntoCodes)
{
    ASSERT_FALSE(shell_.isNull());
    Data_D9& d9 = open(3, 0, ItemView::Names);
    platform::GridModel& g = d9.room().ss;
    typeInto(ss::BuiName, 6, QStringLiteral("12"));
    EXPECT_EQ(g.text(ss::BuiCode, 6), QStringLiteral("12"));
    EXPECT_EQ(g.text(ss::BuiName, 6), QString()); // the digits are not typed into the name
    d9.itemView().moveActiveCell(ss::SiageCode, 6);
    EXPECT_EQ(g.text(ss::BuiName, 6), QStringLiteral("床材")); // leaving looks the name up
    typeInto(ss::BuiName, 6, QStringLiteral("3"));               // entered again: the code starts anew
    EXPECT_EQ(g.text(ss::BuiCode, 6), QStringLiteral("3"));

    typeInto(ss::SiageCode, 7, QStringLiteral("a1"));
    EXPECT_EQ(g.text(ss::SiageCode, 7), QStringLiteral("A1"));
    typeInto(ss::TaniCode, 7, QStringLiteral("b"));
    EXPECT_EQ(g.text(ss::TaniCode, 7), QStringLiteral("B"));
    typeInto(ss::Tani, 8, QStringLiteral("c"));
    EXPECT_EQ(g.text(ss::TaniCode, 8), QStringLiteral("C"));
    typeInto(ss::Siryo, 7, QStringLiteral("x"));
    EXPECT_EQ(g.text(ss::Siryo, 7), QString());
    typeInto(ss::Henkan, 7, QStringLiteral("1a.5"));
    EXPECT_DOUBLE_EQ(g.text(ss::Henkan, 7).toDouble(), 1.5);
    typeInto(ss::Zogensiki, 7, QStringLiteral("Ａ"));
    EXPECT_EQ(g.text(ss::Zogensiki, 7), QString()); // full width refused
    typeInto(ss::Zogensiki, 7, QStringLiteral("ｱ+1"));
    EXPECT_EQ(g.text(ss::Zogensiki, 7), QStringLiteral("ｱ+1"));
    typeInto(ss::Kamoku, 7, QStringLiteral("x5"));
    EXPECT_EQ(g.text(ss::Kamoku, 7), QStringLiteral("5"));
    // A paste from another program is refused in a code cell where typing
    // it would be: the part code keeps its digits, the finish code takes its code.
    focus(d9.itemView());
    for (const auto& [col, text, kept] :
         {std::tuple{ss::BuiCode, "床", "3"}, std::tuple{ss::SiageCode, "A-1", "A1"}, std::tuple{ss::Kamoku, "12", "12"}}) {
        g.setActiveCell(col, col == ss::BuiCode ? 6 : 7);
        g.setSelection(platform::CellRange(g.activeCol(), g.activeRow()));
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        d9.editPaste();
        EXPECT_EQ(g.text(col, g.activeRow()), QString::fromUtf8(kept)) << text;
    }
    d9.room().changed = false;
    g.clearBlock(platform::CellRange::rows(6, 8));
}

// A right-click in the cell being typed in opens the screen's pop-up, as on
// any other cell, not the text box's own menu; the typing goes on after it.
TEST_P(TakeoffKeysTest, RightClickInTheCellBeingTypedOpensThePopUpAndKeepsTheText)
{
    ASSERT_FALSE(shell_.isNull());
    Data_D9& d9 = open(3, 0, ItemView::Names);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d9));
    platform::GridView& v = d9.itemView();
    platform::GridModel& g = d9.room().ss;
    g.setActiveCell(ss::Zogensiki, 6);
    focus(v);
    keys(v, QStringLiteral("1+2"));
    ASSERT_TRUE(v.isEditing());

    testsupport::RightClickInEditor(v);
    EXPECT_EQ(QApplication::activePopupWidget(), &d9.popupMenu());
    ASSERT_TRUE(v.isEditing());
    EXPECT_EQ(v.editorText(), QStringLiteral("1+2"));
    d9.popupMenu().hide();
    keys(v, QStringLiteral("3"));
    v.stopEdit();
    EXPECT_EQ(g.text(ss::Zogensiki, 6), QStringLiteral("1+23"));
    d9.room().changed = false;
    g.clearBlock(platform::CellRange::rows(6, 6));
}

TEST_P(TakeoffKeysTest, HeaderEnterWalksThroughGridsAndBoxes)
{
    ASSERT_FALSE(shell_.isNull());
    Data_D9& d9 = open(3, 0, ItemView::Names);
    platform::GridView& spd11 = d9.headerView(11);
    auto enter = [](QWidget& w, bool shift = false) {
        QTest::keyClick(&w, Qt::Key_Return, shift ? Qt::ShiftModifier : Qt::NoModifier);
    };
    d9.room().spD11.setActiveCell(4, 1);
    enter(spd11);
    EXPECT_EQ(d9.room().spD11.activeCol(), 5);
    enter(spd11); // name mode, documents shown: the count of SpD15
    EXPECT_EQ(d9.activeControl(), QStringLiteral("SpD15"));
    EXPECT_EQ(d9.room().spD15.activeCol(), 1);
    d9.Field_Change(ItemView::Codes); // codes: the room-name code comes next
    d9.room().spD11.setActiveCell(5, 1);
    enter(spd11);
    EXPECT_EQ(d9.room().spD11.activeCol(), 6);
    d9.room().spD11.setActiveCell(4, 1);
    enter(spd11, true); // back to the interior floors of SpD14
    EXPECT_EQ(d9.activeControl(), QStringLiteral("SpD14"));
    EXPECT_EQ(d9.room().spD14.activeCol(), 3);

    // Floors take B and P (lower case raised), not other letters.
    d9.room().spD11.setActiveCell(2, 1);
    keys(spd11, QStringLiteral("bx"));
    spd11.stopEdit();
    EXPECT_EQ(d9.room().spD11.text(2, 1).trimmed(), QStringLiteral("B"));

    // The boxes: B to C, N to SpD16, the shape list back to the item grid.
    enter(d9.dimensionBox(1));
    EXPECT_EQ(d9.activeControl(), QStringLiteral("Txt_C"));
    enter(d9.areaBox(3));
    EXPECT_EQ(d9.activeControl(), QStringLiteral("SpD16"));
    EXPECT_EQ(d9.room().spD16.activeCol(), 1);
    enter(d9.shapeList(), true);
    EXPECT_EQ(d9.activeControl(), QStringLiteral("SS"));
    // Home goes to the first header field of an interior room.
    QTest::keyClick(&d9.areaBox(2), Qt::Key_Home);
    EXPECT_EQ(d9.activeControl(), QStringLiteral("SpD14"));
    d9.room().changed = false;
}

TEST_P(TakeoffKeysTest, F1OpensThePickerOfTheColumnAndThePickComesBack)
{
    ASSERT_FALSE(shell_.isNull());
    Data_D9& d9 = open(3, 0, ItemView::Names);
    PickerDesk& desk = program_->pickers().desk();
    d9.setPickerCalls(&desk);
    const std::pair<int, const char*> cases[] = {{ss::BuiName, "nt_bui_s"},   {ss::BasyoName, "nt_basyo_s"},
                                                 {ss::Kamoku, "nt_kamoku_s"},  {ss::Syukei, "nt_shukei_s"},
                                                 {ss::Tani, "tani"},           {ss::MinusBuiName, "nt_bui_s"}};
    platform::GridView& v = d9.itemView();
    for (const auto& [col, window] : cases) {
        desk.unload(QString::fromLatin1(window));
        d9.room().ss.setActiveCell(col, 6);
        QTest::keyClick(&v, Qt::Key_F1);
        EXPECT_TRUE(desk.window(QString::fromLatin1(window))) << "column " << col;
    }
    // The material list opens at the row's cost item.
    desk.unload(QStringLiteral("nt_zairyo_s"));
    d9.room().ss.setText(ss::Kamoku, 6, QStringLiteral("12"));
    d9.room().ss.setActiveCell(ss::ZairyoName, 6);
    QTest::keyClick(&v, Qt::Key_F1);
    PickerWindow* materials = desk.window(QStringLiteral("nt_zairyo_s"));
    ASSERT_TRUE(materials);
    EXPECT_EQ(materials->kamokuCd(), QStringLiteral("012"));
    d9.room().ss.setText(ss::Kamoku, 6, QString());
    desk.unload(QStringLiteral("nt_zairyo_s"));
    // A column without a reference opens nothing.
    desk.unload(QStringLiteral("nt_bui_s"));
    d9.room().ss.setActiveCell(ss::Gyokei, 6);
    QTest::keyClick(&v, Qt::Key_F1);
    EXPECT_FALSE(desk.window(QStringLiteral("nt_bui_s")));

    // The part picked lands in the cell F1 was pressed on, with its name;
    // the picker stays open and serves the cell entered next.
    d9.room().ss.setActiveCell(ss::BuiName, 6);
    QTest::keyClick(&v, Qt::Key_F1);
    PickerWindow* picker = desk.window(QStringLiteral("nt_bui_s"));
    ASSERT_TRUE(picker);
    int row = 0;
    for (int r = 1; r <= picker->list().maxRows() && !row; ++r)
        if (picker->list().text(picker->kind().nameCell(), r) == u"床材")
            row = r;
    ASSERT_GT(row, 0);
    picker->pickRow(row);
    EXPECT_EQ(d9.room().ss.text(ss::BuiCode, 6), QStringLiteral("12"));
    EXPECT_EQ(d9.room().ss.text(ss::BuiName, 6), QStringLiteral("床材"));
    v.moveActiveCell(ss::BuiName, 9);
    picker->pickRow(row);
    EXPECT_EQ(d9.room().ss.text(ss::BuiCode, 9), QStringLiteral("12"));
    d9.room().ss.clearBlock(platform::CellRange::rows(6, 12));
    EXPECT_TRUE(d9.room().changed);
    d9.room().changed = false;
    desk.unload(QStringLiteral("nt_bui_s"));
}

TEST_P(TakeoffKeysTest, ClipboardKeepsPairsTogetherAndTheInputModesProtectedColumns)
{
    ASSERT_FALSE(shell_.isNull());
    Data_D9& d9 = open(3, 0, ItemView::Names);
    platform::GridModel& g = d9.room().ss;
    platform::GridView& v = d9.itemView();
    focus(v);
    // Copy widens to whole code/name pairs.
    struct Extent {
        int c1, c2, cols;
    };
    for (const Extent& e : {Extent{8, 8, 1}, Extent{1, 7, 7}, Extent{2, 9, 9}}) {
        g.setActiveCell(e.c1, 10);
        g.setSelection(platform::CellRange(e.c1, 10, e.c2, 10));
        d9.editCopy();
        EXPECT_EQ(d9.copyState().CopyCols, e.cols) << e.c1 << "-" << e.c2;
        EXPECT_EQ(d9.copyState().CopyRows, 0);
    }

    // A block of columns 11 to 21 pasted in N keeps 11, 15 and 21; in C it changes them.
    auto source = [&] {
        const char* values[] = {"5", "", "", "", "7", "", "", "", "", "", "1"};
        for (int c = 11; c <= 21; ++c)
            g.setText(c, 10, QString::fromLatin1(values[c - 11]));
    };
    auto target = [&](int row) {
        g.setText(ss::Kamoku, row, QStringLiteral("9"));
        g.setText(ss::Syukei, row, QStringLiteral("3"));
        g.setText(ss::Ketugou, row, QString());
    };
    for (ItemView mode : {ItemView::Names, ItemView::Codes}) {
        d9.Field_Change(mode);
        source();
        target(11);
        g.setActiveCell(11, 10);
        g.setSelection(platform::CellRange(11, 10, 21, 10));
        d9.editCopy();
        g.setActiveCell(11, 11);
        g.setSelection(platform::CellRange(11, 11));
        d9.editPaste();
        const bool names = mode == ItemView::Names;
        EXPECT_EQ(g.text(ss::Kamoku, 11), names ? QStringLiteral("9") : QStringLiteral("5"))
            << takeoff::screen::viewNumber(mode);
        EXPECT_EQ(g.text(ss::Syukei, 11), names ? QStringLiteral("3") : QStringLiteral("7"))
            << takeoff::screen::viewNumber(mode);
        EXPECT_EQ(g.text(ss::Ketugou, 11), names ? QString() : QStringLiteral("1"))
            << takeoff::screen::viewNumber(mode);
    }

    // Pasted codes get the names a typed code gets.
    d9.Field_Change(ItemView::Codes);
    g.setText(ss::BuiCode, 12, QStringLiteral("12"));
    g.setText(ss::TaniCode, 12, QStringLiteral("0"));
    g.setActiveCell(1, 12);
    g.setSelection(platform::CellRange(1, 12, 16, 12));
    d9.editCopy();
    g.setActiveCell(1, 13);
    g.setSelection(platform::CellRange(1, 13));
    d9.editPaste();
    EXPECT_EQ(g.text(ss::BuiCode, 13), QStringLiteral("12"));
    d9.leaveItemCell(ss::TaniCode, 12, ss::TaniCode, 12);
    EXPECT_EQ(g.text(ss::Tani, 13), g.text(ss::Tani, 12));

    // Clear in C of columns 5 to 10 empties the codes and keeps the names.
    for (int c = 5; c <= 10; ++c)
        g.setText(c, 14, QStringLiteral("x%1").arg(c));
    g.setActiveCell(5, 14);
    g.setSelection(platform::CellRange(5, 14, 10, 14));
    d9.editClear();
    QStringList left;
    for (int c = 5; c <= 10; ++c)
        left << g.text(c, 14);
    EXPECT_EQ(left, (QStringList{"", "x6", "", "x8", "", "x10"}));
    d9.room().changed = false;
    g.clearBlock(platform::CellRange::rows(10, 14));
}

TEST_P(TakeoffKeysTest, RowCommandsAndSpreadsheetNames)
{
    ASSERT_FALSE(shell_.isNull());
    Data_D9& d9 = open(3, 0, ItemView::Names);
    platform::GridModel& g = d9.room().ss;
    focus(d9.itemView());
    // Names pasted from a spreadsheet: one per line from the active row, an
    // empty line skips its row, names longer than 64 bytes are cut at a character.
    const QString longName = QString(40, QChar(u'壁'));
    QGuiApplication::clipboard()->setText(QStringLiteral("A\r\n\r\n") + longName + QStringLiteral("\tspec\r\n"));
    g.setActiveCell(ss::ZairyoName, 5);
    g.setText(ss::ZairyoName, 6, QStringLiteral("keep"));
    d9.excelNamePaste(2);
    EXPECT_EQ(g.text(ss::ZairyoName, 5), QStringLiteral("A"));
    EXPECT_EQ(g.text(ss::ZairyoName, 6), QStringLiteral("keep"));
    EXPECT_EQ(g.text(ss::ZairyoName, 7).remove(u'\n').remove(u'\r'), QString(32, QChar(u'壁')));
    EXPECT_EQ(g.text(ss::KikakuName, 7), QStringLiteral("spec"));

    // Delete asks first; Cancel keeps the rows.
    g.setSelection(platform::CellRange::rows(5, 6));
    messages_->answer(mb::Cancel);
    d9.deleteRows();
    EXPECT_EQ(g.text(ss::ZairyoName, 5), QStringLiteral("A"));
    // Ctrl+D on the grid is 行削除.
    messages_->answer(mb::OK);
    QTest::keyClick(&d9.itemView(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(g.text(ss::KikakuName, 5), QStringLiteral("spec"));
    // Blank rows go in above the selection.
    g.setActiveCell(1, 5);
    g.setSelection(platform::CellRange::rows(5, 5));
    d9.insertBlankRows();
    EXPECT_EQ(g.text(ss::KikakuName, 6), QStringLiteral("spec"));
    // The place of the header into the selected rows.
    d9.room().spD12.setText(1, 1, QStringLiteral("北側"));
    d9.room().spD12.setText(2, 1, QStringLiteral("3"));
    g.setActiveCell(ss::BasyoName, 8);
    g.setSelection(platform::CellRange(ss::BasyoName, 8, ss::BasyoName, 9));
    d9.placeNameSet();
    EXPECT_EQ(g.text(ss::BasyoName, 9), QStringLiteral("北側"));
    EXPECT_EQ(g.text(ss::BasyoCode, 8), QStringLiteral("3"));
    d9.room().changed = false;
}

TEST_P(TakeoffKeysTest, PreviousAndNextFollowTheRoomsOfTheCategory)
{
    ASSERT_FALSE(shell_.isNull());
    room(6, QStringLiteral(" 2"), QStringLiteral("201"));
    Data_D9& d9 = open(3, 0, ItemView::Names);
    EXPECT_FALSE(d9.commandButton(4).isEnabled()); // the first interior room
    EXPECT_TRUE(d9.commandButton(5).isEnabled());
    // A move closes the memory-formula copy, whose list leaves out the room
    // it was opened on, and sets the buttons for the room reached.
    d9.showMemoryCopy();
    QPointer<QWidget> copy = d9.aidWindow(QStringLiteral("Data_D9_MemoryCopy"));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(d9.moveRoom(false)) << boxes().toStdString();
    EXPECT_EQ(d9.openRoomKey(), 6);
    EXPECT_TRUE(copy.isNull() || !copy->isVisible());
    EXPECT_TRUE(d9.commandButton(4).isEnabled());
    EXPECT_FALSE(d9.commandButton(5).isEnabled());
    d9.close();
    Data_D9& ext = open(4, 1, ItemView::Names); // the only exterior room
    EXPECT_FALSE(ext.commandButton(4).isEnabled());
    EXPECT_FALSE(ext.commandButton(5).isEnabled());
    ext.close();
    Data_D9& last = open(6, 0, ItemView::Names);
    EXPECT_TRUE(last.commandButton(4).isEnabled());
    EXPECT_FALSE(last.commandButton(5).isEnabled());
}

TEST_P(TakeoffKeysTest, F7JumpsToTheHeaderOrALineOfTheRoom)
{
    ASSERT_FALSE(shell_.isNull());
    Data_D9& d9 = open(3, 0, ItemView::Names);
    platform::GridModel& g = d9.room().ss;
    g.setText(ss::Seq, 7, QStringLiteral("42"));
    g.setActiveCell(ss::Zogensiki, 2);
    messages_->answerText(QStringLiteral("42"));
    QTest::keyClick(&d9.itemView(), Qt::Key_F7);
    EXPECT_EQ(g.activeRow(), 7);
    EXPECT_EQ(g.activeCol(), ss::BuiName);
    // The room's own SEQ number: the header.
    messages_->answerText(d9.room().seqNo.trimmed());
    QTest::keyClick(&d9.itemView(), Qt::Key_F7);
    EXPECT_EQ(g.activeRow(), 1);
    EXPECT_EQ(d9.activeControl(), QStringLiteral("SpD11"));
    // Letters are no number: nothing moves.
    g.setActiveCell(ss::Zogensiki, 3);
    messages_->answerText(QStringLiteral("4x"));
    QTest::keyClick(&d9.itemView(), Qt::Key_F7);
    EXPECT_EQ(g.activeRow(), 3);
    g.setText(ss::Seq, 7, QString());
    d9.room().changed = false;
}

TEST_P(TakeoffKeysTest, TheShellsEditMenuRunsTheScreensCommands)
{
    ASSERT_FALSE(shell_.isNull());
    QMenu* edit = shell_->menu(QStringLiteral("mnu_HENSYUU"));
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->menuAction()->isEnabled()); // nothing to edit yet
    Data_D9& d9 = open(3, 0, ItemView::Names);
    wiring::connectTakeoffEdit(*shell_, d9);
    EXPECT_TRUE(edit->menuAction()->isEnabled());
    auto run = [&](const char* item) {
        emit edit->aboutToShow();
        QAction* a = shell_->action(QString::fromLatin1(item));
        EXPECT_TRUE(a && a->isEnabled()) << item;
        if (a && a->isEnabled())
            a->trigger();
    };
    platform::GridModel& g = d9.room().ss;
    focus(d9.itemView());
    g.setText(ss::ZairyoName, 10, QStringLiteral("石膏ﾎﾞｰﾄﾞ"));
    g.setActiveCell(ss::ZairyoName, 10);
    g.setSelection(platform::CellRange(ss::ZairyoName, 10, ss::ZairyoName, 10));
    run("mnu_COPY");
    EXPECT_EQ(d9.copyState().CopyCols, 1); // the name with its code, as the screen copies
    g.setActiveCell(ss::ZairyoName, 11);
    g.setSelection(platform::CellRange(ss::ZairyoName, 11));
    run("mnu_PASTE");
    EXPECT_EQ(g.text(ss::ZairyoName, 11), QStringLiteral("石膏ﾎﾞｰﾄﾞ"));
    run("mnu_CLEAR");
    EXPECT_EQ(g.text(ss::ZairyoName, 11), QString());

    // The row items follow the selection: whole rows only.
    emit edit->aboutToShow();
    EXPECT_FALSE(shell_->action(QStringLiteral("mnu_DELETE"))->isEnabled());
    g.setSelection(platform::CellRange::rows(10, 10));
    run("mnu_INSERT_SPC");
    EXPECT_EQ(g.text(ss::ZairyoName, 11), QStringLiteral("石膏ﾎﾞｰﾄﾞ"));
    g.setSelection(platform::CellRange::rows(10, 10));
    messages_->answer(mb::OK);
    run("mnu_DELETE");
    EXPECT_EQ(g.text(ss::ZairyoName, 10), QStringLiteral("石膏ﾎﾞｰﾄﾞ"));
    g.clearBlock(platform::CellRange::rows(9, 12));
    d9.room().changed = false;

    // The screen's own 編集 menu and its pop-up twin switch their row items alike.
    QMenu* own = d9.findChild<QMenu*>(QStringLiteral("mnu_Edit"));
    ASSERT_TRUE(own);
    g.setActiveCell(ss::Zogensiki, 5);
    g.setSelection(platform::CellRange(ss::Zogensiki, 5));
    emit own->aboutToShow();
    for (QMenu* m : {own, &d9.popupMenu()}) {
        for (QAction* a : m->actions()) {
            const QString n = a->objectName();
            if (n.endsWith(QStringLiteral("_Delete")) || n.endsWith(QStringLiteral("_AddRow"))) {
                EXPECT_EQ(a->isEnabled(), n.endsWith(QStringLiteral("_AddRow"))) << n.toStdString();
            }
        }
    }

    // A screen that shows no room (hidden while its room list is up) offers nothing.
    d9.hide();
    wiring::connectTakeoffEdit(*shell_, d9);
    EXPECT_FALSE(edit->menuAction()->isEnabled());
    d9.show();
    wiring::connectTakeoffEdit(*shell_, d9);
    EXPECT_TRUE(edit->menuAction()->isEnabled());

    // Gone with the screen.
    d9.room().changed = false;
    EXPECT_TRUE(d9.close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(edit->menuAction()->isEnabled());
}

TEV_DB_TEST_SUITE(TakeoffKeysTest);

TEST_P(TakeoffKeysTest, RowFixingFollowsTheRowCommandsAndEndsWithTheRoom)
{
    ASSERT_FALSE(shell_.isNull());
    room(6, QStringLiteral(" 2"), QStringLiteral("201"));
    auto action = [this](const char* name) {
        for (QAction* a : d9_->popupMenu().actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    // Other editions do not offer it.
    Data_D9& plain = open(3, 0, ItemView::Names);
    plain.Edit_Lock(2);
    ASSERT_NE(action("mnu_pop_RowKotei"), nullptr);
    EXPECT_FALSE(action("mnu_pop_RowKotei")->isVisible());
    EXPECT_FALSE(action("mnu_pop_RowKoteiSep")->isVisible());
    plain.close();

    shell_->project().state().kihonJohoOpt = 7;
    Data_D9& d9 = open(3, 0, ItemView::Names);
    platform::GridModel& g = d9.room().ss;
    for (int r = 1; r <= 20; ++r)
        g.setText(ss::ZairyoName, r, QStringLiteral("r%1").arg(r));
    d9.Edit_Lock(2);
    EXPECT_TRUE(action("mnu_pop_RowKotei")->isVisible());
    EXPECT_TRUE(action("mnu_pop_RowKotei")->isEnabled());
    EXPECT_FALSE(action("mnu_pop_RowKoteiClear")->isEnabled());

    // Rows 5 to 7 in view stay while the rest scrolls; 1 to 4 are hidden.
    g.setTopRow(5);
    g.setActiveCell(ss::ZairyoName, 8);
    g.setSelection(platform::CellRange::rows(8, 8));
    action("mnu_pop_RowKotei")->trigger();
    EXPECT_EQ(g.frozenRows(), 7);
    EXPECT_TRUE(g.isRowHidden(1));
    EXPECT_TRUE(g.isRowHidden(4));
    EXPECT_FALSE(g.isRowHidden(5));
    EXPECT_EQ(g.freezeLine().color, QColor(Qt::blue));
    EXPECT_FALSE(action("mnu_pop_RowKotei")->isEnabled());
    EXPECT_TRUE(action("mnu_pop_RowKoteiClear")->isEnabled());

    // Row commands: inside the fixed rows the fixing moves with the rows,
    // below them it stays; a delete of every fixed row in view keeps one.
    struct Step {
        const char* name;
        bool insert;
        int row1, row2, frozen;
        const char* lastFixedText;
    } steps[] = {
        {"two blank rows inside", true, 6, 7, 9, "r7"},
        {"a blank row below", true, 12, 12, 9, "r7"},
        {"every fixed row in view deleted", false, 5, 9, 5, "r8"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        g.setActiveCell(1, s.row1);
        g.setSelection(platform::CellRange::rows(s.row1, s.row2));
        if (s.insert) {
            d9.insertBlankRows();
        } else {
            messages_->answer(mb::OK);
            d9.deleteRows();
        }
        EXPECT_EQ(g.frozenRows(), s.frozen);
        EXPECT_EQ(g.text(ss::ZairyoName, s.frozen), QString::fromLatin1(s.lastFixedText));
        EXPECT_TRUE(g.isRowHidden(4));
        EXPECT_FALSE(g.isRowHidden(5));
    }

    // Releasing shows the hidden rows and scrolls back.
    action("mnu_pop_RowKoteiClear")->trigger();
    EXPECT_EQ(g.frozenRows(), 0);
    EXPECT_FALSE(g.isRowHidden(1));
    EXPECT_EQ(g.topRow(), 5);
    EXPECT_TRUE(action("mnu_pop_RowKotei")->isEnabled());
    // The formerly last fixed row keeps a bottom line: the grid's grey when
    // the next row goes on an item, black when it begins one.
    EXPECT_EQ(g.style(ss::ZairyoName, 5).border[3], (platform::BorderLine{Qt::SolidLine, QColor(192, 192, 192)}));
    g.setText(ss::SiageCode, 7, QStringLiteral("1001"));
    g.setSelection(platform::CellRange::rows(7, 7));
    d9.RowKotei_Set();
    ASSERT_EQ(g.frozenRows(), 6);
    action("mnu_pop_RowKoteiClear")->trigger();
    EXPECT_EQ(g.style(ss::BuiCode, 6).border[3], (platform::BorderLine{Qt::SolidLine, Qt::black}));
    g.setText(ss::SiageCode, 7, QString());

    // The next room starts without fixed rows.
    g.setSelection(platform::CellRange::rows(3, 3));
    g.setTopRow(1);
    d9.RowKotei_Set();
    EXPECT_EQ(g.frozenRows(), 2);
    g.clearBlock(platform::CellRange::rows(1, 30)); // nothing to check on leaving
    d9.room().changed = false;
    EXPECT_TRUE(d9.moveRoom(false)) << boxes().toStdString();
    EXPECT_EQ(d9.openRoomKey(), 6);
    EXPECT_EQ(g.frozenRows(), 0);
    EXPECT_FALSE(d9.rowFixing().fixed());

    // A close releases them, also one the room's checks refuse.
    g.setSelection(platform::CellRange::rows(3, 3));
    d9.RowKotei_Set();
    ASSERT_TRUE(d9.rowFixing().fixed());
    d9.room().memory.setText(finishlist::layout::mem::Comment, 1, QStringLiteral("no symbol"));
    messages_->clear();
    EXPECT_FALSE(d9.requestClose());
    EXPECT_FALSE(d9.rowFixing().fixed());
    EXPECT_EQ(g.frozenRows(), 0);
    d9.room().memory.setText(finishlist::layout::mem::Comment, 1, QString());
    d9.room().changed = false;
}

TEST_P(TakeoffKeysTest, TheDisplayModesHaveTheirMenuItemsAndTheStatusBarNamesTheirKeys)
{
    ASSERT_FALSE(shell_.isNull());
    Data_D9& d9 = open(3, 0, ItemView::Names);
    auto item = [&](QMenu& m, const char* name) {
        for (QAction* a : m.actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    QMenu& popup = d9.popupMenu();
    auto* view = d9.findChild<QMenu*>(QStringLiteral("mnu_Display"));
    ASSERT_NE(view, nullptr);
    for (QMenu* m : {&popup, view}) {
        const QString p = m == view ? QStringLiteral("mnu_") : QStringLiteral("mnu_pop_");
        for (const char* n : {"NameIn", "CodeIn", "ZIn", "SKIn", "VOff"})
            ASSERT_NE(item(*m, (p + QLatin1String(n)).toLatin1().constData()), nullptr) << n;
    }
    ASSERT_TRUE(item(*view, "mnu_CodeIn")->text().startsWith(QStringLiteral("ｺｰﾄﾞ表示(&Z)")));
    EXPECT_TRUE(item(*view, "mnu_CodeIn")->text().endsWith(QStringLiteral("\tF9")));
    // The item of the mode shown is disabled, the others enabled, in both menus.
    EXPECT_FALSE(item(*view, "mnu_NameIn")->isEnabled());
    EXPECT_TRUE(item(popup, "mnu_pop_CodeIn")->isEnabled());

    // ｺｰﾄﾞ表示 of the pop-up: the code columns shown, the name columns hidden.
    item(popup, "mnu_pop_CodeIn")->trigger();
    EXPECT_EQ(d9.displayMode(), ItemView::Codes);
    EXPECT_EQ(d9.modeLabel().text(), QStringLiteral("ｺｰﾄﾞ表示"));
    EXPECT_FALSE(d9.room().ss.isColHidden(ss::BuiCode));
    EXPECT_TRUE(d9.room().ss.isColHidden(ss::BuiName));
    EXPECT_FALSE(item(*view, "mnu_CodeIn")->isEnabled());
    EXPECT_TRUE(item(*view, "mnu_NameIn")->isEnabled());
    // 集計科目ｺｰﾄﾞ表示 disables 計非表示; from a mode 1 to 3 it shows that mode again.
    item(*view, "mnu_SKIn")->trigger();
    EXPECT_EQ(d9.displayMode(), ItemView::CostItems);
    EXPECT_FALSE(item(*view, "mnu_VOff")->isEnabled());
    item(*view, "mnu_ZIn")->trigger();
    EXPECT_TRUE(item(popup, "mnu_pop_VOff")->isEnabled());
    item(popup, "mnu_pop_VOff")->trigger();
    EXPECT_EQ(d9.displayMode(), ItemView::Formulas);
    d9.room().changed = false;
    EXPECT_TRUE(d9.close());

    // Shown in the shell, the take-off's function keys are in the status bar.
    shell_->button(QStringLiteral("Com_H5"))->click();
    auto* list = qobject_cast<takeoff::ui::Data_S4*>(shell_->project().toolWindows().find(QStringLiteral("Data_S4")));
    ASSERT_NE(list, nullptr) << boxes().toStdString();
    list->grid().setActiveCell(takeoff::roomlist::cName, 1);
    list->takeRoom();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<Data_D9> shown = wiring::openTakeoff(*shell_);
    ASSERT_FALSE(shown.isNull()) << boxes().toStdString();
    QStringList hints;
    for (int i = 1; i <= 11; ++i)
        if (!shell_->panel(i)->text().isEmpty())
            hints << shell_->panel(i)->text();
    EXPECT_EQ(hints, QString::fromUtf8("F1:ﾏｽﾀ参照 F4:区切り確認 F7:SEQ検索 F8:名称入力 F9:ｺｰﾄﾞ入力 F11:増減入力 F12:科目入力")
                         .split(u' '));
    shown->room().changed = false;
    ASSERT_TRUE(shown->requestClose());
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(shell_->panel(i)->text(), QString()) << i;
}

TEST_P(TakeoffKeysTest, TheMemoryGridWalksItsEntryCellsAndShowsItsValueAtOnce)
{
    ASSERT_FALSE(shell_.isNull());
    Data_D9& d9 = open(3, 0, ItemView::Names);
    d9.setMemoryShown(true);
    platform::GridView& v = d9.memoryView();
    platform::GridModel& m = d9.room().memory;
    namespace mem = finishlist::layout::mem;
    m.setActiveCell(mem::Kigo, 1);
    focus(v);
    v.setFocus();
    auto enter = [&](bool shift = false) {
        QWidget* target = v.isEditing() && v.editorWidget() ? v.editorWidget() : &v;
        QTest::keyClick(target, Qt::Key_Return, shift ? Qt::ShiftModifier : Qt::NoModifier);
        return QStringLiteral("%1@%2").arg(m.activeCol()).arg(m.activeRow());
    };
    keys(v, QStringLiteral("g"));
    EXPECT_EQ(enter(), QStringLiteral("2@1")); // 記号 → 計算式
    EXPECT_EQ(m.text(mem::Kigo, 1), QStringLiteral("G"));
    keys(v, QStringLiteral(".5*A"));
    EXPECT_EQ(enter(), QStringLiteral("4@1")); // 計算式 → コメント
    // The value shows as soon as the formula is left, the point given its 0.
    EXPECT_EQ(m.text(mem::Siki, 1), QStringLiteral("0.5*A"));
    EXPECT_DOUBLE_EQ(m.text(mem::Kei, 1).toDouble(), 2.5); // A is 5.00
    EXPECT_EQ(enter(), QStringLiteral("1@2"));              // コメント → 記号 of the next row
    EXPECT_EQ(enter(true), QStringLiteral("4@1"));          // and back
    EXPECT_EQ(enter(true), QStringLiteral("2@1"));
    EXPECT_EQ(enter(true), QStringLiteral("1@1"));
    EXPECT_EQ(enter(true), QStringLiteral("1@1")); // not above row 1
    // A dimension left evaluates the memory formulas again.
    d9.dimensionBox(0).setText(QStringLiteral("4"));
    d9.leaveDimension(0);
    EXPECT_DOUBLE_EQ(m.text(mem::Kei, 1).toDouble(), 2.0);
    d9.room().changed = false;
    d9.room().memoryChanged = false;
}

} // namespace takeoff_keys_test
