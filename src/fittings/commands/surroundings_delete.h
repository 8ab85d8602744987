#pragma once
// 建具廻り一括削除: every surroundings row (建具廻り) of the floor-wise
// fittings take-off, of the type take-off or of both goes at once, with the
// specification lines of those rows (キー２ <> 0) and their detail-item rows
// (細目 of the item kind). The bodies, their own specification lines
// (キー２ = 0) and their detail-item rows stay.
#include "platform/db/connection.h"

namespace fittings::commands {

struct DeleteTargets {
    bool normal = false; // 建具廻り
    bool type = false;   // タイプ建具廻り
    bool any() const { return normal || type; }
};

// Deletes the chosen kinds in one transaction (the floor-wise kind first).
// A failing statement rolls back all of it and goes to the caller.
void DeleteSurroundings(platform::db::Connection& project, DeleteTargets targets);

} // namespace fittings::commands
