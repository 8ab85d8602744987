#pragma once
// What the rooms made from the finish overview table take from the
// take-off's room store: the keys of new rooms, their places at the end of
// their category and new shot outline codes, each read inside the writing
// transaction that holds the room table's update lock. The take-off
// implements it (takeoff::roomlist, over its RoomStore); the program hands
// it to the overview table.
#include "app/name_kinds.h"

namespace platform::db { class Connection; }

namespace finishlist::overview {

class RoomAllocators {
public:
    virtual ~RoomAllocators() = default;
    // The next free room key of the kind's room table.
    virtual long long nextRoomKey(platform::db::Connection& c, meisho::TakeoffKind kind) = 0;
    // The order number (`連番` = `キー２`) after the last room of the
    // category (0 interior, 1 exterior, 2 miscellaneous).
    virtual long long nextPosition(platform::db::Connection& c, meisho::TakeoffKind kind, int category) = 0;
    // A new shot outline code, the outline table's update lock taken.
    virtual long long nextShotCode(platform::db::Connection& c) = 0;
};

} // namespace finishlist::overview
