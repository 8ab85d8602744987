#pragma once
// Memory formulas of a room: every symbol of a memory formula is replaced by
// its value (room dimensions, room values, shape sides, other memory
// formulas, resolved in as many passes as needed), the arithmetic text is
// checked and evaluated, and the values and status codes are left in the
// evaluation context (Memory_Kei, Memory_Siki). Two evaluations: the memory
// grid of the open room, and the stored rows of a room for batch runs.
#include "takeoff/formula/d9_cal.h"

#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>

namespace platform { class GridModel; class Value; }
namespace platform::db { class Connection; class Recordset; }

namespace D9_Cal {

// The formula texts of the memory formulas (slot = symbol - 'G').
struct MemorySiki {
    std::array<QString, 20> text;
};

// The arithmetic text evaluated in double precision (four operators, signs,
// brackets, blanks skipped) and converted to fixed-point with four decimals;
// 0 when it divides by zero; nullopt for any other failure.
std::optional<Currency> Script_Eval(QStringView text);
// The syntax check of substituted memory texts: true when malformed.
bool MemChk_Malformed(QStringView text);
// The value itself when numeric (a numeric text included), otherwise 0.
Currency NULL_Num(const platform::Value& value);

// True when the right-trimmed text ends with ")" and one more character that
// is not ")".
bool Chk_SikiEndKakko(QStringView text);
// True when a ")" is followed (blanks skipped) by a character other than
// + - * X x / = ), or the brackets do not balance.
bool Chk_SikiKakko(QStringView text);

// Rewrites the shot-side symbols of a text into their lengths; false (text
// unchanged) when that fails. Empty: the room has no shot outline.
using ShotExpander = std::function<bool(QStringView formula, QString& out)>;

// The room header as the take-off screen shows it.
struct RoomScreen {
    std::array<QString, 6> Txt;      // A to F as typed (F in mm, or the rise for shape type 6)
    int shapeCode = 0;               // 0 to 7
    std::array<QString, 4> Lbl;      // S, L, M, N
    std::array<Currency, 20> HenTbl; // sides a to t
    int kobaiKeta = 2;               // slope decimals
};

// Shape type, dimensions (F to metres, the slope of shape type 6) and room
// values of the screen into the context.
void Heya_ScreenSet(Context& ctx, const RoomScreen& room);

// Evaluates the memory grid (layout finishlist::layout::mem) of the open room:
// writes columns 3, 5 and 6 and fills ctx.Memory_Kei and `siki`. The sides
// come from the screen when the room has no shot outline (`shot` empty).
// `tatKigoInputX`: X may be part of fitting symbols (X is then no
// multiplication sign).
void Memory_Cal(Context& ctx, MemorySiki& siki, platform::GridModel& memory, const RoomScreen& room,
                const ShotExpander& shot, bool tatKigoInputX);

// One stored memory formula (ﾒﾓﾘ式物件).
struct MemoryRow {
    QString kigo;
    QString siki;
    QString kei;  // the stored value text
};

// The batch evaluation of the stored memory formulas of a room, in their
// stored order, with the context's dimensions, room values and sides.
void Memory_CalRows(Context& ctx, MemorySiki& siki, const std::vector<MemoryRow>& rows, const ShotExpander& shot,
                    bool tatKigoInputX);

// Reads the shape sides of a room row (left-joined with its shape row).
using SideReader = std::function<void(const platform::db::Recordset& row, Currency sides[20])>;

struct HeyaDataSetOptions {
    int kobaiKeta = 2;
    bool tatKigoInputX = false;
    // Expands shot-side symbols for a room with a shot code; empty: the
    // sides of its outline in O_ショット座標 (takeoff::Expand_KigoLength).
    std::function<bool(double shotCode, QStringView formula, QString& out)> expandShot;
    // Empty: takeoff::shape::readSides (the room's shape row; for an
    // interior room without shot outline and without one, the walk of its
    // room row; all 0 for the rooms on the floors "GG" and "ZZ").
    SideReader readSides;
};

// The values of a stored room row that the evaluation context takes.
struct StoredRoom {
    double shotCode = 0;                      // ショットコード, Null as 0
    QChar keijoType = QLatin1Char(' ');       // ﾀｲﾌﾟ
    Currency sunpo[6];                        // dimensions in metres (roof: slope coefficient in E)
    Currency menseki[4];                      // floor area, perimeter, wall area, wall area without skirting
    QString naigai = QStringLiteral("0");     // the fitting lookup's inside/outside kind
    Currency hen[20];                         // shape sides a to t
};

// The query of stored rooms left-joined with their shape rows, of the type
// tables when `type`: the columns the room load reads (キー１ and 連番 first),
// or every column with `allColumns`. No condition; callers append one.
QString Heya_RoomQuery(bool type, bool allColumns);
// The query of stored memory formulas of one take-off kind (first value):
// of one room (second value) with `byRoom`, otherwise of every room by
// キー１ (first column) and コード.
QString Heya_MemoryQuery(bool byRoom);
// Reads a row of Heya_RoomQuery.
void Heya_ReadRoom(const platform::db::Recordset& row, StoredRoom& room, const HeyaDataSetOptions& options);
// Sets a room read by Heya_ReadRoom (none: the room values stay as they
// are) and evaluates its memory formulas, the memory values reset first.
void Heya_SetStored(Context& ctx, MemorySiki& siki, const StoredRoom* room, const std::vector<MemoryRow>& memory,
                    const ShotExpander& shot, bool tatKigoInputX);

// Loads the evaluation context of a stored room for the batch evaluation:
// with `loadRoom` the room row (dimensions, shape type, room values, sides,
// and the fitting lookup's inside/outside kind from the room's category),
// then the room's memory formulas. False when the room is to be loaded and
// its row is missing. `hiroiKbn` 1 finish tables, 2 type tables.
bool Heya_DataSet(platform::db::Connection& db, Context& ctx, MemorySiki& siki, double roomKey, bool loadRoom,
                  int hiroiKbn, const HeyaDataSetOptions& options);

} // namespace D9_Cal
