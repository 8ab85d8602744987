// The detail codes kept in the finish list's own columns, numbered into two
// databases, and the copy of a joined finish's first-line codes into its
// other lines, on both backends.
#include "app/schema/databases.h"
#include "calc/saimoku/saimoku_older.h"
#include "platform/error.h"
#include "support/dbtest.h"
#include "support/made_once.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace saimoku_older_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Runs the detail-code numbering and the joined-finish copy against small hand-made finish lists
// and reads the stored codes back. SetUp gives every test three connected projects, made on the
// first run and copied from a saved state afterwards. A test then calls option() and lines(), or
// inserts rows itself, before it runs the code under test, and coded() turns a stored code and its
// branch into one string to compare. In the numbering tests work_ and second_ get the same rows
// and calc_ stays unused; the joining test uses all three.
class SaimokuOlderTest : public testsupport::DbTest {
protected:
    // Every test begins with three projects: the first test of a build of
    // the program makes them (on PostgreSQL from the template with a spare
    // project, since it makes more than one) and keeps them as a fixture
    // state (support/made_once.h); every later test gets a copy.
    QByteArray serverDatabaseTemplate() override { return state_.isEmpty() ? templateWithSpareProject() : state_; }
    void SetUp() override
    {
        testsupport::FixtureSnapshot snapshot(QStringLiteral("saimoku-older"), backend());
        // Held before it is looked for: a newer build of the program leaves it then.
        if (backend() == platform::db::Backend::Sqlite || !testsupport::pgServerConninfo().isEmpty()) {
            // FAIL() records a fatal failure and returns from SetUp, so a snapshot that can't be
            // held ends the test here, before the connections exist; GoogleTest then skips the
            // test body.
            try {
                snapshot.hold();
            } catch (const std::exception& e) {
                FAIL() << e.what();
            }
        }
        const bool ready = snapshot.ready();
        // Filled ahead of DbTest::SetUp, because serverDatabaseTemplate() chooses by whether
        // state_ is empty: empty gives the template with the spare project, otherwise the saved
        // database.
        state_ = ready ? snapshot.pgDatabase() : QByteArray();
        DbTest::SetUp();
        // A return inside the base SetUp doesn't end this one, so a skip or fatal failure there
        // has to be checked before databases are made or opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString names[] = {QStringLiteral("Q80_細目0"), QStringLiteral("Q80_細目1"), QStringLiteral("Q80_細目2")};
        if (ready) {
            // The run that makes the state passes its prefix to make(); a later run takes note()
            // as its prefix before connect() is given the names.
            usePrefix(snapshot.note());
            snapshot.copyFilesTo(tempPath());
        } else {
            for (const QString& name : names)
                schema::createDatabase(*newDatabase(name), schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_細目")));
            // Saved before work_, second_ and calc_ are opened and before a test adds rows, so
            // later tests start from freshly created projects.
            snapshot.make(tempPath(), prefix(), ownServerDatabase());
        }
        work_ = connect(names[0]);
        second_ = connect(names[1]);
        calc_ = connect(names[2]);
    }
    // Adds one settings row and `classes` finish classes numbered from 11 to both databases:
    // option(1, 2) stores setting 1 with classes 11 and 12. It inserts rather than updates, so a
    // second call in a test would add a second settings row.
    void option(int setting, int classes)
    {
        // A unique_ptr can't be copied into the list, so the loop goes over pointers to the
        // members, and **c is the connection itself.
        for (auto* c : {&work_, &second_}) {
            (*c)->execute(QStringLiteral("INSERT INTO オプション (細目設定) VALUES (?)"), {Value(setting)});
            for (int i = 0; i < classes; ++i)
                (*c)->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード) VALUES ('A5', ?)"),
                              {Value(11 + i)});
        }
    }
    // Part, specification and unit are the same on every line, so lines of one cost item differ
    // only by finish, branch, name, summary code, typed code and joined flag. An empty code goes
    // in as an empty Value, not as an empty string, and only the first inner column can be given
    // one.
    void line(Connection& c, int key, const QString& finish, int eda, const QString& kamoku, const QString& name,
              const QString& code = {}, int joined = 0, const QString& syukei = QStringLiteral("  "))
    {
        c.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 振替科目, "
                                 "集計ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, 細目内１, 結合ﾌﾗｸﾞ) VALUES ('B1', ?, 0, ?, '001', ?, ?, ?, ?, "
                                 "'', '1', ?, ?)"),
                  {Value(key), Value(eda), Value(finish), Value(kamoku), Value(syukei), Value(name),
                   code.isEmpty() ? Value() : Value(code), Value(joined)});
    }
    void lines(std::initializer_list<std::tuple<int, const char*, int, const char*, const char*, const char*>> rows)
    {
        for (auto* c : {&work_, &second_})
            for (const auto& [key, finish, eda, kamoku, name, code] : rows)
                line(**c, key, QString::fromLatin1(finish), eda, QString::fromLatin1(kamoku), QString::fromUtf8(name),
                     QString::fromLatin1(code));
    }
    // "code/branch" of a column of line `key`.
    QString coded(Connection& c, int key, const QString& column)
    {
        // A column name can't be bound as a parameter, so it is put into the text twice: 細目内１ also
        // selects 細目内１枝番. Only the first row is read, so a test must give each line its own key.
        auto rs = c.query(QStringLiteral("SELECT %1, %1枝番 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = ?").arg(column), {Value(key)});
        return rs->value(0).toDisplayText() + u'/' + rs->value(1).toDisplayText();
    }

    testsupport::ScriptedMessagesScope msgs_;
    std::unique_ptr<Connection> work_, second_, calc_;
    QByteArray state_;
};

} // namespace

