// The formula engine on worked cases, in double and fixed-point mode, with
// both displays checked beside the value.
#include "formula_fake.h"
#include "takeoff/formula/d9_cal.h"

#include "common/rounding.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace formula_d9cal_test {

using namespace D9_Cal;
using formula_test::cur;

namespace {

// Fixture for the engine tests. The test framework builds a new object per test, so registers,
// options and displays set in one test cannot reach another. Within one test they do persist
// between calls, which is why the loops below clear or refill parts of the context by hand.
class FormulaTest : public ::testing::Test {
protected:
    // The context holds plain pointers to the fake resolver and the error list. Both are members
    // of the same fixture, so they exist as long as the context that refers to them.
    void SetUp() override
    {
        formula_test::fillRoom(ctx);
        ctx.resolver = &stand;
        ctx.errors = &errors;
    }

    // The engine appends to the displays, so they are emptied first and afterwards hold the text
    // of this one evaluation. Registers, options and error rows are left alone. The fourth
    // argument is the kind handed on to the lookups, here 1.
    Result<double> dbl(QStringView f, QStringView autoCode = u" ", QStringView line = u"1")
    {
        ctx.clearDisplays();
        return SikiCal_Dbl(ctx, f, autoCode, 1, line);
    }
    // Same steps as dbl() in fixed-point mode, so that a test can run one formula through both and
    // compare the value and the displays.
    Result<Currency> fixed(QStringView f, QStringView autoCode = u" ", QStringView line = u"1")
    {
        ctx.clearDisplays();
        return SikiCal_Cur(ctx, f, autoCode, 1, line);
    }

    formula_test::Fake stand;
    FormulaErrorList errors;
    Context ctx;
};

// One formula with its value in both modes and the two displays. The displays are stated once
// because they come from the operands and not from the rounded result: 0.0000000001 is 0 in
// fixed-point mode but still shows 1E-10.
struct Case {
    const char16_t* formula;
    double value;         // double mode
    // Kept as text so that the expected amount is parsed as a decimal and does not pass through a
    // double first.
    const char* fixedVal; // fixed-point mode, as decimal text
    const char16_t* disp; // value display
    const char16_t* kigo; // symbol display
};

// Displays that are the same in both modes.
const Case kCases[] = {
    {u"1.2.5", 1.25, "1.25", u"1.25", u"1.25"},
    {u"-A+5", 1.5, "1.5", u"0-3.50+5", u"0-A[3.50]+5"},
    {u"+2*3", 6, "6", u"0+2X3", u"0+2X3"},
    {u"1 2", 12, "12", u"12", u"12"},
    {u"  7 ", 7, "7", u"7", u"7"},
    {u"1.50*2", 3, "3", u"1.50X2", u"1.50X2"},
    {u"3.*007", 21, "21", u"3X7", u"3X7"},
    {u"00.5+0.123456789", 0.623456789, "0.6235", u"0.5+0.123456789", u"0.5+0.123456789"},
    {u"1.1234567890", 1.123456789, "1.1235", u"1.123456789", u"1.123456789"},
    {u"0.0000000001", 1e-10, "0", u"1E-10", u"1E-10"},
    {u"A*2+G", 8.25, "8.25", u"3.50X2+G[1.25]", u"A[3.50]X2+G[1.25]"},
    {u"2*(A+B)", 11.5, "11.5", u"2X(3.50+2.25)", u"2X(A[3.50]+B[2.25])"},
    {u"F", 0.1255, "0.1255", u"0.126", u"F[0.126]"},
    {u"c", 1.005, "1.005", u"1.01", u"c[1.01]"},
    {u"S+L-N", -6.725, "-6.725", u"7.88+11.50-26.10", u"S[7.88]+L[11.50]-N[26.10]"},
    {u"t+D", 0.6, "0.6", u"0.00+0.60", u"t[0.00]+D[0.60]"},
    {u"H", 1.5, "1.5", u"H[1.5]", u"H[1.50]"},
    {u"X+Z", 0, "0", u"X[0]+Z[0]", u"X[0.00]+Z[0.00]"},
    {u"I", 0.1234, "0.1234", u"I[0.1234]", u"I[0.1234]"},
    {u"aa*2", 6.5, "6.5", u"X2", u"aa[3.25]X2"},
    {u"ab+ma+xy", 1.923, "1.923", u"++", u"ab[1.12]+ma[0.80]+xy[0.00]"},
    {u"D1*2", 4.8, "4.8", u"D1X2", u"D1[2.40]X2"},
    {u"W1", 0, "0", u"W1", u"W1[0.00]"},
    {u"W1:W", 0.4, "0.4", u"W1:W", u"W1:W[0.40]"},
    {u"K1+P1", 0, "0", u"K1+P1", u"K1[0.00]+P1[0.00]"},
    {u"LONGFITTINGNAME", 1.125, "1.125", u"LONGFITTIN", u"LONGFITTIN[1.125]"},
    {u"A B", 7, "7", u"AB", u"AB[7.00]"},
    {u"(1+2", 3, "3", u"(1+2", u"(1+2"},
    {u"1+2)*5", 3, "3", u"1+2", u"1+2"},
    {u"2A", 2, "2", u"2", u"2"},
    {u"3.5.", 3.5, "3.5", u"3.5", u"3.5"},
    {u"1+6/(2-2)", 1, "1", u"1+6/(2-2)", u"1+6/(2-2)"},
    {u"5/0*3", 0, "0", u"5/0X3", u"5/0X3"},
    {u"2*3+4*5-6/3", 24, "24", u"2X3+4X5-6/3", u"2X3+4X5-6/3"},
    {u"10-2-3", 5, "5", u"10-2-3", u"10-2-3"},
    {u"1+2＋3", 3, "3", u"1+2", u"1+2"},
    {u"（1）", 0, "0", u"", u""},
    {u"()", 0, "0", u"()", u"()"},
};

// Runs each row twice on one context. A formula that ends early is no failure here: "1+2)*5" stops
// at the unmatched bracket with 3, and "2A" stops after the 2. A division by zero gives 0 for its
// term, so 1+6/(2-2) is 1.
TEST_F(FormulaTest, ValuesAndDisplaysInBothModes)
{
    for (const Case& c : kCases) {
        const QString f = QString::fromUtf16(c.formula);
        SCOPED_TRACE(f.toStdString());
        const auto d = dbl(f);
        ASSERT_TRUE(d.ok());
        EXPECT_DOUBLE_EQ(d.value, c.value);
        EXPECT_EQ(ctx.Siki_DispStr, QString::fromUtf16(c.disp));
        EXPECT_EQ(ctx.Siki_KigoDispStr, QString::fromUtf16(c.kigo));

        // The second helper call empties the displays again, so the checks after it see the text
        // of the fixed-point run and not that of the double run.
        const auto x = fixed(f);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.value, cur(c.fixedVal));
        EXPECT_EQ(ctx.Siki_DispStr, QString::fromUtf16(c.disp));
        EXPECT_EQ(ctx.Siki_KigoDispStr, QString::fromUtf16(c.kigo));
    }
}

