// The one room-shape geometry: the check, the walk of sides a to t, S and L
// with the deduction kinds and the pillar area, M and N, the outline whose
// lettered edges have exactly the walked lengths, and the drawing.
#include "takeoff/shape/dim_text.h"
#include "takeoff/shape/heya_shape.h"
#include "takeoff/shape/shape_paint.h"
#include "takeoff/shape/shot_outline.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <initializer_list>

namespace shape_geometry_test {

using namespace takeoff::shape;
using platform::Currency;

namespace {

// Expected values go through the same type as the results, so they can be compared exactly where
// two doubles might differ in their last digits.
Currency cur(double v)
{
    return Currency::fromDouble(v);
}

Shape rect(double x, double y, int kbn = 0)
{
    Shape s;
    s.X = x;
    s.Y = y;
    s.koujoKbn = kbn;
    return s;
}

// Works on a copy and returns it, so calls can be nested and a base shape reused for several
// cases. x runs along X and y along Y whatever the position: for a recess in the left side x is
// its depth and y its width. The cut's z is not set here.
Shape with(Shape s, Position p, int stat, double x, double y)
{
    s.cuts[p].stat = stat;
    s.cuts[p].x = x;
    s.cuts[p].y = y;
    return s;
}

// The sides are listed clockwise from a, which starts at the top-left corner, with a cut in that
// corner coming first. A case that gives no pillar area deducts none.
struct GeoCase {
    const char* name;
    Shape shape;
    std::vector<double> sides;
    double S;
    double L;
    double pillar = 0;
};

} // namespace

TEST(ShapeGeometry, WalkAreaPerimeterAndOutline)
{
    // One notch of 1.0 × 0.5 = 0.5 serves all three kinds. Kinds 0 and 2 deduct it, 9.72 - 0.5 =
    // 9.22, while kind 1 keeps 9.72 because 0.5 is not above its limit. The perimeter grows by
    // both depths in each case, 12.6 + 2 × 0.5 = 13.6.
    const Shape notchTop = with(rect(3.6, 2.7), UpMid, 1, 1.0, 0.5);
    // A recess has one letter fewer than it has edges: its second depth equals the first and is
    // not listed, yet it counts in the perimeter. For the 2 × 1 top recess the listed sides add up
    // to 21 and the perimeter is 22. A chamfer enters rounded, √2 as 1.41, which gives 17.41. Kind
    // 2 ignores a cut of 0.2 × 0.5 = 0.1 but deducts one of 0.5.
    const GeoCase cases[] = {
        {"rectangle", rect(5, 4), {5, 4, 5, 4}, 20, 18},
        {"rectangle 3.6 x 2.7", rect(3.6, 2.7), {3.6, 2.7, 3.6, 2.7}, 9.72, 12.6},
        {"top-left notch", with(rect(6, 4), LeftUp, 1, 1, 1.5), {1, 1.5, 5, 4, 6, 2.5}, 22.5, 20},
        {"top-left notch 1 x 2", with(rect(5, 4), LeftUp, 1, 1, 2), {1, 2, 4, 4, 5, 2}, 18, 18},
        {"top-left chamfer 3 x 4", with(rect(6, 5), LeftUp, 2, 3, 4), {5, 3, 5, 6, 1}, 24, 20},
        {"chamfer 0.9 x 1.2", with(rect(3.6, 2.7), LeftUp, 2, 0.9, 1.2), {1.5, 2.7, 2.7, 3.6, 1.5}, 9.18, 12.0},
        {"top-right chamfer, kind 0", with(rect(5, 4, 0), RightUp, 2, 1, 1), {4, 1.41, 3, 5, 4}, 19.5, 17.41},
        {"top-right chamfer, kind 1 keeps 0.5", with(rect(5, 4, 1), RightUp, 2, 1, 1), {4, 1.41, 3, 5, 4}, 20, 17.41},
        {"top-right chamfer, kind 2", with(rect(5, 4, 2), RightUp, 2, 1, 1), {4, 1.41, 3, 5, 4}, 19.5, 17.41},
        {"top recess 2 x 1", with(rect(6, 4), UpMid, 1, 2, 1), {2, 1, 2, 2, 4, 6, 4}, 22, 22},
        {"top recess 1 x 0.5", with(rect(5, 4), UpMid, 1, 1, 0.5), {2, 0.5, 1, 2, 4, 5, 4}, 19.5, 19},
        {"top notch kind 0", notchTop, {1.3, 0.5, 1.0, 1.3, 2.7, 3.6, 2.7}, 9.22, 13.6},
        {"top notch kind 1 at 0.5", [&] { Shape s = notchTop; s.koujoKbn = 1; return s; }(),
         {1.3, 0.5, 1.0, 1.3, 2.7, 3.6, 2.7}, 9.72, 13.6},
        {"top notch kind 2", [&] { Shape s = notchTop; s.koujoKbn = 2; return s; }(),
         {1.3, 0.5, 1.0, 1.3, 2.7, 3.6, 2.7}, 9.22, 13.6},
        {"left recess 0.1 with kind 2", with(rect(5, 4, 2), LeftMid, 1, 0.2, 0.5), {5, 4, 5, 1.75, 0.2, 0.5, 1.75},
         20, 18.4},
        {"bottom recess 0.1 with kind 2", with(rect(5, 4, 2), LowMid, 1, 0.5, 0.2), {5, 4, 2.25, 0.2, 0.5, 2.25, 4},
         20, 18.4},
        {"right recess and bottom-right notch",
         with(with(rect(8, 6), RightMid, 1, 0.5, 1), RightLow, 1, 2, 1),
         {8, 2, 0.5, 1, 2, 2, 1, 6, 6}, 48 - 0.5 - 2, 29},
        {"bottom-left notch", with(rect(8, 6), LeftLow, 1, 2, 1), {8, 6, 6, 1, 2, 5}, 46, 28},
        {"pillar 0.25", rect(3.6, 2.7), {3.6, 2.7, 3.6, 2.7}, 9.47, 12.6, 0.25},
    };
    for (const GeoCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(check(c.shape), Fault::None);
        // sideCount counts from the cuts alone while calc walks the outline; both must agree,
        // because the limit of 20 letters is checked by count.
        EXPECT_EQ(sideCount(c.shape), int(c.sides.size()));
        const Result r = calc(c.shape, cur(c.pillar));
        ASSERT_EQ(r.sides.size(), c.sides.size());
        for (size_t i = 0; i < c.sides.size(); ++i)
            EXPECT_EQ(cur(r.sides[i]), cur(c.sides[i])) << "side " << char('a' + i);
        // The floor area is rounded here for the comparison, whereas the perimeter is compared as
        // calc returns it.
        EXPECT_EQ(round2(r.floorArea), cur(c.S));
        EXPECT_EQ(r.perimeter, cur(c.L));
        // The outline's lettered edges measure the walked sides (a chamfer to its rounding).
        const QRectF frame = frameFor(c.shape.X, c.shape.Y);
        std::vector<QLineF> edges;
        // The polygon holds every edge, but edges receives the lettered ones alone, in the order
        // of the sides. A recess therefore gives the polygon one edge more than the list.
        const QPolygonF poly = outline(r, frame, &edges);
        ASSERT_EQ(edges.size(), c.sides.size());
        // One scale serves both directions. For a 5 × 4 room the frame is 3000 × 2400, so the unit
        // is 600.
        const double unit = frame.width() / c.shape.X;
        EXPECT_NEAR(frame.height() / c.shape.Y, unit, 1e-9);
        // The tolerance covers the rounded chamfer: the drawn edge measures 1.41421 where the side
        // says 1.41.
        for (size_t i = 0; i < edges.size(); ++i)
            EXPECT_NEAR(edges[i].length() / unit, c.sides[i], 0.005) << "edge " << char('a' + i);
        // The shoelace sum, made positive because its sign depends on the walking direction, then
        // divided by the squared unit to return to room measure. It is compared with the plain
        // area less every cut, not with S: the outline shows a cut even when the deduction kind
        // spares it, so the kind 1 notch draws 9.22 although S is 9.72.
        EXPECT_NEAR(std::abs([&] {
                        double a = 0;
                        for (int i = 0; i < poly.size(); ++i) {
                            const QPointF p = poly[i], q = poly[(i + 1) % poly.size()];
                            a += p.x() * q.y() - q.x() * p.y();
                        }
                        return a / 2;
                    }()) / (unit * unit),
                    c.shape.X * c.shape.Y - [&] {
                        double d = 0;
                        // The cuts come from the result because calc fills in z, which is non-zero
                        // for a chamfer. That halves the rectangle to a triangle: 3 × 4 / 2 = 6,
                        // and 30 - 6 = 24.
                        for (const Cut& k : r.shape.cuts)
                            d += k.z != 0 ? k.x * k.y / 2 : k.x * k.y;
                        return d;
                    }(),
                    1e-9);
    }
}

TEST(ShapeGeometry, SidesTableStopsAtTwenty)
{
    Shape s = rect(20, 20);
    for (Position p : {LeftUp, RightUp, RightLow, LeftLow})
        s = with(s, p, 2, 1, 1);
    for (Position p : {UpMid, RightMid, LowMid, LeftMid})
        s = with(s, p, 1, 2, 2);
    // The four walls, one more for each of the four chamfers and three more for each of the four
    // recesses: 4 + 4 + 12 = 20.
    EXPECT_EQ(sideCount(s), 20);
    EXPECT_EQ(check(s), Fault::None);
    const auto table = calc(s).sideTable();
    // Index 19 is side t, the last place of the table. Here it is the upper rest of the left side,
    // (20 - 1 - 1 - 2) / 2 = 8, as a recess sits in the middle of what the corners leave.
    EXPECT_NE(table[19], Currency{});
}

TEST(ShapeGeometry, ChecksOneResultEach)
{
    Shape four = rect(20, 20);
    for (Position p : {LeftUp, RightUp, RightLow, LeftLow})
        four = with(four, p, 1, 1, 1);
    // A notch adds two letters and a recess three, so this makes 4 + 4 × 2 + 3 × 3 = 21, one too
    // many, and the next shape 4 + 8 + 6 = 18.
    const Shape twentyOne = with(with(with(four, UpMid, 1, 2, 2), RightMid, 1, 2, 2), LowMid, 1, 2, 2);
    const Shape eighteen = with(with(four, UpMid, 1, 2, 2), RightMid, 1, 2, 2);
    // Touching already counts as a fault: a depth of 4 in a room of 4, or widths 3 + 3 in a room
    // of 6. In the case just apart, the top recess reaches down to 1, while the left one starts at
    // (4 - 1.9) / 2 = 1.05, which leaves a gap of 0.05. A room of 0 × 0 passes, so callers of calc
    // and the drawing must cope with it.
    const struct {
        const char* name;
        Shape shape;
        Fault fault;
        const char* message;
    } cases[] = {
        {"21 letters", twentyOne, Fault::TooManySides, "形状が変数a～tで表すことができません"},
        {"18 letters", eighteen, Fault::None, ""},
        {"notch without Y", with(rect(5, 4), LeftUp, 1, 1, 0), Fault::CornerLeftUp, "左上コーナーの形状と寸法が不整合です"},
        {"plain corner with X", with(rect(5, 4), RightLow, 0, 0.5, 0), Fault::CornerRightLow,
         "右下コーナーの形状と寸法が不整合です"},
        {"recess without depth", with(rect(5, 4), LowMid, 1, 1, 0), Fault::MidLow, "下中の形状と寸法が不整合です"},
        {"chamfer as deep as the room", with(rect(6, 4), LeftUp, 2, 3, 4), Fault::SizeY, "Y方向の寸法が不正です"},
        {"top cut-outs as wide as the room", with(with(rect(6, 4), LeftUp, 1, 3, 1), RightUp, 1, 3, 1), Fault::SizeX,
         "X方向の寸法が不正です"},
        {"opposite corners meet", with(with(rect(4, 4), LeftUp, 1, 2, 2), RightLow, 1, 2, 2),
         Fault::OppositeLeftUpRightLow, "左上、右下の寸法を確認してください"},
        {"top and left recesses meet", with(with(rect(4, 4), UpMid, 1, 2, 2), LeftMid, 1, 2, 2), Fault::RecessUpLeft,
         "上中、左中の寸法を確認してください"},
        {"bottom and left recesses meet", with(with(rect(4, 4), LowMid, 1, 2, 2), LeftMid, 1, 2, 2),
         Fault::RecessLowLeft, "下中、左中の寸法を確認してください"},
        {"bottom and right recesses meet", with(with(rect(4, 4), LowMid, 1, 2, 2), RightMid, 1, 2, 2),
         Fault::RecessLowRight, "下中、右中の寸法を確認してください"},
        {"recesses just apart", with(with(rect(4, 4), UpMid, 1, 2, 1), LeftMid, 1, 0.5, 1.9), Fault::None, ""},
        {"room without dimensions", rect(0, 0), Fault::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.shape), c.fault);
        EXPECT_EQ(faultMessage(check(c.shape)), QString::fromUtf8(c.message));
    }
    // Faults differ in when they are reported: meeting recesses on leaving a field, a corner whose
    // form and dimensions disagree not yet.
    EXPECT_TRUE(faultShownOnLeave(Fault::RecessLowLeft));
    EXPECT_FALSE(faultShownOnLeave(Fault::CornerLeftUp));
}

