// Renumbering of 枝番 over rooms and their lines in document order.
#include "app/schema/takeoff_tables.h"
#include "app/schema/timber_tables.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "takeoff/expand/eda_no_set.h"

#include <gtest/gtest.h>

#include <optional>

namespace expand_edano_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Stands in for the progress window and keeps what a pass reports. Captions and values pile up
// over calls while max holds the last one, so each pass to be checked needs its own Recorder.
class Recorder : public eda_no_set::Progress {
public:
    void setCaption(const QString& t) override { captions << t; }
    void setMaximum(int m) override { max = m; }
    void setValue(int v) override { values.push_back(v); }
    QStringList captions;
    // Minus one means that setMaximum was not called, which a start value of 0 could not tell from
    // a maximum of 0.
    int max = -1;
    std::vector<int> values;
};

// Gives each test its own connection to tables without rows, and helpers that store rooms and
// lines with 枝番 0, so that a later non-zero number can come only from the pass under test.
class EdaNoSet : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The take-off and timber tables, made one by one once and copied for
        // each test.
        if (!setUpMadeOnce(QStringLiteral("expand-eda-no"), [this] {
                std::vector<schema::TableDef> all = schema::takeoffWorkTables();
                for (auto& t : schema::timberWorkTables())
                    all.push_back(t);
                // Names both finish pairs, the project's and the type's, and the timber pair,
                // because the tests below number each of them. If setUpMadeOnce gives false, SetUp
                // returns with db still null.
                testsupport::createTables(*newDatabase(), all,
                                          {u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_仕上拾D1TYPE", u"O_仕上拾D9TYPE", u"O_木材拾E1", u"O_木材拾E9"});
            }))
            return;
        db = connect();
    }
    void TearDown() override
    {
        // As a member, db would otherwise live until the fixture is destroyed, which is after
        // DbTest::TearDown; the reset closes the connection before the base class tears down.
        db.reset();
        DbTest::TearDown();
    }
    void room(const QString& table, int key, int seq)
    {
        db->execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (キー１, 連番, 枝番) VALUES (?, ?, 0)"),
                    {Value(key), Value(seq)});
    }
    // The arguments do not follow the column order: seq goes to 連番Ｄ１, the link to the room's 連番,
    // and key3 to キー３. キー２ is fixed at 1, so キー３ tells the lines of a room apart.
    void line(const QString& table, int room, int seq, int d9, int key3)
    {
        db->execute(QStringLiteral("INSERT INTO ") + table +
                        QStringLiteral(" (キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番) VALUES (?, 1, ?, ?, ?, 0)"),
                    {Value(room), Value(key3), Value(seq), Value(d9)});
    }
    // Reads the first column of each row in the order the statement gives, so a query that yields
    // several rows needs its own ORDER BY for a stable comparison.
    std::vector<int> column(const QString& sql)
    {
        std::vector<int> r;
        for (auto rs = db->query(sql); !rs->eof(); rs->moveNext())
            r.push_back(int(rs->value(0).toInt()));
        return r;
    }
    // Three rooms with 2, 0 and 1 lines, stored out of order; a line of no room.
    void threeRooms(const QString& rooms, const QString& lines)
    {
        // Rooms go in as 連番 3, 1, 2 and the two lines of room 10 as 2, 1. A pass that followed the
        // order of insertion would give other numbers than the tests expect.
        room(rooms, 30, 3);
        room(rooms, 10, 1);
        room(rooms, 20, 2);
        line(lines, 10, 1, 2, 2);
        line(lines, 10, 1, 1, 1);
        line(lines, 30, 3, 1, 1);
        line(lines, 99, 9, 1, 1);
    }

    std::unique_ptr<Connection> db;
};

} // namespace

