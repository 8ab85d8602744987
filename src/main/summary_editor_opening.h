#pragma once
// What the openings of the two summary editors (部位別 and 科目別) share: an
// editor window already open is brought to the front; the reference windows
// are closed, the version of the last calculation and the name masters are
// checked and the print copy is made when missing; the window is shown
// maximised in the shell's window area with the shell's menus for a summary
// screen.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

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

// An editor window of form F that owns its host H (the editor's services):
// the host lives as long as the window, and its print-copy drop runs after
// each commit of the editor.
template <class F, class H, class E>
class HostedSummaryEditor : public F {
public:
    HostedSummaryEditor(std::unique_ptr<H> host, std::unique_ptr<E> editor, QWidget* parent)
        : F(std::move(editor), host.get(), parent), host_(std::move(host))
    {
        F::editor().setAfterCommit(&host_->drop());
    }

private:
    std::unique_ptr<H> host_;
};

// The window in the shell's window area, maximised and active.
void ShowSummaryEditor(MDI_data_main& shell, QWidget* w);

} // namespace wiring
