#pragma once
// The logic of the room shape editor: the text of its boxes, the forms a
// position steps through, the Enter ring of its boxes, and the pillar and void
// grid (X, Y, area, perimeter, symbol ma … mj; ten rows) with its row
// recalculation, its check before a register and its hand-over to the pillar
// rows of the open room. Headless: the editor window (takeoff/ui) shows it.
#include "platform/grid/gridmodel.h"
#include "platform/value.h"
#include "takeoff/roomcalc/func_kobai.h"
#include "takeoff/shape/heya_shape.h"

#include <QString>
#include <optional>
#include <vector>

namespace platform::db { class Connection; }

namespace takeoff::shape {

// A typed number laid out with `intDigits` integer digits (excess high
// digits dropped) and `decDigits` decimals; nullopt when it is no number.
std::optional<QString> fixedText(const QString& text, int intDigits, int decDigits);
// A box read as a number, 0 when it holds none.
double numOrZero(const QString& text);

// The selector areas 0 … 7 (top-left, top-middle, top-right, left-middle,
// right-middle, bottom-left, bottom-middle, bottom-right) and their positions.
Position selectorPosition(int area);
// The state after a click: corners 0 → 1 → 2 → 0, mid-sides 0 → 1 → 0; a
// state outside these stays.
int nextState(Position p, int state);

// The Enter ring of the editor's boxes: the four text boxes (-1 X, -2 Y,
// -3 ceiling, -4 skirting) and the dimension boxes as (position, 0 X / 1 Y).
struct RingStop {
    int box;   // -1 … -4 for the text boxes, else the position
    int axis;  // 0 X, 1 Y (dimension boxes)
    bool operator==(const RingStop&) const = default;
};
const std::vector<RingStop>& enterRing();

// ---- pillar and void grid ----
namespace pillar {
enum Col { X = 1, Y = 2, Area = 3, Length = 4, Kigo = 5, ColCount = 5 };
constexpr int Rows = 10;
}
// Captions and locks of a fresh grid.
void setUpPillarGrid(platform::GridModel& g);
// Recalculates row `row`: area (0 when the deduction kind exempts it),
// perimeter and symbol when X and Y hold text, else the three emptied.
void calcPillarRow(platform::GridModel& g, int row, int koujoKbn);
// The last row holding data (0 when none).
int lastPillarRow(const platform::GridModel& g);
// Leaving cell (col, row): X or Y text is laid out and the row recalculated;
// false when the text is no number (the move is refused).
bool leavePillarCell(platform::GridModel& g, int col, int row, int koujoKbn);
// Fills the grid from the stored rows (`table`) or the open room's rows
// (`buf`, `marked` when they were loaded or registered), as the room's rows
// stand: the buffer when the table is empty, or holds no more rows than the
// buffer, and the buffer is marked; else the table.
void loadPillars(platform::GridModel& g, const std::vector<takeoff::HashiraBufRow>& table,
                 const std::vector<takeoff::HashiraBufRow>& buf, bool marked);
// The stored rows of a room (`O_柱型` for kind 1, `O_柱型TYPE` for 2).
std::vector<takeoff::HashiraBufRow> readPillarRows(platform::db::Connection& c, int kind, long long key);
// The check before a register: empty rows closed up; a row with one of X and
// Y given is refused, as is a total area above X × Y. The message is empty
// when the rows pass.
QString checkPillars(platform::GridModel& g, double X, double Y, int koujoKbn);
// The rows handed to the open room: rows 1 … last, their area total and
// whether any row came over.
struct PillarRows {
    std::vector<takeoff::HashiraBufRow> rows;
    platform::Currency area;
    bool any = false;
};
PillarRows pillarsOf(const platform::GridModel& g);

} // namespace takeoff::shape
