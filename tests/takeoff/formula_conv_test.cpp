// The formulas of a room made fit for the older-version exchange file: the
// shape sides from the corner columns, the memory formulas from the stored
// rows, and every register, memory, room-value and side symbol replaced.
#include "takeoff/formula/conv_d9cal.h"

#include <gtest/gtest.h>

namespace formula_conv_test {

using namespace D9_Cal;

namespace {

double side(const Context& ctx, char s)
{
    return ctx.Heya_Hen[s - 'a'].toDouble();
}

} // namespace

TEST(ConvD9Cal, CornerColumnsGiveTheShapeSides)
{
    Context ctx;
    KadoColumns k;
    k.floor1 = QStringLiteral(" 1");
    k.code[TopMid] = 1;
    k.x[TopMid] = 2.5;
    k.y[TopMid] = 0.3;
    k.code[LeftUp] = 1;
    k.x[LeftUp] = 3;
    k.y[LeftUp] = 1.004;
    k.x[RightUp] = 4;
    k.code[RightDown] = 2;
    k.z[RightDown] = 0.755;
    Set_KadoHen(ctx, k);
    EXPECT_DOUBLE_EQ(side(ctx, 'm'), 2.5);
    EXPECT_DOUBLE_EQ(side(ctx, 'n'), 0.3);
    EXPECT_DOUBLE_EQ(side(ctx, 'a'), 3);
    EXPECT_DOUBLE_EQ(side(ctx, 'd'), 4);
    EXPECT_DOUBLE_EQ(side(ctx, 'b'), 0);  // the top feature takes the upper corners out
    EXPECT_DOUBLE_EQ(side(ctx, 'i'), 0.76); // a one-side corner, rounded half up
    EXPECT_DOUBLE_EQ(side(ctx, 'q'), 0);

    // without a top feature m is 上中X, and the upper-left corner has its sides
    k.code[TopMid] = 0;
    Set_KadoHen(ctx, k);
    EXPECT_DOUBLE_EQ(side(ctx, 'm'), 2.5);
    EXPECT_DOUBLE_EQ(side(ctx, 'n'), 0);
    EXPECT_DOUBLE_EQ(side(ctx, 'a'), 3);
    EXPECT_DOUBLE_EQ(side(ctx, 'b'), 1);
    EXPECT_DOUBLE_EQ(side(ctx, 'd'), 0);

    for (const char* floor : {"GG", "ZZ"}) {
        k.floor1 = QString::fromLatin1(floor);
        Set_KadoHen(ctx, k);
        for (char s = 'a'; s <= 't'; ++s)
            EXPECT_DOUBLE_EQ(side(ctx, s), 0) << floor << s;
    }
}

TEST(ConvD9Cal, SymbolsAreReplacedUpToTheRegisterSuffix)
{
    Context ctx;
    ctx.Reg_Tbl.cell[0][1][0] = 1.23456; // AB
    ctx.Reg_Tbl.cell[1][1][0] = 1;
    ctx.Memory_Kei[0]['G' - 'G'] = Currency::fromDouble(3.5);
    ctx.Heya_Menseki[0] = Currency::fromDouble(20);   // S
    ctx.Heya_Hen['c' - 'a'] = Currency::fromDouble(1.25);

    struct Case {
        const char* in;
        const char* out;
        ConvFlags flags;
    };
    const Case cases[] = {
        {"AB+G*2=1CD", "1.2346+3.5*2=1CD", {true, true, false, false}},
        {"S*c-WD1", "20*1.25-WD1", {false, false, true, true}},
        {"2X3+CD", "2X3+CD", {}},   // a lone X and an undefined register stay
        {"A*B", "A*B", {}},         // dimensions stay
    };
    for (const Case& c : cases) {
        QString f = QString::fromLatin1(c.in);
        ConvFlags flags;
        EXPECT_EQ(Conv_KigoSuchi(ctx, f, flags), QString::fromLatin1(c.in) != QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(f, QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(flags.registers, c.flags.registers) << c.in;
        EXPECT_EQ(flags.memory, c.flags.memory) << c.in;
        EXPECT_EQ(flags.roomValues, c.flags.roomValues) << c.in;
        EXPECT_EQ(flags.sides, c.flags.sides) << c.in;
    }
}

TEST(ConvD9Cal, MemoryFormulasResolveOverPassesAndCarryTheirStatus)
{
    Context ctx;
    ctx.Heya_Sunpo[0] = Currency::fromDouble(5);   // A
    ctx.Heya_Hen[0] = Currency::fromDouble(2);     // a
    const std::vector<MemoryRow> rows = {
        {"H", "G*2", "0"},    // resolves in the second pass
        {"G", "A*1.5", "0"},  // 7.5 in the first pass
        {"I", "Q+1", "0"},    // refers to a symbol without an entry: 2
        {"J", "B*2", "0"},    // a dimension of 0: 5
        {"K", "aa", "0"},     // two symbols adjacent: 6
        {"O", "b+1", "0"},    // a side of 0: 7
        {"P", "u", "0"},      // a letter after t: 8
        {"R", "", "4.25"},    // no formula: the stored value
        {"T", "2#", "0"},     // a bad character: 3
    };
    const MemorySiki siki = Conv_MemoryCal(ctx, rows);
    const auto value = [&](char s) { return ctx.Memory_Kei[0][s - 'G'].toDouble(); };
    const auto status = [&](char s) { return int(ctx.Memory_Kei[1][s - 'G'].toDouble()); };
    EXPECT_DOUBLE_EQ(value('G'), 7.5);
    EXPECT_EQ(status('G'), 0);
    EXPECT_DOUBLE_EQ(value('H'), 15);
    EXPECT_EQ(status('H'), 0);
    EXPECT_EQ(siki.text['H' - 'G'], QStringLiteral("G*2"));
    const std::pair<char, int> faults[] = {{'I', 2}, {'J', 5}, {'K', 6}, {'O', 7}, {'P', 8}, {'T', 3}};
    for (const auto& [s, st] : faults) {
        EXPECT_EQ(status(s), st) << s;
        EXPECT_DOUBLE_EQ(value(s), 0) << s;
    }
    EXPECT_DOUBLE_EQ(value('R'), 4.25);
    EXPECT_EQ(status('R'), 0);
    EXPECT_EQ(status('L'), 1); // no entry: no formula
}

} // namespace formula_conv_test
