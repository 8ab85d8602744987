// The save of the open room on both backends: new finishes registered in the
// finish list, the differences with the list and the user's three choices,
// a failure at each write step leaving everything as it was, two sessions
// saving the same new finish, the lock time-out; and, without a database,
// the successors of finish codes and the results of the leave check.
#include "screen_fixture.h"

#include "takeoff/screen/lines.h"
#include "takeoff/screen/save.h"
#include "takeoff/screen/save_checks.h"

#include "app/name_caches.h"
#include "app/name_kinds.h"
#include "common/sjis_text.h"
#include "platform/db/storage_errors.h"
#include "support/failing_vfs.h"

#include <QFileInfo>

namespace screen_save_test {

using namespace takeoff::screen;
using platform::Value;
namespace ss = finishlist::layout::ss;

namespace {

// Stands in for the two questions a save puts to its caller. By default it agrees to take the
// list's values and lets each step pass. A test swaps in its own function to refuse, to start a
// second save while the first one waits, or to throw.
struct ScriptedCalls : SaveCalls {
    std::function<bool(const std::vector<JSInfoRow>&)> answer = [](const std::vector<JSInfoRow>&) { return true; };
    std::function<void(WriteStep)> step = [](WriteStep) {};
    // One entry per call of askReplace, in call order, so a test can check both how often the
    // dialog came up and which rows it showed.
    std::vector<std::vector<JSInfoRow>> asked;
    bool askReplace(const std::vector<JSInfoRow>& rows) override
    {
        // Recorded before the answer is worked out, so the rows stay on record whatever the
        // scripted answer does, a nested save included.
        asked.push_back(rows);
        return answer(rows);
    }
    // An exception thrown by step passes straight into the running save, which is how the failure
    // test breaks it at a chosen point.
    void beforeStep(WriteStep s) override { step(s); }
};

class ScreenSaveTest : public ScreenDbTest {
protected:
    // A room being typed: header row 1 and the grid's cells.
    static void typeRoom(OpenRoom& r, const QString& no, const std::vector<std::tuple<int, int, QString>>& cells)
    {
        // The state of a room that has not been stored yet: no key and the new-room mark set. A
        // successful save replaces both, a refused one must leave them, and the tests below check
        // each side of that.
        r.newRoom = true;
        r.heyaKey1 = 0;
        r.spD11.setText(2, 1, QStringLiteral("1"));
        r.spD11.setText(4, 1, no);
        // Entries 0 and 1 are the room's size, 4 the height and 5 the skirting in millimetres; 2
        // and 3 stay empty.
        r.txt = {QStringLiteral("5.00"), QStringLiteral("4.00"), {}, {}, QStringLiteral("2.40"), QStringLiteral("60")};
        // The column comes before the row, as in setText. Column 1 takes the part code, 3 the
        // finish code, 8 the finish or underlay name, 10 the spec name and 24 the formula.
        for (const auto& [col, row, t] : cells)
            r.ss.setText(col, row, t);
    }
    // Flattens the grid row by row into one list for comparing it before and after a save. The
    // length follows the last data row, so a row gained or lost shows up as well as a changed
    // cell.
    static QStringList gridTexts(const platform::GridModel& g)
    {
        QStringList out;
        for (int r = 1; r <= g.lastDataRow(); ++r)
            for (int c = 1; c <= ss::Keisen; ++c)
                out << g.text(c, r);
        return out;
    }
    // Gives a single value as text. The queries passed in have no ORDER BY, so their condition has
    // to match one row for the result to be definite.
    QString column(const QString& sql, const platform::db::Params& p = {})
    {
        return db_->scalar(sql, p).toDisplayText();
    }

    // Answers the message boxes and records them. As a fixture member it is made anew for each
    // test, so the last recorded message belongs to the test that reads it, though a test with
    // several rounds has to clear it itself.
    testsupport::ScriptedMessagesScope messages_;
};

TEST_P(ScreenSaveTest, NewFinishesAreRegisteredWithTheirLinesAndSpecRows)
{
    OpenRoom r;
    typeRoom(r, QStringLiteral("101"),
             {{1, 1, "1"}, {3, 1, "10"}, {8, 1, "床"}, {10, 1, "規格１"}, {10, 2, "規格２"}, {10, 3, "規格３"},
              {8, 4, "下地"}, {24, 1, "A*B"}, {24, 2, "S"}});
    ScriptedCalls calls;
    const SaveOutcome o = Chk_SListCode_B1_Main(r, *db_, SaveMode::InPlace, calls);
    ASSERT_TRUE(o.saved);
    // Counts finishes, not lines: one here, although the list gains two lines.
    EXPECT_EQ(o.registered, 1);
    EXPECT_EQ(r.heyaKey1, 1);
    EXPECT_FALSE(r.newRoom);
    // The typed codes are padded with zeros when stored, the part to three characters (1 becomes
    // 001) and the finish to ten (10 becomes 0000000010).
    const QString key = QStringLiteral("仕上表部位ｺｰﾄﾞ = '001' AND 仕上表仕上ｺｰﾄﾞ = '0000000010'");
    EXPECT_EQ(count(QStringLiteral("O_仕上ﾘｽﾄB1"), key), 2);
    EXPECT_EQ(column(QStringLiteral("SELECT 仕上ﾘｽﾄ部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE ") + key + QStringLiteral(" AND 枝番 = 1")),
              QStringLiteral("001"));
    EXPECT_EQ(column(QStringLiteral("SELECT 罫線指示 FROM O_仕上ﾘｽﾄB1 WHERE ") + key + QStringLiteral(" AND 枝番 = 2")),
              QStringLiteral("0"));
    // Trimmed here and in similar checks so that trailing blanks in the stored text do not matter.
    EXPECT_EQ(column(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE ") + key + QStringLiteral(" AND 枝番 = 2")).trimmed(),
              QStringLiteral("下地"));
    EXPECT_EQ(column(QStringLiteral("SELECT 規格名称３ FROM O_仕上ﾘｽﾄB2 WHERE 部位コード = '001' AND 枝番 = 1")).trimmed(),
              QStringLiteral("規格３"));
    // Two lines: the spec rows are not stored, the underlay line is line 2.
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("キー１ = 1")), 2);

