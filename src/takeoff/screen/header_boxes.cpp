#include "takeoff/screen/header_boxes.h"

#include "common/rounding.h"
#include "takeoff/roomcalc/func_kobai.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/shape/heya_shape.h"

namespace takeoff::screen {

namespace {

constexpr int kInterior = 0;

QString fixed(const QString& text, int intDigits, int decDigits)
{
    const platform::Value laid = func::Fmt_NumFixed(platform::Value(text.trimmed()), intDigits, decDigits);
    return func::Fmt_NumDisp(laid.toDisplayText(), intDigits, decDigits, 1, text.trimmed());
}

bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

QString twoDecimals(platform::Currency v)
{
    return QString::number(v.toDouble(), 'f', 2);
}

} // namespace

double boxValue(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

bool dimensionAccepted(const QString& text)
{
    return text.trimmed().isEmpty() || isNumber(text);
}

QString formatDimension(const QString& text, int box, int shapeCode, bool* ok)
{
    const bool accepted = dimensionAccepted(text);
    if (ok)
        *ok = accepted;
    if (!accepted || text.trimmed().isEmpty())
        return text;
    const bool wholeMm = box == 5 && shapeCode != 6;
    return fixed(text, 3, wholeMm ? 0 : 2);
}

QString formatArea(const QString& text, int box, bool* ok)
{
    const bool accepted = isNumber(text);
    if (ok)
        *ok = accepted;
    if (!accepted)
        return text;
    return fixed(text, box == 0 ? 6 : 4, 2);
}

void workOutWallAreas(OpenRoom& room)
{
    const QString& e = room.txt[4];
    const QString& l = room.areas[1];
    if (e.trimmed().isEmpty() || l.trimmed().isEmpty()) {
        room.areas[2].clear();
        room.areas[3].clear();
        return;
    }
    const double E = boxValue(e), F = boxValue(room.txt[5]), L = boxValue(l);
    room.areas[2] = QString::number(shape::round2(L * (E - F / 1000)), 'f', 2);
    room.areas[3] = QString::number(shape::round2(L * E), 'f', 2);
}

void workOutAreas(OpenRoom& room, int kobaiKeta, bool redrawShape)
{
    room.areaGrey.fill(true);
    if (room.category != kInterior) {
        const func::KobaiPanel panel{room.txt[0], room.txt[1], room.txt[2], room.txt[3], room.txt[4], room.txt[5], {}};
        const func::KobaiResult r = func::Calc_Kobai(panel, room.shapeCode, room.category, kobaiKeta);
        room.areas = {r.Lbl_HYM, r.Lbl_HST, r.Lbl_HKM[0], r.Lbl_HKM[1]};
        room.slope = r.imKobai;
        return;
    }
    if (room.shotCode != 0 || !redrawShape)
        return;
    const double X = boxValue(room.txt[0]), Y = boxValue(room.txt[1]);
    if (X == 0 || Y == 0) {
        room.sides.fill(platform::Currency());
        for (QString& a : room.areas)
            a.clear();
        return;
    }
    room.shape.X = X;
    room.shape.Y = Y;
    const shape::Result r = shape::calc(room.shape, room.hashiraMenseki);
    room.sides = r.sideTable();
    const shape::WallAreas w = shape::wallAreas(r.perimeter, platform::Currency::fromDouble(boxValue(room.txt[4])),
                                                platform::Currency::fromDouble(boxValue(room.txt[5])));
    room.areas = {twoDecimals(shape::round2(r.floorArea)), twoDecimals(r.perimeter), twoDecimals(w.M), twoDecimals(w.N)};
}

} // namespace takeoff::screen
