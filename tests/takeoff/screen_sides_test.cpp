// Sides, area boxes and the shape check of the open interior room, and the
// leaving of a dimension box.
#include "takeoff/screen/sides.h"

#include "takeoff/screen/open_room.h"
#include "takeoff/screen/recalc.h"

#include <gtest/gtest.h>

namespace screen_sides_test {

using namespace takeoff::screen;
namespace shape = takeoff::shape;
using platform::Currency;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// One room of 5.00 by 4.00 with its cuts. The sides are listed from side a on, and the test
// expects 0 for those after the end of the list.
struct SideCase {
    const char* name;
    shape::Shape shape;     // X and Y come from the boxes
    int koujo;
    double pillars;
    std::vector<double> sides;
    const char* S;
    const char* L;
};

TEST(ScreenSides, SidesAndBoxesOfTheShapes)
{
    // Puts a single cut at a position. In the cases below, kind 1 is a rectangular notch or recess
    // and kind 2 a chamfer.
    auto withCut = [](shape::Position p, int stat, double x, double y) {
        shape::Shape s;
        s.cuts[p] = {stat, x, y, 0};
        return s;
    };
    // A notch of 1 by 2 takes 2 off the floor area of 20 but leaves the perimeter at 18. A chamfer
    // of 1 by 1 takes off 0.5, and its slope counts as 1.41. A recess 0.5 deep adds its two
    // flanks, 18 + 1 = 19. Setting 1 ignores the 0.5 of the chamfer; setting 2 deducts it but
    // ignores the 0.1 of the small recess. The sides and the perimeter follow the cut even where
    // the area does not.
    const SideCase cases[] = {
        {"plain", {}, 0, 0, {5, 4, 5, 4}, "20.00", "18.00"},
        {"left-up notch", withCut(shape::LeftUp, 1, 1, 2), 0, 0, {1, 2, 4, 4, 5, 2}, "18.00", "18.00"},
        {"right-up chamfer", withCut(shape::RightUp, 2, 1, 1), 0, 0, {4, 1.41, 3, 5, 4}, "19.50", "17.41"},
        {"chamfer of 0.5 kept with setting 1", withCut(shape::RightUp, 2, 1, 1), 1, 0, {4, 1.41, 3, 5, 4}, "20.00",
         "17.41"},
        {"chamfer deducted with setting 2", withCut(shape::RightUp, 2, 1, 1), 2, 0, {4, 1.41, 3, 5, 4}, "19.50",
         "17.41"},
        {"up-middle recess", withCut(shape::UpMid, 1, 1, 0.5), 0, 0, {2, 0.5, 1, 2, 4, 5, 4}, "19.50", "19.00"},
        {"small left recess kept with setting 2", withCut(shape::LeftMid, 1, 0.2, 0.5), 2, 0,
         {5, 4, 5, 1.75, 0.2, 0.5, 1.75}, "20.00", "18.40"},
        {"pillars of 0.75", {}, 0, 0.75, {5, 4, 5, 4}, "19.25", "18.00"},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.name);
        shape::Shape s = c.shape;
        s.koujoKbn = c.koujo;
        const DimensionTexts boxes{U("5.00"), U("4.00"), U("2.40"), U("60")};
        const SideArea a = MakeSetSideArea(boxes, s, Currency::fromDouble(c.pillars));
        // Sides are named a to t, hence 20 places. Unused ones have to be 0.
        for (size_t i = 0; i < 20; ++i)
            EXPECT_EQ(a.sideLen[i].toDouble(), i < c.sides.size() ? c.sides[i] : 0) << "side " << char('a' + i);
        const AreaBoxResult r = SetMensekiHeyaShape(boxes, a);
        EXPECT_TRUE(r.recalc);
        EXPECT_EQ(r.boxes[0], U(c.S));
        EXPECT_EQ(r.boxes[1], U(c.L));
    }
    // M and N of the plain room: L × (E − F/1000) and L × E.
    const DimensionTexts plain{U("5"), U("4"), U("2.4"), U("60")};
    const AreaBoxResult r = SetMensekiHeyaShape(plain, MakeSetSideArea(plain, {}, {}));
    // 18 × (2.40 − 0.060) = 18 × 2.34 = 42.12. The skirting is typed in millimetres and the height
    // in metres.
    EXPECT_EQ(r.boxes[2], U("42.12"));
    EXPECT_EQ(r.boxes[3], U("43.20"));
}

