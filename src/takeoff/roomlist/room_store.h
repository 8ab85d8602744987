#pragma once
// The rooms of the room list as rows of its grid, and every write of whole
// rooms: the save of the typed rows (update, delete, insert, the
// re-dimensioning of each written room, renumbering), the delete command,
// the room clipboard's copy and paste. Headless; the window `Data_S4` is a
// thin screen over it.
//
// Every command is one transaction on the project connection, opened with
// the room table's update lock: a failure rolls back everything the command
// wrote and reaches the caller as platform::Error, and the rows the caller
// holds are left as they were.
//
// Keys: a new room's `キー１` is the largest `キー１` of the room table plus
// one (1 when it is empty), read inside the writing transaction; pasted
// rooms count on from the largest key, from a base of 1 in an empty table
// (the first pasted room there is 2). A new shot outline's code likewise
// follows the largest one. `連番` and `キー２` of a room are its category
// × 10000 + its position in the list (interior from 1, exterior from 10001,
// miscellaneous from 20001).
//
// Deleting a room always removes all that belongs to it: its row, its
// take-off lines, its memory formulas, its shape row, its pillar rows, its
// shot outline in the three outline tables (a cut keeps the outline for the
// paste) and, for a type room, its building-type link.
#include "app/name_kinds.h"
#include "platform/value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace platform::db { class Connection; class Recordset; }

namespace takeoff::roomlist {

// Grid columns (1 to 29).
enum Col {
    cClass = 1, cFloor1, cFloor2, cRoomNo, cName, cCount, cSrcFloor, cSrcNo, cType, cX, cY, cDX, cDY, cCeiling,
    cSkirting, cNote, cEditor, cSeq, cLogin, cLockKind, cRenban, cKey1, cKey2, cNameCode, cChk, cClassCode, cSortKey,
    cShot, cPillar, ColCount = cPillar
};
// One grid row; index = column, [0] unused.
using Row = std::array<QString, ColCount + 1>;

// Categories: 0 interior, 1 exterior (GG), 2 miscellaneous (ZZ).
enum Category { Interior = 0, Exterior = 1, Misc = 2 };
// The category of a room by its `階ｺｰﾄﾞ1`.
int categoryOf(const QString& floor1);
// The condition on `階ｺｰﾄﾞ1` of the category's rooms (fixed SQL, no value).
QString categoryCondition(int category);

// True when a row holds anything in columns 1 to 17.
bool rowHasContent(const Row& r);
// The last row holding data + 1 (0 when none).
int usedRows(const std::vector<Row>& rows);

// The finish list's clean-up of extra specification lines that nothing uses
// any more; run once per delete command, inside its transaction.
class FinishListCleanup {
public:
    virtual ~FinishListCleanup() = default;
    virtual void unusedDelete(platform::db::Connection& project) = 0;
};

struct SaveOptions {
    int kobaiKeta = 2;       // roof-slope decimals
};

struct SaveResult {
    // Rooms whose stored shape needs more than twenty sides: their shape
    // row and stored areas were left as they were ("floor room-no name").
    QStringList tooManySides;
};

// One copied room with all that belongs to it, held as read.
struct ClipRoom {
    std::map<QString, platform::Value> room;            // its row
    std::vector<std::map<QString, platform::Value>> lines, memory, pillars;
    bool hasShape = false;
    std::array<double, 20> shape{};                     // sides A to T
    long long key() const;
    long long shotCode() const;
    QString floor1() const;
};

struct Clipboard {
    std::vector<ClipRoom> rooms;
    bool cutPending = false;
    bool empty() const { return rooms.empty(); }
};

enum class PasteOutcome { Pasted, Empty, MiscIntoOther, OtherIntoMisc };
// The refusal messages of a paste.
QString pasteMessage(PasteOutcome o);

class RoomStore {
public:
    RoomStore(platform::db::Connection& project, const QString& login,
              meisho::TakeoffKind kind = meisho::TakeoffKind::Finish);
    void setCleanup(FinishListCleanup* cleanup) { cleanup_ = cleanup; }

    // The rooms of a category in `キー２` order as grid rows (no spare rows).
    // `editionOne`: column 25 carries `D1_Chk`.
    std::vector<Row> load(int category, bool editionOne = false) const;
    // Whether a room of the take-off kind with this `キー１` is stored.
    bool exists(long long key1) const;

    // Writes the grid rows back: rooms with a key are updated, or deleted
    // when emptied; rows with content and no key are new rooms; each written
    // room is re-dimensioned (not in the miscellaneous list); then the
    // category is renumbered in grid order. One transaction.
    SaveResult save(int category, const std::vector<Row>& rows, const SaveOptions& options = {});

