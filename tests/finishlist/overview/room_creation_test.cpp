// 部屋作成 of the finish overview table: the golden room and lines, items
// added to the same room, exterior formulas, type rooms with their links,
// building-model outlines with their areas and opening deductions, the
// checks with their messages, a room held by another login, and a failure
// in the middle that leaves every table as it was.
#include "overview_fixture.h"

#include "finishlist/overview/bim_rooms.h"
#include "finishlist/overview/room_creation.h"
#include "takeoff/roomlist/overview_rooms.h"

namespace room_creation_test {

using namespace finishlist::overview;
using platform::GridModel;
using platform::Value;

namespace {

// One typed row of a grid.
struct Row {
    // An empty text leaves its cell as layoutGrid made it, because grid() skips it. The shot text
    // is the exception and is written even when empty.
    const char* cls = "";
    const char* floor = "";
    const char* no = "";
    const char* name = "";
    const char* count = "";
    const char* ceiling = "";
    const char* skirting = "";
    // Grid columns of the finishes to mark. With the fixture's list 14 is part 010, 15 is 020, 16
    // is 030 and 17 is 070; an added finish line can shift them.
    std::vector<int> marks;
    bool tick = true;
    const char* shot = "";
};

// Tests describe rooms as Row values, grid() turns them into the model the screen would hold, and
// make() passes that model to makeRooms. What was written is then compared through SQL, mostly as
// rows joined with bars. Columns and ranges are read from the database again on each call, so
// finish lines must be inserted before the grid that marks them is built.
class RoomCreationTest : public OverviewDbTest {
protected:
    // A grid of the view with rows typed as the screen tidies them.
    std::unique_ptr<GridModel> grid(View v, const std::vector<Row>& rows)
    {
        const FinishColumns cols = columns();
        const ElementRanges r = ranges();
        const ViewLists l = lists();
        auto model = std::make_unique<GridModel>();
        GridModel& g = *model;
        layoutGrid(g, v, cols.count(), false);
        int n = 0;
        for (const Row& row : rows) {
            // Raised before use, since row 1 is the first data row.
            ++n;
            const auto type = [&](int col, const char* text) {
                if (!*text)
                    return;
                g.setText(col, n, QString::fromUtf8(text));
                // Tidying follows each typed cell, as it would after an edit on the screen, so
                // rows can be written in short form such as "1" for a floor.
                tidyCell(g, v, l, col, n);
            };
            type(vcol::ClassName, row.cls);
            type(vcol::Floor1, row.floor);
            type(vcol::RoomNo, row.no);
            type(vcol::RoomName, row.name);
            type(vcol::Count, row.count);
            type(vcol::Ceiling, row.ceiling);
            type(vcol::Skirting, row.skirting);
            // Set directly, without tidying, so the outline number reaches creationRows exactly as
            // the test wrote it.
            g.setText(vcol::Shot, n, QString::fromUtf8(row.shot));
            g.setText(vcol::Tick, n, row.tick ? QStringLiteral("1") : QStringLiteral("0"));
            // The order of the marks matters: the items are numbered in the order of marking. {16,
            // 14} gives part 030 the item number 2 and part 010 the number 3.
            for (int m : row.marks)
                toggleMark(g, cols, r, m, n);
        }
        return model;
    }
    // Flag 1 adds the items to the room that matches the row and makes a room when none does; flag
    // 2 makes another room even if one matches. For exterior rooms zogen 1 fills 自動演算 with a code,
    // while 0 puts a letter into 増減式.
    CreationResult make(View v, const GridModel& g, int flag, int zogen = 0, bool shots = false, bool openings = false)
    {
        CreationChoice choice;
        choice.flag = flag;
        choice.zogenFlag = zogen;
        choice.shotData = shots;
        choice.openingData = openings;
        // The work is done under the login me, which decides whether a room counts as held by
        // somebody else.
        return makeRooms(*db_, QStringLiteral("me"), allocators_, v, creationRows(g, v), columns(), ranges(), choice);
    }
    QStringList lines(const char* table = "O_仕上拾Ｄ９")
    {
        // Sorted by room, item and line within the item, so that whole lists can be compared.
        return rows(QStringLiteral("SELECT キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 自動演算, 増減式 FROM ") + QString::fromUtf8(table)
                    + QStringLiteral(" ORDER BY キー１, キー２, キー３"));
    }
    // Shared by the make() calls of one test, so a later call works with the same allocators as
    // the earlier one. Each test starts with fresh ones.
    takeoff::roomlist::OverviewRoomAllocators allocators_;
};

// Marks a floor finish, a wall finish and part 070, which lies outside the configured ranges.
const Row kOffice{"  1 一般", "1", "101", "事務室", "1", "2.7", "60", {14, 16, 17}};

TEST_P(RoomCreationTest, AnotherRoomThenTheSameRoomGiveTheGoldenRoomAndItems)
{
    const auto g = grid(View::Interior, {kOffice});
    // An empty result means the check has no objection.
    ASSERT_FALSE(checkCreation(*db_, *g, View::Interior));
    const CreationResult made = make(View::Interior, *g, 2);
    EXPECT_EQ(made.newRooms, std::vector<long long>{1});
    // The values are stored at fixed widths: the number 101 takes four places, the height 2.7
    // becomes 270 in five, and the name is padded to 24 bytes, 事務室 counting 6 and the blanks 18.
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, 個所, 天井, 巾木, 仕上区分ｺｰﾄﾞ "
                                  "FROM O_仕上拾Ｄ１")),
              QStringList{QStringLiteral("1|1|1| 1| 101|事務室") + QString(18, u' ') + QStringLiteral("|  1|  270| 60|1")});
    const QString blank54(54, u' ');
    // Items start at キー２ 2. Floor takes the letter S and wall the letter M, while 070 belongs to
    // no range and gets no letter. The second line of the floor finish carries 54 blanks as its
    // formula.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1|2|1|010| |S"), QStringLiteral("1|2|2|010| |") + blank54,
                                    QStringLiteral("1|3|1|030| |M"), QStringLiteral("1|4|1|070| |")}));
    EXPECT_EQ(count(QStringLiteral("O_部屋形状"), QStringLiteral("部屋形状キー１ = 1")), 1);
    // The fixture seeds this flag with 0, so creation itself has set it.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上 FROM 入力編集ﾁｪｯｸ")).toInt(), 1);

    // 同一の部屋: the same row's items go into room 1 after its last item.
    const CreationResult again = make(View::Interior, *g, 1);
    EXPECT_TRUE(again.newRooms.empty());
    EXPECT_EQ(again.rooms, std::vector<long long>{1});
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 1);
    // The first pass used items 2 to 4, so the three marks of the second pass become 5 to 7.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT キー２ FROM O_仕上拾Ｄ９ WHERE キー２ > 4 ORDER BY キー２")),
              (QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}));
    // 別の部屋 again: a second room at the end of the interior rooms.
    EXPECT_EQ(make(View::Interior, *g, 2).newRooms, std::vector<long long>{2});
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２ FROM O_仕上拾Ｄ１ WHERE キー１ = 2")), QStringList{QStringLiteral("2")});
    // Rooms 1 and 2 now share floor and number, so the row no longer points to a single room.
    EXPECT_TRUE(severalMatches(*db_, View::Interior, creationRows(*g, View::Interior)));
}

