// The records of the open room on both backends: the header and the lines
// written and read back (a table of cases), the reading of stored lines
// with their spec rows, the keys of new rooms, the memory formulas, the
// pillar rows and the repair of shared shot codes.
#include "screen_fixture.h"

#include "takeoff/screen/lines.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/shape_rows.h"

namespace screen_records_test {

using namespace takeoff::screen;
using platform::Value;
namespace ss = finishlist::layout::ss;

namespace {

// Adds nothing to the fixture; a class of its own gives these tests their own suite name, which
// the suite macro at the end of the file takes.
class ScreenRecordsTest : public ScreenDbTest {};

// ---- the header ----

struct HeaderCase {
    // Shown through SCOPED_TRACE, so a failure inside the shared loop names its case.
    const char* name;
    int category;
    int hiroiKbn;
    std::function<void(OpenRoom&)> type;                 // what the user typed
    // Compared by kind: a Null must come back as Null, a number is compared as a double, and text
    // must match to the last blank, so the padding in the expected strings counts.
    std::vector<std::pair<QString, Value>> stored;       // stored columns
    std::function<void(const OpenRoom&)> readBack;       // the header read again
};

// Each case goes through a full round trip: fill a room, write it, look at single columns with
// plain SQL, then read the row into a second room. The SQL check in the middle is needed because
// an encoding that is wrong in the same way in both directions would pass a pure write and read
// comparison.
TEST_P(ScreenRecordsTest, HeaderIsStoredInItsEncodingsAndReadBackAsTyped)
{
    const std::vector<HeaderCase> cases = {
        {"dimensions are hundredths, blanks for none", Interior, 1,
         [](OpenRoom& r) {
             // 2.50 becomes 250 in a field five wide, "  250", and 123.45 becomes "12345". Both
             // "0.00" and an empty box become five blanks, so a typed zero reads back as empty.
             // The sixth box of this interior room is no dimension: "100" is stored as typed,
             // without the factor of 100.
             r.txt = {QStringLiteral("2.50"), QStringLiteral("123.45"), QStringLiteral("0.00"), QString(),
                      QStringLiteral("2.40"), QStringLiteral("100")};
         },
         {{"最大寸法Ｘ", Value("  250")}, {"最大寸法Ｙ", Value("12345")}, {"増減寸法Ｘ", Value("     ")},
          {"増減寸法Ｙ", Value("     ")}, {"天井", Value("  240")}, {"巾木", Value("100")}},
         [](const OpenRoom& r) {
             EXPECT_EQ(r.txt[0], QStringLiteral("2.50"));
             EXPECT_EQ(r.txt[1], QStringLiteral("123.45"));
             EXPECT_EQ(r.txt[2], QString());
             EXPECT_EQ(r.txt[5], QStringLiteral("100"));
         }},
        {"F of a pitched roof is a dimension", Exterior, 1,
         [](OpenRoom& r) {
             // With shape code 6 in an exterior room the sixth box counts in hundredths like the
             // others, so 2.50 is stored as "  250"; compare the interior case above, where it is
             // kept as typed. The floor code "GG" and category 1 are expected although the case
             // types neither.
             r.shapeCode = 6;
             r.txt = {QStringLiteral("5.00"), QStringLiteral("4.00"), {}, {}, QStringLiteral("1.00"), QStringLiteral("2.50")};
         },
         {{"巾木", Value("  250")}, {"ﾀｲﾌﾟ", Value("6")}, {"階ｺｰﾄﾞ1", Value("GG")}, {"ｶﾃｺﾞﾘ", Value(1)}},
         [](const OpenRoom& r) {
             EXPECT_EQ(r.shapeCode, 6);
             EXPECT_EQ(r.txt[5], QStringLiteral("2.50"));
             EXPECT_EQ(r.gaibuCategory, 1);
         }},
        {"empty area boxes are Null, filled ones money", Interior, 1,
         [](OpenRoom& r) {
             // Areas keep the difference that dimensions lose: an empty box is stored as Null and
             // reads back empty, while "0.00" is stored as a zero amount and reads back as "0.00".
             r.areas = {QStringLiteral("12.34"), QString(), QStringLiteral("0.00"), QString()};
             r.ratios[0] = QStringLiteral("1.01");
         },
         {{"床面積", Value(platform::Currency::fromDouble(12.34))}, {"周長", Value::null()},
          {"壁面積", Value(platform::Currency{})}, {"床床面積当", Value(platform::Currency::fromDouble(1.01))}},
         [](const OpenRoom& r) {
             EXPECT_EQ(r.areas[0], QStringLiteral("12.34"));
             EXPECT_EQ(r.areas[1], QString());
             EXPECT_EQ(r.areas[2], QStringLiteral("0.00"));
             EXPECT_EQ(r.ratios[0].trimmed(), QStringLiteral("1.01"));
         }},
        {"codes right-aligned, names padded and cut at a character", Interior, 1,
         [](OpenRoom& r) {
             // "007" loses its zeros and is right-aligned to four places. The name of 13 wide
             // characters plus a line break is cut to 12, which is 24 columns at two columns a
             // character. The place name fills the same 24 columns: two wide characters take 4 and
             // 20 blanks follow.
             r.spD11.setText(4, 1, QStringLiteral("007"));
             r.spD11.setText(5, 1, QString(13, u'あ') + QStringLiteral("\r\n"));
             r.spD11.setText(6, 1, QStringLiteral("7"));
             r.spD12.setText(1, 1, QStringLiteral("廊下"));
         },
         {{"部屋ＮＯ", Value("   7")}, {"部屋名称", Value(QString(12, u'あ'))}, {"部屋名称ｺｰﾄﾞ", Value("  7")},
          {"場所名称", Value(QStringLiteral("廊下") + QString(20, u' '))}},
         [](const OpenRoom& r) {
             EXPECT_EQ(r.spD11.text(4, 1), QStringLiteral("7"));
             EXPECT_EQ(r.spD11.text(5, 1), QString(12, u'あ'));
             EXPECT_EQ(r.spD12.text(1, 1), QStringLiteral("廊下"));
         }},
        {"miscellaneous rooms store no dimensions and ZZ", Misc, 1,
         [](OpenRoom& r) {
             // The dimensions and the height that the loop types for every case are still in the
             // room here; for this category they must be stored as blanks all the same.
             r.spD11.setText(8, 1, QStringLiteral("雑"));
             r.spD11.setText(13, 1, QStringLiteral("0"));
         },
         {{"階ｺｰﾄﾞ1", Value("ZZ")}, {"最大寸法Ｘ", Value("     ")}, {"巾木", Value("   ")}, {"床面積", Value::null()},
          {"ＳＥＱＮＯ", Value(0)}, {"左上X", Value::null()}},
         [](const OpenRoom& r) {
             EXPECT_EQ(r.spD11.text(8, 1), QStringLiteral("雑"));
             EXPECT_EQ(r.spD11.text(13, 1), QStringLiteral("0"));
         }},
        {"a shot room stores Null kinds and the shape editor's corners", Interior, 1,
         [](OpenRoom& r) {
             // The same kind of corner is typed as in the interior case below, but with a shot
             // code set its kind 1 is not stored. The X of 0.5 is kept, and the kind reads back as
             // 0.
             r.shotCode = 5;
             r.shape.cuts[0] = {1, 0.5, 0.5, 0};
         },
         {{"ショットコード", Value(5)}, {"左上X", Value(platform::Currency::fromDouble(0.5))},
          {"左上形状", Value::null()}},
         [](const OpenRoom& r) {
             EXPECT_EQ(r.shotCode, 5);
             EXPECT_EQ(r.shape.cuts[0].stat, 0);
         }},
        {"an interior room stores its corners and kinds", Interior, 1,
         [](OpenRoom& r) { r.shape.cuts[0] = {1, 0.5, 0.25, 0}; },
         {{"左上形状", Value(platform::Currency::fromDouble(1))}, {"左上X", Value(platform::Currency::fromDouble(0.5))},
          {"右下形状", Value(platform::Currency{})}},
         [](const OpenRoom& r) {
             EXPECT_EQ(r.shape.cuts[0].stat, 1);
             EXPECT_DOUBLE_EQ(r.shape.cuts[0].y, 0.25);
         }},
        {"the type take-off has tables of its own", Exterior, 2, [](OpenRoom&) {},
         {{"ｶﾃｺﾞﾘ", Value(0)}}, [](const OpenRoom& r) { EXPECT_EQ(r.hiroiKbn, 2); }},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRoom room;
        room.hiroiKbn = c.hiroiKbn;
        room.category = c.category;
        room.newRoom = true;
        room.spD11.setText(4, 1, QStringLiteral("101"));
        room.spD11.setText(2, 1, QStringLiteral("1"));
        // Defaults for every case. They must be set before c.type runs, since a case replaces
        // whole members such as txt and would otherwise lose its own values.
        room.txt = {QStringLiteral("5.00"), QStringLiteral("4.00"), {}, {}, QStringLiteral("2.40"), QStringLiteral("60")};
        c.type(room);
        const WriteResult w = write(room);
        // An assertion that stops the test, because everything below looks the row up by the key
        // that this write returned.
        ASSERT_TRUE(w.written);
        const Tables t = tablesOf(c.hiroiKbn);
        // A column name cannot be a bound parameter, so column and table are put into the
        // statement as text; only the key is bound.
        for (const auto& [column, value] : c.stored) {
            const Value got = db_->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE キー１ = ?").arg(column, t.rooms),
                                          {Value(w.key1)});
            SCOPED_TRACE(column.toStdString());
            // Null is tested first so that a stored zero cannot pass for Null, nor the other way
            // round; the area case depends on that.
            if (value.isNull())
                EXPECT_TRUE(got.isNull()) << got.toDisplayText().toStdString();
            else if (value.isNumeric())
                EXPECT_DOUBLE_EQ(got.toDouble(), value.toDouble());
            else
                EXPECT_EQ(got.toDisplayText(), value.toDisplayText());
        }
        // A fresh room, so that a value readRoom fails to set shows up as a default and is not
        // hidden by what was typed. hiroiKbn has to be set before reading, as it was for writing,
        // because it picks the tables.
        OpenRoom again;
        again.hiroiKbn = c.hiroiKbn;
        again.heyaKey1 = w.key1;
        readRoom(again, *db_);
        EXPECT_FALSE(again.newRoom);
        EXPECT_EQ(again.category, c.category);
        c.readBack(again);
    }
}

// The first key is one sequence over all categories, while the second key has a range for each
// category. Starting from a row with keys 5 and 7, the first keys run 6, 7, 8, 9. The second keys
// are 10001 for the first exterior room, 20001 for the miscellaneous one, 8 for the interior one
// (7 + 1, untouched by the higher ranges) and 10002 for the next exterior one. The order of the
// cases matters, since each builds on the rows before it.
TEST_P(ScreenRecordsTest, NewRoomsTakeKeysByCategoryAndAVanishedRowIsSavedAsNew)
{
    room(5, 7, QStringLiteral(" 1"), QStringLiteral("1"));
    struct Case {
        int category;
        long long key1, key2;
    } cases[] = {{Exterior, 6, 10001}, {Misc, 7, 20001}, {Interior, 8, 8}, {Exterior, 9, 10002}};
    for (const Case& c : cases) {
        OpenRoom r;
        r.category = c.category;
        r.newRoom = true;
        r.spD11.setText(4, 1, QStringLiteral("1"));
        const WriteResult w = write(r);
        EXPECT_EQ(w.key1, c.key1);
        EXPECT_EQ(w.key2, c.key2);
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 連番 FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {Value(w.key1)}).toInt(),
                  c.key2);
        // The room itself must take over the new key and stop being new, or saving it a second
        // time would insert a second row.
        EXPECT_EQ(r.heyaKey1, c.key1);
        EXPECT_FALSE(r.newRoom);
    }
    // A room whose row another user deleted is stored again with new keys.
    OpenRoom gone;
    // No row has key 42, so the write turns into an insert. The old key is not used again: the
    // highest key so far is 9, which makes the new one 10.
    gone.heyaKey1 = 42;
    gone.spD11.setText(4, 1, QStringLiteral("9"));
    const WriteResult w = write(gone);
    EXPECT_TRUE(w.inserted);
    EXPECT_EQ(w.key1, 10);
}

