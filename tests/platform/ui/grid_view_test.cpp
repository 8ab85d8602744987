// The grid widget driven through real keyboard, mouse and input-method
// events on the offscreen platform, and one rendering check.
#include "platform/ui/gridview.h"

#include "support/grid_pick.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace grid_view_test {

using namespace platform;

namespace {

struct GridFixture : ::testing::Test {
    GridModel model{6, 30};
    GridView view;

    void SetUp() override
    {
        model.setCellType(CellRange::column(2), CellType::number(1));
        model.setCellType(CellRange::column(3), CellType::checkBox());
        model.setCellType(CellRange::column(4), CellType::comboBox(QStringLiteral("\t内部\t外部\t雑\t")));
        model.setCellType(CellRange::column(5), CellType::edit(6)); // six bytes
        view.setGridModel(&model);
        view.resize(500, 300);
        view.show();
        QApplication::setActiveWindow(&view);
        view.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    QWidget* focus() { return QApplication::focusWidget(); }
    // One key event per character, each to the widget that has the focus then.
    void type(const QString& s)
    {
        for (QChar c : s) {
            if (c.unicode() < 128) {
                QTest::keyClick(focus(), char(c.unicode()));
            } else {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(focus(), &press);
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(focus(), &release);
            }
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), k, m); }
    QPoint centre(int col, int row) { return view.cellRect(col, row).center(); }
    void commitIme(const QString& s)
    {
        QInputMethodEvent e;
        e.setCommitString(s);
        QApplication::sendEvent(focus(), &e);
    }
};

} // namespace