    // Read again, the room shows its spec rows from the list.
    OpenRoom again;
    again.heyaKey1 = 1;
    readRoom(again, *db_);
    EXPECT_EQ(again.ss.text(ss::KikakuName, 2), QStringLiteral("規格２"));
    EXPECT_EQ(again.ss.text(ss::ZairyoName, 4), QStringLiteral("下地"));
    // The formula typed beside spec row 2 has to come back in that row although the row has no
    // stored line of its own.
    EXPECT_EQ(again.ss.text(ss::Zogensiki, 2), QStringLiteral("S"));

    // Saving the room again in the checking mode finds no difference.
    ScriptedCalls second;
    // If padding, trimming or the split into spec rows changed anything between writing and
    // reading, this save would see a difference and ask.
    EXPECT_TRUE(Chk_SListCode_B1_Main(again, *db_, SaveMode::Leave, second).saved);
    EXPECT_TRUE(second.asked.empty());
}

TEST_P(ScreenSaveTest, AMiscRoomRegistersItsFinishWithoutPartCode)
{
    OpenRoom r;
    r.category = Misc;
    // Part code 5 is typed, yet the finish is keyed under three blanks in both the list and the
    // room's line. The finish code is still padded to ten characters.
    typeRoom(r, QStringLiteral("1"), {{1, 1, "5"}, {3, 1, "3"}, {8, 1, "雑"}, {24, 1, "1"}});
    ScriptedCalls calls;
    ASSERT_TRUE(Chk_SListCode_B1_Main(r, *db_, SaveMode::InPlace, calls).saved);
    EXPECT_EQ(count(QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("仕上表部位ｺｰﾄﾞ = '   ' AND 仕上表仕上ｺｰﾄﾞ = '0000000003'")), 1);
    // Needs no condition because the room has stored a single line.
    EXPECT_EQ(column(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ部位 FROM O_仕上拾Ｄ９")), QStringLiteral("   "));
}

TEST_P(ScreenSaveTest, DifferencesWithTheListBringTheDialogAndEachChoiceDoesWhatItSays)
{
    struct Case {
        const char* name;
        bool replace;       // Frm_JSInfo
        int newCodesAnswer; // the question after "いいえ"
        bool saved;
        QString storedName; // 仕上名称 of the room's first line
        QString storedCode; // 仕上ﾘｽﾄｺｰﾄﾞ仕上 of the room's first line
    };
    // The list holds 床 under code 10 and the room types 壁. Taking the list's version stores 床
    // under 10. Refusing and then accepting new codes keeps 壁 and moves it to 11, the next code
    // after 10. Refusing both stores nothing.
    const std::vector<Case> cases = {
        {"replace by the list", true, 0, true, QStringLiteral("床"), QStringLiteral("0000000010")},
        {"register under a new code", false, platform::mb::Yes, true, QStringLiteral("壁"), QStringLiteral("0000000011")},
        {"cancel", false, platform::mb::No, false, {}, {}},
    };
    // In Shift-JIS the first letter takes one byte and each kanji two, so a部分 fills 1 + 2 + 2 = 5
    // bytes. The next kanji would need bytes 6 and 7, past the limit of 6, so the name ends there
    // and the finish code follows directly.
    db_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', 'a部分名称')"));
    modMstBuf::MstBuf names;
    // Loaded after the insert above, since the dialog's part name is expected to come from this
    // buffer.
    names.load(meisho::projectKind(meisho::NameTable::Bui), *db_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same list and no rooms. Otherwise a room stored by an earlier
        // case would break the check for zero rooms after the cancel, and code 11 would already be
        // taken.
        for (const char* t : {"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2"})
            db_->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        listFinish(QStringLiteral("001"), QStringLiteral("0000000010"), {QStringLiteral("床")});
        OpenRoom r;
        typeRoom(r, QStringLiteral("1"), {{1, 1, "1"}, {3, 1, "10"}, {8, 1, "壁"}, {24, 1, "A"}});
        ScriptedCalls calls;
        calls.answer = [&](const std::vector<JSInfoRow>&) { return c.replace; };
        // The second question follows only a refusal of the first, so an answer is set up only for
        // the two cases that refuse.
        if (!c.replace)
            messages_->answer(c.newCodesAnswer);
        SaveOptions options;
        options.names = &names;
        const SaveOutcome o = Chk_SListCode_B1_Main(r, *db_, SaveMode::Leave, calls, options);
        // One dialog with one row: the name is the only thing that differs from the list.
        ASSERT_EQ(calls.asked.size(), 1u);
        ASSERT_EQ(calls.asked[0].size(), 1u);
        EXPECT_EQ(calls.asked[0][0].item, QStringLiteral("仕上名称が一致しません"));
        EXPECT_EQ(calls.asked[0][0].row, QStringLiteral("00001"));
        // The part's name in 6 bytes, cut before the character it would split.
        EXPECT_EQ(calls.asked[0][0].list, QStringLiteral("a部分0000000010"));
        EXPECT_EQ(o.saved, c.saved);
        if (!c.saved) {
            EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 0);
            // The room still counts as not stored after the cancel, so a later save treats it as
            // new.
            EXPECT_TRUE(r.newRoom);
            continue;
        }
        EXPECT_EQ(column(QStringLiteral("SELECT 仕上名称 FROM O_仕上拾Ｄ９ WHERE キー２ = 1 AND キー３ = 1")).trimmed(), c.storedName);
        EXPECT_EQ(column(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ仕上 FROM O_仕上拾Ｄ９ WHERE キー２ = 1 AND キー３ = 1")), c.storedCode);
        if (c.newCodesAnswer == platform::mb::Yes) {
            // The grid shows the new code without its leading zeros, while the tables hold all ten
            // characters.
            EXPECT_EQ(r.ss.text(ss::SiageCode, 1), QStringLiteral("11"));
            EXPECT_EQ(count(QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("仕上表仕上ｺｰﾄﾞ = '0000000011'")), 1);
        }
    }
}

TEST_P(ScreenSaveTest, ARepeatedNewFinishIsRegisteredOnceAndItsLaterUseCompared)
{
    OpenRoom r;
    // Rows 1 and 2 both use finish 7, which the list does not have. Row 1 is the use that
    // registers it, with no underlay. Row 2 brings an underlay in row 3, so it is compared with
    // what row 1 is about to register and differs in the number of underlays.
    typeRoom(r, QStringLiteral("1"),
             {{1, 1, "1"}, {3, 1, "7"}, {8, 1, "床"}, {24, 1, "A"}, {1, 2, "1"}, {3, 2, "7"}, {8, 2, "床"}, {8, 3, "下地"},
              {24, 2, "B"}});
    ScriptedCalls calls;
    // Refuses the list's version, and the No below also refuses new codes, so the whole save is
    // cancelled.
    calls.answer = [](const std::vector<JSInfoRow>&) { return false; };
    messages_->answer(platform::mb::No);
    const SaveOutcome o = Chk_SListCode_B1_Main(r, *db_, SaveMode::Leave, calls);
    EXPECT_FALSE(o.saved);
    ASSERT_EQ(o.diffs.size(), 1u);
    // The difference is reported at the later use, because the first one defines the finish.
    EXPECT_EQ(o.diffs[0].row, 2);
    EXPECT_EQ(o.diffs[0].item, QStringLiteral("下地材の数"));
    // Cancelled: the registration made no line either.
    EXPECT_EQ(count(QStringLiteral("O_仕上ﾘｽﾄB1")), 0);
}

// The save drops the spec rows its rewrite of the room's lines left unused
// (kept by a line the room no longer has) and leaves spec rows of finishes
// the room never used as they are; rows a list line or a type room's line
// uses stay.
TEST_P(ScreenSaveTest, TheRewriteDropsOnlyTheSpecRowsItLeftUnused)
{
    listFinish(QStringLiteral("001"), QStringLiteral("0000000010"), {QStringLiteral("床")});
    OpenRoom r;
    typeRoom(r, QStringLiteral("1"),
             {{1, 1, "1"}, {3, 1, "10"}, {8, 1, "床"}, {8, 2, "下地1"}, {8, 3, "下地2"}, {24, 1, "A"}});
    ScriptedCalls calls;
    ASSERT_TRUE(Chk_SListCode_B1_Main(r, *db_, SaveMode::InPlace, calls).saved);
    // The finish row and its two underlays are each stored as a line carrying the finish's code,
    // numbered 1 to 3. These numbers are what ties a line to the spec rows inserted next.
    ASSERT_EQ(count(QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("キー１ = 1 AND 仕上仕上ｺｰﾄﾞ = '0000000010'")), 3);
    // Writes a spec row straight into the table, past the save, so that each row has exactly the
    // users named beside it.
    const auto spec = [&](const char* part, const char* finish, int eda) {
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES (?, ?, ?, '規格')"),
                     {Value(QString::fromUtf8(part)), Value(QString::fromUtf8(finish)), Value(eda)});
    };
    spec("001", "0000000010", 1); // the list line uses it
    spec("001", "0000000010", 3); // only the room's third line uses it
    spec("002", "0000000020", 1); // no line uses it, and this room never did
    spec("001", "0000000010", 2); // only a type room's line uses it
    // A type room's line numbered 2 for the same finish. It is the one remaining user of spec row
    // 2 once the room's second line is gone.
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (区分, キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ) "
                                "VALUES ('D9', 9, 1, 2, 2, '001', '0000000010')"));
    r.ss.setText(8, 2, QString());
    r.ss.setText(8, 3, QString());
    ASSERT_TRUE(Chk_SListCode_B1_Main(r, *db_, SaveMode::InPlace, calls).saved);
    QStringList left;
    auto rs = db_->query(QStringLiteral("SELECT 部位コード, 仕上コード, 枝番 FROM O_仕上ﾘｽﾄB2 ORDER BY 部位コード, 枝番"));
    for (; !rs->eof(); rs->moveNext())
        left << rs->value(0).toDisplayText() + u'/' + rs->value(1).toDisplayText() + u'/' + rs->value(2).toDisplayText();
    // Only 001/0000000010/3 is gone. The row of finish 20 has no user either, but it stays because
    // this save did not free it.
    EXPECT_EQ(left, (QStringList{QStringLiteral("001/0000000010/1"), QStringLiteral("001/0000000010/2"),
                                 QStringLiteral("002/0000000020/1")}));
}

TEST_P(ScreenSaveTest, AFailureAtAnyWriteStepLeavesTheDatabaseAndTheRoomAsTheyWere)
{
    listFinish(QStringLiteral("001"), QStringLiteral("0000000010"), {QStringLiteral("床")});
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 仕上名称, 増減式) VALUES ('D9', 1, 1, 1, '旧', 'X')"));
    // The grid typed below gives each of these steps work: a name that differs from the list, an
    // unlisted finish and a memory row. There is no reset between rounds, because each failed save
    // has to leave the database as the next round needs it.
    const WriteStep steps[] = {WriteStep::Register, WriteStep::NewCodes, WriteStep::Header, WriteStep::Memory,
                               WriteStep::Lines,    WriteStep::Replace,  WriteStep::Cleanup};
    for (WriteStep failing : steps) {
        SCOPED_TRACE(int(failing));
        // Replacing by the list and giving new codes exclude each other, so the dialog is refused
        // only in the round that has to reach the new-codes step.
        const bool newCodes = failing == WriteStep::NewCodes;
        OpenRoom r;
        r.heyaKey1 = 1;
        readRoom(r, *db_);
        // Removes the line just read from the database, so that the grid holds only what is typed
        // here.
        r.ss.clearAll();
        // Row 1 uses listed finish 10 under another name, which brings up the dialog. Row 2 uses
        // finish 5 under part 2, which is not in the list and has to be registered.
        r.ss.setText(1, 1, QStringLiteral("1"));
        r.ss.setText(3, 1, QStringLiteral("10"));
        r.ss.setText(8, 1, QStringLiteral("壁"));
        r.ss.setText(24, 1, QStringLiteral("A"));
        r.ss.setText(1, 2, QStringLiteral("2"));
        r.ss.setText(3, 2, QStringLiteral("5"));
        r.ss.setText(8, 2, QStringLiteral("新"));
        r.memory.setText(1, 1, QStringLiteral("G"));
        r.memory.setText(2, 1, QStringLiteral("1"));
        // Taken after all the preparation and just before the save, so any difference afterwards
        // comes from the save.
        const QStringList before = snapshot();
        const QStringList typed = gridTexts(r.ss);
        ScriptedCalls calls;
        calls.answer = [&](const std::vector<JSInfoRow>&) { return !newCodes; };
        if (newCodes)
            messages_->answer(platform::mb::Yes);
        // Without this a save that stopped early for another reason would also be unsaved and
        // unchanged, and the round would prove nothing about its step.
        bool reached = false;
        calls.step = [&](WriteStep s) {
            if (s == failing) {
                reached = true;
                throw platform::Error(5, QStringLiteral("injected"));
            }
        };
        const SaveOutcome o = Chk_SListCode_B1_Main(r, *db_, SaveMode::Leave, calls);
        EXPECT_TRUE(reached);
        EXPECT_FALSE(o.saved);
        EXPECT_EQ(snapshot(), before);
        // Replacing by the list and giving new codes both change cells of the grid, so a rollback
        // of the database is not enough: the typed texts have to be put back too.
        EXPECT_EQ(gridTexts(r.ss), typed);
        EXPECT_EQ(r.heyaKey1, 1);
        EXPECT_FALSE(r.newRoom);
        ASSERT_FALSE(messages_->calls().empty());
        // The error's own text reaches the user unchanged.
        EXPECT_EQ(messages_->calls().back().text, QStringLiteral("injected"));
    }
}

