/*
 * Exercises the shared grid helpers against an in-memory GridModel: column setup and locking,
 * code-to-name lookup, array and tab-field extraction, the walk to the next input cell, and copy
 * and paste. Cell coordinates are passed column first and are 1-based. The copy and paste cases
 * run on a fixture that ties a view to a prefilled model, because an open cell editor changes what
 * copy and clear act on. Whole rows travel through the model's buffer sheet and come back from
 * there on paste, while cell blocks and editor text go to the system clipboard.
 */
#include "common/ui/grid_helpers.h"
#include "common/settings_files.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "platform/test_data_root.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace grid_helpers_test {

using namespace func;
using platform::CellKind;
using platform::CellRange;
using platform::GridModel;

namespace {

// The bulk fittings grid: 30 columns (data in 1..26 and beyond).
struct BulkGrid : ::testing::Test {
    // 30 columns by 10 rows. Only rows 1 to 5 get text, so the rows below are blank paste targets.
    GridModel model{30, 10};
    // Declared after the model it shows, so it is destroyed first and never outlives the model.
    platform::GridView view;
    BulkGrid()
    {
        view.setGridModel(&model);
        view.resize(800, 300);
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 30; ++c)
                model.setText(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    // Both row numbers are inclusive: selectRows(2, 3) marks two rows. The active cell goes to
    // column 1 of the first one.
    void selectRows(int r1, int r2)
    {
        model.setActiveCell(1, r1);
        model.setSelection(CellRange::rows(r1, r2));
    }
};

// The keys are right-aligned to three characters. Lookups in the tests pass unpadded codes such as
// "1", so the helper has to bring them to this width itself.
CodeDictionary sampleDictionary()
{
    CodeDictionary d;
    d.set("  1", "床");
    d.set(" 12", "壁");
    d.set("123", "天井");
    return d;
}

} // namespace

TEST(GridHelpers, ColumnSetupAndLocks)
{
    GridModel g(6, 5);
    // Protection starts off so that the later check proves LockBlock is what turns it on.
    g.setProtected(false);
    GblMdlSpreadSupportFunc::SetColEdit(g, 1, 1, 20, 2);
    // The leading tab yields an empty first item, while the trailing tab only closes the last one,
    // which makes three items and not four.
    GblMdlSpreadSupportFunc::SetColCombo(g, 2, 10, "\t床\t壁\t");
    GblMdlSpreadSupportFunc::SetColCheck(g, 3, 0, true, "有", 1);
    GblMdlSpreadSupportFunc::SetColNumber(g, 4, 1, 2, 9999.99);
    EXPECT_EQ(g.cellType(1, 5).kind, CellKind::Edit);
    EXPECT_EQ(g.cellType(1, 5).maxLength, 20);
    EXPECT_EQ(g.cellType(1, 5).charSet, platform::CharSet::AlphaNumeric);
    EXPECT_EQ(g.style(1, 5).horizontal(), Qt::AlignRight);
    EXPECT_EQ(g.style(1, 5).vAlign, Qt::AlignTop);
    EXPECT_EQ(g.cellType(2, 1).kind, CellKind::ComboBox);
    EXPECT_EQ(g.cellType(2, 1).items, QStringList({"", "床", "壁"}));
    EXPECT_TRUE(g.cellType(2, 1).editable);
    EXPECT_EQ(g.cellType(2, 1).maxDrop, 8);
    EXPECT_EQ(g.cellType(3, 2).caption, "有");
    EXPECT_EQ(g.cellType(4, 3).decimals, 2);

    GblMdlSpreadSupportFunc::LockBlock(g, 1, 1, 2, 2);
    EXPECT_TRUE(g.isProtected());
    EXPECT_TRUE(g.isProtectedCell(2, 2));
    EXPECT_FALSE(g.isLocked(3, 2));
    // Unlocking one cell frees that cell only; sheet protection stays on for the rest of the
    // block.
    GblMdlSpreadSupportFunc::UnlockBlock(g, 2, 2, 2, 2);
    EXPECT_FALSE(g.isLocked(2, 2));
    EXPECT_TRUE(g.isProtected());

    g.setText(1, 1, "x");
    // Clearing removes the text but not the lock, so a cleared grid keeps its input rules.
    GblMdlSpreadSupportFunc::ClearAllCells(g);
    EXPECT_EQ(g.text(1, 1), "");
    EXPECT_TRUE(g.isLocked(1, 1));
    // 99 lies outside the 6 by 5 grid; the read answers with empty text instead of failing.
    EXPECT_EQ(GblMdlSpreadSupportFunc::GetCellText(g, 99, 1), "");
}

TEST(GridHelpers, CodeDictionary)
{
    CodeDictionary d = sampleDictionary();
    EXPECT_EQ(Dic_GetName(d, "1"), "床");
    // Only the first three characters count, so "1234" finds the entry "123".
    EXPECT_EQ(Dic_GetName(d, "1234"), "天井");
    EXPECT_EQ(Dic_GetName(d, "  "), "");
    EXPECT_EQ(d.count(), 3);
    EXPECT_EQ(Dic_GetName(d, "9"), "");
    EXPECT_EQ(d.count(), 3); // an unknown code is not added to the list
    // An entry is written as padded code, blank, name and tab. The last entry has its tab too, and
    // an empty dictionary gives no text at all.
    EXPECT_EQ(Dic_ToList(d), "  1 床\t 12 壁\t123 天井\t");

    // Now two codes, " 12" and "  7", share one name, which makes the reverse lookup ambiguous.
    d.set("  7", "壁");
    EXPECT_EQ(Dic_GetCode(d, "壁"), "  7"); // the last entry of the name
    EXPECT_EQ(Dic_GetCode(d, "窓"), "");

    EXPECT_EQ(Dic_ToList(CodeDictionary()), "");
    CodeDictionary one;
    one.set("  1", "床");
    EXPECT_EQ(Dic_ToList(one), "  1 床\t");
    EXPECT_EQ(Dic_ToList(sampleDictionary()), "  1 床\t 12 壁\t123 天井\t");
}

TEST(GridHelpers, CodeToName)
{
    GridModel g(3, 3);
    CodeDictionary d = sampleDictionary();
    // A known code turns into its name, a name typed directly stays as it is, and the unknown code
    // "55" leaves the cell empty.
    const struct { QString typed, shown; } cases[] = {{"1", "床"}, {"12", "壁"}, {"壁", "壁"}, {"55", ""}};
    for (const auto& c : cases) {
        g.setText(1, 1, c.typed);
        Spd_CodeToName(g, d, 1, 1);
        EXPECT_EQ(g.text(1, 1), c.shown) << c.typed.toStdString();
    }
}

TEST(GridHelpers, GetArrayAndTabFields)
{
    GridModel g(4, 3);
    g.setText(2, 2, "b");
    g.setValue(3, 3, 7.5);
    platform::GridArray a;
    // The bounds are inclusive, and the array is 1-based from the corner of the block: cell (2, 2)
    // arrives at (1, 1) and the number in (3, 3) at (2, 2).
    ASSERT_TRUE(Spd_GetArray(g, a, false, 2, 3, 2, 3));
    EXPECT_EQ(a.rows(), 2);
    EXPECT_EQ(a.cols(), 2);
    EXPECT_EQ(a.at(1, 1).toText(), "b");
    EXPECT_DOUBLE_EQ(a.at(2, 2).toDouble(), 7.5);
    // With the flag set the whole sheet is taken and the zero bounds are ignored: 3 rows by 4
    // columns.
    ASSERT_TRUE(Spd_GetArray(g, a, true, 0, 0, 0, 0));
    EXPECT_EQ(a.rows(), 3);
    EXPECT_EQ(a.cols(), 4);
    // A bound of 9 is outside the grid. The call fails and also empties the array, which still
    // held the 3 by 4 result before.
    EXPECT_FALSE(Spd_GetArray(g, a, false, 3, 9, 1, 1));
    EXPECT_TRUE(a.isEmpty());

    // Fields are counted from 1 and end at their tab. Field 0 or a field past the last tab gives
    // empty text.
    EXPECT_EQ(Get_TabField("a\tb\tc\t", 2), "b");
    EXPECT_EQ(Get_TabField("a\t\tc\t", 2), "");
    EXPECT_EQ(Get_TabField("a\tb\t", 3), "");
    EXPECT_EQ(Get_TabField("a\tb", 2), ""); // an unterminated rest is no field
    EXPECT_EQ(Get_TabField("a\t", 0), "");
}

TEST(GridHelpers, RowBorderAndPacking)
{
    GridModel g(5, 3);
    Spd_RowBorder(g, 2, 4, 1);
    // The line reaches the last column on border side 2 of row 2 only; side 0 and the next row
    // stay without a pen.
    EXPECT_EQ(g.style(5, 2).border[2].style, Qt::SolidLine);
    EXPECT_EQ(g.style(5, 2).border[0].style, Qt::NoPen);
    EXPECT_EQ(g.style(5, 3).border[2].style, Qt::NoPen);

    const struct { QStringList in, out; } cases[] = {
        {{"A", "", "B"}, {"", "A", "B"}},
        {{"A", " ", "B"}, {"", "A", "B"}},
        {{"AB", "C", ""}, {"", "A", "C"}},
        {{"", "", ""}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 3; ++k)
            g.setText(2 + k, 1, c.in[k]);
        // Filled cells move to the right end in their order, blanks count as empty, and only the
        // first character survives. "AB", "C", "" in columns 2 to 4 becomes "", "A", "C".
        Spd_PackColumn(2, 1, 3, g);
        EXPECT_EQ(QStringList({g.text(2, 1), g.text(3, 1), g.text(4, 1)}), c.out) << c.in.join('|').toStdString();
    }
}

TEST(GridHelpers, NextInputCellWalk)
{
    // Columns 2..4 of rows 1..3; column 5 (last + 1) locked as the callers keep it.
    GridModel g(6, 3);
    g.setLocked(CellRange::column(5), true);
    g.setLocked({3, 1}, true);
    g.setColHidden(4, true);
    g.setBackColor({2, 2}, Qt::yellow);

    int col = 3, row = 1; // stepped forward from (2, 1)
    Spd_NextInputCell(g, col, row, 2, 4, true, true, Qt::yellow);
    // (3,1) locked, 4 hidden, 5 locked, wrap to (2,2): yellow, skipped with the colour check.
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 2);
    col = 3;
    row = 1;
    // Same start without the colour check: the yellow cell (2, 2) is accepted. The walk returns
    // the position through col and row and also moves the active cell there.
    Spd_NextInputCell(g, col, row, 2, 4, true, false, Qt::yellow);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(g.activeCol(), 2);
    EXPECT_EQ(g.activeRow(), 2);