TEST_P(ScreenRecordsTest, AMissingRowOpensANewRoomWithKeyZeroAndTheDefaultMemoryFormulas)
{
    // Type 0 and key 0 mark the formulas that belong to no single room; a room opened without a
    // row of its own starts with them.
    db_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計, コメント) "
                                "VALUES (0, 0, 1, 'G', 'A*2', 0, '共通')"));
    // Both ways to a missing row must end alike: a room opened as new with key 0, and a room asked
    // for by key 99, which does not exist.
    for (bool newRoom : {true, false}) {
        OpenRoom r;
        r.heyaKey1 = newRoom ? 0 : 99;
        r.newRoom = newRoom;
        // Set beforehand to show that this path of readRoom leaves the flag standing.
        r.changed = true;
        readRoom(r, *db_);
        EXPECT_EQ(r.heyaKey1, 0);
        EXPECT_TRUE(r.newRoom);
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(r.memory.text(1, 1), QStringLiteral("G"));
        EXPECT_EQ(r.memory.text(4, 1), QStringLiteral("共通"));
    }
}

TEST_P(ScreenRecordsTest, StoredRowsShowAsTheHeaderShowsThem)
{
    room(1, 10001, QStringLiteral("GG"), QStringLiteral("3"), QStringLiteral("  500"), QStringLiteral("12345"));
    // These stored values differ from what is shown: category 0 is read as 1, sequence number 0 as
    // an empty text, name code "007" as "7", and the ratio 1.01 is right-aligned to six places.
    // Type 2 is the shape code that an exterior room does not accept.
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ｶﾃｺﾞﾘ = 0, ＳＥＱＮＯ = 0, 床床面積当 = 1.01, 壁床面積当 = 1.5, "
                                "部屋名称ｺｰﾄﾞ = '007', ﾀｲﾌﾟ = '2' WHERE キー１ = 1"));
    // Has to be in place before readRoom, since it records the warning raised during the read and
    // the count below expects exactly one.
    testsupport::ScriptedMessagesScope messages;
    OpenRoom r;
    r.heyaKey1 = 1;
    readRoom(r, *db_);
    EXPECT_EQ(r.category, Exterior);
    EXPECT_EQ(r.gaibuCategory, 1);
    EXPECT_EQ(r.txt[0], QStringLiteral("5.00"));
    EXPECT_EQ(r.txt[1], QStringLiteral("123.45"));
    EXPECT_EQ(r.seqNo, QString());
    EXPECT_EQ(r.spD11.text(6, 1), QStringLiteral("7"));
    EXPECT_EQ(r.ratios[0], QStringLiteral("  1.01"));
    // An interior shape code in an exterior room falls back to entry 0 after its warning.
    EXPECT_EQ(r.shapeCode, 0);
    ASSERT_EQ(messages->calls().size(), 1u);
    EXPECT_EQ(messages->calls()[0].text, QStringLiteral("外部で形状ｺｰﾄﾞが1～3の時は｢形状未選択｣に変更します。"));
}

