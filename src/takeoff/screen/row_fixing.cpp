#include "takeoff/screen/row_fixing.h"

#include "finishlist/takeoff_grid.h"
#include "platform/grid/gridmodel.h"

#include <algorithm>

namespace takeoff::screen {

namespace {
// The line under the fixed rows, and the grid's own freeze line back after.
const platform::BorderLine kFixLine{Qt::SolidLine, Qt::blue};
const platform::BorderLine kPlainFreezeLine{Qt::SolidLine, Qt::black};
// The bottom line of the formerly last fixed row after a release: the item
// line when the next row begins an item, the grid's own grey otherwise.
const platform::BorderLine kItemLine{Qt::SolidLine, Qt::black};
const platform::BorderLine kGridLine{Qt::SolidLine, QColor(192, 192, 192)};
} // namespace

bool fixRows(platform::GridModel& g, RowFixing& f, int lastRow)
{
    if (f.fixed())
        return true;
    const int top = std::clamp(g.topRow(), 1, std::max(1, g.maxRows()));
    lastRow = std::min(lastRow, g.maxRows() - 1);
    if (lastRow < top)
        return false;
    const bool redraw = g.redraw();
    g.setRedraw(false);
    f.topRow = top;
    f.count = lastRow;
    for (int r = 1; r < top; ++r)
        g.setRowHidden(r, true);
    g.setFreezeLine(kFixLine);
    g.setFrozenRows(lastRow);
    g.setTopRow(lastRow + 1);
    g.setRedraw(redraw);
    return true;
}

void releaseRows(platform::GridModel& g, RowFixing& f)
{
    if (!f.fixed())
        return;
    const bool redraw = g.redraw();
    g.setRedraw(false);
    for (int r = 1; r < f.topRow; ++r)
        g.setRowHidden(r, false);
    g.setFrozenRows(0);
    g.setFreezeLine(kPlainFreezeLine);
    const bool nextBeginsItem = !g.text(finishlist::layout::ss::SiageCode, f.count + 1).isEmpty();
    g.setBorder(platform::CellRange::row(f.count), platform::BorderBottom, nextBeginsItem ? kItemLine : kGridLine);
    g.setTopRow(f.topRow);
    g.setRedraw(redraw);
    f.count = 0;
}

void refixRows(platform::GridModel& g, RowFixing& f, int lastRow)
{
    if (!f.fixed() || lastRow == f.count)
        return;
    const int top = f.topRow;
    releaseRows(g, f);
    fixRows(g, f, std::max(lastRow, top));
}

} // namespace takeoff::screen
