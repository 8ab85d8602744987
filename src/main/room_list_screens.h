#pragma once
// The shell's 仕上拾い: the finish take-off screen of the open project with
// its room list shown over it; the taken room opens in the take-off.
#include "shell/shell_links.h"

#include <memory>

namespace pickers {
class PickerCalls;
class KikakuCalls;
}

namespace wiring {

class TakeoffScreenSource;

// `pickers` are the program's name pickers the list's F1 and ﾏｽﾀ参照 open.
// `screens`, when given, receives the opener's take-off screens (alive as
// long as the opener).
// `kikaku` is the multi-line specification window the finish list beside
// the take-off opens.
std::unique_ptr<shell::ScreenOpener> roomListOpener(pickers::PickerCalls* pickers = nullptr,
                                                    TakeoffScreenSource** screens = nullptr,
                                                    pickers::KikakuCalls* kikaku = nullptr);

} // namespace wiring
