/*
 * Works out the geometry of a rectangular room whose corners and side middles may be cut out: its
 * area, perimeter, side lengths, wall areas and drawn outline. fromRoomRow builds a Shape from a
 * database row, check finds impossible dimensions, and calc normalises a copy and fills a Result.
 * The walk starts at the top-left corner and runs clockwise; calc fills the side list in that
 * order and outline must emit its lettered edges in the same order, or the labels would sit on the
 * wrong sides. Comparisons use whole hundredths and fixed-point values, so binary fractions do not
 * decide a limit.
 */
#include "takeoff/shape/heya_shape.h"

#include "platform/db/connection.h"
#include "takeoff/shape/dim_text.h"

#include <cmath>
#include <cstdlib>

namespace takeoff::shape {

namespace {

// Null, empty and unparsable text give 0, so a blank column reads as no cut-out.
double num(const platform::Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.type() == platform::Value::Type::Text) {
        platform::Currency c;
        return platform::Currency::parse(v.toDisplayText().trimmed(), c) ? c.toDouble() : 0;
    }
    return v.toDouble();
}

// Hundredths, so that the comparisons of the check and the thresholds see
// the decimal values the user typed.
long long h(double v)
{
    return std::llround(v * 100.0);
}

// Ten-thousandths of an area.
long long a4(double v)
{
    return Currency::fromDouble(v).scaled;
}

// The small-area rule of the deduction kind.
bool deducted(double area, int koujoKbn)
{
    const long long a = a4(area);
    // Areas up to and including the limit are not deducted. A cut-out of 0.7 by 0.7 is 0.49, or
    // 4900 ten-thousandths: kind 1 ignores it, kind 2 deducts it because 4900 is above 1000. Other
    // kinds deduct whatever the size.
    if (koujoKbn == 1 && a <= 5000)
        return false;
    if (koujoKbn == 2 && a <= 1000)
        return false;
    return true;
}

// A sum of cut-outs along a side fails against the side's length when it
// reaches it; nothing against nothing passes (a room without dimensions).
bool reaches(double sum, double length)
{
    // With both at 0 the comparison below would report a fault for a room whose dimensions are
    // still empty.
    if (h(sum) == 0 && h(length) == 0)
        return false;
    return h(sum) >= h(length);
}

} // namespace

bool isDeducted(double area, int koujoKbn)
{
    return deducted(area, koujoKbn);
}

bool isCorner(Position p)
{
    return p == LeftUp || p == RightUp || p == RightLow || p == LeftLow;
}

double round2(double v)
{
    return round2(Currency::fromDouble(v)).toDouble();
}

Currency round2(Currency v)
{
    const long long a = std::llabs(v.scaled);
    // Half a hundredth rounds away from zero, as the sign is put back afterwards: 1.235 is 12350,
    // becomes 12400 and gives 1.24; -1.235 gives -1.24.
    const long long r = (a + 50) / 100 * 100;
    return Currency::fromScaled(v.scaled < 0 ? -r : r);
}

std::array<Currency, 20> Result::sideTable() const
{
    std::array<Currency, 20> t{};
    // Entries beyond the twentieth are dropped; check reports such a shape as TooManySides.
    for (size_t i = 0; i < sides.size() && i < 20; ++i)
        t[i] = Currency::fromDouble(sides[i]);
    return t;
}

int sideCount(const Shape& s)
{
    // The count must agree with the walk in calc. A stepped corner adds two sides and a slanted
    // one adds one. A recess adds three, since its second flank gets no entry of its own. Four
    // stepped corners with two recesses give 4 + 8 + 6 = 18; a third recess gives 21, which is too
    // many.
    int n = 4;
    for (int p = 0; p < PositionCount; ++p) {
        const int st = s.cuts[size_t(p)].stat;
        if (isCorner(Position(p)))
            n += st == 1 ? 2 : st == 2 ? 1 : 0;
        else
            n += st == 1 ? 3 : 0;
    }
    return n;
}

