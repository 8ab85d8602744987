/*
 * Turns a grid's selection into a first row and a count, and changes or copies rows from there or
 * from the active row. A copy refills the row buffer from its row 1; a paste takes its number of
 * rows from the buffer's last data row, so the selection at that moment plays no part. Inserting a
 * copy makes room first and ends in the ordinary paste.
 */
#include "fittings/editor/row_ops.h"

#include "fittings/store/edit_grids.h"

#include <algorithm>

namespace fittings::editor {

namespace st = fittings::store;
using platform::GridModel;

Data_C1S2_Buffer::Data_C1S2_Buffer()
    : mawariOnly(std::make_unique<GridModel>(st::MawariCol::Count_, 10)),
      deL(std::make_unique<GridModel>(st::MawariCol::Count_, 10))
{
}

namespace rows {

int SelFirst(const GridModel& g) { return std::max(1, g.selection().allRows() ? g.activeRow() : g.selRow1()); }

int SelCount(const GridModel& g)
{
    // With all rows selected, SelFirst answers the active row, so the count has to be 1 to match.
    if (g.selection().allRows())
        return 1;
    return std::max(1, g.selRow2() - g.selRow1() + 1);
}

void Add_SpdRows(GridModel& g, bool surroundings) { g.setMaxRows(g.maxRows() + (surroundings ? 20 : 10)); }

int InsertBlankRows(GridModel& g)
{
    const int n = SelCount(g);
    const int at = std::max(1, g.activeRow());
    g.setMaxRows(g.maxRows() + n);
    g.insertRows(at, n);
    return n;
}

void DeleteSelRows(GridModel& g)
{
    const int first = SelFirst(g);
    // The count is cut at the grid's end: first 9, count 5 and 10 rows delete 2.
    g.deleteRows(first, std::min(SelCount(g), g.maxRows() - first + 1));
}

void Copy_MawariBuf(const GridModel& g, GridModel& buffer)
{
    buffer.clearAll();
    const int first = SelFirst(g), n = SelCount(g);
    const int cols = std::min(g.maxCols(), int(st::MawariCol::SeqNo));
    if (buffer.maxRows() < n)
        buffer.setMaxRows(n);
    if (buffer.maxCols() < g.maxCols())
        buffer.setMaxCols(g.maxCols());
    for (int i = 0; i < n && first + i <= g.maxRows(); ++i)
        for (int c = 1; c <= cols; ++c)
            if (!g.isEmptyCell(c, first + i))
                buffer.setText(c, 1 + i, g.text(c, first + i));
}

int Paste_MawariBuf(GridModel& g, const GridModel& buffer, bool batchList)
{
    const int n = buffer.lastDataRow();
    if (n == 0)
        return 0;
    const int at = std::max(1, g.activeRow());
    if (g.maxRows() < at + n - 1)
        g.setMaxRows(at + n - 1);
    const int cols = std::min(buffer.lastDataCol(), g.maxCols());
    // A blank buffer cell blanks the cell it lands on; columns beyond the buffer's last data
    // column keep their text unless `batchList` clears them.
    for (int i = 0; i < n; ++i)
        for (int c = 1; c <= cols; ++c)
            g.setText(c, at + i, buffer.text(c, 1 + i));
    if (batchList)
        for (int i = 0; i < n; ++i)
            for (int c = st::ListCol::LoadedSymbol; c <= g.maxCols(); ++c)
                g.setText(c, at + i, QString());
    return n;
}

int InsertBufRows(GridModel& g, const GridModel& buffer, bool batchList)
{
    const int n = buffer.lastDataRow();
    if (n == 0)
        return 0;
    const int at = std::max(1, g.activeRow());
    g.setMaxRows(g.maxRows() + n);
    g.insertRows(at, n);
    // Paste_MawariBuf reads the active row again, so insertRows has to leave it at `at`, or the
    // copy would miss the new rows.
    return Paste_MawariBuf(g, buffer, batchList);
}

} // namespace rows

} // namespace fittings::editor
