#pragma once
// 仕上一覧表 as the shell opens it: the finish overview table `FrmEditSTable`
// in the shell's window area, once per shell (a second command brings the
// open one forward), connected to the take-off's room store, the
// confirmation window before rooms are made and the room list that shows
// them afterwards.
#include "shell/shell_links.h"

#include <memory>

namespace pickers {
class PickerCalls;
}

namespace finishlist::ui {
class OverviewLinks;
}

namespace wiring {

// `pickers` (may be null) opens the room-name pickers of the window.
std::unique_ptr<shell::ScreenOpener> overviewOpener(pickers::PickerCalls* pickers = nullptr);
// The links the window is handed (stateless; one for the program).
finishlist::ui::OverviewLinks& overviewLinks();

} // namespace wiring