// The disk fills up under the save (SQLite), or the server takes no writes
// (PostgreSQL): the user reads what happened and that nothing was saved,
// under the screen's title, and nothing is written.
TEST_P(ScreenSaveTest, AFullDiskOrAReadOnlyServerIsToldUnderTheScreensTitleAndWritesNothing)
{
    listFinish(QStringLiteral("001"), QStringLiteral("0000000010"), {QStringLiteral("床")});
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"));
    OpenRoom r;
    r.heyaKey1 = 1;
    readRoom(r, *db_);
    r.ss.setText(1, 1, QStringLiteral("1"));
    r.ss.setText(3, 1, QStringLiteral("10"));
    r.ss.setText(8, 1, QStringLiteral("床"));
    r.ss.setText(24, 1, QStringLiteral("A*B"));
    // Read through db_, whose connection was opened before the failing layer exists. The failure
    // is meant to hit only the second connection.
    const QStringList before = snapshot();
    testsupport::FailingVfs vfs;
    auto c = connect(QStringLiteral("Q80_物件")); // its files through the failing layer
    platform::db::StorageFailure expected = platform::db::StorageFailure::DiskFull;
    ScriptedCalls calls;
    if (backend() == platform::db::Backend::Sqlite) {
        // The failure is tied to the database's file name.
        vfs.fail(QFileInfo(settingsFor(QStringLiteral("Q80_物件")).file).fileName(), testsupport::FailingVfs::Mode::DiskFull);
    } else {
        expected = platform::db::StorageFailure::ReadOnly;
        // Applies to this session alone, so db_ can still be used for the checks that follow.
        c->driver().exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    }
    EXPECT_FALSE(Chk_SListCode_B1_Main(r, *c, SaveMode::InPlace, calls).saved);
    // Ends the simulated failure before the connection is closed and the tables are read again.
    // The connection is then dropped while the failing layer it was opened through still exists.
    vfs.fail(QString(), testsupport::FailingVfs::Mode::None);
    c.reset();
    ASSERT_FALSE(messages_->calls().empty());
    // The message names a file only for SQLite. On the server there is no file to show, so the
    // expected text is built with an empty name.
    const QString file = backend() == platform::db::Backend::Sqlite ? settingsFor(QStringLiteral("Q80_物件")).file : QString();
    EXPECT_EQ(messages_->calls().back().text, platform::db::storageFailureText(expected, 0, file))
        << messages_->calls().back().text.toStdString();
    EXPECT_EQ(messages_->calls().back().title, QStringLiteral("仕上拾い"));
    EXPECT_EQ(snapshot(), before);
}