TEST_P(SaimokuOlderTest, AllDataNumbersAlikeLinesWithBranchesInBothDatabases)
{
    option(1, 2);
    lines({{1, "0000000001", 1, "012", "a", ""},
           {2, "0000000001", 2, "012", "a", "   70"},
           {3, "0000000002", 1, "012", "b", ""},
           {4, "0000000003", 1, "013", "a", ""}});
    calc::SaimokuCode_Main(*work_, *second_);
    for (Connection* c : {work_.get(), second_.get()}) {
        EXPECT_EQ(coded(*c, 1, "細目内１"), "   10/1");
        EXPECT_EQ(coded(*c, 2, "細目内１"), "   10/2");
        EXPECT_EQ(coded(*c, 3, "細目内１"), "   20/1");
        EXPECT_EQ(coded(*c, 4, "細目内１"), "   10/1"); // another cost item starts again
        EXPECT_EQ(coded(*c, 2, "細目無２"), "   10/2");
        // A column past the classes gets five blanks as its code, unlike the bare "/" of a column
        // that was never written.
        EXPECT_EQ(coded(*c, 1, "細目内３"), "     /"); // beyond the two classes
    }
}

TEST_P(SaimokuOlderTest, BlankOnlyKeepsCodesAndContinuesAfterTheHighest)
{
    option(0, 1);
    lines({{1, "0000000001", 1, "012", "a", "   50"},
           {2, "0000000002", 1, "012", "b", "   30"},
           {3, "0000000003", 1, "012", "c", ""},
           {4, "0000000004", 1, "012", "c", ""},
           // One code typed on two unlike lines: its branches go by finish
           // code, not by the numbering's name order.
           {5, "0000000005", 1, "012", "z", "   40"},
           {6, "0000000006", 1, "012", "d", "   40"}});
    calc::SaimokuCode_Main(*work_, *second_);
    EXPECT_EQ(coded(*work_, 5, "細目内１"), "   40/1");
    EXPECT_EQ(coded(*work_, 6, "細目内１"), "   40/2");
    EXPECT_EQ(coded(*work_, 1, "細目内１"), "   50/1");
    EXPECT_EQ(coded(*work_, 2, "細目内１"), "   30/1");
    EXPECT_EQ(coded(*work_, 3, "細目内１"), "   60/1");
    EXPECT_EQ(coded(*work_, 4, "細目内１"), "   60/2");
    EXPECT_EQ(coded(*second_, 3, "細目内１"), "   60/1");
    // No codes were typed in the outer column, so its numbering starts at 10 even though the inner
    // column of the same line keeps 50.
    EXPECT_EQ(coded(*work_, 1, "細目外１"), "   10/1");
}

