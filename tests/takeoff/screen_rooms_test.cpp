// The room commands of the take-off screen on both backends, with a second
// login on its own connection: the proposed room number, the neighbours of
// a room in its category, the owner of a SEQ number, the room lock moved to
// another room (refused while the other login holds it) and the delete of a
// room in one transaction with the search for the room shown after it.
#include "screen_fixture.h"

#include "app/schema/option_tables.h"
#include "takeoff/screen/rooms.h"

namespace screen_rooms_test {

using namespace takeoff::screen;
using platform::Value;

namespace {

const QString kTanaka = QStringLiteral("田中");
const QString kSato = QStringLiteral("佐藤");

// Plays two users at once: me_ works through db_ and you_ through other_, each with its own login
// name, so a lock taken by one is met by the other as it would be between two machines.
class RoomCommandsTest : public ScreenDbTest {
protected:
    void SetUp() override
    {
        ScreenDbTest::SetUp();
        // The base SetUp may have skipped or failed without leaving this function, and then there
        // is no database to create tables in.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& t : schema::projectOptionTables())
            db_->createTable(t);
        other_ = connect(QStringLiteral("Q80_物件"));
        me_.loginName = kTanaka;
        you_.loginName = kSato;
    }
    void TearDown() override
    {
        // The second user's connection goes before the base class cleans up the database.
        other_.reset();
        ScreenDbTest::TearDown();
    }
    QString holder(long long key)
    {
        // Gives an empty string for a free room; the padding of the stored name is trimmed, so it
        // can be compared with the login names.
        return db_->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {Value(key)})
            .toDisplayText()
            .trimmed();
    }
    // A room with a line, a memory formula, a shape row, a pillar and a shot outline.
    void fullRoom(long long key, long long key2, long long shot)
    {
        // Most of the rows below hang on the room's key, but the outline hangs on the shot code,
        // which the room's own row carries. A delete therefore has to know the shot code before
        // that row is gone.
        room(key, key2, QStringLiteral(" 1"), QString::number(key), QStringLiteral("  500"), QStringLiteral("  400"), shot);
        const Value k(key);
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 増減式) VALUES ('D9', ?, 1, 1, 'A*B')"), {k});
        db_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式) VALUES (0, ?, 1, 'G', '2')"), {k});
        db_->execute(QStringLiteral("INSERT INTO O_部屋形状 (部屋形状キー１) VALUES (?)"), {k});
        db_->execute(QStringLiteral("INSERT INTO O_柱型 (柱型キー１, 枝番) VALUES (?, 1)"), {k});
        outline(shot);
    }

    std::unique_ptr<platform::db::Connection> other_;
    app::AppState me_, you_;
    testsupport::ScriptedMessagesScope messages_;
};

} // namespace

