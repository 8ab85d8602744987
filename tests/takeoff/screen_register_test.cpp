// 仕上表追加 on both backends: the item under the cursor becomes a finish of
// the list (never adopting stale spec rows), a re-registration rebuilds the
// items of every room using the finish but the rooms another login holds,
// which are named; a failure inside the write leaves everything as it was;
// a list changed by another connection while the question is open is
// looked up again; No and Yes lay the list's lines into the item.
#include "screen_fixture.h"

#include "app/schema/option_tables.h"
#include "takeoff/screen/register.h"
#include "takeoff/screen/rooms.h"

#include <functional>

namespace screen_register_test {

using namespace takeoff::screen;
using platform::Value;
namespace ss = finishlist::layout::ss;

namespace {

// Stands in for the user and the write hook during a registration. The answers are laid down
// beforehand: the first question takes the next entry of registered, where the tests use 0 to
// register again and 1 for No, and the second question returns replace. The two hooks do nothing
// unless a test sets them.
struct Answers : RegisterCalls {
    std::vector<int> registered;       // answers of the first question, in order
    bool replace = false;
    std::function<void()> whileAsked = [] {};
    std::function<void()> inWrite = [] {};
    int asked = 0;
    int askRegistered() override
    {
        // The hook runs before the counter goes up, so during the first question it still sees
        // asked == 0.
        whileAsked();
        // at() throws when there are more questions than scripted answers, so a test that leaves
        // registered empty cannot be asked without noticing.
        return registered.at(size_t(asked++));
    }
    bool askReplace() override { return replace; }
    void beforeWrite() override { inWrite(); }
};

class RegisterTest : public ScreenDbTest {
protected:
    void SetUp() override
    {
        ScreenDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only, so it has
        // to be tested here before db_ is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& t : schema::projectOptionTables())
            db_->createTable(t);
        // The flag starts at 0, so that a finished registration shows as 1 and the failing and
        // read-only runs can be shown to leave it alone.
        db_->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (ﾘｽﾄ) VALUES (0)"));
        // A second connection to the same database plays the other user who changes the list while
        // a question is open.
        other_ = connect(QStringLiteral("Q80_物件"));
    }
    void TearDown() override
    {
        // Closed first, so that no second connection is still open when the base class cleans up.
        other_.reset();
        ScreenDbTest::TearDown();
    }
    // 部位 1, finish 5: a main line with a spec continuation row, an underlay line.
    static void typeItem(OpenRoom& r, const QString& name = QStringLiteral("床ｼｰﾄ"))
    {
        const std::vector<std::tuple<int, int, QString>> cells = {
            {ss::BuiCode, 1, QStringLiteral("1")},    {ss::SiageCode, 1, QStringLiteral("5")},
            {ss::ZairyoName, 1, name},                {ss::TaniCode, 1, QStringLiteral("1")},
            {ss::Zogensiki, 1, QStringLiteral("A*B")}, {ss::KikakuName, 2, QStringLiteral("厚2.0")},
            {ss::Kikaku2, 2, QStringLiteral("1")},    {ss::ZairyoName, 3, QStringLiteral("下地ﾓﾙﾀﾙ")},
            {ss::SiageCode, 4, QStringLiteral("6")},  {ss::ZairyoName, 4, QStringLiteral("次の仕上")}};
        for (const auto& [col, row, t] : cells)
            r.ss.setText(col, row, t);
        // Edit_ListB1 gets no row number; it takes the item from the active cell, so the cursor
        // has to stand in the item.
        r.ss.setActiveCell(ss::SiageCode, 1);
    }
    QStringList listNames()
    {
        // The codes typed as 1 and 5 are stored padded with zeros, to three and ten digits, and
        // the query has to use that form. Trimming drops any padding of the column, so both
        // backends compare alike.
        QStringList out;
        auto rs = db_->query(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ = '001' AND "
                                            "仕上表仕上ｺｰﾄﾞ = '0000000005' ORDER BY 枝番"));
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText().trimmed();
        return out;
    }
    // A stored room whose item copies finish 001/0000000005 with one line.
    void usingRoom(long long key, const QString& login = {})
    {
        room(key, key, QStringLiteral(" 1"), QString::number(key));
        // Without a login the room stays free. With one it is locked under that name, and whether
        // the name equals options().login decides if the rebuild may touch it.
        if (!login.isEmpty())
            db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = ?, 排他区分 = '1' WHERE キー１ = ?"),
                         {Value(login), Value(key)});
        // The old name and the formula 2*3 differ in what a rebuild does to them: the name must be
        // replaced by the list's, the formula must survive.
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                    "仕上名称, 増減式) VALUES ('D9', ?, 1, 1, '001', '0000000005', '古い名称', '2*3')"),
                     {Value(key)});
    }
    QStringList roomNames(long long key)
    {
        // Gives each line as name|formula in line order, so one comparison covers the names, the
        // formulas and the number of lines.
        QStringList out;
        auto rs = db_->query(QStringLiteral("SELECT 仕上名称, 増減式 FROM O_仕上拾Ｄ９ WHERE キー１ = ? ORDER BY キー３"),
                             {Value(key)});
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText().trimmed() + u'|' + rs->value(1).toDisplayText().trimmed();
        return out;
    }
    RegisterOptions options() const
    {
        // This login is the test's own user: a room locked by 田中 counts as free for the rebuild,
        // one locked by 佐藤 does not.
        RegisterOptions o;
        o.login = QStringLiteral("田中");
        return o;
    }

    std::unique_ptr<platform::db::Connection> other_;
    // Records the messages shown, so that the failure test can check their number and text.
    testsupport::ScriptedMessagesScope messages_;
};

} // namespace

