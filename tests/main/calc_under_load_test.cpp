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
        bool readsToo;     // the table locked against readers, else its rows held by a delete
    };
    const Case pg[] = {{"O_仕上拾Ｄ１", true},  {"O_仕上拾Ｄ１", false}, {"C_仕上拾D9", true},
                       {"C_仕上拾D9", false},  {"O_仕上拾Ｄ９ワーク", false}, {"ﾌﾟﾙｰﾌｴﾗｰ", true},
                       {"科目別集計", false},  {"入力編集ﾁｪｯｸ", true}};
    const Case sqlite[] = {{nullptr, false}};
    const QString finished = QStringLiteral("計算が終了しました。 印刷処理を開始しますか");
    shortWaits(1);
    const bool server = backend() == Backend::Postgres;
    for (const Case& c : server ? std::span<const Case>(pg) : std::span<const Case>(sqlite)) {
        const QString table = c.table ? QString::fromUtf8(c.table) : QString();
        SCOPED_TRACE(table.toStdString() + (c.readsToo ? " locked" : " rows held"));
        QPointer<MDI_data_main> w = openShell();
        ASSERT_FALSE(w.isNull());
        ASSERT_EQ(calculate(*w).join(u'\n'), finished);
        const int before = count(QStringLiteral("C_仕上拾D9"));
        ASSERT_GT(before, 0);
        releaseReader();
        QStringList shown;
        {
            auto other = db();
            other->beginWriteTrans();
            if (!server)
                other->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 部位別集計 = 部位別集計"));
            else if (c.readsToo)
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