TEST(ScreenSides, BlankOrNonNumericRoomSizeBlanksTheBoxesAndStartsNoRecalculation)
{
    for (const char* a : {"", "abc"}) {
        const DimensionTexts boxes{U(a), U("4"), U("2.4"), U("60")};
        const AreaBoxResult r = SetMensekiHeyaShape(boxes, MakeSetSideArea(boxes, {}, {}));
        // With no usable size all four boxes come back blank, and the caller is told not to
        // recalculate.
        EXPECT_FALSE(r.recalc) << a;
        EXPECT_EQ(r.boxes, (AreaBoxes{})) << a;
    }
    // E and F that are no numbers count 0: M and N blank, S and L shown.
    const DimensionTexts noHeights{U("5"), U("4"), U("x"), U("")};
    const AreaBoxResult r = SetMensekiHeyaShape(noHeights, MakeSetSideArea(noHeights, {}, {}));
    EXPECT_EQ(r.boxes, (AreaBoxes{U("20.00"), U("18.00"), QString(), QString()}));
}

TEST(ScreenSides, ShapeCheckBeforeLeaving)
{
    const DimensionTexts boxes{U("5"), U("4"), U(""), U("")};
    shape::Shape many;
    // A notched corner adds two sides and a recess three, so four notches and three recesses go
    // one past the 20 available letters.
    for (shape::Position p : {shape::LeftUp, shape::RightUp, shape::RightLow, shape::LeftLow})
        many.cuts[p] = {1, 0.5, 0.5, 0};
    for (shape::Position p : {shape::UpMid, shape::LowMid, shape::LeftMid})
        many.cuts[p] = {1, 0.5, 0.5, 0};
    EXPECT_EQ(Chk_HeyaShape(boxes, many), shape::Fault::TooManySides); // 4 + 8 + 9 = 21
    EXPECT_EQ(shape::faultMessage(shape::Fault::TooManySides), U("形状が変数a～tで表すことができません"));
    shape::Shape twenty;
    // A chamfer adds one side only: 4 + 4 + 4 × 3 = 20, which just fits.
    for (shape::Position p : {shape::LeftUp, shape::RightUp, shape::RightLow, shape::LeftLow})
        twenty.cuts[p] = {2, 0.5, 0.5, 0};
    for (shape::Position p : {shape::UpMid, shape::LowMid, shape::LeftMid, shape::RightMid})
        twenty.cuts[p] = {1, 0.5, 0.5, 0};
    EXPECT_EQ(Chk_HeyaShape(boxes, twenty), shape::Fault::None);
    EXPECT_EQ(MakeSetSideArea(boxes, twenty, {}).geometry.sides.size(), 20u);
    shape::Shape noY;
    // A notch with a width but no depth. It is a fault, but one that is not shown when the room is
    // left.
    noY.cuts[shape::LeftUp] = {1, 1, 0, 0};
    EXPECT_EQ(Chk_HeyaShape(boxes, noY), shape::Fault::CornerLeftUp);
    EXPECT_FALSE(shape::faultShownOnLeave(shape::Fault::CornerLeftUp));
    shape::Shape meet;
    // Both recesses are centred and 2 deep in a room of 4 by 4. The upper one covers 1 to 3 across
    // and 0 to 2 down, the left one 0 to 2 across and 1 to 3 down, so they overlap in the square
    // from 1 to 2.
    meet.cuts[shape::UpMid] = {1, 2, 2, 0};
    meet.cuts[shape::LeftMid] = {1, 2, 2, 0};
    EXPECT_EQ(Chk_HeyaShape({U("4"), U("4"), {}, {}}, meet), shape::Fault::RecessUpLeft);
}