TEST_P(RoomCreationTest, ExteriorRoomsTakeTheLetterOrTheAutomaticCode)
{
    const auto g = grid(View::Exterior, {{"", "", "1", "外壁", "", "", "", {16, 14}}});
    make(View::Exterior, *g, 2, 1);
    // Exterior rooms count キー２ from 10001, apart from the interior ones, and an empty floor is
    // stored as GG.
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 階ｺｰﾄﾞ1 FROM O_仕上拾Ｄ１")), QStringList{QStringLiteral("1|10001|GG")});
    const QString blank54(54, u' ');
    // With the automatic code the first line of each item has 3 for wall or 1 for floor and a
    // blank formula. The second floor line gets no code.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1|2|1|030|3|") + blank54, QStringLiteral("1|3|1|010|1|") + blank54,
                                    QStringLiteral("1|3|2|010| |") + blank54}));
    make(View::Exterior, *g, 2, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 増減式 FROM O_仕上拾Ｄ９ WHERE キー１ = 2 AND キー３ = 1 ORDER BY キー２")),
              (QStringList{QStringLiteral("2|M"), QStringLiteral("3|S")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２ FROM O_仕上拾Ｄ１ WHERE キー１ = 2")), QStringList{QStringLiteral("10002")});
}

TEST_P(RoomCreationTest, LaterFinishOfTheSamePartStartsAtZero)
{
    // Must come before grid(): the new finish of part 010 takes column 15, directly behind 14, and
    // pushes part 020 to 16.
    line(6, u"010", u"0000000007", 1, u"長尺ｼｰﾄ", true);
    const auto g = grid(View::Interior, {{"", "1", "1", "室", "", "", "", {14, 15}}});
    make(View::Interior, *g, 2);
    // The first finish of part 010 takes S; the next one of the same part in the same room begins
    // with 0 instead of repeating the area.
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上仕上ｺｰﾄﾞ, 増減式 FROM O_仕上拾Ｄ９ WHERE キー３ = 1 ORDER BY キー２")),
              (QStringList{QStringLiteral("0000000001|S"), QStringLiteral("0000000007|0")}));
}

TEST_P(RoomCreationTest, TypeRoomsGoToTheTypeTablesWithTheirLink)
{
    // checkCreation accepts a type room if its type code is found here; the link key 7 reappears
    // in the link row below.
    db_->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ, 連番, 枝番) VALUES ('T1', 7, 1, 0)"));
    const auto g = grid(View::Type, {{"", "T1", "1", "居間", "3", "2.5", "", {14}}});
    ASSERT_FALSE(checkCreation(*db_, *g, View::Type));
    make(View::Type, *g, 2);
    // The typed count of 3 is not carried over: the type room is stored with 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 階ｺｰﾄﾞ1, 個所 FROM O_仕上拾D1TYPE")), QStringList{QStringLiteral("1|T1|  1")});
    // The link joins the type's key 7 to the new room's key 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ FROM O_仕上TYPEﾘﾝｸ")), QStringList{QStringLiteral("A4|7|1")});
    EXPECT_EQ(lines("O_仕上拾D9TYPE").size(), 2);
    EXPECT_EQ(count(QStringLiteral("O_部屋形状TYPE")), 1);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 0);
}

