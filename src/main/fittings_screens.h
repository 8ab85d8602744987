#pragma once
// The fittings editor as the program opens it: the shell's 建具拾い and
// ﾀｲﾌﾟ建具 over the open project (the shell's command check has refused
// the commands while the batch layout, the symbol entry, the batch changes
// or the cost-item editor are held), and the error list's jump to a
// fitting or one of its items by SEQNO.
#include "shell/shell_links.h"

class MDI_data_main;

namespace app {
class OpenProject;
}

namespace pickers {
class KikakuCalls;
class PickerCalls;
}

namespace app {
struct AppState;
}
class QWidget;

namespace wiring {

// The rules editor on Q80_建具ﾏｽﾀｰ (the manager took its lock "08"); the
// lock is given back when it cannot open.
void showTateguKanrenMaster(app::AppState& s, QWidget* parent, pickers::PickerCalls* pickers = nullptr);
// 姿図ﾏｽﾀｰ in maintenance mode on Q80_姿図ﾏｽﾀｰ; closing gives back the lock
// "07" its opener took (also when the master cannot be opened).
void showElevationMaster(app::AppState& s, QWidget* parent, pickers::PickerCalls* pickers = nullptr);

// Cmd::TateguHiroi and Cmd::TypeTategu, Cmd::TateguHiroiOld (the single-window take-off); `pickers` the name pickers of
// their master references (nullptr: none), `kikaku` the multi-line
// specification window of the single-window take-off's F5 (nullptr: none).
// Cmd::TateguMst: the rules editor 建具関連マスター on the open project
// (the shell took lock "08").
void RegisterFittingsScreens(shell::ScreenRegistry& screens, pickers::PickerCalls* pickers = nullptr,
                             pickers::KikakuCalls* kikaku = nullptr);

// The error list's rows of 建具拾い (`type` false) and ﾀｲﾌﾟ建具: the editor
// opened (through the shell's command) at the SEQNO's fitting or item.
// False when nothing has it.
bool jumpToFittings(MDI_data_main& shell, const QString& seqNo, bool type);

} // namespace wiring
