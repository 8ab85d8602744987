#pragma once
// The conditions dialog 計算､印刷条件設定 as the program opens it: from the
// shell's 条件設定 over the open project, and from the manager's
// 計算条件設定 over the system defaults. The caller has taken the lock row
// "13"; the dialog gives it back.
#include "app/appstate.h"
#include "shell/shell_links.h"

#include <memory>

class QWidget;

namespace wiring {

// "条件設定(&F)...": the open project's conditions (lock "13" on the
// project). The floating search and replace windows the shell hid come
// back, and the shell shows the project's options read again.
std::unique_ptr<shell::ScreenOpener> conditionsOpener();

// The manager's "計算条件設定(&O)...": the defaults in the basic
// information (lock "13" on the template database).
void showConditionsDefaults(app::AppState& s, QWidget* parent);

} // namespace wiring
