// The calculation backup and its restore, the room copies and their
// restore, on both backends and through the two restore dialogs.
#include "shell/calc_backup.h"
#include "shell/ui/restore_dialogs.h"
#include "shell/room_backup.h"
#include "shell_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

namespace backup_test {

using platform::Value;
namespace mb = platform::mb;

namespace {

class BackupTest : public shelltest::ShellTest {
protected:
    void addRoom(int key, const QString& floor1, const QString& no, const QString& place, int lines, int key2 = 1)
    {
        project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, キー２, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, 場所名称, "
                                         "D1_Chk, 左上X, ＬＯＧＩＮ, 排他区分) VALUES (?, ?, ?, '01', ?, ?, ?, 1, 12.5, ?, 1)"),
                          {Value(key), Value(key2), Value(floor1), Value(no), Value(QStringLiteral("部屋") + no), Value(place),
                           Value(shelltest::kMe)});
        for (int l = 1; l <= lines; ++l)
            project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 増減式, 場所名称, ＳＥＱＮＯ) "
                                             "VALUES (?, 1, ?, ?, ?, 7)"),
                              {Value(key), Value(l), Value(QStringLiteral("%1*2").arg(l)), Value(place)});
    }
    void addTimberAndFittings(int key)
    {
        project_->execute(QStringLiteral("INSERT INTO O_木材拾E1 (キー１, 部屋名称) VALUES (?, '木')"), {Value(key)});
        project_->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, 建具記号) VALUES (?, 'AW')"), {Value(key)});
    }
    QStringList rooms()
    {
        return column(*project_, QStringLiteral("SELECT CAST(キー１ AS varchar(10)) || ':' || 部屋ＮＯ || ':' || "
                                                "ISNULL(場所名称, '-') || ':' || ISNULL(CAST(D1_Chk AS varchar(3)), 'null') "
                                                "FROM O_仕上拾Ｄ１ ORDER BY キー１"));
    }
    QStringList lines()
    {
        return column(*project_, QStringLiteral("SELECT CAST(キー１ AS varchar(10)) || ':' || 増減式 || ':' || 場所名称 "
                                                "FROM O_仕上拾Ｄ９ ORDER BY キー１, キー３"));
    }
    QStringList keys() { return column(*project_, QStringLiteral("SELECT キー FROM Backup情報 ORDER BY キー")); }
    long long count(const QString& table)
    {
        return project_->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    static QDateTime at(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi, 30)); }
};

TEST_P(BackupTest, KeepsThreeGenerationsAndRestoresOnlyTheChosenGroupsAsTheyStood)
{
    addRoom(1, "1F", "101", "北", 2);
    addTimberAndFittings(1);
    ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2007, 1, 3, 9, 5)));
    EXPECT_EQ(column(*project_, "SELECT Backup日付 FROM Backup情報"), QStringList{"07年01月03日  09時05分"});

    // Three more generations: the oldest goes from the register and from every table.
    project_->execute("DELETE FROM O_仕上拾Ｄ１");
    project_->execute("DELETE FROM O_仕上拾Ｄ９");
    addRoom(5, "1F", "105", "南", 1);
    ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2026, 12, 15, 22, 14)));
    ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2026, 12, 16, 8, 0)));
    ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2026, 12, 17, 8, 0)));
    EXPECT_EQ(keys(), (QStringList{"2612152214", "2612160800", "2612170800"}));
    EXPECT_EQ(count("O_仕上拾Ｄ１Backup WHERE Backup日付 = '0701030905'"), 0);
    EXPECT_EQ(count("O_仕上拾Ｄ１Backup"), 3);

    // Restore of the finish group alone from the second generation.
    project_->execute("DELETE FROM O_仕上拾Ｄ１");
    project_->execute("DELETE FROM O_仕上拾Ｄ９");
    project_->execute("DELETE FROM O_木材拾E1");
    addRoom(9, "2F", "201", "東", 0);
    shell::CalcDataRestore(s_, *project_, "2612160800", false, true, false);
    EXPECT_EQ(rooms(), QStringList{"5:105:南:null"}); // check mark left at its default in this edition
    EXPECT_EQ(lines(), QStringList{"5:1*2:南"});
    EXPECT_EQ(count("O_木材拾E1"), 0);      // timber not chosen: untouched
    EXPECT_EQ(count("O_建具拾１"), 1);

    s_.kihonJohoOpt = 1;
    shell::CalcDataRestore(s_, *project_, "2612160800", true, true, true);
    EXPECT_EQ(rooms(), QStringList{"5:105:南:1"});
    EXPECT_EQ(count("O_木材拾E1"), 1);
    EXPECT_EQ(project_->scalar("SELECT 左上X FROM O_仕上拾Ｄ１").toDouble(), 12.5);
}