TEST_F(GridFixture, KeyboardEditsAndMovesLikeASpreadsheet)
{
    QSignalSpy changed(&view, &GridView::cellChanged);
    QSignalSpy editMode(&view, &GridView::editModeChanged);
    model.setText(1, 5, QStringLiteral("set by the program"));
    EXPECT_FALSE(model.changeMade());
    type(QStringLiteral("abc")); // typing starts an edit
    EXPECT_TRUE(view.isEditing());
    key(Qt::Key_Return);
    EXPECT_EQ(model.text(1, 1), QStringLiteral("abc"));
    EXPECT_TRUE(model.changeMade()); // the user's edit marks the grid changed
    EXPECT_EQ(model.activeRow(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(editMode.last().at(2).toBool(), false);
    EXPECT_EQ(editMode.last().at(3).toBool(), true);

    // Escape cancels; F2 edits at the end of the text.
    key(Qt::Key_Up);
    type(QStringLiteral("zzz"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(view.isEditing());
    EXPECT_EQ(model.text(1, 1), QStringLiteral("abc"));
    key(Qt::Key_F2);
    type(QStringLiteral("d"));
    key(Qt::Key_Tab);
    EXPECT_EQ(model.text(1, 1), QStringLiteral("abcd"));
    EXPECT_EQ(model.activeCol(), 2);

    // Number cell: only number characters are typed, decimals shown.
    type(QStringLiteral("1a2.5x"));
    key(Qt::Key_Down);
    EXPECT_EQ(model.text(2, 1), QStringLiteral("12.5"));
    EXPECT_EQ(model.activeRow(), 2);

    // Arrows, Shift+arrows extend the block, Delete clears it.
    model.setText(1, 2, QStringLiteral("x"));
    model.setText(2, 2, QStringLiteral("1"));
    key(Qt::Key_Left);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(model.selection(), CellRange(1, 2, 2, 2));
    key(Qt::Key_Delete);
    EXPECT_TRUE(model.isEmptyCell(1, 2));
    EXPECT_TRUE(model.isEmptyCell(2, 2));

    // Byte limit of the edit cell: six bytes, a double-byte character is not split.
    view.moveActiveCell(5, 3);
    type(QStringLiteral("ab漢字x"));
    key(Qt::Key_Return);
    EXPECT_EQ(model.text(5, 3), QStringLiteral("ab漢字"));
}

TEST_F(GridFixture, LeaveCellCanRefuseTheMove)
{
    int refusals = 0;
    QObject::connect(&view, &GridView::leaveCell, [&](int col, int row, int, int newRow, bool* cancel) {
        if (col == 1 && row == 1 && newRow == 2 && model.text(1, 1) == QLatin1String("bad")) {
            *cancel = true;
            ++refusals;
        }
    });
    type(QStringLiteral("bad"));
    key(Qt::Key_Return);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(model.activeRow(), 1);
    EXPECT_EQ(model.text(1, 1), QStringLiteral("bad")); // the edit itself is kept
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(1, 2));
    EXPECT_EQ(model.activeRow(), 1);
    model.setText(1, 1, QStringLiteral("good"));
    key(Qt::Key_Down);
    EXPECT_EQ(model.activeRow(), 2);
}

TEST_F(GridFixture, KeyEventsAndColumnFilters)
{
    view.setKeyFilter(1, [](int code) { return (code >= '0' && code <= '9') ? 1 : 0; });
    QObject::connect(&view, &GridView::keyPress, [](GridKeyEvent* e) {
        if (e->code == 'q')
            e->code = 'Q';
    });
    QObject::connect(&view, &GridView::keyDown, [](GridKeyEvent* e) {
        if (e->key == Qt::Key_F5)
            e->key = 0;
    });
    QSignalSpy ups(&view, &GridView::keyUp);
    type(QStringLiteral("a1q2"));
    key(Qt::Key_Return);
    EXPECT_EQ(model.text(1, 1), QStringLiteral("aQ"));
    EXPECT_GE(ups.count(), 4);
    const int row = model.activeRow();
    key(Qt::Key_F5);
    EXPECT_EQ(model.activeRow(), row);
}

// A paste, into the block or into the open editor, is refused where typing
// its text would be refused (a column's key filter, a number cell): the
// cell keeps its text and the bell sounds; the cells that take it are written.
TEST_F(GridFixture, APasteIsRefusedWhereTypingItWouldBe)
{
    view.setKeyFilter(1, [](int code) { return (code >= '0' && code <= '9') ? 0 : 1; });
    model.setText(1, 2, QStringLiteral("12"));
    model.setText(2, 2, QStringLiteral("3"));
    QSignalSpy refused(&view, &GridView::keyRefused);
    QGuiApplication::clipboard()->setText(QStringLiteral("ab\tx\r\n34\t5\r\n"));
    view.moveActiveCell(1, 2);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model.text(1, 2), QStringLiteral("12"));
    EXPECT_EQ(model.text(2, 2).toDouble(), 3); // a number cell keeps its number
    EXPECT_EQ(model.text(1, 3), QStringLiteral("34"));
    EXPECT_EQ(model.text(2, 3).toDouble(), 5);
    EXPECT_EQ(refused.count(), 1);
    // In the editor: "7a" is refused whole, "89" goes in.
    view.moveActiveCell(1, 4);
    type(QStringLiteral("6"));
    QGuiApplication::clipboard()->setText(QStringLiteral("7a"));
    view.editorPaste();
    EXPECT_EQ(view.editorText(), QStringLiteral("6"));
    EXPECT_EQ(refused.count(), 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("89"));
    view.editorPaste();
    EXPECT_EQ(view.editorText(), QStringLiteral("689"));
}

// A pick-only drop-down takes a pasted text only when it is one of its items
// (blanks around it aside), in the block and in its open list; an empty
// text empties it; anything else is refused with the bell.
TEST_F(GridFixture, APickOnlyListTakesOnlyItsItemsWhenPasted)
{
    model.setCellType(CellRange::column(3), platform::CellType::comboBox(QStringLiteral("\t本\tｍ"), false));
    model.setText(3, 1, QStringLiteral("ｍ"));
    QSignalSpy refused(&view, &GridView::keyRefused);
    const struct {
        const char* pasted;
        const char* kept;
        int bells;
    } cases[] = {{"箱", "ｍ", 1}, {" 本 ", "本", 1}, {" ", "", 1}, {"箱\t外部", "", 2}};
    for (const auto& c : cases) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        model.setSelection(CellRange(3, 1, 3, 1));
        view.pasteBlock();
        EXPECT_EQ(model.text(3, 1), QString::fromUtf8(c.kept)) << c.pasted;
        EXPECT_EQ(refused.count(), c.bells) << c.pasted;
    }
    EXPECT_EQ(model.text(4, 1), QStringLiteral("外部")); // the cell beside takes its part
    // Into the open list: an item is chosen, anything else refused.
    view.moveActiveCell(3, 2);
    key(Qt::Key_F2);
    ASSERT_TRUE(view.isEditing());
    QGuiApplication::clipboard()->setText(QStringLiteral("箱"));
    view.editorPaste();
    EXPECT_EQ(refused.count(), 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("本"));
    view.editorPaste();
    key(Qt::Key_Return);
    EXPECT_EQ(model.text(3, 2), QStringLiteral("本"));
}

// A single-byte column takes ASCII and half-width katakana, no full-width characters.
TEST_F(GridFixture, SingleByteColumnsRefuseFullWidthCharacters)
{
    model.setCellType(CellRange::column(6), CellType::edit(0, platform::CharSet::SingleByte));
    view.moveActiveCell(6, 1);
    type(QStringLiteral("AＢ1ｱア-"));
    key(Qt::Key_Return);
    EXPECT_EQ(model.text(6, 1), QStringLiteral("A1ｱ-"));
}

TEST_F(GridFixture, JapaneseInputGoesIntoEditCells)
{
    // Committed while not editing: starts the edit with the text.
    commitIme(QStringLiteral("仕上"));
    ASSERT_TRUE(view.isEditing());
    // Committed into the open editor.
    commitIme(QStringLiteral("ｶﾀｶﾅ表"));
    key(Qt::Key_Return);
    EXPECT_EQ(model.text(1, 1), QStringLiteral("仕上ｶﾀｶﾅ表"));

    // Input method off for a code column; the editor follows the policy.
    view.setImeEnabled(5, false);
    view.moveActiveCell(5, 1);
    EXPECT_FALSE(view.testAttribute(Qt::WA_InputMethodEnabled));
    view.moveActiveCell(1, 2);
    EXPECT_TRUE(view.testAttribute(Qt::WA_InputMethodEnabled));
    key(Qt::Key_F2);
    ASSERT_TRUE(view.editorWidget());
    EXPECT_TRUE(view.editorWidget()->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(view.editorWidget()->inputMethodHints(), Qt::ImhNone);
    key(Qt::Key_Escape);
    // The byte limit applies to committed text too.
    view.moveActiveCell(5, 2);
    commitIme(QStringLiteral("漢字かな"));
    key(Qt::Key_Return);
    EXPECT_EQ(model.text(5, 2), QStringLiteral("漢字か"));
}

// Collects the regions the viewport is painted in.
struct PaintRegions : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

TEST_F(GridFixture, BlockChangesRepaintTheirVisibleCellsAndReachAnOpenEditor)
{
    PaintRegions paints;
    view.viewport()->installEventFilter(&paints);
    QApplication::processEvents();
    paints.painted = {};
    GridArray a(3, 2);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c)
            a.at(r, c) = Value(QStringLiteral("x%1%2").arg(r).arg(c));
    model.setArray(1, 2, a);
    QApplication::processEvents();
    EXPECT_TRUE(paints.painted.contains(view.cellRect(1, 2)));
    EXPECT_TRUE(paints.painted.contains(view.cellRect(2, 4)));
    // A block below the rows in view paints nothing.
    paints.painted = {};
    model.setArray(1, 28, a);
    QApplication::processEvents();
    ASSERT_TRUE(view.cellRect(1, 28).isEmpty());
    EXPECT_TRUE(paints.painted.isEmpty());

    // An editor open inside a changed block shows the cell's new text; one
    // outside it keeps what was typed.
    model.setText(1, 10, QStringLiteral("old"));
    view.moveActiveCell(1, 10);
    ASSERT_TRUE(view.startEdit());
    EXPECT_EQ(view.editorText(), QStringLiteral("old"));
    model.setArray(1, 9, a);
    EXPECT_EQ(view.editorText(), QStringLiteral("x21"));
    model.setArray(2, 15, a);
    EXPECT_EQ(view.editorText(), QStringLiteral("x21"));
    view.stopEdit(true);
}

TEST_F(GridFixture, EditorSelectionCommandsAndBlockClipboard)
{
    model.setText(1, 1, QStringLiteral("名称"));
    model.setText(2, 1, QStringLiteral("1.5"));
    model.setText(1, 2, QStringLiteral("tab\there"));
    view.moveActiveCell(1, 1);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("名称\t1.5\r\n\"tab\there\"\t\r\n"));
    QSignalSpy block(&view, &GridView::cellsChanged);
    view.moveActiveCell(1, 5);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model.text(1, 5), QStringLiteral("名称"));
    EXPECT_EQ(model.text(2, 5), QStringLiteral("1.5"));
    EXPECT_EQ(model.text(1, 6), QStringLiteral("tab\there"));
    ASSERT_EQ(block.count(), 1);
    EXPECT_EQ(block.at(0).at(0).value<CellRange>(), CellRange(1, 5, 2, 6));
    // Cut clears the block but not a locked cell of the protected grid.
    model.setLocked({2, 5}, true);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(model.isEmptyCell(1, 5));
    EXPECT_EQ(model.text(2, 5), QStringLiteral("1.5"));

    // In an editor: whole-text test, cut and paste of the selected text.
    view.moveActiveCell(1, 8);
    type(QStringLiteral("abcdef"));
    auto* le = qobject_cast<QLineEdit*>(view.editorWidget());
    ASSERT_TRUE(le);
    EXPECT_FALSE(view.editorAllSelected());
    le->selectAll();
    EXPECT_TRUE(view.editorAllSelected());
    le->setSelection(1, 2);
    view.editorCut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
    EXPECT_EQ(view.editorText(), QStringLiteral("adef"));
    le->setSelection(3, 1);
    view.editorPaste();
    EXPECT_EQ(view.editorText(), QStringLiteral("adebc"));
    le->setSelection(0, 2);
    view.editorDeleteSelection();
    key(Qt::Key_Return);
    EXPECT_EQ(model.text(1, 8), QStringLiteral("ebc"));
}