TEST_P(RegisterTest, FirstRegistrationWritesTheItemAndNeverAdoptsStaleSpecRows)
{
    // A spec row left under line 2 of the key from an earlier finish.
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES ('001', '0000000005', 2, '古い規格')"));
    OpenRoom r;
    typeItem(r);
    Answers calls;
    const RegisterOutcome out = Edit_ListB1(r, *db_, calls, options());
    EXPECT_EQ(out.kind, RegisterOutcome::Registered);
    EXPECT_EQ(calls.asked, 0); // a first registration asks nothing
    EXPECT_EQ(listNames(), (QStringList{QStringLiteral("床ｼｰﾄ"), QStringLiteral("下地ﾓﾙﾀﾙ")}));
    // The item ends before row 4, so finish 6 below it is not registered along with it.
    EXPECT_EQ(count(QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("仕上表仕上ｺｰﾄﾞ = '0000000006'")), 0);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 規格名称２ FROM O_仕上ﾘｽﾄB2 WHERE 枝番 = 1")).toDisplayText().trimmed(),
              QStringLiteral("厚2.0"));
    EXPECT_EQ(count(QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("枝番 = 2")), 0); // the stale row is gone
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT ﾘｽﾄ FROM 入力編集ﾁｪｯｸ")).toInt(), 1);
}