// ---- the lines ----

struct LineCase {
    const char* name;
    std::vector<std::tuple<int, int, QString>> typed; // col, row, text
    // Worked out per item, which runs from one finish code to the next. The longer of the material
    // and the formula side decides: three names beside one formula give 3 lines, and so do one
    // name beside three formulas. Spec continuation rows do not count, so one name with two specs
    // below it and two formulas give 2.
    int storedLines;
    // May name cells that were not typed, to check values filled in on the way: column 11 shows
    // "12" for the material code 12005, and "999" where a name has no code. An empty text checks
    // that a cell stays empty.
    std::vector<std::tuple<int, int, QString>> shownAgain; // col, row, text after reading back
};

TEST_P(ScreenRecordsTest, LinesAreStoredAndReadBackAsTyped)
{
    const std::vector<LineCase> cases = {
        {"three material rows and one formula make three lines",
         {{1, 1, "1"}, {3, 1, "10"}, {8, 1, "床"}, {8, 2, "下地"}, {8, 3, "下地2"}, {24, 1, "A*B"}},
         3,
         {{1, 1, "1"}, {3, 1, "10"}, {8, 2, "下地"}, {8, 3, "下地2"}, {24, 1, "A*B"}, {24, 2, ""}}},
        {"one material row and three formulas make three lines",
         {{1, 1, "1"}, {3, 1, "11"}, {8, 1, "壁"}, {24, 1, "A"}, {24, 2, "B"}, {23, 3, "メモ"}, {24, 3, "C"}},
         3,
         {{8, 1, "壁"}, {8, 2, ""}, {24, 2, "B"}, {23, 3, "メモ"}, {24, 3, "C"}}},
        {"the factor 1.500 and its codes",
         {{1, 1, "2"}, {3, 1, "1"}, {7, 1, "12005"}, {9, 1, "12"}, {16, 1, "1"}, {18, 1, "1.500"}, {24, 1, "S"}},
         1,
         {{7, 1, "12005"}, {9, 1, "12"}, {18, 1, "1.500"}, {11, 1, "12"}}},
        {"a row with a finish name and no cost item gets 999",
         {{1, 1, "3"}, {3, 1, "1"}, {8, 1, "天井"}, {24, 1, "S"}},
         1,
         {{11, 1, "999"}}},
        {"spec continuation rows are not stored",
         {{1, 1, "1"}, {3, 1, "20"}, {8, 1, "床"}, {10, 2, "規格２"}, {10, 3, "規格３"}, {24, 1, "A"}, {24, 2, "B"}},
         2,
         {{8, 1, "床"}, {24, 2, "B"}}},
        {"formulas above the first finish code are an item of their own",
         {{24, 1, "A*2"}, {1, 2, "1"}, {3, 2, "5"}, {8, 2, "床"}, {24, 2, "S"}},
         2,
         {{24, 1, "A*2"}, {3, 2, "5"}, {24, 2, "S"}}},
        {"a ruled line and sequence numbers",
         {{1, 1, "1"}, {3, 1, "7"}, {8, 1, "床"}, {24, 1, "S"}, {32, 1, "1"}, {34, 1, "12"}, {35, 1, "13"}},
         1,
         {{32, 1, "1"}, {31, 1, "12"}, {34, 1, "12"}, {35, 1, "13"}}},
    };
    // Each case gets a room of its own, because the stored lines are not cleared between cases and
    // the line count is taken by room key.
    long long key = 0;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++key;
        room(key, key, QStringLiteral(" 1"), QString::number(key));
        platform::GridModel grid(ss::ColumnCount, 100);
        for (const auto& [col, row, t] : c.typed)
            grid.setText(col, row, QString::fromUtf8(t.toUtf8()));
        // The lines are written from a copy, so wBuf_Format changes the copy and leaves the grid
        // as typed. It runs before Rec_D9_New, which stores the copy as it then stands.
        GridCopy copy = takeCopy(grid);
        wBuf_Format(copy, false);
        db_->beginTrans();
        Rec_D9_New(*db_, 1, key, copy);
        db_->commitTrans();
        EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("キー１ = ?"), {Value(key)}), c.storedLines);
        // Only 10 rows to start with and nothing typed, so all text checked below has come from
        // the database.
        platform::GridModel back(ss::ColumnCount, 10);
        RecD9_Read(*db_, 1, key, back);
        for (const auto& [col, row, t] : c.shownAgain)
            EXPECT_EQ(back.text(col, row), t) << "col " << col << " row " << row;
    }
}

