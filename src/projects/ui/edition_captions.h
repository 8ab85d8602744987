#pragma once
// The project manager window's edition-dependent load step: the edition
// settings are read (projects::LoadEditionSettings) and, for edition 10,
// the six top menus take their English captions.
#include "app/appstate.h"

class QWidget;

namespace projects {

void LoadEdition(app::AppState& s, QWidget& window);

} // namespace projects
