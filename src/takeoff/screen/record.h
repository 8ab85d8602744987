#pragma once
// The room row of the finish take-off and the header of the open room: the
// tables of a take-off kind, the shape-type and exterior-category lists,
// filling the header from a stored row (`Take_D1`), the memory formulas and
// pillar rows of the room, the reading of a chosen room into the open-room
// state (`readRoom`), and writing the header back (`Rec_D1_New_Upd`).
//
// A new room has key 0 and no row. Every value is bound; table names come
// from the take-off kind only.
#include "takeoff/screen/open_room.h"

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace modMstBuf { class MstBuf; }
namespace func { class AutoShikiServices; }

namespace takeoff::screen {

// The tables of a take-off kind (1 finish tables, 2 type tables).
struct Tables {
    QString rooms;     // O_仕上拾Ｄ１ / O_仕上拾D1TYPE
    QString lines;     // O_仕上拾Ｄ９ / O_仕上拾D9TYPE
    QString shapes;    // O_部屋形状 / O_部屋形状TYPE
    QString pillars;   // O_柱型 / O_柱型TYPE
    int memoryKind = 0; // `タイプ区分` of `ﾒﾓﾘ式物件`
};
Tables tablesOf(int hiroiKbn);

// The category of a room by its `階ｺｰﾄﾞ1` (trimmed "GG" 1, "ZZ" 2, else 0).
int categoryOfFloor(const QString& floor1);

// ---- shape types (`Cmb_Type`) and exterior categories (`SpdCategory`) ----
// The entries of a category's shape list: interior codes 0 to 3, exterior
// codes 0, 4, 5, 6, 7; a miscellaneous room has none.
QStringList shapeTypeEntries(int category);
// `GetHeyaKeijoCode`: the code of list entry `index` (0 for none).
int GetHeyaKeijoCode(int category, int index);
// `GetHeyaKeijoListIndex`: the entry of a code; a code of the other category
// gives entry 0 and, in `warning`, the message the screen shows.
int GetHeyaKeijoListIndex(int category, int code, QString* warning = nullptr);
// The six exterior categories: code 1 "屋根・屋上" … 6 "屋外".
const QStringList& gaibuCategoryNames();
// The name of a code; the first name for a code outside 1 to 6.
QString GaibuCategory_Name(int code);
// The code of a name, 0 when it is none of them.
int GaibuCategory_Code(const QString& name);

// ---- reading ----
// The room row of `key` with its room-name class name (one statement).
std::unique_ptr<platform::db::Recordset> readRoomRow(platform::db::Connection& c, const Tables& t, long long key);

struct TakeOptions {
    int kobaiKeta = 2; // roof-slope decimals of the exterior area check
};

// `Take_D1`: fills the header of `room` from the current row of `row` (a row
// of the room table with all its columns). Without a row (nullptr or at the
// end) the header is cleared and the room is new with key 0. Keeps
// `room.changed`. A shape code of the other category is shown as entry 0
// after its warning (platform messages).
void Take_D1(OpenRoom& room, const platform::db::Recordset* row, const TakeOptions& options = {});

// `Memory_NewLoad` / `Memory_Load`: the memory grid emptied, then the
// room's memory formulas in `コード` order (a new room: the project's
// defaults under key 0), values "0.00".
void Memory_Load(OpenRoom& room, platform::db::Connection& c);

// The room's pillar rows into `hashiraBuf`, `hashiraFlg`, `hashiraMenseki`
// (all reset first; a new room has none).
void Hashira_Read(OpenRoom& room, platform::db::Connection& c);

struct ReadOptions {
    int edition = 0;                          // edition code (7: automatic formulas shown)
    const modMstBuf::MstBuf* names = nullptr; // part (14), unit (20), cost-item (13) names, loaded by the caller
    func::AutoShikiServices* autoShiki = nullptr; // edition 7 only
    TakeOptions take;
};

// The reading half of opening a chosen room (`DataS4_After`): the room of
// `room.heyaKey1` (or a new room when `room.newRoom` or the key is 0) of
// kind `room.hiroiKbn` is read into the header, the item grid, the memory
// grid and the pillar rows. A key whose row is gone opens as a new room.
// Leaves `room.changed` as it was. Database errors reach the caller.
void readRoom(OpenRoom& room, platform::db::Connection& c, const ReadOptions& options = {});

// ---- writing ----
struct WriteResult {
    bool written = false;    // false: the row vanished between the two reads (nothing written)
    bool inserted = false;   // a new row with new keys
    long long key1 = 0;
    long long key2 = 0;
};

// `Rec_D1_New_Upd`: writes the header of the open room into its row (a new
// room, or one whose row is gone, gets a new row with new keys), then for an
// interior room the corner columns, the shape row and the pillar rows.
// Inside the caller's transaction (which holds the room table's update
// lock); failures are thrown and roll the caller back. On success the room
// is no longer new and `room.heyaKey1` names its row.
WriteResult Rec_D1_New_Upd(OpenRoom& room, platform::db::Connection& c);

// The new keys of a room of `category`: (MAX(キー１) + 1 or 1, MAX(キー２) of
// the category + 1 or category × 10000 + 1).
std::pair<long long, long long> newRoomKeys(platform::db::Connection& c, const Tables& t, int category);

// `Memory_Save`: the room's memory formulas replaced by the filled rows of
// the memory grid (in the caller's transaction). More than ten filled rows
// are refused (platform::Error with the message) before anything is written.
void Memory_Save(const OpenRoom& room, platform::db::Connection& c);
// Filled rows of the memory grid beyond the ten it may hold: the first such
// row, 0 when none.
int memoryOverflowRow(const OpenRoom& room);

// The joined texts of the header cells that count as entered data: SpD11
// columns 1 to 7, SpD12 1 and 2, SpD13 1 and 2, SpD14 1 to 3, SpD15 1; with
// `remarks` also SpD16 1 and 2.
QString headerInput(const OpenRoom& room, bool remarks);

// `Chk_D1HasInput`: 1 when the header or the item grid holds input. Cells
// holding full-width text are emptied first.
int Chk_D1HasInput(OpenRoom& room);

// The header cells that the leave check and `Chk_D1HasInput` empty when they
// hold full-width text.
void tidyHeaderCells(OpenRoom& room);

} // namespace takeoff::screen
