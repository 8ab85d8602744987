// Connections: opening, statements with bound values, transactions, the
// update lock, the error collection and the error numbers, bulk insert and
// stored procedures.
#include "db_fixture.h"
#include "platform/db/keyed_update.h"
#include "platform/db/sqlite_driver.h"
#include "support/dbtest.h"
#include "support/failing_vfs.h"
#include "support/file_writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>

namespace db_connection_test {

using namespace platform;
using namespace platform::db;
using namespace dbfixture;

namespace {

class DbConnection : public testsupport::DbTest {};

TEST_P(DbConnection, OpeningAMissingDatabaseFailsAndCreatesNothing)
{
    const ConnectionSettings s = settingsFor(QStringLiteral("nosuch"));
    EXPECT_FALSE(databaseExists(s));
    EXPECT_EQ(errorNumberOf([&] { Connection::open(s); }), err::CannotOpen);
    EXPECT_FALSE(databaseExists(s));
    if (backend() == Backend::Sqlite) {
        EXPECT_FALSE(QFileInfo::exists(s.file));
    }
}

// A database renamed on its server (how a replaced project is set aside
// while its replacement is attached): its rows, and a session open on it,
// go with it under the new name; the old name is free, and a rename onto a
// name in use or of a name not there is refused. SQLite names databases by
// their files and refuses.
TEST_P(DbConnection, ARenamedDatabaseKeepsItsRowsAndOpenSessionsUnderTheNewName)
{
    auto c = newDatabase(QStringLiteral("ren_a"));
    fillItems(*c, 3);
    const ConnectionSettings from = settingsFor(QStringLiteral("ren_a"));
    const ConnectionSettings to = settingsFor(QStringLiteral("ren_a~aside"));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM 品目");
    if (backend() == Backend::Sqlite) {
        EXPECT_EQ(errorNumberOf([&] { renameDatabase(from, to); }), err::OperationNotAllowed);
        EXPECT_TRUE(databaseExists(from));
        EXPECT_EQ(c->scalar(count).toInt(), 3);
        return;
    }
    newDatabase(QStringLiteral("ren_b"));
    EXPECT_EQ(errorNumberOf([&] { renameDatabase(from, settingsFor(QStringLiteral("ren_b"))); }), err::ErrorsInCommand);
    renameDatabase(from, to);
    EXPECT_FALSE(databaseExists(from));
    EXPECT_TRUE(databaseExists(to));
    EXPECT_EQ(errorNumberOf([&] { Connection::open(from); }), err::CannotOpen);
    EXPECT_EQ(errorNumberOf([&] { renameDatabase(from, settingsFor(QStringLiteral("ren_c"))); }), err::ErrorsInCommand);
    // The session open before goes on with its rows.
    c->execute(QStringLiteral("DELETE FROM 品目 WHERE ID = 1"));
    auto aside = Connection::open(to);
    EXPECT_EQ(aside->scalar(count).toInt(), 2);
    c.reset();
    aside.reset();
    // Back under its own name, whole.
    renameDatabase(to, from);
    EXPECT_FALSE(databaseExists(to));
    EXPECT_EQ(Connection::open(from)->scalar(count).toInt(), 2);
}

TEST_P(DbConnection, AFileThatIsNotADatabaseIsRefusedWithAClearMessage)
{
    if (backend() != Backend::Sqlite) {
        GTEST_SKIP() << "data files are SQLite files on both backends; this is the SQLite open";
    }
    const ConnectionSettings s = settingsFor(QStringLiteral("garbage"));
    QFile f(s.file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        Connection::open(s);
        FAIL() << "opened a file that is not a database";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::CannotOpen);
        EXPECT_TRUE(e.description().contains(QStringLiteral("データベースではない"))) << e.description().toStdString();
    }
    QFile check(s.file);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray(4096, 'x')); // untouched
}

// A connection opened for reading sees what writers committed before and
// while it is open, writes nothing, and leaves nothing beside the file once
// it closes: the log is written back and removed as after a writer's close.
// A writer beside it still has its width checks.
TEST_P(DbConnection, AReadingConnectionSeesEveryCommitWritesNothingAndLeavesNoLog)
{
    {
        auto made = newDatabase();
        fillItems(*made, 3);
    }
    ConnectionSettings s = settingsFor(QStringLiteral("testdb"));
    s.locateDatabase = nullptr; // its own file only
    const auto count = [](Connection& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(); };
    for (int round = 0; round < 2; ++round) { // the second opens a file its first close left
        auto reader = openForReading(s);
        EXPECT_EQ(count(*reader), 3 + round);
        {
            auto writer = connect();
            writer->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (?, 'W')"), {10 + round});
            EXPECT_EQ(errorNumberOf([&] {
                          writer->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (20, ?)"), {QStringLiteral("１２３４５６")});
                      }),
                      err::DataOverflow);
        }
        EXPECT_EQ(count(*reader), 4 + round) << "a commit made while it is open";
        EXPECT_EQ(reader->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 2")).toText(), QStringLiteral("品目2"));
        if (backend() == Backend::Sqlite) {
            EXPECT_NE(errorNumberOf([&] { reader->execute(QStringLiteral("DELETE FROM 品目")); }), 0);
            // The same file opened for reading twice at once.
            auto second = openForReading(s);
            EXPECT_EQ(count(*second), 4 + round);
        }
        reader.reset();
        if (backend() == Backend::Sqlite) {
            for (const char* suffix : {"-wal", "-shm"})
                EXPECT_FALSE(QFileInfo::exists(s.file + QString::fromLatin1(suffix))) << suffix << " round " << round;
        }
    }
    auto after = connect();
    EXPECT_EQ(count(*after), 5);
}

// A file that cannot be read fails to open for reading as any open fails:
// the same error and message, and nothing made or changed.
TEST_P(DbConnection, AReadingConnectionRefusesABadFileAsAnyOpenDoes)
{
    struct Case {
        const char* name;
        QByteArray data; // the file's bytes; null: no file
        bool withLog;    // a log beside it
    };
    std::vector<Case> cases = {{"nosuch", QByteArray(), false}};
    if (backend() == Backend::Sqlite) {
        cases.push_back({"garbage", QByteArray(4096, 'x'), false});
        cases.push_back({"emptied", QByteArray(""), true});
    }
    const auto failure = [](const std::function<void()>& open) {
        try {
            open();
        } catch (const Error& e) {
            return std::pair(e.number(), e.description());
        }
        return std::pair(0L, QString());
    };
    for (const Case& k : cases) {
        ConnectionSettings s = settingsFor(QString::fromLatin1(k.name));
        s.locateDatabase = nullptr;
        if (!k.data.isNull()) {
            QFile f(s.file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(k.data);
        }
        if (k.withLog) {
            QFile log(s.file + QStringLiteral("-wal"));
            ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        }
        const auto expected = failure([&] { (void)Connection::open(s); });
        EXPECT_NE(expected.first, 0) << k.name;
        EXPECT_EQ(failure([&] { (void)openForReading(s); }), expected) << k.name;
        if (backend() == Backend::Sqlite) {
            EXPECT_EQ(QFileInfo::exists(s.file), !k.data.isNull()) << k.name;
            QFile check(s.file);
            if (check.open(QIODevice::ReadOnly)) {
                EXPECT_EQ(check.readAll(), k.data) << k.name;
            }
        } else {
            EXPECT_FALSE(databaseExists(s)) << k.name;
        }
    }
}

TEST_P(DbConnection, NameNeverShowsThePassword)
{
    auto c = newDatabase();
    EXPECT_FALSE(c->name().isEmpty());
    ConnectionSettings s = c->settings();
    s.password = QStringLiteral("秘密pw123");
    EXPECT_FALSE(c->name().contains(QStringLiteral("秘密pw123")));
    EXPECT_FALSE(c->driver().description().contains(QStringLiteral("秘密pw123")));
}

TEST_P(DbConnection, StatementsWithBoundValuesInsertReadUpdateDelete)
{
    auto c = newDatabase();
    fillItems(*c, 3);
    // Values that would break a statement built as text go through untouched.
    const QString tricky = QStringLiteral("O'Neil; DROP");
    EXPECT_EQ(c->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = ?"), {tricky, 2}), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = ?"), {2}), Value(tricky));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 金額 FROM 品目 WHERE ID = ?"), {3}), Value(Currency::fromScaled(3007500)));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 数量 FROM 品目 WHERE ID = ?"), {3}), Value(4.5));
    // A parameter the dialect moves (TOP to the end), marks inside a text,
    // and a thousand parameters in one statement keep their values.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT TOP (?) 名称 FROM 品目 WHERE ID >= ? AND コード <> '?1' ORDER BY ID"), {1, 2}),
              Value(tricky));
    QStringList marks;
    Params many;
    for (int i = 1; i <= 1000; ++i) {
        marks << QStringLiteral("?");
        many.push_back(Value(i % 3 + 1));
    }
    many.push_back(Value(3));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE ID IN (%1) AND ID = ? AND 名称 <> '?'")
                            .arg(marks.join(QStringLiteral(", "))),
                        many)
                  .toInt(),
              1);
    EXPECT_EQ(c->execute(QStringLiteral("DELETE FROM 品目 WHERE ID > ?"), {1}), 2);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 1);
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = ?"), {99}).isEmpty());
    // NULL round trip, and a Null used as a number is error 94.
    c->execute(QStringLiteral("UPDATE 品目 SET 数量 = ? WHERE ID = 1"), {Value::null()});
    const Value v = c->scalar(QStringLiteral("SELECT 数量 FROM 品目 WHERE ID = 1"));
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(errorNumberOf([&] { v.toInt(); }), err::InvalidUseOfNull);
}