    // The forward walk from the last column of the last row ends after the last row.
    g.setLocked(CellRange::row(3), true);
    col = 4;
    row = 3;
    Spd_NextInputCell(g, col, row, 2, 4, true, false, {});
    // Column 4 is hidden and row 3 is locked, so the walk wraps to column 2 of row 4. That row is
    // past the 3 rows of the grid, so the result needs a range check before it is used as a cell.
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 4);

    // A backward walk over locked cells stops above row 1 instead of running on.
    g.setLocked(CellRange::all(), true);
    col = 3;
    row = 2;
    Spd_NextInputCell(g, col, row, 2, 4, false, false, {});
    EXPECT_EQ(row, 0);
}

TEST(GridHelpers, AddRows100ReappliesSavedZoom)
{
    TestDataRoot root;
    QDir().mkpath(root.root() + "/TEV8/QZ/SYSTEM");
    GridModel g(3, 10);
    // -1 marks that the callback has not run.
    int zoomed = -1;
    kyotu::Spd_AddRows100(g, [&](int z) { zoomed = z; });
    EXPECT_EQ(g.maxRows(), 110);
    EXPECT_EQ(zoomed, -1); // no saved zoom: rows added all the same
    EXPECT_TRUE(g.redraw());
    EXPECT_TRUE(g.editModePermanent());
    Put_IniZoom(4, "ズーム");
    // The zoom just stored is read back and handed to the callback once the sheet has grown by
    // another 100 rows.
    kyotu::Spd_AddRows100(g, [&](int z) { zoomed = z; });
    EXPECT_EQ(g.maxRows(), 210);
    EXPECT_EQ(zoomed, 4);
}