Fault check(const Shape& s)
{
    const auto& c = s.cuts;
    const Cut &lu = c[LeftUp], &um = c[UpMid], &ru = c[RightUp], &rm = c[RightMid], &rl = c[RightLow],
              &lm = c[LowMid], &ll = c[LeftLow], &lf = c[LeftMid];
    if (sideCount(s) > 20)
        return Fault::TooManySides;
    auto consistent = [](const Cut& k) {
        // No cut-out must come with no dimensions, and a cut-out needs both of them; one dimension
        // alone is a fault in either case.
        return k.stat == 0 ? (h(k.x) == 0 && h(k.y) == 0) : (h(k.x) != 0 && h(k.y) != 0);
    };
    // The first fault found is returned, so this order decides which message appears when several
    // cut-outs are wrong.
    const std::pair<const Cut*, Fault> order[] = {
        {&lu, Fault::CornerLeftUp}, {&ll, Fault::CornerLeftLow}, {&ru, Fault::CornerRightUp},
        {&rl, Fault::CornerRightLow}, {&um, Fault::MidUp}, {&lf, Fault::MidLeft}, {&rm, Fault::MidRight},
        {&lm, Fault::MidLow}};
    for (const auto& [cut, fault] : order)
        if (!consistent(*cut))
            return fault;
    // Reaching the full length is already a fault, because no wall would be left between the
    // cut-outs: 2 + 2 + 2 fails on a side of 6.
    if (reaches(lu.x + um.x + ru.x, s.X))
        return Fault::SizeX;
    if (reaches(lu.y + lf.y + ll.y, s.Y) || reaches(ru.y + rm.y + rl.y, s.Y))
        return Fault::SizeY;
    if (reaches(ll.x + lm.x + rl.x, s.X))
        return Fault::SizeX;
    // Recesses on opposite sides are added by depth, as together they would cut the room in two.
    if (reaches(um.y + lm.y, s.Y))
        return Fault::SizeY;
    if (reaches(lf.x + rm.x, s.X))
        return Fault::SizeX;
    // Diagonally opposite corners collide only when they reach each other in both directions;
    // overlapping in X alone still leaves a passage.
    if (reaches(lu.x + rl.x, s.X) && reaches(lu.y + rl.y, s.Y))
        return Fault::OppositeLeftUpRightLow;
    if (reaches(ll.x + ru.x, s.X) && reaches(ll.y + ru.y, s.Y))
        return Fault::OppositeLeftLowRightUp;
    // Neighbouring recesses, each taken as centred on its side.
    auto meet = [&](const Cut& side, const Cut& topOrBottom) {
        if (h(side.y) == 0 || h(topOrBottom.y) == 0)
            return false;
        // Both sides of each comparison are doubled to avoid halves. In a room of 6 by 4, a left
        // recess 2.5 deep and 2 high meets a top recess 1 wide and 1 deep: 200 + 200 reaches 400
        // and 500 + 100 reaches 600. If either comparison fails, the recesses stay apart.
        return h(side.y) + 2 * h(topOrBottom.y) >= h(s.Y) && 2 * h(side.x) + h(topOrBottom.x) >= h(s.X);
    };
    if (meet(lf, um))
        return Fault::RecessUpLeft;
    if (meet(rm, um))
        return Fault::RecessUpRight;
    if (meet(lf, lm))
        return Fault::RecessLowLeft;
    if (meet(rm, lm))
        return Fault::RecessLowRight;
    return Fault::None;
}

QString faultMessage(Fault f)
{
    switch (f) {
    case Fault::None: return {};
    case Fault::TooManySides: return QStringLiteral("形状が変数a～tで表すことができません");
    case Fault::CornerLeftUp: return QStringLiteral("左上コーナーの形状と寸法が不整合です");
    case Fault::CornerLeftLow: return QStringLiteral("左下コーナーの形状と寸法が不整合です");
    case Fault::CornerRightUp: return QStringLiteral("右上コーナーの形状と寸法が不整合です");
    case Fault::CornerRightLow: return QStringLiteral("右下コーナーの形状と寸法が不整合です");
    case Fault::MidUp: return QStringLiteral("上中の形状と寸法が不整合です");
    case Fault::MidLeft: return QStringLiteral("左中の形状と寸法が不整合です");
    case Fault::MidRight: return QStringLiteral("右中の形状と寸法が不整合です");
    case Fault::MidLow: return QStringLiteral("下中の形状と寸法が不整合です");
    case Fault::SizeX: return QStringLiteral("X方向の寸法が不正です");
    case Fault::SizeY: return QStringLiteral("Y方向の寸法が不正です");
    case Fault::OppositeLeftUpRightLow: return QStringLiteral("左上、右下の寸法を確認してください");
    case Fault::OppositeLeftLowRightUp: return QStringLiteral("左下、右上の寸法を確認してください");
    case Fault::RecessUpLeft: return QStringLiteral("上中、左中の寸法を確認してください");
    case Fault::RecessUpRight: return QStringLiteral("上中、右中の寸法を確認してください");
    case Fault::RecessLowLeft: return QStringLiteral("下中、左中の寸法を確認してください");
    case Fault::RecessLowRight: return QStringLiteral("下中、右中の寸法を確認してください");
    }
    return {};
}

