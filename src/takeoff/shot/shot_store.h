#pragma once
// The store of an imported shot outline. The outline stays with the open
// room until the room is saved; the save writes it inside its own
// transaction: the room's outline code (a new one taken there when the room
// has none), the outline's rows of the three tables replaced, and the room's
// shape row and pillar rows removed (the outline stands for the shape).
#include "platform/db/connection.h"
#include "takeoff/shot/shot_files.h"

namespace takeoff::screen {
struct OpenRoom;
}

namespace takeoff::shot {

// Replaces the rows of outline `code` in the three tables by `outline`
// (inside the caller's transaction).
void storeOutline(platform::db::Connection& c, long long code, const ShotOutline& outline);

// Stores `outline` under `code`, or under a new code (the largest + 1) when
// `code` is 0, taken under the update lock of O_ショット inside the caller's
// transaction, so that savers at the same time get codes of their own.
// Returns the code.
long long storeOutlineUnder(platform::db::Connection& c, long long code, const ShotOutline& outline);

// The save's step: when the open room holds an imported outline, takes its
// code (the room's, or a new one under the update lock of O_ショット),
// stores the outline, removes the room's pillar rows and sets the room's
// shot code. Nothing when no outline is pending.
void storePendingOutline(screen::OpenRoom& room, platform::db::Connection& c);

} // namespace takeoff::shot

namespace takeoff::shot {

// True when the open room's header holds nothing the import would overwrite
// (room name, floor and number for the finish take-off, dimension boxes A to
// F, floor area, perimeter and wall areas).
bool roomHeaderEmpty(const screen::OpenRoom& room);
// The imported outline into the open room: the dimension boxes A to D and
// the areas emptied; empty header cells filled from the outline's room
// values; the ceiling, skirting, floor-area and perimeter boxes set; the
// outline's sides become the room's shot sides; the pillar rows in memory
// go (the outline stands for the shape); the outline is kept for the save.
void applyImport(screen::OpenRoom& room, const ShotOutline& outline);

} // namespace takeoff::shot
