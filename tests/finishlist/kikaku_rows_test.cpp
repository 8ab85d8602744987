// The multi-line specification window's lines of a finish-list line are
// the line's continuation rows: read from them, and written back closed up
// with rows added or removed below the line, the rows after it moving.
#include "finishlist/kikaku_rows.h"

#include "finishlist/columns.h"
#include "finishlist/engine.h"
#include "finishlist/fake_host.h"
#include "platform/grid/gridmodel.h"

#include <gtest/gtest.h>

namespace kikaku_rows_test {

using platform::GridModel;
namespace col = finishlist::col;
namespace kk = pickers::kikaku;

namespace {

using Host = finishlist::testing::FakeHost;

// Row 1 line A with `specRows` continuation rows, then line B, then blanks.
void fill(GridModel& g, int specRows)
{
    g.clearBlock(platform::CellRange::all());
    g.setText(col::Finish, 1, QStringLiteral("12"));
    g.setText(col::MatName, 1, QStringLiteral("MAT-A"));
    g.setText(col::SpecName, 1, QStringLiteral("SPEC-A1"));
    g.setText(col::Changed, 1, QStringLiteral("0"));
    for (int i = 1; i <= specRows; ++i) {
        g.setText(col::SpecName, 1 + i, QStringLiteral("A%1").arg(i + 1));
        g.setText(col::SpecFlag, 1 + i, QStringLiteral("1"));
        g.setText(col::Changed, 1 + i, QStringLiteral("0"));
    }
    g.setText(col::Finish, 2 + specRows, QStringLiteral("13"));
    g.setText(col::MatName, 2 + specRows, QStringLiteral("MAT-B"));
    g.setText(col::Changed, 2 + specRows, QStringLiteral("0"));
}

QStringList specRowsOf(const GridModel& g, const finishlist::Engine& e, int row)
{
    QStringList r;
    for (int i = 1; i <= finishlist::KikakuSpecRowCount(e, row); ++i)
        r << g.text(col::SpecCode, row + i) + u'|' + g.text(col::SpecName, row + i);
    return r;
}

kk::Lines linesOf(std::initializer_list<std::pair<int, kk::Line>> at)
{
    kk::Lines l;
    for (const auto& [i, line] : at)
        l[size_t(i - 1)] = line;
    return l;
}

} // namespace

TEST(FinishListKikakuRows, LinesOfALineAreItsContinuationRows)
{
    Host host;
    GridModel g(col::kCols, 60);
    finishlist::Engine e(finishlist::HostList, g, host);
    fill(g, 2);
    // Every row of the line serves the line; a blank row takes no lines.
    for (int r : {1, 2, 3})
        EXPECT_EQ(finishlist::KikakuLineRow(e, r), 1) << r;
    EXPECT_EQ(finishlist::KikakuLineRow(e, 4), 4);
    EXPECT_TRUE(finishlist::KikakuRowTakesLines(e, 1));
    EXPECT_FALSE(finishlist::KikakuRowTakesLines(e, 2));
    EXPECT_FALSE(finishlist::KikakuRowTakesLines(e, 5));

    const kk::Boxes b = finishlist::KikakuBoxes(e, 1);
    EXPECT_EQ(b.materialName, "MAT-A");
    EXPECT_EQ(b.specName, "SPEC-A1");
    const kk::Lines l = finishlist::KikakuLines(e, 1);
    EXPECT_EQ(l[0].name, "A2");
    EXPECT_EQ(l[1].name, "A3");
    EXPECT_TRUE(l[2].isEmpty());
    EXPECT_TRUE(finishlist::KikakuLines(e, 4)[0].isEmpty()); // line B has none

    // A blank row writes nothing.
    const auto w = finishlist::KikakuWriteLines(e, 5, linesOf({{1, {QString(), QStringLiteral("X")}}}));
    EXPECT_FALSE(w.changed);
    EXPECT_EQ(g.text(col::SpecName, 6), QString());
}

TEST(FinishListKikakuRows, WrittenBackClosedUpAddingAndRemovingRows)
{
    struct Case {
        const char* what;
        int specRows;
        kk::Lines lines;
        QStringList rows; // code|name of the continuation rows after the write
        int shift;
        bool changed;
    };
    const Case cases[] = {
        {"lines 1, 3, 5 become 1, 2, 3 (one row added)", 2,
         linesOf({{1, {QString(), QStringLiteral("A2")}},
                  {3, {QStringLiteral("12"), QStringLiteral("X3")}},
                  {5, {QString(), QStringLiteral("X5")}}}),
         {"|A2", "12|X3", "|X5"}, 1, true},
        {"all lines emptied: the rows go", 2, kk::Lines{}, {}, -2, true},
        {"the same lines: nothing changes", 2,
         linesOf({{1, {QString(), QStringLiteral("A2")}}, {2, {QString(), QStringLiteral("A3")}}}), {"|A2", "|A3"}, 0,
         false},
        {"a full-width code is dropped, its name kept", 0,
         linesOf({{1, {QStringLiteral("１２"), QStringLiteral("W")}}}), {"|W"}, 1, true},
        {"a class and code of six", 0, linesOf({{1, {QStringLiteral("205001"), QStringLiteral("S")}}}),
         {"205001|S"}, 1, true},
        {"a code that cleans up to nothing makes no row", 1, linesOf({{1, {QStringLiteral("１"), QString()}}}), {}, -1,
         true},
    };
    Host host;
    GridModel g(col::kCols, 60);
    finishlist::Engine e(finishlist::HostList, g, host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(g, c.specRows);
        const int lineB = 2 + c.specRows;
        const auto w = finishlist::KikakuWriteLines(e, 1, c.lines);
        EXPECT_EQ(w.shift, c.shift);
        EXPECT_EQ(w.changed, c.changed);
        EXPECT_EQ(specRowsOf(g, e, 1), c.rows);
        // Line B moved with the rows; line A is marked only when it changed.
        EXPECT_EQ(g.text(col::MatName, lineB + c.shift), "MAT-B");
        EXPECT_EQ(g.text(col::Changed, 1), c.changed ? "1" : "0");
        EXPECT_EQ(g.text(col::Changed, lineB + c.shift), "0");
        for (int i = 1; i <= int(c.rows.size()); ++i)
            EXPECT_EQ(g.text(col::SpecFlag, 1 + i), "1");
    }
}

// A line with more continuation rows than the window shows keeps the rows
// past the nineteenth after the ones written.
TEST(FinishListKikakuRows, RowsPastTheWindowStay)
{
    Host host;
    GridModel g(col::kCols, 60);
    finishlist::Engine e(finishlist::HostList, g, host);
    fill(g, 25);
    const kk::Lines shown = finishlist::KikakuLines(e, 1);
    EXPECT_EQ(shown[18].name, "A20");
    const auto w = finishlist::KikakuWriteLines(e, 1, linesOf({{1, {QString(), QStringLiteral("N")}}}));
    EXPECT_EQ(w.shift, -18);
    QStringList expected{"|N"};
    for (int i = 21; i <= 26; ++i)
        expected << QStringLiteral("|A%1").arg(i);
    EXPECT_EQ(specRowsOf(g, e, 1), expected);
    EXPECT_EQ(g.text(col::MatName, 9), "MAT-B");
}

} // namespace kikaku_rows_test
