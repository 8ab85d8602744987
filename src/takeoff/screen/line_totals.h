#pragma once
// The line values and item totals (行計, 計) of take-off lines written
// outside the take-off screen (an import), as the screen calculates and
// stores them when the room is opened and left: the lines are laid into the
// item grid as a reading lays them, the room calculation evaluates every
// formula line, and each line takes the stored form of its formula row's
// cells. Lines stored with the totals the screen would store are not listed
// by the calculation's check of rooms whose line totals were never worked
// out.
//
// The room's dimensions, areas and sides are not loaded: the lines' formulas
// must not name them (an import writes plain quantities).
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/heya_cal.h"

#include <vector>

namespace takeoff::screen {

class LineTotals {
public:
    // `options`: the project's calculation options (Read_HeyaCalOptions).
    explicit LineTotals(const D9_Cal::HeyaCalOptions& options);

    // Sets 行計 and 計 of the lines of one room of the finish take-off:
    // `lines` the values of lineColumns() in キー２, キー３ order; `key1`
    // the room's key and `category` 0 interior, 1 exterior, 2 miscellaneous.
    void apply(std::vector<platform::db::Params>& lines, long long key1, int category);

private:
    D9_Cal::HeyaCalOptions options_;
    platform::GridModel ss_;
    platform::GridModel memory_;
    std::vector<int> rows_;
};

} // namespace takeoff::screen
