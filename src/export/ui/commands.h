#pragma once
// The project manager's two commands of the export to the estimating
// program:
// - dg_TrelvanOut: the export of the selected project under the lock row
//   "56" on the project (refused while anybody holds a row on it, the
//   project open in a shell included), with the project opened for the run
//   as an open project of its own that no shell holds; the dialog in mode 1;
// - mnu_OptOutTrelvan: the default export settings of the basic information
//   under "56" on the basic-information database (refused while another
//   login holds it); the dialog in mode 0.
// Both give their row back when the dialog has closed.
#include "app/appstate.h"
#include "export/run.h"

class QWidget;

namespace modOutTrv_ui {

// What the run needs besides the project: the share's template, the work
// database, the settings file and the edition, from the state.
modOutTrv::ExportEnv exportEnv(app::AppState& s);

// `steps`: the detail steps of the data output kinds (none: the summary
// levels only).
void dg_TrelvanOut(app::AppState& s, const QString& projectName, QWidget* parent, modOutTrv::TrvKindSteps* steps = nullptr);
void mnu_OptOutTrelvan(app::AppState& s, QWidget* parent);

} // namespace modOutTrv_ui
