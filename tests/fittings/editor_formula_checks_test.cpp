// The six formula checks of fittings in their order, and the check of A and
// B in a circle or a fitting without a shape.
#include "fittings/editor/mdl_tategu_spd.h"

#include <gtest/gtest.h>

#include <vector>

namespace editor_formula_checks_test {

using namespace fittings::MdlTateguSpd;

TEST(FittingFormulaChecks, FirstFailingCheck)
{
    struct Case {
        const char16_t* formula;
        int failing; // 0 passes all
    };
    const Case cases[] = {
        {u"(W+H)*2", 0},
        {u"W*H", 0},
        {u"1", 0},
        {u"-W*2", 0},
        {u"", 1},
        {u"   ", 1},
        {u"W*C", 2},
        {u"W*2%", 3},
        {u"W * H", 3},      // a blank inside
        {u"(W+H*2", 4},
        {u")W+H(", 5},      // equal counts, bad order
        {u"2(W+1)", 5},     // "(" after a digit
        {u"(-W)", 5},       // "-" after "("
        {u"W..2", 5},
        {u".5*W", 5},       // a point without a digit before it
        {u"W**2", 5},
        {u"WH", 5},
        {u"W*h", 6},        // lower case passes 2 and 3, fails the evaluation
        {u"W*", 6},         // the end is not judged by the order check
        {u"W/(H-1)", 6},    // 1/(1-1)
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChkShiki_First(c.formula), c.failing) << QString::fromUtf16(c.formula).toStdString();
    // Each check reports only in mode 1.
    EXPECT_TRUE(ChkShiki_Empty(u"", u"", CheckMode::Judge));
    EXPECT_FALSE(ChkShiki_Empty(u"", u"", CheckMode::Skip));
    EXPECT_FALSE(ChkShiki_Keisan(u"W*h", u"", CheckMode::Skip));
    EXPECT_TRUE(fittings::MdlTateguSpdType::ChkShiki_KeisanType(u"W*h", u"", fittings::MdlTateguSpd::CheckMode::Judge));
}

// The one-pass check of the recalculation agrees with checks 1, 3, 4 and 5
// run one by one, over every formula of up to four characters from an
// alphabet of the characters that matter (blanks, both cases, a letter that
// is no variable, a double-byte digit).
TEST(FittingFormulaChecks, OnePassTextCheckAgreesWithTheSingleChecks)
{
    const QString alphabet = QStringLiteral(" 1.W(h)-*/Xa１");
    const auto single = [](QStringView f) {
        return ChkShiki_Empty(f, u"", CheckMode::Judge) || ChkShiki_Moji(f, u"", CheckMode::Judge)
               || ChkShiki_Kakko(f, u"", CheckMode::Judge) || ChkShiki_Syntax(f, u"", CheckMode::Judge);
    };
    int passing = 0;
    std::vector<qsizetype> at;
    for (int length = 0; length <= 4; ++length) {
        at.assign(length, 0);
        for (;;) {
            QString f;
            for (qsizetype i : at)
                f += alphabet[i];
            ASSERT_EQ(ChkShiki_Text(f), single(f)) << "\"" << f.toStdString() << "\"";
            passing += !single(f);
            int i = length - 1;
            while (i >= 0 && ++at[i] == alphabet.size())
                at[i--] = 0;
            if (i < 0)
                break;
        }
    }
    EXPECT_GT(passing, 100); // the table holds passing formulas, not only failures
    for (const char16_t* f : {u"  (W+H)*2 ", u"W*(H-0.5)+A*B", u"(W", u"W)", u" ", u"1..2"})
        EXPECT_EQ(ChkShiki_Text(f), single(f)) << QString::fromUtf16(f).toStdString();
}

TEST(FittingFormulaChecks, AAndBInACircle)
{
    EXPECT_TRUE(ChkShiki_AB(u"W*A", u"", CheckMode::Judge, u"13"));
    EXPECT_TRUE(ChkShiki_AB(u"W*A", u"", CheckMode::Judge, u" "));
    EXPECT_FALSE(ChkShiki_AB(u"W*A", u"", CheckMode::Judge, u"5"));
    EXPECT_FALSE(ChkShiki_AB(u"W*H", u"", CheckMode::Judge, u"13"));
    EXPECT_FALSE(ChkShiki_AB(u"W*b", u"", CheckMode::Skip, u"13"));
    EXPECT_TRUE(IsAlphaChar(u'z'));
    EXPECT_FALSE(IsAlphaChar(u'１'));
    EXPECT_TRUE(IsWHABChar(u'h'));
    EXPECT_FALSE(IsABChar(u'W'));
}

} // namespace editor_formula_checks_test
