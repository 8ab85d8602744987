#pragma once
// What the editing shell is handed when a project opens, as small typed
// interfaces that the layers around it implement and the program's wiring
// connects:
// - ScreenRegistry: the screens of the shell's commands, one ScreenOpener
//   per command (a command without one stays disabled);
// - ManagerLink: the way back to the project manager and out of the program;
// - ProjectSteps: the steps of the open and the load that live outside the
//   shell (schema upkeep, the project's take-off settings, the CAD link,
//   the calculation run).
#include "app/version.h"
#include "shell/shell_commands.h"

#include <map>
#include <memory>

class MDI_data_main;

namespace app {
class OpenProject;
}

namespace shell {

// 計算 with its checks (Run) or without them (Skip).
enum class CalcChecks { Run, Skip };

// Opens the screen of one command in the shell, for the project the shell
// shows.
class ScreenOpener {
public:
    virtual ~ScreenOpener() = default;
    virtual void open(MDI_data_main& shell, app::OpenProject& project) = 0;
};

// The screens of the shell's commands. Made once by the program and handed
// to every shell it opens.
class ScreenRegistry {
public:
    // Gives a command its screen (replacing an earlier one); nullptr takes
    // it away again.
    void set(Cmd cmd, std::unique_ptr<ScreenOpener> opener);
    ScreenOpener* find(Cmd cmd) const;
    bool has(Cmd cmd) const { return find(cmd) != nullptr; }

private:
    std::map<Cmd, std::unique_ptr<ScreenOpener>> openers_;
};

// The project manager seen from the shell.
class ManagerLink {
public:
    virtual ~ManagerLink() = default;
    // The manager's project list read again.
    virtual void refreshList() = 0;
    // The manager shown again with the project's row selected.
    virtual void showManager(const QString& projectName) = 0;
    // The end of the program (the shell closed with 終了).
    virtual void endProgram() = 0;
    // The project put at the top of the recent projects.
    virtual void addRecent(const QString& projectName) = 0;
};

// The steps of the open and the load done outside the shell. The defaults
// are the shell's own: the schema upgrades, no take-off settings, no
// CAD link, no calculation run.
class ProjectSteps {
public:
    virtual ~ProjectSteps() = default;
    // The project-open schema upgrade; false stops the open.
    virtual bool upgradeProject(app::OpenProject& project);
    // The work-table upgrade of the project database at open (its
    // by-part summary columns and the cost-item work index), after the
    // project-open upgrade; failures are passed over.
    virtual void upgradeWorkTables(app::OpenProject& project);
    // The schema steps at load (renumbering procedure, room category and its trigger).
    virtual void shellLoadUpgrade(app::OpenProject& project);
    // The project's take-off settings loaded with the project (the
    // roof-slope decimals and the automatic formulas).
    virtual void loadTakeoffSettings(app::OpenProject& project);
    // A CAD link program is installed.
    virtual bool cadInstalled();
    // The calculation run (Ctrl+Alt+K: without checks); false when there is
    // none.
    virtual bool hasCalculation() const;
    virtual void keisanMain(MDI_data_main& shell, app::OpenProject& project, CalcChecks checks);
};

// The name pickers as the shell uses them: told when a project opens in a
// shell and when it closes, and the ﾏｽﾀｰ menu's name items.
class PickerLink {
public:
    virtual ~PickerLink() = default;
    // A project opened in a shell (the lower placement slots start afresh)
    // or closed with it (its pickers close).
    virtual void projectOpened(app::OpenProject& project) = 0;
    virtual void projectClosed(app::OpenProject& project) = 0;
    // The picker of an open kind; `additions` false: the name master.
    virtual void openPicker(int openKind, bool additions) = 0;
};

// Everything a shell is handed besides its project. The registry must be
// set; a missing link or steps object leaves those steps out.
struct ShellLinks {
    const ScreenRegistry* screens = nullptr;
    ManagerLink* manager = nullptr;
    ProjectSteps* steps = nullptr;
    PickerLink* pickers = nullptr;
};

inline const QString kDesignCaption = QStringLiteral("TEV 仕上 ") + app::versionCaption();

} // namespace shell
