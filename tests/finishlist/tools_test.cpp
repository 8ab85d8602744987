// The consistency tools: finishes added from the take-off, the combining
// set and the usage search.
#include "finishlist/tools.h"

#include "app/schema/databases.h"
#include "finishlist/columns.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

namespace tools_test {

using platform::GridModel;
using platform::Value;
namespace col = finishlist::col;

namespace {

// Filled by position in the tests, so the member order matters; the last two can be left out. eda
// goes into both キー３ and 枝番, and kamoku into 振替科目.
struct TakeoffLine {
    int key1, key2, eda;
    QString part, finish, kamoku;
    QString matName = QStringLiteral("材料");
    QString matCode = QStringLiteral("005");
};

class ToolsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's tables, made one by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("finish-tools"), [this] {
                // This connection is local to the set-up step. The tests use the one opened below,
                // so the two names must stay equal.
                auto db = newDatabase(QStringLiteral("Q80_整合"));
                testsupport::createTables(*db, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"O_仕上ﾘｽﾄB1", u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE"});
            }))
            return;
        // Not reached when setUpMadeOnce returns false; db_ is then still null.
        db_ = connect(QStringLiteral("Q80_整合"));
    }
    void takeoff(const QString& table, const TakeoffLine& l)
    {
        // The values follow the placeholders, not the struct: material code, 振替科目, then name. A
        // null kamoku is stored as NULL while blanks go in as text, so both cases can be tested.
        db_->execute(QStringLiteral("INSERT INTO %1 (区分, キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                    "仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 規格名称ｺｰﾄﾞ規格, 振替科目, 仕上名称, 罫線指示) "
                                    "VALUES ('D9', ?, ?, ?, ?, ?, ?, '012', ?, '000', ?, ?, 0)")
                         .arg(table),
                     {Value(l.key1), Value(l.key2), Value(l.eda), Value(l.eda), Value(l.part), Value(l.finish),
                      Value(l.matCode), l.kamoku.isNull() ? Value() : Value(l.kamoku), Value(l.matName)});
    }
    void listLine(int key, const QString& part, const QString& finish)
    {
        // Name, material and specification are left unset, so list() gives them as empty text,
        // unlike the three blanks of an added line.
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ) "
                                    "VALUES ('B1', ?, 0, 1, ?, ?)"),
                     {Value(key), Value(part), Value(finish)});
    }
    std::vector<QStringList> list()
    {
        std::vector<QStringList> out;
        // The tests read these columns by position (0 key, 1 part, 4 name), and the 7 in the loop
        // must match their number.
        auto rs = db_->query(QStringLiteral("SELECT キー１, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上名称, 仕上名称ｺｰﾄﾞ材料, "
                                            "規格名称ｺｰﾄﾞ規格 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１"));
        for (; !rs->eof(); rs->moveNext()) {
            QStringList r;
            for (int i = 0; i < 7; ++i)
                r << rs->value(i).toDisplayText();
            out.push_back(r);
        }
        return out;
    }
    std::unique_ptr<platform::db::Connection> db_;
};

// Ｄ９ is full-width here but half-width in the type table's name; both must match the tables made
// in SetUp.
const QString D9 = QStringLiteral("O_仕上拾Ｄ９");
const QString TYPE = QStringLiteral("O_仕上拾D9TYPE");
const QString F1 = QStringLiteral("0000000001");
const QString F2 = QStringLiteral("0000000002");
const QString F3 = QStringLiteral("0000000003");

} // namespace

