#pragma once
// 科目別 (the shell's button Com_H13 and the menu 科目別集計): the cost-item
// summary editor `FrmEditKamSum` in the shell's window area, after the
// opening checks (the reference windows closed, the version of the last
// calculation, the name masters, the print copy made when missing, the
// editor lock "28" of the project, which several logins may hold at once,
// the editor's own open checks). The lock is held while the window is open;
// the last login to close runs the export for the summaries (job 5), or the
// summary per floor or type through the calculation commands.
#include "shell/shell_links.h"

#include <memory>

namespace pickers {
class PickerCalls;
}

namespace wiring {

class CalcCommands;

// `pickers` opens the name references of F1 and ﾏｽﾀｰ参照 (null: none).
std::unique_ptr<shell::ScreenOpener> kamSumOpener(CalcCommands& calc, pickers::PickerCalls* pickers = nullptr);

} // namespace wiring
