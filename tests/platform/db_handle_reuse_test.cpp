// A job's HandleReuseScope keeps the SQLite handles of closed connections
// idle and gives them to the next connection to the same file. A handle
// taken back must show the file as it is now: what other connections
// changed (rows and schema), nothing of the connection that closed it
// (its transaction, its temporary tables), and never a file that was
// removed or replaced under it. In the scope the data file alone holds what
// was committed, another step that needs the file for itself finds it free,
// and after the scope nothing of the job keeps the file open.
#include "db_fixture.h"
#include "support/dbtest.h"

#include "platform/db/attach.h"

#include <QFile>
#include <QFileInfo>

namespace db_handle_reuse_test {

using namespace dbfixture;

namespace {

class DbHandleReuse : public testsupport::DbTest {
protected:
    long long itemCount(Connection& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(); }
};

TEST_P(DbHandleReuse, AConnectionOpenedAgainSeesWhatOthersChangedMeanwhile)
{
    {
        auto made = newDatabase();
        fillItems(*made, 3);
    }
    const HandleReuseScope reuse;
    {
        auto a = connect();
        EXPECT_EQ(itemCount(*a), 3);
    }
    auto b = connect(); // the idle handle of a, on SQLite
    EXPECT_EQ(itemCount(*b), 3);
    {
        auto other = connect();
        other->addColumn(QStringLiteral("品目"), col(QStringLiteral("備考"), SqlType::VarChar, 10));
        other->execute(QStringLiteral("INSERT INTO 品目 (ID, コード, 備考) VALUES (?, ?, ?)"),
                       {4, QStringLiteral("C04"), QStringLiteral("他")});
    }
    EXPECT_EQ(itemCount(*b), 4);
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT 備考 FROM 品目 WHERE ID = 4")).toText(), QStringLiteral("他"));
    b->beginWriteTrans();
    b->execute(QStringLiteral("DELETE FROM 品目 WHERE ID = 1"));
    b.reset(); // closed inside its transaction: undone before its handle is kept
    auto c = connect();
    EXPECT_EQ(itemCount(*c), 4);
    EXPECT_TRUE(c->columnExists(QStringLiteral("品目"), QStringLiteral("備考")));
    EXPECT_FALSE(c->inTransaction());
}

TEST_P(DbHandleReuse, AFileRemovedOrReplacedUnderAnIdleHandleIsOpenedAfresh)
{
    if (backend() != Backend::Sqlite)
        GTEST_SKIP() << "a PostgreSQL database has no file";
    {
        auto made = newDatabase();
        fillItems(*made, 3);
        auto other = newDatabase(QStringLiteral("other"));
        fillItems(*other, 1);
    }
    const QString file = settingsFor(QStringLiteral("testdb")).file;
    const QString otherFile = settingsFor(QStringLiteral("other")).file;
    const HandleReuseScope reuse;
    {
        auto a = connect();
        a->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = 2"), {QStringLiteral("書いた")});
    }
    // The idle handle has written its log back: the data file alone is whole.
    const QString copy = file + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(file, copy));
    {
        ConnectionSettings cs = settingsFor(QStringLiteral("testdb"));
        cs.file = copy;
        auto c = Connection::open(cs);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 2")).toText(), QStringLiteral("書いた"));
    }
    // Replaced by another database as a file operation replaces it.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(file + QString::fromLatin1(suffix));
    ASSERT_TRUE(QFile::rename(otherFile, file));
    {
        auto b = connect();
        EXPECT_EQ(itemCount(*b), 1) << "the replacing file, not the idle handle's";
        b->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (7, 'C07')"));
    }
    // Removed: the open fails as for any missing file.
    {
        auto b = connect();
        EXPECT_EQ(itemCount(*b), 2);
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(file + QString::fromLatin1(suffix));
    EXPECT_EQ(errorNumberOf([&] { (void)connect(); }), err::CannotOpen);
}

TEST_P(DbHandleReuse, TemporaryTablesStayWithTheirConnectionAndTheFileIsFreeWhenAskedOrAfterTheScope)
{
    if (backend() != Backend::Sqlite)
        GTEST_SKIP() << "SQLite's own temporary tables and data files";
    {
        auto made = newDatabase();
        fillItems(*made, 2);
    }
    const QString file = settingsFor(QStringLiteral("testdb")).file;
    {
        const HandleReuseScope reuse;
        {
            const HandleReuseScope inner; // adds nothing: the outer scope keeps the handles
            auto a = connect();
            a->driver().exec(QStringLiteral("CREATE TEMP TABLE tev_own (x int)"));
        }
        {
            auto b = connect();
            EXPECT_EQ(errorNumberOf([&] { b->driver().exec(QStringLiteral("SELECT x FROM tev_own")); }),
                      err::ErrorsInCommand);
            EXPECT_EQ(itemCount(*b), 2);
        }
        // Another step that needs the file alone (a detach) finds it free.
        EXPECT_NO_THROW(releaseSqliteFile(file));
        {
            auto c = connect();
            EXPECT_EQ(itemCount(*c), 2);
            c->execute(QStringLiteral("DELETE FROM 品目 WHERE ID = 2"));
        }
        EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal"))) << "open in the scope";
    }
    // The scope's end closed the last handle: its log is back in the data file and gone.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
    EXPECT_NO_THROW(releaseSqliteFile(file));
    auto d = connect();
    EXPECT_EQ(itemCount(*d), 1);
}

// A scratch file (a job's staged copy, the calculation's own files) skips
// the flush to disk from its open on, the switch of a copied file to the
// log included; a durable open that takes its idle handle back flushes
// again, and a scratch open of a durable file's handle does not.
TEST_P(DbHandleReuse, AScratchOpenSkipsTheFlushAndADurableOpenOfItsHandleFlushesAgain)
{
    if (backend() != Backend::Sqlite)
        GTEST_SKIP() << "the durability of a SQLite data file";
    {
        auto made = newDatabase();
        fillItems(*made, 3);
    }
    ConnectionSettings durable = settingsFor(QStringLiteral("testdb"));
    const QString copy = durable.file + QStringLiteral(".copy");
    copySqliteFile(durable.file, copy); // left to the rollback journal
    durable.file = copy;
    ConnectionSettings scratch = durable;
    scratch.scratch = true;
    const auto pragma = [](Connection& c, const char* name) {
        auto st = c.driver().prepare(QStringLiteral("PRAGMA ") + QString::fromLatin1(name));
        st->execute();
        return st->next() ? st->value(0).toDisplayText() : QString();
    };
    const HandleReuseScope reuse;
    struct Case {
        const ConnectionSettings* settings;
        const char* synchronous; // 0 OFF, 1 NORMAL
    };
    for (const Case& k : {Case{&scratch, "0"}, Case{&durable, "1"}, Case{&scratch, "0"}, Case{&durable, "1"}}) {
        auto c = Connection::open(*k.settings);
        EXPECT_EQ(pragma(*c, "synchronous"), QString::fromLatin1(k.synchronous)) << (k.settings->scratch ? "scratch" : "durable");
        EXPECT_EQ(pragma(*c, "journal_mode"), QStringLiteral("wal"));
        c->execute(QStringLiteral("DELETE FROM 品目 WHERE ID = (SELECT MIN(ID) FROM 品目)"));
    }
    auto last = Connection::open(durable);
    EXPECT_EQ(itemCount(*last), 0) << "every commit kept";
}

TEV_DB_TEST_SUITE(DbHandleReuse);

} // namespace

} // namespace db_handle_reuse_test