TEST_F(BulkGrid, CopyRowsGoToBufferOnlyColumns1To26)
{
    selectRows(2, 3);
    // The flags start with the opposite of the expected answers, so the checks prove that the copy
    // writes both.
    bool rows = false, cells = true;
    mdlActiveAndBuffSheetSpd::Spd_Copy(view, rows, cells);
    EXPECT_TRUE(rows);
    EXPECT_FALSE(cells);
    GridModel* buf = model.bufferSheet();
    EXPECT_EQ(buf->text(1, 1), "r2c1");
    EXPECT_EQ(buf->text(26, 2), "r3c26");
    // Column 27 holds text in the source rows, so an empty cell here shows that the copy stops at
    // column 26.
    EXPECT_EQ(buf->text(27, 1), "");
    EXPECT_EQ(buf->lastDataCol(), 26);
    EXPECT_EQ(buf->lastDataRow(), 2);

    // Paste over rows 5.. writes over and inserts nothing.
    selectRows(5, 5);
    bool pasted = false;
    mdlActiveAndBuffSheetSpd::Spd_Paste(view, pasted, false);
    EXPECT_TRUE(pasted);
    EXPECT_EQ(model.text(1, 5), "r2c1");
    EXPECT_EQ(model.text(26, 6), "r3c26");
    EXPECT_EQ(model.text(27, 5), "r5c27"); // beyond the buffer's columns: kept
    EXPECT_EQ(model.text(1, 4), "r4c1");
    EXPECT_EQ(model.maxRows(), 10);
}

