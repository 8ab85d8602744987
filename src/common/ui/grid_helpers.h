#pragma once
// The grid helpers that act on a grid on screen: adding rows with the focus
// on the grid, and the Edit menu's copy, cut, paste and clear between the
// editor, the block, the buffer sheet and the clipboard (the model side:
// common/grid_helpers.h).
#include "common/grid_helpers.h"

#include <functional>

namespace platform {
class GridView;
}

namespace kyotu {

// Spd_AddRows100 on the grid, then the focus to the view (when given).
void Spd_AddRows100(platform::GridModel& SS, platform::GridView* view,
                    const std::function<void(int zoomIndex)>& zoomCommand = {});

} // namespace kyotu

namespace mdlActiveAndBuffSheetSpd {

// Whole rows selected: to the buffer sheet (rowsCopied); editing: the
// editor's selected text to the clipboard; otherwise the block to the
// clipboard (cellsCopied).
void Spd_Copy(platform::GridView& grid, bool& rowsCopied, bool& cellsCopied);
// As Spd_Copy, cutting (rows deleted, the editor's selection emptied, the block cleared).
void Spd_Cut(platform::GridView& grid, bool& rowsCopied, bool& cellsCopied);
// Whole rows selected: the buffer rows over the rows from the active row
// (rowsPasted); editing without forceCells: the clipboard into the editor;
// otherwise the clipboard block into the cells.
void Spd_Paste(platform::GridView& grid, bool& rowsPasted, bool forceCells);
// Editing: deletes the editor's selected text; otherwise clears the data of the block.
void Spd_Clear(platform::GridView& grid);

} // namespace mdlActiveAndBuffSheetSpd
