// Memory formulas: the memory grid of the open room and the stored rows of a
// room for batch runs, with the arithmetic and syntax checks under them.
#include "takeoff/roomcalc/memory_cal.h"

#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace roomcalc_memory_test {

using namespace D9_Cal;
namespace mcol = finishlist::layout::mem;

namespace {

// Checks memory formulas from the bare evaluator up to whole rooms. Each calculation fills a
// Context, where row 0 of Memory_Kei keeps the value of a letter and row 1 its status, both
// counted from G, and the helpers here read these back. Formulas come in three ways: typed into a
// grid beside the room header, passed as a list of rows, or read from a database. The grid and the
// row list differ in how they treat some faulty formulas, so each has its own table of codes. Text
// is converted as UTF-8 because Japanese names pass through the same helper.
QString L1(const char* s) { return QString::fromUtf8(s); }
Currency cur(double d) { return Currency::fromDouble(d); }
// Statuses are stored as Currency, so the scale is divided out to get the plain code. The letter
// must not come before G, or the index turns negative.
int status(const Context& ctx, char letter) { return int(ctx.Memory_Kei[1][letter - 'G'].scaled / Currency::Scale); }
double value(const Context& ctx, char letter) { return ctx.Memory_Kei[0][letter - 'G'].toDouble(); }

TEST(RoomcalcMemory, ArithmeticAndSyntaxCheck)
{
    struct Case { const char* text; bool ok; double v; };
    // Division by zero is not a failure: the whole expression becomes 0, so 2/(1-1)+5 gives 0 and
    // not 5. Text that cannot be parsed gives no result instead. Quotients keep four decimals.
    const Case cases[] = {{"1+2*3", true, 7}, {"(1+2)*3", true, 9}, {"-5.00*2", true, -10}, {"1/0", true, 0},
                          {"2/(1-1)+5", true, 0}, {"1/3", true, 0.3333}, {"2 3", false, 0}, {"(1", false, 0},
                          {"", false, 0}, {"1.2.3", false, 0}};
    for (const Case& c : cases) {
        const auto r = Script_Eval(L1(c.text));
        EXPECT_EQ(r.has_value(), c.ok) << c.text;
        if (r) {
            EXPECT_EQ(*r, cur(c.v)) << c.text;
        }
    }
    struct Syn { const char* text; bool malformed; };
    // This check is separate from the evaluator and draws other lines: it refuses a leading minus
    // in -5*2, which the evaluator computes, and lets "1)" through, which has no opening bracket.
    // Six decimals are allowed, seven are not.
    const Syn syn[] = {{"6*2", false}, {"(1+2)X3", false}, {"-5*2", true}, {"1.1234567", true}, {"1.123456", false},
                       {"2A", true}, {"(1+2", true}, {"1..2", true}, {"1)", false}};
    for (const Syn& s : syn)
        EXPECT_EQ(MemChk_Malformed(L1(s.text)), s.malformed) << s.text;
    // Both bracket checks return true for a fault: a value directly behind a closing bracket, even
    // across a blank, or an unclosed bracket.
    EXPECT_TRUE(Chk_SikiEndKakko(u"(A+1)2 "));
    EXPECT_FALSE(Chk_SikiEndKakko(u"((A+1))"));
    EXPECT_TRUE(Chk_SikiKakko(u"(1) 2"));
    EXPECT_FALSE(Chk_SikiKakko(u"(1) * 2=1AB"));
    EXPECT_TRUE(Chk_SikiKakko(u"((1)"));
}

class ScreenMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A is 2, B is 3 and side a is 1.5 in the formulas below. C is 0 and side b is left unset,
        // which the fault cases rely on.
        room.Txt = {L1("2"), L1("3"), L1("0"), L1(""), L1("2.5"), L1("60")};
        room.shapeCode = 1;
        room.Lbl = {L1("6"), L1("10"), L1(""), L1("")};
        room.HenTbl[0] = cur(1.5);
    }
    // Rewrites the grid from row 1 and recalculates. The Context is kept between calls, so a test
    // that calls this repeatedly also shows that earlier results do not leak into later ones.
    void set(std::initializer_list<std::pair<const char*, const char*>> rows)
    {
        grid.clearAll();
        int r = 1;
        for (const auto& [k, f] : rows) {
            grid.setText(mcol::Kigo, r, L1(k));
            grid.setText(mcol::Siki, r, L1(f));
            ++r;
        }
        Memory_Cal(ctx, siki, grid, room, {}, false);
    }
    QString kei(int r) const { return grid.text(mcol::Kei, r); }

    Context ctx;
    MemorySiki siki;
    RoomScreen room;
    platform::GridModel grid{mcol::ColumnCount, mcol::RowCount};
};