TEST_P(DbConnection, TransactionsCommitAndRollBack)
{
    auto c = newDatabase();
    fillItems(*c, 2);
    c->beginTrans();
    c->execute(QStringLiteral("DELETE FROM 品目"));
    EXPECT_TRUE(c->inTransaction());
    c->rollbackTrans();
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 2);
    c->beginTrans();
    c->execute(QStringLiteral("DELETE FROM 品目 WHERE ID = 1"));
    c->commitTrans();
    auto other = connect();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 1);
    EXPECT_EQ(errorNumberOf([&] { c->commitTrans(); }), err::ErrorsInCommand);
}

// A run that writes many rows once narrows the page cache for its time and
// leaves it as it found it; its writes commit as any other.
TEST_P(DbConnection, APageCacheHoldNarrowsTheCacheAndRestoresIt)
{
    auto c = newDatabase();
    const int earlier = sqlitePageCacheSetting(*c);
    EXPECT_EQ(earlier, backend() == Backend::Sqlite ? -65536 : 0);
    {
        const SqlitePageCacheHold hold(*c, 2048);
        EXPECT_EQ(sqlitePageCacheSetting(*c), backend() == Backend::Sqlite ? -2048 : 0);
        fillItems(*c, 3);
    }
    EXPECT_EQ(sqlitePageCacheSetting(*c), earlier);
    EXPECT_EQ(connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 3);
}

