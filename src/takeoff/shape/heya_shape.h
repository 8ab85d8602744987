#pragma once
// The shape of an interior room: its bounding rectangle X × Y with a cut-out
// at each corner (a rectangular notch or a diagonal chamfer) and a recess in
// the middle of each side, the deduction rule for small cut-outs, and what
// comes of it: the check of the combination, the sides a to t of the clockwise
// walk, the floor area S, the perimeter L and from them the wall areas M and N.
//
// One geometry serves the take-off screen, the shape editor, the room list's
// re-dimensioning and the batch evaluation. A shape is a value owned by
// whoever holds the room; nothing here is shared between rooms.
//
// Coordinates: x to the right, y downwards, metres; the walk starts where the
// left side meets the top-left corner and goes clockwise.
#include "platform/value.h"

#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <array>
#include <vector>

namespace platform::db { class Recordset; }

namespace takeoff::shape {

using platform::Currency;

// The eight positions, in the order of the walk.
enum Position { LeftUp, UpMid, RightUp, RightMid, RightLow, LowMid, LeftLow, LeftMid, PositionCount };

// Corner states: 0 plain, 1 rectangular notch, 2 chamfer. Mid-side states:
// 0 straight, 1 recess centred in the straight part of the side.
// Corner: x along the top or bottom side, y along the left or right side,
// z the chamfer's diagonal. Top and bottom recess: x width, y depth. Left
// and right recess: x depth, y height.
struct Cut {
    int stat = 0;
    double x = 0, y = 0, z = 0;
};

// Deduction kind (`控除区分`): 0 every cut-out is deducted; 1 one of 0.5 ㎡
// or less is not; 2 one of 0.1 ㎡ or less is not.
struct Shape {
    double X = 0, Y = 0;
    std::array<Cut, PositionCount> cuts{};
    int koujoKbn = 0;
};

bool isCorner(Position p);

// The straight pieces of the four sides: with a recess the two equal pieces
// beside it, without one piece 1 is the whole straight part, piece 2 is 0.
struct Pieces {
    double up1 = 0, up2 = 0, right1 = 0, right2 = 0, low1 = 0, low2 = 0, left1 = 0, left2 = 0;
};

// The worked-out shape: the normalised cut-outs (unused dimensions 0, chamfer
// diagonals and every value rounded half up to two decimals), the pieces,
// the floor area before and after the pillars, the perimeter and the sides.
struct Result {
    Shape shape;            // normalised
    Pieces pieces;
    double area = 0;        // X × Y less the deducted cut-outs
    Currency floorArea;     // area less the pillar area, four decimals
    Currency perimeter;     // L
    std::vector<double> sides; // the walk, a first; may pass 20 for a shape the check refuses
    // The twenty stored sides a to t (entries past the walk 0); only the
    // first twenty when the walk is longer.
    std::array<Currency, 20> sideTable() const;
};

// Whether a cut-out or pillar of `area` ㎡ is deducted under the deduction
// kind (the small-area rule above).
bool isDeducted(double area, int koujoKbn);

// Number of sides of the walk: 4, 2 per notch, 1 per chamfer, 3 per recess.
int sideCount(const Shape& s);

// ---- the check ----
// One result per check, in the order the checks run; the first that fails
// decides.
enum class Fault {
    None,
    TooManySides,                                           // more than 20 sides
    CornerLeftUp, CornerLeftLow, CornerRightUp, CornerRightLow, // state and dimensions disagree
    MidUp, MidLeft, MidRight, MidLow,
    SizeX, SizeY,                                           // the cut-outs of a side reach its length
    OppositeLeftUpRightLow, OppositeLeftLowRightUp,         // opposite corners meet
    RecessUpLeft, RecessUpRight, RecessLowLeft, RecessLowRight, // neighbouring recesses meet
};
Fault check(const Shape& s);
// The message of a fault; empty for None.
QString faultMessage(Fault f);
// Whether a screen shows the fault to the user when a room is left (the
// plain inconsistencies are refused silently there and open the editor).
bool faultShownOnLeave(Fault f);

// ---- the geometry ----
// Works out the shape with `pillarArea` (the pillar and void rows' deducted
// area) taken off the floor area. Runs on any input; only a shape that passes
// check() gives meaningful pieces.
Result calc(const Shape& s, Currency pillarArea = {});

// The room values from the perimeter, the ceiling height E (m) and the
// skirting height F (mm): M = L × (E − F / 1000), N = L × E, each rounded half
// up to two decimals, 0 when not above 0.
struct WallAreas {
    Currency M, N;
};
WallAreas wallAreas(Currency perimeter, Currency E, Currency F);

// Rounds half up (on the absolute value) to two decimals.
double round2(double v);
Currency round2(Currency v);

// ---- room row ----
// The shape of a room row of the room tables: X and Y from `最大寸法Ｘ` and
// `最大寸法Ｙ` (texts of hundredths), the eight states and twenty dimensions
// (Null as 0) and `控除区分`.
Shape fromRoomRow(const platform::db::Recordset& row);
// The dimension columns of the room row in the order the room writes them.
struct DimColumn {
    Position pos;
    char axis; // 'x', 'y', 'z'
    const char16_t* column;
};
const std::array<DimColumn, 20>& dimColumns();
// The state column of a position (`左上形状` ...).
QString stateColumn(Position p);

// The side reader of the batch evaluation: the room's stored shape row (the
// columns A to T of a query that joined it, its key `部屋形状キー１` present);
// for an interior room without shot outline and without a shape row the
// walk of its room row (its first twenty sides); otherwise all 0.
void readSides(const platform::db::Recordset& row, Currency sides[20]);

// ---- drawing ----
// The frame of the drawing: top-left at (800, 800), the longer side 3000
// units, the shorter in the room's proportion.
QRectF frameFor(double X, double Y);
// The same for a frame whose longer side is `longer` units from `topLeft`
// (square when the room has no extent).
QRectF frameIn(double X, double Y, QPointF topLeft, double longer);
// The outline of a worked-out shape in the frame (empty when X or Y is not
// above 0). `lettered`, when given, receives the edges that carry the side
// letters, in the walk's order (a recess's second depth edge has none).
QPolygonF outline(const Result& r, const QRectF& frame, std::vector<QLineF>* lettered = nullptr);
// The label of a side: letter + ") " + the length with two decimals.
QString sideLabel(int index, double length);

// ---- pillars and voids ----
// A pillar or void row (`O_柱型`): dimensions in metres, area and perimeter.
struct Pillar {
    int edaban = 0;
    QString kigo;  // ma … mj
    double x = 0, y = 0;
    Currency area, length;
};
// Length encoding of `X方向` / `Y方向`: hundredths as digits (0.05 ↔ "5",
// 1.50 ↔ "150", 0 ↔ "0").
QString encodeLength(double metres);
double decodeLength(QStringView text);
// The row of a pillar X × Y: area X × Y rounded to two decimals, 0 when the
// deduction kind exempts it; perimeter 2X + 2Y rounded.
Pillar makePillar(int edaban, double x, double y, int koujoKbn);

} // namespace takeoff::shape