TEST_F(ScreenMemory, RoomValuesFromTheHeader)
{
    set({});
    // The last header field is divided by 1000: 60 becomes 0.06.
    EXPECT_EQ(ctx.Heya_Sunpo[5], cur(0.06));
    EXPECT_EQ(ctx.Heya_KeijoType, QLatin1Char('1'));
    room.shapeCode = 6;
    room.Txt[4] = L1("10");
    room.Txt[5] = L1("5");
    set({});
    // For shape 6 the fifth value becomes a slope coefficient, the root of 10 * 10 + 5 * 5 divided
    // by 10, or 1.118 rounded to 1.12, and the sixth is cleared.
    EXPECT_EQ(ctx.Heya_Sunpo[4], cur(1.12));
    EXPECT_EQ(ctx.Heya_Sunpo[5], Currency{});
}

TEST_F(ScreenMemory, ReferencesResolveInLaterPasses)
{
    set({{"H", "G*2"}, {"G", "A*B"}, {"I", "H+a"}});
    EXPECT_EQ(kei(1), L1("12.00"));
    EXPECT_EQ(kei(2), L1("6.00"));
    EXPECT_EQ(kei(3), L1("13.50"));
    EXPECT_EQ(value(ctx, 'H'), 12);
    EXPECT_EQ(status(ctx, 'H'), 0);
    EXPECT_EQ(siki.text['G' - 'G'], L1("A*B"));
    EXPECT_EQ(grid.text(mcol::Tochu, 1), L1("6.00*2"));

    set({{"G", "H+1"}, {"H", "G+1"}});
    EXPECT_EQ(kei(1), L1("エラー"));
    EXPECT_EQ(status(ctx, 'G'), 4);
    EXPECT_EQ(status(ctx, 'H'), 4);
    EXPECT_EQ(siki.text[0], QString());
}

TEST_F(ScreenMemory, StatusCodesOfFaultyFormulas)
{
    struct Case { const char* kigo; const char* f; const char* shown; int code; double v; };
    // Codes seen here: 0 evaluated, 2 a memory symbol without a formula, 3 malformed, 4 empty, 5 a
    // zero room dimension, 6 adjoining letters, 7 a zero side, 8 a small letter beyond the sides.
    // A fault leaves the value at 0. 1.005 must round up to 1.01.
    const Case cases[] = {
        {"G", "-5", "-5.00", 0, -5},   {"G", "A * 2", "エラー", 3, 0}, {"G", "AB", "エラー", 6, 0},
        {"G", "A2", "エラー", 3, 0},   {"G", "C*2", "エラー", 5, 0},  {"G", "1/0", "0", 0, 0},
        {"G", "1.1234567", "エラー", 3, 0}, {"G", "", "エラー", 4, 0}, {"G", "u", "エラー", 8, 0},
        {"G", "b", "エラー", 7, 0},    {"G", "a2", "エラー", 3, 0},   {"G", "2A", "エラー", 3, 0},
        {"G", "Q+1", "エラー", 2, 0},  {"G", "aAx2", "エラー", 6, 0}, {"G", "2x3", "6.00", 0, 6},
        {"G", "1.005", "1.01", 0, 1.01}, {"G", "(A+1", "エラー", 3, 0},
    };
    for (const Case& c : cases) {
        set({{c.kigo, c.f}});
        EXPECT_EQ(kei(1), L1(c.shown)) << c.f;
        EXPECT_EQ(status(ctx, 'G'), c.code) << c.f;
        EXPECT_EQ(value(ctx, 'G'), c.v) << c.f;
    }
    set({{"G", "-5"}, {"H", "G*2"}});
    EXPECT_EQ(kei(2), L1("エラー"));
    EXPECT_EQ(status(ctx, 'H'), 3);
}