TEST_F(GridFixture, MouseClicksChecksDropDownsAndWidthDrag)
{
    QSignalSpy clicks(&view, &GridView::cellClicked);
    QSignalSpy buttons(&view, &GridView::buttonClicked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(3, 4));
    EXPECT_EQ(model.activeCol(), 3);
    EXPECT_EQ(model.activeRow(), 4);
    EXPECT_EQ(model.text(3, 4), QStringLiteral("1")); // the check box toggled
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_TRUE(buttons.at(0).at(2).toBool());
    key(Qt::Key_Space);
    EXPECT_EQ(model.text(3, 4), QStringLiteral("0"));
    ASSERT_GE(clicks.count(), 1);

    // Double-click opens the editor; the drop-down reports its close.
    QSignalSpy closed(&view, &GridView::comboCloseUp);
    const double width4 = model.colWidth(4);
    model.setColWidth(4, 1); // narrower than its items
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(4, 2));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre(4, 2));
    auto* cb = qobject_cast<QComboBox*>(view.editorWidget());
    ASSERT_TRUE(cb);
    // A click in the list hides it before the item becomes current: the
    // close is reported with the chosen item, and the cell takes it.
    cb->showPopup();
    QAbstractItemView* list = cb->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // The list is as wide as its longest item, not cut to the cell.
    EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
    EXPECT_GT(list->width(), view.cellRect(4, 2).width());
    const QPoint item = list->visualRect(cb->model()->index(2, 0)).center();
    QTest::mouseMove(list->viewport(), item);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 2000));
    EXPECT_TRUE(closed.at(0).at(2).toBool());
    EXPECT_EQ(model.text(4, 2), QStringLiteral("外部"));
    EXPECT_EQ(model.comboIndex(4, 2), 2);
    key(Qt::Key_Escape);
    model.setColWidth(4, width4);

    // Drag across cells selects a block, with start and end events.
    QSignalSpy started(&view, &GridView::blockSelectionStarted);
    QSignalSpy ended(&view, &GridView::blockSelected);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, centre(1, 3));
    QMouseEvent move(QEvent::MouseMove, centre(2, 5), view.viewport()->mapToGlobal(centre(2, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    EXPECT_EQ(view.pressedMouseButtons(), Qt::LeftButton);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, centre(2, 5));
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(model.selection(), CellRange(1, 3, 2, 5));
    // A row-header click selects the whole row.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(0, 6));
    EXPECT_TRUE(model.isWholeRowsSelected());
    EXPECT_EQ(model.selRow1(), 6);

    // Dragging the right edge of a column header changes its width.
    QSignalSpy widths(&view, &GridView::colWidthChanged);
    const QRect h = view.cellRect(1, 0);
    const QPoint edge(h.right() - 1, h.center().y());
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, edge);
    QMouseEvent drag(QEvent::MouseMove, edge + QPoint(35, 0), view.viewport()->mapToGlobal(edge + QPoint(35, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drag);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, edge + QPoint(35, 0));
    ASSERT_EQ(widths.count(), 1);
    EXPECT_NEAR(model.colWidth(1), kDefaultColWidth + 5, 0.01);
}

// The arrow a drop-down cell shows opens its list on a click: on the active
// cell, and on any cell when every arrow is shown. A click beside the arrow
// only moves, and a protected cell's arrow opens nothing.
TEST_F(GridFixture, AClickOnTheListArrowOpensTheList)
{
    const auto arrow = [&](int col, int row) {
        const QRect rc = view.cellRect(col, row);
        return QPoint(rc.right() - 4, rc.center().y());
    };
    QSignalSpy closed(&view, &GridView::comboCloseUp);
    // Not yet active: the arrow is not shown, the click only moves.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, arrow(4, 2));
    EXPECT_EQ(model.activeCol(), 4);
    EXPECT_EQ(model.activeRow(), 2);
    EXPECT_EQ(view.editorWidget(), nullptr);
    // Beside the arrow of the active cell: still no list.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cellRect(4, 2).topLeft() + QPoint(3, 3));
    EXPECT_EQ(view.editorWidget(), nullptr);
    // On the arrow: the list opens, and an item clicked in it is the cell's.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, arrow(4, 2));
    auto* cb = qobject_cast<QComboBox*>(view.editorWidget());
    ASSERT_TRUE(cb);
    QAbstractItemView* list = cb->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    EXPECT_TRUE(list->isVisible());
    const QPoint item = list->visualRect(cb->model()->index(3, 0)).center();
    QTest::mouseMove(list->viewport(), item);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 2000));
    EXPECT_EQ(model.text(4, 2), QStringLiteral("雑"));
    view.stopEdit(false);
    EXPECT_EQ(model.text(4, 2), QStringLiteral("雑"));

    // A pointer's click comes through the window, its release to the list
    // once that is open: the list stays open after the button goes up.
    QWindow* window = view.windowHandle();
    ASSERT_TRUE(window);
    const QPoint at = view.viewport()->mapTo(&view, arrow(4, 2));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    cb = qobject_cast<QComboBox*>(view.editorWidget());
    ASSERT_TRUE(cb);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cb->view()->window()));
    QTest::qWait(50);
    EXPECT_TRUE(cb->view()->isVisible());
    cb->hidePopup();
    view.stopEdit(true);
    // F4 opens it from the keyboard, as Alt+Down does.
    view.setFocus();
    key(Qt::Key_F4);
    cb = qobject_cast<QComboBox*>(view.editorWidget());
    ASSERT_TRUE(cb);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cb->view()->window()));
    cb->hidePopup();
    view.stopEdit(true);

    // Every arrow shown: one click on another cell's arrow opens its list.
    view.setComboArrowsAlways(true);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, arrow(4, 6));
    cb = qobject_cast<QComboBox*>(view.editorWidget());
    ASSERT_TRUE(cb);
    EXPECT_EQ(model.activeRow(), 6);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cb->view()->window()));
    cb->hidePopup();
    view.stopEdit(true);

    // A protected cell's arrow opens nothing.
    model.setLocked(CellRange(4, 8, 4, 8), true);
    model.setProtected(true);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, arrow(4, 8));
    EXPECT_EQ(view.editorWidget(), nullptr);
}

