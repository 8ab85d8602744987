// Source rooms in the calculation copy: which rooms receive their source's
// lines, in which order and with which numbers, and when a pass is renumbered.
#include "app/schema/takeoff_tables.h"
#include "app/schema/timber_tables.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "takeoff/expand/moto_heya.h"

#include <gtest/gtest.h>

namespace expand_motoheya_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Stores rooms that name a source room and lines whose formula text tells where they came from, so
// that a test can read off which lines a room received and in which order.
class MotoHeya : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The take-off and timber tables, made one by one once and copied for
        // each test.
        if (!setUpMadeOnce(QStringLiteral("expand-moto-heya"), [this] {
                std::vector<schema::TableDef> all = schema::takeoffWorkTables();
                for (auto& t : schema::timberWorkTables())
                    all.push_back(t);
                testsupport::createTables(*newDatabase(), all,
                                          {u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_仕上拾D1TYPE", u"O_仕上拾D9TYPE", u"O_木材拾E1", u"O_木材拾E9"});
            }))
            return;
        db = connect();
        // Floor codes are two characters wide with a leading space, and the rooms below must spell
        // them the same way. The number beside each code is its place from the bottom floor up.
        floors = {{QStringLiteral("B1"), 1}, {QStringLiteral(" 1"), 2}, {QStringLiteral(" 2"), 3}, {QStringLiteral(" 3"), 4}};
    }
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }
    // The key serves as キー１ and as 連番, so one number identifies a room in both roles. f1 and f2
    // are the floors the room spans; f2 is empty for a room on one floor.
    void room(const char* table, int key, const char16_t* f1, const char16_t* f2, const char16_t* no, const char16_t* srcFloor,
              const char16_t* srcNo)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text. The
        // timber table writes NO in half-width letters and the finish tables in full-width ones,
        // hence the choice by the table's prefix.
        db->execute(QStringLiteral("INSERT INTO %1 (キー１, 連番, 枝番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, %2, 元の部屋階, %3) VALUES (?, ?, 0, ?, ?, ?, ?, ?)")
                        .arg(QString::fromUtf8(table),
                             QString::fromUtf8(table).startsWith(QLatin1String("O_木材")) ? QStringLiteral("部屋NO") : QStringLiteral("部屋ＮＯ"),
                             QString::fromUtf8(table).startsWith(QLatin1String("O_木材")) ? QStringLiteral("元の部屋部屋NO")
                                                                                        : QStringLiteral("元の部屋部屋ＮＯ")),
                    {Value(key), Value(key), Value(f1), Value(f2), Value(no), Value(srcFloor), Value(srcNo)});
    }
    // One line per item: キー２ = item, 連番Ｄ９ = item.
    void line(int roomKey, int item, int line, const char16_t* formula, int seqNo)
    {
        db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番, 区分, ＳＥＱＮＯ, 増減式) "
                                   "VALUES (?, ?, ?, ?, ?, ?, 'D9', ?, ?)"),
                    {Value(roomKey), Value(item), Value(line), Value(roomKey), Value(item * 10 + line), Value(0), Value(seqNo),
                     Value(formula)});
    }
    // What a copied line must carry. The defaulted comparison covers all five fields and lets a
    // test compare whole vectors, so a wrong number fails it as surely as a wrong formula.
    struct Got {
        QString formula;
        int key2, d9, eda, seqNo;
        bool operator==(const Got&) const = default;
    };
    // Selects by 連番Ｄ１, the link to the room's 連番, and returns the lines in 連番Ｄ９ order, the order
    // the tests expect them in.
    std::vector<Got> lines(int roomSeq)
    {
        std::vector<Got> r;
        for (auto rs = db->query(QStringLiteral("SELECT 増減式, キー２, 連番Ｄ９, 枝番, ＳＥＱＮＯ FROM O_仕上拾Ｄ９ WHERE 連番Ｄ１ = ? "
                                                "ORDER BY 連番Ｄ９"),
                                 {Value(roomSeq)});
             !rs->eof(); rs->moveNext())
            r.push_back({rs->value(0).toDisplayText(), int(rs->value(1).toInt()), int(rs->value(2).toInt()),
                         int(rs->value(3).toInt()), int(rs->value(4).toInt())});
        return r;
    }
    QStringList formulas(int roomSeq)
    {
        QStringList r;
        for (const Got& g : lines(roomSeq))
            r << g.formula;
        return r;
    }

    std::unique_ptr<Connection> db;
    motoHeya::FloorList floors;
};

} // namespace