// A rewrite over stored lines keeps the lines that stay as they are and
// writes the others: what it leaves must be what writing the new lines into
// an empty room leaves, whatever changed.
TEST_P(ScreenRecordsTest, RewritingStoredLinesLeavesWhatWritingThemAfreshLeaves)
{
    using Cells = std::vector<std::tuple<int, int, QString>>;
    // Two items: rows 1 and 2 hold the first, with two names and two formulas, and row 3 holds the
    // second. Several cases address these rows by number, so a change here changes what they mean.
    const Cells two = {{1, 1, "1"}, {3, 1, "5"}, {8, 1, "床"}, {8, 2, "下地"}, {24, 1, "A"}, {24, 2, "B"},
                       {1, 3, "2"}, {3, 3, "6"}, {8, 3, "壁"}, {24, 3, "C"}};
    // Appending is enough to change a cell, since copyOf sets the cells in order and the last text
    // for a cell wins: {8, 2} appears twice in the second case, and the appended name is the one
    // that stays.
    const auto with = [](Cells cells, const Cells& more) {
        cells.insert(cells.end(), more.begin(), more.end());
        return cells;
    };
    struct Case {
        const char* name;
        Cells before, after;
    } cases[] = {
        {"nothing changed", two, two},
        {"one name of the second line changed", two, with(two, {{8, 2, "下地改"}})},
        {"one formula of the last item changed", two, with(two, {{24, 3, "C*2"}})},
        {"the last item removed", two, {{1, 1, "1"}, {3, 1, "5"}, {8, 1, "床"}, {8, 2, "下地"}, {24, 1, "A"}, {24, 2, "B"}}},
        {"an item added after the others", two, with(two, {{1, 4, "3"}, {3, 4, "7"}, {8, 4, "天井"}, {24, 4, "D"}})},
        {"a line added to the last item", two, with(two, {{8, 4, "下地3"}, {24, 4, "E"}})},
        {"an item put before the others (every key moves)",
         {{1, 1, "2"}, {3, 1, "6"}, {8, 1, "壁"}, {24, 1, "C"}},
         {{1, 1, "1"}, {3, 1, "5"}, {8, 1, "床"}, {24, 1, "A"}, {1, 2, "2"}, {3, 2, "6"}, {8, 2, "壁"}, {24, 2, "C"}}},
        {"the first item's finish code changed", two, with(two, {{3, 1, "9"}})},
        {"every line removed", two, {}},
        {"lines into an empty room", {}, two},
    };
    const auto copyOf = [](const Cells& cells) {
        platform::GridModel grid(ss::ColumnCount, 100);
        for (const auto& [col, row, t] : cells)
            grid.setText(col, row, t);
        GridCopy copy = takeCopy(grid);
        wBuf_Format(copy, false);
        return copy;
    };
    // Hides the screen's own write for the rest of this test. It replaces the lines of room 1 only
    // and, when given a set, lets Rec_D9_New report finishes into it.
    const auto write = [&](const Cells& cells, std::set<std::pair<QString, QString>>* finishes = nullptr) {
        db_->beginTrans();
        Rec_D9_New(*db_, 1, 1, copyOf(cells), finishes);
        db_->commitTrans();
    };
    // The distinct pairs of part and finish code that room 1 has stored at this moment. A set,
    // because an item can be stored as several lines and the order does not matter.
    const auto finishesStored = [&] {
        std::set<std::pair<QString, QString>> out;
        for (auto rs = db_->query(QStringLiteral("SELECT 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ FROM O_仕上拾Ｄ９ WHERE キー１ = 1"));
             !rs->eof(); rs->moveNext())
            out.insert({rs->value(0).toDisplayText(), rs->value(1).toDisplayText()});
        return out;
    };
    // Room 2's lines stay whatever room 1's rewrite does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty table, so that the snapshots hold just the two rooms
        // written below.
        db_->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
        db_->beginTrans();
        Rec_D9_New(*db_, 1, 2, copyOf(two));
        db_->commitTrans();
        // Taken while room 2 is alone in the table; the last check of the case compares against
        // it.
        const QStringList room2 = snapshot({"O_仕上拾Ｄ９"});
        write(c.after);
        // The reference result: room 2 and the new lines written where room 1 had none. Room 1 is
        // then emptied and filled with the old lines, so the second write of c.after is a true
        // rewrite.
        const QStringList fresh = snapshot({"O_仕上拾Ｄ９"});
        db_->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = 1"));
        write(c.before);
        // Must be read before the rewrite, as the finishes reported by it are those room 1 had
        // before, not the new ones. For the case that changes the finish code from 5 to 9, the set
        // is expected to hold the old code; for the empty room it is empty.
        const auto before = finishesStored();
        std::set<std::pair<QString, QString>> finishes;
        write(c.after, &finishes);
        EXPECT_EQ(snapshot({"O_仕上拾Ｄ９"}), fresh);
        EXPECT_EQ(finishes, before);
        // With room 1 gone, whatever is left must be room 2 exactly as it was first stored.
        db_->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = 1"));
        EXPECT_EQ(snapshot({"O_仕上拾Ｄ９"}), room2);
    }
}

