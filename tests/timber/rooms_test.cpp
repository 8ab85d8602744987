// The timber rooms and lines as the room list and the room screen store
// them, on both backends: the line writer's formats and the totals shown,
// the room save with its extra spec lines and detail codes, one cascade for
// a room, the list save with its keys and order, the room clipboard through
// its file, the room's record lock, the two operation locks, the loss rates,
// and a failing write that keeps everything as it was.
#include "app/recordlocks.h"
#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "app/schema/system_tables.h"
#include "platform/error.h"
#include "support/dbtest.h"
#include "timber/calc/mokuzai_module.h"
#include "timber/formats.h"
#include "timber/loss_rates.h"
#include "timber/rooms.h"
#include "timber/timber_locks.h"

#include <QDir>
#include <tuple>

namespace rooms_test {

using namespace timber;
using platform::Value;
using platform::db::Connection;

// Checks the text forms in which values go to the database columns: right-aligned, zero-filled,
// blanked or shortened. Most of the later expectations rest on these widths.
TEST(TimberFormats, StoredForms)
{
    // The result is filled with blanks on the left up to the given width, so three characters
    // become four here and an empty text becomes a full field of blanks.
    EXPECT_EQ(fmt::Right(u" 45", 4), QStringLiteral("  45"));
    EXPECT_EQ(fmt::Right(u"", 3), QStringLiteral("   "));
    EXPECT_EQ(fmt::Code(u"5", 3), QStringLiteral("005"));
    // A code that is not a number raises no error; it is stored as blanks of the full width, the
    // same as no code.
    EXPECT_EQ(fmt::Code(u"a5", 3), QStringLiteral("   "));
    // A size of zero means no size and becomes blanks. Full-width digits are not read as a number
    // either, so ４５ also ends up blank and not as 45.
    EXPECT_EQ(fmt::Size(u"0", 4), QStringLiteral("    "));
    EXPECT_EQ(fmt::Size(u"４５", 4), QStringLiteral("    "));
    // The code is aligned in six places and cut in the middle, and each half is then filled on its
    // own: 1001 gives 1 and 001, stored as 001 and 001. A typed 7 leaves the first half blank
    // instead of 000. A letter blanks both halves.
    EXPECT_EQ(fmt::CodeSplit(u"1001"), std::make_pair(QStringLiteral("001"), QStringLiteral("001")));
    EXPECT_EQ(fmt::CodeSplit(u"x1"), std::make_pair(QStringLiteral("   "), QStringLiteral("   ")));
    // Blanks inside a typed code, an empty one and one past six characters
    // (its last six are kept).
    for (const auto& [typed, first, second] :
         {std::tuple{u"1 2", u"   ", u"1 2"}, std::tuple{u"12 345", u"012", u"345"}, std::tuple{u" 7 ", u"   ", u"007"},
          std::tuple{u"", u"   ", u"   "}, std::tuple{u"9123456", u"123", u"456"}, std::tuple{u"1\t2", u"   ", u"   "}})
        EXPECT_EQ(fmt::CodeSplit(typed), std::make_pair(QString::fromUtf16(first), QString::fromUtf16(second))) << QString::fromUtf16(typed).toStdString();
    EXPECT_EQ(fmt::Shown(u"005"), QStringLiteral("5"));
    // Line breaks inside a name and blanks at its end are dropped, and the result is not filled up
    // to the width of 6. An empty name is different: it becomes blanks of the full width.
    EXPECT_EQ(fmt::Name(u"杉\r\n板  ", 6), QStringLiteral("杉板"));
    EXPECT_EQ(fmt::Name(u"", 4), QStringLiteral("    "));
    // Names are blanks of the column's width, from the schema.
    EXPECT_EQ(fmt::Width(u"O_木材拾E9", u"木材材料名称"), 64);
}

// Checks the length and volume texts of one line, first against fixed results and then against the
// calculation module, so that the two ways of computing them cannot drift apart.
TEST(TimberFormats, LineTotals)
{
    struct Case {
        // Sizes are typed text: the section in millimetres and the length in centimetres. So 45,
        // 90 and 300 mean 0.045 × 0.09 × 3.00 m, which is 0.01215 and is rounded up to 0.0122.
        const char16_t *tate, *yoko, *length, *count;
        // The flag lengthens the line before the volume is taken. In the second case 2.50 m × 2
        // gives 5.00, raised to 5.50, and 0.03 × 0.04 × 5.50 gives 0.0066.
        bool extra;
        const char *total, *volume;
    };
    const Case cases[] = {
        // A blank count counts 1; the volume is exact (a double gives 0.01214999…).
        {u"45", u"90", u"300", u"", false, "3.00", "0.0122"},
        {u"30", u"40", u"250", u"2", true, "5.50", "0.0066"},
        // Without 縦 (or a zero 縦) no volume; without the length nothing.
        {u"", u"90", u"300", u"2", false, "6.00", ""},
        {u"00", u"90", u"300", u"2", false, "6.00", ""},
        {u"45", u"90", u"", u"2", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto t = fmt::LineTotals(c.tate, c.yoko, c.length, c.count, c.extra);
        EXPECT_EQ(t.length, QString::fromLatin1(c.total)) << QString::fromUtf16(c.tate).toStdString();
        EXPECT_EQ(t.volume, QString::fromLatin1(c.volume)) << QString::fromUtf16(c.tate).toStdString();
    }
    // The screen, the load and the calculation agree when every size is given.
    const Case given[] = {{u"45", u"90", u"300", u"2", true, "", ""}, {u"105", u"105", u"400", u"3", false, "", ""},
                          {u"30", u"40", u"250", u"1", false, "", ""}};
    // The expected texts of these cases are left empty because the calculation's own result is
    // what they are compared with.
    for (const Case& c : given) {
        const auto t = fmt::LineTotals(c.tate, c.yoko, c.length, c.count, c.extra);
        const auto calc = Mokuzai_Module::Line({QString::fromUtf16(c.tate), QString::fromUtf16(c.yoko), QString::fromUtf16(c.length),
                                                QString::fromUtf16(c.count), c.extra ? QStringLiteral(" 1") : QString(), QString(),
                                                QString(), QString(), QString()});
        // The volume text has four decimals and the tolerance is far smaller than that, so the
        // calculation must round its volume in the same way. The length may differ by half of its
        // second decimal, which leaves room for an unrounded value.
        EXPECT_NEAR(t.volume.toDouble(), calc.volume, 1e-9);
        EXPECT_NEAR(t.length.toDouble(), calc.lengthTotal, 0.005);
    }
}

namespace {

class TimberRoomsTest : public testsupport::DbTest {
protected:
    // When setUpMadeOnce returns false, the set-up ends before the connection is opened and c_
    // stays null. The lambda describes how the empty database is built and leaves no data in it
    // that a test could rely on.
    void SetUp() override
    {
        // The empty project, built once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("timber-rooms"), [this] {
                auto c = newDatabase(QStringLiteral("Q80_木材"));
                schema::buildDatabase(*c, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_木材")),
                                      schema::systemDatabase(schema::kProjectTemplate)->kind);
            }))
            return;
        schema::registerProcedures();
        c_ = connect(QStringLiteral("Q80_木材"));
    }
    // A valid line with fixed codes and sizes, where just the name, 縦 and the cost item vary. The
    // saves below store an empty cost item as 140 and the summary 1 as 01.
    static Line line(const QString& material, const QString& tate, const QString& cost = QString())
    {
        Line l;
        l.materialCode = QStringLiteral("140001");
        l.materialName = material;
        l.tate = tate;
        l.yoko = QStringLiteral("90");
        l.length = QStringLiteral("300");
        l.costItem = cost;
        l.summary = QStringLiteral("1");
        return l;
    }
    // Turns a result into one text per record with the fields joined by a bar. Blanks are kept, so
    // the expected texts also check the padding of the columns, and a null shows as nothing
    // between the bars. A query that gives several records needs an ORDER BY to compare reliably.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        auto rs = c_->query(sql);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList r;
            for (int i = 0; i < rs->fieldCount(); ++i)
                r << rs->value(i).toDisplayText();
            out << r.join(u'|');
        }
        return out;
    }
    // Adds a detail code for line k2 of room k1. The tests give kind 4 the line's cost item and
    // summary code and kind 5 blanks, to see that both kinds follow their line.
    void detail(long long k1, long long k2, int kind, const QString& kamoku, const QString& shukei)
    {
        c_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, "
                                   "細目枝番, 更新) VALUES (?, 0, ' ', '   ', ' ', 0, ?, ?, ?, ?, '    1', 0, 0)"),
                    {Value(kind), Value(k1), Value(k2), Value(kamoku), Value(shukei)});
    }
    // Opened at the end of SetUp, for the test's own database.
    std::unique_ptr<Connection> c_;
};

} // namespace