// A file given larger pages keeps every row, its checks and its log mode;
// it is left as it was where it cannot be rewritten, and a file of larger
// pages keeps them.
TEST_P(DbConnection, LargerPagesKeepTheRowsAndTheLogMode)
{
    auto c = newDatabase();
    fillItems(*c, 300);
    const auto rows = [](Connection& db) {
        QStringList out;
        for (auto rs = db.query(QStringLiteral("SELECT ID, コード, 名称, 数量 FROM 品目 ORDER BY ID")); !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText() + u'|' + rs->value(1).toDisplayText() + u'|' + rs->value(2).toDisplayText()
                       + u'|' + rs->value(3).toDisplayText();
        return out;
    };
    const QStringList before = rows(*c);
    if (backend() != Backend::Sqlite) {
        EXPECT_FALSE(useSqlitePageSize(*c, 32768)); // the server's pages are its own
        return;
    }
    const auto pragma = [](Connection& db, const char* sql) {
        auto st = db.driver().prepare(QString::fromLatin1(sql));
        st->execute();
        return st->next() ? st->value(0).toDisplayText().toLower() : QString();
    };
    ASSERT_EQ(pragma(*c, "PRAGMA page_size"), QStringLiteral("4096"));
    c->beginTrans();
    EXPECT_FALSE(useSqlitePageSize(*c, 32768));
    c->rollbackTrans();
    EXPECT_FALSE(useSqlitePageSize(*c, 3000)); // not a power of two
    {
        auto other = connect(); // a second connection keeps the file in its log
        other->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目"));
        EXPECT_FALSE(useSqlitePageSize(*c, 32768));
    }
    EXPECT_EQ(pragma(*c, "PRAGMA page_size"), QStringLiteral("4096"));
    EXPECT_EQ(pragma(*c, "PRAGMA journal_mode"), QStringLiteral("wal"));
    EXPECT_TRUE(useSqlitePageSize(*c, 32768));
    EXPECT_EQ(pragma(*c, "PRAGMA page_size"), QStringLiteral("32768"));
    EXPECT_EQ(pragma(*c, "PRAGMA journal_mode"), QStringLiteral("wal"));
    EXPECT_TRUE(useSqlitePageSize(*c, 8192)); // larger already: kept
    EXPECT_EQ(pragma(*c, "PRAGMA page_size"), QStringLiteral("32768"));
    EXPECT_EQ(rows(*c), before);
    EXPECT_EQ(errorNumberOf([&] {
                  c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (900, ?)"), {QStringLiteral("１２３４５６")});
              }),
              err::DataOverflow);
    c.reset();
    EXPECT_EQ(rows(*connect()), before);
    // Copied into an empty file in its log (a database made once), its pages
    // come whole.
    auto copy = newDatabase(QStringLiteral("pages_copy"));
    copy->copyFromFile(settingsFor(QStringLiteral("testdb")).file);
    EXPECT_EQ(pragma(*copy, "PRAGMA page_size"), QStringLiteral("32768"));
    EXPECT_EQ(pragma(*copy, "PRAGMA journal_mode"), QStringLiteral("wal"));
    EXPECT_EQ(rows(*copy), before);
}

// SQLite counts no allocations, however the process first opened a file
// (making a database opens it without a driver): a count takes a global
// mutex on every value read or written.
TEST_P(DbConnection, SqliteCountsNoAllocationsWhateverOpenedTheFirstFile)
{
    auto c = newDatabase();
    fillItems(*c, 50);
    EXPECT_EQ(connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 50);
    if (backend() == Backend::Sqlite) {
        EXPECT_EQ(sqlite3_memory_used(), 0);
    }
}

using testsupport::fileWriters;
using testsupport::noteFileWrite;

// The table of long texts the tests of the log's limit commit into.
TableDef longTexts()
{
    TableDef t;
    t.name = QStringLiteral("長文");
    t.columns = {col(QStringLiteral("ID"), SqlType::Int, 0, false), col(QStringLiteral("本文"), SqlType::Text)};
    return t;
}

// Commits `rows` rows of `text` into the table of long texts, in one transaction.
void commitLongTexts(Connection& c, int rows, const QString& text)
{
    std::vector<Value> row(2);
    c.beginWriteTrans();
    c.bulkInsert(longTexts().name, {QStringLiteral("ID"), QStringLiteral("本文")}, static_cast<size_t>(rows), [&](size_t i) {
        row[0] = static_cast<int>(i);
        row[1] = text;
        return std::span<const Value>(row);
    });
    c.commitTrans();
}

// A commit with the log copied beside its caller: its rows are there for
// every connection when it returns; the pages of a log past its limit then
// go into the database file on another thread while the connection stays
// open, and only there (the committing thread writes none of them). Off
// again, the connection copies its log itself at its own limit.
TEST_P(DbConnection, ALogPastItsLimitIsCopiedIntoTheFileBesideTheCommit)
{
    testsupport::FailingVfs vfs; // (every file opened from here on passes it)
    auto c = newDatabase();
    const bool sqlite = backend() == Backend::Sqlite;
    c->createTable(longTexts());
    // The connection's own log limit (pages), asked of SQLite itself.
    const auto logLimit = [&] {
        auto st = c->driver().prepare(QStringLiteral("PRAGMA wal_autocheckpoint"));
        st->execute();
        return st->next() ? st->value(0).toInt() : -1;
    };
    const int limit = sqlite ? logLimit() : 0;
    if (sqlite) {
        EXPECT_GT(limit, 0);
        const std::lock_guard<std::mutex> lock(fileWriters().m);
        fileWriters().file = QFile::encodeName(QFileInfo(c->settings().file).absoluteFilePath());
        fileWriters().threads.clear();
    }
    vfs.observeWrites(&noteFileWrite);
    // About three times the log's limit of 4 kB pages.
    const int rows = 1500;
    const QString text(3000, QChar(u'文'));
    c->driver().copyLogBeside(true);
    commitLongTexts(*c, rows, text);
    EXPECT_EQ(connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM 長文 WHERE 本文 = ?"), {text}).toInt(), rows);
    c->driver().waitForLogCopy();
    c->driver().copyLogBeside(false);
    vfs.observeWrites(nullptr);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 長文")).toInt(), rows);
    if (!sqlite)
        return;
    {
        const std::lock_guard<std::mutex> lock(fileWriters().m);
        EXPECT_FALSE(fileWriters().threads.empty()) << "the log was not copied into the file";
        const auto own = std::count(fileWriters().threads.begin(), fileWriters().threads.end(), std::this_thread::get_id());
        EXPECT_EQ(own, 0) << "the committing thread copied the log";
        fileWriters().file.clear();
    }
    // The file holds the rows (9 MB of text) while the connection is open.
    EXPECT_GT(QFileInfo(c->settings().file).size(), 8LL * 1024 * 1024);
    EXPECT_EQ(logLimit(), limit);
}

// The file held as a connection of it holds it while it closes: it asks
// for the file to itself to tell whether it is the last connection, is
// refused while others read it, and until it lets go no other connection
// can start reading.
struct FileHeldByAClose {
    sqlite3_file* file = nullptr;
    QByteArray path;
    std::atomic<bool> released{false};
};

FileHeldByAClose& heldFile()
{
    static FileHeldByAClose h;
    return h;
}

// The lock observer that lets the file go once another connection has
// found it held.
void releaseOnceRefused(const char* path, int level, int rc)
{
    FileHeldByAClose& h = heldFile();
    if (level == SQLITE_LOCK_SHARED && rc == SQLITE_BUSY && h.file && path && h.path == path && !h.released.exchange(true))
        h.file->pMethods->xUnlock(h.file, SQLITE_LOCK_SHARED);
}

// Another connection of the file closing just as a commit past the log's
// limit returns: the copy of the log beside the commit waits for it and
// copies the whole log into the file.
TEST_P(DbConnection, ALogCopyBesideTheCommitWaitsForAConnectionClosingMeanwhile)
{
    if (backend() != Backend::Sqlite) {
        GTEST_SKIP() << "only SQLite commits into a write-ahead log";
    }
    testsupport::FailingVfs vfs; // (every file opened from here on passes it)
    auto c = newDatabase();
    c->createTable(longTexts());
    sqlite3* closing = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(c->settings().file).constData(), &closing, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(closing, "PRAGMA main.schema_version", nullptr, nullptr, nullptr), SQLITE_OK);
    FileHeldByAClose& held = heldFile();
    ASSERT_EQ(sqlite3_file_control(closing, "main", SQLITE_FCNTL_FILE_POINTER, &held.file), SQLITE_OK);
    held.path = sqlite3_db_filename(closing, "main");
    held.released = false;
    // Refused, as the committing connection reads the file too; held meanwhile.
    ASSERT_EQ(held.file->pMethods->xLock(held.file, SQLITE_LOCK_EXCLUSIVE), SQLITE_BUSY);
    vfs.observeLocks(&releaseOnceRefused);
    c->driver().copyLogBeside(true);
    // 6 MB of text, past the log's limit of 1,000 pages of 4 kB.
    commitLongTexts(*c, 1000, QString(3000, QChar(u'文')));
    c->driver().waitForLogCopy();
    c->driver().copyLogBeside(false);
    vfs.observeLocks(nullptr);
    EXPECT_TRUE(held.released) << "no connection found the file held";
    held.file = nullptr;
    sqlite3_close_v2(closing);
    EXPECT_GT(QFileInfo(c->settings().file).size(), 5LL * 1000 * 1000) << "the log was not copied into the file";
}

// A reader of the file that takes its place in the log's index just as the
// copy beside a commit runs: it holds a reader's slot of the index for a
// moment to move its mark to the end of the log (as long as a slow machine
// lets it wait there), and a copy that met the slot held copied only what
// the slot's old mark allowed.
struct SlotTakenByAReader {
    std::mutex m;
    std::condition_variable changed;
    std::thread::id reader;   // the thread of the reader
    bool armed = false;       // its next move of a slot's mark is held
    bool held = false;        // it holds a slot to move its mark
    bool copying = false;     // the copy holds the index's copy lock
    bool refused = false;     // the copy found the reader's slot held
};

SlotTakenByAReader& slotRace()
{
    static SlotTakenByAReader r;
    return r;
}

// The locks of the index: the copy lock, and the readers' slots after the
// first (which a reader takes only where the log is copied whole).
constexpr int kCopyLock = 1, kFirstReaderSlot = 4, kLastReaderSlot = 7;

void holdTheReadersSlot(const char*, int offset, int n, int flags, int rc)
{
    SlotTakenByAReader& r = slotRace();
    const bool exclusive = (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE) && n == 1;
    const bool slot = offset >= kFirstReaderSlot && offset <= kLastReaderSlot;
    std::unique_lock<std::mutex> lock(r.m);
    if (std::this_thread::get_id() == r.reader) {
        if (r.armed && exclusive && slot && rc == SQLITE_OK) {
            r.armed = false;
            r.held = true;
            r.changed.notify_all();
            r.changed.wait_for(lock, std::chrono::seconds(5), [&] { return r.refused; });
        }
        return;
    }
    // The copy: it starts once the reader holds its slot.
    if (rc == -1 && !r.held)
        r.changed.wait_for(lock, std::chrono::seconds(5), [&] { return r.held; });
    if (exclusive && offset == kCopyLock && rc == SQLITE_OK)
        r.copying = true;
    if (r.copying && exclusive && slot && rc == SQLITE_BUSY) {
        r.refused = true;
        r.changed.notify_all();
    }
}

TEST_P(DbConnection, ALogCopyBesideTheCommitCopiesPastAReaderTakingItsPlaceMeanwhile)
{
    if (backend() != Backend::Sqlite) {
        GTEST_SKIP() << "only SQLite commits into a write-ahead log";
    }
    testsupport::FailingVfs vfs; // (every file opened from here on passes it)
    auto c = newDatabase();
    c->createTable(longTexts());
    SlotTakenByAReader& race = slotRace();
    {
        const std::lock_guard<std::mutex> lock(race.m);
        race.reader = std::this_thread::get_id();
        race.armed = race.held = race.copying = race.refused = false;
    }
    c->driver().copyLogBeside(true);
    vfs.observeShmLocks(&holdTheReadersSlot);
    // 6 MB of text, past the log's limit of 1,000 pages of 4 kB.
    const QString text(3000, QChar(u'文'));
    commitLongTexts(*c, 1000, text);
    {
        const std::lock_guard<std::mutex> lock(race.m);
        race.armed = true;
    }
    EXPECT_EQ(connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM 長文 WHERE 本文 = ?"), {text}).toInt(), 1000);
    c->driver().waitForLogCopy();
    vfs.observeShmLocks(nullptr);
    c->driver().copyLogBeside(false);
    EXPECT_TRUE(race.refused) << "the copy did not find the reader's slot held";
    EXPECT_GT(QFileInfo(c->settings().file).size(), 5LL * 1000 * 1000) << "the log was not copied into the file";
}

TEST_P(DbConnection, UpdateLockTimesOutWhileAnotherUserSaves)
{
    auto a = newDatabase();
    fillItems(*a, 1);
    auto b = connect();
    b->setCommandTimeout(1);
    a->beginTransWithUpdateLock(QStringLiteral("品目"));
    a->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = 1"), {QStringLiteral("保存中")});
    EXPECT_EQ(errorNumberOf([&] { b->beginTransWithUpdateLock(QStringLiteral("品目")); }), err::Timeout);
    EXPECT_FALSE(b->inTransaction());
    // Readers are not blocked by the saving user, and see the committed state.
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 1")), Value(QStringLiteral("品目1")));
    a->commitTrans();
    b->beginTransWithUpdateLock(QStringLiteral("品目"));
    b->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = 1"), {QStringLiteral("次")});
    b->commitTrans();
    EXPECT_EQ(a->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 1")), Value(QStringLiteral("次")));
}

TEST_P(DbConnection, ALongStatementStopsAtTheCommandTimeout)
{
    auto c = newDatabase();
    c->setCommandTimeout(1);
    // A statement that never ends by itself, in the backend's own dialect.
    const QString sql = backend() == Backend::Sqlite
                            ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n")
                            : QStringLiteral("SELECT pg_sleep(600)");
    auto st = c->driver().prepare(sql);
    EXPECT_EQ(errorNumberOf([&] {
                  st->execute();
                  while (st->next()) {
                  }
              }),
              err::Timeout);
    st.reset();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 1")).toInt(), 1);
}

TEST_P(DbConnection, ErrorNumbersOfTheLayer)
{
    auto c = newDatabase();
    fillItems(*c, 1);
    struct Case {
        const char* what;
        long number;
        std::function<void()> f;
    };
    const std::vector<Case> cases = {
        {"unknown table", err::ErrorsInCommand, [&] { c->execute(QStringLiteral("DELETE FROM 無い表")); }},
        {"syntax", err::ErrorsInCommand, [&] { c->execute(QStringLiteral("UPDATE 品目 SET WHERE")); }},
        {"table exists", err::ErrorsInCommand, [&] { c->createTable(itemTable()); }},
        {"duplicate key", err::IntegrityViolation,
         [&] { c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (?)"), {1}); }},
        {"too wide", err::DataOverflow,
         [&] { c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (?, ?)"), {2, QStringLiteral("１２３４５６")}); }},
        {"parameter count", err::ErrorsInCommand, [&] { c->execute(QStringLiteral("DELETE FROM 品目 WHERE ID = ?")); }},
        {"no current row", err::NoCurrentRecord,
         [&] {
             auto rs = c->query(QStringLiteral("SELECT * FROM 品目 WHERE ID = 0"));
             rs->value(0);
         }},
        {"unknown field", err::ItemNotFound,
         [&] {
             auto rs = c->query(QStringLiteral("SELECT * FROM 品目"));
             rs->value(QStringLiteral("無い列"));
         }},
    };
    for (const Case& k : cases)
        EXPECT_EQ(errorNumberOf(k.f), k.number) << k.what;
    // After a failure the connection still works, outside a transaction.
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 1);
}

// A value too wide for its column reads alike whichever way it is written
// (each way a statement of its own on the server): the same number, a
// message that says the value would be cut, and nothing of it stored.
TEST_P(DbConnection, ATooWideValueReadsAlikeOnEveryWritePath)
{
    auto c = newDatabase();
    fillItems(*c, 70);
    TableDef wider;
    wider.name = QStringLiteral("広い");
    wider.columns = {col(QStringLiteral("ID"), SqlType::Int, 0, false), col(QStringLiteral("コード"), SqlType::VarChar, 20)};
    c->createTable(wider);
    const QString tooWide = QStringLiteral("１２３４５６"); // 12 bytes in a column of 10
    c->execute(QStringLiteral("INSERT INTO 広い (ID, コード) VALUES (1, ?)"), {tooWide});
    std::vector<std::vector<Value>> keyed;
    for (int i = 1; i <= 70; ++i)
        keyed.push_back({i, i == 35 ? tooWide : QStringLiteral("k")});
    struct Case {
        const char* what;
        std::function<void()> f;
    };
    const std::vector<Case> cases = {
        {"bound insert", [&] { c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (?, ?)"), {1000, tooWide}); }},
        {"bound update", [&] { c->execute(QStringLiteral("UPDATE 品目 SET コード = ? WHERE ID = 1"), {tooWide}); }},
        {"literal update", [&] { c->execute(QStringLiteral("UPDATE 品目 SET コード = '%1' WHERE ID = 2").arg(tooWide)); }},
        {"copied from a wider column",
         [&] { c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) SELECT ID + 1000, コード FROM 広い")); }},
        {"bulk insert",
         [&] { c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID"), QStringLiteral("コード")}, {{2000, QStringLiteral("a")}, {2001, tooWide}}); }},
        {"keyed update of many rows",
         [&] { updateByKeys(*c, {QStringLiteral("品目"), {QStringLiteral("ID")}, {QStringLiteral("コード")}}, keyed); }},
    };
    for (const Case& k : cases) {
        try {
            k.f();
            ADD_FAILURE() << k.what << " stored it";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::DataOverflow) << k.what;
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("文字列データまたはバイナリ データが切り捨てられます。(")))
                << k.what << ": " << e.description().toStdString();
        }
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 70);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE コード = 'k' OR コード = ?"), {tooWide}).toInt(), 0);
}

// Statements that fail before they run (a table or column that is not
// there, bad syntax), between writes of one transaction: each failure takes
// back only itself, the writes before and after it commit, and the
// connection goes on after the commit and outside a transaction.
TEST_P(DbConnection, StatementsFailingToPrepareInATransactionKeepItsWrites)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    const char* failing[] = {"SELECT * FROM 無い表", "UPDATE 品目 SET WHERE", "INSERT INTO 品目 (無い列) VALUES (1)",
                             "DELETE FROM 無い表 WHERE ID = 1"};
    c->beginTrans();
    int id = 0;
    for (const char* bad : failing) {
        c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (?)"), {++id});
        EXPECT_EQ(errorNumberOf([&] { c->execute(QString::fromUtf8(bad)); }), err::ErrorsInCommand) << bad;
        // A statement of its own text after the failure (prepared anew).
        c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (?, '%1')").arg(id), {100 + id});
        EXPECT_TRUE(c->inTransaction()) << bad;
    }
    c->commitTrans();
    auto other = connect();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 2 * id);
    for (const char* bad : failing)
        EXPECT_EQ(errorNumberOf([&] { c->execute(QString::fromUtf8(bad)); }), err::ErrorsInCommand) << bad;
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE ID > 100")).toInt(), id);
}

// Statements that fail as they run (a key already there, a text too wide,
// a null where none is allowed), between writes of one transaction, each
// twice (new, then prepared already): each failure takes back only itself
// and shows its own error, and the writes before and after it commit. On
// PostgreSQL also reads that fail: at once, after some of their rows (a
// cursor's later batch), and a short read run again (then a plain query)
// that fails in its rows.
TEST_P(DbConnection, StatementsFailingAsTheyRunInATransactionKeepItsWrites)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (1, 'A')"));
    struct Case {
        const char* sql;
        Params params;
        long number;
        const char* state; // PostgreSQL's
    };
    const std::vector<Case> failing = {
        {"INSERT INTO 品目 (ID, コード) VALUES (?, ?)", {1, QStringLiteral("x")}, err::IntegrityViolation, "23505"},
        {"UPDATE 品目 SET ID = 1 WHERE ID = (SELECT MAX(ID) FROM 品目)", {}, err::IntegrityViolation, "23505"},
        {"UPDATE 品目 SET コード = ? WHERE ID = 1", {QStringLiteral("１２３４５６")}, err::DataOverflow, "23514"},
        {"INSERT INTO 品目 (ID, コード) VALUES (?, ?)", {Value::null(), QStringLiteral("n")}, err::IntegrityViolation, "23502"},
    };
    const auto failsAsIt = [&](const Case& k) {
        try {
            c->execute(QString::fromUtf8(k.sql), k.params);
            ADD_FAILURE() << k.sql << " ran";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), k.number) << k.sql << ": " << e.description().toStdString();
            if (backend() == Backend::Postgres) {
                EXPECT_EQ(e.info().sqlState, QLatin1String(k.state)) << k.sql << ": " << e.description().toStdString();
            }
        }
    };
    c->beginTrans();
    int id = 1;
    for (int round = 0; round < 2; ++round) {
        for (const Case& k : failing) {
            c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (?)"), {++id});
            failsAsIt(k);
            c->execute(QStringLiteral("INSERT INTO 品目 (ID, コード) VALUES (?, '%1')").arg(id), {100 + id});
            EXPECT_TRUE(c->inTransaction()) << k.sql;
        }
    }
    // Runs of writes longer than the savepoints the server holds at once
    // (PostgreSQL nests them and releases them all now and then), each
    // followed by a failure: every write stays.
    for (int run = 0; run < 3; ++run) {
        for (int i = 0; i < 20; ++i)
            c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (?)"), {3000 + 20 * run + i});
        failsAsIt(failing[static_cast<size_t>(run)]);
    }
    c->commitTrans();
    auto other = connect();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 1 + 2 * (id - 1) + 60);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT コード FROM 品目 WHERE ID = 1")), Value(QStringLiteral("A")));
    for (const Case& k : failing)
        failsAsIt(k);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE ID BETWEEN 101 AND 2999")).toInt(), id - 1);
    if (backend() != Backend::Postgres)
        return; // SQLite reads a division by zero as null: no read fails there
    const auto readFails = [&](const QString& sql, const Params& params) {
        long long read = 0;
        try {
            for (auto rs = c->query(sql, params); !rs->eof(); rs->moveNext())
                ++read;
            ADD_FAILURE() << sql.toStdString() << " read " << read << " rows";
        } catch (const Error& e) {
            EXPECT_EQ(e.info().sqlState, QLatin1String("22012")) << sql.toStdString() << ": " << e.description().toStdString();
        }
        return read;
    };
    c->beginTrans();
    c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (5000)"));
    EXPECT_EQ(readFails(QStringLiteral("SELECT 10 / (ID - ID) FROM 品目"), {}), 0);
    c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (5001)"));
    std::vector<std::vector<Value>> many;
    for (int i = 1001; i <= 2000; ++i)
        many.push_back({i});
    c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID")}, many);
    EXPECT_GE(readFails(QStringLiteral("SELECT ID, 10 / (ID - 1900) FROM 品目 WHERE ID BETWEEN 1001 AND 2000"), {}), 500);
    c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (5002)"));
    const QString shortRead = QStringLiteral("SELECT ID, 10 / (ID - ?) FROM 品目 WHERE ID >= 5000 ORDER BY ID");
    long long rows = 0;
    for (auto rs = c->query(shortRead, {0}); !rs->eof(); rs->moveNext())
        ++rows;
    EXPECT_EQ(rows, 3);
    c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (5003)"));
    readFails(shortRead, {5000});
    c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (5004)"));
    // The plain query after a write reads all its rows.
    std::vector<int> ids;
    for (auto rs = c->query(shortRead, {1}); !rs->eof(); rs->moveNext())
        ids.push_back(rs->value(0).toInt());
    EXPECT_EQ(ids, (std::vector<int>{5000, 5001, 5002, 5003, 5004}));
    c->commitTrans();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE ID >= 5000")).toInt(), 5);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE ID BETWEEN 1001 AND 2000")).toInt(), 1000);
}

