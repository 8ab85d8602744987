#pragma once
// The shell's 仕上拾い: opens the room list of the open project. The finish
// take-off screen, once there, receives the taken rooms.
#include "shell/shell_links.h"

#include <memory>

namespace pickers {
class PickerCalls;
}

namespace wiring {

// `pickers` are the program's name pickers the list's F1 and ﾏｽﾀ参照 open.
std::unique_ptr<shell::ScreenOpener> roomListOpener(pickers::PickerCalls* pickers = nullptr);

} // namespace wiring