// A list whose items carry a code after the name: the screen keeps the code
// in a column of its own and shows only the name once the list closes. The
// name stays when the editor closes, and the editor opens on its item again.
TEST_F(GridFixture, AListItemShortenedByTheScreenStaysShortened)
{
    model.setCellType(CellRange::column(6), CellType::comboBox(QStringLiteral("\tFLOOR    001\tWALL     055\t")));
    QObject::connect(&view, &GridView::comboCloseUp, &view, [&](int col, int row, bool chosen) {
        if (chosen && col == 6)
            model.setText(col, row, model.text(col, row).left(5));
    });
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(6, 3));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre(6, 3));
    auto* cb = qobject_cast<QComboBox*>(view.editorWidget());
    ASSERT_TRUE(cb);
    cb->showPopup();
    QAbstractItemView* list = cb->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // The list is as wide as its longest item, not cut to the cell.
    EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
    EXPECT_GT(list->width(), view.cellRect(4, 2).width());
    const QPoint item = list->visualRect(cb->model()->index(2, 0)).center();
    QTest::mouseMove(list->viewport(), item);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.text(6, 3) == QStringLiteral("WALL "); }, 2000));
    EXPECT_EQ(cb->currentIndex(), 2);
    // Leaving the cell closes the editor without writing the whole item back.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(1, 5));
    EXPECT_EQ(model.text(6, 3), QStringLiteral("WALL "));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(6, 3));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre(6, 3));
    cb = qobject_cast<QComboBox*>(view.editorWidget());
    ASSERT_TRUE(cb);
    EXPECT_EQ(cb->currentIndex(), 2);
}

// A cell showing only the name opens its list on the item the name begins,
// whether the item pads the name with half-width or full-width blanks.
TEST_F(GridFixture, AListOpensOnTheItemTheCellsNameBegins)
{
    const QString wide = QString(QChar(0x3000));
    for (const QString& pad : {QStringLiteral("   "), wide + wide + wide}) {
        SCOPED_TRACE(pad == wide + wide + wide ? "full-width" : "half-width");
        model.setCellType(CellRange::column(6), CellType::comboBox(QStringLiteral("\t床") + pad + QStringLiteral(" 001\t壁") + pad +
                                                                     QStringLiteral(" 002\t")));
        model.setText(6, 3, QStringLiteral("壁"));
        model.setActiveCell(6, 3);
        ASSERT_TRUE(view.startEdit());
        auto* cb = qobject_cast<QComboBox*>(view.editorWidget());
        ASSERT_TRUE(cb);
        EXPECT_EQ(cb->currentIndex(), 2);
        view.stopEdit(true);
        EXPECT_EQ(model.text(6, 3), QStringLiteral("壁"));
    }
}