TEST_P(ScreenRecordsTest, TheMaterialHalfReadsTheSameStoredAsBlanksOrZeros)
{
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"));
    // The same line is stored once with blanks and once with zeros, under the same keys, which is
    // why the table is emptied on each turn.
    for (const char* half : {"   ", "000"}) {
        db_->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                    "仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 仕上名称, 変換係数, 罫線指示) "
                                    "VALUES ('D9', 1, 1, 1, '001', '0000000001', '012', ?, '   ', ?, '床', '   250', NULL)"),
                     {Value(half), Value(half)});
        platform::GridModel g(ss::ColumnCount, 10);
        RecD9_Read(*db_, 1, 1, g);
        // The class and the material are shown as one number, 12 followed by three digits, so an
        // absent material reads as 000. A spec without class and code stays empty instead of
        // showing zeros. The factor is kept in thousandths, 250 giving 0.250, and a Null ruling
        // reads as "0".
        EXPECT_EQ(g.text(ss::ZairyoCode, 1), QStringLiteral("12000"));
        EXPECT_EQ(g.text(ss::KikakuCode, 1), QString());
        EXPECT_EQ(g.text(ss::Henkan, 1), QStringLiteral("0.250"));
        EXPECT_EQ(g.text(ss::Keisen, 1), QStringLiteral("0"));
    }
}

