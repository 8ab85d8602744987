#pragma once
// The formula-aid editors where the shell and the project manager open
// them: 自動計算編集 and ﾒﾓﾘ式編集 of the shell over the open project, the
// manager's 自動演算設定 and ﾒﾓﾘ式設定 over the basic information.
#include "shell/shell_links.h"

#include <memory>

class QWidget;
namespace app { struct AppState; }

namespace wiring {

std::unique_ptr<shell::ScreenOpener> autoFormulaEditOpener();
std::unique_ptr<shell::ScreenOpener> memoryFormulaEditOpener();

// The manager's windows over the basic information, each on a connection
// of its own; a connection that cannot be opened is reported.
void showAutoFormulaDefaults(app::AppState& s, QWidget* parent);
void showMemoryFormulaDefaults(app::AppState& s, QWidget* parent);

} // namespace wiring
