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

// What `CadMst_Out` does after writing TEVMst.DAT: starts the CAD program
// (StartCad) or reports the file (Report).
enum class CadMasterMode { StartCad = 0, Report = 1 };
// `CadMst_Out` for the open project. False when nothing was written (its
// message shown).
bool CadMasterOut(app::OpenProject& project, CadMasterMode mode, platform::ProgramStarter& starter);
// `CadMst_Out` reporting (the master file written and reported, no program
// started): ﾘｽﾄ of the shell and ﾏｽﾀ出力 of the finish list.
bool CadMasterList(app::OpenProject& project);

// Gives the shell's 図面, ﾘｽﾄ and 取込 their openers; `starter` starts the
// CAD program and must outlive the registry.
void RegisterCadScreens(shell::ScreenRegistry& screens, platform::ProgramStarter& starter);

} // namespace wiring
