#include "reports/selection/window_rules.h"

namespace FPrint_logic {

SheetRangeState SheetRange(const SheetRangeChoice& c)
{
    SheetRangeState s;
    s.heads = c.report && c.range;
    if (!s.heads)
        return s;
    const bool classesUnchosen = !c.classChosen && c.hasClasses;
    if (c.naigai == 0 || (c.naigai == 1 && classesUnchosen) || (c.naigai == 2 && classesUnchosen)) {
        s.clearFloors = s.clearRooms = true;
    } else if (c.naigai == 1 && !c.noFloors) {
        // The rooms of a floor range: both ends chosen first.
        s.floors = true;
        s.rooms = c.bothFloors;
        s.clearRooms = !c.bothFloors;
    } else if (c.naigai == 1) {
        s.rooms = true;
    } else {
        s.clearFloors = true;
        s.rooms = true;
    }
    return s;
}

TimberRangeState TimberRange(const TimberRangeChoice& c)
{
    TimberRangeState s;
    s.heads = c.report && c.range;
    s.floors = s.heads && c.naigai == 1 && (c.classChosen || !c.hasInnerClasses);
    return s;
}

ProofRangeState ProofRange(bool report, bool range, bool screenChosen)
{
    ProofRangeState s;
    s.screen = report && range;
    s.numbers = s.screen && screenChosen;
    return s;
}

TypeSheetRangeState TypeSheetRange(bool report, bool range, bool classChosen, bool bothTypes)
{
    TypeSheetRangeState s;
    s.heads = report && range;
    s.types = s.heads && classChosen;
    s.floors = s.types && bothTypes;
    return s;
}

} // namespace FPrint_logic
