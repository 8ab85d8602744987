// The rules of the overview's grids without a database: element groups of
// part codes, the key filters, the tidying of typed cells, the Enter walk,
// the row's finish list and the clipboard's paste filters and row commands.
#include "finishlist/overview/element_groups.h"
#include "finishlist/overview/overview_clipboard.h"
#include "finishlist/overview/view_grid.h"
#include "platform/grid/gridmodel.h"

#include <gtest/gtest.h>

namespace view_grid_test {

using namespace finishlist::overview;
using platform::GridModel;

namespace {

TEST(OverviewRules, PartCodesFallIntoTheFirstRangeThatHoldsThem)
{
    finishlist::SiryoRange r = finishlist::SiryoRange::defaults();
    // The bounds are stored in pairs, the lower one first: entries 10 and 11 give the second floor
    // range.
    r.entry[10] = QStringLiteral("070"); // a second floor range 070-079
    r.entry[11] = QStringLiteral("079");
    // Its upper bound, entry 15, stays empty. A range with one bound is not used, so 080 below
    // falls to Others and not to Cornice.
    r.entry[14] = QStringLiteral("080"); // a second cornice range with one bound only
    const ElementRanges ranges(r);
    // Codes are compared without regard to a leading blank, so " 19" is still in the floor range.
    // 075 is a floor only through the range added above, and a code that no range holds, such as
    // "A10" or an empty one, goes to Others.
    const std::pair<const char*, Element> cases[] = {
        {"010", Floor}, {" 19", Floor}, {"075", Floor}, {"020", Skirting}, {"035", Wall}, {"045", Ceiling},
        {"055", Cornice}, {"080", Others}, {"060", Others}, {"A10", Others}, {"", Others}};
    for (const auto& [code, element] : cases)
        EXPECT_EQ(ranges.groupOf(QString::fromLatin1(code)), element) << code;
    EXPECT_EQ(ranges.kindOf(QStringLiteral("075")), 1);
    EXPECT_EQ(formulaLetter(Wall), QStringLiteral("M"));
    EXPECT_EQ(autoFormulaCode(Ceiling), QStringLiteral("1"));
    EXPECT_EQ(colourKey(Others), 7);
}

TEST(OverviewRules, KeyFiltersByColumnAndView)
{
    struct Case {
        View view;
        int col;
        char key;
        int accepted; // 0 accepted, 1 dropped
        char becomes;
        bool clears;
    };
    // Floors take B and make a small b a capital; the type view takes digits but not B. A refused
    // key in the floor column also asks for the cell to be cleared, one in the room number does
    // not. The ceiling takes a decimal point as it has two decimals, the skirting is a whole
    // number.
    const Case cases[] = {
        {View::Interior, vcol::Floor1, 'b', 0, 'B', false}, {View::Interior, vcol::Floor1, 'x', 1, 'x', true},
        {View::Type, vcol::Floor1, 'B', 1, 'B', true},      {View::Type, vcol::Floor1, '7', 0, '7', false},
        {View::Interior, vcol::RoomNo, 'a', 1, 'a', false}, {View::Interior, vcol::Ceiling, '.', 0, '.', false},
        {View::Interior, vcol::Skirting, '.', 1, '.', false}, {View::Interior, vcol::RoomName, 'x', 0, 'x', false},
    };
    for (const Case& c : cases) {
        // keyFilter changes both arguments, so it gets a copy of the key and a fresh flag for each
        // case.
        int code = c.key;
        bool clear = false;
        EXPECT_EQ(keyFilter(c.view, c.col, code, clear), c.accepted) << c.col << c.key;
        EXPECT_EQ(code, c.becomes) << c.col << c.key;
        EXPECT_EQ(clear, c.clears) << c.col << c.key;
    }
}

TEST(OverviewRules, TypedCellsAreTidied)
{
    ViewLists l;
    l.classes.set(QStringLiteral("  1"), QStringLiteral("一般"));
    struct Case {
        int col;
        const char* typed;
        const char* shown;
        const char* code; // column 7 after a class
    };
    // A class may be typed as code and name or as the name alone. One that is not in the list,
    // like "9", empties the cell and sets the code to 0. A floor number is padded to two
    // characters, while room number and skirting lose their leading zeros.
    const Case cases[] = {{vcol::ClassName, "  1 一般", "一般", "1"}, {vcol::ClassName, "一般", "一般", "1"},
                          {vcol::ClassName, "9", "", "0"},           {vcol::Floor1, "01", " 1", nullptr},
                          {vcol::Floor1, "B1", "B1", nullptr},       {vcol::RoomNo, "007", "7", nullptr},
                          {vcol::Ceiling, "2.7", "2.70", nullptr},   {vcol::Ceiling, "12.5", "12.50", nullptr},
                          {vcol::Skirting, "060", "60", nullptr}};
    for (const Case& c : cases) {
        GridModel g;
        layoutGrid(g, View::Interior, 0, false);
        g.setText(c.col, 1, QString::fromUtf8(c.typed));
        tidyCell(g, View::Interior, l, c.col, 1);
        EXPECT_EQ(g.text(c.col, 1), QString::fromUtf8(c.shown)) << c.typed;
        if (c.code) {
            EXPECT_EQ(g.text(vcol::ClassCode, 1), QString::fromLatin1(c.code)) << c.typed;
        }
    }
}

TEST(OverviewRules, EnterWalksTheInputColumnsAndStopsAtTheEnds)
{
    GridModel g;
    layoutGrid(g, View::Exterior, 2, false);
    // Three rows only, so that row 3 is the last one and the walk can reach its end.
    g.setMaxRows(3);
    EXPECT_EQ(enterTarget(g, 2, 1, false), (std::pair{5, 1})); // 3 and 4 are locked outside
    EXPECT_EQ(enterTarget(g, 10, 1, false), (std::pair{2, 2})); // the tick takes no typing
    // The last argument turns the walk round: back from the first input column of row 2 to the
    // last one of row 1.
    EXPECT_EQ(enterTarget(g, 2, 2, true), (std::pair{10, 1}));
    // There is no row after 3, so no target comes back; the cursor is then on the cell the walk
    // started from, as the next checks show.
    EXPECT_FALSE(enterTarget(g, 10, 3, false));
    EXPECT_EQ(g.activeCol(), 10); // no move: the cursor stays
    EXPECT_EQ(g.activeRow(), 3);
    EXPECT_FALSE(enterTarget(g, 2, 1, true));
}

TEST(OverviewRules, FinishListEntriesAddAndLeaveInTheirSlots)
{
    // Slots count from 0 in element order, so 2 is the wall. An empty list first gets a whole
    // block of six slots.
    EXPECT_EQ(addEntry(QString(), 2, QStringLiteral("16")), QStringLiteral(",,16,,,,"));
    // The floor's slot 0 lies before the 16 already entered, so 14 opens a new block behind it;
    // filling the free slot in front would change the order of marking.
    EXPECT_EQ(addEntry(QStringLiteral(",,16,,,,"), 0, QStringLiteral("14")), QStringLiteral(",,16,,,,14,,,,,,"));
    // The entry goes together with its own comma, and the other commas stay: 3 + 4 between 14 and
    // 17 become 6.
    EXPECT_EQ(removeEntry(QStringLiteral("14,,,16,,,,17,"), QStringLiteral("16")), QStringLiteral("14,,,,,,17,"));
    EXPECT_EQ(seqEntries(QStringLiteral(",,16,,,,14,,030:0000000009,")),
              (QStringList{QStringLiteral("16"), QStringLiteral("14"), QStringLiteral("030:0000000009")}));
}

TEST(OverviewRules, PastedCodesAndRowCommands)
{
    const std::pair<const char*, const char*> floors[] = {{"B2", "B2"}, {"P1", "P1"}, {" 3", " 3"}, {"x", ""}, {"0", ""}};
    for (const auto& [text, kept] : floors)
        EXPECT_EQ(Chk_FloorCode(QString::fromLatin1(text)), QString::fromLatin1(kept)) << text;
    // The type view's codes have no B floors, the same rule as for typed keys.
    EXPECT_EQ(Chk_TypeCode(QStringLiteral("B2")), QString());
    const ViewLists l;
    GridModel g;
    layoutGrid(g, View::Interior, 0, false);
    for (int r = 1; r <= 6; ++r)
        g.setText(vcol::RoomNo, r, QString::number(r));
    g.setSelection(platform::CellRange::rows(2, 4));
    deleteRows(g, View::Interior, l);
    EXPECT_EQ(g.maxRows(), kStartRows);
    // Rooms 2 to 4 are gone and room 5 has moved up to row 2; the grid is still kStartRows long.
    EXPECT_EQ(g.text(vcol::RoomNo, 2), QStringLiteral("5"));
    g.setSelection(platform::CellRange::rows(2, 3));
    insertBlankRows(g, View::Interior, l);
    EXPECT_EQ(g.maxRows(), kStartRows + 2);
    // Two selected rows mean two blank rows above the selection, so room 5 moves from row 2 to row
    // 4 and the grid grows by two.
    EXPECT_EQ(g.text(vcol::RoomNo, 4), QStringLiteral("5"));
    // Whole rows copied and inserted above row 1, marks and hidden columns included.
    OverviewClipboard clip;
    clip.fitTo(g.maxCols());
    // A list in the hidden column of row 4, to see that a copy of whole rows carries it along.
    g.setText(vcol::Seq, 4, QStringLiteral("14,"));
    g.setSelection(platform::CellRange::rows(4, 5));
    clip.copy(g, View::Interior);
    EXPECT_TRUE(clip.wholeRowsCopied());
    g.setSelection(platform::CellRange::rows(1, 1));
    EXPECT_TRUE(clip.insertCopied(g, View::Interior, l, false));
    // Rows 4 and 5, rooms 5 and 6, now stand in rows 1 and 2 in the same order.
    EXPECT_EQ(g.text(vcol::RoomNo, 1), QStringLiteral("5"));
    EXPECT_EQ(g.text(vcol::Seq, 1), QStringLiteral("14,"));
    EXPECT_EQ(g.text(vcol::RoomNo, 2), QStringLiteral("6"));
    // An inserted row must get the locks of the layout too, or the class code could be typed over.
    EXPECT_TRUE(g.isLocked(vcol::ClassCode, 1));
}

} // namespace

} // namespace view_grid_test
