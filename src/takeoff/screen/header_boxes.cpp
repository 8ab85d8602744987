/*
 * Reformats the typed texts of the header boxes and works the room's areas out again, storing the
 * results in the OpenRoom it is given. BoxNumber decides everywhere whether a text is a number,
 * and boxValue turns a refused one into 0. workOutAreas chooses between the slope panel and the
 * room's shape by category, while workOutWallAreas reads areas[1] as it stands, so L must be up to
 * date before it runs.
 */
#include "takeoff/screen/header_boxes.h"

#include "common/rounding.h"
#include "takeoff/roomcalc/func_kobai.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/screen/sides.h"

namespace takeoff::screen {

namespace {

constexpr int kInterior = 0;

// Takes A, B, E and F only. C and D have no part in the shape calculation, so leaving them needs
// no redraw.
DimensionTexts dimensionTexts(const OpenRoom& room)
{
    return {room.txt[0], room.txt[1], room.txt[4], room.txt[5]};
}

} // namespace

double boxValue(const QString& text)
{
    return BoxNumber(text).value_or(0);
}

QString formatDimension(const QString& text, int box, int shapeCode, bool* ok)
{
    const DimLeave r = LeaveDimensionBox(static_cast<DimBox>(box), text, shapeCode);
    if (ok)
        *ok = !r.invalid;
    return r.text;
}

QString formatArea(const QString& text, int box, bool* ok)
{
    const bool accepted = BoxNumber(text).has_value();
    if (ok)
        *ok = accepted;
    if (!accepted)
        return text;
    const int digits = box == 0 ? 6 : 4;
    const platform::Value laid = func::Fmt_NumFixed(platform::Value(text.trimmed()), digits, 2);
    return func::Fmt_NumDisp(laid.toText(), digits, 2, func::MinusMode::FromTyped, text.trimmed());
}

void workOutWallAreas(OpenRoom& room)
{
    const QString& e = room.txt[4];
    const QString& l = room.areas[1];
    // Only blank texts empty the results. A text that is no number passes this test and counts as
    // 0.
    if (e.trimmed().isEmpty() || l.trimmed().isEmpty()) {
        room.areas[2].clear();
        room.areas[3].clear();
        return;
    }
    // As worked out, below 0 too: a skirting above the ceiling shows as a
    // negative wall area rather than as a plausible 0.
    using platform::Currency;
    const Currency L = Currency::fromDouble(boxValue(l)), E = Currency::fromDouble(boxValue(e));
    // F is divided by 1000 to match E: with L 10, E 2.5 and F 100, f is 0.1, M becomes 24.00 and N
    // 25.00.
    const Currency f = Currency::fromDouble(boxValue(room.txt[5]) / 1000.0);
    room.areas[2] = QString::number(shape::round2(L * (E - f)).toDouble(), 'f', 2);
    room.areas[3] = QString::number(shape::round2(L * E).toDouble(), 'f', 2);
}

void workOutAreas(OpenRoom& room, int kobaiKeta, bool redrawShape)
{
    // Greyed before the early returns, so the boxes turn grey even when the areas are left alone.
    room.areaGrey.fill(true);
    if (room.category != kInterior) {
        const takeoff::KobaiPanel panel{room.txt[0], room.txt[1], room.txt[2], room.txt[3], room.txt[4], room.txt[5], {}};
        const takeoff::KobaiResult r = takeoff::Calc_Kobai(panel, room.shapeCode, room.category, kobaiKeta);
        room.areas = {r.Lbl_HYM, r.Lbl_HST, r.Lbl_HKM[0], r.Lbl_HKM[1]};
        room.slope = r.imKobai;
        return;
    }
    // A room with a shot outline keeps its areas here; its M and N come from workOutWallAreas.
    if (room.shotCode != 0 || !redrawShape)
        return;
    const DimensionTexts dims = dimensionTexts(room);
    const SideArea sides = MakeSetSideArea(dims, room.shape, room.hashiraMenseki);
    const AreaBoxResult boxes = SetMensekiHeyaShape(dims, sides);
    // This return comes before X and Y are stored, so a zero or unreadable A or B is not written
    // to room.shape here.
    if (boxValue(room.txt[0]) == 0 || boxValue(room.txt[1]) == 0) {
        // No shape: no sides, empty boxes.
        room.sides.fill(platform::Currency());
        room.areas = {};
        return;
    }
    room.shape.X = boxValue(room.txt[0]);
    room.shape.Y = boxValue(room.txt[1]);
    room.sides = sides.sideLen;
    room.areas = boxes.boxes;
}

} // namespace takeoff::screen