TEST_P(ScreenSaveTest, TwoSessionsSavingTheSameNewFinishGetDistinctKeysAndOneFinish)
{
    listFinish(QStringLiteral("001"), QStringLiteral("0000000005"), {QStringLiteral("床")});
    auto other = connect(QStringLiteral("Q80_物件"));
    // Both sides give up after a while, so if one save blocks the other the test fails instead of
    // hanging.
    other->setCommandTimeout(5);
    db_->setCommandTimeout(5);
    OpenRoom a;
    // Row 1 differs from the list, which makes the dialog appear and gives the other session its
    // moment. Row 2 holds finish 20, which is not listed when the first save is planned.
    typeRoom(a, QStringLiteral("1"), {{1, 1, "1"}, {3, 1, "5"}, {8, 1, "壁"}, {24, 1, "A"}, {1, 2, "1"}, {3, 2, "20"},
                                      {8, 2, "新"}, {24, 2, "B"}});
    ScriptedCalls calls;
    int asked = 0;
    calls.answer = [&](const std::vector<JSInfoRow>&) {
        // Only the first dialog starts the other save. The second dialog comes from planning again
        // and is just answered.
        if (++asked == 1) {
            // While A's dialog waits, B saves a room with the same new finish.
            OpenRoom b;
            typeRoom(b, QStringLiteral("2"), {{1, 1, "1"}, {3, 1, "20"}, {8, 1, "新"}, {24, 1, "C"}});
            ScriptedCalls bc;
            // This can succeed only if the first save holds no blocking lock while its dialog is
            // open. The dialog may stay open for as long as the user likes, so nothing may be
            // locked during it.
            EXPECT_TRUE(Chk_SListCode_B1_Main(b, *other, SaveMode::InPlace, bc).saved);
            EXPECT_EQ(b.heyaKey1, 1);
        }
        return true;
    };
    const SaveOutcome o = Chk_SListCode_B1_Main(a, *db_, SaveMode::Leave, calls);
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(asked, 2); // planned again after B registered the finish
    // Finish 20 was new in the first plan but is in the list by the second, so this save has
    // nothing left to register.
    EXPECT_EQ(o.registered, 0);
    // The other session took key 1 meanwhile. The key therefore has to be chosen after the dialog,
    // not when the save begins.
    EXPECT_EQ(a.heyaKey1, 2);
    EXPECT_EQ(count(QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("仕上表仕上ｺｰﾄﾞ = '0000000020'")), 1);
    EXPECT_EQ(count(QStringLiteral("O_仕上ﾘｽﾄB1")), 2);
    // The finishes 5 and 20 hold one list line each, and the two lines must not share a key.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(DISTINCT キー１) FROM O_仕上ﾘｽﾄB1")).toInt(), 2);
}