TEST_P(BackupTest, BackupModeOneWritesNothingAndTheSameMinuteReplacesItsGeneration)
{
    project_->execute("INSERT INTO オプションＶ２ (ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ) VALUES ('1')");
    addRoom(1, "1F", "101", "北", 1);
    int shown = 0;
    shell::BackupProgress progress;
    progress.show = [&](const QString&, const QString&) { ++shown; };
    EXPECT_FALSE(shell::CalcDataBackup(*project_, at(2026, 1, 1, 10, 0), progress));
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(keys().isEmpty());

    project_->execute("UPDATE オプションＶ２ SET ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ = '0'");
    int last = -1;
    progress.setValue = [&](int v) { last = v; };
    ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2026, 1, 1, 10, 0), progress));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(last, 100);
    addRoom(2, "1F", "102", "西", 1);
    ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2026, 1, 1, 10, 0)));
    EXPECT_EQ(keys(), QStringList{"2601011000"});
    EXPECT_EQ(count("O_仕上拾Ｄ１Backup"), 2);
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(BackupTest, ARestoreThatFailsHalfWayLeavesTheProjectAsItWas)
{
    addRoom(1, "1F", "101", "北", 2);
    addTimberAndFittings(1);
    ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2026, 2, 1, 9, 0)));
    project_->execute("DELETE FROM O_仕上拾Ｄ１");
    addRoom(3, "3F", "301", "中", 1);
    addTimberAndFittings(3);
    const QStringList roomsBefore = rooms(), linesBefore = lines();
    project_->dropTable("O_木材拾E91Backup"); // the last table of the restore cannot be read

    EXPECT_THROW(shell::CalcDataRestore(s_, *project_, "2602010900", true, true, true), platform::Error);
    EXPECT_FALSE(project_->inTransaction());
    EXPECT_EQ(rooms(), roomsBefore);
    EXPECT_EQ(lines(), linesBefore);
    EXPECT_EQ(count("O_建具拾１"), 2);
    EXPECT_EQ(count("O_木材拾E1"), 2);

    // Through the dialog the same failure is a box, and the dialog stays.
    messages_->answer(mb::Yes);
    dlg_CalcDataRestore dlg(s_, *project_, shelltest::kProject);
    dlg.comOK->click();
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[1].icon, mb::Critical);
    EXPECT_EQ(rooms(), roomsBefore);
}

// A generation taken while its take-off lines could not be copied holds the
// rooms and no line: its restore keeps the lines the project holds and says
// so, where emptying them would lose every line typed. A generation without
// rooms empties them as it empties the rooms.
TEST_P(BackupTest, AGenerationWithoutTakeoffLinesKeepsTheLinesOfTheProject)
{
    addRoom(1, "1F", "101", "北", 2);
    const auto refuseLines = [](const shell::BackupTable& t, int) {
        if (t.source == QStringLiteral("O_仕上拾Ｄ９"))
            throw platform::Error(platform::err::IntegrityViolation, QStringLiteral("制約違反"));
    };
    ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2026, 3, 1, 9, 0), {}, refuseLines));
    project_->execute("DELETE FROM O_仕上拾Ｄ１");
    project_->execute("DELETE FROM O_仕上拾Ｄ９");
    addRoom(1, "1F", "101", "南", 3);
    const QStringList typed = lines();
    messages_->clear();
    messages_->answer(mb::Yes);
    {
        dlg_CalcDataRestore dlg(s_, *project_, shelltest::kProject);
        dlg.chkC1->setChecked(false);
        dlg.chkE1->setChecked(false);
        dlg.comOK->click();
    }
    EXPECT_EQ(rooms(), QStringList{"1:101:北:null"});
    EXPECT_EQ(lines(), typed);
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[1].icon, mb::Information);
    EXPECT_EQ(messages_->calls()[1].text,
              QStringLiteral("データ復旧が終了しました。\rこのﾊﾞｯｸｱｯﾌﾟには仕上拾いの明細がないため、現在の明細はそのまま残しました。"));

    project_->execute("DELETE FROM O_仕上拾Ｄ１");
    project_->execute("DELETE FROM O_仕上拾Ｄ９");
    ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2026, 3, 2, 9, 0)));
    addRoom(2, "1F", "102", "西", 1);
    EXPECT_FALSE(shell::CalcDataRestore(s_, *project_, "2603020900", false, true, false));
    EXPECT_TRUE(rooms().isEmpty());
    EXPECT_TRUE(lines().isEmpty());
}

