#pragma once
// The edit commands that every data-entry grid shares (`Module2`): copy,
// cut, paste, clear, delete rows, insert blank rows and insert the copied
// rows, the two row operations of the ten-row memory-formula grid, and the
// key-column protection of three grids around a cut, paste or clear
// (`Mod_SelEdit`).
//
// The copy state is one object of the application (app::AppState holds it)
// that every screen hands to these operations: a paste on one screen uses
// the copy made on another; the cells travel through the system clipboard.
//
// The zoom step after a delete or insert and the take-off grid's freeze row
// reach the screen through GridRowHost, which the screen implements.
//
// Modes: 0 ordinary screens (the zoom is re-applied); 1 the finish take-off
// grid (the host hides the grid while it re-applies the zoom, and its
// freeze row is tracked); 2 screens that run without the editing window
// (no zoom step).
#include "platform/grid/gridmodel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Module2 {

// What the last copy took.
struct CopyState {
    bool SpdCopyRowMode = false; // whole rows
    int SpdCopyWholeRows = 0;    // whole rows taken; 0 after a cell-block copy
    int SpdCopyRowCnt = 0;       // rows of the block taken (the insert-copy limits of the screens)
    // The extent of the last copy or cut of a take-off grid (the take-off's
    // paste decides by it): last column minus first column, -1 for whole
    // rows, and last row minus first row; both 0 for one cell or plain text.
    int CopyCols = 0;
    int CopyRows = 0;
};

// The freeze row of the take-off grid (edition 7): the row the screen
// freezes, the one worked out after an insert or delete for the screen to
// re-apply (0 or less drops the freeze), and the one when an insert began.
struct FreezeRow {
    int KoteiRow = 0;
    int KoteiRowNew = 0;
    int KoteiRowOld = 0;
};

// How a row operation treats the screen around its grid: Plain re-applies
// the screen's stored zoom afterwards, TrackFreeze also keeps the frozen row
// of the take-off grid (edition 7) and hides the grid meanwhile, NoZoom
// leaves the zoom as it is.
enum class RowOpMode { Plain = 0, TrackFreeze = 1, NoZoom = 2 };

// The screen around a grid, as the row operations see it.
class GridRowHost {
public:
    virtual ~GridRowHost() = default;
    // Re-applies the screen's stored zoom after rows were inserted or
    // deleted; with TrackFreeze the grid is hidden meanwhile.
    virtual void reapplyZoom(RowOpMode mode) = 0;
    // True while the screen wants no zoom step after a delete.
    virtual bool zoomSkip() const { return false; }
    // The freeze row tracked with TrackFreeze; null when none is tracked.
    virtual FreezeRow* freezeRow() { return nullptr; }
};

// Whether the selection is of whole rows (the active row's header selected).
bool wholeRowsSelected(const platform::GridModel& grid);

void Spd_Copy(platform::GridModel& grid, CopyState& copy);
void Spd_Cut(platform::GridModel& grid, RowOpMode mode, CopyState& copy, GridRowHost* host);
// Pastes only when the selection is of the kind the copy was (whole rows or
// a cell block); whole rows paste as many rows as were copied. `take`, when
// given, decides for each cell whether it takes its pasted text (the grid's
// typing rules, GridView::pasteTaken).
void Spd_Paste(platform::GridModel& grid, const CopyState& copy, const platform::GridModel::PasteCheck& take = {});
void Spd_Clear(platform::GridModel& grid);
// Deletes the selected whole rows (the row count stays); a cell block
// deletes nothing. Then the zoom step (not with NoZoom or while the host skips it).
void Spd_Delete(platform::GridModel& grid, RowOpMode mode, GridRowHost* host);
// Inserts as many blank rows as the selection spans above it; the row count grows.
void Spd_InsertSpc(platform::GridModel& grid, RowOpMode mode, GridRowHost* host);
// Inserts as many rows as the last whole-row copy took above the selection
// and pastes them there; after a cell-block copy nothing happens.
void Spd_InsertCopy(platform::GridModel& grid, RowOpMode mode, const CopyState& copy, GridRowHost* host);

// The memory-formula grid of the finish take-off (always 10 rows). An
// insert that would push a row holding data past row 10 is refused (false).
inline constexpr int kMemoryRows = 10;
bool Spd_MemInsertSpc(platform::GridModel& grid);
// Deletes every selected row whose first cell is not locked; 10 rows stay.
void Spd_MemDelete(platform::GridModel& grid);
// A clear that keeps columns 1-2 and 80-83.
void Spd_ClearKeepCols(platform::GridModel& grid);

} // namespace Module2

namespace Mod_SelEdit {

// Grid kinds: 0 the finish take-off grid, 1 the finish-list grid, 2 the timber grid.
enum GridKind : int { Takeoff = 0, List = 1, Timber = 2 };

// Per column (index = grid column, index 0 unused): 0 put the saved text
// back, 1 keep what the operation left, 2 write an empty text.
using Mask = std::vector<std::uint8_t>;

// The mask of a kind for an operation code (tens: 0 cut, 1 paste, 2 clear;
// units: the grid's display or input mode), complete over the kind's
// columns (33, 756, 32): every column not named by the kind's table is 0.
// No mask for a code the kind does not list (nothing is put back) or an
// unknown kind.
std::optional<Mask> SelEdit_Mask(GridKind kind, int op);
// Columns saved per kind: 33 (take-off, timber) and 756 (finish list, so
// that its hidden columns are protected too).
int savedWidth(GridKind kind);

// The texts saved before an operation and put back after it by the mask.
class SelEditBuffer {
public:
    void SelEdit_Save(const platform::GridModel& grid, GridKind kind, int firstRow, int lastRow);
    // Puts back, from firstRow on, columns firstCol..lastCol of the saved
    // rows by the mask of kind and op. Columns beyond the saved width keep
    // what the operation left. lastRow is not used (the save decides).
    void SelEdit_Restore(platform::GridModel& grid, GridKind kind, int op, int firstRow, int lastRow, int firstCol,
                         int lastCol) const;
    int SelEditRowCnt() const { return int(saved_.rows.size()); }

private:
    platform::TextSnapshot saved_;
};

} // namespace Mod_SelEdit
