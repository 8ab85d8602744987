/*
 * Carries an imported outline into the open room and, at the save, from there into the database.
 * applyImport fills the room and leaves a copy in room.shotImport; storePendingOutline later looks
 * for that copy and writes it. Nothing here begins or commits a transaction, so the store
 * functions must run inside one the caller holds.
 */
#include "takeoff/shot/shot_store.h"

#include "takeoff/screen/header_boxes.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/screen/shape_rows.h"
#include "takeoff/shape/shot_outline.h"
#include "platform/value_text.h"

namespace takeoff::shot {

using platform::Currency;
using platform::Value;
using platform::db::Params;

namespace {

Value money(double d)
{
    return Value(Currency::fromDouble(d));
}

Value moneyText(const QString& s)
{
    // Text that is empty or not a number is stored as zero, not as null.
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? money(d) : Value(Currency{});
}

QString placeholders(int n)
{
    return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", "));
}

} // namespace

void storeOutline(platform::db::Connection& c, long long code, const ShotOutline& o)
{
    // The old rows go first, so an outline with fewer sides or pieces than before leaves none of
    // them behind.
    deleteOutline(c, code);
    c.execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長, 文字サイズ) VALUES (?, ?, ?, ?)"),
              {Value(code), moneyText(o.header.area), moneyText(o.header.perimeter), moneyText(o.header.textSize)});
    for (const ShotSide& s : o.sides)
        c.execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ, 円弧ﾌﾗｸﾞ, 始点X座標, 始点Y座標, 終点X座標, "
                                 "終点Y座標, 中心X座標, 中心Y座標, 半径, 始角, 終角) VALUES (")
                      + placeholders(14) + QStringLiteral(")"),
                  {Value(code), Value(s.no), Value(s.symbol), money(s.length), Value(s.arc), money(s.sx), money(s.sy), money(s.ex),
                   money(s.ey), money(s.cx), money(s.cy), money(s.radius), money(s.startAngle), money(s.endAngle)});
    // Pieces are numbered 1, 2, 3 in vector order, while sides keep the number they carry in s.no.
    int n = 0;
    for (const ShotPiece& p : o.pieces) {
        Params v{Value(code), Value(++n), Value(p.area), Value(p.id.left(10)), Value(p.arc)};
        // The flag decides which group of columns holds values. A piece with arc 0 keeps its
        // points and sides and gets zeros in the seven arc columns; any other piece has it the
        // other way round.
        const bool segment = p.arc != 0;
        for (double d : p.points)
            v.push_back(money(segment ? 0 : d));
        for (double d : p.sides)
            v.push_back(money(segment ? 0 : d));
        for (double d : {p.cx, p.cy, p.radius, p.startAngle, p.endAngle, p.arcLength, p.chord})
            v.push_back(money(segment ? d : 0));
        // The placeholders follow the size of v, but the column list is fixed at 23: five leading
        // values, eight coordinates, three sides and seven arc values. The order of the pushes
        // above must match it.
        c.execute(QStringLiteral("INSERT INTO O_ショット三角形 (ショットコード, 枝番, 面積, ID, 円弧フラグ, X1, Y1, X2, Y2, X3, Y3, X4, Y4, "
                                 "辺１, 辺２, 辺３, 中心X, 中心Y, 半径, 始角, 終角, 円弧長, 円弦) VALUES (")
                      + placeholders(static_cast<int>(v.size())) + QStringLiteral(")"),
                  v);
    }
}

long long storeOutlineUnder(platform::db::Connection& c, long long code, const ShotOutline& outline)
{
    // The lock must come before nextCode; taken later, two savers could read the same largest
    // code.
    c.lockTableForUpdate(QStringLiteral("O_ショット"));
    if (code == 0)
        code = nextCode(c);
    storeOutline(c, code, outline);
    return code;
}

void storePendingOutline(screen::OpenRoom& room, platform::db::Connection& c)
{
    if (!room.shotImport)
        return;
    // The code goes back into the room, so a room that had 0 now refers to the outline just
    // stored.
    room.shotCode = storeOutlineUnder(c, room.shotCode, *room.shotImport);
    if (room.heyaKey1 != 0)
        screen::Del_Hashiragata(c, room.hiroiKbn, room.heyaKey1);
}

} // namespace takeoff::shot

namespace takeoff::shot {

namespace {

using platform::fieldtext::blank;

QString twoDecimals(const QString& s)
{
    // "12.5" becomes "12.50"; text that is not a number comes back unchanged.
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? QString::number(d, 'f', 2) : s;
}

} // namespace

bool roomHeaderEmpty(const screen::OpenRoom& room)
{
    // The floor and number cells count for take-off kind 1 only, the same kind for which
    // applyImport fills them. The name cell below counts for every kind.
    if (room.hiroiKbn == 1 && (!blank(room.spD11.text(2, 1)) || !blank(room.spD11.text(4, 1)) || !blank(room.spD14.text(2, 1))))
        return false;
    if (!blank(room.spD11.text(5, 1)))
        return false;
    for (const QString& t : room.txt)
        if (!blank(t))
            return false;
    for (const QString& a : room.areas)
        if (!blank(a))
            return false;
    return true;
}

void applyImport(screen::OpenRoom& room, const ShotOutline& o)
{
    // Only the first four boxes are emptied. Boxes 4 and 5 keep their text when the outline brings
    // no ceiling or skirting.
    for (int i = 0; i < 4; ++i)
        room.txt[size_t(i)].clear();
    for (QString& a : room.areas)
        a.clear();
    const ShotHeader& h = o.header;
    // Writes only into a blank cell and only a value that is not blank, so what the user typed
    // stays.
    const auto fill = [](platform::GridModel& g, int col, const QString& value) {
        if (blank(g.text(col, 1)) && !blank(value))
            g.setText(col, 1, value.trimmed());
    };
    if (room.hiroiKbn == 1) {
        fill(room.spD11, 4, h.roomNo);
        if (room.category == screen::Interior) {
            fill(room.spD11, 2, h.floor);
            fill(room.spD14, 2, h.floor);
        }
    }
    fill(room.spD11, 5, h.name);
    // A ceiling of "0" counts as not given and leaves the box as it is.
    if (!blank(h.ceiling) && h.ceiling.trimmed() != QStringLiteral("0"))
        room.txt[4] = twoDecimals(h.ceiling);
    if (!blank(h.skirting))
        room.txt[5] = h.skirting.trimmed();
    if (!blank(h.area))
        room.areas[0] = twoDecimals(h.area);
    if (!blank(h.perimeter))
        room.areas[1] = twoDecimals(h.perimeter);
    room.shotSides.clear();
    for (const ShotSide& s : o.sides)
        room.shotSides.push_back({s.symbol, s.length});
    room.hashiraBuf.clear();
    room.sides = {};
    room.shotImport = o;
    // The wall areas follow the outline's perimeter with the ceiling and
    // skirting now in the boxes.
    screen::workOutWallAreas(room);
    room.changed = true;
}

} // namespace takeoff::shot