// Failures injected before the copies of a table: the take-off lines are
// tried again after a time-out (four attempts at most) and, when they still
// fail, the generation goes on without them behind a titled box; another
// table's failure takes its generation with it.
TEST_P(BackupTest, TakeoffLinesAreTriedAgainAfterATimeOutOtherTablesEndTheBackup)
{
    const platform::Error timeout(platform::err::Timeout, QStringLiteral("タイムアウトに達しました。"));
    const platform::Error refused(platform::err::IntegrityViolation, QStringLiteral("制約違反"));
    struct Case {
        const char* name;
        QString table;          // the table whose copies fail
        int failures;           // how many attempts fail in a row
        const platform::Error* error;
        int attempts;           // attempts made on that table
        bool taken;             // the generation kept
        long long lines;        // rows of the take-off lines in the generation
        QString title;          // the box's title; "" no box when boxes is 0
        int boxes;
    };
    const Case cases[] = {
        {"lines time out twice", "O_仕上拾Ｄ９", 2, &timeout, 3, true, 2, "", 0},
        {"lines time out four times", "O_仕上拾Ｄ９", 9, &timeout, 4, true, 0, "modDBCommon BackupD9", 1},
        {"lines refused", "O_仕上拾Ｄ９", 9, &refused, 1, true, 0, "modDBCommon BackupD9", 1},
        {"timber times out", "O_木材拾E9", 9, &timeout, 1, false, 0, "", 1},
    };
    addRoom(1, "1F", "101", "北", 2);
    addTimberAndFittings(1);
    project_->execute("INSERT INTO O_木材拾E9 (キー１, キー２) VALUES (1, 1)");
    int minute = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        messages_->clear();
        int tries = 0, last = -1;
        bool closed = false;
        shell::BackupProgress progress;
        progress.setValue = [&](int v) { last = v; };
        progress.close = [&] { closed = true; };
        const auto inject = [&](const shell::BackupTable& t, int attempt) {
            if (t.source != k.table)
                return;
            tries = attempt;
            if (attempt <= k.failures)
                throw *k.error;
        };
        const QDateTime when = at(2026, 4, 1, 9, ++minute);
        const QString key = shell::GenerationKey(when);
        EXPECT_EQ(shell::CalcDataBackup(*project_, when, progress, inject), k.taken);
        EXPECT_EQ(tries, k.attempts);
        EXPECT_EQ(keys().contains(key), k.taken);
        EXPECT_EQ(count("O_仕上拾Ｄ９Backup WHERE Backup日付 = '" + key + "'"), k.lines);
        // The tables after the failing one are copied when the generation is kept.
        EXPECT_EQ(count("O_木材拾E91Backup WHERE Backup日付 = '" + key + "'") + count("O_木材拾E1Backup WHERE Backup日付 = '"
                                                                                       + key + "'"),
                  k.taken ? 1 : 0);
        EXPECT_EQ(count("O_仕上拾Ｄ１Backup WHERE Backup日付 = '" + key + "'"), k.taken ? 1 : 0);
        EXPECT_EQ(last, k.taken ? 100 : 80); // 80: the eight tables before the timber lines
        EXPECT_EQ(closed, !k.taken);
        ASSERT_EQ(messages_->calls().size(), static_cast<size_t>(k.boxes));
        if (k.boxes) {
            EXPECT_EQ(messages_->calls()[0].icon, mb::Critical);
            EXPECT_EQ(messages_->calls()[0].title, k.title);
            EXPECT_EQ(messages_->calls()[0].text, QString::number(k.error->number()) + "  " + k.error->description());
        }
        EXPECT_FALSE(project_->inTransaction());
    }
}

// Another user holds the register's write lock: the backup's register row
// times out on the server itself, and nothing is removed or copied.
TEST_P(BackupTest, ARegisterThatCannotBeWrittenRemovesNothing)
{
    addRoom(1, "1F", "101", "北", 1);
    for (int d : {1, 2, 3})
        ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2026, 5, d, 9, 0)));
    const QStringList before = keys();
    auto other = connect(shelltest::kProject);
    other->beginTransWithUpdateLock(QStringLiteral("Backup情報"));
    other->execute(QStringLiteral("UPDATE Backup情報 SET Backup日付 = Backup日付"));
    project_->setCommandTimeout(1);
    bool closed = false;
    shell::BackupProgress progress;
    progress.close = [&] { closed = true; };
    EXPECT_FALSE(shell::CalcDataBackup(*project_, at(2026, 5, 4, 9, 0), progress));
    other->rollbackTrans();
    EXPECT_TRUE(closed);
    EXPECT_EQ(keys(), before);
    EXPECT_EQ(count("O_仕上拾Ｄ１Backup"), 3);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_TRUE(messages_->calls()[0].text.startsWith(QString::number(platform::err::Timeout) + "  "));
}

