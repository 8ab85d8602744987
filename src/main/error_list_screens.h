#pragma once
// The shell's ｴﾗｰ: the error list of the open project, and where a double
// click on an error takes the user.
#include "shell/shell_links.h"

#include <memory>

namespace pickers {
class PickerCalls;
}

namespace wiring {

class TakeoffScreenSource;

// `pickers` go to the outline screens a jump opens; `screens` makes the
// take-off screen a jump into a type room needs.
std::unique_ptr<shell::ScreenOpener> errorListOpener(pickers::PickerCalls* pickers, TakeoffScreenSource* screens);

} // namespace wiring
