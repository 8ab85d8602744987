#pragma once
// The choices made before rooms are created from the finish overview table:
// how a room that already exists is treated, how the formulas of the new
// lines are set, and whether building-model outlines and fitting data are
// taken over.
namespace platform::db { class Connection; }

namespace takeoff::shape {

struct RoomCreationChoice {
    int flag = 0;           // 0 cancelled, 1 into the same room, 2 as another room
    int zogenFlag = 0;      // 0 S, L, M set; 1 automatic formulas
    int shotData = 0;       // 1: set the room outline
    int tateguKaikoData = 0;  // 1: fittings and openings into the formulas
};

// Whether the project holds building-model outlines (`O_ショットBIM`).
bool bimShotExists(platform::db::Connection& db);

} // namespace takeoff::shape
