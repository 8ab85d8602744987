#pragma once
// The timber take-off as the program opens it: the shell's 木材拾い (the
// room list over the room screen) and 木材ﾛｽ率設定 over the open project
// (the shell's command check has taken the lock "12" on the project), and
// the manager's 木材ﾛｽ率設定 over the system defaults in the basic
// information (the manager took "12" on the empty template's name).
#include "app/appstate.h"
#include "shell/shell_links.h"

#include <memory>

class QWidget;
class MDI_data_main;

namespace app {
class OpenProject;
}
namespace pickers {
class KikakuCalls;
class PickerCalls;
}

namespace wiring {

// Cmd::MokuzaiHiroi and Cmd::Loss; `kikaku` the multi-line specification
// window of the room screen, `pickers` the name pickers of its master references.
void RegisterTimberScreens(shell::ScreenRegistry& screens, pickers::KikakuCalls* kikaku = nullptr,
                           pickers::PickerCalls* pickers = nullptr);

// The error list's jump to a timber room or line by SEQNO: refused while
// another login edits the room list ("18"); false when nothing has it.
bool jumpToTimber(MDI_data_main& shell, app::OpenProject& project, const QString& seqNo,
                  pickers::KikakuCalls* kikaku = nullptr, pickers::PickerCalls* pickers = nullptr);

// The manager's "木材ﾛｽ率設定(&L)...".
void showLossDefaults(app::AppState& s, QWidget* parent);

} // namespace wiring
