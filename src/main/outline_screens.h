#pragma once
// The shell's outline commands 概要１ and 概要２: their screens opened in the
// shell after the shell's own lock checks.
#include "shell/shell_links.h"

namespace wiring {

void RegisterOutlineScreens(shell::ScreenRegistry& screens);

} // namespace wiring