TEST_P(RegisterTest, DetailCodesOfTheRowsGoToTheSlotColumnsOfTheirLines)
{
    OpenRoom r;
    typeItem(r);
    // Slot 1 (細目内１) and slot 36 (細目無９) of the main line, slot 6
    // (細目外２) of the underlay line; the spec row's slots are no line's.
    r.ss.setText(ss::SaimokuFirst, 1, QStringLiteral("00012"));
    // The slot columns run from SaimokuFirst, slot 1, to SaimokuLast, slot 36, so these two cells
    // test both ends of the range.
    r.ss.setText(ss::SaimokuLast, 1, QStringLiteral("00099"));
    // Offset 5 is slot 6. Grid row 3 is the second line of the item, so the code has to arrive at
    // 枝番 2, with 細目外１, the slot before it, left blank.
    r.ss.setText(ss::SaimokuFirst + 5, 3, QStringLiteral("00034"));
    r.ss.setText(ss::SaimokuFirst + 1, 2, QStringLiteral("00077"));
    Answers calls;
    ASSERT_EQ(Edit_ListB1(r, *db_, calls, options()).kind, RegisterOutcome::Registered);
    QStringList got;
    auto rs = db_->query(QStringLiteral("SELECT 枝番, 細目内１, 細目内１枝番, 細目外１, 細目外２, 細目無９, 細目無９枝番 "
                                        "FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000005' ORDER BY 枝番"));
    for (; !rs->eof(); rs->moveNext()) {
        QStringList row;
        // The values are bracketed and not trimmed, because an unused slot is expected to hold one
        // blank and its 枝番 column 0.
        for (int i = 0; i < 7; ++i)
            row << u'[' + rs->value(i).toDisplayText() + u']';
        got << row.join(QString());
    }
    EXPECT_EQ(got, (QStringList{QStringLiteral("[1][00012][0][ ][ ][00099][0]"), QStringLiteral("[2][ ][0][ ][00034][ ][0]")}));
}

TEST_P(RegisterTest, ReRegistrationRebuildsTheRoomsUsingTheFinishButThoseHeldElsewhere)
{
    // The finish is already in the list with a single line, so the registration has to ask, and
    // the rebuilt rooms grow from one line to two.
    listFinish(QStringLiteral("001"), QStringLiteral("0000000005"), {QStringLiteral("古い名称")});
    // The three rooms cover the cases of the lock: 10 is free, 11 is held by the registering user,
    // 12 by another login.
    usingRoom(10);
    usingRoom(11, QStringLiteral("田中"));
    usingRoom(12, QStringLiteral("佐藤"));
    OpenRoom r;
    typeItem(r, QStringLiteral("新しい名称"));
    Answers calls;
    calls.registered = {0};
    const RegisterOutcome out = Edit_ListB1(r, *db_, calls, options());
    EXPECT_EQ(out.kind, RegisterOutcome::ReRegistered);
    EXPECT_EQ(listNames(), (QStringList{QStringLiteral("新しい名称"), QStringLiteral("下地ﾓﾙﾀﾙ")}));
    // The formulas stay on their lines; the finish's lines come from the list.
    const QStringList rebuilt{QStringLiteral("新しい名称|2*3"), QStringLiteral("下地ﾓﾙﾀﾙ|")};
    EXPECT_EQ(roomNames(10), rebuilt);
    EXPECT_EQ(roomNames(11), rebuilt);
    // The held room keeps its old line, although the list itself has already changed; it is
    // reported instead.
    EXPECT_EQ(roomNames(12), QStringList{QStringLiteral("古い名称|2*3")});
    EXPECT_EQ(out.skippedRooms, QStringList{QStringLiteral("1 12 部屋12")});
    EXPECT_TRUE(skippedRoomsMessage(out.skippedRooms).endsWith(QStringLiteral("1 12 部屋12")));
}