TEST_P(DbConnection, CollectingErrorsReturnsInsteadOfThrowing)
{
    auto c = newDatabase();
    fillItems(*c, 1);
    c->setCollectErrors(true);
    EXPECT_EQ(c->execute(QStringLiteral("DELETE FROM 無い表")), -1);
    ASSERT_EQ(c->errors().count(), 1);
    const ErrorInfo& e = c->errors().item(0);
    EXPECT_EQ(e.number, err::ErrorsInCommand);
    EXPECT_FALSE(e.description.isEmpty());
    EXPECT_FALSE(e.sqlState.isEmpty());
    EXPECT_FALSE(e.source.isEmpty());
    EXPECT_EQ(c->query(QStringLiteral("SELECT * FROM 無い表")), nullptr);
    EXPECT_EQ(c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (?)"), {1}), -1);
    ASSERT_EQ(c->errors().count(), 1); // the errors of the last failure only
    EXPECT_EQ(c->errors().item(0).number, err::IntegrityViolation);
    // Success leaves the collection as it was; clear() empties it.
    EXPECT_EQ(c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (?)"), {2}), 1);
    c->errors().clear();
    EXPECT_EQ(c->errors().count(), 0);
    c->setCollectErrors(false);
    EXPECT_THROW(c->execute(QStringLiteral("DELETE FROM 無い表")), Error);
}

TEST_P(DbConnection, BulkInsertAddsEveryRowInTheCallersTransaction)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 500; ++i)
        rows.push_back({i, QStringLiteral("ｺｰﾄﾞ%1").arg(i % 7), Currency::fromScaled(i)});
    c->beginTrans();
    c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("id"), QStringLiteral("コード"), QStringLiteral("金額")}, rows);
    c->rollbackTrans();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 0);
    c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("id"), QStringLiteral("コード"), QStringLiteral("金額")}, rows);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 500);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 金額 FROM 品目 WHERE ID = 500")), Value(Currency::fromScaled(500)));
    // A refused row refuses the whole call.
    rows = {{501, QStringLiteral("a")}, {502, QStringLiteral("あいうえおかきくけこさ")}};
    EXPECT_EQ(errorNumberOf([&] {
                  c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID"), QStringLiteral("名称")}, rows);
              }),
              err::DataOverflow);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 500);
    // Rows kept in the caller's own structures, handed over one by one.
    struct Item {
        std::array<Value, 2> v;
    };
    const std::vector<Item> own = {{{601, QStringLiteral("ｘ")}}, {{602, Value::null()}}};
    c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID"), QStringLiteral("名称")}, own.size(),
                  [&own](size_t i) { return std::span<const Value>(own[i].v); });
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 601")), Value(QStringLiteral("ｘ")));
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 602")).isNull());
    // Rows whose source fails half way (more rows than one block of the
    // server's copy): the failure reaches the caller, nothing of the call
    // is kept, and the connection goes on working, inside and outside a
    // transaction of the caller's.
    std::vector<Value> big(2, Value::null());
    const auto failingAt = [&](size_t stop) {
        return [&big, stop](size_t i) {
            if (i == stop)
                throw Error(err::ErrorsInCommand, QStringLiteral("読めません"));
            big = {static_cast<int>(1000 + i), QString(8, QChar(u'名'))};
            return std::span<const Value>(big);
        };
    };
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        if (inTransaction)
            c->beginTrans();
        EXPECT_EQ(errorNumberOf([&] {
                      c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID"), QStringLiteral("名称")}, 5000, failingAt(3000));
                  }),
                  err::ErrorsInCommand);
        // none of the rows before the failing one stays in the caller's
        // transaction either, so the caller can go on with it
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE ID >= 1000")).toInt(), 0);
        if (inTransaction)
            c->rollbackTrans();
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE ID >= 1000")).toInt(), 0);
        EXPECT_EQ(c->execute(QStringLiteral("INSERT INTO 品目 (ID) VALUES (?)"), {900}), 1);
        c->execute(QStringLiteral("DELETE FROM 品目 WHERE ID = 900"));
    }
    // Inside the caller's transaction, after rows were deleted in it (their
    // pages taken again by the call): a row the table refuses takes out the
    // call's rows alone, and what the transaction did before stays to be
    // committed.
    c->beginTrans();
    c->execute(QStringLiteral("DELETE FROM 品目 WHERE ID <= 250"));
    const int left = c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt();
    const auto tooLongAt = [&](size_t stop) {
        return [&big, stop](size_t i) {
            big = {static_cast<int>(2000 + i), QString(i == stop ? 11 : 8, QChar(u'名'))};
            return std::span<const Value>(big);
        };
    };
    EXPECT_EQ(errorNumberOf([&] {
                  c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID"), QStringLiteral("名称")}, 5000, tooLongAt(3000));
              }),
              err::DataOverflow);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), left);
    c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID"), QStringLiteral("名称")}, 10, tooLongAt(10));
    c->commitTrans();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), left + 10);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE ID <= 250 OR ID >= 2010")).toInt(), 0);
    // A trigger made after those calls (a temporary one, which SQLite has)
    // writes a row elsewhere for each row: a refused row takes out what the
    // trigger wrote too.
    if (backend() == Backend::Sqlite) {
        c->driver().exec(QStringLiteral("CREATE TEMP TABLE 記録 (ID integer)"));
        c->driver().exec(QStringLiteral("CREATE TEMP TRIGGER 品目記録 AFTER INSERT ON 品目 BEGIN INSERT INTO 記録 VALUES (new.ID); END"));
        const auto tooLongFrom3000 = [&big](size_t i) {
            big = {static_cast<int>(3000 + i), QString(i == 3000 ? 11 : 8, QChar(u'名'))};
            return std::span<const Value>(big);
        };
        c->beginTrans();
        EXPECT_EQ(errorNumberOf([&] {
                      c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID"), QStringLiteral("名称")}, 5000, tooLongFrom3000);
                  }),
                  err::DataOverflow);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録")).toInt(), 0);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), left + 10);
        c->rollbackTrans();
        c->driver().exec(QStringLiteral("DROP TRIGGER 品目記録"));
        // A schema change undone by a rollback, then another that takes the
        // schema to the same version with the trigger back: what was read
        // in between does not hold.
        const std::vector<std::vector<Value>> one = {{4000, QStringLiteral("名")}};
        c->beginTrans();
        c->driver().exec(QStringLiteral("CREATE TEMP TABLE 別表 (ID integer)"));
        c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID"), QStringLiteral("名称")}, one);
        c->rollbackTrans();
        c->driver().exec(QStringLiteral("CREATE TEMP TRIGGER 品目記録 AFTER INSERT ON 品目 BEGIN INSERT INTO 記録 VALUES (new.ID); END"));
        c->beginTrans();
        EXPECT_EQ(errorNumberOf([&] {
                      c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID"), QStringLiteral("名称")}, 5000, tooLongFrom3000);
                  }),
                  err::DataOverflow);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録")).toInt(), 0);
        c->rollbackTrans();
        c->driver().exec(QStringLiteral("DROP TRIGGER 品目記録"));
    }
    c->truncateTable(QStringLiteral("品目"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 0);
}

