/*
 * Turns an open request into a visible editing shell, or returns false without showing one. Until
 * the window takes the project, a local unique_ptr owns it, so each early return destroys it
 * together with the locks it took.
 */
#include "shell/ui/project_opener.h"

#include "app/open_project.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "shell/ui/mdi_data_main.h"

namespace shell {

bool ShellOpener::open(const projects::OpenRequest& r)
{
    auto project = std::make_unique<app::OpenProject>(s_, r.projectName);
    // With locks already held by the creator, the schema upgrade and the recent-list entry are
    // skipped along with the locking.
    if (r.locksHeld) {
        project->adoptLocks(r.heldCodes, r.heldMasters);
    } else {
        if (!project->takeOpenLocks(r.refuseWhileSummaryEdit))
            return false;
        if (links_.steps && !links_.steps->upgradeProject(*project))
            return false; // the project's destructor gives the locks up again
        if (links_.manager)
            links_.manager->addRecent(r.projectName);
        if (links_.steps)
            links_.steps->upgradeWorkTables(*project);
    }
    try {
        if (!project->mastersRead()) // the open lock has read them already
            project->loadMasters();
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, platform::mb::Critical);
        return false;
    }
    // The window owns the project from here and the local pointer is null, which is why the
    // outline below gets w->project().
    auto* w = new MDI_data_main(std::move(project), links_, manager_);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Load();
    w->show();
    w->setWindowTitle(kDesignCaption + QStringLiteral("    ") + r.projectName);
    if (manager_)
        manager_->hide();
    shell_ = w;
    // A project just created opens its outline 1 under the "23" its creator took.
    if (r.locksHeld && r.heldCodes.contains(app::LockKind::KyotuGaiyo) && links_.screens)
        if (ScreenOpener* outline = links_.screens->find(Cmd::Gaiyou1))
            outline->open(*w, w->project());
    return true;
}

} // namespace shell