bool faultShownOnLeave(Fault f)
{
    // The side count and the neighbouring recesses give true. Faults of consistency, size and
    // opposite corners give false here, though check still returns them.
    switch (f) {
    case Fault::TooManySides:
    case Fault::RecessUpLeft:
    case Fault::RecessUpRight:
    case Fault::RecessLowLeft:
    case Fault::RecessLowRight:
        return true;
    default:
        return false;
    }
}

Result calc(const Shape& in, Currency pillarArea)
{
    Result r;
    r.shape = in;
    Shape& s = r.shape;
    auto& c = s.cuts;
    // Starts with the full rectangle. A stepped corner does not change this value, since its two
    // edges are as long as the two pieces they replace.
    double perimeter = 2 * (s.X + s.Y);
    double deduction = 0;
    // Corners, then recesses: the order in which the cut-outs are taken.
    for (Position p : {LeftUp, RightUp, LeftLow, RightLow}) {
        Cut& k = c[p];
        double area = 0;
        if (k.stat == 0) {
            // Dimensions left over from a removed cut-out are cleared, as the split of the sides
            // and the walk below read them without looking at `stat`.
            k.x = k.y = k.z = 0;
            continue;
        } else if (k.stat == 1) {
            k.z = 0;
            area = k.x * k.y;
        } else if (k.stat == 2) {
            k.z = round2(std::sqrt(k.x * k.x + k.y * k.y));
            area = k.x * k.y / 2;
            // The slant replaces the two legs: for 3 by 4 it is 5, the area taken off is 6 and the
            // perimeter changes by 5 - 7 = -2.
            perimeter += k.z - (k.x + k.y);
        } else {
            continue;
        }
        // The small-area rule concerns the area alone; the perimeter follows the cut-out even when
        // its area is not deducted.
        if (deducted(area, s.koujoKbn))
            deduction += area;
    }
    for (Position p : {UpMid, LowMid, LeftMid, RightMid}) {
        Cut& k = c[p];
        k.z = 0;
        if (k.stat == 0) {
            k.x = k.y = 0;
            continue;
        }
        if (k.stat != 1)
            continue;
        const double area = k.x * k.y;
        if (deducted(area, s.koujoKbn))
            deduction += area;
        // The bottom of a recess is as long as its opening, so just the two flanks add length: a
        // top recess 1 wide and 0.5 deep adds 1.00.
        perimeter += 2 * (p == UpMid || p == LowMid ? k.y : k.x);
    }
    Pieces& pc = r.pieces;
    auto split = [](double length, double a, double b, bool recess, double mid, double& p1, double& p2) {
        // A recess is centred in what the corners leave over, not on the whole side. A side of 6
        // with a corner of 1 and a recess of 1 leaves 4, so both pieces are 2. Without a recess
        // the first piece takes it all.
        if (recess) {
            p1 = p2 = (length - a - b - mid) / 2;
        } else {
            p1 = length - (a + b);
            p2 = 0;
        }
    };
    split(s.X, c[LeftUp].x, c[RightUp].x, c[UpMid].stat != 0, c[UpMid].x, pc.up1, pc.up2);
    split(s.X, c[LeftLow].x, c[RightLow].x, c[LowMid].stat != 0, c[LowMid].x, pc.low1, pc.low2);
    split(s.Y, c[LeftUp].y, c[LeftLow].y, c[LeftMid].stat != 0, c[LeftMid].y, pc.left1, pc.left2);
    split(s.Y, c[RightUp].y, c[RightLow].y, c[RightMid].stat != 0, c[RightMid].y, pc.right1, pc.right2);

    r.area = s.X * s.Y - deduction;
    // The pillar area comes off `floorArea` alone; `area` and the perimeter do not take pillars
    // into account.
    r.floorArea = Currency::fromDouble(r.area) - pillarArea;
    r.perimeter = Currency::fromDouble(perimeter);

    // Rounded after area and perimeter have been worked out, so those rest on the dimensions as
    // they were given. Rounding earlier could change their last digits.
    for (Cut& k : c) {
        k.x = round2(k.x);
        k.y = round2(k.y);
        k.z = round2(k.z);
    }
    // The halves are rounded one by one: 3.01 left over gives 1.505 twice, and so 1.51 for both
    // pieces.
    for (double* v : {&pc.up1, &pc.up2, &pc.right1, &pc.right2, &pc.low1, &pc.low2, &pc.left1, &pc.left2})
        *v = round2(*v);

    auto& w = r.sides;
    auto corner = [&](const Cut& k, bool xFirst) {
        // A length in `z` marks a slanted corner with one side; otherwise `x` marks a step with
        // two. `xFirst` tells which edge the clockwise walk meets first: X at top-left and
        // bottom-right, Y at the other two.
        if (k.z != 0) {
            w.push_back(k.z);
        } else if (k.x != 0) {
            w.push_back(xFirst ? k.x : k.y);
            w.push_back(xFirst ? k.y : k.x);
        }
    };
    auto side = [&](double p1, double p2, const Cut& mid, double first, double second) {
        // Four entries stand for a side with a recess: first piece, flank, bottom, last piece. The
        // second flank equals the first and is left out, as outline leaves it without a letter.
        if (mid.x == 0) {
            w.push_back(p1 + p2);
        } else {
            w.push_back(p1);
            w.push_back(first);
            w.push_back(second);
            w.push_back(p2);
        }
    };
    // These calls fix which letter belongs to which side. A plain rectangle gives a top, b right,
    // c bottom, d left; with a stepped top-left corner, a and b are its edges and the top becomes
    // c.
    corner(c[LeftUp], true);
    side(pc.up1, pc.up2, c[UpMid], c[UpMid].y, c[UpMid].x);
    corner(c[RightUp], false);
    side(pc.right1, pc.right2, c[RightMid], c[RightMid].x, c[RightMid].y);
    corner(c[RightLow], true);
    side(pc.low1, pc.low2, c[LowMid], c[LowMid].y, c[LowMid].x);
    corner(c[LeftLow], false);
    side(pc.left1, pc.left2, c[LeftMid], c[LeftMid].x, c[LeftMid].y);
    for (double& v : w)
        v = round2(v);
    return r;
}

