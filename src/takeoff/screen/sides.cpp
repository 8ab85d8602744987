/*
 * Feeds the header's box texts to the shared room geometry and turns the results back into box
 * texts. The OpenRoom overloads pick texts, shape and pillar area out of the room and pass them to
 * the text-based ones. SetMensekiHeyaShape takes area and perimeter from the SideArea, so that
 * must come from the same boxes; E and F are read there anew.
 */
#include "takeoff/screen/sides.h"

#include "common/rounding.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/roomcalc/numtext.h"

namespace takeoff::screen {

namespace {

double numberOr0(QStringView text) { return BoxNumber(text).value_or(0); }

// The fixed-point value of a box (four decimals), 0 when it is no number.
Currency fixedOf(QStringView text) { return Currency::fromDouble(numberOr0(text)); }

QString twoDecimals(Currency v) { return QString::number(v.toDouble(), 'f', 2); }

} // namespace

std::optional<double> BoxNumber(QStringView text)
{
    double v = 0;
    if (!roomcalc::numericText(text, v))
        return std::nullopt;
    return v;
}

SideArea MakeSetSideArea(const DimensionTexts& boxes, const shape::Shape& s, Currency pillarArea)
{
    // X and Y are replaced in a copy, so the caller's shape keeps its own.
    shape::Shape in = s;
    in.X = numberOr0(boxes.A);
    in.Y = numberOr0(boxes.B);
    SideArea r;
    r.geometry = shape::calc(in, pillarArea);
    r.sideLen = r.geometry.sideTable();
    return r;
}

AreaBoxResult SetMensekiHeyaShape(const DimensionTexts& boxes, const SideArea& sides)
{
    AreaBoxResult r;
    if (!BoxNumber(boxes.A) || !BoxNumber(boxes.B))
        return r;
    const shape::WallAreas wall = shape::wallAreas(sides.geometry.perimeter, fixedOf(boxes.E), fixedOf(boxes.F));
    const Currency values[4] = {sides.geometry.floorArea, sides.geometry.perimeter, wall.M, wall.N};
    // The sign is tested before rounding, so 0.004 shows "0.00" while 0 shows a blank.
    for (int i = 0; i < 4; ++i)
        r.boxes[size_t(i)] = values[i].scaled > 0 ? twoDecimals(roomcalc::roundHalfUp(values[i], 2)) : QString();
    r.recalc = true;
    return r;
}

shape::Fault Chk_HeyaShape(const DimensionTexts& boxes, const shape::Shape& s)
{
    shape::Shape in = s;
    in.X = numberOr0(boxes.A);
    in.Y = numberOr0(boxes.B);
    return shape::check(in);
}

DimensionTexts DimensionsOf(const OpenRoom& room) { return {room.txt[0], room.txt[1], room.txt[4], room.txt[5]}; }

SideArea MakeSetSideArea(const OpenRoom& room)
{
    return MakeSetSideArea(DimensionsOf(room), room.shape, room.hashiraMenseki);
}

bool SetMensekiHeyaShape(OpenRoom& room)
{
    // The sides are written even when A or B holds no number: that dimension then counts as 0, the
    // four boxes go blank and the result is false.
    const SideArea sides = MakeSetSideArea(room);
    const AreaBoxResult r = SetMensekiHeyaShape(DimensionsOf(room), sides);
    room.sides = sides.sideLen;
    room.areas = r.boxes;
    room.areaGrey = {true, true, true, true};
    return r.recalc;
}

QString InvalidDimensionMessage() { return QStringLiteral("入力が不正です"); }

DimLeave LeaveDimensionBox(DimBox box, QStringView typed, int shapeCode)
{
    DimLeave r;
    const QString t = typed.trimmed().toString();
    if (t.isEmpty())
        return {typed.toString(), false};
    // The typed text goes back with its blanks, not the trimmed copy that was tested.
    if (!BoxNumber(t))
        return {typed.toString(), true};
    const int decimals = (box == DimBox::F && shapeCode != 6) ? 0 : 2;
    const platform::Value laid = func::Fmt_NumFixed(platform::Value(t), 3, decimals);
    r.text = func::Fmt_NumDisp(laid.toText(), 3, decimals, func::MinusMode::FromTyped, t);
    return r;
}

} // namespace takeoff::screen
