#pragma once
// The drop-down lists of the take-off grids from the open project (its
// parts, units, automatic formulas, floors or types, portions, users and
// the finish classes of a room category), as the take-off screen and the
// reference take-off set them.
#include "takeoff/screen/screen_layout.h"

namespace app { class OpenProject; }

namespace takeoff::screen {

// A list that cannot be read leaves its cells without items.
GridLists gridListsOf(app::OpenProject& project, int category);

} // namespace takeoff::screen