TEST_P(ToolsTest, MissingFinishesComeFromOneTakeoffItemEach)
{
    listLine(5, QStringLiteral("001"), F3); // already in the list
    // F1 taken off in two rooms that differ: only the first room's item is used.
    takeoff(D9, {1, 1, 1, QStringLiteral("001"), F1, QStringLiteral("012"), QStringLiteral("床A")});
    // Same キー１ and キー２ as the line before, next 枝番. Its material code 000 is expected as three
    // blanks in the list, like the specification code 000 that takeoff() writes.
    takeoff(D9, {1, 1, 2, QStringLiteral("001"), F1, QStringLiteral("012"), QStringLiteral("床B"), QStringLiteral("000")});
    takeoff(D9, {1, 1, 3, QStringLiteral("001"), F1, QStringLiteral("   ")}); // blank 振替科目: skipped
    // Same part and finish under another キー１, so 別の床 must not reach the list.
    takeoff(D9, {2, 1, 1, QStringLiteral("001"), F1, QStringLiteral("012"), QStringLiteral("別の床")});
    takeoff(D9, {2, 2, 1, QStringLiteral("001"), F3, QStringLiteral("012")});
    // This line does not use up F2: the one under キー１ 3 below still supplies it.
    takeoff(D9, {2, 3, 1, QStringLiteral("002"), F2, QString()}); // null 振替科目: no line
    // F2 in both take-offs: from the finish take-off only.
    takeoff(D9, {3, 1, 1, QStringLiteral("002"), F2, QStringLiteral("012"), QStringLiteral("壁D9")});
    takeoff(TYPE, {1, 1, 1, QStringLiteral("002"), F2, QStringLiteral("012"), QStringLiteral("壁TYPE")});

    // Two lines for F1 and one for F2. Their keys go on from the existing 5, giving 6 to 8.
    EXPECT_EQ(finishlist::B1_AddFromTakeoff(*db_, {}), 3);
    const std::vector<QStringList> expected = {
        {"5", "001", F3, "1", "", "", ""},
        {"6", "001", F1, "1", "床A", "005", "   "},
        {"7", "001", F1, "2", "床B", "   ", "   "},
        {"8", "002", F2, "1", "壁D9", "005", "   "},
    };
    auto got = list();
    // Only the name is trimmed; the blanks in the codes are part of the expected result.
    for (auto& r : got)
        r[4] = r[4].trimmed();
    EXPECT_EQ(got, expected);
    // A second run adds nothing.
    EXPECT_EQ(finishlist::B1_AddFromTakeoff(*db_, {}), 0);
}

TEST_P(ToolsTest, OnePartOnlyAndAnEmptyList)
{
    takeoff(D9, {1, 1, 1, QStringLiteral("001"), F1, QStringLiteral("012")});
    takeoff(D9, {1, 2, 1, QStringLiteral("002"), F2, QStringLiteral("012")});
    EXPECT_EQ(finishlist::B1_AddFromTakeoff(*db_, QStringLiteral("002")), 1);
    const auto got = list();
    // An assertion, so that got[0] is not read from an empty vector.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0], "1"); // keys start at 1 on an empty list
    EXPECT_EQ(got[0][1], "002");
}

TEST(ToolsGrid, CombiningSetTakesOnlyAPlainOne)
{
    GridModel g(col::kCols, 10);
    // Only the exact text "1" counts; a leading blank or zero rules a row out. Row 5, behind the
    // empty flag, shows that the scan does not end there.
    const QStringList flags = {"1", " 1", "01", "", "1"};
    for (int r = 1; r <= flags.size(); ++r) {
        g.setText(col::MatName, r, QStringLiteral("x"));
        g.setText(col::Gousei, r, flags[r - 1]);
    }
    EXPECT_EQ(finishlist::CombiningSet(g), 2);
    QStringList joined;
    for (int r = 1; r <= flags.size(); ++r)
        joined << g.text(col::Ketsugo, r) + "/" + g.text(col::Changed, r);
    EXPECT_EQ(joined, (QStringList{"1/1", "/", "/", "/", "1/1"}));
}