// A half without a code is stored as blanks, never "000": a formula line of
// its own must read as a line without content for the proof check.
TEST_P(ScreenRecordsTest, CodeHalvesWithoutACodeAreStoredAsBlanks)
{
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"));
    platform::GridModel grid(ss::ColumnCount, 100);
    // Three items: the formula of row 1 stands above the first finish code and is one by itself,
    // rows 2 and 3 form the second, rows 4 and 5 the third.
    const std::vector<std::tuple<int, int, QString>> typed = {
        {24, 1, "B*0.6"},                                                          // above the first finish
        {1, 2, "1"}, {3, 2, "5"}, {7, 2, "12005"}, {8, 2, "床"}, {9, 2, "3"}, {24, 2, "A*B"},
        {24, 3, "-0.8*(2.0-F)"},                                                   // a formula line of its own
        {1, 4, "2"}, {3, 4, "6"}, {7, 4, "12000"}, {8, 4, "壁"}, {24, 4, "C"},     // code 000 of class 12
        {8, 5, "下地"}};                                                            // a name without a code
    for (const auto& [col, row, t] : typed)
        grid.setText(col, row, t);
    GridCopy copy = takeCopy(grid);
    wBuf_Format(copy, false);
    db_->beginTrans();
    Rec_D9_New(*db_, 1, 1, copy);
    db_->commitTrans();
    QStringList stored;
    for (auto rs = db_->query(QStringLiteral("SELECT キー２, キー３, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 規格名称ｺｰﾄﾞ分類, "
                                             "規格名称ｺｰﾄﾞ規格 FROM O_仕上拾Ｄ９ ORDER BY キー２, キー３"));
         !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < 6; ++i)
            cells << rs->value(i).toDisplayText();
        stored << cells.join(u'|');
    }
    // The first two fields are the item and the line within it. 12005 splits into 012 and 005, and
    // the spec code 3 is padded to 003 while its class stays blank. 12000 keeps 012 but has a
    // blank second half, the form that the test above reads back as 12000.
    EXPECT_EQ(stored, QStringList({QStringLiteral("1|1|   |   |   |   "), QStringLiteral("2|1|012|005|   |003"),
                                   QStringLiteral("2|2|   |   |   |   "), QStringLiteral("3|1|012|   |   |   "),
                                   QStringLiteral("3|2|   |   |   |   ")}));
}