    // Re-dimensions one written room (inside the caller's transaction):
    // stored S, L, M, N, the cut-outs and the shape row from X, Y, C, D,
    // E, F (metres; F in mm, or the rise of a pitched roof), the shot code
    // and the pillar area. False when its shape needs more than 20 sides
    // (nothing written).
    bool redimension(long long key, const std::array<double, 6>& dims, long long shot, double pillarArea,
                     const SaveOptions& options);

    // Renumbers the category's rooms in the order of `keys` (own
    // transaction unless inside one).
    void renumber(int category, const std::vector<long long>& keys);

    // True when every room of `keys` is free or this login's.
    bool deletable(const std::vector<long long>& keys, QString* holder = nullptr) const;
    // Deletes the rooms with everything that belongs to them and renumbers
    // the category, in one transaction; a cut keeps their shot outlines.
    // False (nothing deleted) when a room is held by another login.
    bool deleteRooms(int category, const std::vector<long long>& keys, bool cut);
    // Deletes the outlines and shapes kept for a pending cut, and clears it.
    void finishCut(Clipboard& clip);

    // Copies the rooms (in the given order) into a clipboard.
    Clipboard copy(const std::vector<long long>& keys) const;
    // While the formula check is on, copied lines carry the line total
    // "エラー" when they have a formula and one blank otherwise, so that the
    // pasted rooms come up among the rooms whose formulas are to be checked.
    void setMarkCopiedTotals(bool on) { markTotals_ = on; }
    // Inserts the clipboard's rooms before the room `beforeKey` (0, or a key
    // no longer there: after the category's last room); `shotCopy` gives
    // the pasted rooms copies of their shot outlines. One transaction.
    // Renews the buffered shot codes and clears a pending cut.
    PasteOutcome paste(int category, Clipboard& clip, long long beforeKey, bool shotCopy);

    // One room of a paste, inside the caller's transaction: its row under
    // `key` at `position`, its lines, memory formulas and (interior) shape
    // and pillars. A cut keeps its buffered shot code; otherwise `shotCopy`
    // copies its outline under a new code. `floor1` (not empty) is written
    // as its `階ｺｰﾄﾞ1`. Returns the shot code written.
    long long insertPasted(const ClipRoom& r, int category, long long key, long long position, bool cut, bool shotCopy,
                           const QString& floor1 = {});

    // ---- allocators (inside the writing transaction) ----
    long long nextRoomKey();
    // The order number (`連番` = `キー２`) after the category's last room:
    // its largest + 1, and at least the category's first (category × 10000 + 1).
    long long nextPosition(int category);
    // The one delete of everything that belongs to a room.
    void deleteRoom(long long key, bool keepShot);

    platform::db::Connection& db() { return db_; }

private:
    template <class F> auto inTransaction(F f) -> decltype(f());
    QString rooms() const;
    // The total pillar area of every room with pillar rows, by key.
    QHash<long long, double> pillarAreas() const;
    void insertShapeRow(long long key, const std::array<double, 20>& sides);
    // The shape rows of `keys` replaced by `rows` (one a key, as shapeRow makes it).
    void insertShapeRows(const std::vector<platform::Value>& keys, const std::vector<std::vector<platform::Value>>& rows);
    static std::vector<platform::Value> shapeRow(long long key, const std::array<double, 20>& sides);
    void renumberStored(int category);

    // A written room waiting for its re-dimensioning, and what that writes.
    struct PendingRoom {
        long long key = 0;
        std::array<double, 6> dims{};
        long long shot = 0;
        double pillarArea = 0;
        QString describe; // the room as a refusal names it
    };
    struct Redimensioned {
        long long key = 0;
        QStringList columns;
        std::vector<platform::Value> values;
        std::optional<std::array<double, 20>> sides; // the shape row, when one is written
    };
    // What re-dimensioning the room of the current row of `row` writes;
    // false when its shape needs more than 20 sides.
    bool redimensionOf(platform::db::Recordset& row, const PendingRoom& room, const SaveOptions& options,
                       Redimensioned& out) const;
    // The rooms re-dimensioned with a read per 500 rooms and the writes of
    // writeRedimensioned; the rooms refused for too many sides, in order.
    QStringList redimensionAll(const std::vector<PendingRoom>& rooms, const SaveOptions& options);
    void writeRedimensioned(const std::vector<Redimensioned>& rows);

    platform::db::Connection& db_;
    QString login_;
    meisho::TakeoffKind kind_;
    FinishListCleanup* cleanup_ = nullptr;
    bool markTotals_ = false;
};

} // namespace takeoff::roomlist