TEST_P(MotoHeya, SourceItemsFirstThenTheRoomsOwn)
{
    room("O_仕上拾Ｄ１", 1, u" 1", u"", u" 101", u"", u"");
    line(1, 1, 1, u"S1", 1);
    line(1, 2, 1, u"S2a", 2);
    line(1, 2, 2, u"S2b", 3);
    line(1, 3, 1, u"S3", 4);
    room("O_仕上拾Ｄ１", 2, u" 2", u" 3", u" 101", u" 1", u" 101");
    line(2, 1, 1, u"O1", 5);
    line(2, 2, 1, u"O2", 6);

    // Filled by hand for room 2, so that finding the source and copying its lines can be tested as
    // two steps, without MotoHeya_Main.
    motoHeya::MotoHeyaRec rec;
    rec.floorCode = QStringLiteral(" 2");
    rec.roomNo = QStringLiteral(" 101");
    rec.sourceRoomNo = QStringLiteral(" 101");
    rec.roomSeq = 2;
    rec.roomKey = 2;
    // False goes with a source that was found. The call also writes the source's 連番 into rec, and
    // the copy below gets the same rec, so the find has to come first.
    ASSERT_FALSE(motoHeya::MotoHeya_FindD1(QStringLiteral("O_仕上拾Ｄ１"), *db, rec));
    EXPECT_EQ(rec.sourceSeq, 1);
    EXPECT_EQ(rec.sourcesRoomNo, QStringLiteral(" 101"));
    motoHeya::MotoHeya_CopyD9(QStringLiteral("O_仕上拾Ｄ９"), *db, rec);
    // Source items 1 to 3, then the room's own as 4 and 5; one running count;
    // every line keeps the ＳＥＱＮＯ of the line it came from (the source
    // room's lines 1 to 4, its own 5 and 6), so that a finding names a line
    // the user can open.
    const std::vector<Got> want = {{QStringLiteral("S1"), 1, 1, 1, 1},  {QStringLiteral("S2a"), 2, 2, 2, 2},
                                   {QStringLiteral("S2b"), 2, 3, 3, 3}, {QStringLiteral("S3"), 3, 4, 4, 4},
                                   {QStringLiteral("O1"), 4, 5, 5, 5},  {QStringLiteral("O2"), 5, 6, 6, 6}};
    // The room's own lines move behind the source's three items and four lines: O1 was stored with
    // キー２ 1 and 連番Ｄ９ 11 and ends with 4 and 5.
    EXPECT_EQ(lines(2), want);
    // The lines are copied, not moved: the source room still has its four.
    EXPECT_EQ(formulas(1), (QStringList{QStringLiteral("S1"), QStringLiteral("S2a"), QStringLiteral("S2b"), QStringLiteral("S3")}));
}

