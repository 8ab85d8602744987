#pragma once
// The shell's outline commands 概要１, 概要２ and 概要３: their screens opened
// in the shell after the shell's own lock checks.
#include "shell/shell_links.h"

namespace pickers {
class PickerCalls;
}

namespace wiring {

// `calls`: the name pickers the screens open (none: their ﾏｽﾀｰ items stay
// disabled).
void RegisterOutlineScreens(shell::ScreenRegistry& screens, pickers::PickerCalls* calls = nullptr);

} // namespace wiring
