// Take-off lines from a shot outline's settings: the wall formulas by
// symbols and by numbers, the bulk and the individual set, and the input
// check's order; the settings grid's Enter walk and its clipboard blocks.
#include "takeoff/shot/shot_set.h"
#include "takeoff/shot/shot_settings.h"

#include <gtest/gtest.h>

namespace shot_set_test {

using namespace takeoff::shot;

namespace {

SideSetting side(const char* symbol, const char* length, const char* part, const char* finish, const char* fitting = "")
{
    SideSetting s;
    s.symbol = QString::fromLatin1(symbol);
    s.length = QString::fromLatin1(length);
    s.part = QString::fromLatin1(part);
    s.finish = QString::fromLatin1(finish);
    s.fittings[0] = QString::fromLatin1(fitting);
    return s;
}

// A room 6 × 4 whose standard finishes are floor 1/101, skirting 2/201,
// wall 3/A, ceiling 4/401 and cornice 5/501; ceiling 2.50 m, skirting 60 mm.
ShotSetInput room()
{
    ShotSetInput in;
    in.rows = {side("aa", "6.00", "3", "A"), side("ab", "4.00", "3", "A"), side("ac", "6.00", "3", "A"), side("ad", "4.00", "3", "A")};
    in.standard = {PartFinish{"1", "101"}, PartFinish{"2", "201"}, PartFinish{"3", "A"}, PartFinish{"4", "401"}, PartFinish{"5", "501"}};
    in.boxes = in.standard;
    in.ceilingHeight = QStringLiteral("2.50");
    in.skirtingHeight = QStringLiteral("60");
    in.perimeter = QStringLiteral("20.00");
    return in;
}

QStringList formulas(const std::vector<ShotLine>& lines)
{
    QStringList out;
    for (const ShotLine& l : lines)
        out << l.part + QLatin1Char('/') + l.finish + QLatin1Char('=') + l.formula;
    return out;
}

} // namespace

TEST(ShotSet, BulkSetWritesFloorSkirtingWallsCeilingAndCornice)
{
    ShotSetInput in = room();
    in.rows[1].fittings[0] = QStringLiteral("WD1");
    EXPECT_EQ(formulas(bulkLines(in)),
              QStringList({"1/101=S", "2/201=L", "3/A=M-WD1", "4/401=S", "5/501=L"}));
    in.ceilingOnly = true;
    EXPECT_EQ(formulas(bulkLines(in))[2], QStringLiteral("3/A=N-WD1"));

    // by numbers: (2.50 − 60 / 1000) × 20.00
    in = room();
    in.symbols = false;
    EXPECT_EQ(formulas(bulkLines(in))[2], QStringLiteral("3/A=48.80"));

    // two finishes: lines in ascending part and finish, sides in side order
    in = room();
    in.boxes = {};
    in.rows = {side("aa", "3.00", "3", "B"), side("ab", "2.50", "3", "B"), side("ac", "3.00", "3", "A", "AW1"),
               side("ad", "2.50", "3", "B")};
    EXPECT_EQ(formulas(bulkLines(in)), QStringList({"3/A=ac*(E-F)-AW1", "3/B=(aa+ab+ad)*(E-F)"}));
    in.symbols = false;
    EXPECT_EQ(formulas(bulkLines(in)), QStringList({"3/A=3.00*(E-F)-AW1", "3/B=(3.00+2.50+2.50)*(E-F)"}));
    for (const ShotLine& l : bulkLines(in)) {
        EXPECT_EQ(l.reduces, Reduces::None);
        EXPECT_FALSE(l.insert);
    }
}

TEST(ShotSet, IndividualSetAddsOnlyWhatDiffersFromTheStandard)
{
    // every side on the standard wall, no box changed: no line
    ShotSetInput in = room();
    EXPECT_TRUE(individualLines(in).empty());

    // side ac differs: one wall line reducing the standard wall, inserted;
    // the fittings of the standard sides take no part
    in.rows[2].finish = QStringLiteral("B");
    in.rows[0].fittings[0] = QStringLiteral("WD1");
    in.rows[2].fittings[0] = QStringLiteral("AW2");
    std::vector<ShotLine> lines = individualLines(in);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(formulas(lines), QStringList({"3/B=ac*(E-F)-AW2"}));
    EXPECT_EQ(lines[0].reduces, Reduces::Wall);
    EXPECT_TRUE(lines[0].insert);

    // a floor box changed: a floor line with an empty formula reducing the standard floor
    in = room();
    in.boxes[Floor].finish = QStringLiteral("102");
    lines = individualLines(in);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(formulas(lines), QStringList({"1/102="}));
    EXPECT_EQ(lines[0].reduces, Reduces::Floor);
    EXPECT_FALSE(lines[0].insert);

    // a room without a standard ceiling: the ceiling box gives an S line reducing nothing
    in = room();
    in.standard[Ceiling] = {};
    lines = individualLines(in);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(formulas(lines), QStringList({"4/401=S"}));
    EXPECT_EQ(lines[0].reduces, Reduces::None);

    // no standard finish at all: exactly the bulk set
    in = room();
    in.standard = {};
    EXPECT_EQ(formulas(individualLines(in)), formulas(bulkLines(in)));
}

TEST(ShotSet, InputCheckStopsAtTheFirstFault)
{
    struct Case {
        const char* what;
        void (*change)(ShotSetInput&);
        QString message;
        int element, row, col;
    };
    const Case cases[] = {
        {"reserved floor finish", [](ShotSetInput& in) { in.boxes[Floor].finish = QStringLiteral("ZZZZZZZZZZ"); },
         QStringLiteral("仕上ｺｰﾄﾞにZZZZZZZZZZは使用できません。"), Floor, 0, 0},
        {"skirting part without finish", [](ShotSetInput& in) { in.boxes[Skirting].finish.clear(); },
         QStringLiteral("巾木の仕上コードが設定されていません。"), Skirting, 0, 0},
        {"cornice finish without part", [](ShotSetInput& in) { in.boxes[Cornice].part.clear(); },
         QStringLiteral("廻縁の部位コードが設定されていません。"), Cornice, 0, 0},
        {"row 2 without finish", [](ShotSetInput& in) { in.rows[1].finish.clear(); },
         QStringLiteral("部位or仕上コードが設定されていない箇所があります。\r\n　　2行目"), -1, 2, 4},
        {"reserved finish in row 3", [](ShotSetInput& in) { in.rows[2].finish = QStringLiteral("ZZZZZZZZZZ"); },
         QStringLiteral("3行目仕上ｺｰﾄﾞにZZZZZZZZZZは使用できません。"), -1, 3, 4},
    };
    EXPECT_FALSE(checkShotInput(room()).has_value());
    for (const Case& c : cases) {
        ShotSetInput in = room();
        c.change(in);
        const std::optional<ShotInputError> err = checkShotInput(in);
        ASSERT_TRUE(err.has_value()) << c.what;
        EXPECT_EQ(err->message, c.message) << c.what;
        EXPECT_EQ(err->element, c.element) << c.what;
        EXPECT_EQ(err->row, c.row) << c.what;
        EXPECT_EQ(err->col, c.col) << c.what;
    }
}

TEST(ShotSettingsGrid, EnterWalksTheInputColumnsRowByRow)
{
    // (from col, row) -> (to col, row) in a grid of 4 rows; back = Shift+Enter
    struct Case {
        int col, row;
        bool back;
        SideCell to;
    };
    const Case cases[] = {
        {3, 1, false, {4, 1}},  {4, 1, false, {6, 1}},  {6, 2, false, {7, 2}},  {14, 2, false, {15, 2}},
        {15, 2, false, {3, 3}}, {15, 4, false, {15, 4}}, // the last row's last column stays
        {1, 2, false, {1, 2}},  {2, 2, false, {2, 2}},  {5, 2, false, {5, 2}},  // symbol, code, length stay
        {15, 2, true, {14, 2}}, {6, 2, true, {4, 2}},   {4, 2, true, {3, 2}},   {3, 2, true, {15, 1}},
        {3, 1, true, {3, 1}},   {5, 3, true, {5, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(enterMove(c.col, c.row, 4, c.back), c.to) << c.col << "," << c.row << (c.back ? " back" : "");
}

TEST(ShotSettingsGrid, ClipboardBlocksKeepThePartCodeWithItsNameAndSpareSymbolAndLength)
{
    using platform::CellRange;
    // the symbol or the length column in the selection: nothing
    EXPECT_FALSE(clipBlock(CellRange(1, 1, 3, 2), true));
    EXPECT_FALSE(clipBlock(CellRange(4, 1, 6, 2), false));
    EXPECT_FALSE(clipBlock(CellRange::rows(1, 2), true)); // whole rows touch both
    // the name starts at its hidden code; a copy ending in the code takes the name
    EXPECT_EQ(clipBlock(CellRange(3, 2, 4, 1), true), CellRange(2, 1, 4, 2));
    EXPECT_EQ(clipBlock(CellRange(2, 1, 2, 1), true), CellRange(2, 1, 3, 1));
    EXPECT_EQ(clipBlock(CellRange(2, 1, 2, 1), false), CellRange(2, 1, 2, 1));
    EXPECT_EQ(clipBlock(CellRange(6, 3, 9, 3), false), CellRange(6, 3, 9, 3));
}

} // namespace shot_set_test
