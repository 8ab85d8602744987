// Failures of the storage under a database: a full disk, an I/O error and a
// read-only file (through a file layer that fails on demand), a wait for
// another user's lock, a damaged data file. Each is told in the system's
// words with the database's own text in the log, the first error is the one
// the caller sees even when the database rolled back by itself, and the data
// stay as they were.
#include "db_fixture.h"
#include "platform/db/attach.h"
#include "platform/db/storage_errors.h"
#include "platform/db/writer_queue.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "support/dbtest.h"
#include "support/failing_vfs.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QStringList>

#include <unistd.h>

namespace db_storage_failures_test {

using namespace platform;
using namespace platform::db;
using namespace dbfixture;

namespace {

class RecordingLog : public log::Sink {
public:
    void write(log::Level, const QString& text) override { lines << text; }
    QStringList lines;
};

class DbStorageFailures : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        log_ = std::make_shared<RecordingLog>();
        previous_ = log::install(log_);
    }
    void TearDown() override
    {
        log::install(previous_);
        DbTest::TearDown();
    }
    // Saves many rows the way the program's saves do: one transaction,
    // rolled back in the catch, the caught error passed on.
    void saveRows(Connection& c, int from, int count)
    {
        std::vector<std::vector<Value>> rows;
        for (int i = from; i < from + count; ++i)
            rows.push_back({i, QStringLiteral("C%1").arg(i % 90), QString(9, QChar(u'名'))});
        c.beginTrans();
        try {
            c.bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID"), QStringLiteral("コード"), QStringLiteral("名称")}, rows);
            c.execute(QStringLiteral("UPDATE 品目 SET 数量 = 数量 + 1"));
            c.commitTrans();
        } catch (...) {
            c.rollbackTrans();
            throw;
        }
    }
    Error failureOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Error& e) {
            return e;
        }
        ADD_FAILURE() << "no failure";
        return Error(0, QString());
    }
    bool logged(const QString& part) const
    {
        for (const QString& l : log_->lines)
            if (l.contains(part, Qt::CaseInsensitive))
                return true;
        return false;
    }

    std::shared_ptr<RecordingLog> log_;
    std::shared_ptr<log::Sink> previous_;
};

TEST_P(DbStorageFailures, AFullDiskOrAnIoErrorIsToldAsSuchAndNothingIsSaved)
{
    if (backend() != Backend::Sqlite)
        GTEST_SKIP() << "the failing file layer is SQLite's; the server's failures are the read-only case";
    auto c = newDatabase();
    fillItems(*c, 3);
    const QString file = c->settings().file;
    struct Case {
        testsupport::FailingVfs::Mode mode;
        StorageFailure failure;
        const char* native;
    };
    for (const Case& k : {Case{testsupport::FailingVfs::Mode::DiskFull, StorageFailure::DiskFull, "disk is full"},
                          Case{testsupport::FailingVfs::Mode::IoError, StorageFailure::IoError, "disk I/O error"}}) {
        SCOPED_TRACE(k.native);
        log_->lines.clear();
        testsupport::FailingVfs vfs;
        auto w = connect();
        // A small page cache: the transaction spills to the log while it runs.
        w->driver().exec(QStringLiteral("PRAGMA cache_size = 2"));
        vfs.fail(QFileInfo(file).fileName(), k.mode);
        const Error e = failureOf([&] { saveRows(*w, 100, 4000); });
        EXPECT_GT(vfs.refusedWrites(), 0);
        vfs.fail(QString(), testsupport::FailingVfs::Mode::None);
        EXPECT_EQ(e.description(), storageFailureText(k.failure, 0, paths::shown(file))) << e.description().toStdString();
        EXPECT_EQ(e.info().sqlState, storageSqlState(k.failure));
        EXPECT_FALSE(w->inTransaction());
        EXPECT_TRUE(logged(QString::fromLatin1(k.native))) << log_->lines.join(QLatin1Char('\n')).toStdString();
        w.reset();
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 3);
        EXPECT_EQ(sqliteIntegrity(file), QStringLiteral("ok"));
    }
}

