#pragma once
// The finish-list screens as the shell opens them: 仕上表 (Data_B1New) in
// the shell's window area, once per shell (a second command brings the
// open one forward).
#include "shell/shell_links.h"

#include <memory>

namespace pickers {
class KikakuCalls;
class PickerCalls;
} // namespace pickers

namespace wiring {

// `pickers` and `kikaku` (either may be null) are handed to every screen opened.
std::unique_ptr<shell::ScreenOpener> finishListOpener(pickers::PickerCalls* pickers = nullptr,
                                                      pickers::KikakuCalls* kikaku = nullptr);

} // namespace wiring
