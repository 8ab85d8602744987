#pragma once
// The pillar rows of a room and the repair of shot codes that several rooms
// share. The pillar statements run on the connection given, inside the
// caller's transaction; failures are thrown.
#include "platform/db/connection.h"
#include "takeoff/roomcalc/func_kobai.h"

#include <vector>

namespace takeoff::screen {

// `Del_Hashiragata`: deletes the pillar rows of room `key` (kind 1 `O_柱型`,
// 2 `O_柱型TYPE`).
void Del_Hashiragata(platform::db::Connection& c, int hiroiKbn, long long key);
// `Ins_Hashiragata`: writes `rows` as the pillar rows of room `key`; nothing
// for an empty list.
void Ins_Hashiragata(platform::db::Connection& c, int hiroiKbn, long long key,
                     const std::vector<takeoff::HashiraBufRow>& rows);

// `Chk_ShotCodeUnique`: true when no two rooms of the kind share a shot code
// that has an outline.
bool Chk_ShotCodeUnique(platform::db::Connection& c, int hiroiKbn);

// `Fix_DupShotCode`: every room that shares a shot code (with an outline)
// gets a code of its own from the outline allocator, in `キー１` order, with
// its own copy of the outline (`O_ショット`, `O_ショット座標`,
// `O_ショット三角形`); the shared code's outline is deleted. One
// transaction under the room table's update lock (or the caller's): a
// failure leaves every room and outline as it was. Returns the rooms given
// a new code.
int Fix_DupShotCode(platform::db::Connection& c, int hiroiKbn);

} // namespace takeoff::screen
