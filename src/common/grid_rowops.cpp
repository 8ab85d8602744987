/*
 * Carries out the edit commands on a grid's selection and builds the column masks that put
 * protected texts back afterwards. A copy sends its cells through the clipboard as TAB-separated
 * text and notes in CopyState whether whole rows were taken and how many; paste and insert-copy
 * later steer by those notes. Row inserts and deletes first work out the frozen row in FreezeRow,
 * then ask GridRowHost for the zoom. SelEditBuffer wraps an operation: save first, then the
 * operation, then restore with the mask of the same grid kind.
 */
#include "common/grid_rowops.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <initializer_list>

using platform::CellRange;
using platform::GridModel;

namespace Module2 {

namespace {

QString clipboardText()
{
    auto* cb = QGuiApplication::clipboard();
    return cb ? cb->text() : QString();
}

void setClipboardText(const QString& text)
{
    if (auto* cb = QGuiApplication::clipboard())
        cb->setText(text);
}

// The selected block as first/last row and column (whole rows: -1 columns).
struct Block {
    int row1, row2, col1, col2;
};

Block selected(const GridModel& g)
{
    return {g.selRow1(), g.selRow2(), g.selCol1(), g.selCol2()};
}

void zoomStep(RowOpMode mode, GridRowHost* host)
{
    if (host && mode != RowOpMode::NoZoom)
        host->reapplyZoom(mode);
}

// The freeze row of TrackFreeze, when tracked.
FreezeRow* freeze(RowOpMode mode, GridRowHost* host)
{
    // Null means there is nothing to track, which includes a freeze row of 0; the insert helpers
    // accept it, so their callers need no test.
    if (mode != RowOpMode::TrackFreeze || !host)
        return nullptr;
    FreezeRow* f = host->freezeRow();
    return f && f->KoteiRow != 0 ? f : nullptr;
}

void freezeInsertStart(FreezeRow* f)
{
    if (f)
        f->KoteiRowOld = f->KoteiRowNew = f->KoteiRow;
}

// Follows one inserted row; a frozen row above the selection stays put. KoteiRow moves down on
// every other call, KoteiRowNew only while newRow has not passed the old frozen row. With row 5
// frozen and rows 4 to 7 selected in Spd_InsertSpc, KoteiRow goes from 5 to 9 but KoteiRowNew ends
// at 7, because newRow is 6 and 7 in the last two calls.
void freezeInsertStep(FreezeRow* f, int firstSelected, int newRow)
{
    if (!f || f->KoteiRow < firstSelected)
        return;
    ++f->KoteiRow;
    if (f->KoteiRowOld >= newRow)
        ++f->KoteiRowNew;
}

} // namespace

bool wholeRowsSelected(const GridModel& grid) { return grid.isWholeRowsSelected(); }

void Spd_Copy(GridModel& grid, CopyState& copy)
{
    copy.SpdCopyRowMode = wholeRowsSelected(grid);
    const Block b = selected(grid);
    const int rows = b.row2 - b.row1 + 1;
    // The 0 after a cell-block copy is what makes a later Spd_InsertCopy insert nothing.
    copy.SpdCopyWholeRows = copy.SpdCopyRowMode ? rows : 0;
    copy.SpdCopyRowCnt = rows;
    // Whole rows need the row form of the range, since the selection's columns are then -1 and
    // name no real cells.
    const CellRange block = copy.SpdCopyRowMode ? CellRange::rows(b.row1, b.row2) : CellRange(b.col1, b.row1, b.col2, b.row2);
    setClipboardText(grid.toTsv(block));
}

void Spd_Cut(GridModel& grid, RowOpMode mode, CopyState& copy, GridRowHost* host)
{
    // The copy must come first, because the next step removes the very cells it reads.
    Spd_Copy(grid, copy);
    if (wholeRowsSelected(grid))
        Spd_Delete(grid, mode, host);
    else
        Spd_Clear(grid);
}

void Spd_Paste(GridModel& grid, const CopyState& copy, const GridModel::PasteCheck& take)
{
    const bool whole = wholeRowsSelected(grid);
    if (whole != copy.SpdCopyRowMode)
        return;
    const Block b = selected(grid);
    const QString text = clipboardText();
    if (whole) {
        // As many rows as were copied, whatever the height of the selection.
        auto rows = GridModel::parseTsv(text);
        // The clipboard may have changed since the copy, so its row count can differ. With 3 rows
        // copied and 5 on the clipboard, 3 are pasted; with 2 on it, only 2.
        if (int(rows.size()) > copy.SpdCopyWholeRows)
            rows.resize(size_t(std::max(0, copy.SpdCopyWholeRows)));
        if (rows.empty())
            return;
        // The scratch grid has the target's column count, so texts past the last column are
        // dropped before the rows become TAB-separated text again. Its cells count from 1, the
        // parsed texts from 0.
        GridModel block(grid.maxCols(), int(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i)
            for (int j = 0; j < int(rows[size_t(i)].size()) && j < grid.maxCols(); ++j)
                block.setText(j + 1, i + 1, rows[size_t(i)][j]);
        grid.pasteTsv(1, b.row1, block.toTsv(CellRange::rows(1, int(rows.size()))), take);
        return;
    }
    grid.pasteTsv(b.col1, b.row1, text, take);
}

void Spd_Clear(GridModel& grid)
{
    const Block b = selected(grid);
    if (wholeRowsSelected(grid))
        grid.clearBlock(CellRange::rows(b.row1, b.row2));
    else
        grid.clearBlock(CellRange(b.col1, b.row1, b.col2, b.row2));
}

void Spd_Delete(GridModel& grid, RowOpMode mode, GridRowHost* host)
{
    const Block b = selected(grid);
    if (wholeRowsSelected(grid)) {
        // The new frozen row is worked out from the selection before the rows go; KoteiRow itself
        // is left alone. With row 5 frozen, deleting rows 2 to 3 gives 5 - 2 = 3, deleting rows 4
        // to 7 gives 4 - 1 = 3, and deleting rows 1 to 5 gives 0, which drops the freeze.
        if (FreezeRow* f = freeze(mode, host)) {
            f->KoteiRowNew = f->KoteiRow;
            if (f->KoteiRow >= b.row1)
                f->KoteiRowNew = b.row2 <= f->KoteiRow ? f->KoteiRow - (b.row2 - b.row1 + 1) : b.row1 - 1;
        }
        grid.deleteRows(b.row1, b.row2 - b.row1 + 1);
    }
    // Reached for a cell block too, so the zoom step can follow even when no row was deleted.
    if (host && host->zoomSkip())
        return;
    zoomStep(mode, host);
}

void Spd_InsertSpc(GridModel& grid, RowOpMode mode, GridRowHost* host)
{
    const Block b = selected(grid);
    grid.setRedraw(false);
    FreezeRow* f = freeze(mode, host);
    freezeInsertStart(f);
    for (int j = b.row1; j <= b.row2; ++j) {
        // The row count grows before the insert, so that the last row has somewhere to move
        // instead of being pushed off the grid.
        grid.setMaxRows(grid.maxRows() + 1);
        grid.insertRows(b.row1, 1);
        freezeInsertStep(f, b.row1, j);
    }
    zoomStep(mode, host);
    grid.setRedraw(true);
}

void Spd_InsertCopy(GridModel& grid, RowOpMode mode, const CopyState& copy, GridRowHost* host)
{
    const Block b = selected(grid);
    grid.setRedraw(false);
    FreezeRow* f = freeze(mode, host);
    freezeInsertStart(f);
    for (int k = 0; k < copy.SpdCopyWholeRows; ++k) {
        grid.setMaxRows(grid.maxRows() + 1);
        grid.insertRows(b.row1, 1);
        freezeInsertStep(f, b.row1, b.row1 + k);
    }
    zoomStep(mode, host);
    if (copy.SpdCopyWholeRows > 0 && copy.SpdCopyRowMode) {
        // Spd_Paste takes both its kind and its target from the current selection, so the new
        // blank rows are selected as whole rows first; with a cell block still selected it would
        // return without pasting.
        grid.setSelection(CellRange::rows(b.row1, b.row1 + copy.SpdCopyWholeRows - 1));
        Spd_Paste(grid, copy);
    }
    grid.setRedraw(true);
}

// Tests before it changes anything, so a refused insert leaves the grid as it was. With rows 3 to
// 4 selected, n is 2 and rows 9 and 10 must be empty.
bool Spd_MemInsertSpc(GridModel& grid)
{
    const Block b = selected(grid);
    const int n = b.row2 - b.row1 + 1;
    // The rows pushed past the last row must be empty.
    for (int r = kMemoryRows - n + 1; r <= kMemoryRows; ++r)
        for (int c = 1; c <= grid.maxCols(); ++c)
            if (r >= 1 && !grid.isEmptyCell(c, r))
                return false;
    grid.setRedraw(false);
    grid.insertRows(b.row1, n);
    grid.setMaxRows(kMemoryRows);
    grid.setRedraw(true);
    return true;
}

void Spd_MemDelete(GridModel& grid)
{
    const Block b = selected(grid);
    grid.setRedraw(false);
    // Runs from the bottom up, because each deletion moves the rows below it; the rows still to be
    // tested keep their numbers.
    for (int r = b.row2; r >= b.row1; --r)
        if (!grid.isLocked(1, r))
            grid.deleteRows(r, 1);
    grid.setMaxRows(kMemoryRows);
    grid.setRedraw(true);
}

void Spd_ClearKeepCols(GridModel& grid)
{
    const Block b = selected(grid);
    if (wholeRowsSelected(grid))
        return;
    // A selection edge inside a kept block moves to the nearest column outside it: columns 1 to 5
    // become 3 to 5, and 70 to 82 become 70 to 79. A selection wholly inside one, such as 1 to 2,
    // turns into 3 to 2 and clears nothing.
    const int col1 = b.col1 == 1 || b.col1 == 2 ? 3 : b.col1;
    const int col2 = b.col2 >= 80 && b.col2 <= 83 ? 79 : b.col2;
    if (col1 <= col2)
        grid.clearBlock(CellRange(col1, b.row1, col2, b.row2));
}

} // namespace Module2

namespace Mod_SelEdit {

namespace {

constexpr int kTakeoffCols = 33, kListCols = 756, kTimberCols = 32;

void set(Mask& m, std::initializer_list<int> cols, std::uint8_t v)
{
    for (int c : cols)
        m[size_t(c)] = v;
}

void setRange(Mask& m, int c1, int c2, std::uint8_t v)
{
    for (int c = c1; c <= c2; ++c)
        m[size_t(c)] = v;
}

// Looks the operation up in the table and spreads its six flags over the column groups. For code
// 12 columns 6, 8, 10, 11, 21 and 23 keep the pasted text, while 15, 18 and 25 to 27 get the old
// one back. Columns 12 to 14 and 28 to 33 are named nowhere, so they stay 0 for every code.
std::optional<Mask> takeoff(int op)
{
    // Columns 6/8/10, 11/21, 15, 18, 23, 25-27 by operation.
    struct Row {
        int op;
        std::uint8_t v[6];
    };
    static const Row rows[] = {{0, {1, 0, 0, 1, 1, 1}},  {1, {1, 1, 1, 1, 1, 1}},  {2, {1, 1, 0, 0, 0, 0}},
                               {3, {1, 0, 0, 0, 1, 1}},  {10, {1, 0, 0, 1, 1, 1}}, {11, {1, 1, 1, 1, 1, 1}},
                               {12, {1, 1, 0, 0, 1, 0}}, {13, {1, 0, 0, 0, 1, 1}}, {20, {1, 0, 0, 1, 1, 1}},
                               {21, {0, 1, 1, 1, 1, 1}}, {22, {1, 1, 0, 0, 0, 0}}, {23, {1, 0, 0, 0, 1, 1}}};
    for (const Row& r : rows) {
        if (r.op != op)
            continue;
        Mask m(kTakeoffCols + 1, 0);
        set(m, {1, 2, 3, 4, 5, 7, 9, 16, 17, 19, 20, 22, 24}, 1);
        set(m, {6, 8, 10}, r.v[0]);
        set(m, {11, 21}, r.v[1]);
        set(m, {15}, r.v[2]);
        set(m, {18}, r.v[3]);
        set(m, {23}, r.v[4]);
        set(m, {25, 26, 27}, r.v[5]);
        return m;
    }
    return std::nullopt;
}

// Works like takeoff with seven flags. The same display mode can differ by operation: column 4
// gets its old text back after code 4 but keeps the new one after code 14.
std::optional<Mask> list(int op)
{
    // Columns 4, 5/7/9, 6/8/10, 13/14, 20, 21/22, 23 by operation.
    struct Row {
        int op;
        std::uint8_t v[7];
    };
    static const Row rows[] = {{0, {1, 1, 1, 1, 0, 0, 1}},  {1, {1, 1, 0, 1, 1, 0, 1}},  {3, {0, 1, 1, 1, 0, 0, 0}},
                               {4, {0, 1, 1, 0, 0, 1, 0}},  {10, {1, 1, 1, 1, 0, 0, 1}}, {11, {1, 1, 1, 1, 1, 0, 1}},
                               {13, {0, 1, 1, 1, 0, 0, 0}}, {14, {1, 1, 1, 0, 0, 1, 0}}, {20, {1, 1, 1, 1, 0, 0, 1}},
                               {21, {1, 1, 0, 1, 1, 0, 1}}, {23, {0, 1, 1, 1, 0, 0, 0}}, {24, {0, 1, 1, 0, 0, 1, 0}}};
    for (const Row& r : rows) {
        if (r.op != op)
            continue;
        Mask m(kListCols + 1, 0); // 12, 18, 19, 24, 25-92, 93-756: the old text comes back
        set(m, {1, 2, 3, 11, 15, 16, 17}, 1);
        set(m, {4}, r.v[0]);
        set(m, {5, 7, 9}, r.v[1]);
        set(m, {6, 8, 10}, r.v[2]);
        set(m, {13, 14}, r.v[3]);
        set(m, {20}, r.v[4]);
        set(m, {21, 22}, r.v[5]);
        set(m, {23}, r.v[6]);
        return m;
    }
    return std::nullopt;
}

std::optional<Mask> timber(int op)
{
    std::uint8_t names = 0, codes = 0; // columns 2/4/6/11 and 7/8
    switch (op) {
    case 0:
    case 20: names = 1, codes = 0; break;
    case 1:
    case 10:
    case 11: names = 1, codes = 1; break;
    case 21: names = 0, codes = 1; break;
    default: return std::nullopt;
    }
    Mask m(kTimberCols + 1, 0); // 19-32: the old text comes back
    set(m, {1, 3, 5, 9, 10}, 1);
    setRange(m, 12, 18, 1);
    set(m, {2, 4, 6, 11}, names);
    set(m, {7, 8}, codes);
    return m;
}

} // namespace

std::optional<Mask> SelEdit_Mask(GridKind kind, int op)
{
    switch (kind) {
    case Takeoff: return takeoff(op);
    case List: return list(op);
    case Timber:
        return timber(op);
    }
    return std::nullopt;
}

int savedWidth(GridKind kind) { return kind == List ? kListCols : 33; }

// Has to run before the operation, while the old texts are still in the grid. A new save replaces
// the previous one.
void SelEditBuffer::SelEdit_Save(const GridModel& grid, GridKind kind, int firstRow, int lastRow)
{
    saved_ = grid.saveTexts(firstRow, lastRow, 1, std::min(savedWidth(kind), grid.maxCols()));
}

// Needs the save made for the same kind and rows. A code without a mask changes nothing. A first
// column below 1 is raised to 1, but lastCol is only ever lowered, so it must be a real column
// number.
void SelEditBuffer::SelEdit_Restore(GridModel& grid, GridKind kind, int op, int firstRow, int, int firstCol,
                                    int lastCol) const
{
    const std::optional<Mask> mask = SelEdit_Mask(kind, op);
    if (!mask)
        return;
    // Columns past the saved ones are left as the operation left them.
    const int last = std::min({lastCol, savedWidth(kind), grid.maxCols()});
    grid.restoreTexts(saved_, firstRow, std::max(1, firstCol), last, *mask);
}

} // namespace Mod_SelEdit