// Characters typed into an open list, pick-only or typed into, reach the
// screen's key handling first: what it takes is not typed, the rest is.
TEST_F(GridFixture, KeysTypedIntoAnOpenListReachTheScreenFirst)
{
    QString taken;
    QObject::connect(&view, &GridView::keyPress, &view, [&](GridKeyEvent* e) {
        if (e->code >= '0' && e->code <= '9') {
            taken += QChar(e->code);
            e->code = 0;
        }
    });
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "typed into" : "pick-only");
        taken.clear();
        model.setCellType(CellRange::column(6), CellType::comboBox(QStringLiteral("\tFLOOR    001\tWALL     055\t"), editable));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(6, 3));
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre(6, 3));
        auto* cb = qobject_cast<QComboBox*>(view.editorWidget());
        ASSERT_TRUE(cb);
        QWidget* keys = cb->lineEdit() ? static_cast<QWidget*>(cb->lineEdit()) : cb;
        const int before = cb->currentIndex();
        const QString shown = cb->currentText();
        QTest::keyClicks(keys, QStringLiteral("55"));
        EXPECT_EQ(taken, QStringLiteral("55"));
        EXPECT_EQ(cb->currentIndex(), before);
        EXPECT_EQ(cb->currentText(), shown);
        QTest::keyClicks(keys, QStringLiteral("W"));
        if (editable)
            EXPECT_TRUE(cb->currentText().endsWith(QLatin1Char('W'))) << cb->currentText().toStdString();
        else
            EXPECT_EQ(cb->currentIndex(), 2);
        view.stopEdit(true);
    }
}

TEST_F(GridFixture, ScrollingFrozenPanesAndTwips)
{
    model.setFrozenRows(1);
    model.setFrozenCols(1);
    QSignalSpy topLeft(&view, &GridView::topLeftChanged);
    view.moveActiveCell(2, 2);
    for (int i = 0; i < 25; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(model.activeRow(), 27);
    EXPECT_GT(model.topRow(), 2);
    ASSERT_GE(topLeft.count(), 1);
    EXPECT_FALSE(view.cellRect(1, 1).isEmpty()); // frozen row and column stay
    EXPECT_TRUE(view.cellRect(2, 2).isEmpty());
    // Offsets in twips: header plus frozen row plus the rows from the top row.
    int top = 0, left = 0;
    model.cellPos(3, model.topRow() + 2, top, left);
    EXPECT_EQ(top, 4 * gridunits::heightToTwips(kDefaultRowHeight));
    EXPECT_EQ(left, gridunits::widthToTwips(kDefaultRowHeaderWidth) + 2 * gridunits::widthToTwips(kDefaultColWidth));
    const QRect rc = view.cellRect(3, model.topRow() + 2);
    EXPECT_EQ(rc.top() * gridunits::kTwipsPerPixel, top);
    EXPECT_EQ(rc.left() * gridunits::kTwipsPerPixel, left);
}

// A grid drawn under its own header band hides its header row, and some
// hide the row numbers: moving to a cell already in view must not scroll.
TEST_F(GridFixture, HiddenHeadersDoNotScrollACellAlreadyInView)
{
    for (const auto& [hideHeaderRow, hideRowHeader] : {std::pair{true, false}, {false, true}, {true, true}}) {
        model.setRowHeight(0, hideHeaderRow ? 0 : kDefaultRowHeight);
        model.setColWidth(0, hideRowHeader ? 0 : kDefaultRowHeaderWidth);
        model.setTopRow(1);
        model.setLeftCol(1);
        view.moveActiveCell(1, 1);
        key(Qt::Key_Right);
        key(Qt::Key_Down);
        EXPECT_EQ(model.activeCol(), 2);
        EXPECT_EQ(model.leftCol(), 1) << hideHeaderRow << hideRowHeader;
        EXPECT_EQ(model.topRow(), 1) << hideHeaderRow << hideRowHeader;
        // A cell out of view still scrolls in.
        for (int i = 0; i < 25; ++i)
            key(Qt::Key_Down);
        EXPECT_GT(model.topRow(), 1);
        EXPECT_FALSE(view.cellRect(2, model.activeRow()).isEmpty());
    }
}

// A right-click in an open editor is a right-click on its cell: the
// screen's pop-up opens (never the text box's own menu), and the editor
// stays open with what was typed and its selection, which the edit goes on
// with and commits once the menu is dismissed.
TEST_F(GridFixture, RightClickInAnOpenEditorRaisesTheCellsPopUpAndKeepsTheText)
{
    model.setCellType(CellRange::column(6), CellType::comboBox(QStringLiteral("\t甲\t乙\t"), true));
    model.setText(4, 9, QStringLiteral("外部"));
    QMenu popUp;
    popUp.addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
    QObject::connect(&view, &GridView::cellRightClicked, &popUp, [&](int, int, const QPoint& at) { popUp.popup(at); });
    struct Case {
        const char* kind;
        int col, row;
        QString typed;    // typed into the cell; empty: F2 opens it as it is
        QString expected; // the editor's text, and the cell's after the commit
    };
    const Case cases[] = {
        {"text cell", 1, 7, QStringLiteral("abcdef"), QStringLiteral("abcdef")},
        {"number cell", 2, 8, QStringLiteral("4.5"), QStringLiteral("4.5")},
        {"editable list", 6, 7, QStringLiteral("xyz"), QStringLiteral("xyz")},
        {"pick-only list", 4, 9, QString(), QStringLiteral("外部")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QSignalSpy right(&view, &GridView::cellRightClicked);
        view.moveActiveCell(c.col, c.row);
        view.setFocus();
        if (c.typed.isEmpty())
            key(Qt::Key_F2);
        else
            type(c.typed);
        ASSERT_TRUE(view.isEditing());
        QLineEdit* le = qobject_cast<QLineEdit*>(view.editorWidget());
        if (auto* cb = qobject_cast<QComboBox*>(view.editorWidget()))
            le = cb->lineEdit();
        if (le)
            le->setSelection(1, 1);

        const QPoint at = testsupport::RightClickInEditor(view);
        ASSERT_EQ(right.count(), 1);
        EXPECT_EQ(right.at(0).at(0).toInt(), c.col);
        EXPECT_EQ(right.at(0).at(1).toInt(), c.row);
        EXPECT_EQ(right.at(0).at(2).toPoint(), at);
        EXPECT_EQ(QApplication::activePopupWidget(), &popUp);
        EXPECT_TRUE(view.isEditing());
        EXPECT_EQ(view.editorText(), c.expected);
        if (le) {
            EXPECT_EQ(le->selectedText(), c.expected.mid(1, 1));
        }

        popUp.hide();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_TRUE(view.isEditing());
        key(Qt::Key_Return);
        EXPECT_FALSE(view.isEditing());
        EXPECT_EQ(model.text(c.col, c.row), c.expected);
    }
}

TEST_F(GridFixture, PermanentEditModeKeepsTheEditorOpen)
{
    model.setEditModePermanent(true);
    view.moveActiveCell(1, 3);
    EXPECT_TRUE(view.isEditing());
    type(QStringLiteral("x"));
    key(Qt::Key_Down);
    EXPECT_EQ(model.text(1, 3), QStringLiteral("x"));
    EXPECT_TRUE(view.isEditing());
    EXPECT_EQ(model.activeRow(), 4);
}

TEST_F(GridFixture, AMoveInPermanentEditModeSelectsTheTextSoTypingReplacesIt)
{
    model.setEditModePermanent(true);
    model.setText(1, 3, QStringLiteral("old"));
    model.setText(1, 4, QStringLiteral("kept"));
    view.moveActiveCell(1, 3);
    ASSERT_TRUE(view.isEditing());
    EXPECT_TRUE(view.editorAllSelected());
    type(QStringLiteral("new"));
    key(Qt::Key_Down);
    EXPECT_EQ(model.text(1, 3), QStringLiteral("new"));
    // A cell the program fills while the editor waits for the first key
    // (an automatic code) is replaced by that key too.
    model.setText(1, 5, QString());
    view.moveActiveCell(1, 5);
    model.setText(1, 5, QStringLiteral("auto"));
    EXPECT_EQ(view.editorText(), QStringLiteral("auto"));
    type(QStringLiteral("9"));
    key(Qt::Key_Up);
    EXPECT_EQ(model.text(1, 5), QStringLiteral("9"));
    // A caret key first keeps the text and types at the caret.
    key(Qt::Key_End);
    type(QStringLiteral("+"));
    key(Qt::Key_Down);
    EXPECT_EQ(model.text(1, 4), QStringLiteral("kept+"));
}

// A click on another cell is a move: its text is selected and the first
// key replaces it, also when the screen closes the editor on the press and
// opens it again on the release (the outline screens).
TEST_F(GridFixture, AClickOnAFilledCellInPermanentEditModeLetsTypingReplaceIt)
{
    model.setEditModePermanent(true);
    model.setText(1, 3, QStringLiteral("101"));
    model.setText(1, 4, QStringLiteral("201"));
    model.setText(1, 5, QStringLiteral("301"));
    view.moveActiveCell(1, 2);
    ASSERT_TRUE(view.isEditing());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(1, 3));
    type(QStringLiteral("9"));
    key(Qt::Key_Down);
    EXPECT_EQ(model.text(1, 3), QStringLiteral("9"));

    QObject::connect(&view, &GridView::cellMousePressed, &view, [this](int, int, Qt::MouseButton) { view.stopEdit(); });
    QObject::connect(&view, &GridView::cellMouseReleased, &view, [this](int, int, Qt::MouseButton) { view.startEdit(); });
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(1, 5));
    ASSERT_TRUE(view.isEditing());
    type(QStringLiteral("8"));
    key(Qt::Key_Up);
    EXPECT_EQ(model.text(1, 5), QStringLiteral("8"));
    EXPECT_EQ(model.text(1, 4), QStringLiteral("201"));
}