TEST_P(DbStorageFailures, AReadOnlyDatabaseIsToldAsSuch)
{
    auto c = newDatabase();
    fillItems(*c, 3);
    std::unique_ptr<testsupport::FailingVfs> vfs;
    std::unique_ptr<Connection> w;
    if (backend() == Backend::Sqlite) {
        const QString file = c->settings().file;
        c.reset();
        releaseSqliteFile(file);
        vfs = std::make_unique<testsupport::FailingVfs>();
        vfs->fail(QFileInfo(file).fileName(), testsupport::FailingVfs::Mode::ReadOnly);
        w = connect();
    } else {
        w = connect();
        w->driver().exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    }
    EXPECT_EQ(w->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 3) << "a read-only database reads";
    const Error e = failureOf([&] { saveRows(*w, 100, 10); });
    EXPECT_EQ(e.description(), storageFailureText(StorageFailure::ReadOnly, 0,
                                                  backend() == Backend::Sqlite ? paths::shown(w->settings().file) : QString()))
        << e.description().toStdString();
    EXPECT_TRUE(logged(QStringLiteral("read"))) << log_->lines.join(QLatin1Char('\n')).toStdString();
    w.reset();
    vfs.reset();
    EXPECT_EQ(connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 3);
}

TEST_P(DbStorageFailures, AWaitForAnotherUsersLockEndsAtTheCommandTimeOutAndSaysSo)
{
    auto c = newDatabase();
    fillItems(*c, 1);
    c->beginTransWithUpdateLock(QStringLiteral("品目"));
    auto w = connect();
    w->setCommandTimeout(1);
    const Error e = failureOf([&] { w->beginTransWithUpdateLock(QStringLiteral("品目")); });
    EXPECT_EQ(e.number(), err::Timeout);
    EXPECT_TRUE(e.description().contains(storageFailureText(StorageFailure::Busy, 1))) << e.description().toStdString();
    EXPECT_FALSE(w->inTransaction());
    w->rollbackTrans(); // nothing to undo, and no second error
    c->rollbackTrans();
}

// The writers of a file that wait for its lock try in the order they came.
// One that came before and still waits keeps a new writer off until the
// new one's time-out, counted from the start of its wait, and the new one
// is told so as for any lock held; a free lock is taken at once by whoever
// comes.
TEST_P(DbStorageFailures, AWriterWaitsForTheWritersThatCameBeforeIt)
{
    if (backend() != Backend::Sqlite)
        GTEST_SKIP() << "a file's own queue of writers";
    auto c = newDatabase();
    fillItems(*c, 3);
    c->setCommandTimeout(1);
    auto holder = connect();
    const auto queue = platform::db::WriterQueue::ofFile(c->settings().file);
    ASSERT_TRUE(queue);
    const auto before = queue->enter(getpid());
    holder->beginWriteTrans();
    QElapsedTimer t;
    t.start();
    const Error e = failureOf([&] { c->beginWriteTrans(); });
    EXPECT_EQ(e.number(), err::Timeout);
    EXPECT_TRUE(e.description().contains(storageFailureText(StorageFailure::Busy, 1))) << e.description().toStdString();
    EXPECT_FALSE(c->inTransaction());
    EXPECT_LT(t.elapsed(), 1900) << "one time-out, not one in the queue and another for the lock";
    holder->rollbackTrans();
    t.restart();
    c->beginWriteTrans();
    c->execute(QStringLiteral("DELETE FROM 品目"));
    c->commitTrans();
    EXPECT_LT(t.elapsed(), 900) << "a free lock is taken at once";
    queue->leave(before);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 0);
}

TEST_P(DbStorageFailures, ADataFileEmptiedUnderAnotherConnectionIsNamedAtOnce)
{
    if (backend() != Backend::Sqlite)
        GTEST_SKIP() << "a data file of its own is SQLite's";
    auto holder = newDatabase();
    fillItems(*holder, 3);
    const QString file = holder->settings().file;
    QFile f(file);
    ASSERT_TRUE(f.resize(0));
    QElapsedTimer t;
    t.start();
    const Error e = failureOf([&] { connect(); });
    EXPECT_LT(t.elapsed(), 5000) << "no wait for the holder";
    EXPECT_EQ(e.number(), err::CannotOpen);
    EXPECT_EQ(e.description(), storageFailureText(StorageFailure::Damaged, 0, file)) << e.description().toStdString();
}

TEV_DB_TEST_SUITE(DbStorageFailures);

} // namespace

} // namespace db_storage_failures_test
