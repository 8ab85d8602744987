/*
 * Readies the project for a summary editor, then frames the finished editor window in the shell.
 * The prologue stops at the first step that refuses, so the print copy is made only after the
 * calculation and name checks have passed.
 */
#include "main/summary_editor_opening.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "app/options.h"
#include "app/project_state.h"
#include "platform/messages.h"
#include "reports/selection/print_copy.h"
#include "shell/shell_commands.h"
#include "shell/ui/menu_state.h"

namespace wiring {

bool SummaryEditorPrologue(MDI_data_main& shell, app::OpenProject& project)
{
    app::AppState& s = project.state();
    const QString db = project.database();
    project.toolWindows().closeAll();
    // False is the result that refuses.
    if (!app::Need_ReCalc(s, db, project.project())) {
        platform::msgBox(app::NeedReCalcMessage());
        return false;
    }
    if (shell::NameMstChk(s, db, project.project()) != 0)
        return false;
    FPrint_logic::PrintCopy copy(s, project.databases());
    // An existing copy is kept as it is; make runs only when there is none.
    if (!copy.exists() && !FPrint_logic::PrintCopy::ok(copy.make(&project.connection()))) {
        // Only this refusal releases the ChohyoGamen lock and the summary menus; the two above
        // return directly.
        mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::ChohyoGamen, db);
        shell::MenuCtl_SumForm(shell, nullptr, shell::SumMenu::Release);
        return false;
    }
    return true;
}

void ShowSummaryEditor(MDI_data_main& shell, QWidget* w)
{
    QMdiSubWindow* sub = shell.mdiArea->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(w->windowTitle());
    // The editor's own 閉じる closes the editor, not its frame: the frame
    // goes with it rather than stay behind empty in the window area.
    QObject::connect(w, &QObject::destroyed, sub, &QObject::deleteLater);
    shell::MenuCtl_SumForm(shell, w, shell::SumMenu::HoldOff);
    sub->showMaximized();
    shell.mdiArea->setActiveSubWindow(sub);
}

} // namespace wiring