// The calculation run's notes: E of a roof room with three decimals when the
// slope coefficient has three, and with Opt_10 2 memory symbols noted with
// their formulas expanded and fitting symbols with their deduction formulas
// (the value display keeps the value). Without the
// run's memory texts (the screen) both stay as they are.
TEST_F(FormulaTest, CalculationRunNotesRoofDimensionAndExpandedMemories)
{
    // One text for each of the letters G to Z, indexed from G. Letters without a text expand to
    // empty brackets, as in K[]. J refers to itself, and its inner J also comes out as J[], which
    // ends the expansion.
    std::array<QString, 20> texts;
    texts['G' - 'G'] = QStringLiteral("B");
    texts['H' - 'G'] = QStringLiteral("A*2+G");
    texts['J' - 'G'] = QStringLiteral("J+1");
    texts['P' - 'G'] = QStringLiteral("E+F+S+c+u");
    const struct {
        // With 2 the notes are expanded, with 0 and 1 they keep the value: D1 reads D1[0.60*4.00]
        // under 2 and D1[2.40] under 0. Memory letters also need the run's texts, otherwise H
        // stays H[1.50] even under 2.
        int kigoDsp;
        // Three decimals for E need both this option and shape 6. The rows switch off one of the
        // two at a time, and E then falls back to 2.40.
        bool runTexts, roofE3;
        char16_t shape;
        const char16_t *formula, *disp, *kigo;
    } cases[] = {
        {2, true, false, u'1', u"H", u"H[1.5]", u"H[A[3.50]*2+G[B[2.25]]]"},
        {2, true, false, u'1', u"K+1", u"K[0]+1", u"K[]+1"},
        {2, true, true, u'6', u"P", u"P[0]", u"P[E[2.400]+F[0.126]+S[7.88]+c[1.01]+u]"},
        {2, true, false, u'6', u"P", u"P[0]", u"P[E[2.40]+F[0.126]+S[7.88]+c[1.01]+u]"},
        {2, true, false, u'1', u"J", u"J[2]", u"J[J[]+1]"},
        {2, true, false, u'1', u"D1*2", u"D1X2", u"D1[0.60*4.00]X2"},
        {0, true, false, u'1', u"D1*2", u"D1X2", u"D1[2.40]X2"},
        {0, true, true, u'6', u"E*2", u"2.400X2", u"E[2.400]X2"},
        {0, true, true, u'1', u"E*2", u"2.40X2", u"E[2.40]X2"},
        {1, true, false, u'1', u"H", u"H[1.5]", u"H[1.50]"},
        {2, false, false, u'1', u"H", u"H[1.5]", u"H[1.50]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.formula).toStdString() + " mode " + std::to_string(c.kigoDsp));
        ctx.Opt_KigoDsp = static_cast<std::uint8_t>(c.kigoDsp);
        // The context points into the local array, so the array has to stay in place for the
        // evaluations of this loop. The null pointer stands for a run without memory texts.
        ctx.Memory_SikiText = c.runTexts ? texts.data() : nullptr;
        ctx.Opt_RoofE3 = c.roofE3;
        ctx.Heya_KeijoType = QChar(c.shape);
        ASSERT_TRUE(dbl(QString::fromUtf16(c.formula)).ok());
        EXPECT_EQ(ctx.Siki_DispStr, QString::fromUtf16(c.disp));
        EXPECT_EQ(ctx.Siki_KigoDispStr, QString::fromUtf16(c.kigo));
    }
}

TEST_F(FormulaTest, FixedPointRoundsProductsAndQuotientsToFourDecimalsTiesToEven)
{
    // Pairs the fixed-point result with the unrounded double result of the same formula, for
    // instance M/N = 27.6/26.1, which is 1.0575 in fixed-point mode and stays 1.0574... in double
    // mode.
    struct Fx { const char16_t* formula; const char* fixedVal; double dblVal; };
    const Fx cases[] = {
        {u"0.0003*0.5", "0.0002", 0.00015},    // 0.00015: tie to the even 2
        {u"0.0001*0.5", "0", 0.00005},         // 0.00005: tie to the even 0
        {u"0.0001*0.51", "0.0001", 0.000051},
        {u"1.00005", "1", 1.00005},            // typed decimals beyond four, tie to even
        {u"1.00015", "1.0002", 1.00015},
        {u"1/3", "0.3333", 1.0 / 3},
        {u"2/3", "0.6667", 2.0 / 3},
        {u"M/N", "1.0575", 27.6 / 26.1},
        {u"0.12345678901234", "0.1235", 0.12345678901234},
    };
    for (const Fx& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.formula).toStdString());
        const auto x = fixed(QString::fromUtf16(c.formula));
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.value, cur(c.fixedVal));
        const auto d = dbl(QString::fromUtf16(c.formula));
        ASSERT_TRUE(d.ok());
        EXPECT_DOUBLE_EQ(d.value, c.dblVal);
    }
}

