#pragma once
// The shell's ｴﾗｰ: the error list of the open project, and where a double
// click on an error takes the user.
#include "shell/shell_links.h"

#include <memory>

namespace pickers {
class KikakuCalls;
class PickerCalls;
}

namespace wiring {

class TakeoffScreenSource;

// `pickers` go to the outline and timber screens a jump opens; `screens`
// makes the take-off screen a jump into a type room needs; `kikaku` the
// multi-line specification window of the timber screen a jump opens.
std::unique_ptr<shell::ScreenOpener> errorListOpener(pickers::PickerCalls* pickers, TakeoffScreenSource* screens,
                                                     pickers::KikakuCalls* kikaku = nullptr);

} // namespace wiring
