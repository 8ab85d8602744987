#pragma once
// What the openings of the two summary editors (部位別 and 科目別) share: an
// editor window already open is brought to the front; the reference windows
// are closed, the version of the last calculation and the name masters are
// checked and the print copy is made when missing; the window is shown
// maximised in the shell's window area with the shell's menus for a summary
// screen.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/ui/mdi_data_main.h"

namespace app {
class OpenProject;
}

namespace wiring {

// True when a window of type W was open and is now the active one.
template <class W>
bool RaiseSummaryEditor(MDI_data_main& shell)
{
    auto* open = shell.findChild<W*>();
    if (!open)
        return false;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
        shell.mdiArea->setActiveSubWindow(sub);
    return true;
}

// The checks before an editor's lock: false when one refused (its message shown).
bool SummaryEditorPrologue(MDI_data_main& shell, app::OpenProject& project);

// The window in the shell's window area, maximised and active.
void ShowSummaryEditor(MDI_data_main& shell, QWidget* w);

} // namespace wiring