// Both modes have to report the same fault, so a formula cannot be refused in one and pass in the
// other for syntax, memory letter, suffix or lookup reasons.
TEST_F(FormulaTest, FailuresInBothModes)
{
    struct Bad { const char16_t* formula; Fault fault; };
    // A sign is accepted at the start of a formula, where -A+5 reads as 0-A+5, but not after an
    // operator or an opening bracket: A*-B and 2*(-3) lack an operand. A decimal point without a
    // leading digit, as in 1+.5, counts as a missing operand too.
    const Bad cases[] = {
        {u"1+", Fault::MissingOperand},
        {u"A*-B", Fault::MissingOperand},
        {u"*2", Fault::MissingOperand},
        {u"/2", Fault::MissingOperand},
        {u"1+.5", Fault::MissingOperand},
        {u"2*(-3)", Fault::MissingOperand},
        {u"1+（2）", Fault::MissingOperand},
        {u"u", Fault::NoMemorySlot},
        {u"2*z", Fault::NoMemorySlot},
        {u"2=2aB", Fault::RegisterName},
        {u"2=21B", Fault::RegisterName},
        {u"2=2A", Fault::SuffixCut},
        {u"2=", Fault::SuffixCut},
        {u"2= 2 ", Fault::SuffixCut},
        {u"zz+1", Fault::LookupFailed},
        {u"FAIL", Fault::LookupFailed},
    };
    // The registers are not cleared between the cases, so the check after the loop covers the
    // suffixes of the whole table.
    for (const Bad& c : cases) {
        const QString f = QString::fromUtf16(c.formula);
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(dbl(f).fault, c.fault);
        EXPECT_EQ(fixed(f).fault, c.fault);
    }
    // A failed suffix defines no register.
    EXPECT_FALSE(ctx.Reg_Tbl.isDefined(u'A', u'B'));
}

// A fault does not take back text already written. In A*-B the operand A and the multiplication
// sign are in both displays before the minus is refused.
TEST_F(FormulaTest, DisplaysKeepWhatWasAppendedUpToTheFault)
{
    EXPECT_FALSE(dbl(u"A*-B").ok());
    EXPECT_EQ(ctx.Siki_DispStr, u"3.50X");
    EXPECT_EQ(ctx.Siki_KigoDispStr, u"A[3.50]X");
}

TEST_F(FormulaTest, FixedPointRangeAndDecimals)
{
    // Fifteen typed decimals are too many in fixed-point mode. Fourteen are still accepted and
    // rounded to four, as 0.12345678901234 giving 0.1235 in the rounding test shows.
    EXPECT_EQ(fixed(u"0.123456789012345").fault, Fault::TooManyDecimals);
    EXPECT_TRUE(dbl(u"0.123456789012345").ok());
    // The range is checked on products, on sums and on a typed number alone. 922337203685477
    // itself still fits, one more does not.
    EXPECT_EQ(fixed(u"922337203685477*10").fault, Fault::OutOfRange);
    EXPECT_EQ(fixed(u"922337203685477+1").fault, Fault::OutOfRange);
    EXPECT_EQ(fixed(u"9999999999999999").fault, Fault::OutOfRange);
    EXPECT_EQ(fixed(u"922337203685477").value, cur("922337203685477"));
    EXPECT_DOUBLE_EQ(dbl(u"922337203685477*10").value, 9223372036854770.0);
    // A double that overflows fails as well.
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    // A 1 followed by 400 zeros lies beyond the largest double, about 1.8E308, so the fault comes
    // from reading the number and not from an operation.
    EXPECT_EQ(dbl(huge).fault, Fault::OutOfRange);
    EXPECT_EQ(dbl(u"99999999999999999999*99999999999999999999").value, 1e40);
    EXPECT_EQ(ctx.Siki_DispStr, u"1E+20X1E+20");
}

// Typed numbers are cut to fifteen significant digits by rounding, in the value as well as the
// display. 1234567890123.456 becomes 1234567890123.46, yet the display keeps the three decimals
// typed and pads with a zero. Seventeen whole digits switch to exponent form.
TEST_F(FormulaTest, LongNumbersShowFifteenSignificantDigits)
{
    EXPECT_DOUBLE_EQ(dbl(u"1234567890123.456").value, 1234567890123.46);
    EXPECT_EQ(ctx.Siki_DispStr, u"1234567890123.460");
    EXPECT_DOUBLE_EQ(dbl(u"12345678901234567").value, 1.23456789012346e16);
    EXPECT_EQ(ctx.Siki_DispStr, u"1.23456789012346E+16");
}