TEST_P(MotoHeya, WhichRoomsReceiveLines)
{
    room("O_仕上拾Ｄ１", 1, u" 1", u"", u" 101", u"", u"");
    line(1, 1, 1, u"S1", 1);
    room("O_仕上拾Ｄ１", 2, u" 2", u" 3", u" 101", u" 1", u" 101");   // receives
    line(2, 1, 1, u"O2", 2);
    // The room spans floors 1 to 3, so room 201 on floor 2 lies within its own range. Taking it as
    // a source would give the room its own line twice.
    room("O_仕上拾Ｄ１", 3, u" 1", u" 3", u" 201", u" 2", u" 201");   // names itself
    line(3, 1, 1, u"O3", 3);
    // A space sorts before the letter B in the code text, although the floor list puts B1 below
    // the first floor. Room 4 therefore keeps just O4, even though room 5 exists and has a line.
    room("O_仕上拾Ｄ１", 4, u" 1", u"", u" 301", u"B1", u" 301");     // B1 sorts after " 1"
    line(4, 1, 1, u"O4", 4);
    room("O_仕上拾Ｄ１", 5, u"B1", u"", u" 301", u"", u"");
    line(5, 1, 1, u"B", 5);
    // Has no line of its own, so whatever it holds after the pass came from room 1. It also shows
    // that one source can serve several rooms.
    room("O_仕上拾Ｄ１", 6, u" 3", u"", u" 401", u" 1", u" 101");     // a second room naming room 1
    room("O_仕上拾Ｄ１", 7, u" 3", u"", u" 501", u" 1", u" 999");     // a source that is not there
    line(7, 1, 1, u"O7", 7);

    motoHeya::MotoHeya_Main(*db, floors);
    EXPECT_EQ(formulas(2), (QStringList{QStringLiteral("S1"), QStringLiteral("O2")}));
    EXPECT_EQ(formulas(3), QStringList{QStringLiteral("O3")});
    EXPECT_EQ(formulas(4), QStringList{QStringLiteral("O4")});
    // Room 1's line alone: the O2 of room 2, which names the same source, does not get in.
    EXPECT_EQ(formulas(6), QStringList{QStringLiteral("S1")});
    EXPECT_EQ(formulas(7), QStringList{QStringLiteral("O7")});
    EXPECT_EQ(formulas(1), QStringList{QStringLiteral("S1")});
    // The pass is renumbered: room 1 is 1, its line 2, room 2 is 3 ...
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 枝番 FROM O_仕上拾Ｄ１ WHERE 連番 = 2")).toInt(), 3);
    // The copied S1 comes straight after its room's 3, and room 2's own O2 follows it.
    EXPECT_EQ(lines(2).at(0).eda, 4);
}

TEST_P(MotoHeya, PassWithoutSourceIsNotRenumbered)
{
    // Names itself by way of its floor range, so this table has no room with a real source and its
    // numbers should stay as stored.
    room("O_仕上拾Ｄ１", 1, u" 1", u" 3", u" 201", u" 2", u" 201");
    line(1, 1, 1, u"O1", 1);
    room("O_仕上拾D1TYPE", 1, u" 1", u"", u" 101", u"", u"");
    // The type tables are judged apart from the table above. Here a source room exists but has no
    // lines to give, which is still enough for the renumbering.
    room("O_仕上拾D1TYPE", 2, u" 2", u"", u" 101", u" 1", u" 101"); // source without lines
    motoHeya::MotoHeya_Main(*db, floors);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 枝番 FROM O_仕上拾Ｄ１")).toInt(), 0);
    EXPECT_EQ(lines(1).at(0).eda, 0);
    // Room 1 takes 1 and, as neither room has lines, room 2 takes 2.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 枝番 FROM O_仕上拾D1TYPE WHERE 連番 = 2")).toInt(), 2);
}

// The order is the reverse of the finish tables': a timber room's own lines stay in front and the
// source's are added behind them.
TEST_P(MotoHeya, TimberRoomKeepsItsOwnLinesFirst)
{
    room("O_木材拾E1", 1, u" 1", u"", u" 101", u"", u"");
    room("O_木材拾E1", 2, u" 2", u"", u" 101", u" 1", u" 101");
    // メモ marks each line, so the result shows which room it came from.
    const QString ins = QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 連番E1, 連番E9, 枝番, メモ) VALUES (?, ?, ?, ?, 0, ?)");
    db->execute(ins, {Value(1), Value(1), Value(1), Value(1), Value(u"L1")});
    db->execute(ins, {Value(1), Value(2), Value(1), Value(2), Value(u"L2")});
    db->execute(ins, {Value(2), Value(1), Value(2), Value(1), Value(u"X")});
    motoHeya::MotoHeya_Main(*db, floors);
    QStringList got;
    std::vector<int> e9;
    for (auto rs = db->query(QStringLiteral("SELECT メモ, 連番E9 FROM O_木材拾E9 WHERE 連番E1 = 2 ORDER BY 連番E9")); !rs->eof(); rs->moveNext()) {
        got << rs->value(0).toDisplayText();
        e9.push_back(int(rs->value(1).toInt()));
    }
    EXPECT_EQ(got, (QStringList{QStringLiteral("X"), QStringLiteral("L1"), QStringLiteral("L2")}));
    // X keeps its 1, and the copies continue the room's count: L1 goes from 1 to 2 and L2 from 2
    // to 3.
    EXPECT_EQ(e9, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 枝番 FROM O_木材拾E1 WHERE 連番 = 2")).toInt(), 4);
}

TEV_DB_TEST_SUITE(MotoHeya);

} // namespace expand_motoheya_test
