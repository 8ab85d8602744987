#pragma once
// The CAD and digitiser link as the shell opens it: 図面 writes the CAD
// master file and starts the CAD program on the project's last drawing,
// ﾘｽﾄ writes the master file alone, 取込 opens the digitiser input screen.
#include "platform/process_start.h"
#include "shell/shell_links.h"

namespace app {
class OpenProject;
}

namespace wiring {

// `CadMst_Out` for the open project: mode 1 writes TEVMst.DAT and reports
// it; mode 0 writes it and starts the CAD program. False when nothing was
// written (its message shown).
bool CadMasterOut(app::OpenProject& project, int mode, platform::ProgramStarter& starter);
// `CadMst_Out` mode 1 (the master file written and reported, no program
// started): ﾘｽﾄ of the shell and ﾏｽﾀ出力 of the finish list.
bool CadMasterList(app::OpenProject& project);

// Gives the shell's 図面, ﾘｽﾄ and 取込 their openers; `starter` starts the
// CAD program and must outlive the registry.
void RegisterCadScreens(shell::ScreenRegistry& screens, platform::ProgramStarter& starter);

} // namespace wiring