TEST_F(FormulaTest, EmptyFormulaGivesZeroAndLeavesDisplays)
{
    ctx.Siki_DispStr = QStringLiteral("kept");
    ctx.Siki_KigoDispStr = QStringLiteral("kept too");
    // Called directly and not through dbl(), which would empty the displays and hide whether the
    // engine leaves them untouched.
    const auto r = SikiCal_Dbl(ctx, u"", u" ", 1, u"1");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(ctx.Siki_DispStr, u"kept");
    EXPECT_EQ(ctx.Siki_KigoDispStr, u"kept too");
    EXPECT_EQ(SikiCal_Cur(ctx, u"", u" ", 1, u"1").value, Currency{});
}

// No separator is put between two evaluations: "1+1" followed by "3.50" reads 1+13.50. A caller
// that wants one text per line has to empty the displays in between.
TEST_F(FormulaTest, DisplaysAreAppendedUntilTheCallerEmptiesThem)
{
    ctx.clearDisplays();
    ASSERT_TRUE(SikiCal_Dbl(ctx, u"1+1", u" ", 1, u"1").ok());
    ASSERT_TRUE(SikiCal_Dbl(ctx, u"A", u" ", 1, u"2").ok());
    EXPECT_EQ(ctx.Siki_DispStr, u"1+13.50");
    // Without display building the value is still computed in full: 3.5*2+1.25 = 8.25. The old
    // text is cleared first because the switch governs what is appended, not what is already
    // there.
    ctx.Build_Displays = false;
    ctx.clearDisplays();
    EXPECT_DOUBLE_EQ(SikiCal_Dbl(ctx, u"A*2+G", u" ", 1, u"1").value, 8.25);
    EXPECT_TRUE(ctx.Siki_DispStr.isEmpty());
    EXPECT_TRUE(ctx.Siki_KigoDispStr.isEmpty());
}

// D is used twice and gives two identical rows, both with the line number passed in. The
// evaluation goes on with 0 for D, so the result is 0+0+3.5.
TEST_F(FormulaTest, ZeroDimensionIsReportedPerOccurrenceAndEvaluatesAsZero)
{
    ctx.Heya_Sunpo[3] = {}; // D
    ctx.Chk_ErrMode = true;
    const auto r = dbl(u"D+D+A", u" ", u"7");
    ASSERT_TRUE(r.ok());
    EXPECT_DOUBLE_EQ(r.value, 3.5);
    EXPECT_TRUE(ctx.Chk_ErrFound);
    const FormulaErrorRow row{QStringLiteral("7"), QStringLiteral("E"), QStringLiteral("数式エラー"),
                              QStringLiteral("部屋寸法を入力する")};
    ASSERT_EQ(errors.rows.size(), 2);
    EXPECT_EQ(errors.rows[0], row);
    EXPECT_EQ(errors.rows[1], row);

    // Without a line number, with reporting off, or in fixed mode with a
    // non-zero dimension: no rows.
    errors.rows.clear();
    EXPECT_TRUE(dbl(u"D", u" ", u"").ok());
    EXPECT_TRUE(fixed(u"A", u" ", u"3").ok());
    // Reporting is switched off last, because the two calls before it have to run with it on to
    // show that a missing line number and a non-zero dimension give no row.
    ctx.Chk_ErrMode = false;
    EXPECT_TRUE(fixed(u"D", u" ", u"3").ok());
    EXPECT_TRUE(errors.rows.isEmpty());
}

// Only a room dimension A to F that is 0 is one the user has to enter: a
// zero room value, a zero shape side and a side beyond the room's shape read
// 0 without a report.
TEST_F(FormulaTest, OnlyZeroDimensionsAreReported)
{
    struct Zx {
        const char16_t* formula;
        int zeroDim;   // index of Heya_Sunpo set to 0, -1 none
        int zeroValue; // index of Heya_Menseki set to 0, -1 none
        int rows;      // report rows expected
    };
    // Each row sets at most one stored value to zero. E+E expects two rows because a report
    // belongs to the occurrence, while the area values and the shape sides expect none.
    const Zx cases[] = {
        {u"A+1", 0, -1, 1},   {u"F*2", 5, -1, 1},   {u"E+E", 4, -1, 2},
        {u"S+1", -1, 0, 0},   {u"L+1", -1, 1, 0},   {u"M+1", -1, 2, 0},
        {u"N+1", -1, 3, 0},   {u"d+1", -1, -1, 0},  {u"t+s", -1, -1, 0},
        {u"a+B", -1, -1, 0},
    };
    for (int mode = 0; mode < 2; ++mode) {
        for (const Zx& c : cases) {
            SCOPED_TRACE(QString::fromUtf16(c.formula).toStdString() + (mode ? " fixed" : " double"));
            // Refills the room, since the case before may have set one of its values to zero.
            formula_test::fillRoom(ctx);
            if (c.zeroDim >= 0)
                ctx.Heya_Sunpo[c.zeroDim] = {};
            if (c.zeroValue >= 0)
                ctx.Heya_Menseki[c.zeroValue] = {};
            ctx.Chk_ErrMode = true;
            // The found flag and the rows are reset per case, so that a report from an earlier
            // formula cannot satisfy the checks of this one.
            ctx.Chk_ErrFound = false;
            errors.rows.clear();
            const bool ok = mode == 0 ? dbl(c.formula).ok() : fixed(c.formula).ok();
            ASSERT_TRUE(ok);
            EXPECT_EQ(errors.rows.size(), c.rows);
            EXPECT_EQ(ctx.Chk_ErrFound, c.rows > 0);
        }
    }
}

