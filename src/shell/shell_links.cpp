#include "shell/shell_links.h"

#include "app/open_project.h"
#include "app/serverconn.h"
#include "app/upgrade_project.h"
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

bool ProjectSteps::upgradeProject(app::OpenProject& project)
{
    kyotu::BukkenDB_Upgrade(project.state(), project.database());
    return true;
}

void ProjectSteps::upgradeWorkTables(app::OpenProject& project)
{
    kyotu::WorkDB_Upgrade(mdlChgSQL::ConnSettings(project.state(), project.database()));
}

void ProjectSteps::shellLoadUpgrade(app::OpenProject& project)
{
    kyotu::ShellLoad_Upgrade(project.state(), project.database());
}

void ProjectSteps::loadTakeoffSettings(app::OpenProject&) {}

bool ProjectSteps::cadInstalled() { return false; }

bool ProjectSteps::hasCalculation() const { return false; }

void ProjectSteps::keisanMain(MDI_data_main&, app::OpenProject&, int) {}

} // namespace shell
