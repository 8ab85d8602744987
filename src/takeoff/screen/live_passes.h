#pragma once
// The live formula check of the take-off screen: the symbol pass and the
// character pass of the one formula parser (takeoff/formula/chkporland.h)
// over each normalised formula line while the open room is recalculated,
// with the findings listed in the screen's formula error list (target 3).
//
// The two-letter lower-case symbols the pass accepts are those of the open
// room itself, as the screen holds it: the sides of its shot outline, or,
// without one, its pillar and void rows (unsaved ones included). Registers
// carry from line to line through the calculation's registration table;
// memory symbols are checked against the states the calculation left for
// the room's memory formulas; fitting symbols against the fitting table the
// calculation read.
#include "takeoff/roomcalc/heya_cal.h"

#include <QString>
#include <functional>
#include <vector>

namespace takeoff::screen {

// The shape of HeyaCalProofServices::Settings::formulaPasses: true when a
// pass listed a fault.
using FormulaPasses =
    std::function<bool(D9_Cal::Context&, const D9_Cal::LineCheckArgs&, const D9_Cal::TateguKigoTable&)>;

// The live passes for one calculation of the open room. `roomSymbols` are
// the two-letter names of its shot sides or pillars; `tatKigoInputX` the
// project's reading of X in fitting symbols. The symbol pass runs on every
// non-empty formula; the character pass only when the symbol pass found
// nothing.
FormulaPasses LivePasses(std::vector<QString> roomSymbols, bool tatKigoInputX);

} // namespace takeoff::screen