TEST_P(EdaNoSet, RoomsThenTheirLines)
{
    threeRooms(QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９"));
    eda_no_set::D1D9_EdaNoSet(*db, 0);
    EXPECT_EQ(column(QStringLiteral("SELECT 枝番 FROM O_仕上拾Ｄ１ ORDER BY 連番")), (std::vector<int>{1, 4, 5}));
    // The last value belongs to the line with 連番Ｄ１ 9: no room has that number, so it keeps its 0.
    EXPECT_EQ(column(QStringLiteral("SELECT 枝番 FROM O_仕上拾Ｄ９ ORDER BY 連番Ｄ１, 連番Ｄ９")), (std::vector<int>{2, 3, 6, 0}));
    // Keys and running numbers stay.
    EXPECT_EQ(column(QStringLiteral("SELECT キー１ FROM O_仕上拾Ｄ１ ORDER BY 枝番")), (std::vector<int>{10, 20, 30}));
}

TEST_P(EdaNoSet, TheProjectsPassAtOnceNumbersAsTheRowByRowPass)
{
    // The project's pass reads every room and line once and writes them a
    // table at a time; the work file's pass on the same tables reads and
    // writes row by row. Both give the same numbers, also inside a caller's
    // transaction.
    struct Room {
        int key;
        // An empty value is stored as NULL, which is how a room or line without 連番 gets into the
        // table.
        std::optional<int> seq;
        // The 枝番 a row holds before the pass. In the first case room 2 comes first by its 連番 1 and
        // already holds 1, the number it is due; room 1 holds a wrong 9.
        int number;
    };
    struct Line {
        int key1, key3;
        std::optional<int> seq;
        int d9, number;
    };
    struct Case {
        const char* what;
        std::vector<Room> rooms;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"lines ordered by their item, then their number; numbers already right stay",
         {{1, 2, 9}, {2, 1, 1}},
         {{1, 1, 2, 1, 7}, {1, 2, 2, 1, 3}, {1, 3, 2, 0, 5}, {2, 1, 1, 1, 2}, {2, 2, 1, 1, 0}}},
        {"a room without 連番 and lines without one", {{1, std::nullopt, 4}, {2, 3, 0}, {3, 1, 0}},
         {{2, 1, 3, 1, 1}, {2, 2, std::nullopt, 1, 1}, {3, 1, 1, 2, 6}}},
        {"two rooms of one 連番: the second numbers the lines again", {{1, 5, 2}, {2, 5, 1}, {3, 6, 0}},
         {{1, 1, 5, 1, 3}, {1, 2, 5, 1, 2}, {3, 1, 6, 1, 0}}},
        {"a hundred rooms of three lines", {}, {}},
    };
    // The array is const, so the cases are copied before the last one gets its rows. The loop
    // fills all.back(), so the case of a hundred rooms has to stay last in the list.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (int r = 1; r <= 100; ++r) {
        // Keys rise while 連番 falls: room 1 has 連番 100 and room 100 has 連番 1, so numbering by key
        // would show. The lines' l % 2 gives 1, 0, 1, so the first and third line of each room tie
        // on 連番Ｄ９.
        all.back().rooms.push_back({r, 101 - r, r % 7});
        for (int l = 1; l <= 3; ++l)
            all.back().lines.push_back({r, l, 101 - r, l % 2, (r * l) % 5});
    }
    // Empties both tables and stores the case afresh. It runs before each of the two passes, since
    // the second would otherwise start from numbers the first had already put right.
    auto fill = [&](const Case& c) {
        db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１"));
        db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
        auto opt = [](const std::optional<int>& v) { return v ? Value(*v) : Value::null(); };
        for (const Room& r : c.rooms)
            db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 連番, 枝番) VALUES (?, ?, ?)"),
                        {Value(r.key), opt(r.seq), Value(r.number)});
        for (const Line& l : c.lines)
            db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番) VALUES (?, 1, ?, ?, ?, ?)"),
                        {Value(l.key1), Value(l.key3), opt(l.seq), Value(l.d9), Value(l.number)});
    };
    // Sorts by the keys, which are unique within each case, and not by 連番, which may be null or
    // shared. Two results can therefore be compared position by position: the rooms first, then
    // the lines.
    auto numbers = [&] {
        std::vector<int> r = column(QStringLiteral("SELECT 枝番 FROM O_仕上拾Ｄ１ ORDER BY キー１"));
        for (int n : column(QStringLiteral("SELECT 枝番 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー３")))
            r.push_back(n);
        return r;
    };
    for (const Case& c : all) {
        for (bool inTransaction : {false, true}) {
            fill(c);
            // The first argument picks the tables: 0 the pair Ｄ１ and Ｄ９, 1 the type pair, as the
            // next test shows. The last argument is the progress maximum, here 0.
            eda_no_set::D1D9_EdaNoSetWk(0, *db, 0);
            const std::vector<int> byRow = numbers();
            fill(c);
            if (inTransaction)
                db->beginWriteTrans();
            // Inside a transaction the pass has to leave it open, as the commit below belongs to
            // the caller.
            eda_no_set::D1D9_EdaNoSet(*db, 0);
            if (inTransaction)
                db->commitTrans();
            EXPECT_EQ(numbers(), byRow) << c.what << (inTransaction ? " (in a transaction)" : "");
        }
    }
}