TEST_P(RoomCommandsTest, RoomNumbersFollowTheOtherRoomsOfTheFloor)
{
    struct Stored {
        long long key;
        QString floor, no;
    };
    struct Case {
        const char* name;
        QString initial;
        std::vector<Stored> rooms;
        QString floor;
        long long own;
        int expected;
    };
    const QString f1 = QStringLiteral(" 1"), f3 = QStringLiteral(" 3"), none = QStringLiteral("  ");
    // The result is the highest number on the floor plus one, but not less than the initial value:
    // rooms 1 and 5 with initial 100 give 100, room 120 gives 121. Compared as text, 2 would beat
    // 10 and the third such case would give 3 instead of 11. A floor that has reached 9999 gives
    // 0, meaning no number is left.
    const Case cases[] = {
        {"empty floor, no option row", {}, {}, f3, 0, 1},
        {"initial value above the rooms", QStringLiteral("100"), {{1, f1, "1"}, {2, f1, "5"}}, f1, 0, 100},
        {"rooms above the initial value", QStringLiteral("100"), {{1, f1, "120"}}, f1, 0, 121},
        {"highest by number, not by text", {}, {{1, f3, "1"}, {2, f3, "2"}, {3, f3, "10"}}, f3, 0, 11},
        {"other floors do not count", {}, {{1, f3, "7"}}, QStringLiteral(" 4"), 0, 1},
        {"the open room's own number does not count", {}, {{1, f3, "3"}, {2, f3, "50"}}, f3, 2, 4},
        {"leading zeros of the initial value", QStringLiteral("007"), {}, f1, 0, 7},
        {"blank floor", {}, {{1, none, "4"}, {2, f1, "9"}}, none, 0, 5},
        {"numbers used up", {}, {{1, f1, "9999"}}, f1, 0, 0},
    };
    const Tables t = tablesOf(1);
    for (const Case& c : cases) {
        // Each case starts from empty tables, as the rooms and the initial value of the case
        // before would shift its result.
        db_->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１"));
        db_->execute(QStringLiteral("DELETE FROM オプション"));
        // An empty initial value means no option row at all, not a row with an empty field.
        if (!c.initial.isEmpty())
            db_->execute(QStringLiteral("INSERT INTO オプション (部屋NO初期値) VALUES (?)"), {Value(c.initial)});
        for (const Stored& s : c.rooms)
            room(s.key, s.key, s.floor, s.no);
        // own is the key of the open room, 0 for none. With own = 2 the number 50 of that room is
        // left out, so room 3 on the same floor leads to 4.
        EXPECT_EQ(proposeRoomNumber(*db_, t, c.floor, c.own), c.expected) << c.name;
    }
    // An interior room without a floor has no numbering yet, which differs from the blank floor
    // returned for the one-character text 1. An exterior room needs no floor entered: it is
    // numbered under GG.
    EXPECT_EQ(numberingFloor(Interior, QString()), std::nullopt);
    EXPECT_EQ(numberingFloor(Interior, QStringLiteral("1")), QStringLiteral("  "));
    EXPECT_EQ(numberingFloor(Exterior, QString()), QStringLiteral("GG"));
    // Without an option row the numbering is automatic, and the value 1 switches it off, the
    // reverse of what the column's name suggests.
    EXPECT_TRUE(roomNumbersAutomatic(*db_));
    db_->execute(QStringLiteral("INSERT INTO オプションＶ２ (部屋NO自動設定) VALUES (1)"));
    EXPECT_FALSE(roomNumbersAutomatic(*db_));
}