TEST_P(BackupTest, CalcRestoreDialogChecksItsInputAndDeletesGenerations)
{
    {   // empty register: the message on opening, and 復旧 has nothing to restore
        dlg_CalcDataRestore dlg(s_, *project_, shelltest::kProject);
        dlg.comOK->click();
        EXPECT_EQ(boxTexts(), (QStringList{"ﾊﾞｯｸｱｯﾌﾟﾃﾞｰﾀはありません。", "復旧ﾃﾞｰﾀが選択されていません。"}));
    }
    addRoom(1, "1F", "101", "北", 1);
    ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2026, 3, 1, 9, 0)));
    ASSERT_TRUE(shell::CalcDataBackup(*project_, at(2026, 3, 2, 9, 0)));
    messages_->clear();

    dlg_CalcDataRestore dlg(s_, *project_, shelltest::kProject);
    ASSERT_EQ(dlg.SS->rowCount(), 2);
    EXPECT_EQ(dlg.SS->item(0, 0)->text(), "26年03月02日  09時00分"); // newest first
    for (QCheckBox* b : {dlg.chkC1, dlg.chkD1, dlg.chkE1})
        b->setChecked(false);
    dlg.comOK->click();
    EXPECT_EQ(boxTexts(), QStringList{"復旧対象の拾いﾃﾞｰﾀが選択されていません。"});

    // Another user has the project open: the restore is refused with the name.
    dlg.chkD1->setChecked(true);
    lock(shelltest::kOther, "99");
    project_->execute("DELETE FROM O_仕上拾Ｄ１");
    messages_->clear();
    messages_->answer(mb::Yes);
    dlg.comOK->click();
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(boxTexts()[0], "｢ 26年03月02日  09時00分 ｣のデータを復旧します。\r現在入力してあるデータは消去されます。よろしいですか？");
    EXPECT_EQ(messages_->calls()[0].defaultButton, mb::No);
    EXPECT_EQ(boxTexts()[1], "「 佐藤 」 が編集中です。");
    EXPECT_EQ(count("O_仕上拾Ｄ１"), 0);

    sys_->execute("DELETE FROM 排他制御");
    messages_->clear();
    messages_->answer(mb::Yes);
    dlg.mnu_popup_Del->trigger();
    EXPECT_EQ(boxTexts(), QStringList{"｢ 26年03月02日  09時00分 ｣のﾃﾞｰﾀを削除します。よろしいですか？"});
    EXPECT_EQ(keys(), QStringList{"2603010900"});
    EXPECT_EQ(count("O_仕上拾Ｄ１Backup"), 1);
    EXPECT_EQ(dlg.SS->rowCount(), 1);

    messages_->answer(mb::Yes);
    dlg.comOK->click();
    EXPECT_EQ(boxTexts().last(), "データ復旧が終了しました。");
    EXPECT_EQ(count("O_仕上拾Ｄ１"), 1);

    dlg_CalcDataRestore again(s_, *project_, shelltest::kProject);
    messages_->answer(mb::Yes);
    again.mnu_popup_DelAll->trigger();
    EXPECT_TRUE(keys().isEmpty());
    EXPECT_EQ(again.SS->rowCount(), 0);
    EXPECT_EQ(count("O_仕上拾Ｄ１Backup"), 0);
}