TEST(ShapeGeometry, WallAreas)
{
    // The expected figures follow N = L × E and M = L × (E - F / 1000), rounded to two decimals:
    // 12.6 × 2.4 = 30.24 and 12.6 × 2.34 = 29.484, so 29.48. With E at 0 the second formula would
    // give -0.756.
    const struct {
        double L, E, F, M, N;
    } cases[] = {
        {12.6, 2.4, 60, 29.48, 30.24},
        {18, 2.4, 60, 42.12, 43.2},
        {12.6, 0, 60, 0, 0}, // a blank ceiling gives 0, not a negative area
    };
    for (const auto& c : cases) {
        const WallAreas w = wallAreas(cur(c.L), cur(c.E), cur(c.F));
        EXPECT_EQ(w.M, cur(c.M));
        EXPECT_EQ(w.N, cur(c.N));
    }
}

TEST(ShapeGeometry, DimensionTextsAndLengthEncoding)
{
    // The stored form is hundredths, right-aligned in five characters, and both a blank and a zero
    // become five spaces. 999.99 fills all five places, which is why 1000 is refused below, as is
    // a third decimal.
    const struct {
        const char* cell;
        const char* stored;
    } cases[] = {{"3.50", "  350"}, {"0.50", "   50"}, {"12.05", " 1205"}, {"", "     "}, {"0", "     "},
                 {"3.5", "  350"}, {"999.99", "99999"}};
    for (const auto& c : cases) {
        EXPECT_EQ(cellToDimText(QString::fromUtf8(c.cell)), QString::fromUtf8(c.stored)) << c.cell;
        EXPECT_TRUE(validDimCell(QString::fromUtf8(c.cell)));
    }
    EXPECT_EQ(dimTextToCell(u"  350"), QStringLiteral("3.50"));
    EXPECT_EQ(dimTextToCell(u"     "), QString());
    // A stored zero reads back as a blank cell, so blank and zero cannot be told apart after a
    // round trip.
    EXPECT_EQ(dimTextToCell(u"    0"), QString());
    for (const char* bad : {"1000", "1000.00", "-1", "abc", "1.234"})
        EXPECT_FALSE(validDimCell(QString::fromUtf8(bad))) << bad;
    // Lengths use hundredths too, but without the padding of the dimension texts.
    EXPECT_EQ(encodeLength(0.05), QStringLiteral("5"));
    EXPECT_EQ(encodeLength(1.5), QStringLiteral("150"));
    EXPECT_EQ(decodeLength(u"5"), 0.05);
    EXPECT_EQ(decodeLength(u"1234"), 12.34);
    // The row number picks the mark, and the length is 2 × (0.5 + 0.5) = 2.
    const Pillar p = makePillar(1, 0.5, 0.5, 0);
    EXPECT_EQ(p.kigo, QStringLiteral("ma"));
    EXPECT_EQ(p.area, cur(0.25));
    EXPECT_EQ(p.length, cur(2));
    EXPECT_EQ(makePillar(2, 0.5, 0.5, 1).area, Currency{}); // 0.25 is not above 0.5
}

