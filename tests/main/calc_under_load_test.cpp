// 計算 of the calc project while another session holds what the run must
// write or read, with a short command time-out: the waits a loaded machine
// makes long. The run either finishes with its results in the project, or
// says why it stopped and leaves no half of them.
#include "support/calc_project.h"

#include "platform/db/driver.h"

#include <gtest/gtest.h>
#include <span>

namespace calc_under_load_test {

namespace {

using platform::db::Backend;

class CalcUnderLoadTest : public testsupport::CalcProject {
protected:
    // Every connection the program opens waits `seconds` for a statement or
    // a lock.
    void shortWaits(int seconds)
    {
        auto base = s_.resolveDatabase;
        s_.resolveDatabase = [base, seconds](const QString& server, const QString& database) {
            auto c = base(server, database);
            c.commandTimeout = seconds;
            return c;
        };
    }
    int count(const QString& table)
    {
        return rows(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).toInt();
    }
};

// Another session holds a table the run reads or writes (on SQLite the
// file) past the command time-out: 計算 either finishes with its results in
// the project, or its first box names the wait and it never says it
// finished; no failure leaves the command unshown.
TEST_P(CalcUnderLoadTest, ALockHeldPastTheTimeOutIsToldAndNeverEndsAsFinished)
{
    struct Case {
        const char* table; // null: the whole file (SQLite)
        enum Hold { Locked, RowsHeld, SlowInsert } hold; // locked against readers too, its rows held by a
                                                         // delete, or each insert into it running past the time-out
    };
    const Case pg[] = {{"O_仕上拾Ｄ１", Case::Locked},       {"O_仕上拾Ｄ１", Case::RowsHeld},
                       {"C_仕上拾D9", Case::Locked},        {"C_仕上拾D9", Case::RowsHeld},
                       {"C_仕上拾D9", Case::SlowInsert},    {"O_仕上拾Ｄ９ワーク", Case::RowsHeld},
                       {"O_仕上拾Ｄ９ワーク", Case::SlowInsert}, {"ﾌﾟﾙｰﾌｴﾗｰ", Case::Locked},
                       {"科目別集計", Case::RowsHeld},     {"入力編集ﾁｪｯｸ", Case::Locked}};
    const Case sqlite[] = {{nullptr, Case::RowsHeld}};
    const QString finished = QStringLiteral("計算が終了しました。 印刷処理を開始しますか");
    shortWaits(1);
    const bool server = backend() == Backend::Postgres;
    if (server)
        db()->driver().exec(QStringLiteral("CREATE FUNCTION tev_slow() RETURNS trigger LANGUAGE plpgsql AS "
                                           "$$ BEGIN PERFORM pg_sleep(2); RETURN NULL; END $$"));
    for (const Case& c : server ? std::span<const Case>(pg) : std::span<const Case>(sqlite)) {
        const QString table = c.table ? QString::fromUtf8(c.table) : QString();
        SCOPED_TRACE(table.toStdString() + " " + std::to_string(int(c.hold)));
        QPointer<MDI_data_main> w = openShell();
        ASSERT_FALSE(w.isNull());
        ASSERT_EQ(calculate(*w).join(u'\n'), finished);
        const int before = count(QStringLiteral("C_仕上拾D9"));
        ASSERT_GT(before, 0);
        releaseReader();
        QStringList shown;
        if (c.hold == Case::SlowInsert) {
            // (a server slow to write: the statement, not a lock, runs past the time-out)
            auto other = db();
            other->driver().exec(QStringLiteral("CREATE TRIGGER tev_slow BEFORE INSERT ON \"%1\" "
                                                "FOR EACH STATEMENT EXECUTE FUNCTION tev_slow()").arg(table));
            shown = calculate(*w);
            other->driver().exec(QStringLiteral("DROP TRIGGER tev_slow ON \"%1\"").arg(table));
        } else {
            auto other = db();
            other->beginWriteTrans();
            if (!server)
                other->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 部位別集計 = 部位別集計"));
            else if (c.hold == Case::Locked)
                other->driver().exec(QStringLiteral("LOCK TABLE \"%1\" IN ACCESS EXCLUSIVE MODE").arg(table));
            else
                other->execute(QStringLiteral("DELETE FROM ") + table);
            shown = calculate(*w);
            other->rollbackTrans();
        }
        ASSERT_FALSE(shown.isEmpty());
        if (shown.front() == finished)
            EXPECT_EQ(count(QStringLiteral("C_仕上拾D9")), before) << shown.join(u'\n').toStdString();
        else
            EXPECT_TRUE(shown.front().contains(QStringLiteral("タイムアウト")) && !shown.contains(finished))
                << shown.join(u'\n').toStdString();
        releaseReader();
        EXPECT_TRUE(w->close());
        program_.reset();
    }
}

} // namespace

TEV_DB_TEST_SUITE(CalcUnderLoadTest);

} // namespace calc_under_load_test
