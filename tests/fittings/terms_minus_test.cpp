// Deduction items of a room: the target's deduction and total, the fitting
// terms put back (with the 0.5 rule), and the errors of the codes.
#include "fittings/terms/minus_siage.h"

#include <gtest/gtest.h>

namespace terms_minus_test {

using fittings::Calc_MinusShiage;
using fittings::MinusSiageEnv;
using platform::GridArray;
using platform::Value;
using namespace tategu_jyoho;

namespace {

// Fittings by symbol: AW1 1.5, SM 0.4; every symbol with a selector is 0.9.
class FakeFittings : public TermData {
public:
    // A single wall range of 50 to 59 makes part 055 a wall part, so a plain fitting term is worth
    // width times height.
    BuiRange options() override
    {
        BuiRange r;
        r.range[BuiRange::Wall][0][0] = 50;
        r.range[BuiRange::Wall][0][1] = 59;
        return r;
    }
    // The result holds a value, so the room counts as found. Its height of 0 takes nothing off a
    // wall quantity, which leaves AW1 at 1*1.5 = 1.5.
    std::optional<double> roomSkirting(double, int) override { return 0.0; }
    // The second argument, the inside/outside kind, is ignored, so a symbol gives the same sizes
    // whatever the room. An unknown symbol such as NONE gives no value at all rather than sizes of
    // 0.
    std::optional<FittingSizes> fitting(QStringView s, QStringView) override
    {
        FittingSizes f;
        // With a width of 1 the area equals the height, so H alone sets what AW1 and SM are worth.
        f.W = 1;
        f.shape = QString();
        if (s == u"AW1")
            f.H = 1.5;
        else if (s == u"SM")
            f.H = 0.4;
        else if (s == u"DW")
            f.W = 0.9, f.H = 1;
        else
            return std::nullopt;
        return f;
    }
};

// One grid row reduced to the columns these tests use. The deduction stands last, out of column
// order, because it has a default: rows without a starting deduction can leave it out.
struct Line {
    const char16_t* part;
    const char16_t* finish;
    const char16_t* formula;
    const char16_t* minusPart;
    const char16_t* minusFinish;
    const char16_t* qty;
    const char16_t* total;
    const char16_t* deduction = u"";
};

// Builds the grid from row 1, one row per line, with 30 columns. Blank part and finish codes make
// a row a continuation of the item above it, so several lines can form one item.
GridArray rows(std::initializer_list<Line> lines)
{
    GridArray a(int(lines.size()), 30);
    int r = 1;
    for (const Line& l : lines) {
        // Fill the whole row with empty text first, so that the columns a Line does not name, such
        // as 2 or 26, hold text as well.
        for (int c = 1; c <= 30; ++c)
            a.at(r, c) = QString();
        a.at(r, 1) = QString::fromUtf16(l.part);
        a.at(r, 3) = QString::fromUtf16(l.finish);
        a.at(r, 24) = QString::fromUtf16(l.formula);
        a.at(r, 25) = QString::fromUtf16(l.minusPart);
        a.at(r, 27) = QString::fromUtf16(l.minusFinish);
        a.at(r, 28) = QString::fromUtf16(l.qty);
        a.at(r, 30) = QString::fromUtf16(l.total);
        a.at(r, 29) = QString::fromUtf16(l.deduction);
        ++r;
    }
    return a;
}

QString cell(const GridArray& a, int r, int c) { return a.at(r, c).toDisplayText(); }

struct Outcome {
    GridArray out;
    D9_Cal::FormulaErrorList errors;
    bool found = false;
};

// Runs one calculation on a copy: in stays as it was, and the results go to r.out. Passing collect
// as false keeps errors out of the list while the cells are still marked.
Outcome run(const GridArray& in, int kaiko = 0, bool collect = true)
{
    // One object can serve all the runs because it keeps no state between calls.
    static FakeFittings fits;
    Outcome r;
    r.out = in;
    MinusSiageEnv env;
    env.fittings = &fits;
    env.tateguKaiko = kaiko;
    env.errListCollect = collect;
    // env points into r, which is why the calculation has to finish before r is handed back.
    env.errors = &r.errors;
    Calc_MinusShiage(1, in, r.out, 1, env);
    // The found flag lives in env, which ends with this function, so it is copied into the result.
    r.found = env.errListFound;
    return r;
}

} // namespace

TEST(MinusSiage, DeductionAndFittingTermsPutBack)
{
    struct Case {
        const char16_t* formula;
        int kaiko;
        const char16_t* deduction;
        const char16_t* total;
    };
    // Target: wall paint 20 + 5; deduction item: tiles with total 10 on the
    // wall (part 055). AW1 stands for 1.5, SM for 0.4, AW1:W is a dimension.
    const Case cases[] = {
        {u"4*2.5", 0, u"-10.00", u"15.00"},
        {u"10-AW1", 0, u"-11.50", u"13.50"},    // preceded by "-": added to S
        {u"AW1*2", 0, u"-8.50", u"16.50"},      // otherwise subtracted
        {u"10-SM", 0, u"-10.00", u"15.00"},     // 0.4 counts as 0 with 建具開口指示 0
        {u"10-SM", 1, u"-10.40", u"14.60"},
        {u"AW1:W*3", 0, u"-10.00", u"15.00"},   // a dimension term is left out
        {u"10-NONE", 0, u"-10.00", u"15.00"},
        {u"10-2AW1", 0, u"-10.00", u"15.00"},   // a symbol read from a digit names no fitting
    };
    // The deduction item's total stays 10 in all cases, so the differences come from the fitting
    // terms alone. For 10-AW1 the deduction is 10 + 1.5 = 11.50 and the total 25 - 11.50 = 13.50.
    // For AW1*2 it is 10 - 1.5 = 8.50: the factor 2 plays no part.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.formula).toStdString());
        // Rows 1 and 2 form one target item. Its deduction is written on its first row and its
        // total on its last, hence the checks of cells (1, 29) and (2, 30).
        const GridArray in = rows({
            {u"055", u"PAINT", u"20", u"", u"", u"20", u""},
            {u"", u"", u"5", u"", u"", u"5", u"25.00"},
            {u"055", u"TILE", c.formula, u"055", u"PAINT", u"10", u"10.00"},
        });
        const Outcome r = run(in, c.kaiko);
        EXPECT_EQ(cell(r.out, 1, 29), QString::fromUtf16(c.deduction));
        EXPECT_EQ(cell(r.out, 2, 30), QString::fromUtf16(c.total));
        // The deducting row gets nothing in its own column 29; that cell is filled when its codes
        // are wrong.
        EXPECT_EQ(cell(r.out, 3, 29), QString());
        EXPECT_TRUE(r.errors.rows.isEmpty());
    }
}