TEST_P(ScreenRecordsTest, SpecLinesOfTheListFollowTheirLineAndFormulasRunBeside)
{
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"));
    auto line = [&](int k3, const char* listFinish, const char* name, const char* formula) {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, 振替科目) "
                                    "VALUES ('D9', 1, 1, ?, '001', '0000000001', ?, ?, ?, ?, ?)"),
                     {Value(k3), Value(k3 == 1 ? "001" : "   "), Value(listFinish), Value(name), Value(formula),
                      Value(k3 == 1 ? "999" : "   ")});
    };
    line(1, "0000000001", "床", "A");
    line(2, "          ", "", "B");
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格コード２, 規格名称３, "
                                "規格コード３, 規格名称４, 規格コード４) VALUES ('001', '0000000001', 1, '二', '000002', '', '', '四', '000004')"));
    platform::GridModel g(ss::ColumnCount, 10);
    RecD9_Read(*db_, 1, 1, g);
    EXPECT_EQ(g.text(ss::ZairyoName, 1), QStringLiteral("床"));
    EXPECT_EQ(g.text(ss::KikakuName, 2), QStringLiteral("二"));
    EXPECT_EQ(g.text(ss::Kikaku2, 2), QStringLiteral("1"));
    EXPECT_EQ(g.text(ss::KikakuName, 3), QString()); // line 3 blank: line 4 is not shown
    EXPECT_EQ(g.text(ss::Zogensiki, 1), QStringLiteral("A"));
    // The second stored line has no name of its own, so its formula shares grid row 2 with the
    // spec taken from the list and is not pushed below it.
    EXPECT_EQ(g.text(ss::Zogensiki, 2), QStringLiteral("B"));
    EXPECT_EQ(g.foreColor(ss::Kamoku, 1), QColor(255, 0, 0));
    EXPECT_EQ(g.maxRows(), 2 + 2 + 100);
}

// ---- memory formulas and pillars ----

TEST_P(ScreenRecordsTest, MemoryFormulasPastTenAreRefusedAndNothingIsWritten)
{
    OpenRoom r;
    r.heyaKey1 = 3;
    // Room for an eleventh row; the limit of ten has to come from the check, not from the size of
    // the grid.
    r.memory.setMaxRows(20);
    for (int row = 1; row <= 11; ++row) {
        // Symbols run on from G, the letter after F: row 1 is G and row 11 is Q.
        r.memory.setText(1, row, QString(QChar(u'F' + row)));
        r.memory.setText(2, row, QStringLiteral("1"));
    }
    EXPECT_EQ(memoryOverflowRow(r), 11);
    db_->beginTrans();
    EXPECT_THROW(Memory_Save(r, *db_), platform::Error);
    db_->rollbackTrans();
    // Removing the one surplus row is enough: the same room then saves, and all ten formulas are
    // stored.
    r.memory.clearBlock(platform::CellRange::row(11));
    db_->beginTrans();
    Memory_Save(r, *db_);
    db_->commitTrans();
    EXPECT_EQ(count(QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("キー１ = 3")), 10);
}