TEST_P(EdaNoSet, TypeTablesAndProgress)
{
    threeRooms(QStringLiteral("O_仕上拾D1TYPE"), QStringLiteral("O_仕上拾D9TYPE"));
    // A room in the table that is not chosen: its 枝番 must still be 0 after the type pass.
    room(QStringLiteral("O_仕上拾Ｄ１"), 1, 1);
    Recorder p;
    eda_no_set::D1D9_EdaNoSetWk(1, *db, 3, &p);
    EXPECT_EQ(column(QStringLiteral("SELECT 枝番 FROM O_仕上拾D1TYPE ORDER BY 連番")), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(column(QStringLiteral("SELECT 枝番 FROM O_仕上拾Ｄ１")), (std::vector<int>{0}));
    EXPECT_EQ(p.captions, QStringList{QStringLiteral("仕上拾い キー作成")});
    EXPECT_EQ(p.max, 3);
    // Three rooms and a maximum of 3 give the steps 1, 2, 3; the room without lines does not drop
    // out of the count.
    EXPECT_EQ(p.values, (std::vector<int>{1, 2, 3}));

    // Progress maximum 0: the window is not touched.
    Recorder q;
    eda_no_set::D1D9_EdaNoSetWk(0, *db, 0, &q);
    EXPECT_TRUE(q.captions.isEmpty());
    EXPECT_TRUE(q.values.empty());
    // Without progress the numbering itself still runs: the room left at 0 by the type pass now
    // gets 1.
    EXPECT_EQ(column(QStringLiteral("SELECT 枝番 FROM O_仕上拾Ｄ１")), (std::vector<int>{1}));
}

TEST_P(EdaNoSet, TimberAndEmptyTables)
{
    Recorder p;
    eda_no_set::E1E9_EdaNoSetWk(*db, 5, &p); // empty: nothing, no failure
    // The caption is set even when there is no room to number, but no progress value follows.
    EXPECT_EQ(p.captions, QStringList{QStringLiteral("木材拾い キー作成")});
    EXPECT_TRUE(p.values.empty());

    for (auto [key, seq] : {std::pair{7, 2}, std::pair{5, 1}})
        db->execute(QStringLiteral("INSERT INTO O_木材拾E1 (キー１, 連番, 枝番) VALUES (?, ?, 0)"), {Value(key), Value(seq)});
    // キー１ is 1 in these lines while the rooms have 7 and 5, so a line can find its room only
    // through 連番E1.
    for (auto [key2, seq, e9] : {std::tuple{1, 1, 2}, std::tuple{2, 1, 1}, std::tuple{3, 2, 1}})
        db->execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 連番E1, 連番E9, 枝番) VALUES (1, ?, ?, ?, 0)"),
                    {Value(key2), Value(seq), Value(e9)});
    eda_no_set::E1E9_EdaNoSet(*db, 0);
    EXPECT_EQ(column(QStringLiteral("SELECT 枝番 FROM O_木材拾E1 ORDER BY 連番")), (std::vector<int>{1, 4}));
    EXPECT_EQ(column(QStringLiteral("SELECT 枝番 FROM O_木材拾E9 ORDER BY キー２")), (std::vector<int>{3, 2, 5}));
}

TEV_DB_TEST_SUITE(EdaNoSet);

} // namespace expand_edano_test
