#pragma once
// The hidden grids of the fittings editor and the row operations on its
// grids. The scratch grids (Data_C1S2_Buffer) hold what the user copies:
// surroundings rows (the row buffer of cut, copy, paste and insert-copy)
// and, for a whole-fitting copy, the fitting's body, items and spec lines.
// One set exists per take-off (normal and type keep their own) and lives
// as long as the program wiring that hands it to the editors, so a copy in
// one fitting can be pasted into another, also after the editor closed.
//
// The row operations act on the selected block of a grid (its rows, the
// columns do not matter) and on its active row.
#include "fittings/store/fitting_copy.h"
#include "platform/grid/gridmodel.h"

#include <memory>

namespace fittings::editor {

struct Data_C1S2_Buffer {
    Data_C1S2_Buffer();
    // The whole fittings of the last copy or cut of list rows (their
    // bodies, items, spec lines and detail codes, as stored).
    store::CopiedFittings whole;
    // vaSpd_TMawariOnly_Buffer: the surroundings rows (SpdTMawariBuf);
    // Data_C1S2_DeLbuffer: work rows of other screens.
    std::unique_ptr<platform::GridModel> mawariOnly, deL;
};

namespace rows {

// The rows of the selected block (first, count).
int SelFirst(const platform::GridModel& g);
int SelCount(const platform::GridModel& g);
// Add_SpdRows: 20 more rows for the surroundings grid, 10 for any other.
void Add_SpdRows(platform::GridModel& g, bool surroundings);
// InsertBlankRows: as many blank rows as the selection spans inserted at
// the active row (the grid grows by them). Returns their number.
int InsertBlankRows(platform::GridModel& g);
// The rows of the selection deleted (the rows below move up); the row
// count stays.
void DeleteSelRows(platform::GridModel& g);
// Copy_MawariBuf: columns 1 to 26 of the selected rows into the row buffer
// (cleared first; column 27, the line key, is never copied).
void Copy_MawariBuf(const platform::GridModel& g, platform::GridModel& buffer);
// Paste_MawariBuf: the buffer's used block written from column 1 of the
// active row, over the rows there. `batchList`: the list in the batch
// layout, whose pasted rows lose columns 21 to the last (stored symbol,
// keys, login, finish code) and are saved as new fittings. Returns the
// rows pasted (0: the buffer is empty, nothing happens).
int Paste_MawariBuf(platform::GridModel& g, const platform::GridModel& buffer, bool batchList);
// InsertBufRows: as many blank rows as the buffer holds inserted at the
// active row, then the buffer pasted there.
int InsertBufRows(platform::GridModel& g, const platform::GridModel& buffer, bool batchList);

} // namespace rows

} // namespace fittings::editor