// Scrolled far to the right in permanent edit mode: Home in an empty cell
// (or the second Home in a filled one) goes back to the first column; the
// scroll bar moves the view away from the open cell, and a click then takes
// the cell clicked without the view jumping back.
TEST_F(GridFixture, HomeAndAClickBringTheFirstColumnsBackInPermanentEditMode)
{
    GridModel wide(40, 10);
    GridView v;
    v.setGridModel(&wide);
    v.resize(300, 200);
    v.show();
    QApplication::setActiveWindow(&v);
    v.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    wide.setEditModePermanent(true);
    wide.setText(38, 2, QStringLiteral("abc"));
    for (const int startRow : {1, 2}) {
        SCOPED_TRACE(startRow == 1 ? "empty cell" : "filled cell");
        v.moveActiveCell(38, startRow);
        ASSERT_TRUE(v.isEditing());
        ASSERT_GT(wide.leftCol(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        if (startRow == 2) { // the caret first
            EXPECT_EQ(wide.activeCol(), 38);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        }
        EXPECT_EQ(wide.activeCol(), 1);
        EXPECT_EQ(wide.leftCol(), 1);
        EXPECT_TRUE(v.isEditing());
    }
    EXPECT_EQ(wide.text(38, 2), QStringLiteral("abc"));

    // The bar scrolls away from the open cell (1, 2); a click on a cell in view.
    v.horizontalScrollBar()->setValue(30);
    ASSERT_EQ(wide.leftCol(), 30);
    const QPoint at = v.cellRect(31, 3).center();
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(wide.activeCol(), 31);
    EXPECT_EQ(wide.activeRow(), 3);
    EXPECT_EQ(wide.leftCol(), 30);
}

TEST_F(GridFixture, TabMovesBetweenCellsAndStaysInTheGrid)
{
    QLineEdit after;
    after.show();
    view.moveActiveCell(1, 5);
    key(Qt::Key_Tab);
    EXPECT_EQ(model.activeCol(), 2);
    EXPECT_EQ(focus(), &view);
    key(Qt::Key_Backtab);
    EXPECT_EQ(model.activeCol(), 1);
    // From an open editor too, and past the last column onto the next row.
    view.moveActiveCell(6, 5);
    type(QStringLiteral("x"));
    key(Qt::Key_Tab);
    EXPECT_EQ(model.text(6, 5), QStringLiteral("x"));
    EXPECT_EQ(model.activeCol(), 1);
    EXPECT_EQ(model.activeRow(), 6);
    // An editor that closes does not move the cell.
    type(QStringLiteral("y"));
    view.stopEdit();
    EXPECT_EQ(model.activeCol(), 1);
    EXPECT_EQ(model.activeRow(), 6);
}

TEST_F(GridFixture, RefusedKeysAreSignalledAndKeysTakenOverAreNot)
{
    QSignalSpy refused(&view, &GridView::keyRefused);
    view.setKeyFilter(1, [](int code) { return (code >= '0' && code <= '9') ? 1 : 0; });
    QObject::connect(&view, &GridView::keyPress, [](GridKeyEvent* e) {
        if (e->code == 'z') {
            e->code = 0;
            e->refused = true;
        } else if (e->code == 'y') {
            e->code = 0; // taken over by the screen
        }
    });
    struct Case {
        int col;
        const char* typed;
        const char* stored;
        int refusals;
    } cases[] = {
        {1, "a1b", "ab", 1}, // the column's filter
        {1, "azy", "a", 1},  // refused by the handler; y taken over silently
        {2, "1x", "1.0", 1}, // a number cell's character set
        {5, "abcdefg", "abcdef", 1}, // six bytes
        {1, "abc", "abc", 0},
    };
    int row = 10;
    for (const Case& c : cases) {
        refused.clear();
        view.moveActiveCell(c.col, ++row);
        type(QString::fromUtf8(c.typed));
        key(Qt::Key_Return);
        EXPECT_EQ(model.text(c.col, row), QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(refused.count(), c.refusals) << c.typed;
    }
}

// An editor that closes hands its window's focus back to the grid, also
// when that window is not the active one: then nothing reports the editor
// as focused, and the focus would move on to the next control, where the
// next key would land. Closed by the program, with or without its text, and
// by a key the screen answers itself by closing the editor and placing the
// character (each key sent to wherever the window's focus is).
TEST(GridFocus, AClosedEditorLeavesTheFocusOnTheGridOfAWindowNotActive)
{
    GridModel model{4, 5};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new GridView;
    auto* next = new QLineEdit; // the next control of the focus chain
    layout->addWidget(view);
    layout->addWidget(next);
    view->setGridModel(&model);
    window.resize(400, 300);
    window.show();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window.isActiveWindow());
    QObject::connect(view, &GridView::keyPress, view, [&](GridKeyEvent* e) {
        if (e->code < '0' || e->code > '9')
            return;
        const int col = model.activeCol(), row = model.activeRow();
        const QString typed(QChar(e->code));
        e->code = 0;
        view->stopEdit(true);
        model.setText(col, row, typed);
        view->moveActiveCell(col + 1, row);
    });
    const auto windowFocus = [&] { return window.focusWidget(); };
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "committed");
        view->setFocus();
        view->moveActiveCell(1, 1);
        ASSERT_TRUE(view->startEdit());
        ASSERT_TRUE(view->isAncestorOf(windowFocus()));
        view->stopEdit(cancel);
        EXPECT_EQ(windowFocus(), view);
    }
    view->moveActiveCell(1, 2);
    ASSERT_TRUE(view->startEdit());
    for (const char ch : {'1', '2', '3'}) {
        QTest::keyClick(windowFocus(), ch);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(model.text(1, 2) + model.text(2, 2) + model.text(3, 2), QStringLiteral("123"));
    EXPECT_EQ(windowFocus(), view);
    EXPECT_TRUE(next->text().isEmpty());
}

TEST(GridRendering, CellsLockColourAndFrozenSplit)
{
    GridModel m(8, 12);
    const QColor lockColour(200, 210, 220);
    m.setCellType(CellRange::column(2), CellType::number(2));
    m.setCellType(CellRange::column(3), CellType::checkBox());
    m.setCellType(CellRange::column(4), CellType::comboBox(QStringLiteral("A\tB\t")));
    m.setCellType(CellRange::column(5), CellType::button(QStringLiteral("…")));
    m.setCellType(CellRange::column(6), CellType::staticText());
    m.setCellType(CellRange::column(7), CellType::currency());
    for (int r = 1; r <= 12; ++r) {
        m.setText(1, r, QStringLiteral("部屋%1").arg(r));
        m.setValue(2, r, Value(r * 1.5));
        m.setText(3, r, r % 2 ? QStringLiteral("1") : QStringLiteral("0"));
        m.setText(4, r, QStringLiteral("A"));
        m.setText(6, r, QStringLiteral("ｽﾀﾃｨｯｸ"));
        m.setValue(7, r, Value(Currency::fromScaled(r * 10000000)));
    }
    m.setBackColor(CellRange::column(1), QColor(255, 255, 200));
    m.setLocked(CellRange::row(3), true);
    m.setLockColors(lockColour);
    m.setFrozenCols(1);
    m.setFreezeLine({Qt::SolidLine, QColor(255, 0, 0)});
    m.setBorder(CellRange::row(5), BorderTop, {Qt::SolidLine, QColor(0, 0, 255)});

    m.setActiveCell(8, 12);
    GridView v;
    v.setGridModel(&m);
    v.resize(520, 260);
    v.show();
    m.setLeftCol(4); // columns 2 and 3 scroll out of view; column 1 stays
    const QImage img = v.viewport()->grab().toImage();
    ASSERT_FALSE(img.isNull());

    const int hdrW = gridunits::widthToPixels(kDefaultRowHeaderWidth);
    const int hdrH = gridunits::heightToPixels(kDefaultRowHeight);
    const int colW = gridunits::widthToPixels(kDefaultColWidth);
    const int rowH = gridunits::heightToPixels(kDefaultRowHeight);
    // Cell rectangles follow the sizes: frozen column 1, then column 4.
    EXPECT_EQ(v.cellRect(1, 1), QRect(hdrW, hdrH, colW, rowH));
    EXPECT_EQ(v.cellRect(4, 1), QRect(hdrW + colW, hdrH, colW, rowH));
    EXPECT_TRUE(v.cellRect(2, 1).isEmpty());
    // Inside the frozen column: its own colour; the locked row: the lock colour.
    auto px = [&](int x, int y) { return img.pixelColor(x, y); };
    const QRect c1 = v.cellRect(1, 1);
    EXPECT_EQ(px(c1.right() - 3, c1.top() + 2), QColor(255, 255, 200));
    const QRect locked = v.cellRect(6, 3);
    EXPECT_EQ(px(locked.right() - 3, locked.top() + 2), lockColour);
    const QRect unlocked = v.cellRect(6, 4);
    EXPECT_EQ(px(unlocked.right() - 3, unlocked.top() + 2), QColor(Qt::white));
    // The frozen split: the freeze line on the frozen column's right edge.
    EXPECT_EQ(px(c1.right(), v.cellRect(1, 2).top() + 4), QColor(255, 0, 0));
    EXPECT_EQ(px(c1.right(), v.cellRect(1, 8).top() + 4), QColor(255, 0, 0));
    // The row border along the top of row 5.
    const QRect b = v.cellRect(4, 5);
    EXPECT_EQ(px(b.center().x(), b.top()), QColor(0, 0, 255));
    // Something is drawn in the text cells (dark pixels of the glyphs).
    auto darkIn = [&](const QRect& r) {
        int n = 0;
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            for (int x = r.left() + 1; x < r.right(); ++x)
                n += px(x, y).lightness() < 100;
        return n;
    };
    EXPECT_GT(darkIn(v.cellRect(1, 2)), 5);
    EXPECT_GT(darkIn(v.cellRect(7, 2)), 5);
    EXPECT_GT(darkIn(v.cellRect(5, 2)), 0); // the button's caption and edge
    m.setLeftCol(2);
    const QImage img2 = v.viewport()->grab().toImage();
    const QRect check = v.cellRect(3, 1);
    int dark = 0;
    for (int y = check.top() + 1; y < check.bottom(); ++y)
        for (int x = check.left() + 1; x < check.right(); ++x)
            dark += img2.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 10); // the checked box with its mark
}