TEST_F(BulkGrid, CutInsertPasteAndRowCommands)
{
    selectRows(1, 1);
    bool rows = false, cells = false;
    // The cut row goes to the buffer sheet and the rows below move up, yet the sheet keeps its 10
    // rows.
    mdlActiveAndBuffSheetSpd::Spd_Cut(view, rows, cells);
    EXPECT_TRUE(rows);
    EXPECT_EQ(model.text(1, 1), "r2c1"); // row 1 deleted
    EXPECT_EQ(model.maxRows(), 10);

    selectRows(2, 2);
    // One buffered row is inserted above row 2: the count grows to 11 and the old row 2, "r3c1",
    // moves to row 3.
    mdlActiveAndBuffSheetSpd::Spd_InsPaste(model);
    EXPECT_EQ(model.maxRows(), 11);
    EXPECT_EQ(model.text(1, 2), "r1c1");
    EXPECT_EQ(model.text(1, 3), "r3c1");

    selectRows(1, 2);
    // As many blank rows are inserted as are selected, here two, so the former row 1 ends up in
    // row 3.
    mdlActiveAndBuffSheetSpd::Spd_InsRows(model);
    EXPECT_EQ(model.maxRows(), 13);
    EXPECT_EQ(model.text(1, 1), "");
    EXPECT_EQ(model.text(1, 3), "r2c1");
}

TEST_F(BulkGrid, BlockAndEditorCases)
{
    model.setActiveCell(2, 2);
    model.setSelection(CellRange(2, 2, 3, 3));
    bool rows = true, cells = false;
    mdlActiveAndBuffSheetSpd::Spd_Copy(view, rows, cells);
    EXPECT_FALSE(rows);
    EXPECT_TRUE(cells);
    // Cells are separated by tabs, and each row, the last one included, ends with CR LF.
    EXPECT_EQ(QApplication::clipboard()->text(), "r2c2\tr2c3\r\nr3c2\tr3c3\r\n");

    model.setActiveCell(1, 8);
    // The 2 by 2 block lands with its corner on the active cell, filling (1, 8) to (2, 9). The
    // flag reports a whole-row paste, so it is false although cells were written.
    mdlActiveAndBuffSheetSpd::Spd_Paste(view, rows, false);
    EXPECT_FALSE(rows);
    EXPECT_EQ(model.text(2, 9), "r3c3");

    model.setActiveCell(1, 1);
    ASSERT_TRUE(view.startEdit());
    ASSERT_TRUE(view.isEditing());
    auto* line = qobject_cast<QLineEdit*>(view.editorWidget());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    // With an editor open the copy takes the editor's selected text and ignores the grid
    // selection, so both flags come back false.
    mdlActiveAndBuffSheetSpd::Spd_Copy(view, rows, cells);
    EXPECT_FALSE(rows);
    EXPECT_FALSE(cells);
    EXPECT_EQ(QApplication::clipboard()->text(), view.editorSelectedText());
    // Clear empties the open editor only. Cancelling the edit afterwards leaves the cell with its
    // old text.
    mdlActiveAndBuffSheetSpd::Spd_Clear(view);
    EXPECT_EQ(view.editorText(), "");
    view.stopEdit(true);
    EXPECT_EQ(model.text(1, 1), "r1c1");

    model.setSelection(CellRange(1, 1, 2, 1));
    mdlActiveAndBuffSheetSpd::Spd_Clear(view);
    EXPECT_EQ(model.text(2, 1), "");
    EXPECT_EQ(model.text(3, 1), "r1c3");

    Module2::CopyState copy;
    copy.CopyRows = 4;
    copy.CopyCols = 2;
    ClearCopyBuf(copy);
    EXPECT_EQ(copy.CopyRows, 0);
    EXPECT_EQ(copy.CopyCols, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), "");
}

TEST_F(BulkGrid, RowsThroughClipboard)
{
    selectRows(2, 3);
    // With 2 passed, two columns are carried: after the paste column 2 is filled and column 3 of
    // the target stays empty.
    kyotu::Spd_CopyRowsClip(model, 2);
    EXPECT_EQ(kyotu::CopiedClipRows(), 2);
    model.setActiveCell(1, 7);
    // The paste starts at the active row and returns the number of rows written, here rows 7 and
    // 8.
    EXPECT_EQ(kyotu::Spd_PasteRowsClip(model), 2);
    EXPECT_EQ(model.text(2, 8), "r3c2");
    EXPECT_EQ(model.text(3, 8), "");
}

} // namespace grid_helpers_test
