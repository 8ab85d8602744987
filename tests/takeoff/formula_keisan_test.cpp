// The calculator of plain arithmetic texts and the evaluator of long formula
// texts.
#include "formula_fake.h"
#include "takeoff/formula/cls_keisan.h"
#include "takeoff/formula/moda08_calc.h"

#include <gtest/gtest.h>

namespace formula_keisan_test {

namespace {

// A sign may stand before a number but not before a parenthesis or another sign, and blanks and
// exponents give ERR. An unclosed parenthesis gives ERR too, whereas a surplus closing one does
// not: 1+2) answers 3.
TEST(ClsKeisan, AnswersAsText)
{
    struct K { QString text; const char* answer; };
    const K cases[] = {
        {"", ""},
        {"0", "0"},
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"10/4", "2.5"},
        {"1 + 2", "ERR"},
        {"(1+2", "ERR"},
        {"1+2)", "3"},
        {"1+2)5", "5"},
        {"(1)2", "1"},
        {"5/0", "ERR"},
        {"5/(1-1)", "ERR"},
        {"1.2.3", "ERR"},
        {"-2*3", "-6"},
        {"2*-3", "-6"},
        {"+4-+1", "3"},
        {"-(1+2)", "ERR"},
        {"--2", "ERR"},
        {".", "ERR"},
        {"1.", "1"},
        {".5", "0.5"},
        {"0.1+0.2", "0.3"},
        {"1/3", "0.333333333333333"},
        {"2*", "ERR"},
        {"*2", "ERR"},
        {"()", "ERR"},
        {"1e5", "ERR"},
        {QString::fromUtf16(u"１+1"), "ERR"},
        {QString(4000, QLatin1Char('(')) + "1" + QString(4000, QLatin1Char(')')), "ERR"},
        {QString(500, QLatin1Char('(')) + "1" + QString(500, QLatin1Char(')')), "1"},
        {"1" + QString(400, QLatin1Char('0')), "ERR"},
        {QString(200, QLatin1Char('9')) + "*" + QString(200, QLatin1Char('9')), "ERR"},
        {"1/" + QString(200, QLatin1Char('9')) + "/" + QString(200, QLatin1Char('9')), "0"},
    };
    ClsKeisan k; // one instance reused, as the callers do
    for (const K& c : cases) {
        // The longest text has 8,001 characters, so the trace shows the first 40.
        SCOPED_TRACE(c.text.left(40).toStdString());
        k.start(c.text);
        EXPECT_EQ(k.Get_Kaitou(), QString::fromLatin1(c.answer));
    }
}

class A08 : public ::testing::Test {
protected:
    int run(const QString& text)
    {
        // Starting from -1 shows that a 0 after a failure was written by the evaluator and not
        // left over.
        result = -1;
        return modA08Calc::A08_SikiCal(text, result, source);
    }
    formula_test::Fake stand;
    // Keeps a pointer to stand, so both live in the fixture. The 42, 010 and 2 are what a fitting
    // query has to carry.
    modA08Calc::FittingSource source{&stand, 42, u"010", 2};
    double result = 0;
};

TEST_F(A08, EvaluatesAndRoundsToTwoDecimals)
{
    struct L { const char* text; double value; };
    // Rounding happens once, at the end: 2/3*3 gives 2, while a quotient rounded to 0.67 would
    // give 2.01. 2.005*1 goes up to 2.01 although the nearest double to 2.005 lies just below it.
    const L cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"10/3", 3.33},
        {"2.005*1", 2.01},
        {"-3*2", -6},
        {"(-3)*2", -6},
        {"((1+2)*(3+4))", 21},
        {"D1*2", 4.8},
        {"W1", 0.4},           // no 0.5 rule here
        {" 2 *3 ", 6},
        {"10/4*2-1", 4},
        {"1-2-3", -4},
        {"+5", 5},
        {"1,000+1", 1001},      // read as the variant conversion reads numbers
        {"2/3*3", 2},
    };
    for (const L& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(QString::fromLatin1(c.text)), modA08Calc::kOk);
        EXPECT_DOUBLE_EQ(result, c.value);
    }
    run("D1*2");
    EXPECT_EQ(stand.last.roomKey, 42);
    EXPECT_EQ(stand.last.kind, 2);
    EXPECT_EQ(stand.lastPart, u"010");
}

TEST_F(A08, FailuresGiveCode99AndZero)
{
    // Stricter than ClsKeisan in places: 3*-2 and 1+2) fail here, while the calculator answers
    // 2*-3 with -6 and 1+2) with 3. A failed lookup fails the whole text.
    const char* cases[] = {
        "3*-2", "1 2*3", "5/0", "(1+2", "1+2)", "", "()", "2(3)", "*2", "2*", "1+", "FAIL+1",
        "1e400*1", "99999999999999*1",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run(QString::fromLatin1(c)), modA08Calc::kFailed);
        EXPECT_EQ(result, 0);
    }
}

TEST_F(A08, WithoutResolverSymbolsAreZero)
{
    // Without a resolver D1 counts as 0 and the evaluation goes on: 0 + 1.5.
    source.resolver = nullptr;
    EXPECT_EQ(run("D1+1.5"), modA08Calc::kOk);
    EXPECT_DOUBLE_EQ(result, 1.5);
}

} // namespace

} // namespace formula_keisan_test
