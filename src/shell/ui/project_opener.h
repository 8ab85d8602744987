#pragma once
// The open of a project into a new editing shell, handed to the project
// manager as its projects::ProjectOpener: builds the open project object,
// takes its open locks (or takes over those its creator holds), brings the
// schema and the work tables up to date, reads the project's master choice
// into it, and shows the shell
// with the caption "TEV 仕上 Ver.8.0    <name>", hiding the
// manager. The shell owns the open project and deletes itself when closed.
#include "projects/manager.h"
#include "shell/shell_links.h"
#include "shell/ui/mdi_data_main.h"

#include <QPointer>

namespace shell {

class ShellOpener : public projects::ProjectOpener {
public:
    ShellOpener(app::AppState& s, ShellLinks links) : s_(s), links_(links) {}

    // The manager window hidden while the shell shows (may be null).
    void setManagerWindow(QWidget* manager) { manager_ = manager; }

    // False when the locks are refused or the upgrade fails; the manager
    // stays as it is and nothing is held.
    bool open(const projects::OpenRequest& request) override;

    // The shell of the last open while it exists.
    MDI_data_main* shell() const { return shell_.data(); }

private:
    app::AppState& s_;
    ShellLinks links_;
    QWidget* manager_ = nullptr;
    QPointer<MDI_data_main> shell_;
};

} // namespace shell