// 値表 (ID and one column of each kind a bulk insert writes) and rows of
// every kind of value: texts with the characters a copy escapes, beside
// non-ASCII and characters outside the BMP, empty and Null; reals at the
// edges of their digits; whole reals and big integers into integer
// columns; money and dates.
struct ValueTable {
    TableDef table;
    QStringList names;
    std::vector<std::vector<Value>> rows;
};

ValueTable valueTable()
{
    ValueTable v;
    v.table.name = QStringLiteral("値表");
    v.table.columns = {col(QStringLiteral("ID"), SqlType::Int, 0, false), col(QStringLiteral("文"), SqlType::VarChar, 60),
                       col(QStringLiteral("実"), SqlType::Float), col(QStringLiteral("整"), SqlType::Int),
                       col(QStringLiteral("大"), SqlType::BigInt), col(QStringLiteral("金"), SqlType::Money),
                       col(QStringLiteral("日"), SqlType::DateTime)};
    const std::vector<Value> texts = {QStringLiteral("tab\there\\back"), QStringLiteral("改行\n復帰\r\n終"),
                                      QStringLiteral("日本語\tと\\と"), QStringLiteral("𠮷野家ｶﾅ～"), QStringLiteral(""),
                                      Value::null(), QStringLiteral("\\N"), QStringLiteral("\\."), QStringLiteral("plain ascii")};
    const std::vector<Value> reals = {0.1, -2.5, 1e-300, 1.7976931348623157e308, 123456.789, 1e16, 1e17, 2.0 / 3.0, -0.0};
    const std::vector<Value> ints = {3.0, 100000.0, 0, -1, 2147483647, 1e9, Value::null(), 7, -100000.0};
    const std::vector<Value> bigs = {9007199254740993LL, -9223372036854775807LL, 1e15, 0, 42, Value::null(), 1LL << 40, -5, 10};
    for (const ColumnDef& c : v.table.columns)
        v.names << c.name;
    for (size_t i = 0; i < texts.size(); ++i)
        v.rows.push_back({static_cast<int>(i), texts[i], reals[i], ints[i], bigs[i],
                          Currency::fromScaled(static_cast<long long>(i) * 98765 - 3),
                          QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, static_cast<int>(i)))});
    return v;
}

// Every kind of value a bulk insert writes is stored as a bound insert
// stores it.
TEST_P(DbConnection, BulkInsertStoresWhatABoundInsertStores)
{
    auto c = newDatabase();
    const ValueTable v = valueTable();
    const TableDef& t = v.table;
    const QStringList& names = v.names;
    const std::vector<std::vector<Value>>& rows = v.rows;
    c->createTable(t);
    c->bulkInsert(t.name, names, rows);
    for (std::vector<Value> row : rows) {
        row[0] = row[0].toInt() + 100;
        c->execute(QStringLiteral("INSERT INTO 値表 (ID, 文, 実, 整, 大, 金, 日) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   Params(row.begin(), row.end()));
    }
    const auto stored = [&](int from) {
        std::vector<std::vector<Value>> out;
        auto rs = c->query(QStringLiteral("SELECT 文, 実, 整, 大, 金, 日 FROM 値表 WHERE ID >= ? AND ID < ? ORDER BY ID"),
                           {from, from + 100});
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> r;
            for (int f = 0; f < 6; ++f)
                r.push_back(rs->value(f));
            out.push_back(r);
        }
        return out;
    };
    const auto bulk = stored(0);
    ASSERT_EQ(bulk.size(), rows.size());
    EXPECT_EQ(bulk, stored(100));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bulk[i][0], rows[i][1]);
        for (size_t f = 1; f < 4; ++f) {
            ASSERT_EQ(bulk[i][f].isNull(), rows[i][f + 1].isNull()) << f;
            if (!rows[i][f + 1].isNull()) {
                EXPECT_EQ(bulk[i][f].toDouble(), rows[i][f + 1].toDouble()) << f;
            }
        }
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 大 FROM 値表 WHERE ID = 0")), Value(9007199254740993LL));
}

