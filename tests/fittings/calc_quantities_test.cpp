// The rules of the fitting quantities: the area of a body by its shape with
// the sizes rounded to the option's decimals, the expanded quantity formula
// of a surroundings item, and its display formula.
#include "fittings/calc/tategu_module.h"

#include <gtest/gtest.h>

namespace calc_quantities_test {

using namespace Tategu_Module;
using platform::Value;

TEST(FittingQuantities, AreaByShape)
{
    struct Case {
        const char16_t* shape;
        double W, H, A, B;
        int d;
        double area;
    };
    const Case cases[] = {
        {u"2", 1.8, 2.0, 0.6, 0.3, 2, 1.8 * 2.0 - 0.6 * 0.3},
        {u"1", 0.9, 2.1, 0.3, 0.5, 2, 0.9 * 2.1 - 0.3 * 0.5},
        {u"13", 0.5, 0, 0, 0, 2, 3.14 * 0.25},
        {u"10", 1.0, 2.0, 0.4, 0.5, 2, 1.0 * 1.5 + 0.4 * 0.5},
        {u" ", 1.8, 1.2, 0, 0, 2, 1.8 * 1.2},
        {u"14", 1.8, 1.2, 0.5, 0.5, 2, 1.8 * 1.2},   // any other shape: W × H
        {u"", 1.805, 1.0, 0, 0, 2, 1.81},           // 1805 mm enters as 1.81 m
        {u"", 1.805, 1.0, 0, 0, 3, 1.805},
        {u"", 1.805, 1.0, 0, 0, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ShapeArea(c.shape, c.W, c.H, c.A, c.B, c.d), c.area, 1e-12)
            << QString::fromUtf16(c.shape).toStdString() << " d " << c.d;
    EXPECT_EQ(DecimalsOf(Value::null()), 2);
    EXPECT_EQ(DecimalsOf(Value(0)), 2);
    EXPECT_EQ(DecimalsOf(Value(1)), 3);
    EXPECT_EQ(DecimalsOf(Value(2)), 0);
    EXPECT_EQ(PickCount(2, 3), 3);
    EXPECT_EQ(PickCount(2, 0), 2);
    EXPECT_EQ(PickCount(0, 0), 1);
}

namespace {

FittingValues fitting(double W, double H, double Nf, const char16_t* shape = u" ", double A = 0, double B = 0)
{
    FittingValues f;
    f.W = W;
    f.H = H;
    f.A = A;
    f.B = B;
    f.Nf = Nf;
    f.shape = QString::fromUtf16(shape);
    return f;
}

} // namespace

TEST(FittingQuantities, ExpandedFormulas)
{
    struct Case {
        const char16_t *formula, *count, *multiplier;
        FittingValues f;
        const char16_t* expanded;
        double quantity;
    };
    const Case cases[] = {
        {u"(W+H)*2", u"", u"1", fitting(1.8, 2.0, 1), u"((1.8+2)*2)*1*1", 7.6},
        {u"(W+H)*2", u"3", u"", fitting(1.8, 2.0, 2), u"((1.8+2)*2)*3*2", 45.6},
        {u"W*H", u"", u"1", fitting(1.8, 2.0, 1), u"1.8*2*1*1", 3.6},
        // The golden fitting AW1 (1800 × 1200, count 2).
        {u"(W+H)*2", u"", u"", fitting(1.8, 1.2, 2), u"((1.8+1.2)*2)*1*2", 12},
        {u"W*H", u"2.0", u"", fitting(1.8, 1.2, 2), u"1.8*1.2*2.0*2", 8.64},
        {u"(W+H)*2", u"", u"1", fitting(1.8, 1.2, 2), u"((1.8+1.2)*2)*1*1", 6},
        // SD1 (900 × 2100, shape 1, count 1).
        {u"W*H*2", u"", u"", fitting(0.9, 2.1, 1, u"1", 0.3, 0.5), u"0.9*2.1*2*1*1", 3.78},
        {u"1", u"3", u"", fitting(0.9, 2.1, 1, u"1", 0.3, 0.5), u"1*3*1", 3},
        {u"W*A+B", u"", u"", fitting(0.9, 2.1, 1, u"1", 0.3, 0.5), u"(0.9*0.3+0.5)*1*1", 0.77},
        // A blank size counts 0, as the fittings editor counts it: a round
        // window without a height seals its width alone.
        {u"W*H", u"", u"", fitting(0, 2.0, 1), u"0*2*1*1", 0},
        {u"(W+H)*2*3.14", u"", u"", fitting(1.2, 0, 1, u"13"), u"((1.2+0)*2*3.14)*1*1", 7.54},
        // Item count 0 multiplies by 0, a blank one by 1.
        {u"W*H", u"0", u"", fitting(1.8, 2.0, 1), u"1.8*2*0*1", 0},
        // A refused formula is kept as read and counts 0.
        {u"W*h", u"", u"", fitting(1.8, 2.0, 1), u"W*h", 0},
        {u"", u"", u"", fitting(1.8, 2.0, 1), u"", 0},
        // A multiplier stored with blanks around it.
        {u"W", u"", u"  2", fitting(1.8, 2.0, 1), u"1.8*1*2", 3.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.formula).toStdString());
        const Quantity q = ItemQuantity(c.formula, c.count, c.multiplier, c.f, 2);
        EXPECT_EQ(q.expanded, QString::fromUtf16(c.expanded));
        EXPECT_NEAR(q.quantity, c.quantity, 1e-9);
    }
    // Sizes rounded to three, then to d decimals.
    EXPECT_EQ(ItemQuantity(u"W", u"", u"", fitting(1.8049, 1, 1), 2).expanded, QStringLiteral("1.81*1*1"));
    EXPECT_EQ(ItemQuantity(u"W", u"", u"", fitting(1.8049, 1, 1), 3).expanded, QStringLiteral("1.805*1*1"));
}

TEST(FittingQuantities, DisplayFormulas)
{
    struct Case {
        const char16_t *cls, *factor;
        const char16_t* pattern; // nullptr: none
        double ownLength, itemCount;
        bool linked;
        FittingValues f;
        const char16_t* shown;
    };
    const FittingValues s3 = fitting(1.8, 2, 1, u"3", 0.6, 0.3);
    const FittingValues s2 = fitting(1.8, 2.1, 1, u"2", 0.6, 0.3);
    const FittingValues s1 = fitting(1.8, 2, 1, u"1", 0.6, 0.3);
    const Case cases[] = {
        {u"5", u"  ", u"A", 0, 4, false, s1, u"4"},                       // hardware: the count
        {u"1", u"  ", u"A", 0, 2, true, s1, u"2"},                        // a linked unit: the count
        {u"1", u"A1", u"A", 0, 0, false, s1, u"1.8X1"},
        {u"1", u"  ", u"A", 0.5, 0, false, s1, u"1.8X2X1"},
        {u"1", u"12", u"A", 0.5, 0, false, s1, u"1.8X2X1.2X1"},
        {u"1", u"12", u"A", 0, 0, false, s1, u"(1.8X2-0.6X0.3)X1.2X1"},
        {u"1", u" 5", u"A", 0, 0, false, s3, u"(1.8X(2-0.3)+0.6X0.3)X0.5X1"},
        {u"1", u"12", u"A", 0, 0, false, fitting(1.8, 2, 1, u"9"), u"1.8X2X1.2X1"},
        {u"1", u"  ", u"B", 0, 0, false, s3, u"(1.8X2+2X2-0.6)X1"},
        {u"1", u"  ", u"E", 0, 0, false, s2, u"(2.1X2+0.3X2)X1"},
        {u"1", u"  ", u"F", 0, 2, false, s3, u"(1.8X2+0.3X2)X2"},
        {u"1", u"  ", u"e", 0, 0, false, s1, u"(2X2+0.6)X 1"},           // the table as printed
        {u"1", u"  ", u"G", 0, 0, false, s3, u"2X 1"},
        {u"1", u"  ", u"H", 0, 0, false, fitting(1.8, 2, 3), u"1.8X3"},
        {u"1", u"  ", u" ", 0, 0, false, s1, u"(1.8X2-0.6X0.3)X1"},
        {u"1", u"  ", u" ", 0, 0, false, fitting(1.8, 2, 1, u"13"), u"(1.8X2)X1"}, // shape keys 1, 2, 3 literally
        {u"1", u"  ", u"J", 0, 0, false, s1, u"99999999"},
        {u"1", u"  ", nullptr, 0, 0, false, s1, u"0"},
        {u"1", u"  ", u"A", 0, 1234, false, s1, u"(1.8X2+2X2)X234"},     // at most three digits of n
        {u"1", u"  ", u"A", 0, 0, false, fitting(0, 0, 2), u"(1X2+1X2)X2"},  // 0 read as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.shown).toStdString());
        const auto pattern = c.pattern ? std::optional<QString>(QString::fromUtf16(c.pattern)) : std::nullopt;
        EXPECT_EQ(DisplayFormula(c.cls, c.factor, pattern, c.ownLength, c.itemCount, c.linked, c.f, 2),
                  QString::fromUtf16(c.shown));
    }
}

} // namespace calc_quantities_test