TEST_P(RegisterTest, FailureInsideTheWriteChangesNothing)
{
    listFinish(QStringLiteral("001"), QStringLiteral("0000000005"), {QStringLiteral("古い名称")});
    usingRoom(10);
    // Taken once for both passes: as neither may change anything, the second pass has to match the
    // same state as the first.
    const QStringList before = snapshot({"O_仕上拾Ｄ９", "O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "入力編集ﾁｪｯｸ"});
    // The first pass registers code 7, which the list does not have, and the second registers code
    // 5 again, so both ways of writing are interrupted.
    for (bool again : {false, true}) {
        OpenRoom r;
        typeItem(r, QStringLiteral("新しい名称"));
        if (!again)
            r.ss.setText(ss::SiageCode, 1, QStringLiteral("7")); // a first registration
        Answers calls;
        calls.registered = {0};
        // The error comes from beforeWrite, after any question has been answered, so it tests the
        // undoing of the write and not an early refusal.
        calls.inWrite = [] { throw platform::Error(platform::err::Timeout, QStringLiteral("timeout"), {}); };
        // The recorded messages pile up over the passes; without clearing, the second would count
        // two instead of one.
        messages_->clear();
        EXPECT_EQ(Edit_ListB1(r, *db_, calls, options()).kind, RegisterOutcome::Failed);
        EXPECT_EQ(snapshot({"O_仕上拾Ｄ９", "O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "入力編集ﾁｪｯｸ"}), before);
        ASSERT_EQ(messages_->calls().size(), 1u);
        // The timeout does not leave Edit_ListB1 as an exception: it ends as the outcome Failed
        // and this message for the user.
        EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。"));
    }
}

TEST_P(RegisterTest, ListChangedWhileTheQuestionIsOpenIsLookedUpAgain)
{
    listFinish(QStringLiteral("001"), QStringLiteral("0000000005"), {QStringLiteral("古い名称")});
    OpenRoom r;
    typeItem(r, QStringLiteral("新しい名称"));
    Answers calls;
    // One answer more than needed: if the question were wrongly put twice, asked would show 2
    // instead of the test ending in an exception from at().
    calls.registered = {0, 0};
    // The other connection removes the finish while the first question is open.
    calls.whileAsked = [this, &calls] {
        // The finish is found and the question opened, then the row vanishes. The answer 0
        // therefore belongs to a state that no longer exists, and the second lookup finds nothing
        // to register again.
        if (calls.asked == 0)
            other_->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    };
    const RegisterOutcome out = Edit_ListB1(r, *db_, calls, options());
    EXPECT_EQ(out.kind, RegisterOutcome::Registered); // a first registration after all
    EXPECT_EQ(calls.asked, 1);
    EXPECT_EQ(listNames(), (QStringList{QStringLiteral("新しい名称"), QStringLiteral("下地ﾓﾙﾀﾙ")}));

}

TEST_P(RegisterTest, NoThenYesLaysTheListsLinesIntoTheItem)
{
    listFinish(QStringLiteral("001"), QStringLiteral("0000000005"),
               {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格コード２, 規格名称２) "
                                "VALUES ('001', '0000000005', 3, '   001', '規格A')"));
    const QStringList before = snapshot({"O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "入力編集ﾁｪｯｸ"});
    OpenRoom r;
    typeItem(r);
    // A formula on the row that holds the underlay now and will hold 三 afterwards; it shows that
    // formulas keep their row whatever text is laid in.
    r.ss.setText(ss::Zogensiki, 3, QStringLiteral("9"));
    Answers calls;
    // The answer 1 is No to registering again and leads to the second question, which replace =
    // true answers with Yes.
    calls.registered = {1};
    calls.replace = true;
    EXPECT_EQ(Edit_ListB1(r, *db_, calls, options()).kind, RegisterOutcome::Replaced);
    EXPECT_EQ(snapshot({"O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "入力編集ﾁｪｯｸ"}), before); // reads only
    const platform::GridModel& g = r.ss;
    EXPECT_EQ(g.text(ss::BuiCode, 1), QStringLiteral("1"));
    EXPECT_EQ(g.text(ss::SiageCode, 1), QStringLiteral("5"));
    EXPECT_EQ(g.text(ss::ZairyoName, 1), QStringLiteral("一"));
    EXPECT_EQ(g.text(ss::ZairyoName, 2), QStringLiteral("二"));
    EXPECT_EQ(g.text(ss::Kikaku2, 2), QString()); // the old spec row is a line now
    EXPECT_EQ(g.text(ss::ZairyoName, 3), QStringLiteral("三"));
    EXPECT_EQ(g.text(ss::Zogensiki, 3), QStringLiteral("9")); // formulas stay
    // The spec line of line 3 needs a row: one is inserted before the next item.
    EXPECT_EQ(g.text(ss::KikakuName, 4), QStringLiteral("規格A"));
    EXPECT_EQ(g.text(ss::Kikaku2, 4), QStringLiteral("1"));
    // The next item moved from row 4 to row 5 whole; had the spec been written without inserting a
    // row, it would have overwritten finish 6.
    EXPECT_EQ(g.text(ss::SiageCode, 5), QStringLiteral("6"));
    EXPECT_EQ(g.text(ss::ZairyoName, 5), QStringLiteral("次の仕上"));
}

TEST(RegisterItems, GapsCloseAndTheItemEndsAtTheNextFinish)
{
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, QString>> cells;
        int row;
        ItemRefusal refusal;
        int last;
    };
    const QString five = QStringLiteral("5");
    // The last number is the grid row where the item ends; refused cases carry 0 there, which is
    // not compared. In the formula-only case the name in row 3 moves up to row 2, so the item ends
    // at 2 and not at 3. The full-width ５ does not start a new finish: it is emptied, and row 2
    // stays in the item.
    const Case cases[] = {
        {"underlay rows below", {{ss::SiageCode, 1, five}, {ss::ZairyoName, 2, "a"}, {ss::ZairyoName, 3, "b"}}, 1, ItemRefusal::None, 3},
        {"up to the next finish", {{ss::SiageCode, 1, five}, {ss::ZairyoName, 2, "a"}, {ss::SiageCode, 3, "6"}}, 1, ItemRefusal::None, 2},
        {"a row of formulas only ends the item after the gaps close",
         {{ss::SiageCode, 1, five}, {ss::Zogensiki, 2, "1"}, {ss::ZairyoName, 3, "a"}}, 1, ItemRefusal::None, 2},
        {"started on an underlay row", {{ss::SiageCode, 1, five}, {ss::ZairyoName, 2, "a"}}, 2, ItemRefusal::NoFinish, 0},
        {"reserved code", {{ss::SiageCode, 1, "ZZZZZZZZZZ"}}, 1, ItemRefusal::Reserved, 0},
        {"lower-case z passes the reserved test but is used up", {{ss::SiageCode, 1, "zzzzzzzzzz"}}, 1, ItemRefusal::Exhausted, 0},
        {"full-width code text is emptied", {{ss::SiageCode, 1, five}, {ss::SiageCode, 2, QStringLiteral("５")}, {ss::ZairyoName, 2, "a"}},
         1, ItemRefusal::None, 2},
    };
    for (const Case& c : cases) {
        platform::GridModel g(ss::ColumnCount, 10);
        for (const auto& [col, row, t] : c.cells)
            g.setText(col, row, t);
        // The gaps have to be closed before the search, since the item's end is looked for in the
        // grid as it then stands.
        closeItemGaps(g);
        const ListItem item = findListItem(g, c.row, false);
        EXPECT_EQ(item.refusal, c.refusal) << c.name;
        if (c.refusal == ItemRefusal::None) {
            EXPECT_EQ(item.last, c.last) << c.name;
        }
    }
    // Shows where the cells go when a gap closes: the name moves from row 3 to row 2, next to
    // formula 1, while formula 2 stays behind on row 3.
    platform::GridModel g(ss::ColumnCount, 10);
    g.setText(ss::SiageCode, 1, QStringLiteral("5"));
    g.setText(ss::Zogensiki, 2, QStringLiteral("1"));
    g.setText(ss::ZairyoName, 3, QStringLiteral("a"));
    g.setText(ss::Zogensiki, 3, QStringLiteral("2"));
    closeItemGaps(g);
    EXPECT_EQ(g.text(ss::ZairyoName, 2), QStringLiteral("a")); // moved up under the finish
    EXPECT_EQ(g.text(ss::ZairyoName, 3), QString());
    EXPECT_EQ(g.text(ss::Zogensiki, 3), QStringLiteral("2")); // formulas stay
    const ListItem item = findListItem(g, 1, false);
    // No part code was typed, so the key holds three blanks for it, while the finish code 5 is
    // padded to ten digits.
    EXPECT_EQ(item.part, QStringLiteral("   "));
    EXPECT_EQ(item.finish, QStringLiteral("0000000005"));
}

TEV_DB_TEST_SUITE(RegisterTest);

} // namespace screen_register_test