// A bulk insert of a few rows and one of many store the same: every row
// of the value table written in calls of one, two, three, five and all
// nine rows (on PostgreSQL one or two rows go as one INSERT of bound
// values, more by COPY), every column compared with the rows written at
// once, a text of a null string among them; on PostgreSQL a row of the
// wrong width refuses a call of two rows as it does one of nine. Counter
// values written either way move the counter past them, also after the
// table was made again with a counter it had not had.
TEST_P(DbConnection, BulkInsertOfFewRowsStoresWhatOneOfManyStores)
{
    auto c = newDatabase();
    ValueTable v = valueTable();
    v.rows[2][1] = Value(QString()); // a null string of a text value
    c->createTable(v.table);
    const auto stored = [&](int from) {
        return c->query(QStringLiteral("SELECT 文, 実, 整, 大, 金, 日 FROM 値表 WHERE ID >= ? AND ID < ? ORDER BY ID"), {from, from + 100})
            ->getRows();
    };
    const auto writeFrom = [&](int from, size_t perCall) {
        for (size_t at = 0; at < v.rows.size(); at += perCall) {
            std::vector<std::vector<Value>> part;
            for (size_t i = at; i < std::min(at + perCall, v.rows.size()); ++i) {
                part.push_back(v.rows[i]);
                part.back()[0] = from + static_cast<int>(i);
            }
            c->bulkInsert(v.table.name, v.names, part);
        }
    };
    writeFrom(0, v.rows.size());
    const auto atOnce = stored(0);
    ASSERT_EQ(atOnce.rowCount, static_cast<int>(v.rows.size()));
    for (const size_t perCall : {1, 2, 3, 5}) {
        SCOPED_TRACE(perCall);
        const int from = static_cast<int>(perCall) * 100;
        writeFrom(from, perCall);
        const auto part = stored(from);
        ASSERT_EQ(part.rowCount, atOnce.rowCount);
        for (int r = 0; r < atOnce.rowCount; ++r)
            for (int f = 0; f < 6; ++f)
                EXPECT_EQ(part.at(f, r), atOnce.at(f, r)) << r << "," << f;
    }
    // (SQLite's prepared insert takes the values it has columns for.)
    if (backend() == Backend::Postgres) {
        for (const size_t n : {2, 9}) {
            SCOPED_TRACE(n);
            std::vector<std::vector<Value>> rows(n, std::vector<Value>{1000, QStringLiteral("a")});
            rows.back().push_back(Value(1.5));
            EXPECT_EQ(errorNumberOf([&] { c->bulkInsert(v.table.name, {QStringLiteral("ID"), QStringLiteral("文")}, rows); }),
                      err::ErrorsInCommand);
        }
        // A text with a NUL byte is refused however few its rows, never stored cut short.
        const QString withNul = QStringLiteral("前") + QChar(0) + QStringLiteral("後");
        const auto nulError = [&](size_t n) {
            std::vector<std::vector<Value>> rows;
            for (size_t i = 0; i < n; ++i) rows.push_back({2000 + static_cast<int>(i), withNul});
            return errorNumberOf([&] { c->bulkInsert(v.table.name, {QStringLiteral("ID"), QStringLiteral("文")}, rows); });
        };
        const auto manyRows = nulError(9);
        EXPECT_NE(manyRows, 0);
        EXPECT_EQ(nulError(1), manyRows);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 値表 WHERE ID >= 1000")).toInt(), 0);
    }

    TableDef counted;
    counted.name = QStringLiteral("行");
    counted.columns = {col(QStringLiteral("SEQ"), SqlType::Int, 0, false), col(QStringLiteral("名称"), SqlType::VarChar, 10)};
    c->createTable(counted);
    c->bulkInsert(counted.name, {QStringLiteral("SEQ"), QStringLiteral("名称")}, std::vector<std::vector<Value>>{{1, QStringLiteral("前")}});
    c->dropTable(counted.name);
    counted.columns[0].identity = true;
    counted.primaryKey = IndexDef{QStringLiteral("PK_行"), {QStringLiteral("SEQ")}, true, {}};
    c->createTable(counted);
    const auto next = [&](const QString& name) {
        c->execute(QStringLiteral("INSERT INTO 行 (名称) VALUES (?)"), {name});
        return c->scalar(QStringLiteral("SELECT SEQ FROM 行 WHERE 名称 = ?"), {name}).toInt();
    };
    c->bulkInsert(counted.name, {QStringLiteral("SEQ"), QStringLiteral("名称")},
                  std::vector<std::vector<Value>>{{5, QStringLiteral("五")}, {7, QStringLiteral("七")}});
    EXPECT_EQ(next(QStringLiteral("次1")), 8);
    std::vector<std::vector<Value>> many;
    for (int i = 20; i < 30; ++i)
        many.push_back({i, QStringLiteral("多%1").arg(i)});
    c->bulkInsert(counted.name, {QStringLiteral("SEQ"), QStringLiteral("名称")}, many);
    EXPECT_EQ(next(QStringLiteral("次2")), 30);
    c->bulkInsert(counted.name, {QStringLiteral("SEQ"), QStringLiteral("名称")}, std::vector<std::vector<Value>>{{40, QStringLiteral("四十")}});
    EXPECT_EQ(next(QStringLiteral("次3")), 41);
}

// Rows written again under new keys: the overlay's values replace the
// rows' own in its columns only (a text by Null and Null by a text too),
// are checked as the rows' are, and come from one buffer the caller fills
// again for every row.
TEST_P(DbConnection, BulkInsertLaysTheOverlayOverTheRowsOwnValues)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    const QStringList cols = {QStringLiteral("ID"), QStringLiteral("コード"), QStringLiteral("名称"), QStringLiteral("数量")};
    const std::vector<std::vector<Value>> kept = {{1, QStringLiteral("A1"), QStringLiteral("扉"), 1.5},
                                                  {2, Value::null(), QStringLiteral("窓"), 2.5},
                                                  {3, QStringLiteral("C3"), Value::null(), 3.5}};
    std::vector<Value> over;
    const auto rekeyed = [&](int base, int tooLongAt) {
        return Driver::RowOverlay{{0, 1}, [&, base, tooLongAt](size_t i) {
                                      const int n = static_cast<int>(i);
                                      over = {base + n, n == 0 ? Value::null() : Value(n == tooLongAt ? QString(11, u'Z') : QStringLiteral("新%1").arg(n))};
                                      return std::span<const Value>(over);
                                  }};
    };
    const auto rowAt = [&](size_t i) { return std::span<const Value>(kept[i]); };
    const auto overlay = rekeyed(10, -1);
    c->bulkInsert(QStringLiteral("品目"), cols, kept.size(), rowAt, &overlay);
    const auto a = c->query(QStringLiteral("SELECT ID, コード, 名称, 数量 FROM 品目 ORDER BY ID"))->getRows();
    ASSERT_EQ(a.rowCount, 3);
    const std::vector<std::vector<Value>> expected = {{10, Value::null(), QStringLiteral("扉"), 1.5},
                                                      {11, QStringLiteral("新1"), QStringLiteral("窓"), 2.5},
                                                      {12, QStringLiteral("新2"), Value::null(), 3.5}};
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(a.at(f, r), expected[size_t(r)][size_t(f)]) << r << "," << f;
    // An overlay value too wide for its column refuses the call; so does a
    // column the insert does not name. Nothing of either call stays.
    const auto tooWide = rekeyed(20, 2);
    EXPECT_EQ(errorNumberOf([&] { c->bulkInsert(QStringLiteral("品目"), cols, kept.size(), rowAt, &tooWide); }), err::DataOverflow);
    const Driver::RowOverlay outside{{4}, [&](size_t) { return std::span<const Value>(over); }};
    EXPECT_EQ(errorNumberOf([&] { c->bulkInsert(QStringLiteral("品目"), cols, kept.size(), rowAt, &outside); }), err::ErrorsInCommand);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 3);
}

// Rows that repeat values of the row before them, in every way a caller
// hands them over: a text shared by several rows, a text changed in place
// (the same characters' place and length, other characters), one buffer
// filled again for every row, numbers and Nulls that repeat and change, and
// a second call whose first row repeats the last of the first call. Every
// row is stored with its own values as they stood when it was given.
// The rows of 品目 in ID order hold `expected` (ID, コード, 名称, 数量, 金額):
// Nulls as Nulls, the numbers by value, the texts as they read.
void expectItems(Connection& c, const std::vector<std::vector<Value>>& expected)
{
    const auto a = c.query(QStringLiteral("SELECT ID, コード, 名称, 数量, 金額 FROM 品目 ORDER BY ID"))->getRows();
    ASSERT_EQ(a.rowCount, static_cast<int>(expected.size()));
    for (int r = 0; r < a.rowCount; ++r)
        for (int f = 0; f < 5; ++f) {
            const Value& want = expected[size_t(r)][size_t(f)];
            const Value& got = a.at(f, r);
            if (want.isNull())
                EXPECT_TRUE(got.isNull()) << r << "," << f;
            else if (f >= 3)
                EXPECT_EQ(got.toDouble(), want.toDouble()) << r << "," << f;
            else
                EXPECT_EQ(got.toDisplayText(), want.toDisplayText()) << r << "," << f;
        }
}

TEST_P(DbConnection, BulkInsertStoresEachRowsValuesWhereRowsRepeatTheRowBefore)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    const QStringList cols = {QStringLiteral("ID"), QStringLiteral("コード"), QStringLiteral("名称"), QStringLiteral("数量"),
                              QStringLiteral("金額")};
    const QString shared = QStringLiteral("共通の名称");
    QString inPlace = QStringLiteral("K0");
    inPlace.detach();
    // name: 0 shared, 1 changed in place, 2 Null, 3 a fresh text; the
    // quantity and amount as given.
    struct Case {
        int name;
        Value qty, amount;
    };
    const std::vector<Case> cases = {{0, 1.5, Currency::fromScaled(15000)}, {0, 1.5, Currency::fromScaled(15000)},
                                     {1, 1.5, Value::null()},              {1, Value::null(), Value::null()},
                                     {2, 2.0, Currency::fromScaled(20000)}, {1, 2.0, Currency::fromScaled(20000)},
                                     {0, 2.0, 7},                           {3, -0.0, 7},
                                     {3, 0.0, 7}};
    std::vector<std::vector<Value>> expected;
    std::vector<Value> buffer;
    const auto rowAt = [&](int base) {
        return [&, base](size_t i) {
            const Case& k = cases[i];
            if (k.name == 1)
                inPlace[1] = QChar(u'0' + static_cast<char16_t>(i));
            const Value name = k.name == 0 ? Value(shared)
                               : k.name == 1 ? Value(inPlace)
                               : k.name == 2 ? Value::null()
                                             : Value(QStringLiteral("新%1").arg(i));
            buffer = {base + static_cast<int>(i), Value(QStringLiteral("C%1").arg(i % 2)), name, k.qty, k.amount};
            expected.push_back(buffer);
            return std::span<const Value>(buffer);
        };
    };
    c->bulkInsert(QStringLiteral("品目"), cols, cases.size(), rowAt(1));
    c->bulkInsert(QStringLiteral("品目"), cols, 1, [&](size_t) {
        buffer = expected.back();
        buffer[0] = 100;
        expected.push_back(buffer);
        return std::span<const Value>(buffer);
    });
    expectItems(*c, expected);
}