WallAreas wallAreas(Currency perimeter, Currency E, Currency F)
{
    // F is in millimetres and E in metres, so F is converted before the subtraction.
    const Currency f = Currency::fromDouble(F.toDouble() / 1000.0);
    auto positive = [](Currency v) { return v.scaled > 0 ? round2(v) : Currency{}; };
    // With a perimeter of 18, E 2.5 and F 60, the first value is 18 x 2.44 = 43.92 and the second,
    // without the skirting taken off, is 45.00. A product of 0 or less gives 0.
    return {positive(perimeter * (E - f)), positive(perimeter * E)};
}

const std::array<DimColumn, 20>& dimColumns()
{
    // Corners have three columns and recesses two, as a recess has no slant: 4 x 3 + 4 x 2 = 20
    // entries.
    static const std::array<DimColumn, 20> cols = {{
        {LeftUp, 'x', u"左上X"}, {LeftUp, 'y', u"左上Y"}, {LeftUp, 'z', u"左上Z"},
        {UpMid, 'x', u"上中X"}, {UpMid, 'y', u"上中Y"},
        {RightUp, 'x', u"右上X"}, {RightUp, 'y', u"右上Y"}, {RightUp, 'z', u"右上Z"},
        {RightMid, 'x', u"右中X"}, {RightMid, 'y', u"右中Y"},
        {RightLow, 'x', u"右下X"}, {RightLow, 'y', u"右下Y"}, {RightLow, 'z', u"右下Z"},
        {LowMid, 'x', u"下中X"}, {LowMid, 'y', u"下中Y"},
        {LeftLow, 'x', u"左下X"}, {LeftLow, 'y', u"左下Y"}, {LeftLow, 'z', u"左下Z"},
        {LeftMid, 'x', u"左中X"}, {LeftMid, 'y', u"左中Y"},
    }};
    return cols;
}

QString stateColumn(Position p)
{
    // Indexed by the Position value, so the names must stay in the order of that enumeration.
    static const char16_t* const names[PositionCount] = {u"左上形状", u"上中形状", u"右上形状", u"右中形状",
                                                         u"右下形状", u"下中形状", u"左下形状", u"左中形状"};
    return QString::fromUtf16(names[p]);
}

