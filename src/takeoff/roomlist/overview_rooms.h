#pragma once
// The room store's allocators as the finish overview table makes rooms
// with them: room keys, places at the end of a category and shot outline
// codes, read inside the overview's writing transaction.
#include "finishlist/overview/room_allocators.h"

namespace takeoff::roomlist {

class OverviewRoomAllocators : public finishlist::overview::RoomAllocators {
public:
    long long nextRoomKey(platform::db::Connection& c, meisho::TakeoffKind kind) override;
    long long nextPosition(platform::db::Connection& c, meisho::TakeoffKind kind, int category) override;
    long long nextShotCode(platform::db::Connection& c) override;
};

} // namespace takeoff::roomlist