TEST_P(SaimokuOlderTest, NoneSettingWritesNothingAndAFailureLeavesBothAsTheyWere)
{
    option(2, 1);
    lines({{1, "0000000001", 1, "012", "a", ""}});
    calc::SaimokuCode_Main(*work_, *second_);
    EXPECT_EQ(coded(*work_, 1, "細目内１"), "/");

    // Numbering is switched on in work_ alone, and the list is then taken away from second_, so
    // the run has to fail. The untouched line in work_ shows that nothing from the failed run
    // stays there.
    work_->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 1"));
    second_->dropTable(QStringLiteral("O_仕上ﾘｽﾄB1"));
    EXPECT_THROW(calc::SaimokuCode_Main(*work_, *second_), platform::Error);
    EXPECT_EQ(coded(*work_, 1, "細目内１"), "/");
}

TEST_P(SaimokuOlderTest, JoinedFinishTakesItsFirstLineCodes)
{
    const auto setUp = [&](Connection& c) {
        line(c, 1, "0000000001", 1, "012", "first", {}, 1, "01");
        line(c, 2, "0000000001", 2, "999", "second");
        // This row has the part, finish and branch of the second list line, and starts with the
        // same cost item 999 and a blank summary code. Seeing 01 in it afterwards proves that the
        // copy reaches this table as well as the list.
        c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 枝番, 振替科目, "
                                 "集計ｺｰﾄﾞ) VALUES ('D9', 1, 1, 1, '001', '0000000001', 2, '999', '  ')"));
    };
    for (Connection* c : {work_.get(), second_.get(), calc_.get()})
        setUp(*c);
    // The branch is stored both as the line's branch and as the detail branch, so the second row
    // starts as 40/2.
    const auto detail = [&](const char* finish, int eda, const char* kamoku, const char* code) {
        work_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                      "細目, 細目枝番, 更新) VALUES (1, 0, '0', '001', ?, ?, 0, 0, ?, '01', ?, ?, 0)"),
                       {Value(QString::fromLatin1(finish)), Value(eda), Value(QString::fromLatin1(kamoku)),
                        Value(QString::fromLatin1(code)), Value(eda)});
    };
    detail("0000000001", 1, "012", "   10");
    detail("0000000001", 2, "999", "   40");
    detail("0000000009", 1, "012", "   10"); // another finish with the same code
    // work_ is the project here; second_ the work file, calc_ the copy.
    ASSERT_TRUE(Frm_SaimokuSet::SaimokuJoin_Copy(*work_, *second_, *calc_));
    for (Connection* c : {work_.get(), second_.get(), calc_.get()}) {
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT 振替科目 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 2")).toDisplayText(), "012");
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT 集計ｺｰﾄﾞ FROM O_仕上拾Ｄ９")).toDisplayText(), "01");
    }
    auto rs = work_->query(QStringLiteral("SELECT 仕上ｺｰﾄﾞ, 枝番, 科目, 細目, 細目枝番 FROM 細目 ORDER BY 仕上ｺｰﾄﾞ, 枝番"));
    QStringList got;
    for (; !rs->eof(); rs->moveNext())
        got << QStringList{rs->value(0).toDisplayText(), rs->value(1).toDisplayText(), rs->value(2).toDisplayText(),
                           rs->value(3).toDisplayText(), rs->value(4).toDisplayText()}
                   .join(u'|');
    // The second line moves from 999 with 40/2 to its first line's 012 with 10/1. The other finish
    // held the same 10 under 012 and is moved on to 20, so the joined finish has the code to
    // itself.
    EXPECT_EQ(got, (QStringList{"0000000001|1|012|   10|1", "0000000001|2|012|   10|1", "0000000009|1|012|   20|1"}));

    // A failure in the last database leaves all three as they were.
    work_->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 振替科目 = '777' WHERE キー１ = 1"));
    calc_->dropTable(QStringLiteral("O_仕上拾Ｄ９"));
    EXPECT_FALSE(Frm_SaimokuSet::SaimokuJoin_Copy(*work_, *second_, *calc_));
    EXPECT_EQ(second_->scalar(QStringLiteral("SELECT 振替科目 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 2")).toDisplayText(), "012");
    // Failure here is told by a false result and a message, not by an exception as in the
    // numbering. The assertion stops the test on an empty list, where back() would be undefined.
    ASSERT_FALSE(msgs_->calls().empty());
    EXPECT_EQ(msgs_->calls().back().title, "ｴﾗｰﾒｯｾｰｼﾞ");
}

TEV_DB_TEST_SUITE(SaimokuOlderTest);

} // namespace saimoku_older_test
