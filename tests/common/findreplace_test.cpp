/*
 * Drives the grid's find and replace twice over: directly through Spd_Replace, and through
 * ReplaceDialog with synthetic keys and clicks. A ReplacePosition carries the column and the next
 * row from one call to the next, so consecutive calls continue a walk and a new one needs the row
 * set back. Hits show up as the grid's active cell, changes as cell text plus a host-dependent
 * mark or callback. Message boxes are answered from a script, and each answer must be queued
 * before the click that raises the question.
 */
#include "common/ui/findreplace.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "support/scripted_messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace findreplace_test {

using namespace kyotu;
using platform::GridModel;

namespace {

// The finish-list shape: 756 columns; the name column searched is 8,
// cost-item codes in 11, the changed mark in 747.
struct FinishListReplace : ::testing::Test {
    GridModel grid{756, 40};
    // Shared by successive calls in a test: a hit leaves nextRow one past the row found.
    ReplacePosition at;
    FinishListReplace()
    {
        // For the search "A" the hits are rows 1, 3 and 5. Row 2 differs only in case, row 3 holds
        // two occurrences and row 4 is empty.
        const char* names[] = {"モルタルA", "a", "ボードAxA", "", "塗装A"};
        for (int r = 1; r <= 5; ++r)
            grid.setText(8, r, QString::fromUtf8(names[r - 1]));
        at.col = 8;
        at.nextRow = 1;
    }
};

// Sends one key press per character, so the field's own key handling runs. The text is added to
// what the field already holds, which is why tests clear a field before typing into it again.
void typeInto(QWidget* w, const QString& text)
{
    w->setFocus();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Sends press and release straight to the button, both inside it, as a click requires. sendEvent
// is synchronous, so the button's handlers have finished when this returns.
void click(QAbstractButton* b)
{
    const QPointF at = QRectF(b->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &press);
    QApplication::sendEvent(b, &release);
}

} // namespace

TEST_F(FinishListReplace, FindStepsThroughHitsExactCase)
{
    platform::GridView view;
    view.setGridModel(&grid);
    view.resize(600, 300);
    // A hit returns 1, makes its cell active and opens the editor there.
    EXPECT_EQ(Spd_Replace(grid, at, ReplaceWalk::FindNext, ReplaceHost::FinishList, {"A", "B"}, &view), 1);
    EXPECT_EQ(at.nextRow, 2);
    EXPECT_EQ(grid.activeRow(), 1);
    EXPECT_EQ(grid.activeCol(), 8);
    EXPECT_TRUE(view.isEditing());
    EXPECT_EQ(grid.text(8, 1), "モルタルA"); // find only

    EXPECT_EQ(Spd_Replace(grid, at, ReplaceWalk::FindNext, ReplaceHost::FinishList, {"A", "B"}, &view),
              1); // "a" in row 2 is no hit
    // The walk resumed at row 2, passed over "a" and stopped at row 3, so the next start is row 4.
    EXPECT_EQ(at.nextRow, 4);
    EXPECT_EQ(grid.topRow(), 3);
    EXPECT_EQ(view.editorText(), "ボードAxA");
    view.stopEdit(true);

    at.nextRow = 6; // beyond the last data row
    EXPECT_EQ(Spd_Replace(grid, at, ReplaceWalk::FindNext, ReplaceHost::FinishList, {"A", "B"}), 0);
    // A miss leaves the position where it was.
    EXPECT_EQ(at.nextRow, 6);
    // An override cursor covers the whole application until it is restored, so the paths that find
    // nothing must not leave one behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    at.nextRow = 1;
    EXPECT_EQ(Spd_Replace(grid, at, ReplaceWalk::FindNext, ReplaceHost::FinishList, {"", "B"}),
              0); // an empty search finds nothing
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FinishListReplace, ReplaceMarksChangedRows)
{
    // Only the first hit, row 1, changes; row 3 keeps its text for the next call.
    EXPECT_EQ(Spd_Replace(grid, at, ReplaceWalk::ReplaceNext, ReplaceHost::FinishList, {"A", "B"}), 1);
    EXPECT_EQ(grid.text(8, 1), "モルタルB");
    EXPECT_EQ(grid.text(8, 3), "ボードAxA");
    EXPECT_EQ(grid.text(747, 1), "1");

    // The count is of rows, not occurrences: rows 3 and 5 give 2 although row 3 has two
    // replacements.
    EXPECT_EQ(Spd_Replace(grid, at, ReplaceWalk::ReplaceAll, ReplaceHost::FinishList, {"A", "BB"}), 2);
    EXPECT_EQ(grid.text(8, 3), "ボードBBxBB"); // both occurrences
    EXPECT_EQ(grid.text(8, 5), "塗装BB");
    EXPECT_EQ(grid.text(8, 2), "a");
    EXPECT_EQ(grid.text(747, 2), "");
    EXPECT_EQ(grid.text(747, 5), "1");
    // The last data row is 5, so a finished walk ends at 6.
    EXPECT_EQ(at.nextRow, 6);
}

TEST_F(FinishListReplace, SummaryHostGetsChangeEvents)
{
    std::vector<std::pair<int, int>> changes;
    Spd_Replace(grid, at, ReplaceWalk::ReplaceAll, ReplaceHost::CostItems, {"A", "Z"}, nullptr,
                [&](int c, int r) { changes.emplace_back(c, r); });
    // One event per changed row, so row 3 reports once for its two occurrences. This host gets no
    // mark in column 747.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{8, 1}, {8, 3}, {8, 5}}));
    EXPECT_EQ(grid.text(747, 1), "");
    // Replacing all left the position past the data; without this reset the next call would find
    // nothing.
    at.nextRow = 1;
    Spd_Replace(grid, at, ReplaceWalk::ReplaceAll, ReplaceHost::Other, {"Z", "Y"}); // another host: only the text
    EXPECT_EQ(grid.text(8, 5), "塗装Y");
}

TEST_F(FinishListReplace, DetailSearchByCostItemCode)
{
    at.col = DetailReplCol(0, 2);
    EXPECT_EQ(at.col, 33);
    // Leading blanks and zeros in a code don't matter, so rows 1 to 4 all match "5". Row 5 fails
    // on its code and row 6 on its detail; the blanks around " D1 " are ignored.
    const char* codes[] = {"5", " 5", "05", "005", "15", "5"};
    const char* details[] = {" D1 ", "D1", "D1", "D1", "D1", "D2"};
    for (int r = 1; r <= 6; ++r) {
        grid.setText(11, r, codes[r - 1]);
        grid.setText(33, r, details[r - 1]);
    }
    std::vector<int> found;
    // This walk uses the last two strings, so the empty search text does not stop it. The loop
    // relies on each hit moving the position onward.
    while (Spd_Replace(grid, at, ReplaceWalk::FindDetail, ReplaceHost::FinishList, {"", "", "D1", "5"}) == 1)
        found.push_back(grid.activeRow());
    EXPECT_EQ(found, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(grid.text(747, 1), ""); // finding changes nothing
}

TEST_F(FinishListReplace, DialogDrivesTheSearch)
{
    testsupport::ScriptedMessagesScope msgs;
    grid.setText(10, 2, "aaa");
    ReplaceDialog dlg(grid, nullptr, ReplaceHost::FinishList, {8, 10, 12, 14}, ReplaceDialog::Replace);
    dlg.show();
    EXPECT_EQ(dlg.objectName(), "dlgReplase");
    EXPECT_EQ(dlg.windowTitle(), "置換");
    EXPECT_FALSE(dlg.kamokuText()->isEnabled());
    click(dlg.option(1));
    // The options pick from the column list by index, so option 1 means column 10.
    EXPECT_EQ(dlg.position().col, 10);
    EXPECT_EQ(dlg.position().nextRow, 0);
    typeInto(dlg.searchText(), "a");
    typeInto(dlg.replaceText(), "b");
    // 検索 finds row 2; 置換 replaces in the active cell and searches no further.
    click(dlg.findButton());
    EXPECT_EQ(grid.activeRow(), 2);
    click(dlg.replaceButton());
    // All three occurrences in the cell are replaced at once.
    EXPECT_EQ(grid.text(10, 2), "bbb");
    EXPECT_EQ(grid.text(747, 2), "1");
    EXPECT_EQ(grid.activeRow(), 2);

    // A blank replacement asks first; a result that would be empty is not written.
    grid.setText(10, 3, "a");
    // The replace button works on the active cell, so the test moves there itself instead of
    // searching.
    grid.setActiveCell(10, 3);
    dlg.replaceText()->clear();
    // The question comes up inside the click, so its answer has to be waiting already.
    msgs->answer(platform::mb::Cancel);
    click(dlg.replaceButton());
    ASSERT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(msgs->calls().back().text, "空白に置換してよろしいですか？");
    msgs->answer(platform::mb::OK);
    click(dlg.replaceButton());
    EXPECT_EQ(grid.text(10, 3), "a");
    EXPECT_EQ(grid.text(747, 3), "");

    // 全て置換 after its question: Cancel changes nothing, OK every row.
    click(dlg.option(0));
    // Goes back to column 8, where the names are.
    dlg.searchText()->clear();
    typeInto(dlg.searchText(), "A");
    typeInto(dlg.replaceText(), "b");
    msgs->answer(platform::mb::Cancel);
    click(dlg.replaceAllButton());
    EXPECT_EQ(msgs->calls().back().text, "全置換して宜しいですか？");
    EXPECT_EQ(grid.text(8, 5), "塗装A");
    msgs->answer(platform::mb::OK);
    click(dlg.replaceAllButton());
    EXPECT_EQ(grid.text(8, 5), "塗装b");
    dlg.reject();
    // Closing the dialog puts the walk back to its start.
    EXPECT_EQ(dlg.position().nextRow, 0);

    // Opened for searching: no replacement; 置換 first turns it into 置換.
    ReplaceDialog search(grid, nullptr, ReplaceHost::FinishList, {8, 10, 12, 14}, ReplaceDialog::Search);
    search.show();
    EXPECT_EQ(search.windowTitle(), "検索");
    EXPECT_FALSE(search.replaceText()->isVisible());
    EXPECT_FALSE(search.replaceAllButton()->isVisible());
    click(search.replaceButton());
    EXPECT_EQ(search.windowTitle(), "置換");
    EXPECT_TRUE(search.replaceText()->isVisible());
    EXPECT_FALSE(search.replaceAllButton()->isVisible());
}

// The detail-item search: the inside/outside kinds as options, and its three
// keys checked in turn before anything is searched.
TEST_F(FinishListReplace, DetailSearchChecksItsKeys)
{
    testsupport::ScriptedMessagesScope msgs;
    ReplaceDialog detail(grid, nullptr, ReplaceHost::FinishList, {8, 10, 12, 14}, ReplaceDialog::DetailSearch);
    detail.show();
    EXPECT_EQ(detail.windowTitle(), "細目検索");
    EXPECT_EQ(detail.option(3)->text(), "外部");
    EXPECT_FALSE(detail.replaceButton()->isVisible());
    typeInto(detail.kubunText(), "1");
    click(detail.option(3));
    // In this mode the column follows from the area number and the chosen kind: area 1 with option
    // 3 gives 30, not the 14 listed for that option.
    EXPECT_EQ(detail.position().col, 30);
    grid.setText(11, 4, "005");
    grid.setText(30, 4, "D1");
    // The keys are checked from left to right, and each row has its first bad key one step further
    // or wrong in another way. "D1" is refused although the grid holds it, because the dialog
    // takes only numbers there.
    const struct {
        const char *kubun, *kamoku, *saimoku, *message;
    } cases[] = {
        {"x", "5", "1", "仕上区分に数値を入力して下さい"},
        {"9", "5", "1", "仕上区分に 0 ～ 8 の数値を入力して下さい"},
        {"1", "", "1", "科目に数値を入力して下さい"},
        {"1", "5", "D1", "細目に数値を入力して下さい"},
    };
    for (const auto& c : cases) {
        detail.kubunText()->setText(QString::fromUtf8(c.kubun));
        detail.kamokuText()->setText(QString::fromUtf8(c.kamoku));
        detail.saimokuText()->setText(QString::fromUtf8(c.saimoku));
        msgs->answer(platform::mb::OK);
        click(detail.findButton());
        ASSERT_FALSE(msgs->calls().empty());
        EXPECT_EQ(msgs->calls().back().text, QString::fromUtf8(c.message));
        // A refused search must not move the position.
        EXPECT_EQ(detail.position().nextRow, 0) << c.message;
    }
    // Gives row 4 a numeric detail that the dialog will accept; its code "005" is then found by
    // typing "5".
    grid.setText(30, 4, "7");
    detail.kubunText()->setText("1");
    detail.kamokuText()->setText("5");
    detail.saimokuText()->setText("7");
    click(detail.findButton());
    EXPECT_EQ(grid.activeRow(), 4);
}

} // namespace findreplace_test
