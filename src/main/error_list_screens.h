#pragma once
// The shell's ｴﾗｰ: the error list of the open project, and where a double
// click on an error takes the user.
#include "shell/shell_links.h"

#include <memory>

namespace pickers {
class PickerCalls;
}

namespace wiring {

// `pickers` go to the outline screens a jump opens.
std::unique_ptr<shell::ScreenOpener> errorListOpener(pickers::PickerCalls* pickers);

} // namespace wiring
