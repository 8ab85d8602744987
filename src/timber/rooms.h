#pragma once
// The timber rooms and lines of a project (`O_木材拾E1`, `O_木材拾E9`, their
// extra specification lines `O_木材拾E91` and their detail codes, `細目`
// kinds 4 and 5) as the room list and the room screen read and write them.
//
// A room's lines are kept as the screen shows them (codes without leading
// zeros, trimmed sizes); the one line writer turns them into the stored
// fixed-width texts, so the screen, the list and the room clipboard store
// alike. Every write is one transaction under the update lock of
// `O_木材拾E1`: new keys (largest + 1, 1 in an empty table) are taken inside
// it, and a failure rolls everything back and leaves the caller's rows as
// they were. Database errors (platform::Error) go to the caller.
#include "app/appstate.h"
#include "platform/db/connection.h"
#include "platform/value.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace timber {

using platform::Value;
using platform::db::Connection;

// The three room lists: by floor (or building type), exterior "GG" and
// miscellaneous "ZZ".
enum class ListKind { Interior = 0, Exterior = 1, Misc = 2 };
// "GG", "ZZ", or empty for the interior list.
QString ListFloor(ListKind kind);
// The list of a stored `階ｺｰﾄﾞ1`.
ListKind KindOfFloor(QStringView floor1);

// One room as the list and the header grid show it (trimmed texts; codes
// without their leading zeros).
struct Room {
    long long key1 = 0; // 0: not stored yet
    long long key2 = 0;
    int classCode = 0;
    QString floor1, floor2, roomNo, roomName, roomNameCode, count, placeName, placeNameCode, baseFloor, baseRoomNo,
        portion;
    Value seqNo;   // Null when none
    QString login; // the holder of the room's record lock
    int branch = 0;
    // The list the room is stored in (its `階ｺｰﾄﾞ1`: a floor, "GG" or "ZZ");
    // floor1 stays empty outside the interior list, so it cannot tell.
    ListKind kind = ListKind::Interior;
    // Anything typed besides the class (a row without this is no room).
    bool hasData(ListKind kind) const;
};

constexpr int kSpecLines = 19; // specification lines 2 to 20

// One line as the line grid shows it.
struct Line {
    QString placeCode, placeName, materialCode, materialName, specCode, specName, costItem, summary, memo, unit, tate,
        yoko, length, count;
    bool extra = false;
    QString paintCostItem, paintNameCode, paintName, paintSpecCode, paintSpecName, paintSummary, shape, paintUnit,
        paintWidth, paintHeight;
    QString lengthTotal, volume, paintQuantity; // as shown
    std::array<QString, kSpecLines> specNames{}, specCodes{};
    Value seqNo;           // Null when none
    long long oldKey2 = 0; // the stored number when loaded, 0 for a new line
    // A line is stored when a timber or painting entry is given (a place,
    // totals or extra spec lines alone make none).
    bool isLine() const;
};

// A detail code row (`細目`) of a timber line: kind 4 timber, 5 painting.
struct DetailRow {
    std::vector<Value> values; // the table's columns in their order
};

// ---- reading ----

std::vector<Room> ListRooms(Connection& c, ListKind kind);
std::optional<Room> ReadRoom(Connection& c, long long key1);
std::vector<Line> ReadLines(Connection& c, long long key1);
// The room (key1) of a SEQNO: a room's own, else the room of a line with it;
// `line` gets the line's number (0 for the room itself). Nothing when none has it.
std::optional<long long> FindSeqNo(Connection& c, long long seqNo, long long* line = nullptr);

// ---- writing ----

// Writes the room and all of its lines in one transaction: a new room
// (key1 0) gets the next keys and is appended to its list; the lines are
// numbered 1..n in their order (their oldKey2 becomes the new number), the
// extra specification rows follow them, the detail codes of moved lines move
// with them and those whose line is gone or whose cost item or summary code
// changed are dropped. `defaultCost` is the project's timber-body cost item
// for lines without one. Answers the room's key.
long long SaveRoom(Connection& c, Room& room, ListKind kind, std::vector<Line>& lines, const QString& defaultCost);

// Removes rooms with their lines, extra spec rows and detail codes (one
// transaction).
void DeleteRooms(Connection& c, const std::vector<long long>& keys1);

// Writes the list as the grid shows it, in one transaction: rooms with a key
// and data are updated, rooms with a key and no data removed with all they
// hold, rows without a key and with data inserted; then the list is
// renumbered in its order (`キー２` = `連番` = kind × 10000 + place).
void SaveList(Connection& c, ListKind kind, const std::vector<Room>& rows);

// ---- the room sort ----

// The floor order of the room sort: by floor the basements B1 … Bb, the
// floors " 1" … " g" and the penthouses P1 … Pp of `O_共通概要A12`; by
// building type (`byType`) the type codes of `O_建物ﾀｲﾌﾟA4` in code order;
// with floor division "1" (`none`) nothing.
QStringList FloorOrder(Connection& c, bool byType, bool none);
// The sort key of a room: its class right-aligned in 3, the place of its
// floor in `floors` as 3 digits ("000" when not there) and its room number
// right-aligned in 4.
QString SortKey(int classCode, const QString& floor1, const QString& roomNo, const QStringList& floors);

// ---- the room clipboard ----

// Whole rooms with their lines, extra spec rows and detail codes, as copied.
struct RoomCopy {
    struct Item {
        std::vector<Value> room;                 // O_木材拾E1 columns
        std::vector<std::vector<Value>> lines;   // O_木材拾E9 columns
        std::vector<std::vector<Value>> specs;   // O_木材拾E91 columns
        std::vector<std::vector<Value>> details; // 細目 columns
    };
    std::vector<Item> items;
    bool empty() const { return items.empty(); }
};
RoomCopy CopyRooms(Connection& c, const std::vector<long long>& keys1);
// Inserts copies of the rooms into the list `kind` before its room at
// place `before` (1-based; past the end appends), with new keys, and
// renumbers the list; one transaction. The copies carry the list's floor
// in the exterior and miscellaneous lists and are free of record locks.
// Answers the new keys.
std::vector<long long> PasteRooms(Connection& c, ListKind kind, const RoomCopy& copy, int before);
// The copy as a file and back (the cut buffer that outlives the program
// between a cut and its paste). False when the file cannot be written or read.
bool WriteCopy(const RoomCopy& copy, const QString& path);
std::optional<RoomCopy> ReadCopy(const QString& path);

// ---- the record lock of a room ----

// Both go through the shared record-lock operations of the room table
// (`mdlChgSQL::setLockE1`), as the signed-in login `s.loginName`.
enum class RoomTake { Taken, Busy, Missing };
// Takes the room when it is free or the login's own (one conditional
// update). Busy: another login holds it, named in `s.haitaUser`. A missing
// room is not taken.
RoomTake TakeRoom(app::AppState& s, Connection& c, long long key1);
// Frees the room while it is the login's (key 0: nothing).
void FreeRoom(app::AppState& s, Connection& c, long long key1);

} // namespace timber