// Codes are compared in their stored form: the part typed "30" (or "055"
// picked as "55") and the finish "1" are the deduction's "030" and
// "0000000001".
TEST(MinusSiage, CodesTypedShortMeetTheirStoredForm)
{
    // Row 2 takes 10 from row 1, giving 20 - 10 = 10, though the codes are typed at different
    // lengths. Row 4 takes 2 from row 3 with both sides typed short, giving 5 - 2 = 3.
    const GridArray in = rows({
        {u"30", u"1", u"20", u"", u"", u"20", u"20.00"},
        {u"030", u"2", u"4*2.5", u"030", u"0000000001", u"10", u"10.00"},
        {u"55", u"3", u"5", u"", u"", u"5", u"5.00"},
        {u"055", u"4", u"2", u"55", u"3", u"2", u"2.00"},
    });
    const Outcome r = run(in);
    EXPECT_EQ(cell(r.out, 1, 29), QStringLiteral("-10.00"));
    EXPECT_EQ(cell(r.out, 1, 30), QStringLiteral("10.00"));
    EXPECT_EQ(cell(r.out, 3, 29), QStringLiteral("-2.00"));
    EXPECT_EQ(cell(r.out, 3, 30), QStringLiteral("3.00"));
    EXPECT_TRUE(r.errors.rows.isEmpty());
}

TEST(MinusSiage, TwoDeductionsOfOneTargetAddUp)
{
    // The second deduction item spans rows 3 and 4, and its amount of 2 stands on row 4, while its
    // codes stand on row 3. Together 3 + 2 = 5 leaves 20 - 5 = 15. Had the old -99 been kept, the
    // sum would be -104.
    const GridArray in = rows({
        {u"055", u"PAINT", u"20", u"", u"", u"20", u"20.00", u"-99.00"}, // stale deduction is emptied first
        {u"055", u"TILE", u"3", u"055", u"PAINT", u"3", u"3.00"},
        {u"055", u"PANEL", u"2", u"055", u"PAINT", u"", u""},
        {u"", u"", u"2", u"", u"", u"2", u"2.00"},
    });
    const Outcome r = run(in);
    EXPECT_EQ(cell(r.out, 1, 29), QStringLiteral("-5.00"));
    EXPECT_EQ(cell(r.out, 1, 30), QStringLiteral("15.00"));
}

