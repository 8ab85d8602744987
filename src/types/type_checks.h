#pragma once
// The room-dimension check of the type rooms (`Chk_TypeHeyaSunpo`): no
// saved room of the grid may have a formula line, or a memory formula such
// a line names, that uses a room-dimension symbol (A to F, S, L, M, N) or a
// side (a to t) whose value in that room is 0. The symbols are matched by
// the room list's scanner (`takeoff::roomlist::symbolOffends`); the values
// are the type room's: its stored dimensions, area, perimeter and shape
// sides, and the ceiling and skirting as the grid shows them. Read only.
#include "takeoff/roomlist/room_checks.h"
#include "types/type_rooms.h"

#include <optional>

namespace types {

// The thirty symbol values of type room `key` with the grid's ceiling
// (metres) and skirting (millimetres): M = L × (E − F / 1000), N = L × E.
takeoff::roomlist::SymbolValues typeRoomValues(platform::db::Connection& c, long long key, const QString& ceiling,
                                               const QString& skirting);

// `Chk_TypeHeyaSiki`: false when the room fails; `memory` is set when a
// memory formula failed.
bool Chk_TypeHeyaSiki(platform::db::Connection& c, const QString& ceiling, const QString& skirting, long long key,
                      bool& memory, bool tatKigoInputX = false);

struct SunpoFailure {
    int row = 0;      // 0-based grid row
    QString message;  // two lines joined by a carriage return
};
// `Chk_TypeHeyaSunpo`: the first saved room of the grid that fails.
std::optional<SunpoFailure> Chk_TypeHeyaSunpo(platform::db::Connection& c, const std::vector<RoomRow>& rows,
                                              bool tatKigoInputX = false);

} // namespace types
