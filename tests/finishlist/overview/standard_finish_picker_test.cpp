// The standard-finish picker: its list of the stored rows with the first
// finish of each element, its filters, and the append of a row's finishes
// into the take-off grid after its last used row (formula letters, extra
// spec lines, the automatic codes of exterior rooms).
#include "overview_fixture.h"

#include "finishlist/overview/standard_finish_picker.h"
#include "finishlist/overview/standard_rooms.h"
#include "finishlist/takeoff_grid.h"

namespace standard_finish_picker_test {

using namespace finishlist::overview;
using platform::GridModel;
using platform::Value;
namespace ss = finishlist::layout::ss;

namespace {

class PickerTest : public OverviewDbTest {
protected:
    // Types one room into grid_ and saves the whole view. The grid is kept between calls, so each
    // save also writes the rows typed before; the first test still finds three rows after three
    // saves, because a save replaces the view's stored rows instead of adding to them.
    void store(View v, int row, const char* floor, const char* no, const char* name, std::vector<int> marks)
    {
        const FinishColumns cols = columns();
        const ElementRanges r = ranges();
        grid_.setMaxCols(kFixedCols + cols.count());
        // Laid out only while the grid is shorter than kStartRows, so a later call does not lay it
        // out over rows already typed.
        if (grid_.maxRows() < kStartRows)
            layoutGrid(grid_, v, cols.count(), false);
        grid_.setText(vcol::Floor1, row, QString::fromUtf8(floor));
        grid_.setText(vcol::RoomNo, row, QString::fromUtf8(no));
        grid_.setText(vcol::RoomName, row, QString::fromUtf8(name));
        for (int m : marks)
            toggleMark(grid_, cols, r, m, row);
        saveView(*db_, grid_, v, cols);
    }
    GridModel grid_;
};

TEST_P(PickerTest, ListFiltersAndAppendOfARow)
{
    store(View::Interior, 1, "1", "101", "事務室", {14, 16});
    store(View::Interior, 2, "1", "102", "会議室", {15});
    store(View::Interior, 3, "2", "101", "倉庫", {});
    // Three more spec names for the floor finish that column 14 marks; each becomes a line of its
    // own in the take-off below, rows 14 to 16.
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格コード２, 規格名称３, "
                                "規格コード３, 規格名称４, 規格コード４) VALUES ('010', '0000000001', 1, 'B2一', '001', 'B2二', "
                                "'002', 'B2三', '003')"));
    const PickerNames names = PickerNames::read(*db_, nullptr, nullptr);
    const std::vector<PickerRow> list = readPickerList(*db_, names, 1, 0, ranges());
    ASSERT_EQ(list.size(), 3u);
    // cells counts from 0 but the picker's grid from 1: cells[1] is the floor, which the filters
    // below know as column 2.
    EXPECT_EQ(list[0].cells[1], QStringLiteral("1"));
    EXPECT_EQ(list[0].cells[3], QStringLiteral("101"));
    EXPECT_EQ(list[0].cells[8], QStringLiteral("ﾌﾛｰﾘﾝｸﾞ")); // floor finish name
    EXPECT_EQ(list[0].cells[12], QStringLiteral("ﾋﾞﾆﾙｸﾛｽ")); // wall finish name
    EXPECT_EQ(list[1].cells[10], QStringLiteral("ｿﾌﾄ巾木"));
    // A room without marks stays in the list with its finish cells empty.
    EXPECT_TRUE(list[2].cells[8].isEmpty());