// A segment is the sector r² × angle / 2, with the angle in radians, less the triangle on the
// chord up to half a circle and plus it beyond. At exactly half a circle the chord is the diameter
// and the triangle has no area.
TEST(ShapeGeometry, ShotSymbolsAndPieceAreas)
{
    EXPECT_EQ(takeoff::shot::sideSymbol(1), QStringLiteral("aa"));
    EXPECT_EQ(takeoff::shot::sideSymbol(26), QStringLiteral("az"));
    EXPECT_EQ(takeoff::shot::sideSymbol(27), QStringLiteral("ba"));
    // Numbering starts at 1 and the second letter runs fastest: 199 = 7 × 26 + 17 gives h and r.
    EXPECT_EQ(takeoff::shot::sideSymbol(200), QStringLiteral("hr"));
    EXPECT_EQ(takeoff::shot::triangleArea(3, 4, 5), cur(6));
    // Half a circle of radius 1: the sector alone.
    EXPECT_EQ(takeoff::shot::segmentArea(1, 3.14159265358979, 2), cur(1.5708));
    // A quarter circle less its chord's triangle (0.5): 0.7854 - 0.5.
    EXPECT_EQ(takeoff::shot::segmentArea(1, 3.14159265358979 / 2, std::sqrt(2.0)), cur(0.2854));
    // Three quarters plus the triangle.
    EXPECT_EQ(takeoff::shot::segmentArea(1, 3 * 3.14159265358979 / 2, std::sqrt(2.0)), cur(2.8562));
}