// キー１ counts on through the three lists as 1, 2, 3. キー２ and 連番 start at 1, 10001 and 20001 for the
// interior, exterior and other rooms, so the three ranges stay apart in one table. The last two
// lists also mark the floor with GG and ZZ.
TEST_P(TimberRoomsTest, NewRoomsTakeTheirKeysAndOrder)
{
    Room a;
    a.roomNo = QStringLiteral("101");
    std::vector<Line> none;
    EXPECT_EQ(SaveRoom(*c_, a, ListKind::Interior, none, QStringLiteral("140")), 1);
    Room g;
    g.roomNo = QStringLiteral("1");
    // A base room given without its floor is stored with GG as the floor, as the second expected
    // record shows.
    g.baseRoomNo = QStringLiteral("5");
    EXPECT_EQ(SaveRoom(*c_, g, ListKind::Exterior, none, QStringLiteral("140")), 2);
    Room z;
    z.roomNo = QStringLiteral("1");
    SaveRoom(*c_, z, ListKind::Misc, none, QStringLiteral("140"));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 元の部屋階, 元の部屋部屋NO, SEQNO FROM O_木材拾E1 "
                                  "ORDER BY キー１")),
              (QStringList{"1|1|1|  |  | 101|  |    |", "2|10001|10001|GG|  |   1|GG|   5|", "3|20001|20001|ZZ|  |   1|  |    |"}));
}

