#pragma once
// What the shot settings screen shows of the open room's outline: area,
// perimeter and their change mark, the sides with their lengths and marks,
// the room's ceiling and skirting heights, and the room's standard finishes
// (for each element the first line of the room whose part is the element's
// part in `部位ｺｰﾄﾞ設定` of the room's inside/outside kind).
#include "platform/db/connection.h"
#include "platform/grid/gridtypes.h"
#include "takeoff/shot/shot_set.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace takeoff::shot {

struct SettingsSide {
    QString symbol;
    QString length; // "0.00"
    bool changed = false;
};

struct ShotSettings {
    long long shotCode = 0;
    QString area, perimeter; // "0.00"
    bool outlineChanged = false;
    std::vector<SettingsSide> sides; // row n is 枝番 n
    QString ceiling;  // metres "##0.00" ("0" when empty)
    QString skirting; // millimetres as stored, trimmed ("0" when empty)
    std::array<PartFinish, 5> standard;
};

// The settings of stored room `heyaKey1` of take-off kind `hiroiKbn`
// (`exterior`: the room is an exterior room). Throws platform::Error; a
// room without its outline row throws too.
ShotSettings loadShotSettings(platform::db::Connection& c, int hiroiKbn, long long heyaKey1, bool exterior);

// The ceiling height as the label shows it: the stored hundredths right-
// aligned to five characters, blanks as zeros, read as metres ("250" → "2.50").
QString ceilingLabel(const QString& stored);

// The side grid of the settings: 1 symbol, 2 part code (hidden), 3 part
// name, 4 finish code, 5 length, 6 to 15 fitting symbols.
namespace sidecol {
inline constexpr int Kigo = 1, BuiCode = 2, BuiName = 3, SiageCode = 4, Length = 5, Tategu1 = 6, Tategu10 = 15;
} // namespace sidecol

// Where Enter (Shift+Enter: `back`) moves from (col, row) in a grid of
// `lastRow` rows: forward 3, 4, 6 … 15, then column 3 of the next row;
// back the same way to column 15 of the row above. The last row's column
// 15 (forward), row 1's column 3 (back) and columns 1, 2 and 5 stay.
struct SideCell {
    int col = 0, row = 0;
    bool operator==(const SideCell&) const = default;
};
SideCell enterMove(int col, int row, int lastRow, bool back);

// The block a clipboard command works on for selection `sel`: none when it
// touches the symbol or the length column; the part name column taken with
// its hidden code column (a block starting in column 3 starts in column 2,
// and for a copy one ending in column 2 ends in column 3).
std::optional<platform::CellRange> clipBlock(const platform::CellRange& sel, bool copy);

// The default widths of the side grid's columns 1 to 15.
double defaultSideWidth(int col);

} // namespace takeoff::shot