TEST_F(ScreenMemory, SymbolsThatAreNoMemorySymbols)
{
    set({{"S", "A*B"}, {"g", "1"}, {"GG", "2"}, {"", "3"}});
    EXPECT_EQ(kei(1), L1("6.00"));
    EXPECT_EQ(status(ctx, 'S'), 10);
    EXPECT_EQ(kei(2), L1("エラー"));
    EXPECT_EQ(kei(3), L1("エラー"));
    EXPECT_EQ(status(ctx, 'G'), 11);
    EXPECT_EQ(kei(4), L1("3.00"));   // evaluated, stored nowhere
    EXPECT_EQ(status(ctx, 'H'), 1);  // no formula
}

TEST(RoomcalcMemory, StoredRowsInStoredOrder)
{
    Context ctx;
    ctx.Heya_Sunpo[0] = cur(2);
    ctx.Heya_Sunpo[1] = cur(3);
    MemorySiki siki;
    auto run = [&](std::vector<MemoryRow> rows) { Memory_CalRows(ctx, siki, rows, {}, false); };
    run({{L1("H"), L1("G*2"), L1("")}, {L1("G"), L1("A*B"), L1("")}});
    EXPECT_EQ(value(ctx, 'G'), 6);
    EXPECT_EQ(value(ctx, 'H'), 12);
    EXPECT_EQ(status(ctx, 'H'), 0);
    run({{L1("I"), L1("H+1"), L1("9")}, {L1("H"), L1("G*2"), L1("")}, {L1("G"), L1("A*B"), L1("")}});
    EXPECT_EQ(status(ctx, 'I'), 2);
    EXPECT_EQ(value(ctx, 'I'), 0);
    EXPECT_EQ(value(ctx, 'H'), 12);
    struct Case { const char* f; const char* stored; int code; double v; };
    // Differs from the grid: a lone -5 and an empty formula both give 3. The formula H gives 2
    // although earlier runs had an H, so old values do not survive. 1/3 is rounded to two decimals
    // here.
    const Case cases[] = {{"-5", "7", 3, 0},      {"", "7", 3, 0},       {"(A)2", "7", 3, 0}, {"Aa", "", 6, 0},
                          {"1/3", "", 0, 0.33},   {"H", "", 2, 0},       {"1/0", "5", 0, 0},  {"A*2", "", 0, 4},
                          {"(H+1", "", 3, 0},     {"(H)2", "", 3, 0}};
    for (const Case& c : cases) {
        run({{L1("G"), L1(c.f), L1(c.stored)}});
        EXPECT_EQ(status(ctx, 'G'), c.code) << c.f;
        EXPECT_EQ(value(ctx, 'G'), c.v) << c.f;
    }
    // A later-pass value keeps four decimals.
    run({{L1("H"), L1("G/3"), L1("")}, {L1("G"), L1("1"), L1("")}});
    EXPECT_EQ(value(ctx, 'H'), 0.3333);
}

class RoomcalcMemoryDb : public testsupport::DbTest {};