// Rows laid one after another over one buffer, each telling the columns it
// changes: every row is stored with its own values, whether a column keeps
// its value over many rows, changes, or is told changed without changing;
// a place outside the insert's columns is passed over. A value too wide in
// a changed column of a large insert is refused as a small insert refuses it.
TEST_P(DbConnection, BulkInsertOfRowsTellingTheirChangesStoresEachRow)
{
    constexpr size_t kRows = 3000;
    const QStringList cols = {QStringLiteral("ID"), QStringLiteral("コード"), QStringLiteral("名称"), QStringLiteral("数量"),
                              QStringLiteral("金額")};
    const std::vector<Value> names = {Value(QStringLiteral("共通の名称")), Value::null(), Value(QString()),
                                      Value(QStringLiteral("別の名称"))};
    const Value tooWide(QStringLiteral("ABCDEFGHIJK"));
    auto c = newDatabase();
    for (const size_t badAt : {kRows, size_t{2500}}) {
        SCOPED_TRACE(badAt);
        c->createTable(itemTable());
        std::vector<Value> buffer(5);
        std::vector<int> changed;
        std::vector<std::vector<Value>> expected;
        const auto rowAt = [&](size_t i) {
            changed = {0, 99, -1};
            buffer[0] = static_cast<long long>(i + 1);
            const auto set = [&](int column, const Value& v) {
                buffer[static_cast<size_t>(column)] = v;
                changed.push_back(column);
            };
            if (i == badAt)
                set(1, tooWide);
            else if (i % 3 == 0 || i == badAt + 1)
                set(1, QStringLiteral("ｺｰﾄﾞ%1").arg(i % 5));
            if (i % 7 == 0)
                set(2, names[i / 7 % names.size()]);
            if (i % 11 == 0)
                set(3, i % 2 ? Value(1.5 * static_cast<double>(i)) : Value::null());
            set(4, i % 13 ? buffer[4] : Value(Currency::fromScaled(static_cast<long long>(i) * 100)));
            expected.push_back(buffer);
            return std::span<const Value>(buffer);
        };
        const platform::db::Driver::RowChanges changes = [&](size_t) { return std::span<const int>(changed); };
        long failed = 0;
        try {
            c->bulkInsert(QStringLiteral("品目"), cols, kRows, rowAt, nullptr, &changes);
        } catch (const Error& e) {
            failed = e.number();
        }
        if (badAt < kRows) {
            EXPECT_EQ(failed, err::DataOverflow);
            EXPECT_EQ(errorNumberOf([&] {
                          c->bulkInsert(QStringLiteral("品目"), cols, std::vector<std::vector<Value>>{expected[badAt]});
                      }),
                      err::DataOverflow);
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 0);
        } else {
            EXPECT_EQ(failed, 0);
            expectItems(*c, expected);
        }
        c->dropTable(QStringLiteral("品目"));
    }
}

// A caller that writes in batches calls the same insert again and again;
// each call writes into the table as it stands at that call: one made
// again with a narrower column and a check of its own between two calls
// gets the later call's rows checked against it, and the texts of a
// finished call are not those of the next.
TEST_P(DbConnection, BulkInsertAgainWritesIntoTheTableAsItStandsNow)
{
    auto c = newDatabase();
    c->createTable(itemTable());
    const QStringList cols = {QStringLiteral("ID"), QStringLiteral("コード")};
    std::vector<std::vector<Value>> rows = {{1, QStringLiteral("ABCDEFGH")}, {2, QStringLiteral("ｱｲｳ")}};
    c->bulkInsert(QStringLiteral("品目"), cols, rows);
    c->dropTable(QStringLiteral("品目"));
    TableDef narrower = itemTable();
    narrower.columns[1].size = 4;
    c->createTable(narrower);
    EXPECT_EQ(errorNumberOf([&] { c->bulkInsert(QStringLiteral("品目"), cols, rows); }), err::DataOverflow);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 0);
    rows = {{3, QStringLiteral("WXYZ")}, {4, Value::null()}};
    c->bulkInsert(QStringLiteral("品目"), cols, rows);
    c->addColumn(QStringLiteral("品目"), col(QStringLiteral("備考"), SqlType::VarChar, 10));
    c->bulkInsert(QStringLiteral("品目"), cols, std::vector<std::vector<Value>>{{5, QStringLiteral("Q")}});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 3);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT コード FROM 品目 WHERE ID = 3")), Value(QStringLiteral("WXYZ")));
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT コード FROM 品目 WHERE ID = 4")).isNull());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT コード FROM 品目 WHERE ID = 5")), Value(QStringLiteral("Q")));
}

// A large insert refuses a value too wide for its column wherever it
// stands, with the error a small insert of that row gives, and keeps none
// of its rows: a text of few characters but too many Shift-JIS bytes (one
// byte over, or over with characters the code page lacks counted one byte
// each), a whole number of too many digits, one given again after rows
// that fit, a row its source writes through the same connection
// meanwhile, a column left out whose default does not fit. Rows that fit
// are stored as given, at the limit too: full-width characters, ASCII
// with one full-width character, characters the code page lacks, a
// surrogate pair.
TEST_P(DbConnection, LargeBulkInsertChecksEveryWidthAsASmallOneDoes)
{
    constexpr size_t kRows = 3000;
    const QStringList cols = {QStringLiteral("ID"), QStringLiteral("コード"), QStringLiteral("名称")};
    struct Case {
        const char* what;
        size_t at;        // the row that holds the value
        Value code;       // its コード (varchar 10)
        int sourceWrites = 0;        // the row source writes the value into 控 instead: 1 by a statement, 2 by a bulk insert
        bool narrowDefault = false;  // 品目 has 区分 varchar(2) with default 'XYZ', left out
    };
    const std::vector<Case> cases = {
        {"full-width text", 2500, Value(QStringLiteral("全角六文字分"))},
        {"one byte over", 2400, Value(QStringLiteral("ABCDEFGHI全"))},
        {"lacking characters and full-width", 2100, Value(QStringLiteral("한국어한국全角字"))},
        {"digits", 2999, Value(12345678901LL)},
        {"text again", 2001, Value(QStringLiteral("ABCDEFGHIJK"))},
        {"written by the source", 2200, Value(QStringLiteral("ABCDEFGHIJK")), 1},
        {"inserted by the source", 2300, Value(QStringLiteral("ABCDEFGHIJK")), 2},
        {"default", 0, Value(QStringLiteral("C")), 0, true},
    };
    auto c = newDatabase();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.sourceWrites && backend() != Backend::Sqlite)
            continue;   // (the server's COPY holds its connection until it ends)
        TableDef items = itemTable();
        if (k.narrowDefault) {
            ColumnDef kind = col(QStringLiteral("区分"), SqlType::VarChar, 2);
            kind.defaultValue = Value(QStringLiteral("XYZ"));
            items.columns.push_back(kind);
        }
        c->createTable(items);
        TableDef aside = itemTable();
        aside.name = QStringLiteral("控");
        aside.primaryKey->name = QStringLiteral("PK_控");
        aside.indexes.clear();
        c->createTable(aside);
        std::vector<Value> row;
        const auto valuesOf = [&](size_t i) {
            const bool bad = i == k.at && !k.sourceWrites;
            return std::vector<Value>{static_cast<long long>(i + 1),
                                      bad ? k.code : Value(i % 3 ? QStringLiteral("ｺｰﾄﾞ%1").arg(i % 7) : QStringLiteral("五文字名前")),
                                      QStringLiteral("品目%1").arg(i / 10)};
        };
        const auto writeAside = [&] {
            if (k.sourceWrites == 1)
                c->execute(QStringLiteral("INSERT INTO 控 (ID, コード) VALUES (?, ?)"), {1, k.code});
            else
                c->bulkInsert(QStringLiteral("控"), {QStringLiteral("ID"), QStringLiteral("コード")},
                              std::vector<std::vector<Value>>{{1, k.code}});
        };
        const auto rowAt = [&](size_t i) {
            if (k.sourceWrites && i == k.at)
                writeAside();
            row = valuesOf(i);
            return std::span<const Value>(row);
        };
        std::pair<long, QString> large, small;
        c->beginTrans();
        try {
            c->bulkInsert(QStringLiteral("品目"), cols, kRows, rowAt);
        } catch (const Error& e) {
            large = {e.number(), e.description()};
        }
        c->rollbackTrans();
        try {
            if (k.sourceWrites)
                writeAside();
            else
                c->bulkInsert(QStringLiteral("品目"), cols, std::vector<std::vector<Value>>{valuesOf(k.at)});
        } catch (const Error& e) {
            small = {e.number(), e.description()};
        }
        EXPECT_EQ(large.first, err::DataOverflow);
        EXPECT_EQ(large, small);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 0);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 控")).toInt(), 0);
        // The checks hold for the statements after the call as well.
        EXPECT_EQ(errorNumberOf([&] {
                      c->execute(QStringLiteral("INSERT INTO 控 (ID, コード) VALUES (?, ?)"), {2, QStringLiteral("ABCDEFGHIJK")});
                  }),
                  err::DataOverflow);
        c->dropTable(QStringLiteral("品目"));
        c->dropTable(QStringLiteral("控"));
    }
    c->createTable(itemTable());
    // (SQLite counts a character the code page lacks as one byte, the '?'
    // Shift-JIS gives it, the server as two)
    const QString atTheLimit[] = {QStringLiteral("五文字名前"), QStringLiteral("ABCDEFGH全"),
                                  backend() == Backend::Sqlite ? QStringLiteral("한국어한국어한국어한") : QStringLiteral("한국어한국"),
                                  QStringLiteral("\U0002000B\U0002000B\U0002000B\U0002000B\U0002000B")};
    std::vector<std::vector<Value>> rows;
    for (size_t i = 0; i < kRows; ++i)
        rows.push_back({static_cast<long long>(i + 1), i % 2 ? Value(atTheLimit[i / 2 % 4]) : Value(1234567890LL),
                        i % 5 ? Value(QStringLiteral("品目%1").arg(i / 4)) : Value::null()});
    c->bulkInsert(QStringLiteral("品目"), cols, rows);
    const auto a = c->query(QStringLiteral("SELECT ID, コード, 名称 FROM 品目 ORDER BY ID"))->getRows();
    ASSERT_EQ(a.rowCount, static_cast<int>(kRows));
    for (int r = 0; r < a.rowCount; ++r)
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(a.at(f, r).toDisplayText(), rows[size_t(r)][size_t(f)].toDisplayText()) << r << "," << f;
}