Shape fromRoomRow(const platform::db::Recordset& row)
{
    Shape s;
    // The outer dimensions are stored as five-character hundredths, whereas the cut-out columns
    // below hold plain numbers; the two need different readers.
    s.X = dimTextValue(row.value(QStringLiteral("最大寸法Ｘ")).toDisplayText());
    s.Y = dimTextValue(row.value(QStringLiteral("最大寸法Ｙ")).toDisplayText());
    for (int p = 0; p < PositionCount; ++p)
        s.cuts[size_t(p)].stat = int(num(row.value(stateColumn(Position(p)))));
    for (const DimColumn& d : dimColumns()) {
        Cut& k = s.cuts[d.pos];
        const double v = num(row.value(QString::fromUtf16(d.column)));
        (d.axis == 'x' ? k.x : d.axis == 'y' ? k.y : k.z) = v;
    }
    // A row without this column gets kind 0, under which small cut-outs are deducted as well.
    const int f = row.fieldIndex(QStringLiteral("控除区分"));
    s.koujoKbn = f >= 0 ? int(num(row.value(f))) : 0;
    return s;
}

void readSides(const platform::db::Recordset& row, Currency sides[20])
{
    // Cleared first, so that the early returns below leave zeros and not the sides of a previous
    // row.
    for (int i = 0; i < 20; ++i)
        sides[i] = Currency{};
    const QString floor = row.value(QStringLiteral("階ｺｰﾄﾞ1")).toDisplayText().trimmed();
    if (floor == QLatin1String("GG") || floor == QLatin1String("ZZ"))
        return;
    // Stored sides take precedence: once the key is filled, columns A to T are read and the
    // geometry is not worked out, even if some of them are null or absent, which give 0.
    const int keyField = row.fieldIndex(QStringLiteral("部屋形状キー１"));
    if (keyField >= 0 && !row.value(keyField).isNull()) {
        for (int i = 0; i < 20; ++i) {
            const int f = row.fieldIndex(QString(QChar(u'A' + i)));
            if (f >= 0) {
                const platform::Value v = row.value(f);
                sides[i] = v.isNull() ? Currency{} : Currency::fromDouble(num(v));
            }
        }
        return;
    }
    if (num(row.value(QStringLiteral("ショットコード"))) != 0)
        return;
    // No pillar area is needed here, since it does not affect the sides.
    const auto t = calc(fromRoomRow(row)).sideTable();
    for (int i = 0; i < 20; ++i)
        sides[i] = t[size_t(i)];
}

QRectF frameFor(double X, double Y)
{
    return frameIn(X, Y, QPointF(800, 800), 3000);
}

QRectF frameIn(double X, double Y, QPointF topLeft, double longer)
{
    // The larger dimension gets the full length and the other is scaled to it: 6 by 3 with 3000
    // gives 3000 wide and 1500 high. Equal dimensions, including two zeros, give a square.
    double w = longer, hgt = longer;
    if (Y > X && Y > 0)
        w = longer * X / Y;
    else if (X > Y && X > 0)
        hgt = longer * Y / X;
    return QRectF(topLeft, QSizeF(w, hgt));
}