    GridModel shown(kPickerCols, int(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        for (int c = 1; c <= kPickerCols; ++c)
            shown.setText(c, int(i) + 1, list[i].cells[size_t(c - 1)]);
    PickerFilters f;
    f.reset(shown);
    // Floor 1 stands in two rows but is offered once.
    EXPECT_EQ(f.choices(2), (QStringList{kShowAll, QStringLiteral("1"), QStringLiteral("2"), kBlankCells, kFilledCells}));
    f.choose(shown, 2, QStringLiteral("1"));
    f.choose(shown, 4, QStringLiteral("101"));
    // A row must pass both filters: floor 1 leaves rows 1 and 2, room 101 leaves rows 1 and 3, so
    // row 1 alone is shown.
    EXPECT_EQ(PickerFilters::firstShown(shown), 1);
    EXPECT_TRUE(shown.isRowHidden(2));
    EXPECT_TRUE(shown.isRowHidden(3));
    // 102 is not offered because the choices come from the rows still shown, and row 2 is hidden.
    EXPECT_EQ(f.choices(4), (QStringList{kShowAll, QStringLiteral("101"), kBlankCells, kFilledCells}));
    f.choose(shown, 2, kShowAll); // the other filter stays
    EXPECT_FALSE(shown.isRowHidden(3));
    EXPECT_TRUE(shown.isRowHidden(2));
    f.choose(shown, 4, kShowAll);
    // All three rows have a room name, so asking for blank cells hides them all; firstShown then
    // gives 0, which is no row, as rows count from 1.
    f.choose(shown, 5, kBlankCells);
    EXPECT_EQ(PickerFilters::firstShown(shown), 0);

    // Rows used up to 12: the finishes go from row 13 on.
    GridModel takeoff(ss::ColumnCount, 20);
    for (int r = 1; r <= 12; ++r)
        takeoff.setText(ss::Memo, r, QStringLiteral("x"));
    const AppendResult a = appendStandardFinishes(*db_, names, takeoff, 1, 1, 0, false, ranges());
    EXPECT_EQ(a.firstRow, 13);
    // Row 13 is the floor finish, 14 to 16 its extra specs, 17 the line 下地合板 without a formula
    // letter and 18 the wall finish: six rows.
    EXPECT_EQ(a.rows, 6);
    EXPECT_EQ(takeoff.text(ss::SiageCode, 13), QStringLiteral("1"));
    EXPECT_EQ(takeoff.text(ss::Zogensiki, 13), QStringLiteral("S"));
    for (int r : {14, 15, 16})
        EXPECT_EQ(takeoff.text(ss::Kikaku2, r), QStringLiteral("1")) << r;
    EXPECT_EQ(takeoff.text(ss::KikakuName, 14), QStringLiteral("B2一"));
    EXPECT_EQ(takeoff.text(ss::ZairyoName, 17), QStringLiteral("下地合板"));
    EXPECT_TRUE(takeoff.text(ss::Zogensiki, 17).isEmpty());
    EXPECT_EQ(takeoff.text(ss::Zogensiki, 18), QStringLiteral("M"));
    EXPECT_GE(takeoff.maxRows(), 18);
}

TEST_P(PickerTest, ExteriorAutomaticCodesInPlaceOfLetters)
{
    store(View::Exterior, 1, "", "1", "外壁", {16});
    const PickerNames names = PickerNames::read(*db_, nullptr, nullptr);
    GridModel takeoff(ss::ColumnCount, 5);
    // With the flag set the wall finish gets the automatic code 3 and its letter stays blank;
    // without it, below, the same stored row gets the letter M. The take-off is empty, so the
    // lines start at row 1.
    appendStandardFinishes(*db_, names, takeoff, 1, 2, 0, true, ranges());
    EXPECT_EQ(takeoff.text(ss::JidoEnzan, 1), QStringLiteral("3"));
    EXPECT_TRUE(takeoff.text(ss::Zogensiki, 1).isEmpty());
    GridModel letters(ss::ColumnCount, 5);
    appendStandardFinishes(*db_, names, letters, 1, 2, 0, false, ranges());
    EXPECT_EQ(letters.text(ss::Zogensiki, 1), QStringLiteral("M"));
    // Another view's rows are not offered.
    EXPECT_TRUE(readPickerList(*db_, names, 1, 0, ranges()).empty());
}

TEV_DB_TEST_SUITE(PickerTest);

} // namespace

} // namespace standard_finish_picker_test
