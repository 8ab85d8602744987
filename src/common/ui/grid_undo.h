#pragma once
// The Edit menu's undo and redo commands of a grid screen (the snapshots
// behind them: common/grid_undo.h).
#include "common/grid_undo.h"

class QWidget;

namespace mdlUndoRedo {

// Enables the form's actions "mnu_Edit_Undo" (counter 2 or more) and
// "mnu_Edit_Redo" (a snapshot of counter + 1 exists). The screen index is
// the form's dynamic property "Tag". Failures are ignored.
void Set_UndoMenu(QWidget* form);

} // namespace mdlUndoRedo