// Two estimators change the formulas of two rooms at once: on the server
// the second save goes through while the first one is still writing (the
// room's record lock, not a lock of the whole table, keeps two saves of one
// room apart); an SQLite file has one writer at a time, so there the second
// one waits and, given up, is told so. A save that registers a finish keeps
// every other save off on both.
TEST_P(ScreenSaveTest, SavesOfTwoRoomsGoTogetherOnTheServer)
{
    listFinish(QStringLiteral("001"), QStringLiteral("0000000010"), {QStringLiteral("床")});
    // The two rooms are stored in turn and get the keys 1 and 2 used below.
    for (const char* no : {"1", "2"}) {
        OpenRoom r;
        typeRoom(r, QString::fromLatin1(no), {{1, 1, "1"}, {3, 1, "10"}, {8, 1, "床"}, {24, 1, "A"}});
        ScriptedCalls calls;
        ASSERT_TRUE(Chk_SListCode_B1_Main(r, *db_, SaveMode::InPlace, calls).saved);
    }
    auto other = connect(QStringLiteral("Q80_物件"));
    // The second save runs inside a step of the first one, on the same thread. If it has to wait,
    // the first cannot go on until it gives up, so without a time-out the test would stand still
    // for good.
    other->setCommandTimeout(2);
    // Each room has a single line, so the key alone picks out one formula.
    const auto formula = [&](long long key) {
        return column(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９ WHERE キー１ = ?"), {Value(key)}).trimmed();
    };
    const bool server = backend() == platform::db::Backend::Postgres;
    struct Case {
        const char* name;
        const char* secondFinish; // what the second save types (20: a new finish it registers)
        bool together;
    };
    const Case cases[] = {{"formulas only", "10", server}, {"a new finish", "20", false}};
    int round = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Makes the formulas differ between rounds (A+1, then A+2), so a value left from the round
        // before cannot pass for a new one.
        ++round;
        OpenRoom a;
        a.heyaKey1 = 1;
        readRoom(a, *db_);
        a.ss.setText(24, 1, QStringLiteral("A+%1").arg(round));
        ScriptedCalls calls;
        bool secondSaved = false;
        calls.step = [&](WriteStep s) {
            // The second save starts at this one step, when the first is already in the middle of
            // its writing.
            if (s != WriteStep::Lines)
                return;
            // While the first save writes its lines, the second room is saved.
            OpenRoom b;
            b.heyaKey1 = 2;
            readRoom(b, *other);
            // Finish 10 is what the room already has, so the first case changes only the formula.
            // Finish 20 is unknown to the list and makes the second save register it.
            b.ss.setText(3, 1, QString::fromLatin1(k.secondFinish));
            b.ss.setText(24, 1, QStringLiteral("B+%1").arg(round));
            ScriptedCalls bc;
            secondSaved = Chk_SListCode_B1_Main(b, *other, SaveMode::InPlace, bc).saved;
        };
        // Otherwise a message from the round before could be taken for this round's.
        messages_->clear();
        // The first save must come through in every case, whether the second went beside it or
        // gave up.
        ASSERT_TRUE(Chk_SListCode_B1_Main(a, *db_, SaveMode::InPlace, calls).saved);
        EXPECT_EQ(formula(1), QStringLiteral("A+%1").arg(round));
        EXPECT_EQ(secondSaved, k.together);
        if (k.together) {
            EXPECT_EQ(formula(2), QStringLiteral("B+%1").arg(round));
        } else {
            ASSERT_FALSE(messages_->calls().empty());
            EXPECT_EQ(messages_->calls().back().text, QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。"));
            // Being told to wait also means that nothing of the second room was written.
            EXPECT_NE(formula(2), QStringLiteral("B+%1").arg(round));
        }
    }
}

// A save that takes out a line using no finish (no part code) leaves no
// spec rows unused: on the server it goes beside the save of
// another room instead of taking the update locks.
TEST_P(ScreenSaveTest, ALineWithoutAFinishTakenOutKeepsSavesTogether)
{
    if (backend() != platform::db::Backend::Postgres)
        GTEST_SKIP() << "an SQLite file has one writer at a time";
    listFinish(QStringLiteral("001"), QStringLiteral("0000000010"), {QStringLiteral("床")});
    OpenRoom r1, r2;
    // Row 1 has a formula but neither part nor finish code, and is still stored as a line. Row 2
    // is an ordinary line with finish 10.
    typeRoom(r1, QStringLiteral("1"), {{24, 1, "3"}, {1, 2, "1"}, {3, 2, "10"}, {8, 2, "床"}, {24, 2, "A"}});
    typeRoom(r2, QStringLiteral("2"), {{1, 1, "1"}, {3, 1, "10"}, {8, 1, "床"}, {24, 1, "B"}});
    for (OpenRoom* r : {&r1, &r2}) {
        ScriptedCalls calls;
        ASSERT_TRUE(Chk_SListCode_B1_Main(*r, *db_, SaveMode::InPlace, calls).saved);
    }
    const auto lines = [&] { return db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE キー１ = 1")).toInt(); };
    ASSERT_EQ(lines(), 2);
    auto other = connect(QStringLiteral("Q80_物件"));
    other->setCommandTimeout(2);
    OpenRoom a;
    a.heyaKey1 = 1;
    readRoom(a, *db_);
    // The formula was all that row 1 held, so emptying it takes the line out of the room.
    a.ss.setText(24, 1, QString());
    bool secondSaved = false;
    ScriptedCalls calls;
    calls.step = [&](WriteStep s) {
        if (s != WriteStep::Lines)
            return;
        OpenRoom b;
        b.heyaKey1 = 2;
        readRoom(b, *other);
        b.ss.setText(24, 1, QStringLiteral("B+1"));
        ScriptedCalls bc;
        secondSaved = Chk_SListCode_B1_Main(b, *other, SaveMode::InPlace, bc).saved;
    };
    ASSERT_TRUE(Chk_SListCode_B1_Main(a, *db_, SaveMode::InPlace, calls).saved);
    EXPECT_EQ(lines(), 1);
    // Had the first save taken the update locks for its clean-up, the second would have run into
    // its time-out and stayed unsaved.
    EXPECT_TRUE(secondSaved);
}

TEST_P(ScreenSaveTest, ALockHeldElsewhereTimesOutWithTheMessageAndWritesNothing)
{
    auto other = connect(QStringLiteral("Q80_物件"));
    // Holds the finish list's update lock in an open transaction. The room typed below has an
    // unlisted finish, so its save needs that lock to register it.
    other->beginTransWithUpdateLock(QStringLiteral("O_仕上ﾘｽﾄB1"));
    db_->setCommandTimeout(1);
    OpenRoom r;
    typeRoom(r, QStringLiteral("1"), {{1, 1, "1"}, {3, 1, "5"}, {8, 1, "床"}, {24, 1, "A"}});
    ScriptedCalls calls;
    EXPECT_FALSE(Chk_SListCode_B1_Main(r, *db_, SaveMode::InPlace, calls).saved);
    // Released before the checks, so that they read the tables with no foreign lock in the way.
    other->rollbackTrans();
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。"));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 0);
    EXPECT_EQ(count(QStringLiteral("O_仕上ﾘｽﾄB1")), 0);
    EXPECT_TRUE(r.newRoom);
}

TEST_P(ScreenSaveTest, ReservedCodesAndLongSpecRunsAreRefusedBeforeAnyWrite)
{
    OpenRoom r;
    // Row 1 is valid and row 3 has the reserved code. One bad row refuses the whole room, and the
    // message begins with that row's number.
    typeRoom(r, QStringLiteral("1"), {{1, 1, "1"}, {3, 1, "5"}, {8, 1, "床"}, {1, 3, "1"}, {3, 3, "ZZZZZZZZZZ"}, {8, 3, "x"}});
    ScriptedCalls calls;
    EXPECT_FALSE(Chk_SListCode_B1_Main(r, *db_, SaveMode::InPlace, calls).saved);
    EXPECT_TRUE(messages_->calls().back().text.startsWith(QStringLiteral("3行目:")));
    OpenRoom spec;
    typeRoom(spec, QStringLiteral("1"), {{1, 1, "1"}, {3, 1, "5"}, {8, 1, "床"}});
    // Rows 2 to 51 are 50 rows. Together with the finish's own row, which is the first of its spec
    // rows, the run is 51 long, one more than the 50 allowed.
    for (int row = 2; row <= 51; ++row)
        spec.ss.setText(ss::KikakuName, row, QStringLiteral("規格"));
    EXPECT_FALSE(Chk_SListCode_B1_Main(spec, *db_, SaveMode::InPlace, calls).saved);
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("規格行は５０行までしか入力できません"));
    // Covers both refused rooms: neither left a header.
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 0);
}