TEST(ShapeGeometry, SideLabelsStandBesideTheirSidesApart)
{
    // 5 × 4: a above the top, b on the right side, c above the bottom, d on the left.
    const Result plain = calc(rect(5, 4));
    const QRectF frame = frameFor(5, 4); // (800, 800) 3000 × 2400
    // Each box is 1000 × 200 and centred on its side. The top side has its middle at x = 800 +
    // 1500 = 2300, so its box starts at 1800 and rests on the line y = 800.
    const std::vector<QRectF> b = labelBoxes(plain, frame);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0], QRectF(1800, 600, 1000, 200));
    EXPECT_EQ(b[1], QRectF(3300, 1900, 1000, 200));
    EXPECT_EQ(b[2], QRectF(1800, 3000, 1000, 200));
    EXPECT_EQ(b[3], QRectF(300, 1900, 1000, 200));
    // A 1 × 1 notch at the top left: its horizontal edge labelled below it,
    // its vertical edge on its middle.
    const Result notch = calc(with(rect(5, 4), LeftUp, 1, 1, 1));
    // At 600 per unit the notch's horizontal edge lies at y = 1400 with its middle at x = 1100, so
    // the box starts at (600, 1400). The vertical edge at x = 1400 has its middle at y = 1100,
    // hence (900, 1000).
    const std::vector<QRectF> n = labelBoxes(notch, frame);
    ASSERT_EQ(n.size(), 6u);
    EXPECT_EQ(n[0], QRectF(600, 1400, 1000, 200));
    EXPECT_EQ(n[1], QRectF(900, 1000, 1000, 200));
    // The labels of an L-shaped room do not overlap.
    const Result l = calc(with(rect(6, 4), LeftUp, 1, 2, 2));
    const std::vector<QRectF> lb = labelBoxes(l, frameFor(6, 4));
    ASSERT_EQ(lb.size(), 6u);
    for (size_t i = 0; i < lb.size(); ++i)
        for (size_t j = i + 1; j < lb.size(); ++j)
            EXPECT_FALSE(lb[i].intersects(lb[j])) << i << " " << j;
}

