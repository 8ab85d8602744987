#pragma once
// The room commands of the take-off screen that change which room is open
// without the room list: the neighbour of a room in its category (前の部屋,
// 次の部屋), the room of a SEQ number (F7), the record lock moved to the
// room opened next, the delete of the open room with the search for the
// room shown after it, and the proposed room number of a new room.
//
// Every value that comes from input (floor code, type code, SEQ number,
// keys) is bound. A room lock is taken by one conditional update on the
// target first; the open room is freed only when that succeeded, so a
// refusal leaves the open room open and locked.
#include "app/appstate.h"
#include "takeoff/screen/record.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform::db { class Connection; }
namespace takeoff::roomlist { class FinishListCleanup; }

namespace takeoff::screen {

// ---- neighbours ----
// `キー２` of room `key1` (0 when it has no row).
long long roomPosition(platform::db::Connection& c, const Tables& t, long long key1);
// The rooms of `category` (and, for the type tables, of `typeCode`, the
// building type carried in `階ｺｰﾄﾞ1`) after (`previous` false) or before
// position `key2`, nearest first.
std::vector<long long> roomsBeside(platform::db::Connection& c, const Tables& t, long long key2, bool previous,
                                   int category, const QString& typeCode = {});
// The last room of the category (highest `キー２`), 0 when none.
long long lastRoomOf(platform::db::Connection& c, const Tables& t, int category, const QString& typeCode = {});
// `PN_B_Control`: whether the previous-room and next-room buttons are on,
// over the rooms of the open room's group as the moves find them. None in
// the group: both off; a new room: previous only; otherwise by the open
// room's `キー２` (1 when its row is gone) against the group's first and last.
struct MoveButtons {
    bool previous = false, next = false;
};
MoveButtons moveButtons(platform::db::Connection& c, const Tables& t, int category, const QString& typeCode,
                        long long openKey, bool newRoom);

// ---- SEQ numbers ----
struct SeqTarget {
    long long key = 0;     // キー１ of the room
    bool header = false;   // the number is the room's own (its header)
    QString floor1;        // 階ｺｰﾄﾞ1 of the room
};
// The room that owns SEQ number `seq` (digits only): a room header, then a
// formula line (`SEQNO`), then an item row (`SEQNOSub`). None when the
// text is no number or nothing owns it.
std::optional<SeqTarget> findSeq(platform::db::Connection& c, const Tables& t, const QString& seq);

// ---- locks ----
enum class LockMove { Moved, Busy, Missing };
// Moves this login's room lock from `oldKey` to `newKey` in the tables of
// `hiroiKbn` on the project connection `c`: the target taken conditionally first (Busy names the holder
// in AppState::haitaUser; Missing: no such room), then the old room freed.
// A type room also moves the building-type lock of its type link. newKey
// 0 (a new room) only frees the old room.
LockMove moveLock(app::AppState& s, platform::db::Connection& c, int hiroiKbn, long long oldKey, long long newKey);
// "「 holder 」 が編集中です。"
QString roomBusyMessage(const QString& holder);

// ---- delete ----
struct DeleteOutcome {
    bool deleted = false;  // false: another login holds the room (named in `holder`); nothing changed
    QString holder;
    long long opened = 0;  // the room locked and to be shown next, 0: a new empty room
};
// Deletes stored room `key` of `category` with everything that belongs to
// it (row, lines, memory formulas, shape, pillars, shot outline with its
// triangles, type link) and the spec lines nothing uses any more, in one
// transaction; then takes the first room after it whose lock is free or
// this login's, else the nearest free one before it. Failures roll the
// delete back and reach the caller.
DeleteOutcome deleteRoom(app::AppState& s, platform::db::Connection& c, int hiroiKbn, long long key, int category,
                         const QString& typeCode = {});

// ---- room numbers ----
// `Data_D9.HeyaNo_AutoNum`: the number proposed for room `ownKey` (0 for a
// new room) on floor `floor` (compared without trailing blanks): the
// highest number of the other rooms of the floor plus one, at least the
// project's initial number (`部屋NO初期値`, 1 when none). Numbers that are
// no numbers do not count. 0 when the proposal passes 9999.
int proposeRoomNumber(platform::db::Connection& c, const Tables& t, const QString& floor, long long ownKey);
// The message shown when the floor's numbers are used up.
QString roomNumbersExhaustedMessage();
// True when the project proposes room numbers (`部屋NO自動設定` 0 or absent).
bool roomNumbersAutomatic(platform::db::Connection& c);
// The floor a room of `category` opened or added is numbered on: "GG",
// "ZZ", and for an interior room blank under a project without floor
// division (`kaibetuSiji` "1"); none (no proposal) for an interior room
// otherwise.
std::optional<QString> numberingFloor(int category, const QString& kaibetuSiji);

} // namespace takeoff::screen

namespace takeoff::screen {

// `Chk_MinusTateguKigo`: true when a minus-finish item (its first row names
// a minus part or minus finish) has a formula that multiplies or divides a
// fitting symbol; the user is then asked `minusFinishQuestion()`.
bool Chk_MinusTateguKigo(const platform::GridModel& ss, bool tatKigoInputX);
QString minusFinishQuestion();

} // namespace takeoff::screen