// The suffix =2AB stores the value of the line in register AB. The value display leaves the suffix
// out, the symbol display shows it. A later AB then reads the register and no longer goes to the
// resolver, so AB/2 is 8.25/2 = 4.125.
TEST_F(FormulaTest, RegisterDefinedByAnEarlierLineSuffix)
{
    // The worked example: A = 3.5, G = 1.25.
    auto r = dbl(u"A*2+G=2AB");
    ASSERT_TRUE(r.ok());
    EXPECT_DOUBLE_EQ(r.value, 8.25);
    EXPECT_EQ(ctx.Siki_DispStr, u"3.50X2+G[1.25]");
    EXPECT_EQ(ctx.Siki_KigoDispStr, u"A[3.50]X2+G[1.25]=2AB");
    EXPECT_TRUE(ctx.Reg_Tbl.isDefined(u'A', u'B'));
    EXPECT_DOUBLE_EQ(ctx.Reg_Tbl.value(u'A', u'B'), 8.25);

    r = dbl(u"AB/2");
    EXPECT_DOUBLE_EQ(r.value, 4.125);
    EXPECT_EQ(ctx.Siki_DispStr, u"AB[8.25]/2");
    EXPECT_EQ(ctx.Siki_KigoDispStr, u"AB[8.25]/2");

    // Before the suffix the same letters were a fitting symbol (AB = 7).
    ctx.Reg_Tbl.clear();
    // With the registers cleared, AB is undefined again and is looked up as a fitting symbol; the
    // fake records the name it was asked for.
    EXPECT_DOUBLE_EQ(dbl(u"AB").value, 7);
    EXPECT_EQ(stand.lastSymbol, u"AB");
}

// Plane 0 of the table holds the value and plane 1 the defined flag. Register XY sits at row Y,
// column X, and the last check makes sure that the mirrored register YX stays undefined.
TEST_F(FormulaTest, RegisterIsIndexedBySecondThenFirstLetter)
{
    ASSERT_TRUE(dbl(u"5=2XY").ok());
    EXPECT_EQ(ctx.Reg_Tbl.cell[0]['Y' - 'A']['X' - 'A'], 5);
    EXPECT_EQ(ctx.Reg_Tbl.cell[1]['Y' - 'A']['X' - 'A'], 1);
    EXPECT_EQ(ctx.Reg_Tbl.cell[1]['X' - 'A']['Y' - 'A'], 0);
}

// The digit after = selects what goes into the register. 2 takes the line value. 0 takes the
// inside of a bracket, 3+4 = 7 in the nested case, or 0 without a bracket. 1 adds the formula of
// the automatic code to the line, 2+7.875 = 9.875, and 3 takes that formula alone, 7.875. An
// unknown digit such as 9 adds 0 but still defines the register.
TEST_F(FormulaTest, SuffixModesInBothModes)
{
    struct Sx {
        const char16_t* formula;
        const char16_t* autoCode;
        double line;
        double reg;
        // The inner evaluation appends its own text to the value display: a line of 2 followed by
        // the area 7.88 reads 27.88. The symbol display leaves that text out, except for the shot
        // side aa, which appears before the suffix.
        const char16_t* disp;
        const char16_t* kigo;
    };
    const Sx cases[] = {
        {u"2=2AB", u" ", 2, 2, u"2", u"2=2AB"},
        {u"(A+B)*2=0AB", u" ", 11.5, 5.75, u"(3.50+2.25)X23.50+2.25", u"(A[3.50]+B[2.25])X2=0AB"},
        {u"((1+2)*(3+4))=0AB", u" ", 21, 7, u"((1+2)X(3+4))3+4", u"((1+2)X(3+4))=0AB"},
        {u"(A)+(1=0AB", u" ", 4.5, 3.5, u"(3.50)+(13.50", u"(A[3.50])+(1=0AB"},
        {u"5=0AB", u" ", 5, 0, u"5", u"5=0AB"},
        {u"()=0AB", u" ", 0, 0, u"()", u"()=0AB"},
        {u"2=1AB", u"1", 2, 9.875, u"27.88", u"2=1AB"},
        {u"2=3AB", u"1", 2, 7.875, u"27.88", u"2=3AB"},
        {u"2=3AB", u"2", 2, 27.6, u"211.50X2.40", u"2=3AB"},
        {u"2=1AB", u"4", 2, 5.25, u"2", u"2aa[3.25]=1AB"},
        {u"2=3AB", u"8", 2, 0, u"2", u"2=3AB"},
        {u"2=9AB", u" ", 2, 0, u"2", u"2=9AB"},
        {u"2= 2 A B junk", u" ", 2, 2, u"2", u"2=2AB"},
        {u"(1=2AB)", u" ", 1, 1, u"(1", u"(1=2AB"},
    };
    for (int mode = 0; mode < 2; ++mode) {
        for (const Sx& c : cases) {
            const QString f = QString::fromUtf16(c.formula);
            SCOPED_TRACE(f.toStdString() + (mode ? " fixed" : " double"));
            // Suffixes add to what the register already holds, so without this the second case
            // would start from the result of the first.
            ctx.Reg_Tbl.clear();
            double line;
            if (mode == 0) {
                const auto r = dbl(f, QString::fromUtf16(c.autoCode));
                ASSERT_TRUE(r.ok());
                line = r.value;
            } else {
                const auto r = fixed(f, QString::fromUtf16(c.autoCode));
                ASSERT_TRUE(r.ok());
                // The fixed-point amount is turned into a double so that both modes share the
                // checks below.
                line = r.value.toDouble();
            }
            EXPECT_DOUBLE_EQ(line, c.line);
            EXPECT_TRUE(ctx.Reg_Tbl.isDefined(u'A', u'B'));
            EXPECT_DOUBLE_EQ(ctx.Reg_Tbl.value(u'A', u'B'), c.reg);
            EXPECT_EQ(ctx.Siki_DispStr, QString::fromUtf16(c.disp));
            EXPECT_EQ(ctx.Siki_KigoDispStr, QString::fromUtf16(c.kigo));
            // The inner evaluations of a suffix must leave this at 0. It is checked after each
            // case because the same context serves the next one.
            EXPECT_EQ(ctx.Siki_KigoDspOff, 0);
        }
    }
}