TEST_P(RoomCreationTest, BuildingModelOutlineGivesAreasAndOpeningDeductions)
{
    // Occupies code 3, so the copied outline has to take 4 instead of keeping its source code 5.
    db_->execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長, 変更フラグ) VALUES (3, 1, 4, 0)"));
    db_->execute(QStringLiteral("INSERT INTO O_ショットBIM (ショットコード, 面積, 周長, 文字サイズ, 変更フラグ) VALUES (5, 9.75, 12.5, 1, 0)"));
    for (int side : {1, 2})
        db_->execute(QStringLiteral("INSERT INTO O_ショット座標BIM (ショットコード, 枝番, 記号, 長さ, 変更フラグ) VALUES (5, ?, 'a', 3, 0)"),
                     {Value(side)});
    // Sizes are given in millimetres and appear in the formulas in metres. A divided area is taken
    // as it is, in place of width times height.
    const auto opening = [&](int eda, int kind, const char* symbol, Value w, Value h, Value position, Value divided) {
        db_->execute(QStringLiteral("INSERT INTO O_建具開口BIM (ショットコード, 枝番, 区分, 記号, W寸法, H寸法, 位置, 分割面積) "
                                    "VALUES (5, ?, ?, ?, ?, ?, ?, ?)"),
                     {Value(eda), Value(kind), Value(QString::fromUtf8(symbol)), w, h, position, divided});
    };
    opening(1, 1, "", Value(800), Value(2100), Value(1), Value::null());
    opening(2, 9, "AW1", Value(1200), Value(900), Value(1), Value::null());
    opening(3, 7, "", Value(600), Value(600), Value(1), Value::null());
    // Currency keeps four decimals, so 12500 scaled is 1.25.
    opening(4, 10, "", Value(0), Value(0), Value(1), Value(platform::Currency::fromScaled(12500)));
    opening(5, 11, "", Value::null(), Value(900), Value(1), Value::null());
    const auto g = grid(View::Interior, {{"", "1", "1", "BIM室", "", "2.40", "100", {14, 16}, true, "5"}});
    make(View::Interior, *g, 2, 0, true, true);
    // The wall area is perimeter times height less skirting, 12.5 × (2.40 − 0.10) = 28.75. The
    // last column leaves the skirting in, 12.5 × 2.40 = 30.
    EXPECT_EQ(rows(QStringLiteral("SELECT ショットコード, 床面積, 周長, 壁面積, 壁巾木影響無 FROM O_仕上拾Ｄ１")),
              QStringList{QStringLiteral("4|9.75|12.5|28.75|30")});
    EXPECT_EQ(count(QStringLiteral("O_ショット座標"), QStringLiteral("ショットコード = 4")), 2);
    // The outline is copied, not moved, so the source remains.
    EXPECT_EQ(count(QStringLiteral("O_ショットBIM")), 1);
    // A room with an outline gets no row in the room shape table.
    EXPECT_EQ(count(QStringLiteral("O_部屋形状")), 0);
    // Kinds 7, 10 and 11 reduce the floor and kinds 1 and 9 the wall. An opening with a symbol is
    // deducted by that symbol, so AW1 appears without its sizes.
    EXPECT_EQ(rows(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９ WHERE キー３ = 1 ORDER BY キー２")),
              (QStringList{QStringLiteral("S-(0.6*0.6)-1.25-(0*0.9)"), QStringLiteral("M-(0.8*2.1)-AW1")}));
    // A null size reads 0 for every opening, not the one before it.
    EXPECT_EQ(openingDeductions(*db_, 5, Ceiling), QStringLiteral("-1.25-(0*0.9)"));
    EXPECT_EQ(openingDeductions(*db_, 5, Skirting), QString());
    // Without the options the letters stand alone and no outline is copied.
    make(View::Interior, *g, 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９ WHERE キー１ = 2 AND キー３ = 1 ORDER BY キー２")),
              (QStringList{QStringLiteral("S"), QStringLiteral("M")}));
    EXPECT_EQ(shotCodeOf(QStringLiteral("70000")), 70000);
    // The number does not fit a 32-bit integer, so the result is empty rather than a wrapped code.
    EXPECT_FALSE(shotCodeOf(QStringLiteral("9999999999")));
}