// A large insert holds its rows to the table's widths as they stand now:
// after the table is made again with a narrower column, and after a
// transaction that made it wider was rolled back and the same number of
// schema changes made it narrower (the schema's version is then the one
// the wider table had), a value that fitted before is refused.
TEST_P(DbConnection, LargeBulkInsertChecksTheWidthsTheTableHasNow)
{
    constexpr size_t kRows = 2500;
    const QStringList cols = {QStringLiteral("ID"), QStringLiteral("コード")};
    const auto withCode = [](int width) {
        TableDef t = itemTable();
        t.columns[1].size = width;
        return t;
    };
    auto c = newDatabase();
    const auto insert = [&](const QString& code) {
        return errorNumberOf([&] {
            c->bulkInsert(QStringLiteral("品目"), cols, kRows, [&, row = std::vector<Value>()](size_t i) mutable {
                row = {static_cast<long long>(i + 1), i == kRows - 1 ? Value(code) : Value(QStringLiteral("A"))};
                return std::span<const Value>(row);
            });
        });
    };
    const QString eight = QStringLiteral("ABCDEFGH");
    c->createTable(withCode(10));
    EXPECT_EQ(insert(eight), 0);
    c->dropTable(QStringLiteral("品目"));
    c->createTable(withCode(4));
    EXPECT_EQ(insert(eight), err::DataOverflow);
    c->dropTable(QStringLiteral("品目"));
    c->createTable(withCode(4));
    c->beginTrans();
    c->dropTable(QStringLiteral("品目"));
    c->createTable(withCode(20));
    EXPECT_EQ(insert(eight + eight), 0);
    c->rollbackTrans();
    c->dropTable(QStringLiteral("品目"));
    c->createTable(withCode(4));
    EXPECT_EQ(insert(eight + eight), err::DataOverflow);
    EXPECT_EQ(insert(eight), err::DataOverflow);
    EXPECT_EQ(insert(QStringLiteral("ABCD")), 0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), static_cast<int>(kRows));
}

TEST_P(DbConnection, ProceduresDoneInCxxAreCalledByNameAndExist)
{
    if (backend() != Backend::Sqlite) {
        GTEST_SKIP() << "PostgreSQL calls its functions; SQLite runs its procedures as C++";
    }
    registerProcedure(QStringLiteral("sp_品目数"), [](Connection& c, const Params& p) {
        return c.query(QStringLiteral("SELECT COUNT(*) AS 件数 FROM 品目 WHERE ID >= ?"), p, CursorType::Static);
    });
    auto c = newDatabase();
    fillItems(*c, 4);
    auto rs = c->callProcedure(QStringLiteral("SP_品目数"), {2});
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->value(QStringLiteral("件数")).toInt(), 3);
    EXPECT_TRUE(c->objectExists(QStringLiteral("sp_品目数")));
    EXPECT_EQ(errorNumberOf([&] { c->callProcedure(QStringLiteral("sp_無い")); }), err::ErrorsInCommand);
}

TEST_P(DbConnection, StatementsReadAndWriteAnotherDatabase)
{
    auto other = newDatabase(QStringLiteral("unitdb"));
    TableDef t;
    t.name = QStringLiteral("単位");
    t.columns = {col(QStringLiteral("コード"), SqlType::VarChar, 4), col(QStringLiteral("名称"), SqlType::VarChar, 10)};
    other->createTable(t);
    other->execute(QStringLiteral("INSERT INTO 単位 (コード, 名称) VALUES (?, ?)"), {QStringLiteral("m"), QStringLiteral("メートル")});
    const QString name = other->settings().database;
    auto c = newDatabase();
    fillItems(*c, 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM [%1].dbo.単位 WHERE コード = ?").arg(name), {QStringLiteral("M")}),
              Value(QStringLiteral("メートル")));
    c->beginTrans();
    c->execute(QStringLiteral("INSERT INTO [%1]..単位 (コード, 名称) VALUES (?, ?)").arg(name), {QStringLiteral("kg"), QStringLiteral("キロ")});
    c->commitTrans();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 単位")).toInt(), 2);
    // The same statement again (from the statement cache) after the commit.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM [%1].dbo.単位 WHERE コード = ?").arg(name), {QStringLiteral("KG")}),
              Value(QStringLiteral("キロ")));
    EXPECT_NE(errorNumberOf([&] { c->scalar(QStringLiteral("SELECT * FROM [無いDB].dbo.単位")); }), 0);
    if (backend() == Backend::Sqlite) {
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 単位 IN '%1'").arg(other->settings().file)).toInt(), 2);
        const QString missing = QDir(tempPath()).filePath(QStringLiteral("none.Q80"));
        EXPECT_EQ(errorNumberOf([&] { c->scalar(QStringLiteral("SELECT COUNT(*) FROM 単位 IN '%1'").arg(missing)); }),
                  err::CannotOpen);
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}

// Under an attach hold the other database is read, written in a
// transaction and read again, each time as it stands (another connection's
// rows included); the hold's end detaches it (SQLite) and a later read
// attaches it again.
TEST_P(DbConnection, AnotherDatabaseHeldAttachedReadsWhatItHolds)
{
    auto other = newDatabase(QStringLiteral("helddb"));
    TableDef t;
    t.name = QStringLiteral("単位");
    t.columns = {col(QStringLiteral("コード"), SqlType::VarChar, 4)};
    other->createTable(t);
    const QString name = other->settings().database;
    const QString count = QStringLiteral("SELECT COUNT(*) FROM [%1].dbo.単位").arg(name);
    auto c = newDatabase();
    const auto attached = [&] {
        return backend() == Backend::Sqlite ? c->scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_database_list")).toInt() - 1 : 0;
    };
    {
        Connection::AttachHold hold(*c);
        EXPECT_EQ(c->scalar(count).toInt(), 0);
        EXPECT_EQ(attached(), backend() == Backend::Sqlite ? 1 : 0);
        other->execute(QStringLiteral("INSERT INTO 単位 (コード) VALUES (?)"), {QStringLiteral("m")});
        EXPECT_EQ(c->scalar(count).toInt(), 1);
        c->beginWriteTrans();
        c->execute(QStringLiteral("INSERT INTO [%1]..単位 (コード) VALUES (?)").arg(name), {QStringLiteral("kg")});
        c->commitTrans();
        other->execute(QStringLiteral("INSERT INTO 単位 (コード) VALUES (?)"), {QStringLiteral("t")});
        EXPECT_EQ(c->scalar(count).toInt(), 3);
    }
    EXPECT_EQ(attached(), 0);
    EXPECT_EQ(c->scalar(count).toInt(), 3);
    EXPECT_EQ(attached(), 0);
}

TEST_P(DbConnection, ClosedConnectionRefusesAndClosesItsRecordsets)
{
    auto c = newDatabase();
    fillItems(*c, 2);
    auto rs = c->query(QStringLiteral("SELECT * FROM 品目"), {}, CursorType::ForwardOnly);
    c->close();
    EXPECT_FALSE(c->isOpen());
    EXPECT_FALSE(rs->isOpen());
    EXPECT_EQ(errorNumberOf([&] { c->execute(QStringLiteral("DELETE FROM 品目")); }), err::ObjectClosed);
}

// The UTF-16 the bulk road of a server's copied texts binds is the one SQLite
// makes of the same UTF-8 bytes bound as UTF-8 into a UTF-16 file, valid or
// not: every character size, a leading U+FEFF (which the road binds behind a
// mark of its own), noncharacters, encoded surrogates, overlong forms, stray
// and missing continuation bytes, leads of five and six bytes.
TEST(Utf8AsStoredUtf16, GivesTheUnitsSqliteStoresForEveryByteString)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> closeDb(db, sqlite3_close);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA encoding = 'UTF-16le'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ?", -1, &st, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finish(st, sqlite3_finalize);
    const auto stored = [&](bool asUtf8, const void* p, int bytes) {
        sqlite3_reset(st);
        if (asUtf8)
            sqlite3_bind_text(st, 1, static_cast<const char*>(p), bytes, SQLITE_STATIC);
        else
            sqlite3_bind_text16(st, 1, p, bytes, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        const auto* u = static_cast<const char16_t*>(sqlite3_column_text16(st, 0));
        return std::u16string(u, static_cast<size_t>(sqlite3_column_bytes16(st, 0)) / 2);
    };
    const std::vector<std::string> cases = {
        "", "A01 ", "\xe5\xbb\x8a\xe4\xb8\x8b", "\xef\xbd\xb1\xef\xbe\x9e", "\xc3\xa9t\xc3\xa9", "\xf0\x9f\x98\x80x",
        "\xef\xbb\xbf" "abc", "\xef\xbb\xbf", "\xef\xbf\xbe" "a", "\xef\xbf\xbf", "\xed\xa0\x80\xed\xb0\x80",
        "\xc0\x80", "\xe0\x80\x80", "\xc1\xbf", "\x80\xbf" "a", "a\xe3", "\xe3\x81", "\xc3\xa9\xa9\xa9\xa9",
        "\xf8\x88\x80\x80\x80", "\xfc\x84\x80\x80\x80\x80", "\xfe\xff", "\xff\xfe" "a", "\xf4\x90\x80\x80",
        "\xf7\xbf\xbf\xbf", "tab\there\nline\\", std::string("nul\0in", 6)};
    for (const std::string& c : cases) {
        SCOPED_TRACE(QByteArray::fromStdString(c).toHex().toStdString());
        const std::u16string expected = stored(true, c.data(), static_cast<int>(c.size()));
        std::u16string units(c.size() + 1, u'\0');
        units.resize(utf8AsStoredUtf16(c.data(), c.size(), units.data() + 1) + 1);
        EXPECT_EQ(units.substr(1), expected);
        // (bound as the road binds it: a leading U+FEFF or U+FFFE behind a mark)
        const bool marked = units.size() > 1 && (units[1] == 0xFEFF || units[1] == 0xFFFE);
        if (marked)
            units[0] = 0xFEFF;
        const std::u16string bound = marked ? units : units.substr(1);
        EXPECT_EQ(stored(false, bound.data(), static_cast<int>(bound.size() * 2)), expected);
    }
}

TEV_DB_TEST_SUITE(DbConnection);

} // namespace

} // namespace db_connection_test