// Two suffixes on one register add up: 1.005+0.004 = 1.009. With the option set, each addition is
// rounded to two decimals before it is added, half away from zero, so 0.004 contributes nothing
// and -0.125 counts as -0.13.
TEST_F(FormulaTest, RegistersAccumulateAndRoundWithTheLineTotalOption)
{
    ASSERT_TRUE(dbl(u"1.005=2AB").ok());
    ASSERT_TRUE(dbl(u"0.004=2AB").ok());
    EXPECT_DOUBLE_EQ(ctx.Reg_Tbl.value(u'A', u'B'), 1.009);

    ctx.Reg_Tbl.clear();
    ctx.Opt_GyokeiSiji = 1;
    const auto r = dbl(u"1.005=2AB");
    EXPECT_DOUBLE_EQ(r.value, 1.005); // the line keeps its own value
    ASSERT_TRUE(dbl(u"0.004=2AB").ok());
    ASSERT_TRUE(dbl(u"-0.125=2AB").ok());
    EXPECT_DOUBLE_EQ(ctx.Reg_Tbl.value(u'A', u'B'), 0.88); // 1.01 + 0 - 0.13

    ctx.Reg_Tbl.clear();
    ASSERT_TRUE(fixed(u"1.005=2AB").ok());
    ASSERT_TRUE(fixed(u"-0.125=2AB").ok());
    EXPECT_DOUBLE_EQ(ctx.Reg_Tbl.value(u'A', u'B'), 0.88);
}

