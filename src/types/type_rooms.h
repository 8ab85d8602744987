#pragma once
// The type take-off's data: the building types of the outline
// (`O_建物ﾀｲﾌﾟA4`), the rooms of a type (`O_仕上拾D1TYPE`, joined through
// `O_仕上TYPEﾘﾝｸ`) as rows of the room grid, and every write of whole type
// rooms: the save of the grid (new rooms with their link, default memory
// formulas and empty shape; stored rooms with their wall areas worked out
// anew), the renumbering, the delete with all that hangs on a room, the
// check for rooms another login holds, copy, cut and paste. Headless; the
// screen `frmTypeEstimationMain` is a thin widget over it.
//
// Every write is one transaction on the project connection, opened with
// the room table's update lock: a failure rolls back everything the write
// did and reaches the caller as platform::Error; the rows the caller holds
// are left as they were. New room keys and shot codes are taken inside that
// transaction (largest + 1, 1 for an empty table).
#include "platform/value.h"
#include "takeoff/roomlist/room_clipboard.h"
#include "takeoff/roomlist/room_store.h"

#include <QMap>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace platform::db { class Connection; }

namespace types {

// ---- the building types ----
struct TypeRow {
    QString code;      // ﾀｲﾌﾟｺｰﾄﾞ right-aligned in two characters
    QString name;      // the name of ﾀｲﾌﾟ名称ｺｰﾄﾞ, "" when it has none
    QString count;     // ﾀｲﾌﾟ個数, trimmed
    QString login;     // ＬＯＧＩＮ
    QString renban, edaban, nameCode, linkKey;
    // The link key as a number, 0 when the text is none.
    long long link() const;
};
// `DspSpread_spdType`: the types in `連番`, `枝番` order; `typeName` gives
// the name of a code formatted "000" ("" when it has none).
template <class F> std::vector<TypeRow> loadTypes(platform::db::Connection& c, F typeName);
std::vector<TypeRow> loadTypeRows(platform::db::Connection& c);

// `Find_TypeRoomPos`: the rows (from 1) of the type and of the room `key`:
// the type's `連番` and the room's `キー２`; 1 and 1 when the room is none.
struct RoomPos {
    int typeRow = 1;
    int roomRow = 1;
};
RoomPos Find_TypeRoomPos(platform::db::Connection& c, long long key);

// The login other than `login` that is taking off a room of the type
// `linkKey` (its `ＬＯＧＩＮ`), "" when none.
QString typeHeldByOther(platform::db::Connection& c, long long linkKey, const QString& login);


// ---- the room grid ----
enum RoomCol {
    rClass = 1, rNo, rName, rCeiling, rSkirting, rNote, rEditor, rSeq, rKey1, rRenban, rClassCode, rShot, rLogin,
    RoomColCount = rLogin
};
using RoomRow = std::array<QString, RoomColCount + 1>; // [0] unused

// The finish-class key form: the code without leading zeros right-aligned
// in three characters (class 2: "  2").
QString classKey(const QString& code);
// The ceiling as shown from its stored form (hundredths of a metre
// right-aligned in five characters: "  240" shows "2.40"); "" for 0.
QString ceilingShown(const QString& stored);
// The stored ceiling from the shown text ("2.40" is "  240"); five blanks
// for an empty text or one without ".".
QString ceilingStored(const QString& shown);
// The stored skirting: cut to three characters, right-aligned in three.
QString skirtingStored(const QString& shown);

// `DspSpread_spdTypeIn`: the rooms of the type in `キー２` order; `classes`
// is the finish-class dictionary (key form → name).
std::vector<RoomRow> loadRooms(platform::db::Connection& c, long long linkKey, const QMap<QString, QString>& classes);

// True when a row holds anything in columns 1 to 7 or a key.
bool roomRowUsed(const RoomRow& r);
int usedRoomRows(const std::vector<RoomRow>& rows);

// `Chk_TypeRoomNo`: the first faulty row (0-based), its column and message.
struct RoomFault {
    int row = 0;
    int column = 0;
    QString message;
};
std::optional<RoomFault> Chk_TypeRoomNo(const std::vector<RoomRow>& rows);

// `Calc_TypeWallArea`: 壁面積 = 周長 × (ceiling − skirting / 1000) and
// 壁巾木影響無 = 周長 × ceiling, rounded half up to two decimals; 0 for a
// room without perimeter and for a negative value.
struct WallAreas {
    platform::Currency wall, withoutSkirting;
};
WallAreas Calc_TypeWallArea(platform::db::Connection& c, long long key, const QString& ceiling, const QString& skirting);

// The project's default memory formulas (`ﾒﾓﾘ式物件` with `キー１` 0).
struct MemoryDefault {
    platform::Value typeKind, code, symbol, formula, total, comment;
};
std::vector<MemoryDefault> readMemoryDefaults(platform::db::Connection& c);

// The type a grid of rooms belongs to.
struct TypeTarget {
    QString code;        // the type code (right-aligned in two characters when written)
    long long link = 0;  // ﾀｲﾌﾟﾘﾝｸｷｰ
};

// The copied rooms (the room list's clipboard over the type tables).
using takeoff::roomlist::Clipboard;

class TypeRoomStore {
public:
    TypeRoomStore(platform::db::Connection& project, const QString& login);

