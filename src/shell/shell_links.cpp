#include "shell/shell_links.h"

#include "app/open_project.h"
#include "app/serverconn.h"
#include "app/upgrade_project.h"
#include "app/upgrade_steps.h"
#include "app/upgrade_workfile.h"

namespace shell {

void ScreenRegistry::set(Cmd cmd, std::unique_ptr<ScreenOpener> opener)
{
    if (opener)
        openers_[cmd] = std::move(opener);
    else
        openers_.erase(cmd);
}

ScreenOpener* ScreenRegistry::find(Cmd cmd) const
{
    const auto it = openers_.find(cmd);
    return it == openers_.end() ? nullptr : it->second.get();
}

// The three upgrades run on the project's own connection, opened once for
// them and kept for the shell (each open of a project reads its catalogue).

bool ProjectSteps::upgradeProject(app::OpenProject& project)
{
    // A project that cannot be opened has shown its box; the shell's load says so again.
    if (platform::db::Connection* c = project.openProjectConnection())
        upgrade::ignoreErrors([&] { app::BukkenDB_Upgrade(*c); });
    return true;
}

void ProjectSteps::upgradeWorkTables(app::OpenProject& project)
{
    if (platform::db::Connection* c = project.projectConnectionIfOpen())
        app::WorkDB_Upgrade(*c);
    else
        app::WorkDB_Upgrade(mdlChgSQL::ConnSettings(project.state(), project.database()));
}

void ProjectSteps::shellLoadUpgrade(app::OpenProject& project)
{
    if (platform::db::Connection* c = project.projectConnectionIfOpen())
        upgrade::ignoreErrors([&] { app::ShellLoad_Upgrade(*c); });
    else
        app::ShellLoad_Upgrade(project.state(), project.database());
}

void ProjectSteps::loadTakeoffSettings(app::OpenProject&) {}

bool ProjectSteps::cadInstalled() { return false; }

bool ProjectSteps::hasCalculation() const { return false; }

void ProjectSteps::keisanMain(MDI_data_main&, app::OpenProject&, CalcChecks) {}

} // namespace shell