// A heading given a span is drawn across its columns (the code of a name
// list in one-character cells) and not past them; a heading without a span
// stays in its own cell, also beside blank headings.
TEST(GridRendering, AHeadingWithASpanIsDrawnAcrossItsColumns)
{
    GridModel m(6, 3);
    m.setHeaderNumbers(false);
    for (int c = 1; c <= 4; ++c)
        m.setColWidth(c, 2);
    m.setColWidth(5, 3);
    m.setColWidth(6, 3);
    m.setText(1, 0, QStringLiteral("ｺｰﾄﾞ"));
    m.setHeadingSpan(1, 3);
    m.setText(4, 0, QStringLiteral(" "));
    m.setText(5, 0, QStringLiteral("個所名"));
    m.setText(6, 0, QStringLiteral(" "));
    GridView v;
    v.setGridModel(&m);
    v.resize(300, 120);
    v.show();
    const QImage img = v.viewport()->grab().toImage();
    ASSERT_FALSE(img.isNull());
    const int head = gridunits::heightToPixels(kDefaultRowHeight);
    auto darkIn = [&](int col) {
        const QRect r = v.cellRect(col, 1);
        int n = 0;
        for (int y = 1; y < head - 2; ++y)
            for (int x = r.left() + 1; x < r.right(); ++x)
                n += img.pixelColor(x, y).lightness() < 100;
        return n;
    };
    EXPECT_GT(darkIn(2), 3); // the code heading stands across columns 1 to 3
    EXPECT_EQ(darkIn(4), 0); // not past them
    EXPECT_EQ(darkIn(6), 0); // the heading of column 5 stays in its cell
    EXPECT_EQ(m.headingSpan(1), 3);
    EXPECT_EQ(m.headingSpan(5), 1);
    // Scrolled so that the heading's own column is out of view: it stands
    // over the rest of its columns, not their letters.
    m.setLeftCol(2);
    const QImage img2 = v.viewport()->grab().toImage();
    const QRect c2 = v.cellRect(2, 1), c3 = v.cellRect(3, 1);
    const QImage strip = img2.copy(QRect(c2.left() + 1, 1, c3.right() - c2.left() - 1, head - 3));
    GridModel lettered(6, 3);
    for (int c = 1; c <= 6; ++c)
        lettered.setColWidth(c, m.colWidth(c));
    GridView plain;
    plain.setGridModel(&lettered);
    plain.resize(300, 120);
    plain.show();
    lettered.setLeftCol(2);
    const QImage img3 = plain.viewport()->grab().toImage();
    EXPECT_NE(strip, img3.copy(QRect(c2.left() + 1, 1, c3.right() - c2.left() - 1, head - 3)));
}

