#include "common/ui/grid_helpers.h"

#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"

using platform::GridModel;

namespace kyotu {

void Spd_AddRows100(GridModel& SS, platform::GridView* view, const std::function<void(int)>& zoomCommand)
{
    Spd_AddRows100(SS, zoomCommand);
    if (view)
        view->setFocus();
}

} // namespace kyotu

namespace mdlActiveAndBuffSheetSpd {

void Spd_Copy(platform::GridView& grid, bool& rowsCopied, bool& cellsCopied)
{
    rowsCopied = cellsCopied = false;
    GridModel& m = *grid.gridModel();
    if (m.isWholeRowsSelected()) {
        Spd_CopyToBuf(m);
        rowsCopied = true;
    } else if (grid.isEditing()) {
        grid.editorCopy();
    } else {
        grid.copyBlock();
        cellsCopied = true;
    }
}

void Spd_Cut(platform::GridView& grid, bool& rowsCopied, bool& cellsCopied)
{
    rowsCopied = cellsCopied = false;
    GridModel& m = *grid.gridModel();
    if (m.isWholeRowsSelected()) {
        Spd_CutToBuf(m);
        rowsCopied = true;
    } else if (grid.isEditing()) {
        grid.editorCut();
    } else {
        grid.cutBlock();
        cellsCopied = true;
    }
}

void Spd_Paste(platform::GridView& grid, bool& rowsPasted, bool forceCells)
{
    rowsPasted = false;
    GridModel& m = *grid.gridModel();
    if (m.isWholeRowsSelected()) {
        Spd_PasteFromBuf(m);
        rowsPasted = true;
    } else if (grid.isEditing() && !forceCells) {
        grid.editorPaste();
    } else {
        if (grid.isEditing())
            grid.stopEdit();
        grid.pasteBlock();
    }
}

void Spd_Clear(platform::GridView& grid)
{
    if (grid.isEditing())
        grid.editorDeleteSelection();
    else
        grid.clearBlock();
}

} // namespace mdlActiveAndBuffSheetSpd