// ---- without a database ----

TEST(FinishCodeSuccessor, CountsInBase36OrDigitsAndStopsBeforeTheReservedCode)
{
    // Without automatic numbering the code counts in base 36, so 9 is followed by A, Z carries to
    // 10, and az, read as capitals, becomes B0. With it a code of digits counts in tens, 9 to 10,
    // but one with a letter, or ten nines with no digits left, goes on in base 36. Results have no
    // leading zeros. The code after ZZZZZZZZZY would be the reserved one, so there is none and the
    // result is empty.
    struct Case {
        const char* code;
        bool autoNum;
        const char* next;
    } cases[] = {
        {"", false, "1"},
        {"0000000009", false, "A"},
        {"000000000Z", false, "10"},
        {"00000000az", false, "B0"},
        {"0000000009", true, "10"},
        {"000000000A", true, "B"},
        {"9999999999", true, "999999999A"},
        {"ZZZZZZZZZX", false, "ZZZZZZZZZY"},
        {"ZZZZZZZZZY", false, ""},
        {"ZZZZZZZZZZ", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextFinishCode(QString::fromUtf8(c.code), c.autoNum), QString::fromUtf8(c.next)) << c.code;
}

// Counts the requests the leave check makes of the screen, so that a test can tell one request
// from none or a repeated one.
struct LeaveCalls0 : LeaveCalls {
    int enabled = 0, editor = 0, memoryRow = 0;
    void enableMoveButtons() override { ++enabled; }
    void openShapeEditor() override { ++editor; }
    void focusMemoryRow(int row) override { memoryRow = row; }
};

TEST(LeaveCheck, ResultsZeroToThreeWithTheirMessages)
{
    // Result 0 means the room passes. 1 comes when nothing was entered or the user agrees to leave
    // lines without a header. 2 sends the user back to the input, and 3 does so for the memory
    // rows.
    struct Case {
        const char* name;
        std::function<void(OpenRoom&)> setup;
        int answer; // the next box's answer, 0 none
        int result;
        QString message; // start of the last message, empty: none
        int editor;
    };
    // The smallest header that passes, a room number and a size of 5.00 by 4.00, so that a case
    // gets past the header check to the one it is about.
    auto header = [](OpenRoom& r) {
        r.spD11.setText(4, 1, QStringLiteral("1"));
        r.txt[0] = QStringLiteral("5.00");
        r.txt[1] = QStringLiteral("4.00");
    };
    const std::vector<Case> cases = {
        {"nothing entered", [](OpenRoom&) {}, 0, 1, {}, 0},
        {"lines without header, yes", [](OpenRoom& r) { r.ss.setText(24, 1, QStringLiteral("A")); }, platform::mb::Yes, 1,
         QStringLiteral("仕上部屋データが未記入"), 0},
        {"lines without header, no", [](OpenRoom& r) { r.ss.setText(24, 1, QStringLiteral("A")); }, platform::mb::No, 2,
         QStringLiteral("仕上部屋データが未記入"), 0},
        {"full-width room number", [](OpenRoom& r) {
             // The digits are full-width, and with them the number counts as not entered. The
             // filled room name does not make up for it.
             r.spD11.setText(4, 1, QStringLiteral("１２"));
             r.spD11.setText(5, 1, QStringLiteral("室"));
         }, 0, 2, QStringLiteral("部屋ＮＯが未入力です"), 0},
        {"a shape that cannot be", [&](OpenRoom& r) {
             header(r);
             // The cut is 6.0 along a side of only 5.00. The shape editor is opened besides the
             // message, as the editor count of 1 shows.
             r.shape.cuts[0] = {1, 6.0, 1.0, 0};
         }, 0, 2, QStringLiteral("部屋形状を見直してください"), 1},
        {"an exterior room skips the shape", [&](OpenRoom& r) {
             header(r);
             r.category = Exterior;
             // The same impossible cut as above, but here it is neither reported nor does it open
             // the editor.
             r.shape.cuts[0] = {1, 6.0, 1.0, 0};
         }, 0, 0, {}, 0},
        {"a repeated memory symbol", [&](OpenRoom& r) {
             header(r);
             r.memory.setText(1, 2, QStringLiteral("G"));
             r.memory.setText(1, 5, QStringLiteral("G"));
         }, 0, 3, QStringLiteral("2行目と5行目の記号が重複しています"), 0},
        {"formulas without the first finish code", [&](OpenRoom& r) {
             header(r);
             r.ss.setText(24, 1, QStringLiteral("A"));
         }, 0, 2, QStringLiteral("1行目の仕上ﾘｽﾄｺｰﾄﾞが未入力です"), 0},
        {"the reserved code in row 3", [&](OpenRoom& r) {
             header(r);
             r.ss.setText(3, 1, QStringLiteral("1"));
             // Row 1 has a finish code, so the check for a missing first code passes and the
             // reserved code is found in row 3.
             r.ss.setText(3, 3, QStringLiteral("ZZZZZZZZZZ"));
         }, 0, 2, QStringLiteral("3行目:"), 0},
        {"a room that passes", [&](OpenRoom& r) {
             header(r);
             r.ss.setText(1, 1, QStringLiteral("1"));
             r.ss.setText(3, 1, QStringLiteral("1"));
             r.ss.setText(8, 1, QStringLiteral("床"));
             r.ss.setText(16, 1, QStringLiteral("1"));
             r.ss.setText(24, 1, QStringLiteral("S"));
         }, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One scope per case, so that an empty list of calls really means this case showed no box.
        testsupport::ScriptedMessagesScope messages;
        if (c.answer)
            messages->answer(c.answer);
        OpenRoom r;
        c.setup(r);
        LeaveCalls0 calls;
        EXPECT_EQ(Chk_D1D9InpData(r, calls), c.result);
        // The text streamed after the check is built only when the check fails, so back() is not
        // called on an empty list.
        if (c.message.isEmpty())
            EXPECT_TRUE(messages->calls().empty()) << messages->calls().back().text.toStdString();
        else {
            ASSERT_FALSE(messages->calls().empty());
            EXPECT_TRUE(messages->calls().back().text.startsWith(c.message)) << messages->calls().back().text.toStdString();
        }
        // The move buttons are released once when the user has to stay (2 and 3), and not at all
        // when leaving goes ahead (0 and 1).
        EXPECT_EQ(calls.enabled, c.result >= 2 ? 1 : 0);
        EXPECT_EQ(calls.editor, c.editor);
    }
}

} // namespace

TEV_DB_TEST_SUITE(ScreenSaveTest);

} // namespace screen_save_test