TEST_P(ScreenRecordsTest, PillarRowsAreReadWithTheirAreaAndRewrittenWithTheRoom)
{
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"));
    OpenRoom r;
    r.heyaKey1 = 1;
    readRoom(r, *db_);
    EXPECT_TRUE(r.hashiraBuf.empty());
    EXPECT_FALSE(r.hashiraFlg);
    // The fifth field is the area that gets summed on reading: 0.25 + 0.5 gives the 0.75 expected
    // below. The last field, 2 and 3, does not multiply it, which would have given 2.00.
    r.hashiraBuf = {{"1", "ma", "50", "50", "0.25", "2"}, {"2", "mb", "100", "50", "0.5", "3"}};
    r.hashiraFlg = true;
    write(r);
    OpenRoom again;
    again.heyaKey1 = 1;
    readRoom(again, *db_);
    ASSERT_EQ(again.hashiraBuf.size(), 2u);
    EXPECT_EQ(again.hashiraBuf[1].kigo, QStringLiteral("mb"));
    EXPECT_EQ(again.hashiraBuf[1].x, QStringLiteral("100"));
    EXPECT_EQ(again.hashiraMenseki, platform::Currency::fromDouble(0.75));
    db_->beginTrans();
    // An empty list is a valid input and must leave no row behind for that key.
    Ins_Hashiragata(*db_, 1, 2, {});
    db_->commitTrans();
    EXPECT_EQ(count(QStringLiteral("O_柱型"), QStringLiteral("柱型キー１ = 2")), 0);
}

// ---- shot codes ----

TEST_P(ScreenRecordsTest, SharedShotCodesGetCodesOfTheirOwnWithCopiesOfTheOutline)
{
    struct Case {
        const char* name;
        std::vector<std::pair<long long, long long>> rooms; // key, shot
        // Also steers the last check of the loop: the one case that lists a single outline is the
        // one whose rooms go on sharing a code.
        std::vector<long long> outlines;
        std::vector<std::pair<long long, long long>> expected;
    };
    // New codes continue from the highest outline code, 20, and go out in the order of the room
    // keys. Every room of a shared code gets one, the first included, so 7 ends up with no room.
    // The outline 20 belongs to no room and is there to set that starting point.
    const std::vector<Case> cases = {
        {"three rooms share 7", {{1, 7}, {2, 7}, {3, 7}}, {7, 20}, {{1, 21}, {2, 22}, {3, 23}}},
        {"two shared codes", {{1, 7}, {2, 7}, {3, 9}, {4, 9}}, {7, 9, 20}, {{1, 21}, {2, 22}, {3, 23}, {4, 24}}},
        {"a code without outline is left", {{1, 8}, {2, 8}}, {20}, {{1, 8}, {2, 8}}},
        {"unique codes are left", {{1, 7}, {2, 9}}, {7, 9}, {{1, 7}, {2, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use the same room keys and codes again, so all four tables have to be empty
        // before each.
        for (const char* t : {"O_仕上拾Ｄ１", "O_ショット", "O_ショット座標", "O_ショット三角形"})
            db_->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        for (const auto& [key, shot] : c.rooms)
            room(key, key, QStringLiteral(" 1"), QString::number(key), QStringLiteral("  500"), QStringLiteral("  400"),
                 shot);
        for (long long code : c.outlines)
            outline(code);
        Fix_DupShotCode(*db_, 1);
        for (const auto& [key, shot] : c.expected) {
            EXPECT_EQ(db_->scalar(QStringLiteral("SELECT ショットコード FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {Value(key)}).toInt(),
                      shot);
            // A room's code must have exactly one row in each of the three outline tables, whether
            // copied or left alone. Code 8 is the exception, having had no outline to copy.
            for (const char* t : {"O_ショット", "O_ショット座標", "O_ショット三角形"})
                EXPECT_EQ(count(QString::fromUtf8(t), QStringLiteral("ショットコード = ?"), {Value(shot)}),
                          shot == 8 ? 0 : 1)
                    << t;
        }
        // Rooms sharing a code without outline still count as shared.
        EXPECT_EQ(Chk_ShotCodeUnique(*db_, 1), c.outlines.size() != 1);
    }
}

TEST_P(ScreenRecordsTest, AFailedShotRepairLeavesEveryRoomAndOutline)
{
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"), QStringLiteral("  500"), QStringLiteral("  400"), 7);
    room(2, 2, QStringLiteral(" 1"), QStringLiteral("2"), QStringLiteral("  500"), QStringLiteral("  400"), 7);
    outline(7);
    // Takes away one of the three tables the repair has to copy into, so that it fails with an
    // error.
    db_->dropTable(QStringLiteral("O_ショット三角形"));
    EXPECT_THROW(Fix_DupShotCode(*db_, 1), platform::Error);
    // The counts are those set up above. A repair undone only in part would show here as fewer
    // rooms with code 7 or as additional outline rows.
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("ショットコード = 7")), 2);
    EXPECT_EQ(count(QStringLiteral("O_ショット")), 1);
    EXPECT_EQ(count(QStringLiteral("O_ショット座標")), 1);
}

} // namespace

// Tests written with TEST_P run only for the parameters an instantiation supplies, so this line is
// what makes the suite run at all.
TEV_DB_TEST_SUITE(ScreenRecordsTest);

} // namespace screen_records_test
