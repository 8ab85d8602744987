// The standard room finishes of the finish overview table as the views
// save and read them: the golden rows of a view change, the round trip of
// the marks and heights, the skipped and renumbered rows, the class of the
// rows when the summing by class is off, stored finishes without a column
// written back, and a failed save that leaves the stored rows as they were.
#include "overview_fixture.h"

#include "finishlist/overview/standard_rooms.h"

namespace standard_rooms_test {

using namespace finishlist::overview;
using platform::GridModel;
using platform::Value;

namespace {

class StandardRoomsTest : public OverviewDbTest {
protected:
    // The interior grid of the example: row 1 一般/1/101/事務室/1 with
    // ceiling 2.7, skirting 60 and the marks typed in the order 16, 14, 17;
    // row 2 水廻り/1/007/便所 without marks; row 4 a name alone.
    void typeExample(GridModel& g, const FinishColumns& cols, const ElementRanges& r, const ViewLists& l)
    {
        // Typing is two steps, as setText keeps the text as it is and tidyCell gives it the form
        // the view shows and saves: "2.7" becomes "2.70", "007" becomes "7" and floor "1" becomes
        // " 1".
        const auto type = [&](int col, int row, const QString& text) {
            g.setText(col, row, text);
            tidyCell(g, View::Interior, l, col, row);
        };
        // Typed as code and name together; the tidying leaves the name in the cell and moves the
        // code to the ClassCode column.
        type(vcol::ClassName, 1, QStringLiteral("  1 一般"));
        type(vcol::Floor1, 1, QStringLiteral("1"));
        type(vcol::RoomNo, 1, QStringLiteral("101"));
        type(vcol::RoomName, 1, QStringLiteral("事務室"));
        type(vcol::Count, 1, QStringLiteral("1"));
        type(vcol::Ceiling, 1, QStringLiteral("2.7"));
        type(vcol::Skirting, 1, QStringLiteral("60"));
        // Marked out of column order on purpose, so that the test can tell the order of marking
        // from the order of the columns.
        for (int c : {16, 14, 17})
            toggleMark(g, cols, r, c, 1);
        type(vcol::ClassName, 2, QStringLiteral("  2 水廻り"));
        type(vcol::Floor1, 2, QStringLiteral("1"));
        type(vcol::RoomNo, 2, QStringLiteral("007"));
        type(vcol::RoomName, 2, QStringLiteral("便所"));
        // Row 3 is left empty, so this room is the third one saved and comes back in row 3.
        type(vcol::RoomName, 4, QStringLiteral("倉庫"));
        // A row with a tick and heights only is no room.
        type(vcol::Tick, 6, QStringLiteral("1"));
        type(vcol::Ceiling, 6, QStringLiteral("2.5"));
    }
};

TEST_P(StandardRoomsTest, ViewChangeStoresTheGoldenRowsAndReadsThemBackGrouped)
{
    const FinishColumns cols = columns();
    const ElementRanges r = ranges();
    ASSERT_EQ(cols.count(), 4);
    // A finish code is found with or without its leading zeros: "1" here and the ten-digit form on
    // the next line both reach their column.
    EXPECT_EQ(cols.columnOf(QStringLiteral("010"), QStringLiteral("1")), 1);
    EXPECT_EQ(cols.columnOf(QStringLiteral("070"), QStringLiteral("0000000005")), 4);
    ASSERT_EQ(cols.groups().size(), 4u);
    const ViewLists l = lists();
    GridModel g;
    layoutGrid(g, View::Interior, cols.count(), false);
    typeExample(g, cols, r, l);
    // The finish list has blocks of six slots, one per element, and a comma ends each slot. 16
    // (wall) takes slot 3 of the first block. 14 (floor) belongs before it, so it opens a second
    // block, and 17 (others) takes the last slot of a third. Read from left to right, the entries
    // keep the order of marking.
    EXPECT_EQ(g.text(vcol::Seq, 1), QStringLiteral(",,16,,,,14,,,,,,,,,,,17,"));
    EXPECT_EQ(g.text(vcol::Ceiling, 1), QStringLiteral("2.70"));
    EXPECT_EQ(g.text(vcol::RoomNo, 2), QStringLiteral("7"));
    EXPECT_EQ(g.text(vcol::Floor1, 1), QStringLiteral(" 1"));

    // One stored row per finish, and one for a room without any: 3 + 1 + 1. Row 6 is not stored.
    EXPECT_EQ(saveView(*db_, g, View::Interior, cols), 5);
    const QStringList stored = rows(QStringLiteral(
        "SELECT タイプ区分, キー１, 行ＮＯ, 内外区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所, "
        "部位コード, 仕上コード, ＳＥＱＮＯ, 天井, 巾木, ショットコード FROM O_仕上部屋定型 ORDER BY キー１"));
    // The finishes keep the order of marking, 030, 010, 070, and キー１ runs through all rows of the
    // view. 行ＮＯ counts the saved rooms, so grid row 4 becomes 3. The ceiling is stored in
    // hundredths, 2.70 as 270, the skirting as typed, both right-aligned in five characters. A
    // room without a class gets class 0.
    const QStringList expected{
        QStringLiteral("0|1|1|1|1| 1|  |101||事務室|1|030|0000000002|1|  270|   60|"),
        QStringLiteral("0|2|1|1|1| 1|  |101||事務室|1|010|0000000001|2|  270|   60|"),
        QStringLiteral("0|3|1|1|1| 1|  |101||事務室|1|070|0000000005|3|  270|   60|"),
        QStringLiteral("0|4|2|1|2| 1|  |7||便所||   |          |4|     |     |"),
        QStringLiteral("0|5|3|1|0|  |  |||倉庫||   |          |5|     |     |"),
    };
    EXPECT_EQ(stored, expected);

    GridModel back;
    layoutGrid(back, View::Interior, cols.count(), false);
    loadView(*db_, back, View::Interior, cols, r, l);
    // Reading puts the entries in element order, so the order 16, 14, 17 is not kept in the grid.
    // An extra comma closes each element except the last: "14," and a comma for the floor, a comma
    // for the empty skirting, "16," and a comma for the wall, two more for ceiling and cornice,
    // then "17,".
    EXPECT_EQ(back.text(vcol::Seq, 1), QStringLiteral("14,,,16,,,,17,"));
    EXPECT_EQ(back.text(vcol::Ceiling, 1), QStringLiteral("2.70"));
    EXPECT_EQ(back.text(vcol::Skirting, 1), QStringLiteral("60"));
    EXPECT_EQ(back.text(vcol::ClassName, 1), QStringLiteral("一般"));
    EXPECT_EQ(back.text(vcol::ClassCode, 2), QStringLiteral("2"));
    for (int c : {14, 16, 17})
        EXPECT_EQ(back.text(c, 1), kMark) << c;
    EXPECT_TRUE(back.text(15, 1).isEmpty());
    EXPECT_EQ(back.text(vcol::RoomName, 3), QStringLiteral("倉庫")); // renumbered
    EXPECT_EQ(lastRowWithData(back, View::Interior), 3);
    // The exterior and type views were not touched.
    EXPECT_EQ(count(QStringLiteral("O_仕上部屋定型"), QStringLiteral("内外区分 = 2 OR タイプ区分 = 1")), 0);
}

TEST_P(StandardRoomsTest, ViewsKeepTheirOwnRowsAndHeightsRoundTrip)
{
    const FinishColumns cols = columns();
    const ElementRanges r = ranges();
    const ViewLists l = lists();
    struct Case {
        View view;
        const char* ceiling;
        const char* stored;
        const char* shown;
    };
    // Both heights are stored as hundredths in five characters: 12.5 gives " 1250" and is shown
    // again with two decimals as 12.50.
    const Case cases[] = {{View::Exterior, "12.5", " 1250", "12.50"}, {View::Type, "2.7", "  270", "2.70"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.view));
        GridModel g;
        layoutGrid(g, c.view, cols.count(), false);
        g.setText(vcol::RoomNo, 1, QStringLiteral("5"));
        // The type view keeps its type code in the floor column. The exterior row leaves that
        // column empty, and the save stores GG there.
        if (c.view == View::Type)
            g.setText(vcol::Floor1, 1, QStringLiteral("T1"));
        g.setText(vcol::Ceiling, 1, QString::fromLatin1(c.ceiling));
        tidyCell(g, c.view, l, vcol::Ceiling, 1);
        toggleMark(g, cols, r, 15, 1);
        saveView(*db_, g, c.view, cols);
        // All views share one table; these two columns tell whose row it is, so a save or a read
        // must go by both.
        const QString where = QStringLiteral("タイプ区分 = %1 AND 内外区分 = %2").arg(typeKindOf(c.view)).arg(naigaiOf(c.view));
        EXPECT_EQ(rows(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 天井, 部位コード FROM O_仕上部屋定型 WHERE ") + where),
                  QStringList{(c.view == View::Exterior ? QStringLiteral("GG|") : QStringLiteral("T1|")) + QString::fromLatin1(c.stored)
                              + QStringLiteral("|020")});
        GridModel back;
        layoutGrid(back, c.view, cols.count(), false);
        loadView(*db_, back, c.view, cols, r, l);
        EXPECT_EQ(back.text(vcol::Ceiling, 1), QString::fromLatin1(c.shown));
        EXPECT_EQ(back.text(15, 1), kMark);
    }
    // The type view was saved after the exterior one, and the exterior row is still there: a save
    // replaces the rows of its own view only.
    EXPECT_EQ(count(QStringLiteral("O_仕上部屋定型")), 2);
}

TEST_P(StandardRoomsTest, WithoutSummingByClassEveryRowStoresClassZero)
{
    const FinishColumns cols = columns();
    const ViewLists none = lists(false);
    GridModel g;
    layoutGrid(g, View::Interior, cols.count(), false);
    // One row is typed as an entry of the class list and the other as a bare name; with summing by
    // class off, neither may leave a code behind.
    for (int row : {1, 2}) {
        g.setText(vcol::ClassName, row, row == 1 ? QStringLiteral("  1 一般") : QStringLiteral("水廻り"));
        tidyCell(g, View::Interior, none, vcol::ClassName, row);
        g.setText(vcol::RoomNo, row, QString::number(row));
    }
    saveView(*db_, g, View::Interior, cols);
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ FROM O_仕上部屋定型 ORDER BY キー１")),
              (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
}

TEST_P(StandardRoomsTest, StoredFinishWithoutColumnIsWrittenBack)
{
    // One room with two finishes. The first, 030/0000000099, is not among the four columns of the
    // table, so no cell of the grid can show its mark.
    db_->execute(QStringLiteral("INSERT INTO O_仕上部屋定型 (タイプ区分, キー１, 行ＮＯ, 内外区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, "
                                "部屋ＮＯ, 部屋名称, 部位コード, 仕上コード, ＳＥＱＮＯ) VALUES "
                                "(0, 1, 1, 1, 0, ' 1', '  ', '101', '室', '030', '0000000099', 1), "
                                "(0, 2, 1, 1, 0, ' 1', '  ', '101', '室', '010', '0000000001', 2)"));
    const FinishColumns cols = columns();
    const ElementRanges r = ranges();
    GridModel g;
    layoutGrid(g, View::Interior, cols.count(), false);
    loadView(*db_, g, View::Interior, cols, r, lists());
    // A finish without a column is held as part code, colon and finish code in place of a column
    // number. The save writes it back from this list; dropping the entry would lose the stored
    // finish.
    EXPECT_EQ(g.text(vcol::Seq, 1), QStringLiteral("14,,,030:0000000099,,,,"));
    // The first column's group is there: a mark in it goes into the list.
    toggleMark(g, cols, r, 14, 1);
    // The first toggle took 14 out and this one adds it again, now behind the wall entry. That is
    // why 030 is stored before 010 below, although the list as read began with 14.
    toggleMark(g, cols, r, 14, 1);
    saveView(*db_, g, View::Interior, cols);
    EXPECT_EQ(rows(QStringLiteral("SELECT 部位コード, 仕上コード FROM O_仕上部屋定型 ORDER BY キー１")),
              (QStringList{QStringLiteral("030|0000000099"), QStringLiteral("010|0000000001")}));
}

TEST_P(StandardRoomsTest, DeleteKeyTakesTheMarkOutOfTheList)
{
    const FinishColumns cols = columns();
    const ElementRanges r = ranges();
    GridModel g;
    layoutGrid(g, View::Interior, cols.count(), false);
    g.setText(vcol::RoomNo, 1, QStringLiteral("1"));
    toggleMark(g, cols, r, 14, 1);
    toggleMark(g, cols, r, 16, 1);
    // The block covers columns 14 and 15, of which only 14 is marked. Its entry has to leave the
    // finish list together with the mark, because the save goes by the list; the 16 outside the
    // block stays.
    deleteBlock(g, View::Interior, platform::CellRange(14, 1, 15, 1), false);
    EXPECT_TRUE(g.text(14, 1).isEmpty());
    EXPECT_EQ(seqEntries(g.text(vcol::Seq, 1)), QStringList{QStringLiteral("16")});
    saveView(*db_, g, View::Interior, cols);
    EXPECT_EQ(rows(QStringLiteral("SELECT 部位コード FROM O_仕上部屋定型")), QStringList{QStringLiteral("030")});
}

TEST_P(StandardRoomsTest, FailedSaveLeavesTheStoredRows)
{
    const FinishColumns cols = columns();
    const ElementRanges r = ranges();
    GridModel g;
    layoutGrid(g, View::Interior, cols.count(), false);
    g.setText(vcol::RoomNo, 1, QStringLiteral("1"));
    toggleMark(g, cols, r, 14, 1);
    saveView(*db_, g, View::Interior, cols);
    const QStringList before = rows(QStringLiteral("SELECT * FROM O_仕上部屋定型"));
    g.setText(vcol::RoomNo, 2, QStringLiteral("2"));
    g.setText(vcol::RoomNo, 3, QStringLiteral("3"));
    // Only the third room is refused, so the save fails in the middle of its work and has to undo
    // what it has already done, the replacing of the old rows included.
    refuseInserts(QStringLiteral("O_仕上部屋定型"), QStringLiteral("NEW.行ＮＯ = 3"));
    EXPECT_THROW(saveView(*db_, g, View::Interior, cols), platform::Error);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM O_仕上部屋定型")), before);
    // The failed save must also end its transaction, or later work on this connection would run
    // inside it.
    EXPECT_FALSE(db_->inTransaction());
    // The typed rows stay in the grid, so the user can save them again.
    EXPECT_EQ(g.text(vcol::RoomNo, 3), QStringLiteral("3"));
}

// The tests above are TEST_P cases, which run only through an instantiation of their suite.
TEV_DB_TEST_SUITE(StandardRoomsTest);

} // namespace

} // namespace standard_rooms_test