// Saves a room twice. The first save numbers the lines and writes the extra spec names; the second
// has to carry detail codes and spec names over to the new line numbers.
TEST_P(TimberRoomsTest, RoomSaveWritesLinesSpecsAndMovesDetailCodes)
{
    Room r;
    r.roomNo = QStringLiteral("101");
    std::vector<Line> lines{line(QStringLiteral("杉"), QStringLiteral("45")), Line{}, line(QStringLiteral("桧"), QStringLiteral("30")),
                            line(QStringLiteral("松"), QStringLiteral("105"))};
    lines[2].specNames[0] = QStringLiteral("特一等");
    // A line that already has a SEQNO keeps it: 77 comes back in the third record, while the
    // others stay null.
    lines[3].seqNo = Value(77);
    const long long key = SaveRoom(*c_, r, ListKind::Interior, lines, QStringLiteral("140"));
    // The save writes the new number back into the caller's line. The next save uses it to tell
    // which stored line this one was, so that its detail codes can follow.
    EXPECT_EQ(lines[2].oldKey2, 2); // numbered without the empty row
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 枝番, 木材名称ｺｰﾄﾞ科目, 木材名称ｺｰﾄﾞ材料, 木材振替科目, 集計コード, 木材寸法縦, 個所, SEQNO, "
                                  "LEN(木材材料名称) FROM O_木材拾E9 ORDER BY キー２")),
              (QStringList{"1|1|140|001|140|01|  45|   ||1", "2|2|140|001|140|01|  30|   ||1", "3|3|140|001|140|01| 105|   |77|1"}));
    // The extra table gets a record just for the line that has a spec name, under the same キー２ as
    // the line.
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 規格名称２ FROM O_木材拾E91")), QStringList{"2|特一等"});

    // Detail codes: of line 1 (deleted below), line 2 (moves to 1), line 3
    // (its cost item changes: both kinds go).
    detail(key, 1, 4, QStringLiteral("140"), QStringLiteral("01"));
    detail(key, 2, 4, QStringLiteral("140"), QStringLiteral("01"));
    detail(key, 2, 5, QStringLiteral("   "), QStringLiteral("  "));
    detail(key, 3, 4, QStringLiteral("140"), QStringLiteral("01"));
    detail(key, 3, 5, QStringLiteral("   "), QStringLiteral("  "));
    std::vector<Line> after = ReadLines(*c_, key);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1].specNames[0], QStringLiteral("特一等"));
    EXPECT_EQ(after[0].volume, QStringLiteral("0.0122"));
    after.erase(after.begin());
    after[1].costItem = QStringLiteral("150");
    SaveRoom(*c_, r, ListKind::Interior, after, QStringLiteral("140"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 拾い区分, キー２ FROM 細目 ORDER BY 拾い区分, キー２")), (QStringList{"4|1", "5|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 規格名称２ FROM O_木材拾E91")), QStringList{"1|特一等"});
}

TEST_P(TimberRoomsTest, ALongRoomReadsBackInOrderWithItsSpecLines)
{
    // More lines than one read block holds, with spec lines on both sides of
    // the blocks' edges.
    Room r;
    r.roomNo = QStringLiteral("102");
    std::vector<Line> lines;
    for (int i = 0; i < 150; ++i) {
        lines.push_back(line(QStringLiteral("杉%1").arg(i), QString::number(10 + i)));
        if (i == 0 || i == 63 || i == 64 || i == 149)
            lines.back().specNames[1] = QStringLiteral("規格%1").arg(i);
    }
    const long long key = SaveRoom(*c_, r, ListKind::Interior, lines, QStringLiteral("140"));
    const std::vector<Line> read = ReadLines(*c_, key);
    ASSERT_EQ(read.size(), 150u);
    for (int i = 0; i < 150; ++i) {
        const Line& l = read[static_cast<size_t>(i)];
        EXPECT_EQ(l.oldKey2, i + 1);
        EXPECT_EQ(l.materialName, QStringLiteral("杉%1").arg(i));
        // The column holds the size right-aligned in four places, and reading must take the blanks
        // off again.
        EXPECT_EQ(l.tate, QString::number(10 + i));
        const bool spec = i == 0 || i == 63 || i == 64 || i == 149;
        // Lines without a spec record must come back empty. A spec name attached to a neighbouring
        // line would fail here.
        EXPECT_EQ(l.specNames[1], spec ? QStringLiteral("規格%1").arg(i) : QString()) << i;
    }
}

TEST_P(TimberRoomsTest, FailingSaveKeepsTheRoom)
{
    Room r;
    r.roomNo = QStringLiteral("101");
    std::vector<Line> lines{line(QStringLiteral("杉"), QStringLiteral("45"))};
    const long long key = SaveRoom(*c_, r, ListKind::Interior, lines, QStringLiteral("140"));
    // The extra spec table gone: the save fails after the lines were deleted.
    c_->dropTable(QStringLiteral("O_木材拾E91"));
    // Two lines replace one, so a save that was only partly undone would show up in the number of
    // records as well as in the names.
    std::vector<Line> changed{line(QStringLiteral("桧"), QStringLiteral("30")), line(QStringLiteral("松"), QStringLiteral("30"))};
    EXPECT_THROW(SaveRoom(*c_, r, ListKind::Interior, changed, QStringLiteral("140")), platform::Error);
    EXPECT_EQ(rows(QStringLiteral("SELECT RTRIM(木材材料名称) FROM O_木材拾E9")), QStringList{"杉"});
    // The new numbers must not reach the caller's lines when the save fails. Otherwise a second
    // try would take them for lines that are already stored.
    EXPECT_EQ(changed[0].oldKey2, 0); // the screen keeps its edits
    EXPECT_EQ(key, 1);
}

// The first room has data in four tables: the room, its line, the extra spec names and a detail
// code. The second room shows that the delete stays within the given key.
TEST_P(TimberRoomsTest, OneCascadeRemovesAllOfARoom)
{
    Room r;
    r.roomNo = QStringLiteral("101");
    std::vector<Line> lines{line(QStringLiteral("杉"), QStringLiteral("45"))};
    lines[0].specNames[3] = QStringLiteral("注記");
    const long long key = SaveRoom(*c_, r, ListKind::Interior, lines, QStringLiteral("140"));
    Room other;
    other.roomNo = QStringLiteral("102");
    std::vector<Line> l2{line(QStringLiteral("桧"), QStringLiteral("45"))};
    SaveRoom(*c_, other, ListKind::Interior, l2, QStringLiteral("140"));
    detail(key, 1, 4, QStringLiteral("140"), QStringLiteral("01"));
    DeleteRooms(*c_, {key});
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１ FROM O_木材拾E1")), QStringList{"2"});
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１ FROM O_木材拾E9")), QStringList{"2"});
    EXPECT_TRUE(rows(QStringLiteral("SELECT キー１ FROM O_木材拾E91")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT キー１ FROM 細目")).isEmpty());
}

TEST_P(TimberRoomsTest, ListSaveInsertsUpdatesDropsAndRenumbers)
{
    std::vector<Room> grid(3);
    grid[0].roomNo = QStringLiteral("101");
    grid[1].roomNo = QStringLiteral("102");
    grid[2].floor1 = QStringLiteral("2"); // a room without a number: its data counts
    grid[2].roomNo = QStringLiteral("201");
    SaveList(*c_, ListKind::Interior, grid);
    std::vector<Room> listed = ListRooms(*c_, ListKind::Interior);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[2].floor1, QStringLiteral("2"));
    // 102 emptied, 201 moved first, a new one at the end.
    std::vector<Line> l{line(QStringLiteral("杉"), QStringLiteral("45"))};
    // Room 102 gets a line so that dropping the room from the list can be seen to remove its lines
    // too.
    SaveRoom(*c_, listed[1], ListKind::Interior, l, QStringLiteral("140"));
    // A stored room whose number has been cleared counts as deleted at the next list save.
    Room emptied = listed[1];
    emptied.roomNo.clear();
    Room added;
    added.roomNo = QStringLiteral("301");
    // The position in the grid decides キー２ and 連番, while キー１ stays with its room. Key 3 moves to
    // place 1 and key 1 to place 2, the emptied room takes no place, and the new room gets key 4
    // in place 3.
    SaveList(*c_, ListKind::Interior, {listed[2], listed[0], emptied, added});
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 連番, 部屋NO FROM O_木材拾E1 ORDER BY キー２")),
              (QStringList{"3|1|1| 201", "1|2|2| 101", "4|3|3| 301"}));
    EXPECT_TRUE(rows(QStringLiteral("SELECT キー１ FROM O_木材拾E9")).isEmpty());
}

TEST_P(TimberRoomsTest, RoomClipboardThroughItsFile)
{
    Room r;
    r.roomNo = QStringLiteral("101");
    r.roomName = QStringLiteral("事務室");
    std::vector<Line> lines{line(QStringLiteral("杉"), QStringLiteral("45")), line(QStringLiteral("桧"), QStringLiteral("30"))};
    lines[1].specNames[0] = QStringLiteral("特一等");
    const long long key = SaveRoom(*c_, r, ListKind::Interior, lines, QStringLiteral("140"));
    detail(key, 2, 4, QStringLiteral("140"), QStringLiteral("01"));
    // Gives the copied room a SEQNO, so that the check after the paste can show that the new room
    // does not take it over.
    c_->execute(QStringLiteral("UPDATE O_木材拾E1 SET SEQNO = 5 WHERE キー１ = ?"), {Value(key)});
    Room second;
    second.roomNo = QStringLiteral("102");
    std::vector<Line> none;
    SaveRoom(*c_, second, ListKind::Interior, none, QStringLiteral("140"));
    // A cut: the buffer is on disk before the rooms go.
    const QString file = tempPath() + QStringLiteral("/TEMP2/timber_rooms.json");
    QDir().mkpath(tempPath() + QStringLiteral("/TEMP2"));
    // The write must succeed before the delete below, since from then on the file is the only
    // source of the cut room.
    ASSERT_TRUE(WriteCopy(CopyRooms(*c_, {key}), file));
    DeleteRooms(*c_, {key});
    // A new program reads it back and pastes before the first room.
    const auto copy = ReadCopy(file);
    ASSERT_TRUE(copy.has_value());
    // An interior room is pasted into the exterior list, so it gets a new key 3, the place 10001
    // and the floor GG. Room 102 keeps its キー２ of 2, as deleting rooms does not renumber the
    // others.
    const auto added = PasteRooms(*c_, ListKind::Exterior, *copy, 1);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 階ｺｰﾄﾞ1, RTRIM(部屋名称) FROM O_木材拾E1 ORDER BY キー１")),
              (QStringList{"2|2|  |", "3|10001|GG|事務室"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_木材拾E1 WHERE SEQNO IS NOT NULL")), QStringList{"0"});
    EXPECT_EQ(ReadLines(*c_, added[0]).size(), 2u);
    EXPECT_EQ(ReadLines(*c_, added[0])[1].specNames[0], QStringLiteral("特一等"));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２ FROM 細目")), QStringList{"3|2"});
    // A damaged buffer is refused.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text is valid JSON of the wrong shape, so the reader has to check the structure and not
    // just the syntax.
    f.write("[{\"room\":[[1]]}]");
    f.close();
    EXPECT_FALSE(ReadCopy(file).has_value());
}

TEST_P(TimberRoomsTest, RoomRecordLockAndSeqNoSearch)
{
    Room r;
    r.roomNo = QStringLiteral("101");
    r.seqNo = Value(5);
    std::vector<Line> lines{line(QStringLiteral("杉"), QStringLiteral("45"))};
    lines[0].seqNo = Value(6);
    const long long key = SaveRoom(*c_, r, ListKind::Interior, lines, QStringLiteral("140"));
    // Two program states share one connection, so the holder of a room is told apart by the login
    // name.
    app::AppState tanaka, sato;
    tanaka.loginName = QStringLiteral("田中");
    sato.loginName = QStringLiteral("佐藤");
    EXPECT_EQ(TakeRoom(tanaka, *c_, key), RoomTake::Taken);
    EXPECT_EQ(TakeRoom(sato, *c_, key), RoomTake::Busy);
    // A refused take leaves the holder's name in the state of the one who asked, for the message
    // to the user.
    EXPECT_EQ(sato.haitaUser, QStringLiteral("田中"));
    // The room carries the holder and kind "1" that the shared test reads.
    EXPECT_FALSE(mdlChgSQL::chkLockE1(sato, *c_, key));
    EXPECT_EQ(c_->scalar(QStringLiteral("SELECT 排他区分 FROM O_木材拾E1 WHERE キー１ = ?"), {Value(key)}).toDisplayText(),
              QStringLiteral("1"));
    FreeRoom(sato, *c_, key); // not his: stays
    EXPECT_EQ(TakeRoom(sato, *c_, key), RoomTake::Busy);
    FreeRoom(tanaka, *c_, key);
    EXPECT_EQ(c_->scalar(QStringLiteral("SELECT 排他区分 FROM O_木材拾E1 WHERE キー１ = ?"), {Value(key)}).toDisplayText(),
              QStringLiteral("0"));
    EXPECT_EQ(TakeRoom(sato, *c_, key), RoomTake::Taken);
    EXPECT_EQ(TakeRoom(sato, *c_, key + 100), RoomTake::Missing);
    long long at = -1;
    EXPECT_EQ(FindSeqNo(*c_, 5, &at), key);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(FindSeqNo(*c_, 6, &at), key);
    EXPECT_EQ(at, 1);
    EXPECT_FALSE(FindSeqNo(*c_, 99).has_value());
}

// The list lock and the screen lock exclude each other between users, but two users may hold
// screen locks at the same time.
TEST_P(TimberRoomsTest, ListAndScreenLocks)
{
    auto sys = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
    sys->createTable(schema::lockTable());
    app::AppState me, other;
    me.cnSystem = sys.get();
    me.loginName = QStringLiteral("田中");
    other.cnSystem = sys.get();
    other.loginName = QStringLiteral("佐藤");
    const QString db = QStringLiteral("Q80_木材");
    // My own open screen does not block my list edit; another's does.
    ASSERT_TRUE(timber::locks::TakeScreenLock(me, db));
    ASSERT_TRUE(timber::locks::TakeListLock(me, db));
    // Tells which lock was in the way: true for another user's list lock, false for an open
    // screen.
    bool list = false;
    EXPECT_FALSE(timber::locks::TakeListLock(other, db, &list));
    EXPECT_TRUE(list);
    EXPECT_EQ(other.haitaUser, QStringLiteral("田中"));
    EXPECT_FALSE(timber::locks::chk_E1E9Lock(other, db, timber::locks::kListLock));
    // Gives back the list lock alone; the screen lock taken at the start is still held when the
    // other user opens a screen.
    timber::locks::ReleaseLock(me, db, timber::locks::kListLock);
    EXPECT_TRUE(timber::locks::TakeScreenLock(other, db));
    EXPECT_FALSE(timber::locks::TakeListLock(me, db, &list));
    EXPECT_FALSE(list);
    EXPECT_EQ(me.haitaUser, QStringLiteral("佐藤"));
}

TEST_P(TimberRoomsTest, LossRatesRewriteNamedUnits)
{
    auto units = newDatabase(QStringLiteral("Q80_単位ﾏｽﾀｰ"));
    schema::createDatabase(*units, schema::systemDatabase(schema::kUnitMaster)->def);
    units->execute(QStringLiteral("DELETE FROM 単位ﾏｽﾀｰ"));
    units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'ｍ')"));
    units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('4', '本')"));
    c_->execute(QStringLiteral("DELETE FROM ロス率"));
    c_->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('1', 5)"));
    auto rows0 = Frm_Loss_logic::Load(units.get(), *c_);
    // The grid has a fixed 36 rows however many units are named, with unit 1 in row 1 and unit 4
    // in row 4.
    ASSERT_EQ(rows0.size(), 36u);
    EXPECT_EQ(rows0[1].name, QStringLiteral("ｍ"));
    EXPECT_EQ(rows0[1].rate, QStringLiteral("5"));
    // A named unit without a stored rate shows blank, yet the save writes it as 0, as the record
    // 4|0 shows.
    EXPECT_EQ(rows0[4].rate, QString());
    rows0[2].rate = QStringLiteral("9"); // no name: no row
    Frm_Loss_logic::Save(*c_, rows0);
    EXPECT_EQ(rows(QStringLiteral("SELECT 単位ｺｰﾄﾞ, ロス率 FROM ロス率 ORDER BY 単位ｺｰﾄﾞ")), (QStringList{"1|5", "4|0"}));
    // A failing write leaves the table as it was.
    rows0[1].rate = QStringLiteral("7");
    // The last row needs a name, since rows without one are skipped and the code that is too wide
    // would never be written. Being last, it fails when the other rows have had their turn.
    rows0[36 - 1].name = QStringLiteral("ZZZ");
    rows0[36 - 1].code = QStringLiteral("ZZ"); // too wide for the column
    EXPECT_THROW(Frm_Loss_logic::Save(*c_, rows0), platform::Error);
    EXPECT_EQ(rows(QStringLiteral("SELECT 単位ｺｰﾄﾞ, ロス率 FROM ロス率 ORDER BY 単位ｺｰﾄﾞ")), (QStringList{"1|5", "4|0"}));
}

// Without this the TEST_P cases above would have no parameters to run with.
TEV_DB_TEST_SUITE(TimberRoomsTest);

TEST(TimberFormats, PaintingPreview)
{
    // 0.15 wide, no height, count 2: 0.30, written back as 150.
    EXPECT_EQ(fmt::PaintPreview(u"0.045", u"0.090", u"3.00", u"2", u"", u"0.15", u""), QStringLiteral("0.30"));
    EXPECT_EQ(fmt::Millimetres(u"0.15"), QStringLiteral("150"));
    // The width is typed in metres and kept as whole millimetres; an empty width stays empty and
    // does not become 0.
    EXPECT_EQ(fmt::Millimetres(u"1.5"), QStringLiteral("1500"));
    EXPECT_EQ(fmt::Millimetres(u""), QString());
    // A shape together with a width, or a size of 1000: エラー.
    EXPECT_EQ(fmt::PaintPreview(u"0.045", u"0.090", u"3.00", u"2", u"A", u"0.15", u""), QStringLiteral("エラー"));
    EXPECT_EQ(fmt::PaintPreview(u"0.045", u"0.090", u"3.00", u"2", u"", u"1000", u""), QStringLiteral("エラー"));
    // Shape A with a 縦 of 0.000: 2 × 横 × 長さ × count, where the calculation counts 縦 as 1 m.
    EXPECT_EQ(fmt::PaintPreview(u"0.000", u"0.090", u"3.00", u"2", u"A", u"", u""), QStringLiteral("1.08"));
    const auto calc = Mokuzai_Module::Line({QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("300"), QStringLiteral("2"),
                                            QString(), QStringLiteral("A"), QStringLiteral(" "), QString(), QString()});
    // Shape A counts both sides twice. With 縦 as 1 m that is (2 + 0.18) × 3 × 2 = 13.08, while the
    // preview leaves 縦 out and gets 0.18 × 3 × 2 = 1.08.
    EXPECT_NEAR(calc.quantity, 13.08, 1e-9);
    // Without a shape and a width nothing; a shape outside A to H leaves the quantity.
    EXPECT_EQ(fmt::PaintPreview(u"0.045", u"0.090", u"3.00", u"2", u"", u"", u""), QString());
    // No value means that the shown quantity is to be left alone. This differs from an empty text,
    // which clears it, so callers must keep the two apart.
    EXPECT_FALSE(fmt::PaintPreview(u"0.045", u"0.090", u"3.00", u"2", u"I", u"", u"").has_value());
    // Shape letters are accepted in lower case too.
    EXPECT_EQ(fmt::ShapeName(u"b"), QStringLiteral("縦二横一辺"));
}

} // namespace rooms_test
