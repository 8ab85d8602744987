// The grids' shared edit commands on a grid model: the copy state decides
// what a paste and an insert-copy do, whole-row cuts and deletes keep the
// row count, inserts grow it, the memory grid never loses a filled row, the
// freeze row of the take-off grid follows inserts and deletes, and the
// key-column masks put back exactly the columns their kind and operation name.
#include "common/grid_rowops.h"

#include <gtest/gtest.h>

namespace grid_rowops_test {

using platform::CellRange;
using platform::GridModel;

namespace {

// Plays the screen's part for the row operations. It records the mode of each zoom request, can
// ask for the zoom to be skipped, and lends out its own freeze row, so it must outlive the calls
// it is passed to.
struct Host : Module2::GridRowHost {
    void reapplyZoom(Module2::RowOpMode mode) override { zooms.push_back(mode); }
    bool zoomSkip() const override { return skip; }
    Module2::FreezeRow* freezeRow() override { return &freeze; }
    std::vector<Module2::RowOpMode> zooms;
    bool skip = false;
    Module2::FreezeRow freeze;
};

// A grid whose column 1 holds "r<row>" in each row.
struct Numbered : GridModel {
    Numbered(int cols, int rows) : GridModel(cols, rows)
    {
        // Only column 1 is filled; the other columns stay empty, so a paste into column 2 is easy
        // to detect.
        for (int r = 1; r <= rows; ++r)
            setText(1, r, QStringLiteral("r%1").arg(r));
    }
};

TEST(GridRowOps, APasteNeedsTheSelectionKindOfTheCopyAndWholeRowsPasteAsManyRowsAsWereCopied)
{
    Numbered g(3, 20);
    Module2::CopyState copy;
    g.setSelection(CellRange::rows(2, 4));
    // A whole-row selection sets the row mode and both counters to 3. The paste later reads this
    // state to decide what it may do.
    Module2::Spd_Copy(g, copy);
    EXPECT_TRUE(copy.SpdCopyRowMode);
    EXPECT_EQ(copy.SpdCopyWholeRows, 3);
    EXPECT_EQ(copy.SpdCopyRowCnt, 3);

    g.setActiveCell(2, 10); // a single cell: nothing
    Module2::Spd_Paste(g, copy);
    EXPECT_EQ(g.text(2, 10), QString());
    EXPECT_EQ(g.text(1, 10), QStringLiteral("r10"));

    g.setSelection(CellRange::rows(10, 10)); // one whole row: three rows filled
    // The copied count decides the size, not the selection: rows 10 to 12 receive r2 to r4 and row
    // 13 is untouched.
    Module2::Spd_Paste(g, copy);
    EXPECT_EQ(g.text(1, 10), QStringLiteral("r2"));
    EXPECT_EQ(g.text(1, 12), QStringLiteral("r4"));
    EXPECT_EQ(g.text(1, 13), QStringLiteral("r13"));

    // A cell block is never pasted into whole rows.
    g.setSelection(CellRange(1, 1, 1, 2));
    // A block copy must reset the whole-row count to 0; a leftover 3 from the earlier copy would
    // let rows be pasted by mistake.
    Module2::Spd_Copy(g, copy);
    EXPECT_FALSE(copy.SpdCopyRowMode);
    EXPECT_EQ(copy.SpdCopyWholeRows, 0);
    EXPECT_EQ(copy.SpdCopyRowCnt, 2);
    g.setSelection(CellRange::rows(15, 15));
    Module2::Spd_Paste(g, copy);
    EXPECT_EQ(g.text(1, 15), QStringLiteral("r15"));
    g.setSelection(CellRange(2, 15, 2, 15));
    // Selection and copy are now both cell blocks, so the two copied cells go down from the single
    // selected cell into rows 15 and 16.
    Module2::Spd_Paste(g, copy);
    EXPECT_EQ(g.text(2, 15), QStringLiteral("r1"));
    EXPECT_EQ(g.text(2, 16), QStringLiteral("r2"));
}

TEST(GridRowOps, CutsDeletesAndInsertsKeepOrGrowTheRowCountAsTheirKindAsks)
{
    Host host;
    Module2::CopyState copy;
    Numbered g(3, 20);

    g.setSelection(CellRange(1, 3, 1, 4)); // a cell block: cleared, rows stay
    Module2::Spd_Cut(g, Module2::RowOpMode::Plain, copy, &host);
    EXPECT_EQ(g.text(1, 3), QString());
    EXPECT_EQ(g.text(1, 5), QStringLiteral("r5"));
    EXPECT_EQ(g.maxRows(), 20);

    g.setSelection(CellRange::rows(5, 6)); // whole rows: deleted, the count stays
    // Rows 5 and 6 go and r7 moves up to row 5, while the row count is still 20.
    Module2::Spd_Cut(g, Module2::RowOpMode::Plain, copy, &host);
    EXPECT_EQ(g.text(1, 5), QStringLiteral("r7"));
    EXPECT_EQ(g.maxRows(), 20);
    // Two cuts but a single zoom request: clearing a cell block does not ask for one, deleting
    // whole rows does.
    EXPECT_EQ(host.zooms, std::vector<Module2::RowOpMode>{Module2::RowOpMode::Plain});

    g.setSelection(CellRange(2, 5, 2, 7)); // rows 5-7: three rows before 5
    // The selection covers one column only, but its height still sets how many rows are inserted.
    // Row 5 held r7 after the cut, and three new rows push it to row 8.
    Module2::Spd_InsertSpc(g, Module2::RowOpMode::NoZoom, &host);
    EXPECT_EQ(g.maxRows(), 23);
    EXPECT_EQ(g.text(1, 5), QString());
    EXPECT_EQ(g.text(1, 8), QStringLiteral("r7"));
    EXPECT_EQ(host.zooms.size(), 1u); // NoZoom: no zoom step

    g.setSelection(CellRange::rows(1, 2)); // copy two whole rows, insert them above row 10
    Module2::Spd_Copy(g, copy);
    g.setSelection(CellRange::rows(10, 10));
    // The number of inserted rows comes from the copy state, not from the one selected row: 23 + 2
    // = 25, with r1 and r2 in rows 10 and 11.
    Module2::Spd_InsertCopy(g, Module2::RowOpMode::Plain, copy, &host);
    EXPECT_EQ(g.maxRows(), 25);
    EXPECT_EQ(g.text(1, 10), QStringLiteral("r1"));
    EXPECT_EQ(g.text(1, 11), QStringLiteral("r2"));

    g.setSelection(CellRange(1, 1, 2, 1)); // after a cell-block copy an insert-copy does nothing
    Module2::Spd_Copy(g, copy);
    g.setSelection(CellRange::rows(4, 4));
    Module2::Spd_InsertCopy(g, Module2::RowOpMode::Plain, copy, &host);
    EXPECT_EQ(g.maxRows(), 25);

    host.skip = true; // the screen's skip: no zoom after a delete
    // Taken just before the delete, so the zoom requests of the earlier steps do not disturb the
    // comparison.
    const size_t zooms = host.zooms.size();
    Module2::Spd_Delete(g, Module2::RowOpMode::Plain, &host);
    EXPECT_EQ(host.zooms.size(), zooms);
}

TEST(GridRowOps, TheMemoryGridNeverPushesAFilledRowOutAndKeepsLockedRows)
{
    Numbered g(2, 10);
    g.setSelection(CellRange::rows(3, 3));
    // The memory grid has a fixed row count, so an insert is refused when it would push a filled
    // row off the end.
    EXPECT_FALSE(Module2::Spd_MemInsertSpc(g)); // row 10 holds data
    g.clearBlock(CellRange::rows(9, 10));
    g.setSelection(CellRange::rows(3, 5));
    // Only rows 9 and 10 are empty. Three new rows would need row 8 as well, which still holds r8.
    EXPECT_FALSE(Module2::Spd_MemInsertSpc(g)); // would push row 8 out
    g.setSelection(CellRange::rows(3, 4));
    // Two rows fit exactly: r3 moves to row 5 and r8 to row 10, the last row.
    EXPECT_TRUE(Module2::Spd_MemInsertSpc(g));
    EXPECT_EQ(g.maxRows(), 10);
    EXPECT_EQ(g.text(1, 5), QStringLiteral("r3"));
    EXPECT_EQ(g.text(1, 10), QStringLiteral("r8"));

    Numbered m(2, 10);
    // Locks one cell of row 4, which is enough to keep that row from being deleted.
    m.setLocked(CellRange(1, 4), true);
    m.setSelection(CellRange::rows(3, 5));
    // Rows 3 and 5 are removed and the locked row 4 stays: r4 moves up to row 3 and r6 follows in
    // row 4. The count remains 10.
    Module2::Spd_MemDelete(m);
    EXPECT_EQ(m.maxRows(), 10);
    EXPECT_EQ(m.text(1, 3), QStringLiteral("r4"));
    EXPECT_EQ(m.text(1, 4), QStringLiteral("r6"));
}

TEST(GridRowOps, TheFreezeRowFollowsInsertsAndDeletesInModeOne)
{
    // before and after are the freeze row around the operation; row1 and row2 are the selected
    // rows, both included.
    struct Case {
        const char* name;
        bool insert;
        int row1, row2, before, after;
    } cases[] = {
        {"insert two at 4", true, 4, 5, 10, 12},      {"delete 2-3", false, 2, 3, 10, 8},
        {"delete 5-12", false, 5, 12, 10, 4},         {"delete 1-12", false, 1, 12, 10, 0},
        {"insert below the freeze", true, 11, 11, 10, 10},
    };
    // Inserting two rows at 4 moves a freeze row of 10 to 12. Deleting 5-12 removes six of the ten
    // frozen rows and leaves 4, since rows 11 and 12 lie below the freeze. Deleting 1-12 leaves 0,
    // and an insert at 11 changes nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Numbered g(2, 30);
        Host host;
        host.freeze.KoteiRow = c.before;
        g.setSelection(CellRange::rows(c.row1, c.row2));
        if (c.insert)
            Module2::Spd_InsertSpc(g, Module2::RowOpMode::TrackFreeze, &host);
        else
            Module2::Spd_Delete(g, Module2::RowOpMode::TrackFreeze, &host);
        // The result is written to KoteiRowNew, while KoteiRow holds the position before the
        // operation.
        EXPECT_EQ(host.freeze.KoteiRowNew, c.after);
        EXPECT_EQ(host.zooms, std::vector<Module2::RowOpMode>{Module2::RowOpMode::TrackFreeze});
    }
    // Other modes leave it alone.
    Numbered g(2, 30);
    Host host;
    host.freeze.KoteiRow = 10;
    g.setSelection(CellRange::rows(1, 2));
    Module2::Spd_Delete(g, Module2::RowOpMode::Plain, &host);
    EXPECT_EQ(host.freeze.KoteiRowNew, 0);
}

// Every column of a row holds "o<col>"; the operation then writes "n<col>".
struct SelEditFixture {
    GridModel g;
    explicit SelEditFixture(int cols) : g(cols, 3)
    {
        for (int c = 1; c <= cols; ++c)
            g.setText(c, 2, QStringLiteral("o%1").arg(c));
    }
    // Saves row 2, overwrites the given columns, then restores by the mask. The save has to come
    // before the overwriting, and both buffer calls need the same kind and rows. The buffer is
    // local, so nothing carries over between cases.
    void operate(Mod_SelEdit::GridKind kind, int op, int col1, int col2)
    {
        Mod_SelEdit::SelEditBuffer buf;
        buf.SelEdit_Save(g, kind, 2, 2);
        for (int c = col1; c <= col2; ++c)
            g.setText(c, 2, QStringLiteral("n%1").arg(c));
        buf.SelEdit_Restore(g, kind, op, 2, 2, col1, col2);
    }
    // True when the new text survived, meaning the mask does not name the column.
    bool kept(int col) const { return g.text(col, 2) == QStringLiteral("n%1").arg(col); }
    // True when the old text is back. A column outside col1 to col2 was never overwritten and
    // would pass as well, so the cases list columns inside that range.
    bool restored(int col) const { return g.text(col, 2) == QStringLiteral("o%1").arg(col); }
};

TEST(SelEdit, EachKindAndOperationPutsBackExactlyTheColumnsItsMaskNames)
{
    // keep and restore are samples of columns, not full masks. The takeoff case over columns 30 to
    // 40 covers the edge of the saved width: 33 is put back, while 34 and 40 keep the new text.
    struct Case {
        const char* name;
        Mod_SelEdit::GridKind kind;
        int op, cols, col1, col2;
        std::vector<int> keep, restore;
    } cases[] = {
        {"list cut N keeps SEQNO",
         Mod_SelEdit::List,
         0,
         756,
         1,
         24,
         {1, 2, 3, 4, 5, 6, 11, 13, 23},
         {12, 18, 19, 20, 21, 22, 24}},
        {"list clear C restores the names", Mod_SelEdit::List, 21, 756, 1, 24, {4, 5, 7, 9, 20}, {6, 8, 10}},
        {"list paste T", Mod_SelEdit::List, 14, 756, 1, 30, {4, 21, 22}, {13, 14, 20, 23, 25, 30}},
        {"list hidden columns past 100", Mod_SelEdit::List, 0, 756, 740, 756, {}, {740, 745, 756}},
        {"takeoff paste K", Mod_SelEdit::Takeoff, 12, 40, 1, 40, {1, 6, 11, 21, 23}, {12, 15, 18, 25, 28, 33}},
        {"takeoff clear C", Mod_SelEdit::Takeoff, 21, 40, 1, 33, {11, 15, 21}, {6, 8, 10, 12}},
        {"takeoff past the saved width", Mod_SelEdit::Takeoff, 0, 40, 30, 40, {34, 40}, {30, 33}},
        {"timber clear code display", Mod_SelEdit::Timber, 21, 33, 1, 33, {1, 7, 8, 12, 33}, {2, 4, 6, 11, 19, 32}},
        {"timber cut name display", Mod_SelEdit::Timber, 0, 33, 1, 32, {2, 4, 6, 11}, {7, 8, 19}},
        {"an unlisted code puts nothing back", Mod_SelEdit::Takeoff, 5, 33, 1, 33, {12, 28}, {}},
        {"an unlisted list code", Mod_SelEdit::List, 2, 756, 1, 24, {24}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh grid for each case, so a restored column cannot be left over from the case
        // before.
        SelEditFixture f(c.cols);
        f.operate(c.kind, c.op, c.col1, c.col2);
        for (int col : c.keep)
            EXPECT_TRUE(f.kept(col)) << "column " << col << ": " << f.g.text(col, 2).toStdString();
        for (int col : c.restore)
            EXPECT_TRUE(f.restored(col)) << "column " << col << ": " << f.g.text(col, 2).toStdString();
    }
}

TEST(SelEdit, EveryListedMaskIsCompleteForItsKindAndOtherCodesHaveNone)
{
    const std::vector<std::pair<Mod_SelEdit::GridKind, std::vector<int>>> listed{
        {Mod_SelEdit::Takeoff, {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}},
        {Mod_SelEdit::List, {0, 1, 3, 4, 10, 11, 13, 14, 20, 21, 23, 24}},
        {Mod_SelEdit::Timber, {0, 1, 10, 11, 20, 21}},
    };
    // Indexed by the kind's numeric value, so the order must follow the enumerators. A mask is
    // indexed by column number, which makes its size the last column plus one: 34 reaches takeoff
    // column 33, and 757 reaches list column 756.
    const size_t widths[] = {34, 757, 33};
    for (const auto& [kind, ops] : listed) {
        // Runs past both ends of the listed codes, so the gaps between them, such as 2 for the
        // list, are checked to have no mask too.
        for (int op = -1; op < 40; ++op) {
            const auto mask = Mod_SelEdit::SelEdit_Mask(kind, op);
            const bool isListed = std::find(ops.begin(), ops.end(), op) != ops.end();
            ASSERT_EQ(mask.has_value(), isListed) << kind << "/" << op;
            if (mask) {
                EXPECT_EQ(mask->size(), widths[kind]);
            }
        }
    }
    // The value 3 is past the known kinds; it gets no mask even with operation 0, which the three
    // real kinds have.
    EXPECT_FALSE(Mod_SelEdit::SelEdit_Mask(static_cast<Mod_SelEdit::GridKind>(3), 0).has_value());
}

} // namespace

} // namespace grid_rowops_test