TEST_P(RoomcalcMemoryDb, RoomAndMemoryFormulasFromTheDatabase)
{
    auto db = newDatabase();
    const auto tables = schema::takeoffTables();
    for (const char* n : {"O_仕上拾Ｄ１", "O_部屋形状", "ﾒﾓﾘ式物件"})
        db->createTable(*testsupport::find(tables, L1(n)));
    db->execute(L1("INSERT INTO O_仕上拾Ｄ１ (キー１, 最大寸法Ｘ, 最大寸法Ｙ, ﾀｲﾌﾟ, 天井, 巾木, 床面積, 周長) "
                   "VALUES (1, '  125', '  200', '6', ' 1000', '  400', 2.5, 6.5), "
                   "(2, '  125', NULL, '1', ' 1000', '  400', NULL, 1)"));
    db->execute(L1("INSERT INTO O_部屋形状 (部屋形状キー１, A, C) VALUES (2, 1.5, 0.25)"));
    // G has the higher code, so H comes first and must wait for it. J belongs to the other type
    // division and must stay out of the room calculation.
    db->execute(L1("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES "
                   "(0, 2, 2, 'G', 'A*E', NULL), (0, 2, 1, 'H', 'G+a', NULL), (1, 2, 1, 'J', '1', NULL)"));
    Context ctx;
    MemorySiki siki;
    HeyaDataSetOptions opt;
    ASSERT_TRUE(Heya_DataSet(*db, ctx, siki, 1, true, 1, opt));
    EXPECT_EQ(ctx.Heya_KeijoType, QLatin1Char('6'));
    EXPECT_EQ(ctx.Heya_Sunpo[0], cur(1.25));
    // Root of 10 * 10 + 4 * 4 is 10.77, divided by 10 and rounded 1.08. Type 6 reads '  400' as
    // 4.00, while room 2 with type 1 reads the same text as 0.4.
    EXPECT_EQ(ctx.Heya_Sunpo[4], cur(1.08));   // slope of 10.00 and 4.00
    EXPECT_EQ(ctx.Heya_Sunpo[5], Currency{});
    EXPECT_EQ(ctx.Heya_Menseki[0], cur(2.5));
    EXPECT_EQ(status(ctx, 'G'), 1);            // no memory formulas

    ASSERT_TRUE(Heya_DataSet(*db, ctx, siki, 2, true, 1, opt));
    EXPECT_EQ(ctx.Heya_Sunpo[1], Currency{});
    EXPECT_EQ(ctx.Heya_Sunpo[4], cur(10));
    EXPECT_EQ(ctx.Heya_Sunpo[5], cur(0.4));
    EXPECT_EQ(ctx.Heya_Menseki[0], Currency{});
    EXPECT_EQ(ctx.Heya_Hen[0], cur(1.5));
    EXPECT_EQ(ctx.Heya_Hen[2], cur(0.25));
    // G = 1.25 * 10 = 12.5, then H = 12.5 + 1.5 = 14.
    EXPECT_EQ(value(ctx, 'G'), 12.5);
    EXPECT_EQ(value(ctx, 'H'), 14);
    EXPECT_EQ(status(ctx, 'J'), 1);            // a type-take-off row

    EXPECT_FALSE(Heya_DataSet(*db, ctx, siki, 3, true, 1, opt));
    // Memory formulas only: the caller's values stay.
    ctx.Heya_Sunpo[0] = cur(1);
    ASSERT_TRUE(Heya_DataSet(*db, ctx, siki, 2, false, 1, opt));
    // Uses the A of 1 set above and the E of 10 left from room 2, which the failed load of room 3
    // did not disturb.
    EXPECT_EQ(value(ctx, 'G'), 10);
    ASSERT_TRUE(Heya_DataSet(*db, ctx, siki, 2, false, 2, opt));
    EXPECT_EQ(value(ctx, 'J'), 1);
}

TEV_DB_TEST_SUITE(RoomcalcMemoryDb);

} // namespace

} // namespace roomcalc_memory_test