TEST_P(RoomCreationTest, RoomsWithAndWithoutOutlineKeepTheirOwnColumnsAndOrder)
{
    // Rooms whose rows differ in the columns they set are written in the
    // grid's order, each with its own values; a same-room pass between two
    // new rooms finds the room written just before it.
    db_->execute(QStringLiteral("INSERT INTO O_ショットBIM (ショットコード, 面積, 周長, 文字サイズ, 変更フラグ) VALUES (5, 9.75, 12.5, 1, 0)"));
    // The outline sits in the middle row, so a value carried over from one row to the next would
    // show up in room 103.
    const auto g = grid(View::Interior, {{"", "1", "101", "A", "", "", "", {14}},
                                         {"", "1", "102", "B", "", "", "", {16, 14}, true, "5"},
                                         {"", "1", "103", "C", "", "", "", {17}}});
    make(View::Interior, *g, 2, 0, true);
    const QString rooms = QStringLiteral("SELECT キー１, キー２, 連番, 部屋ＮＯ, ショットコード, 床面積, 周長 FROM O_仕上拾Ｄ１ ORDER BY キー１");
    // Rooms without an outline have code 0 and null areas, shown as empty text. The copy gets code
    // 1 because no shot exists yet.
    const QStringList made{QStringLiteral("1|1|1| 101|0||"), QStringLiteral("2|2|2| 102|1|9.75|12.5"),
                           QStringLiteral("3|3|3| 103|0||")};
    EXPECT_EQ(rows(rooms), made);
    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋形状キー１ FROM O_部屋形状 ORDER BY 部屋形状キー１")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３")),
              (QStringList{QStringLiteral("1|2|1|010"), QStringLiteral("1|2|2|010"), QStringLiteral("2|2|1|030"),
                           QStringLiteral("2|3|1|010"), QStringLiteral("2|3|2|010"), QStringLiteral("3|2|1|070")}));
    const auto again = grid(View::Interior, {{"", "1", "104", "D", "", "", "", {14}}, {"", "1", "101", "A", "", "", "", {16}},
                                             {"", "1", "104", "D", "", "", "", {17}}});
    const CreationResult added = make(View::Interior, *again, 1);
    // One entry for each grid row, repeats included: 104 is made as room 4, 101 is found as room
    // 1, and the third row finds room 4 again.
    EXPECT_EQ(added.rooms, (std::vector<long long>{4, 1, 4}));
    EXPECT_EQ(added.newRooms, std::vector<long long>{4});
}

