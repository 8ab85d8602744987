#pragma once
// The sides a to t and the room values S, L, M and N of the open interior
// room, worked out by the one room geometry (takeoff/shape/heya_shape.h)
// from the header's dimension boxes, the shape of the room and the area of
// its pillar and void rows; the texts the four result boxes show; the
// shape check made before a room is left; and the leaving of a dimension
// box (formatting, or "入力が不正です" for a text that is no number).
#include "takeoff/shape/heya_shape.h"

#include <QString>
#include <QStringView>
#include <array>

namespace takeoff::screen {

struct OpenRoom;
using platform::Currency;

// The header boxes the geometry reads: A and B (metres; a text that is no
// number counts as 0), E (ceiling height, metres) and F (skirting height,
// millimetres).
struct DimensionTexts {
    QString A, B, E, F;
};

// The number a box holds; nullopt when the trimmed text is no number.
std::optional<double> BoxNumber(QStringView text);

// What MakeSetSideArea works out (`Data_D9.SideLen` lengths, `HeyaArea`,
// `HeyaLen`, the normalised shape and its side pieces).
struct SideArea {
    shape::Result geometry;            // normalised shape, pieces, area, perimeter, the walk
    std::array<Currency, 20> sideLen{}; // a to t; 0 marks the entries after the walk
};

// Works out the sides and areas of `shape` (its kinds and cut-out
// dimensions; X and Y are taken from the A and B boxes) less `pillarArea`
// (`Hashira_Menseki`). Draws and writes nothing.
SideArea MakeSetSideArea(const DimensionTexts& boxes, const shape::Shape& shape, Currency pillarArea);

// The texts of the four result boxes S, L, M, N (`Lbl_HYM`, `Lbl_HST`,
// `Lbl_HKM` 0 and 1).
using AreaBoxes = std::array<QString, 4>;

// SetMensekiHeyaShape with move flag 0: the boxes from the worked-out
// shape ("#####0.00" for S, "###0.00" for L, M, N; blank when 0 or less).
// `recalc` is false when A or B holds no number: the boxes are then blank
// and the caller starts no recalculation.
struct AreaBoxResult {
    AreaBoxes boxes;
    bool recalc = false;
};
AreaBoxResult SetMensekiHeyaShape(const DimensionTexts& boxes, const SideArea& sides);

// The shape check before a room is left: None when the shape can be kept;
// otherwise the fault, whose message (shape::faultMessage) the screen shows
// when shape::faultShownOnLeave says so.
shape::Fault Chk_HeyaShape(const DimensionTexts& boxes, const shape::Shape& shape);

// The same over the open room: its boxes A, B, E, F, its shape and its
// pillar area.
DimensionTexts DimensionsOf(const OpenRoom& room);
SideArea MakeSetSideArea(const OpenRoom& room);
// Move flag 0 over the open room: the sides a to t and the four area boxes
// (grey) written into it; false when A or B holds no number (no
// recalculation then).
bool SetMensekiHeyaShape(OpenRoom& room);

// The header dimension boxes as the screen formats them on leaving.
enum class DimBox { A, B, C, D, E, F };
struct DimLeave {
    QString text;       // the formatted text, or the text as typed when it is no number
    bool invalid = false; // "入力が不正です" is to be shown and the focus kept in the box
};
// Leaving box `box` of a room of shape type `shapeCode`: a blank text stays
// blank; a number is formatted with 3 integer digits and 2 decimals (F: no
// decimals, except for shape type 6); any other text is kept as typed and
// marked invalid.
DimLeave LeaveDimensionBox(DimBox box, QStringView typed, int shapeCode);
// The message of an invalid dimension.
QString InvalidDimensionMessage();

} // namespace takeoff::screen