TEST(ToolsGrid, NameWidthConversionDropsBlanksAndMarksEveryRow)
{
    GridModel g(col::kCols, 10);
    g.setText(col::LocName, 1, QStringLiteral("ﾛｳｶ 1"));
    // The blank here is the wide one, dropped like the narrow one in row 1. ﾋﾞ is two characters
    // in half width and one, ビ, in full width.
    g.setText(col::MatName, 1, QStringLiteral("ﾋﾞﾆﾙ　ﾀｲﾙ"));
    g.setText(col::SpecName, 2, QStringLiteral("ＡＢ　１２"));
    const struct {
        func::WidthMode mode;
        QStringList names; // columns 6, 8, 10 of rows 1 and 2
    } cases[] = {{func::WidthMode::Half, {"ﾛｳｶ1", "ﾋﾞﾆﾙﾀｲﾙ", "", "", "", "AB12"}}, {func::WidthMode::Full, {"ロウカ１", "ビニルタイル", "", "", "", "ＡＢ１２"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        GridModel h(col::kCols, 10);
        // Each mode starts from a fresh copy of rows 1 and 2, not from the other mode's result.
        h.setArray(1, 1, g.getArray(platform::CellRange(1, 1, col::kCols, 2)));
        EXPECT_EQ(finishlist::NameWidthConvert(h, c.mode), 2);
        QStringList got;
        for (int r = 1; r <= 2; ++r)
            for (int cc : {col::LocName, col::MatName, col::SpecName})
                got << h.text(cc, r);
        EXPECT_EQ(got, c.names);
        EXPECT_EQ(h.text(col::Changed, 1) + h.text(col::Changed, 2), QStringLiteral("11"));
    }
}

TEST_P(ToolsTest, UsageSearchMarksUnusedFinishesWithTheirFollowingLines)
{
    GridModel g(col::kCols, 20);
    // Grid and take-off are both empty here; the missing rows are what gets reported.
    EXPECT_EQ(finishlist::FindUnused(*db_, g, false).status, finishlist::UsageSearch::NoRows);
    // part "1" with finish 1 (used as 001 / 0000000001), " 1" and "01" differ from "1" only as shown
    const QStringList rows[] = {{"1", "1"}, {"", ""}, {"1", "2"}, {"", ""}, {"", ""}, {"2", "3"}, {"", "4"}};
    for (int r = 1; r <= 7; ++r) {
        g.setText(col::Part, r, rows[r - 1][0]);
        g.setText(col::Finish, r, rows[r - 1][1]);
        g.setText(col::MatName, r, QStringLiteral("m"));
    }
    // Without any take-off line the search answers with a status of its own instead of calling all
    // seven rows unused.
    EXPECT_EQ(finishlist::FindUnused(*db_, g, false).status, finishlist::UsageSearch::NoTakeoff);
    takeoff(D9, {1, 1, 1, QStringLiteral("001"), F1, QStringLiteral("012")});
    takeoff(TYPE, {1, 1, 1, QStringLiteral("002"), F3, QStringLiteral("012")});
    auto found = finishlist::FindUnused(*db_, g, false);
    EXPECT_EQ(found.status, finishlist::UsageSearch::Found);
    // Row 1 matches once its codes are padded with zeros, and row 2 goes with it. Finish 2 is not
    // taken off and brings rows 4 and 5 along. Finish 3 is only in the type take-off, which false
    // leaves out.
    EXPECT_EQ(found.rows, (std::vector<int>{3, 4, 5, 6, 7}));
    // With the type take-off the finish of row 6 is used.
    found = finishlist::FindUnused(*db_, g, true);
    // Row 7 has no part but a finish of its own, so it does not follow row 6 and stays unused.
    EXPECT_EQ(found.rows, (std::vector<int>{3, 4, 5, 7}));

    finishlist::MarkUnused(g, found.rows);
    EXPECT_EQ(g.foreColor(col::Finish, 3), QColor(Qt::red));
    EXPECT_EQ(g.foreColor(col::Finish, 6), QColor(Qt::black));
    // DeleteMarked gets only the grid, so MarkUnused must run first. Rows 3, 4, 5 and 7 go; 1, 2
    // and 6 close up, which puts finish 3 in row 3.
    EXPECT_EQ(finishlist::DeleteMarked(g), 4);
    EXPECT_EQ(g.text(col::Finish, 3), "3");
    EXPECT_EQ(g.lastDataRow(), 3);
}

TEV_DB_TEST_SUITE(ToolsTest);

} // namespace tools_test