TEST(GridHeading, AHeadingWiderThanItsCellBreaksAtSpacesAndParentheses)
{
    const QFontMetrics fm(QApplication::font());
    const int narrow = fm.horizontalAdvance(QStringLiteral("寸法長")) + 1;
    struct Case {
        const char* text;
        int width, lines;
        QStringList want;
    } cases[] = {
        {"寸法長 (長さ ｃｍ)", narrow, 3, {"寸法長", "(長さ", "ｃｍ)"}},
        {"寸法長 (長さ ｃｍ)", narrow, 2, {"寸法長", "(長さ ｃｍ)"}},   // the rest on the last line
        {"階ｺｰﾄﾞ（１）", narrow, 2, {"階ｺｰﾄﾞ", "（１）"}},
        {"寸法長 (長さ ｃｍ)", 1000, 3, {"寸法長 (長さ ｃｍ)"}},         // fits: as it stands
        {"寸法長 (長さ ｃｍ)", narrow, 1, {"寸法長 (長さ ｃｍ)"}},       // one line only
        {"寸法長", 5, 3, {"寸法長"}},                                   // one word
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridHeadingLines(QString::fromUtf8(c.text), fm, c.width, c.lines), c.want) << c.text << " " << c.lines;
}

} // namespace grid_view_test
