#pragma once
// 行固定 on the item grid (edition code 7): the rows above the first
// selected row stay in view while the rest scrolls. The rows above the top
// row in view when the rows were fixed are hidden meanwhile, so that the
// fixed part shows just the rows the user saw; a blue line runs under the
// last fixed row. Releasing shows those rows again and scrolls back.
//
// The fixed count is a row number: rows 1 to `count` are frozen (those
// above `topRow` hidden). Row commands that insert or delete rows inside
// the fixed part fix again with the count they shifted.
namespace platform { class GridModel; }

namespace takeoff::screen {

struct RowFixing {
    int count = 0;   // last fixed row, 0: none fixed
    int topRow = 1;  // the top row in view when the rows were fixed
    bool fixed() const { return count > 0; }
};

// Fixes rows 1 to `lastRow` (the row above the first selected row, or a
// count of its own). Nothing happens when `lastRow` is below the top row in
// view (no row of the view would stay) or rows are already fixed; returns
// whether rows are now fixed.
bool fixRows(platform::GridModel& g, RowFixing& f, int lastRow);
// Releases the fixing: the hidden rows shown, nothing frozen, the grid
// scrolled back to its top row of then, and the bottom line of the last
// fixed row black when the next row begins an item (its finish code is
// filled), the grid's grey otherwise. Nothing happens when none is fixed.
void releaseRows(platform::GridModel& g, RowFixing& f);
// After a row command moved the last fixed row to `lastRow` (the shared
// row operations work it out, Module2::FreezeRow): released and fixed again
// there. When no fixed row in view is left, the top row in view stays fixed.
void refixRows(platform::GridModel& g, RowFixing& f, int lastRow);

} // namespace takeoff::screen
