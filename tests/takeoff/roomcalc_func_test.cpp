// The slope panel, the panel substitution into automatic formulas, the
// expansion of side symbols into lengths and memory references.
#include "takeoff/roomcalc/func_kobai.h"

#include "app/schema/takeoff_tables.h"
#include "formula_fake.h"
#include "platform/db/connection.h"
#include "platform/grid/gridtypes.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "takeoff/roomcalc/auto_shiki.h"

#include <gtest/gtest.h>

namespace roomcalc_func_test {

namespace {

// Only the six texts are filled. imKobai keeps its default, so a test that needs a slope factor
// sets it afterwards.
takeoff::KobaiPanel panel(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f)
{
    takeoff::KobaiPanel p;
    p.Txt_A = QString::fromLatin1(a); p.Txt_B = QString::fromLatin1(b); p.Txt_C = QString::fromLatin1(c);
    p.Txt_D = QString::fromLatin1(d); p.Txt_E = QString::fromLatin1(e); p.Txt_F = QString::fromLatin1(f);
    return p;
}

// First row traced: area 4*3 = 12.00, perimeter 2*(4+3) = 14.00, gross 14*2.5 = 35.00, net 35.00 -
// 14*60/1000 = 34.16.
TEST(RoomcalcFunc, SlopePanelByShapeType)
{
    struct Case { int type; takeoff::KobaiPanel p; const char* area; const char* peri; const char* net; const char* gross; const char* k; };
    // An F that is zero, empty or no number deducts nothing, so net equals gross in the rows of
    // types 1 to 3. Type 6 rounds its factor before using it: sqrt(10*10+5*5)/10 becomes 1.12,
    // then 12*1.12 = 13.44 and 2*(4*1.12+3) = 14.96; the unrounded factor would give an area of
    // 13.42. Type 7 yields 10*3 = 30.00 gross and, less 10*100/1000, 29.00 net.
    const Case cases[] = {
        {0, panel("4", "3", "", "", "2.5", "60"), "12.00", "14.00", "34.16", "35.00", ""},
        {1, panel("4", "3", "1", "2", "2.5", "x"), "10.00", "14.00", "35.00", "35.00", ""},
        {2, panel("4", "3", "1", "2", "2", "0"), "10.00", "16.00", "32.00", "32.00", ""},
        {3, panel("4", "3", "1", "2", "2", ""), "14.00", "16.00", "32.00", "32.00", ""},
        {4, panel("4", "3", "", "", "2", "100"), "12.00", "14.00", "28.00", "", ""},
        {5, panel("4", "3", "1", "2", "2", ""), "10.00", "14.00", "28.00", "", ""},
        {6, panel("4", "3", "", "", "10", "5"), "13.44", "14.96", "", "", "1.12"},
        {7, panel("10", "3", "", "", "", "100"), "", "", "29.00", "30.00", ""},
        {9, panel("10", "3", "", "", "", "100"), "", "", "", "", ""},
        {0, panel("x", "3", "", "", "2", "100"), "", "", "", "", ""},
        {1, panel("1", "1", "2", "2", "2", ""), "", "4.00", "8.00", "8.00", ""}, // negative area shown empty
    };
    for (const Case& c : cases) {
        const takeoff::KobaiResult r = takeoff::Calc_Kobai(c.p, c.type, 1, 2);
        // Types 0 and 1 occur twice in the table, so for them the type in a failure message does
        // not name the row; the expected text does.
        EXPECT_EQ(r.Lbl_HYM, QString::fromLatin1(c.area)) << c.type;
        EXPECT_EQ(r.Lbl_HST, QString::fromLatin1(c.peri)) << c.type;
        EXPECT_EQ(r.Lbl_HKM[0], QString::fromLatin1(c.net)) << c.type;
        EXPECT_EQ(r.Lbl_HKM[1], QString::fromLatin1(c.gross)) << c.type;
        EXPECT_EQ(r.imKobai, QString::fromLatin1(c.k)) << c.type;
    }
    EXPECT_EQ(takeoff::Calc_Kobai(panel("4", "3", "", "", "2.5", "60"), 0, 0, 2).Lbl_HYM, QString()); // interior room
    // sqrt(10*10+4*4)/10 = 1.07703: the last argument sets the decimals of the factor, 3 here
    // against 2 in the table.
    EXPECT_EQ(takeoff::Calc_Kobai(panel("4", "3", "", "", "10", "4"), 6, 2, 3).imKobai, QStringLiteral("1.077"));
}

TEST(RoomcalcFunc, SlopeTriangleCorners)
{
    // The margin of 100 leaves 1000 by 500 to draw in. The full width needs a height of 1000*5/10
    // = 500, which just fits, so top comes out at 100.
    const takeoff::KobaiTriangle flat = takeoff::Draw_KobaiTriangle(1100, 600, 10, 5);
    EXPECT_EQ(flat.left, 100);
    EXPECT_EQ(flat.top, 500 - 1000 * 5 / 10 + 100);
    // The full width would need a height of 2500 here, so the height is filled instead and the
    // width shrinks to 500*2/5 = 200, which puts left at 900.
    const takeoff::KobaiTriangle steep = takeoff::Draw_KobaiTriangle(1100, 600, 2, 5);
    EXPECT_EQ(steep.left, 1000 - 500 * 2 / 5 + 100);
    EXPECT_EQ(steep.top, 100);
    EXPECT_TRUE(takeoff::Draw_KobaiTriangle(1100, 600, 0, 5).empty);
}

TEST(RoomcalcFunc, PanelValuesIntoFormula)
{
    takeoff::KobaiPanel p = panel("4", "3", "1.5", "2", "2.5", "");
    p.imKobai = QStringLiteral("1.12");
    struct Case { const char* formula; int type; const char* f; const char* expect; };
    // An empty F takes its minus sign with it, so no operator is left dangling. Under type 6 the
    // letter E stands for imKobai, not for Txt_E, and F stays a letter. Lower-case letters are
    // left for the side symbols.
    const Case cases[] = {
        {"A*E-F", 0, "", "4*2.5"},
        {"A*E-F", 0, "60", "4*2.5-60/1000"},
        {" (A+B)*2*E ", 1, "", "(4+3)*2*2.5"},
        {"A*B*E", 6, "5", "4*3*1.12"},
        {"C*D-F", 6, "5", "1.5*2-F"},
        {"a*b", 0, "", "a*b"},
    };
    for (const Case& c : cases) {
        // The panel is shared by all rows, so F is set each time, also to empty; otherwise the 60
        // would carry over into later rows.
        p.Txt_F = QString::fromLatin1(c.f);
        EXPECT_EQ(takeoff::Repl_KobaiVars(QString::fromLatin1(c.formula), c.type, p), QString::fromLatin1(c.expect)) << c.formula;
    }
}

TEST(RoomcalcFunc, SideSymbolsExpandToLengths)
{
    const std::vector<takeoff::KigoLength> sides = {{QStringLiteral("ab"), 3.5}, {QStringLiteral("ac"), 2}, {QStringLiteral("ma"), 1.25}};
    struct Case { const char* formula; bool x; bool ok; const char* expect; };
    // A symbol must stand alone: a digit or further letter behind it leaves the text as it is, and
    // that is no failure. Only an unknown two-letter symbol such as zz makes the call fail. With x
    // false, X parts two symbols like an operator; with x true, abXac stays whole.
    const Case cases[] = {
        {"ab*2", false, true, "3.5*2"},
        {"ab2", false, true, "ab2"},
        {"abc+1", false, true, "abc+1"},
        {"zz+1", false, false, "zz+1"},
        {"(ab+ac)*ma", false, true, "(3.5+2)*1.25"},
        {"2*ab=1AB", false, true, "2*3.5=1AB"},
        {"abXac", false, true, "3.5X2"},
        {"abXac", true, true, "abXac"},
        {"WDab+1", false, true, "WDab+1"},   // letters after upper case are no candidates
        {"1-ac", false, true, "1-2"},
        {"1-zz", false, false, "1-zz"},
    };
    for (const Case& c : cases) {
        QString out;
        // The text is compared after a failure too, because a refused formula must come back
        // unchanged.
        EXPECT_EQ(takeoff::Expand_KigoLength(QString::fromLatin1(c.formula), sides, c.x, out), c.ok) << c.formula;
        EXPECT_EQ(out, QString::fromLatin1(c.expect)) << c.formula;
    }
}

platform::GridArray takeoffRows(int rows)
{
    return platform::GridArray(rows, 30);
}

TEST(RoomcalcFunc, MemoryReferenceSumsTheNamedItem)
{
    using platform::Value;
    platform::GridArray src = takeoffRows(6);
    // Columns 1 and 3 identify the item and are matched by number: "15" equals "015" and "123"
    // equals "0000000123". The empty total in column 30 adds nothing.
    src.at(1, 1) = Value("15");  src.at(1, 3) = Value("123"); src.at(1, 30) = Value("");
    src.at(2, 30) = Value("2.5");                            // further line of item 015/123
    src.at(3, 1) = Value("015"); src.at(3, 3) = Value("0000000123"); src.at(3, 30) = Value("1.25");
    // This item must stay out of the sum; with it the result would be 103.75 instead of 2.5 + 1.25
    // = 3.75.
    src.at(4, 1) = Value("020"); src.at(4, 3) = Value("9");   src.at(4, 30) = Value("100");
    // Item of the reference at rows 5 and 6: row 5 the reference line, 6 a plain line with the total.
    src.at(5, 1) = Value("030"); src.at(5, 3) = Value("1");   src.at(5, 29) = Value("-0.5");
    src.at(6, 28) = Value("1");  src.at(6, 30) = Value("0");
    platform::GridArray dst = src;
    // Row 4 is the last one searched and row 5 holds the reference. The sum goes to column 28 of
    // row 5, and the item total to column 30 of its last row.
    ASSERT_TRUE(takeoff::Get_MemoryRefValue(src, dst, 4, 5, u"#15#123"));
    EXPECT_EQ(dst.at(5, 28).toDisplayText(), QStringLiteral("3.75"));
    EXPECT_EQ(dst.at(6, 30).toDisplayText(), QStringLiteral("4.25"));   // 3.75 - 0.5 + 1

    platform::GridArray dst2 = src;
    // Rows 5 and 6 do carry 030/1 but lie behind the search limit. The call still returns true and
    // reports the missing item in the cell.
    ASSERT_TRUE(takeoff::Get_MemoryRefValue(src, dst2, 4, 5, u"#030#1"));        // only the item itself and later
    EXPECT_EQ(dst2.at(5, 28).toDisplayText(), QStringLiteral("エラー"));
    platform::GridArray shorter = takeoffRows(5);
    // A target with fewer rows than the source is refused.
    EXPECT_FALSE(takeoff::Get_MemoryRefValue(src, shorter, 4, 5, u"#15#123"));
}

class RoomcalcFuncDb : public testsupport::DbTest {};

TEST_P(RoomcalcFuncDb, SymbolListsFromShotsPillarsAndTheBuffer)
{
    auto db = newDatabase();
    const auto tables = schema::takeoffTables();
    for (const char16_t* n : {u"O_ショット座標", u"O_柱型"})
        db->createTable(*testsupport::find(tables, QString::fromUtf16(n)));
    // The NULL length belongs to a known symbol, so ab expands to 0 rather than failing the
    // formula.
    db->execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ) VALUES (7, 1, 'aa', 3.5), (7, 2, 'ab', NULL)"));
    db->execute(QStringLiteral("INSERT INTO O_柱型 (柱型キー１, 枝番, 記号, 周長) VALUES (5, 1, 'ma', 1.2)"));
    const std::vector<takeoff::HashiraBufRow> none;
    QString out;
    EXPECT_TRUE(takeoff::Expand_KigoLength(*db, 7, u"aa*2+ab", out, 0, false, 1, none, false));
    EXPECT_EQ(out, QStringLiteral("3.5*2+0"));
    EXPECT_FALSE(takeoff::Expand_KigoLength(*db, 8, u"aa*2", out, 0, false, 1, none, false));   // no outline, no buffer
    EXPECT_EQ(out, QStringLiteral("aa*2"));
    EXPECT_TRUE(takeoff::Expand_KigoLength(*db, 0, u"ma+1", out, 5, true, 1, none, false));
    EXPECT_EQ(out, QStringLiteral("1.2+1"));
    // The unsaved pillar rows win when they are at least as many.
    const std::vector<takeoff::HashiraBufRow> buf = {{QStringLiteral("1"), QStringLiteral("ma"), {}, {}, {}, QStringLiteral("2.4")}};
    // One unsaved row against one stored row is a tie, and the tie goes to the buffer: 2.4
    // replaces the stored 1.2.
    EXPECT_TRUE(takeoff::Expand_KigoLength(*db, 0, u"ma+1", out, 5, true, 1, buf, false));
    EXPECT_EQ(out, QStringLiteral("2.4+1"));
    // A shot code without rows falls back to the buffer.
    EXPECT_TRUE(takeoff::Expand_KigoLength(*db, 8, u"ma+1", out, 0, false, 1, buf, false));
    EXPECT_EQ(out, QStringLiteral("2.4+1"));
}

TEV_DB_TEST_SUITE(RoomcalcFuncDb);

} // namespace

