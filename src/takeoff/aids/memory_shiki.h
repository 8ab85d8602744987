#pragma once
// Memory formulas (ﾒﾓﾘ式) outside the open room: the defaults of the basic
// information (ﾒﾓﾘ式マスター) and of the project (ﾒﾓﾘ式物件 under room key
// 0), each read and replaced in one transaction; the symbol rule of their
// editors; and the memory-copy window's room list and the rows it takes
// over from another room.
#include <QChar>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace platform::db { class Connection; }

namespace takeoff::aids {

inline constexpr int kMemoryRows = 10;

struct MemoryRow {
    QString symbol;
    QString formula;
    QString value;    // only for a room's rows: "#0.00"
    QString comment;
};
using MemoryRows = std::array<MemoryRow, kMemoryRows + 1>; // rows 1..10

enum class MemoryTarget { Master, Project };

// The stored defaults in code order. Errors are thrown.
MemoryRows ReadMemoryDefaults(platform::db::Connection& db, MemoryTarget target);
// Replaces the defaults in one transaction: the rows with a symbol, as
// コード 1, 2, 3 ... in grid order. On failure nothing changes and the error
// is thrown.
void SaveMemoryDefaults(platform::db::Connection& db, MemoryTarget target, const MemoryRows& rows);

// What a key typed into a symbol cell becomes: a letter other than A-F, S,
// L, M, N and X as its capital; nothing for any other character.
std::optional<QChar> MemorySymbolKey(QChar typed);

// One room of the memory-copy list.
struct CopyRoom {
    QString floor;    // "外" for GG, else the floor code
    QString no;
    QString name;
    long long key = 0;
};
// The rooms of a take-off kind (1 finish, 2 type) without miscellaneous
// rooms, ordered by floor and number; `skipKey` (the open room) left out
// when not 0.
std::vector<CopyRoom> ListCopyRooms(platform::db::Connection& db, int kind, long long skipKey);
// The memory formulas of a room in code order (kind 1 タイプ区分 0, 2 1).
std::vector<MemoryRow> RoomMemoryRows(platform::db::Connection& db, int kind, long long key);

} // namespace takeoff::aids

namespace takeoff::aids {

// Whether the memory copy has another room to offer: kind 1 counts the
// finish rooms other than the open one outside miscellaneous work, kind 2
// every finish room; with the type rooms beside the floor-wise ones the
// type rooms count too (kind 2 without the open one). Errors are thrown.
bool OtherRoomExists(platform::db::Connection& db, int kind, long long openKey, bool typeCoexist);

} // namespace takeoff::aids
