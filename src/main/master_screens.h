#pragma once
// The shell's commands that open the master settings windows, registered by
// the program in its screen registry. The shell has taken the command's
// lock row before; each window gives back exactly that row.
#include "shell/shell_links.h"

#include <memory>

namespace wiring {

// "細目設定(&E)...": the detail-item code settings of the open project.
std::unique_ptr<shell::ScreenOpener> saimokuOpener();

} // namespace wiring
