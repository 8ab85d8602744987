#pragma once
// The room outlines of projects read from the Ver.6.0 (and Ver.5) layout,
// which describe a room by an old shape type (`ﾀｲﾌﾟ` 0 a rectangle, 1 its
// upper right corner cut out, 2 a notch in the middle of its right side, 3
// a bay added there) and the maximum and increase/decrease dimensions in
// hundredths of a metre, rewritten into the edge lengths and shape flags of
// the current room model, with the wall area without skirting.
#include "platform/db/connection.h"

namespace exchange {

// Every room of O_仕上拾Ｄ１ but those of the floors "GG" and "ZZ", on the
// load's connection inside its transaction. A room of another type is left
// as it is; a room whose ceiling height gives a wall area of 0 keeps its
// old 壁巾木影響無. Throws platform::Error naming the room at the first
// statement that fails (the load is then rolled back).
void ConvRoomShape(platform::db::Connection& project);

} // namespace exchange