// After notches, chamfers and recesses of any size, alone and together, in
// rooms long, tall and square, no side's label of the sketch overlaps
// another's, as drawn to scale and in a small sketch whose text is larger
// than its boxes.
TEST(ShapeGeometry, SideLabelsOfCutCornersNeverOverlap)
{
    // This local type hides the geometry's own Cut within the test and adds the position, so that
    // a set of cuts can be listed apart from the room it is tried in.
    struct Cut {
        Position p;
        int stat;
        double x, y;
    };
    struct Room {
        double X, Y;
    };
    const Room rooms[] = {{5, 4}, {8, 2}, {2, 6}, {4, 4}, {12, 3}};
    std::vector<std::vector<Cut>> sets;
    const double sizes[][2] = {{1, 1}, {0.5, 0.5}, {1, 2}, {2, 0.5}, {0.3, 1.5}, {0.2, 0.2}};
    for (const Position p : {LeftUp, RightUp, RightLow, LeftLow})
        for (const auto& z : sizes)
            for (const int stat : {1, 2})
                sets.push_back({{p, stat, z[0], z[1]}});
    // Recesses are tried at half the listed sizes and with state 1 alone; the chamfer state 2 is
    // used for corners.
    for (const Position p : {UpMid, RightMid, LowMid, LeftMid})
        for (const auto& z : sizes)
            sets.push_back({{p, 1, z[0] / 2, z[1] / 2}});
    // Two, three and four corners cut at once, with and without recesses.
    for (const int stat : {1, 2})
        for (const auto& z : sizes) {
            sets.push_back({{LeftUp, stat, z[0], z[1]}, {RightLow, 1, 0.8, 0.6}});
            sets.push_back({{LeftUp, stat, z[0], z[1]}, {RightUp, stat, z[0], z[1]}});
            sets.push_back({{LeftLow, stat, z[0], z[1]}, {RightLow, stat, z[0], z[1]}});
            sets.push_back({{LeftUp, stat, z[0], z[1]}, {LeftLow, stat, z[0], z[1]}});
            sets.push_back({{LeftUp, stat, z[0], z[1]}, {RightUp, stat, z[0], z[1]}, {RightLow, stat, z[0], z[1]}});
            sets.push_back({{LeftUp, stat, z[0], z[1]}, {RightUp, stat, z[0], z[1]}, {RightLow, stat, z[0], z[1]},
                            {LeftLow, stat, z[0], z[1]}});
            sets.push_back({{LeftUp, stat, z[0], z[1]}, {UpMid, 1, 0.4, 0.3}, {RightUp, stat, z[0], z[1]},
                            {LeftMid, 1, 0.3, 0.4}});
        }
    // The default font, so the text sizes measured are those of the machine that runs the test.
    const QFont font;
    int checked = 0;
    for (const Room& room : rooms)
        for (const auto& set : sets) {
            Shape s = rect(room.X, room.Y);
            for (const Cut& c : set)
                s = with(s, c.p, c.stat, c.x, c.y);
            // Sets and rooms are combined blindly, so some do not fit, such as a chamfer 2 deep in
            // the 8 × 2 room. They are skipped, since the promise holds for shapes that pass the
            // check.
            if (check(s) != Fault::None)
                continue;
            ++checked;
            const Result r = calc(s);
            // The text as the sketch draws it, in pictures from the
            // take-off's smallest to the shape editor's.
            for (const int side : {140, 220, 320, 460}) {
                const std::vector<QRectF> b = sketchTextRects(r, QRectF(0, 0, side, side), font);
                for (size_t i = 0; i < b.size(); ++i)
                    for (size_t j = i + 1; j < b.size(); ++j) {
                        // Lists each cut as position, state and size, so a failing combination can
                        // be rebuilt from the message.
                        std::string what;
                        for (const Cut& c : set)
                            what += " " + std::to_string(int(c.p)) + ":" + std::to_string(c.stat) + " " +
                                    std::to_string(c.x) + "x" + std::to_string(c.y);
                        EXPECT_FALSE(b[i].intersects(b[j]))
                            << room.X << "x" << room.Y << what << " picture " << side << ": labels " << i << " " << j;
                    }
            }
        }
    // 156 sets in 5 rooms make 780 combinations. Without this floor, a check that refused nearly
    // everything would let the test pass having compared almost nothing.
    EXPECT_GT(checked, 300);
}

TEST(ShapeGeometry, DrawingShadesOutside)
{
    QImage img(460, 460, QImage::Format_RGB32);
    QPainter painter(&img);
    const Result r = calc(with(rect(6, 4), LeftUp, 1, 2, 2));
    paintShape(painter, r, QRectF(0, 0, 460, 460));
    // Ended by hand, because this painter is still in scope when the pixels are read.
    painter.end();
    const QRgb outside = outsideColor().rgb();
    EXPECT_EQ(img.pixel(5, 5), outside);            // margin
    // At 50 pixels per unit the 2 × 2 notch covers 80 to 180 both ways, so this point lies inside
    // the frame yet outside the room.
    EXPECT_EQ(img.pixel(85, 85), outside);          // inside the notch of the top-left corner
    EXPECT_EQ(img.pixel(300, 200), QColor(Qt::white).rgb()); // the room
    QImage blank(100, 100, QImage::Format_RGB32);
    QPainter p2(&blank);
    // One zero dimension is enough to leave no room to draw, and the whole picture is shaded.
    paintShape(p2, calc(rect(0, 4)), QRectF(0, 0, 100, 100));
    p2.end();
    EXPECT_EQ(blank.pixel(50, 50), outside);
}

} // namespace shape_geometry_test
