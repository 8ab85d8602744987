/*
 * Hands out new room keys, positions and shot codes by asking a room store or the code allocator
 * on the caller's connection.
 */
#include "takeoff/roomlist/overview_rooms.h"

#include "platform/db/connection.h"
#include "takeoff/roomlist/room_store.h"
#include "takeoff/shape/shot_outline.h"

namespace takeoff::roomlist {

long long OverviewRoomAllocators::nextRoomKey(platform::db::Connection& c, meisho::TakeoffKind kind)
{
    return RoomStore(c, QString(), kind).nextRoomKey();
}

long long OverviewRoomAllocators::nextPosition(platform::db::Connection& c, meisho::TakeoffKind kind, int category)
{
    return RoomStore(c, QString(), kind).nextPosition(category);
}

long long OverviewRoomAllocators::nextShotCode(platform::db::Connection& c)
{
    // The lock comes before the read; otherwise two sessions could both read the same next code.
    c.lockTableForUpdate(QStringLiteral("O_ショット"));
    return shot::nextCode(c);
}

} // namespace takeoff::roomlist
