#pragma once
// What the project manager's load reads for the whole session besides its
// window: the edition code of the installation and, for edition 9, the
// name-mark settings of the estimating-program export.
#include "app/appstate.h"

namespace projects {

// Section TRELVAN_OUT of TEVQZ8.ini: MEISHO_SIJI, MEISHO_KIGO, KIKAKU_SIJI
// and KIKAKU_KIGO, each without NUL characters and trailing blanks; a key
// missing or empty keeps its default ("0", "", "0", "").
app::NameMarks Getini_XjU();

// s.kihonJohoOpt from the basic information (app::Get_KihonOpt); the name
// marks from the settings file under edition 9, their defaults otherwise.
void LoadEditionSettings(app::AppState& s);

} // namespace projects
