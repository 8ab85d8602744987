// The headless rules of the take-off screen: the display modes of the item
// grid, the dimension and area boxes, the header grids' conversions and
// mirrors, the shape type captions, the memory grid's symbols and ten-row
// limit, and the two error lists.
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/screen/display_modes.h"
#include "takeoff/screen/error_lists.h"
#include "takeoff/screen/header_boxes.h"
#include "takeoff/screen/header_cells.h"
#include "takeoff/screen/memory_grid.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/screen/screen_layout.h"
#include "takeoff/screen/shape_types.h"

#include <gtest/gtest.h>

namespace screen_layout_test {

using namespace takeoff::screen;
namespace ss = finishlist::layout::ss;
namespace mem = finishlist::layout::mem;

namespace {

// The list names the columns to hide, so a column missing from it counts as shown.
bool hidden(const std::vector<int>& cols, int c)
{
    return std::find(cols.begin(), cols.end(), c) != cols.end();
}

} // namespace

TEST(TakeoffDisplayModes, ColumnsShownByModeCategoryAndEdition)
{
    // One row checks a single column. Mode, category and edition each decide visibility, so rows
    // come in pairs that change one of them: KamokuName in the CostItems mode is hidden for
    // edition 0 and shown for edition 7.
    struct Case {
        ItemView mode;
        int category, edition, col;
        bool hidden;
    };
    // The category can overrule the mode: BuiCode is visible in Codes for an interior room, yet
    // hidden in the same mode for a misc one.
    const Case cases[] = {
        {ItemView::Names, Interior, 0, ss::BuiName, false},
        {ItemView::Names, Interior, 0, ss::BuiCode, true},
        {ItemView::Codes, Interior, 0, ss::BuiCode, false},
        {ItemView::Codes, Interior, 0, ss::BuiName, true},
        {ItemView::Codes, Misc, 0, ss::BuiCode, true},
        {ItemView::Names, Misc, 0, ss::MinusSiage, true},
        {ItemView::Names, Exterior, 0, ss::JidoEnzan, false},
        {ItemView::Formulas, Interior, 0, ss::JidoEnzan, true},
        {ItemView::CostItems, Exterior, 0, ss::JidoEnzan, false},
        {ItemView::CostItems, Interior, 0, ss::SyukeiBuiName, false}, // mode 4 shows 20
        {ItemView::CostItems, Interior, 0, ss::KamokuName, true},
        {ItemView::CostItems, Interior, 7, ss::KamokuName, false},
        {ItemView::CostItems, Interior, 0, ss::Kei, true},
        {ItemView::Formulas, Interior, 0, ss::Henkan, true},
        {ItemView::Names, Interior, 0, ss::Henkan, false},
        {ItemView::CodesBuiltIn, Interior, 0, ss::BuiCode, false}, // 6 lays out as 2
        {ItemView::Names, Interior, 0, ss::Keisen, true},
    };
    // All rows share one expectation, so the message carries the inputs; without them a failure
    // would not tell which row broke.
    for (const Case& c : cases)
        EXPECT_EQ(hidden(hiddenColumns(c.mode, c.category, c.edition), c.col), c.hidden)
            << "mode " << viewNumber(c.mode) << " category " << c.category << " edition " << c.edition << " col "
            << c.col;
}

TEST(TakeoffDisplayModes, SwitchKeepsContentAndTopRowAndMovesToTheModesFirstColumn)
{
    OpenRoom room;
    room.category = Misc;
    // Row 40 lies below the top row set next, so the check on this formula shows that a switch
    // keeps cells outside the upper rows too.
    room.ss.setText(ss::Zogensiki, 40, QStringLiteral("A*B"));
    room.ss.setTopRow(30);
    // Saved widths are texts indexed by column number. An empty entry means that nothing was
    // saved, and the column then takes its built-in width.
    std::vector<QString> saved(33);
    saved[ss::SiageCode] = QStringLiteral("12.5");
    // The switch returns the label texts for the caller to show, while the mode letter, widths,
    // hidden columns and active cell are changed in the room itself.
    const DisplayModeLabels l = Field_Change(room, ItemView::Codes, 0, saved, 0x00FF00);
    EXPECT_EQ(l.dspMode, QStringLiteral("ｺｰﾄﾞ表示"));
    EXPECT_EQ(l.iMode, QStringLiteral("CT"));
    EXPECT_EQ(room.inputMode, 'C');
    EXPECT_EQ(room.ss.topRow(), 30);
    EXPECT_EQ(room.ss.activeRow(), 30);
    EXPECT_EQ(room.ss.activeCol(), ss::SiageCode); // misc: the part code stays hidden
    EXPECT_TRUE(room.ss.isColHidden(ss::BuiCode));
    EXPECT_EQ(room.ss.text(ss::Zogensiki, 40), QStringLiteral("A*B"));
    EXPECT_DOUBLE_EQ(room.ss.colWidth(ss::SiageCode), 12.5); // the saved width wins
    EXPECT_NEAR(room.ss.colWidth(ss::Zogensiki), 36.05, 1e-4); // no saved width: the built-in one
    // Mode 7 lays out as 3 without the saved widths.
    Field_Change(room, ItemView::FormulasBuiltIn, 0, saved, 0);
    // The saved list still holds 12.5 for this column, so 9.25 can only come from the built-in
    // widths.
    EXPECT_DOUBLE_EQ(room.ss.colWidth(ss::SiageCode), 9.25);
    EXPECT_EQ(room.inputMode, 'Z');
    // The mark is read without regard to leading blanks, and an empty mark falls back to the names
    // mode.
    EXPECT_EQ(modeOfMark(u" CT"), ItemView::Codes);
    EXPECT_EQ(modeOfMark(u"K"), ItemView::CostItems);
    EXPECT_EQ(modeOfMark(u""), ItemView::Names);
}

TEST(TakeoffDisplayModes, CostItemModeLocksColumn12AndColoursTheExteriorAutoColumn)
{
    OpenRoom room;
    room.category = Exterior;
    // 8454016 is 0x80FF80, which gives red 128, green 255 and blue 128. The empty list of widths
    // must be accepted as well as one with empty entries.
    Field_Change(room, ItemView::CostItems, 7, {}, 8454016);
    EXPECT_TRUE(room.ss.isLocked(ss::KamokuName, 55));
    EXPECT_FALSE(room.ss.isColHidden(ss::KamokuName));
    EXPECT_EQ(room.ss.backColor(ss::JidoEnzan, 3), QColor(128, 255, 128));
    // The same room is switched on purpose: colouring has to be undone by the next mode, or the
    // exterior column would stay green in the code display.
    Field_Change(room, ItemView::Codes, 7, {}, 8454016);
    EXPECT_EQ(room.ss.backColor(ss::JidoEnzan, 3), QColor(Qt::white));
    // The header: codes shown in mode 2 only.
    EXPECT_FALSE(room.spD11.isColHidden(6));
    // Column 6 of spD11 and column 2 of spD12 are the code cells whose leaving looks up a name, so
    // the names mode hides them.
    Field_Change(room, ItemView::Names, 7, {}, 8454016);
    EXPECT_TRUE(room.spD11.isColHidden(6));
    EXPECT_TRUE(room.spD12.isColHidden(2));
}

TEST(TakeoffHeaderBoxes, DimensionsAreFormattedOrRefused)
{
    struct Case {
        QString typed;
        int box, shape;
        QString shown;
        bool ok;
    };
    // "1234.5" becomes "1234.50" with two decimals, and the last six characters, "234.50", are
    // what is shown. Box 5 stays a whole number for shape 0 but takes two decimals for shape 6. An
    // empty box is valid, and refused text comes back as typed.
    const Case cases[] = {
        {"2.5", 0, 0, "2.50", true},   {"1234.5", 1, 0, "234.50", true}, {"60", 5, 0, "60", true},
        {"60", 5, 6, "60.00", true},   {"", 2, 0, "", true},             {"1.2.3", 0, 0, "1.2.3", false},
        {"abc", 5, 0, "abc", false},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(formatDimension(c.typed, c.box, c.shape, &ok), c.shown) << c.typed.toStdString();
        EXPECT_EQ(ok, c.ok) << c.typed.toStdString();
    }
}

TEST(TakeoffHeaderBoxes, AreasFollowTheShapeTypeAndCategory)
{
    struct Case {
        int category, shape;
        std::array<QString, 6> txt;
        std::array<QString, 4> areas;
    };
    // Box 5 is in millimetres, the others in metres. First row: 5 x 4 = 20.00, perimeter 2 x (5 +
    // 4) = 18.00, then 18 x (2.40 - 0.06) = 42.12 and 18 x 2.40 = 43.20. The exterior wall of type
    // 7 gives 10 x (3 - 0.10) = 29.00 and 10 x 3 = 30.00. Misc type 2 takes 1 x 1 off the area, 20
    // - 1 = 19.00, while its perimeter grows from 18 to 20. A zero side blanks all four.
    const Case cases[] = {
        {Interior, 0, {"5.00", "4.00", "", "", "2.40", "60"}, {"20.00", "18.00", "42.12", "43.20"}},
        {Exterior, 4, {"10.00", "8.00", "", "", "0.30", ""}, {"80.00", "36.00", "10.80", ""}},
        {Exterior, 7, {"10.00", "3.00", "", "", "", "100"}, {"", "", "29.00", "30.00"}},
        {Misc, 2, {"5.00", "4.00", "1.00", "1.00", "", ""}, {"19.00", "20.00", "", ""}},
        {Interior, 0, {"0.00", "4.00", "", "", "", ""}, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        OpenRoom room;
        room.category = c.category;
        room.shapeCode = c.shape;
        room.txt = c.txt;
        // Old values are planted so that an expected blank proves the area was emptied, not merely
        // never filled.
        room.areas = {"9", "9", "9", "9"};
        room.areaGrey.fill(false);
        workOutAreas(room, 2);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(room.areas[i].trimmed(), c.areas[i]) << "category " << c.category << " type " << c.shape << " area " << i;
        // The flags start as false and must be set for every row of the table, including those
        // whose areas come out blank.
        EXPECT_TRUE(room.areaGrey[0] && room.areaGrey[3]);
    }
}

TEST(TakeoffHeaderBoxes, ShotRoomsWorkOutOnlyTheWallAreas)
{
    OpenRoom room;
    room.shotCode = 7;
    // Areas 0 and 1 are inputs here. The wall areas use the perimeter in area 1: 14 x (2.50 -
    // 0.10) = 33.60 and 14 x 2.50 = 35.00. The side boxes stay empty and are not needed.
    room.areas = {"12.00", "14.00", "", ""};
    room.txt[4] = "2.50";
    room.txt[5] = "100";
    workOutWallAreas(room);
    EXPECT_EQ(room.areas[2], QStringLiteral("33.60"));
    EXPECT_EQ(room.areas[3], QStringLiteral("35.00"));
    // A skirting above the ceiling leaves the wall area negative, not 0.
    room.txt[4] = "0.05";
    workOutWallAreas(room);
    EXPECT_EQ(room.areas[2], QStringLiteral("-0.70"));
    EXPECT_EQ(room.areas[3], QStringLiteral("0.70"));
    // Without a height both wall areas are blank instead of 0.00, and the floor area remains as it
    // was.
    room.txt[4].clear();
    workOutWallAreas(room);
    EXPECT_TRUE(room.areas[2].isEmpty() && room.areas[3].isEmpty());
    EXPECT_EQ(room.areas[0], QStringLiteral("12.00"));
}

TEST(TakeoffShapeTypes, CaptionsAndPicturesFollowTheType)
{
    // An exterior room of type 0 yields -1, so the result has to be checked before it serves as an
    // index.
    EXPECT_EQ(GetHeyaKeijoPictureItem(Exterior, 0), -1);
    EXPECT_EQ(GetHeyaKeijoPictureItem(Exterior, 4), 8);
    EXPECT_EQ(GetHeyaKeijoPictureItem(Interior, 0), 1);
    EXPECT_EQ(GetHeyaKeijoPictureItem(Interior, 3), 4);

    // Title 0 is the heading, so titles 1 to 6 belong to text boxes 0 to 5. The roof's title 5
    // therefore names box 4, the height multiplied by the perimeter, and title 6 is blank because
    // a roof leaves box 5 unused.
    const ShapeCaptions roof = shapeCaptions(4, Exterior);
    EXPECT_EQ(roof.title[0], QStringLiteral("屋　根　寸　法"));
    EXPECT_EQ(roof.title[5], QStringLiteral("立上り"));
    EXPECT_TRUE(roof.title[6].isEmpty() && roof.unit[6].isEmpty() && roof.symbol[6].isEmpty());
    EXPECT_EQ(roof.quantityCaption[0], QStringLiteral("屋根"));
    EXPECT_FALSE(roof.quantityShown[2]);
    const ShapeCaptions slope = shapeCaptions(6, Exterior);
    // Type 6 needs the longer limit because its box 5 is shown with decimals: "60.00" would not
    // fit in the three characters a room allows.
    EXPECT_EQ(slope.maxLengthF, 6);
    EXPECT_EQ(slope.symbol[5], QStringLiteral("(E1)"));
    EXPECT_EQ(slope.titleWidthE, 1500);
    EXPECT_TRUE(slope.slopeShown);
    const ShapeCaptions wall = shapeCaptions(7, Exterior);
    EXPECT_EQ(wall.title[1], QStringLiteral("壁巾"));
    EXPECT_TRUE(wall.quantityShown[4]);
    // This matches the area calculation, which leaves area 0 blank for type 7.
    EXPECT_FALSE(wall.quantityShown[0]);
    // Back to a room: everything of the room layout again; interior rooms
    // have no C and D captions.
    const ShapeCaptions room = shapeCaptions(0, Interior);
    EXPECT_EQ(room.title[5], QStringLiteral("天井"));
    EXPECT_EQ(room.maxLengthF, 3);
    EXPECT_TRUE(room.title[3].isEmpty() && room.unit[3].isEmpty());
    EXPECT_EQ(shapeCaptions(0, Exterior).title[3], QStringLiteral("X増減"));
    EXPECT_TRUE(room.wallPerFloorShown);
}

TEST(TakeoffMemoryGrid, SymbolsAndTheTenRowLimit)
{
    // The result is the key to enter: a valid letter is raised to upper case, 0 swallows the key,
    // and 8, the backspace, passes through so that the user can still erase.
    EXPECT_EQ(memorySymbolKey('g'), 'G');
    EXPECT_EQ(memorySymbolKey('x'), 0);
    EXPECT_EQ(memorySymbolKey('S'), 0);
    EXPECT_EQ(memorySymbolKey('B'), 0);
    EXPECT_EQ(memorySymbolKey('1'), 0);
    EXPECT_EQ(memorySymbolKey(8), 8);

    OpenRoom room;
    platform::GridModel& g = room.memory;
    g.setText(mem::Kigo, 2, QStringLiteral("G"));
    g.setText(mem::Kigo, 5, QStringLiteral("G"));
    g.setText(mem::Kigo, 6, QStringLiteral("L"));
    // The return value tells the caller that at least one symbol was emptied.
    EXPECT_TRUE(clearBadSymbols(g));
    EXPECT_TRUE(g.text(mem::Kigo, 6).isEmpty());

    // Filled rows higher up do not matter; only the last row would lose its content.
    EXPECT_TRUE(memoryRowInsertAllowed(g));
    // The formula alone is enough to count as filled, since the symbol cell of this row stays
    // empty.
    g.setText(mem::Siki, mem::RowCount, QStringLiteral("A*2"));
    EXPECT_FALSE(memoryRowInsertAllowed(g)); // a filled tenth row would be pushed out
    EXPECT_EQ(g.maxRows(), mem::RowCount);
}

TEST(TakeoffErrorLists, FormulaErrorsClearSortAndJump)
{
    FormulaErrorList list;
    int shown = 0;
    // The callback runs once per entry, which lets a window show itself when an error arrives.
    list.appended = [&shown] { ++shown; };
    list.setErrorInfo({"12", "E", "数式エラー", "増減式を確認する"});
    list.setErrorInfo({"", "E", "元の部屋エラー", "元の部屋を確認する"});
    list.setErrorInfo({"9", "E", "数式エラー", "増減式を確認する"});
    EXPECT_EQ(shown, 3);
    list.SS_Click(1, 2); // a data row does not sort
    EXPECT_EQ(list.rowAt(1).errorRow, QStringLiteral("12"));
    // Row 0 is the heading, and clicking it sorts by that column.
    list.SS_Click(1, 0);
    EXPECT_EQ(list.rowAt(1).errorRow, QStringLiteral("9")); // as numbers: 9 before 12
    EXPECT_EQ(list.rowAt(2).errorRow, QStringLiteral("12"));
    EXPECT_EQ(list.jumpRow(1), 9);
    // The entry without a line number sorts last, and 0 tells the caller that there is no row to
    // jump to.
    EXPECT_EQ(list.jumpRow(3), 0); // no line number
    // The request is used up by the next entry, which empties the list first. The entry after it
    // is appended normally, hence two rows and not one or five.
    list.requestClear();
    list.setErrorInfo({"4", "E", "自動演算指示コードエラー", ""});
    list.setErrorInfo({"5", "E", "数式エラー", ""});
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.grid().maxRows(), 2);
    EXPECT_EQ(list.rowAt(1).errorRow, QStringLiteral("4"));
    EXPECT_FALSE(list.clearRequested());
}

TEST(TakeoffErrorLists, RoomErrorsNameTheCategory)
{
    // The floor codes GG and ZZ decide before the kind does: GG with kind 2 is still exterior,
    // whereas an ordinary floor with kind 2 is a type. Leading blanks are ignored.
    EXPECT_EQ(roomErrorKubun(u" GG", 2), QStringLiteral("仕上拾い外部"));
    EXPECT_EQ(roomErrorKubun(u"ZZ", 1), QStringLiteral("仕上拾い雑"));
    EXPECT_EQ(roomErrorKubun(u" 1", 1), QStringLiteral("仕上拾い内部"));
    EXPECT_EQ(roomErrorKubun(u"A1", 2), QStringLiteral("ﾀｲﾌﾟ拾い"));
    RoomErrorList list;
    list.setErrorInfo({"GG", "  12", "40", 1, "0"});
    list.setErrorInfo({" 2", "   3", "7", 1, "0"});
    list.setErrorInfo({"ZZ", "   1", "9", 1, "0"});
    // The grid leaves the floor cell blank for GG, so code that needs the floor must read it
    // through rowAt and not from the cell text.
    EXPECT_TRUE(list.grid().text(RoomErrorList::Kai, 1).isEmpty());
    EXPECT_EQ(list.grid().text(RoomErrorList::Deal, 1), QStringLiteral("部屋を一度開いて閉じる"));
    // The row handed to the jump keeps the floor code of its category.
    EXPECT_EQ(list.rowAt(1).kai, QStringLiteral("GG"));
    EXPECT_EQ(list.rowAt(2).kai, QStringLiteral(" 2"));
    EXPECT_EQ(list.rowAt(3).kai, QStringLiteral("ZZ"));
    list.SS_Click(RoomErrorList::Key, 0);
    // Keys compare as numbers; as text, "40" would come before "7".
    EXPECT_EQ(list.rowAt(1).key, QStringLiteral("7"));
    EXPECT_EQ(list.rowAt(1).typeFlag, 1);
}

TEST(TakeoffScreenLayout, PanelsAndLocksFollowCategoryAndKind)
{
    const Panels in = panelsFor(Interior, 1, false, false);
    EXPECT_TRUE(in.spD14_15 && in.shapeButton && in.picture && !in.memory && !in.category);
    EXPECT_EQ(in.listButton, QStringLiteral("部屋一覧"));
    // The third argument suppresses the memory panel even though the fourth asks for it.
    EXPECT_FALSE(panelsFor(Interior, 1, true, true).memory);
    const Panels ext = panelsFor(Exterior, 1, false, true);
    EXPECT_TRUE(ext.title && ext.category && ext.memory && !ext.spD14_15 && !ext.shapeButton);
    EXPECT_EQ(ext.titleText, QStringLiteral("外部拾い"));
    // Misc never gets the memory panel here, although the fourth argument is the same as in the
    // exterior case that shows it.
    const Panels misc = panelsFor(Misc, 1, false, true);
    EXPECT_TRUE(misc.miscPlace && !misc.shapeList && !misc.memory && !misc.siryoButtons);
    // Kind 2 removes the category choice that an exterior room has with kind 1, and changes the
    // list button.
    const Panels type = panelsFor(Exterior, 2, false, false);
    EXPECT_FALSE(type.category);
    EXPECT_EQ(type.listButton, QStringLiteral("ﾀｲﾌﾟ一覧"));

    OpenRoom room;
    room.hiroiKbn = 1;
    D9_FormDsp(room, QStringLiteral("2"));
    EXPECT_TRUE(room.spD11.isLocked(3, 1)); // by building type: the second floor cell locked
    EXPECT_FALSE(room.spD11.isLocked(2, 1));
    EXPECT_TRUE(room.spD11.isColHidden(8));
    // The room is reused, so D9_FormDsp must show columns again as well as hide them: column 8 was
    // hidden by the call above.
    room.category = Misc;
    D9_FormDsp(room, QString());
    EXPECT_FALSE(room.spD11.isColHidden(8));
    EXPECT_TRUE(room.spD11.isColHidden(10));
    EXPECT_TRUE(room.spD11.isLocked(2, 1));
    EXPECT_TRUE(room.ss.isColHidden(ss::BuiName));
}

TEST(TakeoffHeaderCells, FloorsNamesAndMirrors)
{
    struct Case {
        QString typed, shown;
    };
    // Floors fill two characters: digits are aligned to the right, a single letter to the left,
    // and an empty floor stays empty instead of turning into blanks.
    for (const Case& c : {Case{"1", " 1"}, Case{" 12 ", "12"}, Case{"P", "P "}, Case{"P1", "P1"}, Case{"", ""}})
        EXPECT_EQ(floorText(c.typed), c.shown) << c.typed.toStdString();

    OpenRoom room;
    QStringList asked;
    // The lookup records each request as kind:code, which lets the test check both what was asked
    // and what was not.
    const HeaderNames names = [&asked](int kind, const QString& code) -> std::optional<QString> {
        asked << QStringLiteral("%1:%2").arg(kind).arg(code);
        if (kind == 7 && code == u"7")
            return QStringLiteral("会議室");
        return std::nullopt; // unknown: the name cell is left alone
    };
    room.spD11.setText(2, 1, QStringLiteral("3"));
    SpD11_LeaveCell(room, 2, names);
    EXPECT_EQ(room.spD11.text(2, 1), QStringLiteral(" 3"));
    EXPECT_EQ(room.spD14.text(2, 1), QStringLiteral(" 3")); // both layouts show the floor
    // The code is trimmed before the lookup, so the request reads "7:7", and the name found goes
    // into column 5 beside it.
    room.spD11.setText(6, 1, QStringLiteral(" 7 "));
    SpD11_LeaveCell(room, 6, names);
    EXPECT_EQ(room.spD11.text(6, 1), QStringLiteral("7"));
    EXPECT_EQ(room.spD11.text(5, 1), QStringLiteral("会議室"));
    room.spD12.setText(1, 1, QStringLiteral("手入力"));
    room.spD12.setText(2, 1, QStringLiteral("9"));
    SpD12_LeaveCell(room, 2, names);
    EXPECT_EQ(room.spD12.text(1, 1), QStringLiteral("手入力"));
    // Three cells were left but only two names requested: leaving the floor cell looks nothing up.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("7:7"), QStringLiteral("11:9")}));

    // The count's mirror is captioned as the count it is.
    initHeaderGrids(room, GridLists{});
    EXPECT_EQ(room.spD15.text(1, 0), room.spD11.text(7, 0));
    EXPECT_EQ(room.spD15.text(1, 0), QStringLiteral("個所"));
    room.spD15.setText(1, 1, QStringLiteral(" 2 "));
    // The count travels from spD15 back to spD11 in trimmed form.
    SpD15_LeaveCell(room);
    EXPECT_EQ(room.spD11.text(7, 1), QStringLiteral("2"));
    room.spD11.setText(7, 1, QStringLiteral("4"));
    // The arguments name the source grid and its column, so the same function copies in either
    // direction between the paired header grids.
    mirrorHeaderCell(room, 11, 7);
    EXPECT_EQ(room.spD15.text(1, 1), QStringLiteral("4"));
    room.spD14.setText(1, 1, QStringLiteral("  5 内装"));
    mirrorHeaderCell(room, 14, 1);
    // The mirrored text keeps its leading blanks, unlike the count, which is trimmed on leaving
    // its cell.
    EXPECT_EQ(room.spD11.text(1, 1), QStringLiteral("  5 内装"));
}

} // namespace screen_layout_test
