#pragma once
// The take-off grid's column numbers live with the finish list, whose
// engine serves that grid as one of its hosts and pastes finishes into it.
#include "finishlist/takeoff_grid.h"
