#pragma once
// The take-off formulas of a room made fit for the older-version exchange
// file, which knows no registers, memory formulas, room value symbols or
// shape sides: the shape sides of the room's corner columns (Set_KadoHen),
// the memory formulas evaluated from the stored rows (Conv_MemoryCal), and
// every such symbol of a formula replaced by its value (Conv_KigoSuchi).
// The line checks and the evaluation of the whole room stand on these
// (calc/exchange/conv_d9cal.h).
#include "takeoff/formula/d9_cal.h"
#include "takeoff/roomcalc/memory_cal.h"

#include <QString>
#include <array>
#include <vector>

namespace platform::db { class Connection; }

namespace D9_Cal {

// The corner columns of a room row: positions 0 左上, 1 右上, 2 右下, 3 左下
// (corners, with Z) and 4 上中, 5 下中, 6 左中, 7 右中 (edge middles).
struct KadoColumns {
    QString floor1;                  // 階ｺｰﾄﾞ1: "GG" and "ZZ" rooms have no sides
    std::array<int, 8> code{};       // 形状: 0 none, 1 two measured sides, 2 one
    std::array<double, 8> x{}, y{};
    std::array<double, 4> z{};
};
enum KadoPos { LeftUp = 0, RightUp, RightDown, LeftDown, TopMid, BottomMid, LeftMid, RightMid };

// The corner columns of row `heyaKey1` of the room table `rooms` (Null: 0).
KadoColumns readKadoColumns(platform::db::Connection& c, const QString& rooms, long long heyaKey1);

// Sides a to t of ctx.Heya_Hen from the corner columns.
void Set_KadoHen(Context& ctx, const KadoColumns& room);

// Which kinds of symbols a rewrite replaced (the exporter reports them).
struct ConvFlags {
    bool registers = false, memory = false, roomValues = false, sides = false;
};

// Replaces, up to the first "=", the defined registers (two upper-case
// letters other than X, by their value rounded to four decimals), the
// memory symbols G-K, O-R, T-W, Y, Z, the room values S, L, M, N and the
// shape sides a-t by their values, until nothing changes. True when the
// formula changed.
bool Conv_KigoSuchi(const Context& ctx, QString& formula, ConvFlags& flags, bool tatKigoInputX = false);

// The stored memory formulas of the room (`ﾒﾓﾘ式物件` of the finish
// take-off) in code order: symbol, formula, stored value.
std::vector<MemoryRow> readMemoryRows(platform::db::Connection& c, long long heyaKey1);

// Evaluates the memory formulas into ctx.Memory_Kei (row 0 the value, row 1
// 0 when resolved, else the status: 2 undefined symbol, 3 bad character,
// syntax or result, 5 room value 0, 6 two symbols adjacent, 7 side 0, 8 a
// letter after t) and returns their texts (resolved ones only).
MemorySiki Conv_MemoryCal(Context& ctx, const std::vector<MemoryRow>& rows);

} // namespace D9_Cal