// With the line total option, an addition whose rounding leaves the
// fixed-point range is reported by the rounding and adds 0; the line keeps
// its value and the register is defined.
TEST_F(FormulaTest, LineTotalRoundingBeyondTheFixedRangeAddsZero)
{
    // Records message boxes in place of showing them, so the test can count the boxes a rounding
    // raises.
    auto messages = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(messages);
    ctx.Opt_GyokeiSiji = 1;
    struct Rx {
        const char16_t* formula;
        double line;
        double reg; // register AB afterwards (it starts at 5)
        int boxes;
    };
    // The border is where a hundred times the value leaves the fixed-point range: 9223372036854
    // gives 922337203685400, which is below 922337203685477.5807, while 9223372036855 gives
    // 922337203685500, which is above it. The bracket row reaches the same rounding through suffix
    // mode 0.
    const Rx cases[] = {
        {u"9223372036854=2AB", 9223372036854, 9223372036859, 0},   // the last value that rounds
        {u"9223372036855=2AB", 9223372036855, 5, 1},               // beyond: the addition is 0
        {u"10000000000000*1000=2AB", 1e16, 5, 1},
        {u"0-10000000000000=2AB", -1e13, 5, 1},
        {u"(10000000000000)+1=0AB", 10000000000001, 5, 1},
    };
    for (int mode = 0; mode < 2; ++mode) {
        for (const Rx& c : cases) {
            const QString f = QString::fromUtf16(c.formula);
            SCOPED_TRACE(f.toStdString() + (mode ? " fixed" : " double"));
            // This leaves out the product 1e16 in fixed-point mode. The other lines are about 1e13
            // in size and run in both modes.
            if (mode == 1 && c.line > 9e14)
                continue; // beyond the fixed-point range before any register
            messages->clear();
            ctx.Reg_Tbl.clear();
            // Only the value is seeded, not the defined flag. The later check of the flag
            // therefore shows that the suffix sets it even when its addition is 0, and the 5 shows
            // that nothing else was added.
            ctx.Reg_Tbl.cell[0]['B' - 'A']['A' - 'A'] = 5;
            double line = 0;
            if (mode == 0) {
                const auto r = dbl(f);
                ASSERT_TRUE(r.ok());
                line = r.value;
            } else {
                const auto r = fixed(f);
                ASSERT_TRUE(r.ok());
                line = r.value.toDouble();
            }
            EXPECT_DOUBLE_EQ(line, c.line);
            EXPECT_TRUE(ctx.Reg_Tbl.isDefined(u'A', u'B'));
            EXPECT_DOUBLE_EQ(ctx.Reg_Tbl.value(u'A', u'B'), c.reg);
            // A fatal check, because the title below is read from the first recorded call and
            // there has to be one.
            ASSERT_EQ(messages->calls().size(), size_t(c.boxes));
            if (c.boxes) {
                EXPECT_EQ(messages->calls()[0].title, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
            }
        }
    }
    // The installed messages are shared beyond this fixture, so they are taken out again before
    // other tests run.
    platform::Messages::install(nullptr);
}

TEST_F(FormulaTest, RegisterNotes)
{
    struct Nx { double reg; const char16_t* disp; const char16_t* kigo; };
    // The value display gives the plain number. The symbol display pads to two decimals, 3 as
    // 3.00, keeps longer fractions as they are, and stops at ten decimals, so that 1e-12 shows as
    // ten zeros.
    const Nx cases[] = {
        {8.25, u"AB[8.25]", u"AB[8.25]"},
        {3, u"AB[3]", u"AB[3.00]"},
        {0.125, u"AB[0.125]", u"AB[0.125]"},
        {0.1234567891234, u"AB[0.1234567891234]", u"AB[0.1234567891]"},
        {1e-12, u"AB[1E-12]", u"AB[0.0000000000]"},
        {-2.5, u"AB[-2.5]", u"AB[-2.50]"},
    };
    for (const Nx& c : cases) {
        SCOPED_TRACE(c.reg);
        ctx.Reg_Tbl.clear();
        // The cell is written directly so that the register holds exactly this double. The flag on
        // the next line is needed too; without it AB would be looked up as a fitting.
        ctx.Reg_Tbl.cell[0]['B' - 'A']['A' - 'A'] = c.reg;
        ctx.Reg_Tbl.cell[1]['B' - 'A']['A' - 'A'] = 1;
        EXPECT_DOUBLE_EQ(dbl(u"AB").value, c.reg);
        EXPECT_EQ(ctx.Siki_DispStr, QString::fromUtf16(c.disp));
        EXPECT_EQ(ctx.Siki_KigoDispStr, QString::fromUtf16(c.kigo));
    }
    // A fitting's note is its plain text beyond two decimals.
    EXPECT_DOUBLE_EQ(dbl(u"T3").value, 0); // 0.3333333 falls under the 0.5 rule
    // With this option small openings count: T3 and W1, which otherwise read 0, give 0.3333333+0.4
    // = 0.7333333.
    ctx.Opt_TateguKaiko = 1;
    EXPECT_DOUBLE_EQ(dbl(u"T3+W1").value, 0.7333333);
    EXPECT_EQ(ctx.Siki_KigoDispStr, u"T3[0.3333333]+W1[0.40]");
    // In fixed-point mode the looked-up value is reduced to four decimals before it is noted, so
    // the note is shorter than in double mode.
    EXPECT_EQ(fixed(u"T3").value, cur("0.3333"));
    EXPECT_EQ(ctx.Siki_KigoDispStr, u"T3[0.3333]");
}

// With shape 9 the formula of automatic code 1 leads into suffix evaluation again without end. The
// engine has to stop with a fault and not exhaust the stack, and the display switch must be back
// at 0 after all the abandoned levels.
TEST_F(FormulaTest, SuffixEvaluationsNestedWithoutEndFail)
{
    ctx.Heya_KeijoType = QLatin1Char('9');
    EXPECT_EQ(dbl(u"1=3QQ", u"1").fault, Fault::TooDeep);
    EXPECT_EQ(fixed(u"1=1QQ", u"1").fault, Fault::TooDeep);
    EXPECT_EQ(ctx.Siki_KigoDspOff, 0);
}

TEST_F(FormulaTest, FittingLookupGetsRoomPartOrUnitAndKind)
{
    // Called directly because dbl() passes kind 1, and a different number is needed to show that
    // the argument reaches the lookup.
    ASSERT_TRUE(SikiCal_Dbl(ctx, u"D1", u" ", 2, u"1").ok());
    EXPECT_EQ(stand.last.roomKey, 42);
    EXPECT_EQ(stand.last.kind, 2);
    EXPECT_EQ(stand.last.mode, 0);
    EXPECT_EQ(stand.lastPart, u"010");
    // The option changes what the fitting lookup receives as its part argument: the unit m2 in
    // place of the part 010.
    ctx.Opt_SiageListKbn = 1;
    ASSERT_TRUE(dbl(u"D1").ok());
    EXPECT_EQ(stand.lastPart, u"m2");
    ASSERT_TRUE(dbl(u"aa").ok());
    EXPECT_EQ(stand.lastShotRoom, 42);
    EXPECT_EQ(stand.lastShotKind, 1);
}

// The fitting and the shot side read 0 without a resolver, and so does the formula of the
// automatic code: the register gets 1+0, where the same mode and code added 7.875 in the suffix
// test.
TEST_F(FormulaTest, WithoutResolverLookupsReadZero)
{
    ctx.resolver = nullptr;
    EXPECT_DOUBLE_EQ(dbl(u"D1+aa+1=1AB", u"1").value, 1);
    EXPECT_DOUBLE_EQ(ctx.Reg_Tbl.value(u'A', u'B'), 1);
}

TEST_F(FormulaTest, ExportVariant)
{
    // Error reporting is on and A is zero, which would give a row through the main entry. This
    // entry takes no line number, and the checks below expect neither a row nor the found flag.
    ctx.Chk_ErrMode = true;
    ctx.Heya_Sunpo[0] = {};
    ctx.Opt_SiageListKbn = 1;
    ctx.clearDisplays();
    // Two symbols differ from the main entry. AB is not tried as a fitting when undefined, so it
    // reads 0 and not 7, and D1 is fetched by the fake's other call, which gives 9. The part stays
    // 010 although the list option is set.
    auto r = SikiCal2_Dbl(ctx, u"A+AB+D1", u" ", 1);
    ASSERT_TRUE(r.ok());
    EXPECT_DOUBLE_EQ(r.value, 9); // AB is an undefined register (0), D1 from the other connection
    EXPECT_EQ(ctx.Siki_DispStr, u"0.00+AB[0]+D1");
    EXPECT_EQ(stand.otherCalls, 1);
    EXPECT_EQ(stand.lastPart, u"010");
    EXPECT_TRUE(errors.rows.isEmpty());
    EXPECT_FALSE(ctx.Chk_ErrFound);

    // A lower-case letter in a two-letter name is refused, be it a shot side such as aa or the
    // mixed aB, and in both modes.
    EXPECT_EQ(SikiCal2_Dbl(ctx, u"aa", u" ", 1).fault, Fault::LowerCaseRegister);
    EXPECT_EQ(SikiCal2_Cur(ctx, u"1+aB", u" ", 1).fault, Fault::LowerCaseRegister);
    // The suffix's nested evaluation goes through the main entry: shot sides work there.
    r = SikiCal2_Dbl(ctx, u"2=1EF", u"4", 1);
    ASSERT_TRUE(r.ok());
    EXPECT_DOUBLE_EQ(ctx.Reg_Tbl.value(u'E', u'F'), 5.25);
    const auto x = SikiCal2_Cur(ctx, u"(2)=0CD", u" ", 1);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.value, cur("2"));
    EXPECT_DOUBLE_EQ(ctx.Reg_Tbl.value(u'C', u'D'), 2);
}