TEST(MinusSiage, ErrorsOfTheCodes)
{
    struct Case {
        Line deduction;
        const char16_t* text;
        const char16_t* advice;
    };
    // The cases are an item that deducts from itself, a target that no row holds, and a finish
    // code given without its part code.
    const Case cases[] = {
        {{u"055", u"TILE", u"1", u"055", u"TILE", u"1", u"1.00"}, u"－部位コードエラー",
         u"「－部位ｺｰﾄﾞ」+「－仕上ｺｰﾄﾞ」は「部位ｺｰﾄﾞ」+「仕上ｺｰﾄﾞ」と異なる値を指定する"},
        {{u"055", u"TILE", u"1", u"055", u"NONE", u"1", u"1.00"}, u"－仕上エラー", u"存在する「部位ｺｰﾄﾞ」+「仕上ｺｰﾄﾞ」を入力する"},
        {{u"055", u"TILE", u"1", u"", u"PAINT", u"1", u"1.00"}, u"－仕上エラー", u"－部位コード又は－仕上コードを入力する"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // The faulty item is always row 2 behind a sound target, so the listed row is "2" and row
        // 1 shows whether anything leaked to the target.
        const Outcome r = run(rows({{u"055", u"PAINT", u"20", u"", u"", u"20", u"20.00"}, c.deduction}));
        EXPECT_EQ(cell(r.out, 2, 29), QStringLiteral("エラー"));
        EXPECT_EQ(cell(r.out, 1, 29), QString());   // no other item changes
        EXPECT_EQ(cell(r.out, 1, 30), QStringLiteral("20.00"));
        ASSERT_EQ(r.errors.rows.size(), 1);
        EXPECT_EQ(r.errors.rows[0], (D9_Cal::FormulaErrorRow{QStringLiteral("2"), QStringLiteral("E"),
                                                              QString::fromUtf16(c.text), QString::fromUtf16(c.advice)}));
        EXPECT_TRUE(r.found);
    }
    // Codes on a line that starts no item.
    const Outcome r = run(rows({{u"055", u"PAINT", u"20", u"", u"", u"20", u"20.00"},
                            {u"", u"", u"1", u"055", u"PAINT", u"1", u"1.00"}}));
    EXPECT_EQ(cell(r.out, 2, 29), QStringLiteral("エラー"));
    ASSERT_EQ(r.errors.rows.size(), 1);
    EXPECT_EQ(r.errors.rows[0].errorContent, QStringLiteral("－仕上コードエラー"));
    // Not collecting: marked, not listed.
    const Outcome quiet = run(rows({{u"055", u"TILE", u"1", u"055", u"TILE", u"1", u"1.00"}}), 0, false);
    EXPECT_EQ(cell(quiet.out, 1, 29), QStringLiteral("エラー"));
    EXPECT_TRUE(quiet.errors.rows.isEmpty());
    EXPECT_FALSE(quiet.found);
}

// The target keeps its error mark instead of receiving -3.00. The error is listed against row 2,
// the row that deducts, though that row's own cell stays empty.
TEST(MinusSiage, TargetThatHoldsAnErrorMarksTheDeduction)
{
    const GridArray in = rows({
        {u"055", u"PAINT", u"20", u"", u"", u"20", u"20.00", u"エラー"},
        {u"055", u"TILE", u"3", u"055", u"PAINT", u"3", u"3.00"},
    });
    const Outcome r = run(in);
    EXPECT_EQ(cell(r.out, 1, 29), QStringLiteral("エラー"));
    EXPECT_EQ(cell(r.out, 2, 29), QString());
    ASSERT_EQ(r.errors.rows.size(), 1);
    EXPECT_EQ(r.errors.rows[0].errorRow, QStringLiteral("2"));
    EXPECT_EQ(r.errors.rows[0].errorContent, QStringLiteral("数式エラー"));
    EXPECT_EQ(r.errors.rows[0].errorDeal, QStringLiteral("増減式を確認する"));
}

TEST(MinusSiage, RowsOfDifferentCountsChangeNothing)
{
    // The item deducts from itself, which would mark row 1 if the calculation ran. An empty cell
    // therefore shows that it stopped at the unequal row counts, 1 against 2.
    GridArray a = rows({{u"055", u"TILE", u"1", u"055", u"TILE", u"1", u"1.00"}});
    GridArray b = rows({{u"055", u"TILE", u"1", u"055", u"TILE", u"1", u"1.00"}, {u"", u"", u"", u"", u"", u"", u""}});
    MinusSiageEnv env;
    Calc_MinusShiage(1, a, b, 1, env);
    EXPECT_EQ(cell(b, 1, 29), QString());
}

} // namespace terms_minus_test