namespace {

TEST(RoomcalcFunc, AutomaticFormulaCellServices)
{
    formula_test::Fake stand;
    takeoff::KobaiPanel screen0 = panel("4", "3", "", "", "2.5", "");
    takeoff::KobaiPanel screen1 = panel("5", "6", "", "", "2", "");
    screen1.imKobai = QStringLiteral("1.12");
    // The panels are captured by reference and copied at each request, so both must outlive the
    // services object.
    takeoff::roomcalc::AutoShikiFormulaServices s(&stand, [&](int screen) { return screen == 1 ? screen1 : screen0; });
    EXPECT_EQ(s.Get_AutoShiki(QStringLiteral("1"), 2), QStringLiteral("L*E"));
    EXPECT_EQ(s.Get_AutoShiki(QStringLiteral("3"), 2), QString());
    EXPECT_EQ(s.Repl_KobaiVars(QStringLiteral("A*E-F"), QStringLiteral("1"), 0), QStringLiteral("4*2.5"));
    EXPECT_EQ(s.Repl_KobaiVars(QStringLiteral("A*B*E"), QStringLiteral("6"), 1), QStringLiteral("5*6*1.12"));
    // A blank shape type is not type 6, so E is the panel's own 2 here and not the factor 1.12.
    EXPECT_EQ(s.Repl_KobaiVars(QStringLiteral("A*E"), QStringLiteral(" "), 1), QStringLiteral("5*2"));
}

} // namespace

} // namespace roomcalc_func_test