TEST_P(BackupTest, RoomCopiesComeBackAsNewRoomsLastInTheirCategory)
{
    addRoom(1, "1F", "101", "北", 2, 1);
    addRoom(2, "1F", "102", "南", 0, 2);
    addRoom(3, "GG", "001", "外", 0, 1);
    const long long first = ModBackup::Heya_Backup(s_, *project_, 1);
    const long long second = ModBackup::Heya_Backup(s_, *project_, 1, QDateTime::currentDateTime().addSecs(60));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(boxTexts()[0], "ﾃﾞｰﾀのﾊﾞｯｸｱｯﾌﾟが終了しました。\r　階（１）  1F\r　階（２）  01\r　部屋Ｎｏ  101\r"
                             "　部屋名称  部屋101\r　拾い明細数  2");
    EXPECT_EQ(ModBackup::Heya_Backup(s_, *project_, 2), 3);
    EXPECT_TRUE(boxTexts().last().endsWith("　拾い明細数  0"));

    // The copies of one room stand together, newest first.
    const auto copies = ModBackup::RoomCopies(*project_);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0].key, 2);
    EXPECT_EQ(copies[1].key, 1);
    EXPECT_EQ(copies[0].login, shelltest::kMe);

    messages_->clear();
    EXPECT_EQ(ModBackup::Heya_Restore(s_, *project_, 1), 4);
    EXPECT_EQ(boxTexts(), QStringList{"ﾃﾞｰﾀ復旧処理が終了しました。"});
    EXPECT_EQ(project_->scalar("SELECT キー２ FROM O_仕上拾Ｄ１ WHERE キー１ = 4").toInt(), 3);
    // The restored room carries its place but no lock holder and no check mark.
    EXPECT_EQ(rooms().last(), "4:101:北:null");
    EXPECT_TRUE(project_->scalar("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE キー１ = 4").isNull());
    EXPECT_EQ(column(*project_, "SELECT 増減式 FROM O_仕上拾Ｄ９ WHERE キー１ = 4 ORDER BY キー３"), (QStringList{"1*2", "2*2"}));
    EXPECT_EQ(ModBackup::Heya_Restore(s_, *project_, 1), 5); // again: another room

    // A copy of an exterior room into its category; a missing copy restores nothing.
    ModBackup::Heya_Backup(s_, *project_, 3);
    project_->execute("DELETE FROM O_仕上拾Ｄ１ WHERE 階ｺｰﾄﾞ1 = 'GG'");
    EXPECT_EQ(ModBackup::Heya_Restore(s_, *project_, 4), 6);
    EXPECT_EQ(project_->scalar("SELECT キー２ FROM O_仕上拾Ｄ１ WHERE キー１ = 6").toInt(), 1);
    messages_->clear();
    EXPECT_EQ(ModBackup::Heya_Restore(s_, *project_, 99), 0);
    EXPECT_EQ(ModBackup::Heya_Backup(s_, *project_, 99), 0);
    EXPECT_EQ(boxTexts(), (QStringList{"部屋データが見つかりません。", "部屋データが見つかりません。"}));
    EXPECT_EQ(count("O_仕上拾Ｄ１"), 5);
}

TEST_P(BackupTest, DeletingTheLastCopyOfARoomClearsTheCheckMarkThroughTheDialog)
{
    addRoom(1, "1F", "101", "北", 1);
    addRoom(2, "1F", "101", "北", 0, 2); // a room with the same floors and number
    ModBackup::Heya_Backup(s_, *project_, 1);
    ModBackup::Heya_Backup(s_, *project_, 1, QDateTime::currentDateTime().addSecs(60));
    messages_->clear();

    dlg_DataRestore dlg(s_, *project_, shelltest::kProject);
    ASSERT_EQ(dlg.SS->rowCount(), 2);
    messages_->answer(mb::Yes);
    dlg.mnuEditDelete->trigger();
    EXPECT_EQ(dlg.SS->rowCount(), 1);
    EXPECT_EQ(column(*project_, "SELECT CAST(D1_Chk AS varchar(3)) FROM O_仕上拾Ｄ１ ORDER BY キー１"), (QStringList{"1", "1"}));
    messages_->answer(mb::Yes);
    dlg.mnuEditRestore->trigger();
    EXPECT_EQ(count("O_仕上拾Ｄ１"), 3);
    messages_->answer(mb::Yes);
    dlg.mnuEditDelete->trigger();
    EXPECT_EQ(dlg.SS->rowCount(), 0);
    EXPECT_EQ(column(*project_, "SELECT CAST(ISNULL(D1_Chk, 0) AS varchar(3)) FROM O_仕上拾Ｄ１ ORDER BY キー１"),
              (QStringList{"0", "0", "0"}));
    // With an empty list both commands change nothing after their question.
    messages_->answer(mb::Yes);
    dlg.mnuEditRestore->trigger();
    messages_->answer(mb::Yes);
    dlg.mnuEditDelete->trigger();
    EXPECT_EQ(count("O_仕上拾Ｄ１"), 3);
    EXPECT_EQ(boxTexts().filter("ﾃﾞｰﾀ復旧処理が終了しました。").size(), 1);
}

} // namespace

TEV_DB_TEST_SUITE(BackupTest);

} // namespace backup_test