    // `UpdSpread_spdTypeIn` and `ReNum_TypeRoomKey2`: every used row saved
    // (new rows inserted, keys written into column 9 and "1" into column
    // 10; rows with a key updated), then the rooms of the grid renumbered
    // 1, 2, … in grid order. One transaction.
    void save(const TypeTarget& type, std::vector<RoomRow>& rows, const std::vector<MemoryDefault>& defaults);
    // `Del_TypeRooms`: deletes the rooms of `keys` (their lines, link,
    // memory formulas, shape and pillars; the shot outline unless `cut`)
    // and renumbers the remaining rooms of `remaining` (grid order). False
    // (nothing deleted) when another login holds one of them (`holder`).
    bool deleteRooms(const std::vector<long long>& keys, const std::vector<long long>& remaining, bool cut,
                     QString* holder = nullptr);
    // `Chk_TypeRoomLock`: another login that holds one of the rooms, or "".
    QString heldByOther(const std::vector<long long>& keys) const;
    // `Chk_ClearedTypeRooms`: false when a stored room whose columns 2 to 7
    // were all cleared still has take-off lines.
    bool clearedRoomsOk(const std::vector<RoomRow>& rows) const;
    // `Has_NoTypeLines`.
    bool hasNoLines(long long key) const;

    // ---- copy, cut and paste ----
    Clipboard copy(const std::vector<long long>& keys) const;
    // `Cut_TypeRooms`: the rooms copied into `clip` and written to the cut
    // file `path` before their delete (keeping their shot outlines)
    // commits; the rest of `remaining` renumbered.
    takeoff::roomlist::CutOutcome cut(const std::vector<long long>& keys, const std::vector<long long>& remaining,
                                      Clipboard& clip, const QString& path);
    // `Del_PendingCutShots`: the outlines a pending cut kept are deleted.
    void finishCut(Clipboard& clip);
    // `InsCopy_TypeRooms`: the clipboard's rooms inserted into `type` before
    // the room `beforeKey` (0, or a key not of the type: after its last
    // room), with new keys and places, their link, memory formulas, lines,
    // shape and pillars; `shotCopy` copies their shot outlines under new
    // codes (a cut keeps its own). One transaction; clears a pending cut.
    void paste(const TypeTarget& type, Clipboard& clip, long long beforeKey, bool shotCopy);

    platform::db::Connection& db() { return db_; }

private:
    template <class F> void inTransaction(F f);
    void renumber(const std::vector<long long>& keys);

    platform::db::Connection& db_;
    QString login_;
    takeoff::roomlist::RoomStore rooms_;
};

// Type code as stored in `階ｺｰﾄﾞ1`: right-aligned in two characters.
QString typeCodeStored(const QString& code);

} // namespace types

template <class F> std::vector<types::TypeRow> types::loadTypes(platform::db::Connection& c, F typeName)
{
    std::vector<TypeRow> rows = loadTypeRows(c);
    for (TypeRow& r : rows) {
        bool ok = false;
        const int n = r.nameCode.trimmed().toInt(&ok);
        r.name = ok ? typeName(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'))) : QString();
    }
    return rows;
}