TEST(ScreenSides, LeavingADimensionBox)
{
    struct Case {
        DimBox box;
        const char* typed;
        int shapeCode;
        const char* text;
        bool invalid;
    };
    // A number is rewritten with two decimals, except F, which stays whole unless the shape code
    // is 6. A blank box is left alone and is no error, and neither is text that is no number ever
    // altered.
    const Case cases[] = {
        {DimBox::A, "3.5", 1, "3.50", false},
        {DimBox::B, "12", 1, "12.00", false},
        {DimBox::E, "2.456", 1, "2.45", false},   // cut to two decimals
        {DimBox::F, "60", 1, "60", false},        // skirting in whole millimetres
        {DimBox::F, "60", 6, "60.00", false},     // the pitched roof's second slope figure
        {DimBox::A, "", 1, "", false},
        {DimBox::A, "  ", 1, "  ", false},
        {DimBox::A, "1..2", 1, "1..2", true},     // kept as typed, the message shown
        {DimBox::C, "abc", 1, "abc", true},
    };
    for (const Case& c : cases) {
        const DimLeave r = LeaveDimensionBox(c.box, U(c.typed), c.shapeCode);
        EXPECT_EQ(r.text, U(c.text)) << c.typed;
        EXPECT_EQ(r.invalid, c.invalid) << c.typed;
    }
    EXPECT_EQ(InvalidDimensionMessage(), U("入力が不正です"));
}

TEST(ScreenSides, TheOpenRoomTakesItsSidesAreasAndQuantities)
{
    OpenRoom room;
    room.txt = {U("5.00"), U("4.00"), QString(), QString(), U("2.40"), U("60")};
    room.shapeCode = 1;
    room.shape.cuts[shape::LeftUp] = {1, 1, 2, 0};
    // A pillar with the symbol ma, area 0.25 and perimeter 2. The area is deducted from the floor,
    // and the perimeter is what ma stands for in a formula.
    room.hashiraBuf = {{U("1"), U("ma"), U("50"), U("50"), U("0.25"), U("2")}};
    room.hashiraMenseki = Currency::fromDouble(0.25);
    ASSERT_TRUE(SetMensekiHeyaShape(room));
    // The floor is 20 less 2 for the notch and 0.25 for the pillar. The perimeter stays at 18, so
    // the two wall areas are those of the plain room.
    EXPECT_EQ(room.areas, (AreaBoxes{U("17.75"), U("18.00"), U("42.12"), U("43.20")}));
    EXPECT_EQ(room.sides[5].toDouble(), 2);  // f
    // A typed floor area stays and stands out; the pillar's perimeter reads as ma.
    room.areas[0] = U("17.00");
    room.ss.setText(finishlist::layout::ss::BuiCode, 1, U("15"));
    room.ss.setText(finishlist::layout::ss::SiageCode, 1, U("1"));
    room.ss.setText(finishlist::layout::ss::Siryo, 1, U("1"));
    // S has to be the typed 17.00 and not the calculated 17.75, which would give 21.75.
    room.ss.setText(finishlist::layout::ss::Zogensiki, 1, U("S+ma+f"));
    RecalcEnv env;
    const RecalcResult r = ShiageHeyaCal(room.ss, room.memory, RecalcRoomOf(room, {}), env);
    ApplyRecalc(room, r);
    EXPECT_EQ(room.ss.text(finishlist::layout::ss::Gyokei, 1), U("21.00")); // 17 + 2 + 2
    EXPECT_EQ(room.areas[0], U("17.00"));
    // The typed area differs from the calculated one and loses its grey; the untouched perimeter
    // box keeps it.
    EXPECT_FALSE(room.areaGrey[0]);
    EXPECT_TRUE(room.areaGrey[1]);
    EXPECT_EQ(room.quantities[0], U("21.00"));  // floor parts 010 to 019
    // 21 / 17 is 1.235…, shown as 1.24.
    EXPECT_EQ(room.ratios[0], U("1.24"));        // 21 / 17 (red above 1)
}

} // namespace

} // namespace screen_sides_test
