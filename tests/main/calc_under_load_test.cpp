// 計算 of the calc project while another session holds what the run must
// write or read, with a short command time-out: the waits a loaded machine
// makes long. The run either finishes with its results in the project, or
// says why it stopped and leaves no half of them.
#include "support/calc_project.h"
#include "support/failing_vfs.h"

#include "platform/db/driver.h"
#include "worktransfer/jobs.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <thread>

namespace calc_under_load_test {

namespace {

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;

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
    // What 計算 left in the project: the calculated items and how many
    // formula rows and rooms.
    QString results()
    {
        return rows(QStringLiteral("SELECT 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量 FROM C_仕上拾D9 ORDER BY 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量"))
                   .join(u',')
               + u' ' + QString::number(count(QStringLiteral("増減式新"))) + u' '
               + QString::number(count(QStringLiteral("C_仕上拾D1")));
    }
};

// Writes to files whose path holds `slowPath` each wait a millisecond
// while `slowWrites` is set: a disk slow to take the run's batches.
std::atomic<bool> slowWrites{false};
std::atomic<int> slowedWrites{0}, besideWrites{0};
std::string slowPath;
std::thread::id mainThread;
void slowWrite(const char* path, const void*, int, sqlite3_int64)
{
    if (slowWrites.load() && path && std::strstr(path, slowPath.c_str())) {
        ++slowedWrites;
        if (std::this_thread::get_id() != mainThread)
            ++besideWrites;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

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
    // The results of the first 計算; a case after one that finished (or
    // stopped and kept them) starts from those, the others calculate again.
    int before = 0;
    for (const Case& c : server ? std::span<const Case>(pg) : std::span<const Case>(sqlite)) {
        const QString table = c.table ? QString::fromUtf8(c.table) : QString();
        SCOPED_TRACE(table.toStdString() + " " + std::to_string(int(c.hold)));
        QPointer<MDI_data_main> w = openShell();
        ASSERT_FALSE(w.isNull());
        if (before == 0 || count(QStringLiteral("C_仕上拾D9")) != before) {
            ASSERT_EQ(calculate(*w).join(u'\n'), finished);
            if (before == 0)
                before = count(QStringLiteral("C_仕上拾D9"));
            ASSERT_EQ(count(QStringLiteral("C_仕上拾D9")), before);
        }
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

// A room of more formula lines than one batch of the calculation holds:
// its rows go into the work file by the writer beside the calculation.
// With every write to the work file slow, the writer is still busy with a
// batch when the calculation has the next one ready: 計算 waits for it and
// leaves in the project exactly what it leaves with a fast disk.
TEST_P(CalcUnderLoadTest, ASlowBatchWriterLeavesEveryCalculatedRow)
{
    testsupport::FailingVfs vfs;
    constexpr int kLines = 13000;
    {
        auto c = db();
        addRoom(*c, 3, QStringLiteral(" 103"), QStringLiteral(" 1"), QStringLiteral("倉庫"), {{3, 1, 1, 1, "A*B"}});
        std::vector<std::vector<Value>> lines;
        for (int line = 2; line <= kLines + 1; ++line)
            lines.push_back({QStringLiteral("D9"), 3, 1, 300000 + line, 3, 1, line, QStringLiteral("1"), 300000 + line, 0, 0});
        c->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                      {QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"),
                       QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"), QStringLiteral("増減式"),
                       QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ")},
                      lines);
    }
    const QString finished = QStringLiteral("計算が終了しました。 印刷処理を開始しますか");
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(calculate(*w).join(u'\n'), finished);
    const QString fast = results();
    ASSERT_TRUE(fast.contains(QStringLiteral("103||%1").arg(kLines))) << fast.toStdString();
    releaseReader();
    slowPath = QFileInfo(worktransfer::LocalWorkFile(kDatabase)).absoluteFilePath().toStdString();
    mainThread = std::this_thread::get_id();
    vfs.observeWrites(&slowWrite);
    slowWrites = true;
    const QStringList shown = calculate(*w);
    slowWrites = false;
    vfs.observeWrites(nullptr);
    EXPECT_GT(slowedWrites.load(), 0);
    EXPECT_GT(besideWrites.load(), 0) << "the writer beside the calculation was slowed";
    EXPECT_EQ(shown.join(u'\n'), finished);
    EXPECT_EQ(results(), fast);
    releaseReader();
    EXPECT_TRUE(w->close());
}

// Another session reads the results again and again while 計算 writes
// them anew: each of its reads (one statement, one view of the project)
// finds the results of the run before or those of this run (here the
// same), never a table emptied and not yet filled again.
TEST_P(CalcUnderLoadTest, AReaderDuringTheRunNeverFindsTheResultsEmpty)
{
    const QString finished = QStringLiteral("計算が終了しました。 印刷処理を開始しますか");
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(calculate(*w).join(u'\n'), finished);
    const QString sample = QStringLiteral("SELECT (SELECT COUNT(*) FROM C_仕上拾D9) AS a, (SELECT COUNT(*) FROM 増減式新) AS b, "
                                          "(SELECT COUNT(*) FROM C_仕上拾D1) AS c, (SELECT COUNT(*) FROM バージョン) AS d");
    const QString before = rows(sample).join(u',');
    ASSERT_FALSE(before.startsWith(u'0')) << before.toStdString();
    releaseReader();
    const platform::db::ConnectionSettings settings = db()->settings();
    std::atomic<bool> running{true};
    std::set<QString> seen;
    int samples = 0;
    std::thread reader([&] {
        while (running.load()) {
            try {
                auto c = Connection::open(settings);
                auto rs = c->query(sample);
                QStringList cells;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    cells << rs->value(i).toDisplayText();
                seen.insert(cells.join(u'|'));
                ++samples;
            } catch (const platform::Error& e) {
                // (a read that waited past its time-out reads nothing)
                seen.insert(QStringLiteral("error: ") + e.description());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const QStringList shown = calculate(*w);
    running = false;
    reader.join();
    EXPECT_EQ(shown.join(u'\n'), finished);
    EXPECT_GT(samples, 0);
    for (const QString& s : seen)
        EXPECT_EQ(s.toStdString(), before.toStdString());
    EXPECT_TRUE(w->close());
}

} // namespace

TEV_DB_TEST_SUITE(CalcUnderLoadTest);

} // namespace calc_under_load_test