TEST_P(RoomCommandsTest, NeighboursStayInTheCategoryAndSeqNumbersFindTheirRoom)
{
    // The floor text decides the category: GG is exterior, ZZ is misc, and rooms 1 and 3 are the
    // interior ones, with an exterior room lying between them.
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"));
    room(2, 2, QStringLiteral("GG"), QStringLiteral("2"));
    room(3, 3, QStringLiteral(" 2"), QStringLiteral("3"));
    room(4, 4, QStringLiteral("ZZ"), QStringLiteral("4"));
    const Tables t = tablesOf(1);
    // The flag gives the direction, false forwards and true backwards. From room 1 the next
    // interior room is 3, as room 2 is passed over.
    EXPECT_EQ(roomsBeside(*db_, t, 1, false, Interior), (std::vector<long long>{3}));
    EXPECT_EQ(roomsBeside(*db_, t, 3, true, Interior), (std::vector<long long>{1}));
    EXPECT_TRUE(roomsBeside(*db_, t, 2, false, Exterior).empty());
    EXPECT_EQ(lastRoomOf(*db_, t, Interior), 3);
    EXPECT_EQ(lastRoomOf(*db_, t, Misc), 4);
    // Room 3 is the second interior room, yet its position is 3, so the position is not counted
    // within the category.
    EXPECT_EQ(roomPosition(*db_, t, 3), 3);

    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＳＥＱＮＯ = 50 WHERE キー１ = 3"));
    // The line has two numbers, 60 and 61; the search below uses the second, so it has to look in
    // ＳＥＱＮＯＳｕｂ as well.
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ) VALUES ('D9', 2, 1, 1, 60, 61)"));
    const auto header = findSeq(*db_, t, QStringLiteral("50"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->key, 3);
    EXPECT_TRUE(header->header);
    const auto item = findSeq(*db_, t, QStringLiteral("61"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->key, 2);
    // header tells where the number was found: true for the room's own row, false for one of its
    // lines, although both lead to a room key.
    EXPECT_FALSE(item->header);
    EXPECT_EQ(item->floor1, QStringLiteral("GG"));
    EXPECT_FALSE(findSeq(*db_, t, QStringLiteral("99")));
    EXPECT_FALSE(findSeq(*db_, t, QStringLiteral("1 OR 1=1"))); // digits only
}

TEST_P(RoomCommandsTest, LockMovesOnlyWhenTheOtherLoginDoesNotHoldTheTarget)
{
    for (long long k : {1, 2, 3})
        room(k, k, QStringLiteral(" 1"), QString::number(k));
    // The last two arguments are the room to release and the room to take; 0 as the first means
    // that no room is open yet.
    ASSERT_EQ(moveLock(me_, *db_, 1, 0, 1), LockMove::Moved);
    ASSERT_EQ(moveLock(you_, *other_, 1, 0, 2), LockMove::Moved);
    // The refusal leaves the holder's name in haitaUser, from which the busy message is built.
    EXPECT_EQ(moveLock(me_, *db_, 1, 1, 2), LockMove::Busy);
    EXPECT_EQ(me_.haitaUser, kSato);
    EXPECT_EQ(roomBusyMessage(me_.haitaUser), QStringLiteral("「 佐藤 」 が編集中です。"));
    EXPECT_EQ(holder(1), kTanaka); // the open room stays locked
    EXPECT_EQ(holder(2), kSato);
    // A room that does not exist is told apart from a held one, and here too the lock on room 1 is
    // kept, so the user never ends up without the open room.
    EXPECT_EQ(moveLock(me_, *db_, 1, 1, 99), LockMove::Missing);
    EXPECT_EQ(holder(1), kTanaka);
    // Once the target is taken the old room is released in the same call, so one login does not
    // leave locks behind on its way.
    EXPECT_EQ(moveLock(me_, *db_, 1, 1, 3), LockMove::Moved);
    EXPECT_EQ(holder(1), QString());
    EXPECT_EQ(holder(3), kTanaka);
    EXPECT_EQ(moveLock(me_, *db_, 1, 3, 0), LockMove::Moved); // a new room: the old one freed
    EXPECT_EQ(holder(3), QString());
}

TEST_P(RoomCommandsTest, DeleteRemovesAllOfTheRoomAndOpensTheNextFreeRoom)
{
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"));
    fullRoom(2, 2, 77);
    for (long long k : {3, 4, 5})
        room(k, k, QStringLiteral(" 1"), QString::number(k));
    room(6, 10001, QStringLiteral("GG"), QStringLiteral("6"));
    fullRoom(7, 8, 78); // another room's rows stay
    // From here on this login has room 2 open and the other holds room 3, the very next one, which
    // the search after the delete has to step over.
    ASSERT_EQ(moveLock(me_, *db_, 1, 0, 2), LockMove::Moved);
    ASSERT_EQ(moveLock(you_, *other_, 1, 0, 3), LockMove::Moved);

    // Held by the other login: refused, nothing changed.
    const QStringList before = snapshot({"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "ﾒﾓﾘ式物件", "O_ショット三角形"});
    const DeleteOutcome refused = deleteRoom(me_, *db_, 1, 3, Interior);
    EXPECT_FALSE(refused.deleted);
    EXPECT_EQ(refused.holder, kSato);
    EXPECT_EQ(snapshot({"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "ﾒﾓﾘ式物件", "O_ショット三角形"}), before);

    // A failure part-way rolls the whole delete back.
    db_->dropTable(QStringLiteral("O_柱型"));
    EXPECT_THROW(deleteRoom(me_, *db_, 1, 2, Interior), platform::Error);
    EXPECT_EQ(snapshot({"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "ﾒﾓﾘ式物件", "O_ショット三角形"}), before);
    // The table is needed again by the real delete. Dropping it also lost room 2's pillar row, so
    // that is inserted anew; otherwise the count of 0 below would prove nothing.
    for (const auto& t : schema::takeoffTables())
        if (t.name == QStringLiteral("O_柱型"))
            db_->createTable(t);
    db_->execute(QStringLiteral("INSERT INTO O_柱型 (柱型キー１, 枝番) VALUES (2, 1)"));

    // Room 3 after it is held: room 4 opens, locked for this login.
    const DeleteOutcome out = deleteRoom(me_, *db_, 1, 2, Interior);
    EXPECT_TRUE(out.deleted);
    EXPECT_EQ(out.opened, 4);
    EXPECT_EQ(holder(4), kTanaka);
    EXPECT_EQ(holder(3), kSato);
    const Value two(2), shot(77);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("キー１ = ?"), {two}), 0);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("キー１ = ?"), {two}), 0);
    EXPECT_EQ(count(QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("キー１ = ?"), {two}), 0);
    EXPECT_EQ(count(QStringLiteral("O_部屋形状"), QStringLiteral("部屋形状キー１ = ?"), {two}), 0);
    EXPECT_EQ(count(QStringLiteral("O_柱型"), QStringLiteral("柱型キー１ = ?"), {two}), 0);
    EXPECT_EQ(count(QStringLiteral("O_ショット座標"), QStringLiteral("ショットコード = ?"), {shot}), 0);
    EXPECT_EQ(count(QStringLiteral("O_ショット三角形"), QStringLiteral("ショットコード = ?"), {shot}), 0);
    // Room 7 and its shot 78 have the same kinds of rows, so a delete with too wide a condition
    // would show here.
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("キー１ = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("O_ショット三角形"), QStringLiteral("ショットコード = 78")), 1);

    // Every later room held: the nearest free earlier room opens.
    ASSERT_EQ(moveLock(you_, *other_, 1, 0, 5), LockMove::Moved);
    ASSERT_EQ(moveLock(you_, *other_, 1, 0, 7), LockMove::Moved);
    // After room 4 come only held rooms, 5 and 7, so the search turns back: 3 is held, 2 is
    // deleted, and room 1 is opened and locked.
    const DeleteOutcome back = deleteRoom(me_, *db_, 1, 4, Interior);
    EXPECT_EQ(back.opened, 1);
    EXPECT_EQ(holder(1), kTanaka);

    // The last exterior room: nothing to open, a new room follows.
    ASSERT_EQ(moveLock(me_, *db_, 1, 1, 6), LockMove::Moved);
    // Free interior rooms still exist, but the search stays in the category of the deleted room,
    // and 6 was the only exterior one.
    EXPECT_EQ(deleteRoom(me_, *db_, 1, 6, Exterior).opened, 0);
}

TEST_P(RoomCommandsTest, MinusFinishFormulasWithFittingProductsAreFound)
{
    namespace ss = finishlist::layout::ss;
    // The minus finish stands on row 1 only. A*B there does not count as fitting, but AW1*2 on row
    // 2 does, although that row has no codes of its own: the minus finish of row 1 holds for the
    // rows of its item below.
    OpenRoom r;
    r.ss.setText(ss::SiageCode, 1, QStringLiteral("5"));
    r.ss.setText(ss::MinusSiage, 1, QStringLiteral("3"));
    r.ss.setText(ss::Zogensiki, 1, QStringLiteral("A*B"));
    EXPECT_FALSE(Chk_MinusTateguKigo(r.ss, false));
    r.ss.setText(ss::Zogensiki, 2, QStringLiteral("AW1*2"));
    EXPECT_TRUE(Chk_MinusTateguKigo(r.ss, false));
    r.ss.setText(ss::MinusSiage, 1, QString());
    EXPECT_FALSE(Chk_MinusTateguKigo(r.ss, false)); // no minus finish
}

TEV_DB_TEST_SUITE(RoomCommandsTest);

} // namespace screen_rooms_test
