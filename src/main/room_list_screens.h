#pragma once
// The shell's 仕上拾い: opens the room list of the open project. The finish
// take-off screen, once there, receives the taken rooms.
#include "shell/shell_links.h"

#include <memory>

namespace wiring {

std::unique_ptr<shell::ScreenOpener> roomListOpener();

} // namespace wiring
