// Formula symbol checks: the scanner, zero room symbols, faulty memory
// symbols, fitting symbols in minus-finish items and unregistered fittings.
#include "takeoff/roomcalc/d9_kigo.h"

#include "app/schema/fittings_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace roomcalc_kigo_test {

using namespace D9_Cal;

namespace {

// Checks how room formulas are cut into symbols and which of those symbols are accepted, mostly
// through tables of formula text and expected verdict. The scanner and the fixed symbol lists come
// first, then checks that read room values and memory states from a Context held by a fixture. The
// later tests deal with fitting symbols: against definition lines in a grid, against two lists of
// known symbols, and last against formulas stored in a database, where the screen grid and a
// fittings table together supply the known symbols.
QString L1(const char* s) { return QString::fromLatin1(s); }

TEST(RoomcalcKigo, ScannerAndNameLists)
{
    // The start position counts from 1, so 2 skips the bracket in "(A_1')" and 5 lies past the end
    // of "A" and gives an empty symbol. With x set, a small x belongs to the symbol; without it,
    // "D1x2" ends at D1.
    struct Case { int start; const char* text; bool x; const char* expect; };
    const Case cases[] = {
        {1, "WD1+2", false, "WD1"}, {1, "W1:W*2", false, "W1:W"}, {1, "D1x2", false, "D1"}, {1, "D1x2", true, "D1x2"},
        {1, "1.25+A", false, "1.25"}, {2, "(A_1')", false, "A_1'"}, {1, "+A", false, ""}, {1, "A B", false, "A"},
        {5, "A", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get_SikiKigo(c.start, L1(c.text), c.x), L1(c.expect)) << c.text;
    EXPECT_EQ(Set_RegKigoList().size(), 676);
    // Pairs of capitals in alphabetical order: 26 * 26 = 676 entries, and BB sits at 1 * 26 + 1 =
    // 27.
    EXPECT_EQ(Set_RegKigoList()[27], QStringLiteral("BB"));
    EXPECT_EQ(Set_ShotKigoList().size(), 210);
    // Index 199 is 7 * 26 + 17, which is hr when counting from aa. The list then jumps to the m
    // group, so mj, its tenth entry, lands on 209.
    EXPECT_EQ(Set_ShotKigoList()[199], QStringLiteral("hr"));
    EXPECT_EQ(Set_ShotKigoList()[209], QStringLiteral("mj"));
    EXPECT_TRUE(IsEijiText(u"a1"));
    EXPECT_FALSE(IsEijiText(u"Ａ"));
    EXPECT_FALSE(IsEijiText(u""));
}

class ZeroAndMemory : public ::testing::Test {
protected:
    // Gives the room values a non-zero amount, so a zero symbol is found only where a test clears
    // one itself.
    void SetUp() override
    {
        for (auto& v : ctx.Heya_Sunpo) v = Currency::fromDouble(2);
        for (auto& v : ctx.Heya_Menseki) v = Currency::fromDouble(3);
        for (auto& v : ctx.Heya_Hen) v = Currency::fromDouble(1);
        for (auto& v : ctx.Memory_Kei[1]) v = Currency::fromDouble(1); // no memory formula
        ctx.errors = &errors;
        ctx.Chk_ErrMode = true;
    }
    Context ctx;
    FormulaErrorList errors;
};

TEST_F(ZeroAndMemory, ZeroRoomSymbolStandingAlone)
{
    ctx.Heya_Sunpo[0] = Currency{};   // A
    ctx.Heya_Menseki[0] = Currency{}; // S
    struct Case { const char* f; bool found; };
    // A symbol counts only when it stands alone. A is zero here, yet WA1, A1, A_ and 'A pass
    // because the letter is part of a longer name, and so does the W suffix in D1:WA. Blanks and
    // brackets around it do not hide it.
    const Case cases[] = {{"WA1+2", false}, {"A1*2", false}, {"2*A", true}, {"(S)", true}, {"D1:WA+1", false},
                          {"D1:H+A", true}, {"B*C", false}, {" A ", true}, {"A_", false}, {"'A", false}};
    for (const Case& c : cases) {
        errors.rows.clear();
        EXPECT_EQ(Chk_ZeroSunpoKigo(ctx, L1(c.f), u"7"), c.found) << c.f;
        EXPECT_EQ(errors.rows.size(), c.found ? 1 : 0) << c.f;
    }
    errors.rows.clear();
    // S and A are both zero, but one formula yields a single error row, headed by the number
    // handed in.
    EXPECT_TRUE(Chk_ZeroSunpoKigo(ctx, u"S+A", u"3"));
    ASSERT_EQ(errors.rows.size(), 1);
    EXPECT_EQ(errors.rows[0], (FormulaErrorRow{L1("3"), L1("E"), QStringLiteral("数式エラー"),
                                                QStringLiteral("部屋寸法の入力無しの時は部屋寸法記号Ａ～Ｆ、Ｌ～Ｎ、Ｓは使用しない")}));
    ctx.Heya_Sunpo[0] = ctx.Heya_Menseki[0] = Currency::fromDouble(1);
    // The sides are indexed from small a, so slot 1 is b. The capitals were refilled just above to
    // leave b as the only zero symbol.
    ctx.Heya_Hen[1] = Currency{};
    errors.rows.clear();
    EXPECT_TRUE(Chk_ZeroSunpoKigo(ctx, u"b*2", u"4"));
    EXPECT_EQ(errors.rows.at(0).errorDeal, QStringLiteral("部屋形状記号a～tを確認する"));
    // With the error mode off the result is still true, but no row is added and the found flag
    // stays down.
    ctx.Chk_ErrMode = false;
    ctx.Chk_ErrFound = false;
    errors.rows.clear();
    EXPECT_TRUE(Chk_ZeroSunpoKigo(ctx, u"b*2", u"4"));
    EXPECT_TRUE(errors.rows.isEmpty());
    EXPECT_FALSE(ctx.Chk_ErrFound);
}

TEST_F(ZeroAndMemory, FaultyMemorySymbol)
{
    // Row 1 of Memory_Kei holds a status per letter, counted from G. H gets 0 and may be used,
    // while the other letters keep the 1 from the fixture and count as faulty.
    ctx.Memory_Kei[1]['H' - 'G'] = Currency{}; // H evaluated
    struct Case { const char* f; bool found; };
    // L, M, N and S pass despite their status because they are room symbols, and the X in 2X3 is a
    // multiplication sign. In D1:G the letter is a suffix, while in D1:W+G it stands alone after
    // the plus. Unlike the zero check, this one leaves the error list empty.
    const Case cases[] = {{"H*2", false}, {"G*2", true}, {"GH", false}, {"L+M+N+S", false}, {"2X3", false},
                          {"D1:G+1", false}, {"D1:W+G", true}, {"W1G", false}};
    for (const Case& c : cases)
        EXPECT_EQ(Chk_MemoryErrKigo(ctx, L1(c.f)), c.found) << c.f;
    EXPECT_TRUE(errors.rows.isEmpty());
}

TEST(RoomcalcKigo, MinusFinishFittingsOnlyAddedOrSubtracted)
{
    platform::GridModel ss(finishlist::layout::ss::ColumnCount, 10);
    // This line defines AB behind the equals sign, with a number in front. AB*2 on a later line is
    // therefore accepted, and AC*2, which has no such definition, is refused.
    ss.setText(finishlist::layout::ss::Zogensiki, 1, QStringLiteral("A*B=1AB"));
    struct Case { const char* f; bool x; bool ok; };
    // Brackets around a fitting are refused even when only an addition follows. The x flag decides
    // WD1x2: as a multiplication sign it makes the formula fail, as part of the name it does not.
    const Case cases[] = {
        {"WD1*2", false, false}, {"2*WD1", false, false}, {"WD1/2", false, false}, {"(WD1)+1", false, false},
        {"(WD1)*2", false, false}, {"WD1+1", false, true}, {"1-WD1-WD2", false, true}, {"AB*2", false, true},
        {"AC*2", false, false}, {"ab*2", false, true}, {"WD1x2", false, false}, {"WD1x2", true, true},
        {"2X WD1", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Chk_TateguKigoMulDiv(ss, L1(c.f), 3, c.x), c.ok) << c.f << " x=" << c.x;
    // The last argument is the last row searched: the definition on row 1 is found with 1 and
    // missed with 0.
    EXPECT_TRUE(Find_RegDefLine(ss, u"AB", 1));
    EXPECT_FALSE(Find_RegDefLine(ss, u"AC", 1));
    EXPECT_FALSE(Find_RegDefLine(ss, u"AB", 0));
}

TEST(RoomcalcKigo, UnregisteredFittingSymbol)
{
    // A fitting may come from either list: SD1 is only in the first and AW1 only in the second.
    // Entry 0 is empty in both.
    const QStringList screen{QString(), L1("WD1"), L1("SD1")};
    const QStringList table{QString(), L1("AW1"), L1("WD1")};
    struct Case { const char* f; bool ok; const char* sym; };
    // A suffix after the colon is dropped before the lookup, so WD9:H reports WD9. 2AB is accepted
    // behind an equals sign, where it is being defined, but reported when used as an operand. In
    // QQ+WD2 the pair of capitals passes and WD2 is the symbol handed back.
    const Case cases[] = {
        {"WD1+SD1+AW1", true, ""}, {"WD1:W*2", true, ""}, {"aa+hr+ma+mj", true, ""}, {"zz+1", false, "zz"},
        {"A*B=2AB", true, ""}, {"2AB+1", false, "2AB"}, {"1.25*(A+2)", true, ""}, {"QQ+WD2", false, "WD2"},
        {"A+2", true, ""}, {"A1+2", false, "A1"}, {"WD9:H", false, "WD9"},
    };
    for (const Case& c : cases) {
        QString sym;
        EXPECT_EQ(Find_NoTateguKigo(L1(c.f), screen, table, sym, false), c.ok) << c.f;
        if (!c.ok) {
            EXPECT_EQ(sym, L1(c.sym)) << c.f;
        }
    }
}

class RoomcalcKigoDb : public testsupport::DbTest {};

TEST_P(RoomcalcKigoDb, AllFormulasAgainstTheFittings)
{
    auto db = newDatabase();
    const auto takeoff = schema::takeoffTables();
    const auto fittings = schema::fittingsTables();
        db->createTable(*testsupport::find(takeoff, QStringLiteral("O_仕上拾D9TYPE")));
    db->createTable(*testsupport::find(fittings, QStringLiteral("O_建具拾１")));
    db->createTable(*testsupport::find(takeoff, QStringLiteral("O_仕上拾Ｄ９")));
    db->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号) VALUES (1, 1, 'SD1')"));
    auto addLine = [&](const QString& table, int k3, const QString& f) {
        db->execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３, 増減式) VALUES (1, 1, ?, ?)").arg(table),
                    {platform::Value(k3), platform::Value(f)});
    };
    // SD1 is known from the fittings table and WD1 only from the grid, so the first check needs
    // both sources. The blank formula must not raise a warning.
    addLine(QStringLiteral("O_仕上拾Ｄ９"), 1, QStringLiteral("A*B-SD1"));
    addLine(QStringLiteral("O_仕上拾Ｄ９"), 2, QStringLiteral("   "));
    addLine(QStringLiteral("O_仕上拾D9TYPE"), 1, QStringLiteral("WD1+1"));
    platform::GridModel grid(5, 3);
    grid.setText(1, 1, QStringLiteral("WD1"));
    QList<WarningBox> boxes;
    auto warn = [&](const WarningBox& b) { boxes << b; };
    EXPECT_TRUE(Chk_SikiTateguKigo(*db, grid, QStringLiteral("O_建具拾１"), false, warn));
    EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? std::string() : boxes[0].text.toStdString());
    // Emptying the cell removes the only source of WD1, which the type table's formula still uses.
    grid.setText(1, 1, QString());
    EXPECT_FALSE(Chk_SikiTateguKigo(*db, grid, QStringLiteral("O_建具拾１"), false, warn));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("増減式エラー"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("増減式に使用している建具記号WD1がありません。\r登録してください。"));
}

TEV_DB_TEST_SUITE(RoomcalcKigoDb);

} // namespace

} // namespace roomcalc_kigo_test
