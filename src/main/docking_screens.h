#pragma once
// 仕上ﾄﾞｯｷﾝｸﾞ(&D) of the shell: the other-project picker in its docking kind
// over the shell. The shell's command check has taken "90" on the open
// project; the picker's OK takes "90" on the chosen source. Both rows are
// released when the picker closes, whatever its outcome
// (mdlChgSQL::HaitaUnlock90).
#include "shell/shell_links.h"

#include <memory>

namespace wiring {

std::unique_ptr<shell::ScreenOpener> dockingOpener();

} // namespace wiring
