#pragma once
// 部位別 (the shell's button Com_H12 and the menu 部位別集計): the by-part
// summary editor `FrmEditBuiSum` in the shell's window area, after the
// opening checks (the reference windows closed, the version of the last
// calculation, the name masters, the print copy made when missing, the
// editor lock "27" of the project, the editor's own open checks). The lock
// is held while the window is open; its close runs the summaries through
// the calculation commands. Names picked from the masters land in its
// column grid and in its finish-list dialog, which also opens the
// multi-line specification window.
#include "shell/shell_links.h"

#include <memory>

namespace pickers {
class KikakuCalls;
class PickerCalls;
}

namespace wiring {

class CalcCommands;

std::unique_ptr<shell::ScreenOpener> buiSumOpener(CalcCommands& calc, pickers::PickerCalls* pickers,
                                                  pickers::KikakuCalls* kikaku);
// 増減式入力設定 of the shell: formulas or typed quantities for the open
// project's editor (the shell's check took the lock "14").
std::unique_ptr<shell::ScreenOpener> buiSumInputModeOpener();

} // namespace wiring