QPolygonF outline(const Result& r, const QRectF& frame, std::vector<QLineF>* lettered)
{
    const Shape& s = r.shape;
    const auto& c = s.cuts;
    const Pieces& pc = r.pieces;
    QPolygonF poly;
    // Leaves before the scales are computed, as a dimension of 0 would be a divisor there.
    if (s.X <= 0 || s.Y <= 0)
        return poly;
    const double sx = frame.width() / s.X, sy = frame.height() / s.Y;
    // The pen starts on the left side, at the lower end of the top-left cut-out, or in the corner
    // itself when there is none.
    double x = 0, y = c[LeftUp].stat != 0 ? c[LeftUp].y : 0;
    auto at = [&] { poly << QPointF(frame.left() + x * sx, frame.top() + y * sy); };
    auto to = [&](double nx, double ny) {
        x = nx;
        y = ny;
    };
    auto point = [&](double px, double py) { return QPointF(frame.left() + px * sx, frame.top() + py * sy); };
    // Every step appends the vertex that starts the next edge; an edge that
    // carries a side letter is kept for the labels.
    auto step = [&](double nx, double ny, bool letter = true) {
        // The edge is stored before the pen moves, because it needs the old position as its start.
        // Arguments such as x + pc.up1 are likewise read from the position the previous step left,
        // so the steps cannot be reordered.
        if (lettered && letter)
            lettered->push_back(QLineF(point(x, y), point(nx, ny)));
        at();
        to(nx, ny);
    };
    // top-left corner
    if (c[LeftUp].stat == 1) {
        step(c[LeftUp].x, y);
        step(x, 0);
    } else if (c[LeftUp].stat == 2) {
        step(c[LeftUp].x, 0);
    }
    // top side
    if (c[UpMid].stat == 1) {
        step(x + pc.up1, 0);
        step(x, c[UpMid].y);
        step(x + c[UpMid].x, y);
        // The second flank is drawn but gets no letter, matching the side list that calc builds; a
        // letter here would shift those that follow.
        step(x, 0, false);
    }
    // Draws the whole top, or the piece after the recess. Its end comes from the room's width, so
    // rounding in the pieces does not carry on into the next corner.
    step(s.X - (c[RightUp].stat != 0 ? c[RightUp].x : 0), 0);
    // top-right corner
    if (c[RightUp].stat == 1) {
        step(x, c[RightUp].y);
        step(s.X, y);
    } else if (c[RightUp].stat == 2) {
        step(s.X, c[RightUp].y);
    }
    // right side
    if (c[RightMid].stat == 1) {
        step(s.X, y + pc.right1);
        step(s.X - c[RightMid].x, y);
        step(x, y + c[RightMid].y);
        step(s.X, y, false);
    }
    step(s.X, s.Y - (c[RightLow].stat != 0 ? c[RightLow].y : 0));
    // bottom-right corner
    if (c[RightLow].stat == 1) {
        step(s.X - c[RightLow].x, y);
        step(x, s.Y);
    } else if (c[RightLow].stat == 2) {
        step(s.X - c[RightLow].x, s.Y);
    }
    // bottom side
    if (c[LowMid].stat == 1) {
        // The bottom is walked from right to left and the left side upwards, so the pieces are
        // subtracted from here on.
        step(x - pc.low1, s.Y);
        step(x, s.Y - c[LowMid].y);
        step(x - c[LowMid].x, y);
        step(x, s.Y, false);
    }
    step(c[LeftLow].stat != 0 ? c[LeftLow].x : 0, s.Y);
    // bottom-left corner
    if (c[LeftLow].stat == 1) {
        step(x, s.Y - c[LeftLow].y);
        step(0, y);
    } else if (c[LeftLow].stat == 2) {
        step(0, s.Y - c[LeftLow].y);
    }
    // left side
    if (c[LeftMid].stat == 1) {
        step(0, y - pc.left1);
        step(c[LeftMid].x, y);
        step(x, y - c[LeftMid].y);
        step(0, y, false);
    }
    // the last edge closes the outline at the start
    const double endX = x, endY = y;
    // Adds the start of the closing edge. The first vertex is not repeated in the polygon, so the
    // closing edge is passed to the labels separately.
    at();
    if (lettered)
        lettered->push_back(QLineF(point(endX, endY), poly.first()));
    return poly;
}

QString sideLabel(int index, double length)
{
    // Indices 0 to 19 give the letters a to t: index 2 with 3.5 reads "c) 3.50".
    return QChar(u'a' + index) + QStringLiteral(") ") + QString::number(length, 'f', 2);
}

QString encodeLength(double metres)
{
    // Not padded to five characters; decodeLength accepts this because the missing places are
    // filled on reading: 0.35 becomes "35" and is read back as 00035.
    return QString::number(std::llround(metres * 100.0));
}

double decodeLength(QStringView text)
{
    return dimTextValue(text.trimmed());
}

Pillar makePillar(int edaban, double x, double y, int koujoKbn)
{
    Pillar p;
    p.edaban = edaban;
    // Branch numbers start at 1: 1 gives "ma" and 2 gives "mb"; 26 is the last that yields a
    // letter.
    p.kigo = QStringLiteral("m") + QChar(u'a' + edaban - 1);
    p.x = round2(x);
    p.y = round2(y);
    // Uses the rounded dimensions, unlike the cut-outs in calc.
    const double area = p.x * p.y;
    // A pillar of 0.5 by 0.5 has 0.25, which kind 1 counts as area 0 and kind 2 keeps. Its length
    // is 2.00 in both cases, as the small-area rule does not touch it.
    p.area = deducted(area, koujoKbn) ? round2(Currency::fromDouble(area)) : Currency{};
    p.length = round2(Currency::fromDouble(2 * p.x + 2 * p.y));
    return p;
}

} // namespace takeoff::shape