TEST_P(RoomCreationTest, ChecksRefuseWithTheirMessageAndRow)
{
    struct Case {
        const char* what;
        View view;
        std::vector<Row> rows;
        const char* message;
        const char* title;
        // The grid row the refusal points to, or 0 if it concerns no single row. For a duplicate
        // it is the later of the two.
        int row;
    };
    // Each case trips one check. In the duplicate case the clashing row 3 is not ticked, so
    // unticked rows count too, while row 2 has the same number on another floor and is accepted.
    // The long name has 15 double-byte characters, 30 bytes against the limit of 24. The last case
    // depends on the type table still being empty.
    const Case cases[] = {
        {"nothing ticked", View::Interior, {{"", "1", "1", "室", "", "", "", {}, false}},
         "チェックが入っている部屋が1つもありません。", "チェック確認", 0},
        {"ticked without data", View::Interior, {{"", "", "", "室", "", "", "", {}, true}},
         "データが存在しない部屋にチェックが入っています。", "確認", 1},
        {"no number nor name", View::Interior, {{"", "1", "", "", "", "", "", {}, true}},
         "内部の1行目の部屋Noと部屋名称が入力されいていません。", "部屋Noチェックエラー", 1},
        {"no number", View::Exterior, {{"", "", "", "壁", "2", "", "", {}, true}},
         "外部の1行目の部屋Noが入力されていません。", "部屋Noチェックエラー", 1},
        {"duplicate floor and number", View::Interior,
         {{"", "1", "1", "A", "", "", "", {}, true}, {"", "2", "1", "B", "", "", "", {}, false}, {"", "1", "1", "C", "", "", "", {}, false}},
         "1行目と3行目の階１と部屋Noが重複しています。", "部屋No重複エラー", 3},
        {"name over 24 bytes", View::Interior, {{"", "1", "1", "あいうえおかきくけこさしすせそ", "", "", "", {}, true}},
         "1行目の部屋名称が24ﾊﾞｲﾄを超えています。", "部屋名称チェックエラー", 1},
        {"no types", View::Type, {{"", "T1", "1", "室", "", "", "", {}, true}}, "概要３ﾀｲﾌﾟにデータがありません。", "概要３ﾀｲﾌﾟ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto g = grid(c.view, c.rows);
        const auto refused = checkCreation(*db_, *g, c.view);
        // Stops here if nothing was refused, since the lines below read the result.
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, QString::fromUtf8(c.message));
        EXPECT_EQ(refused->title, QString::fromUtf8(c.title));
        EXPECT_EQ(refused->row, c.row);
    }
    // With one type present the check gets past the empty table and looks for the code itself,
    // which T2 fails.
    db_->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('T1', 7)"));
    const auto missing = checkCreation(*db_, *grid(View::Type, {{"", "T2", "1", "室", "", "", "", {}, true}}), View::Type);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->message, QStringLiteral("ﾀｲﾌﾟｺｰﾄﾞ「T2」が概要３ﾀｲﾌﾟにありません。"));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")) + count(QStringLiteral("O_仕上拾D1TYPE")), 0);
}

TEST_P(RoomCreationTest, RoomHeldByAnotherLoginIsRefusedAndNothingWritten)
{
    const auto g = grid(View::Interior, {kOffice, {"", "1", "102", "会議室", "", "", "", {14}}});
    make(View::Interior, *g, 2);
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = 'other' WHERE キー１ = 1"));
    const QStringList before = lines();
    try {
        // The new room 103 comes before the held one, so the unchanged counts below show that a
        // refusal also leaves no trace of the earlier row.
        make(View::Interior, *grid(View::Interior, {{"", "1", "103", "新室", "", "", "", {14}}, kOffice}), 1);
        FAIL() << "not refused";
    } catch (const RoomHeld& held) {
        EXPECT_EQ(held.holder(), QStringLiteral("other"));
    }
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 2);
    EXPECT_FALSE(db_->inTransaction());
}

TEST_P(RoomCreationTest, FailureInTheMiddleLeavesEveryTableAsItWas)
{
    make(View::Interior, *grid(View::Interior, {kOffice}), 2);
    // The first creation raised the flag; it is lowered so that the check at the end can tell
    // whether the failed run touched it.
    db_->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 仕上 = 0"));
    const QStringList rooms = rows(QStringLiteral("SELECT * FROM O_仕上拾Ｄ１"));
    const QStringList before = lines();
    // Room 1 exists, so the two rows become rooms 2 and 3. Refusing the shape of room 3 lets the
    // failure strike after work on room 2 is under way.
    refuseInserts(QStringLiteral("O_部屋形状"), QStringLiteral("NEW.部屋形状キー１ = 3"));
    const auto g = grid(View::Interior, {{"", "1", "201", "A", "", "", "", {14}}, {"", "1", "202", "B", "", "", "", {16}}});
    EXPECT_THROW(make(View::Interior, *g, 2), platform::Error);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM O_仕上拾Ｄ１")), rooms);
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(count(QStringLiteral("O_部屋形状")), 1);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上 FROM 入力編集ﾁｪｯｸ")).toInt(), 0);
    // The failed run must also have ended its transaction, or later statements on this connection
    // would still belong to it.
    EXPECT_FALSE(db_->inTransaction());
}

TEV_DB_TEST_SUITE(RoomCreationTest);

} // namespace

} // namespace room_creation_test
