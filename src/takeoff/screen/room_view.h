#pragma once
// The open room as the recalculation reads it, and the recalculation's
// results put back into the open room's header values: the bridge between
// the screen's state (open_room.h) and ShiageHeyaCal (recalc.h).
#include "takeoff/screen/recalc.h"

#include <vector>

namespace takeoff::screen {

struct OpenRoom;

// The switches of the project the recalculation reads with the room.
struct RecalcSettings {
    int editionCode = 0;
    bool tatKigoInputX = false;
    bool zogenChk = false;
    int kobaiKeta = 2;
    bool siageListKbn = false;
};

// The recalculation's view of the open room: header texts, shape type,
// sides, category, source room (SpD13, or SpD11 of a misc room), keys, shot
// sides (`shotSides`, read by the caller for a room with a shot code) and
// the pillar rows held in memory.
RecalcRoom recalcRoomOf(const OpenRoom& room, const std::vector<takeoff::KigoLength>& shotSides,
                        const RecalcSettings& settings);

// The results into the open room: the area boxes and their colours (a box
// typed over stays white), the slope, the five quantities and the six
// ratios (whose red marks are in `ratioRed`).
void applyRecalc(OpenRoom& room, const RecalcResult& result, std::array<bool, 6>* ratioRed = nullptr);

} // namespace takeoff::screen