// The value is first brought to fifteen significant digits. As a double 2.675 lies slightly below
// the half, but at fifteen digits it is 2.675 again and rounds up to 2.68. A result of zero loses
// its minus sign, and large values are written out without an exponent.
TEST(FormulaFormat, DecimalsRoundHalfUpOnFifteenDigits)
{
    EXPECT_EQ(formatDecimals(2.675, 2), u"2.68");
    EXPECT_EQ(formatDecimals(-2.675, 2), u"-2.68");
    EXPECT_EQ(formatDecimals(-0.001, 2), u"0.00");
    EXPECT_EQ(formatDecimals(0, 3), u"0.000");
    EXPECT_EQ(formatDecimals(99.995, 2), u"100.00");
    EXPECT_EQ(formatDecimals(1e20, 1), u"100000000000000000000.0");
    EXPECT_EQ(formatDecimals(1.5, 0), u"2");
}

} // namespace

namespace {

// The display notes of any register value agree with the plain text and the
// fifteen-digit "###0.00" of the value, also where binary noise or exact
// halves make the short cuts inapplicable.
TEST_F(FormulaTest, RegisterNotesAgreeWithTheReferenceTexts)
{
    // Hand-picked values: binary noise (0.1+0.2), halves at the third decimal, values near the
    // limit of ten decimals, and extremes of size. Generated values are added below.
    std::vector<double> values = {0.1 + 0.2, 1.005, 2.675, -2.675, 0.125, 1e-5, 123456789.125, 9999999999.995,
                                  1e10 + 0.5, 1.0 / 3, 2.0 / 3, -0.005, 0.004999999999999, 1.15, 2.3, 1e15, 7e-300};
    // A fixed seed and wrapping unsigned arithmetic give the same sequence on each run, so a
    // failing value can be reproduced.
    std::uint64_t seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves 44 bits, so the signed cast cannot turn negative, and the remainder
        // lies between 0 and 1999999999. The low three bits of the seed then place the decimal
        // point: 123456789 with a shift of 3 becomes 123456.789.
        const double scaled = static_cast<double>(static_cast<std::int64_t>(seed >> 20) % 2000000000LL);
        const int shift = static_cast<int>(seed & 7);
        double v = scaled / std::pow(10.0, shift);
        // A third of the values is divided by 7 for long fractions, a third gets binary noise by
        // the step below, and the rest stay plain decimals. Odd indexes are negated.
        if (i % 3 == 1)
            v = v / 7;
        if (i % 3 == 2)
            v = v * 0.1 + 0.2;
        values.push_back(i % 2 ? -v : v);
    }
    for (double v : values) {
        SCOPED_TRACE(v);
        ctx.Reg_Tbl.cell[0]['B' - 'A']['A' - 'A'] = v;
        ctx.Reg_Tbl.cell[1]['B' - 'A']['A' - 'A'] = 1;
        ASSERT_TRUE(dbl(u"AB").ok());
        EXPECT_EQ(ctx.Siki_DispStr, QStringLiteral("AB[") + platform::Value::doubleText(v) + QStringLiteral("]"));
        QString note;
        // The reference note is chosen in this order: a value that cutting to two decimals leaves
        // unchanged is padded, 2.3 to 2.30; one that fits ten decimals keeps its plain text, as
        // 0.125; one that rounds to zero there shows ten zeros, as 7e-300; others show the value
        // rounded to ten decimals.
        if (std::fabs(v) == std::fabs(kyotu::RoundDbl(platform::Value(v), 2, kyotu::RoundMode::Cut)))
            note = formatDecimals(v, 2);
        else if (v == kyotu::RoundDbl(platform::Value(v), 10, kyotu::RoundMode::HalfUp))
            note = platform::Value::doubleText(v);
        else if (kyotu::RoundDbl(platform::Value(v), 10, kyotu::RoundMode::HalfUp) == 0)
            note = QStringLiteral("0.0000000000");
        else
            note = platform::Value::doubleText(kyotu::RoundDbl(platform::Value(v), 10, kyotu::RoundMode::HalfUp));
        EXPECT_EQ(ctx.Siki_KigoDispStr, QStringLiteral("AB[") + note + QStringLiteral("]"));
        // A shot side shows "###0.00" of its length.
        stand.shots[QStringLiteral("ac")] = v;
        ASSERT_TRUE(dbl(u"ac").ok());
        EXPECT_EQ(ctx.Siki_KigoDispStr, QStringLiteral("ac[") + formatDecimals(v, 2) + QStringLiteral("]"));
    }
}

} // namespace

} // namespace formula_d9cal_test
