#include "support/made_once.h"

#include "platform/db/connection.h"
#include "support/dbtest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/file.h>
#include <unistd.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;
using platform::db::DatabaseDef;

namespace {

// The build of the libraries that build the databases (the database layer
// and the schema): their size and time of writing.
QByteArray buildStamp()
{
    static const QByteArray stamp = [] {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const QString& path : QStringLiteral(TEV_SCHEMA_LIBRARIES).split(u'|', Qt::SkipEmptyParts)) {
            const QFileInfo f(path);
            h.addData(path.toUtf8() + '|' + QByteArray::number(f.size()) + '|' +
                      QByteArray::number(f.lastModified().toMSecsSinceEpoch()) + '\n');
        }
        return h.result().toHex().left(16);
    }();
    return stamp;
}

// The digest of each database of the system by its name, worked out once:
// a digest hashes all of a database's schema data.
const QHash<QString, QByteArray>& systemDigestsByName()
{
    static const QHash<QString, QByteArray> digests = [] {
        QHash<QString, QByteArray> d;
        for (const schema::SystemDatabase& s : schema::systemDatabases())
            d.insert(s.def.name, schema::databaseDigest(s.def, s.kind));
        return d;
    }();
    return digests;
}

// The digests of the system's databases, each with how many databases have it.
const QHash<QByteArray, int>& systemDigests()
{
    static const QHash<QByteArray, int> digests = [] {
        QHash<QByteArray, int> d;
        for (const schema::SystemDatabase& s : schema::systemDatabases())
            ++d[systemDigestsByName().value(s.def.name)];
        return d;
    }();
    return digests;
}

// The running test ("suite.test"; its suite alone on a fixture state) when
// its server database is a copy of the bare template (empty otherwise).
QString& bareSuite()
{
    static QString suite;
    return suite;
}
// Whether that test is there for tests/pg-bare-suites.txt (else for the
// fixture state it copies, DbTest::setUpMadeOnce).
bool& bareSuiteListed()
{
    static bool listed = true;
    return listed;
}

// The running test on a template of some kinds, or on trial for the list
// of them: its name ("suite.test"), the digests its template holds, and on
// trial the kinds it took over.
struct KindsTest {
    QString name;
    QSet<QByteArray> digests;
    bool trial = false;
    QStringList filled;
};
KindsTest& kindsTest()
{
    static KindsTest test;
    return test;
}

// The name of the (first) database of the system of a digest.
QString kindOf(const QByteArray& digest)
{
    for (const schema::SystemDatabase& s : schema::systemDatabases())
        if (systemDigestsByName().value(s.def.name) == digest)
            return s.def.name;
    return {};
}

// One libpq connection for the server-level statements.
class Server {
public:
    explicit Server(const QByteArray& conninfo) : c_(PQconnectdb(conninfo.constData()))
    {
        if (PQstatus(c_) != CONNECTION_OK)
            fail("cannot connect");
        PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
    }
    ~Server() { PQfinish(c_); }
    bool ok() const { return PQstatus(c_) == CONNECTION_OK; }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Runs one statement; its first value ("" when none). Throws with the server's message.
    QByteArray run(const QByteArray& sql, const QByteArray& param = {})
    {
        const char* values[1] = {param.constData()};
        PGresult* r = PQexecParams(c_, sql.constData(), param.isNull() ? 0 : 1, nullptr, values, nullptr, nullptr, 0);
        const auto st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            PQclear(r);
            fail(sql);
        }
        QByteArray v;
        if (PQntuples(r) > 0 && PQnfields(r) > 0)
            v = PQgetvalue(r, 0, 0);
        PQclear(r);
        return v;
    }
    bool tryRun(const QByteArray& sql)
    {
        PGresult* r = PQexec(c_, sql.constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        return ok;
    }

private:
    [[noreturn]] void fail(const QByteArray& what)
    {
        throw std::runtime_error("test database server: " + what.toStdString() + ": " + PQerrorMessage(c_));
    }
    PGconn* c_;
};

QByteArray quoted(const QByteArray& name) { return '"' + name + '"'; }

// The test program's one connection per server for the CREATE and DROP
// DATABASE of every case: a session started per statement cost the server a
// process start and the client a connection setup, two of them per case.
// It is opened again when the server has closed it (a test that restarted
// or stopped sessions), and it never sits in a database a test copies.
class MaintenanceSessions {
public:
    QByteArray run(const QByteArray& server, const QByteArray& sql, const QByteArray& param = {})
    {
        std::unique_ptr<Server>& s = sessions_[server];
        if (s) {
            try {
                return s->run(sql, param);
            } catch (const std::exception&) {
                // A closed session fails anew below; a failing statement the same again.
                if (s->ok())
                    throw;
            }
        }
        s = std::make_unique<Server>(server);
        // The locks the closed session held, taken again.
        for (const QByteArray& lock : held_[server])
            s->run(lock);
        return s->run(sql, param);
    }
    // Runs lock statement `lock` now and on every later session of the server.
    void hold(const QByteArray& server, const QByteArray& lock)
    {
        std::vector<QByteArray>& locks = held_[server];
        if (std::find(locks.begin(), locks.end(), lock) != locks.end())
            return;
        run(server, lock);
        locks.push_back(lock);
    }

private:
    std::map<QByteArray, std::unique_ptr<Server>> sessions_;
    std::map<QByteArray, std::vector<QByteArray>> held_;
};

MaintenanceSessions& maintenanceSessions()
{
    static MaintenanceSessions sessions;
    return sessions;
}

QByteArray maintenanceRun(const QByteArray& server, const QByteArray& sql, const QByteArray& param = {})
{
    return maintenanceSessions().run(server, sql, param);
}

// The key of server database `name` in the server's advisory locks.
QByteArray lockKey(const QByteArray& name)
{
    return QByteArray::number(QCryptographicHash::hash(name, QCryptographicHash::Sha256).left(4).toHex().toUInt(nullptr, 16) &
                              0x7fffffffu);
}

// The server's advisory lock (class, key) of server database `name`: its
// users hold it shared (pgHoldForCopies), and a program about to drop the
// database as out of date takes it alone, or leaves the database.
QByteArray copiesLock(const char* function, const QByteArray& name)
{
    return QByteArray("SELECT ") + function + "(1413830227, " + lockKey(name) + ")";
}

// Drops server database `name` unless a program holds it for copies.
void dropUnlessHeld(Server& c, const QByteArray& name, const QByteArray& options = {})
{
    if (c.run(copiesLock("pg_try_advisory_lock", name)) != "t")
        return;
    c.tryRun("DROP DATABASE IF EXISTS " + quoted(name) + options);
    c.run(copiesLock("pg_advisory_unlock", name));
}

// Waits (a little) until no session is connected to server database `name`.
// A session closed by the client ends on the server a moment later, and a
// DROP DATABASE that still finds one sleeps a tenth of a second before it
// looks again: most cases' drops did, right after the fixture closed its
// idle connections. Asked in steps of a millisecond, the wait is that
// moment. A session that stays (a test's connection still open) is left to
// the drop's FORCE after 20 ms, as before.
void awaitSessionsGone(const QByteArray& server, const QByteArray& name)
{
    const QDeadlineTimer deadline(20);
    while (maintenanceRun(server, "SELECT count(*) FROM pg_stat_activity WHERE datname = $1", name) != "0" &&
           !deadline.hasExpired())
        QThread::usleep(1000);
}

// Leaves server database `name` with the relation cache file of its
// catalogue (pg_internal.init), which its copies inherit: analysing the
// catalogue removes that file, and without it the first server process of
// every copy (of every test) builds the cache from the catalogue and
// writes the file, some milliseconds of the server's time. A session
// started in the database writes it; the database is left without
// sessions again, so that it can be copied or renamed at once.
void writeRelationCacheFile(const QByteArray& server, const QByteArray& name)
{
    Server(server + " dbname=" + name).tryRun("SELECT 1");
    awaitSessionsGone(server, name);
}

// Settings of `database` in server database `serverDatabase` of the server of `conninfo`.
ConnectionSettings pgSettings(const QByteArray& conninfo, const QString& serverDatabase, const QString& database)
{
    ConnectionSettings s = pgServerSettings(QString::fromUtf8(conninfo));
    s.serverDatabase = serverDatabase;
    s.database = database;
    return s;
}

} // namespace

ConnectionSettings pgServerSettings(const QString& conninfo)
{
    ConnectionSettings s;
    s.backend = Backend::Postgres;
    // host=... port=... user=... dbname=... password=...; a keyword given twice takes its last value.
    for (const QString& p : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = p.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString k = p.left(eq), v = p.mid(eq + 1);
        if (k == QLatin1String("host")) s.host = v;
        else if (k == QLatin1String("port")) s.port = v.toInt();
        else if (k == QLatin1String("user")) s.user = v;
        else if (k == QLatin1String("dbname")) s.serverDatabase = v;
        else if (k == QLatin1String("password")) s.password = v;
    }
    s.commandTimeout = 30;
    return s;
}

bool MadeOnceStore::fill(Connection& db, const DatabaseDef& def, schema::DatabaseKind kind, const QByteArray& digest)
{
    if (db.inTransaction())
        return false;
    if (db.backend() == Backend::Sqlite) {
        db.copyFromFile(madeOnceFile(def, kind, digest));
        ++copies_;
        return true;
    }
    const KindsTest& onKinds = kindsTest();
    if (!onKinds.name.isEmpty() && !onKinds.trial && !onKinds.digests.contains(digest) &&
        systemDigests().contains(digest)) {
        std::fprintf(stderr, "%s makes a database of %s, which its template lacks: add it to its line of %s\n",
                     qPrintable(onKinds.name), qPrintable(kindOf(digest)), TEV_PG_TEMPLATE_KINDS);
        return false;
    }
    if (!bareSuite().isEmpty()) {
        // Built statement by statement: correct, but the copy is cheaper.
        if (bareSuiteListed())
            std::fprintf(stderr, "%s makes a system database: take it (or its suite) out of %s\n",
                         qPrintable(bareSuite()), TEV_PG_BARE_SUITES);
        else
            std::fprintf(stderr, "%s makes a system database on its fixture state: make it after setUpMadeOnce\n",
                         qPrintable(bareSuite()));
        return false;
    }
    // One more than the system's databases of the digest: a template with a
    // spare project holds it (pgTemplateDatabase).
    const int ready = systemDigests().value(digest);
    for (int nth = 0; nth <= ready; ++nth)
        if (db.takeOverDatabase(pgReadyDatabase(digest, nth))) {
            ++copies_;
            KindsTest& t = kindsTest();
            if (t.trial && !t.name.isEmpty() && !t.filled.contains(kindOf(digest)))
                t.filled << kindOf(digest);
            return true;
        }
    return false;
}

MadeOnceStore& madeOnceStore() { return *installMadeOnceStore(); }

std::shared_ptr<MadeOnceStore> installMadeOnceStore()
{
    static const std::shared_ptr<MadeOnceStore> store = [] {
        auto s = std::make_shared<MadeOnceStore>();
        schema::installMadeOnceDatabases(s);
        return s;
    }();
    return store;
}

namespace {

// The made-once folders this program copies from: each holds a shared lock
// (flock) of its file "users" while the program runs, so that a program of
// another build, which would remove the folder as out of date, leaves it.
bool holdMadeOnceFolder(const QString& folder)
{
    static QMutex mutex;
    static QSet<QString> held;
    const QMutexLocker lock(&mutex);
    if (held.contains(folder))
        return true;
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/users")).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_SH) != 0) {
        ::close(fd);
        return false;
    }
    held.insert(folder); // the descriptor stays open, with its lock, until the program ends
    return true;
}

// Removes made-once folder `folder` unless a program holds it.
void removeMadeOnceFolderUnlessHeld(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/users")).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    QDir(folder).removeRecursively();
    if (fd >= 0)
        ::close(fd);
}

} // namespace

QString madeOnceFolder()
{
    QString base = qEnvironmentVariable("TEV_TEST_DATABASES");
    if (base.isEmpty())
        base = QStringLiteral(TEV_TEST_DATABASES_DIR);
    const QString stamp = QString::fromLatin1(buildStamp());
    const QString folder = QDir(base).filePath(stamp);
    if (!QFileInfo::exists(folder)) {
        // Files of an earlier build go once no program copies them any more.
        const QDir old(base);
        for (const QString& f : old.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (f != stamp)
                removeMadeOnceFolderUnlessHeld(old.filePath(f));
    }
    // A program of another build may remove it before it is held: made again then.
    for (int attempt = 0; attempt < 3 && !holdMadeOnceFolder(folder); ++attempt)
        QDir().mkpath(folder);
    return folder;
}

QString madeOnceFile(const DatabaseDef& def, schema::DatabaseKind kind, const QByteArray& digest)
{
    const QDir folder(madeOnceFolder());
    const QString file = folder.filePath(QString::fromLatin1(digest) + QStringLiteral(".MDF"));
    if (QFileInfo::exists(file))
        return file;
    // Test programs side by side: one builds, the others wait for it.
    QLockFile lock(folder.filePath(QString::fromLatin1(digest) + QStringLiteral(".lock")));
    lock.setStaleLockTime(5 * 60 * 1000);
    if (!lock.lock())
        throw std::runtime_error("made-once test database: cannot lock " + lock.fileName().toStdString());
    if (QFileInfo::exists(file))
        return file;
    const QString part = folder.filePath(QStringLiteral("%1.%2.part").arg(QString::fromLatin1(digest)).arg(QCoreApplication::applicationPid()));
    for (const char* end : {"", "-wal", "-shm"})
        QFile::remove(part + QLatin1String(end));
    {
        ConnectionSettings s;
        s.backend = Backend::Sqlite;
        s.database = def.name;
        s.file = part;
        s.createIfMissing = true;
        auto c = Connection::open(s);
        schema::buildDatabase(*c, def, kind);
    }
    // The last connection closed wrote the log into the file; it is whole.
    // The copy is read by many test programs at once, read-only: in the
    // rollback-journal mode they take shared locks only, where a database in
    // write-ahead mode has its readers make and remove the shared-memory and
    // log files, and one opening as the last one closes is told the database
    // is locked.
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(raw, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        sqlite3_close_v2(raw);
        if (rc != SQLITE_OK)
            throw std::runtime_error("made-once test database: cannot leave the write-ahead mode of " + part.toStdString());
    }
    if (!QFile::rename(part, file))
        throw std::runtime_error("made-once test database: cannot write " + file.toStdString());
    madeOnceStore().noteBuilt();
    return file;
}

QString pgReadyDatabase(const QByteArray& digest, int nth)
{
    return QStringLiteral("tevready_%1_%2").arg(QString::fromLatin1(digest.left(40))).arg(nth);
}

namespace {

// The stem of the names of this build's templates: keyed by the build of
// the libraries and by the digests of the schema data.
QByteArray templateStem()
{
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData(buildStamp());
    for (const schema::SystemDatabase& s : schema::systemDatabases())
        key.addData(systemDigestsByName().value(s.def.name));
    return "tevtpl_" + key.result().toHex().left(16);
}

// Fills server database `part` of a template with a ready database of every
// database of the system.
void fillTemplate(const QByteArray& server, const QByteArray& part)
{
    QHash<QByteArray, int> nth;
    for (const schema::SystemDatabase& s : schema::systemDatabases()) {
        const QByteArray digest = systemDigestsByName().value(s.def.name);
        const ConnectionSettings cs = pgSettings(server, QString::fromLatin1(part), pgReadyDatabase(digest, nth[digest]++));
        platform::db::createDatabase(cs);
        auto db = Connection::open(cs);
        schema::buildDatabase(*db, s.def, s.kind);
    }
}

// Template server database `name` of this build (stem `stem`), made by
// `fill` (given the name of the server database to fill, empty or a copy of
// template `from`) when missing.
// Test programs side by side: one makes it, the others that want it wait
// for it; those that want another template of this build do not.
QByteArray madeTemplate(const QByteArray& server, const QByteArray& stem, const QByteArray& name,
                        const std::function<void(const QByteArray&)>& fill, const QByteArray& from = {})
{
    // Made already: asked on the kept maintenance session, not on a session
    // of its own that every test program started for every template it
    // copies. A template has its name only once it is whole, and the
    // caller holds it for copies, so no program drops it meanwhile.
    if (maintenanceRun(server, "SELECT count(*) FROM pg_database WHERE datname = $1", name) == "1")
        return name;
    Server c(server);
    const QByteArray key = lockKey(name);
    c.run("SELECT pg_advisory_lock(1413830226, " + key + ")");
    if (c.run("SELECT count(*) FROM pg_database WHERE datname = $1", name) == "0") {
        const QByteArray part = name + "_part";
        // Held while it is made: a program of another build that drops the
        // templates of its predecessors leaves it.
        c.run(copiesLock("pg_advisory_lock_shared", part));
        // A template of other schema data or another build is of no use to
        // this program, but may be to a test program of another build: one
        // not rebuilt when this one was (a developer's build of one test
        // program, or a program built before a change of the schema data),
        // which would otherwise drop this template to make its own again,
        // and the next run of this program the same. So the templates of
        // the two other builds made last stay, and older ones go. (Those of
        // this schema data and build of other contents are of use.) One
        // that a test program of that build still copies stays until it ends.
        c.run("SELECT pg_advisory_lock(1413830226)");
        QList<QByteArray> keptStems;
        const QByteArray newestFirst =
            c.run("SELECT string_agg(datname, ' ' ORDER BY oid DESC) FROM pg_database WHERE datname LIKE 'tevtpl\\_%'");
        for (const QByteArray& old : newestFirst.split(' ')) {
            if (old.isEmpty() || old.startsWith(stem))
                continue;
            const QByteArray oldStem = old.left(stem.size());
            if (!keptStems.contains(oldStem) && keptStems.size() < 2)
                keptStems << oldStem;
            if (!keptStems.contains(oldStem))
                dropUnlessHeld(c, old);
        }
        c.run("SELECT pg_advisory_unlock(1413830226)");
        c.run("DROP DATABASE IF EXISTS " + quoted(part) + " WITH (FORCE)");
        c.run("CREATE DATABASE " + quoted(part) +
              (from.isEmpty() ? QByteArray(" TEMPLATE template0 ENCODING 'UTF8'") : " TEMPLATE " + quoted(from) + " STRATEGY FILE_COPY"));
        fill(part);
        // Renamed and copied only without sessions of its own.
        platform::db::closeIdleServerConnections();
        // Its copies plan their catalogue questions on what it holds.
        Server(server + " dbname=" + part).tryRun("VACUUM (FREEZE, ANALYZE)");
        writeRelationCacheFile(server, part);
        c.run("ALTER DATABASE " + quoted(part) + " RENAME TO " + quoted(name));
    }
    c.run("SELECT pg_advisory_unlock(1413830226, " + key + ")");
    return name;
}

} // namespace

QByteArray pgTemplateDatabase(const QByteArray& server, int spareProjects)
{
    static std::map<int, QByteArray> madeOf;
    QByteArray& made = madeOf[spareProjects];
    if (!made.isEmpty())
        return made;
    const QByteArray stem = templateStem();
    if (spareProjects == 0) {
        pgHoldForCopies(server, stem);
        made = madeTemplate(server, stem, stem, [&](const QByteArray& part) { fillTemplate(server, part); });
        return made;
    }
    // A copy of the run's template with the spare projects built beside its
    // databases: building those alone.
    const QByteArray all = pgTemplateDatabase(server);
    const QByteArray name = stem + "_s" + QByteArray::number(spareProjects);
    pgHoldForCopies(server, name);
    made = madeTemplate(
        server, stem, name,
        [&](const QByteArray& part) {
            const schema::SystemDatabase& project = *schema::systemDatabase(schema::kProjectTemplate);
            const QByteArray projectDigest = systemDigestsByName().value(project.def.name);
            for (int spare = 0; spare < spareProjects; ++spare) {
                const ConnectionSettings cs = pgSettings(server, QString::fromLatin1(part),
                                                         pgReadyDatabase(projectDigest, systemDigests().value(projectDigest) + spare));
                platform::db::createDatabase(cs);
                auto db = Connection::open(cs);
                schema::buildDatabase(*db, project.def, project.kind);
            }
        },
        all);
    return made;
}

namespace {

// The lines of list file `path` (tests/pg-bare-suites.txt and the like):
// each trimmed, blank lines and those starting with '#' left out.
QStringList listLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("test databases: cannot read " + f.fileName().toStdString());
    QStringList lines;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QByteArray t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith('#'))
            lines << QString::fromUtf8(t);
    }
    return lines;
}

// The digests of the databases of the system named `kinds` (width fold).
QSet<QByteArray> digestsOf(const QStringList& kinds)
{
    QSet<QByteArray> digests;
    for (const QString& k : kinds) {
        const schema::SystemDatabase* s = schema::systemDatabase(k);
        if (!s)
            throw std::runtime_error("test databases: no database of the system is named " + k.toStdString());
        digests.insert(systemDigestsByName().value(s->def.name));
    }
    return digests;
}

} // namespace

QByteArray pgKindsTemplateDatabase(const QByteArray& server, const QStringList& kinds)
{
    const QSet<QByteArray> digests = digestsOf(kinds);
    QList<QByteArray> sorted(digests.begin(), digests.end());
    std::sort(sorted.begin(), sorted.end());
    static std::map<QList<QByteArray>, QByteArray> madeOf;
    QByteArray& made = madeOf[sorted];
    if (!made.isEmpty())
        return made;
    // A copy of the run's template with the ready databases of the other
    // kinds dropped: a fraction of building those it keeps, and while the
    // run's template is made no other is.
    const QByteArray all = pgTemplateDatabase(server);
    const QByteArray stem = templateStem();
    const QByteArray name = stem + "_k" + QCryptographicHash::hash(sorted.join(' '), QCryptographicHash::Sha256).toHex().left(12);
    pgHoldForCopies(server, name);
    made = madeTemplate(
        server, stem, name,
        [&](const QByteArray& part) {
            for (auto d = systemDigests().cbegin(); d != systemDigests().cend(); ++d)
                if (!digests.contains(d.key()))
                    for (int nth = 0; nth < d.value(); ++nth)
                        platform::db::dropDatabase(pgSettings(server, QString::fromLatin1(part), pgReadyDatabase(d.key(), nth)));
        },
        all);
    return made;
}

QStringList pgTemplateKinds(const QString& suite, const QString& test)
{
    static const QHash<QString, QStringList> lines = [] {
        QHash<QString, QStringList> l;
        for (const QString& line : listLines(QStringLiteral(TEV_PG_TEMPLATE_KINDS))) {
            QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            const QString name = words.takeFirst();
            digestsOf(words); // every name a database of the system
            l.insert(name, words);
        }
        return l;
    }();
    const auto own = lines.constFind(suite + u'.' + test);
    if (own != lines.constEnd())
        return *own;
    return lines.value(suite);
}

void noteKindsServerDatabase(const QString& name, const QStringList& kinds, bool trial)
{
    KindsTest& t = kindsTest();
    if (t.trial && !t.name.isEmpty() && !t.filled.isEmpty()) {
        // One line in one write, beside other test programs appending theirs.
        const QByteArray line = (t.name + u' ' + t.filled.join(u' ') + u'\n').toUtf8();
        const int fd = ::open(qgetenv("TEV_TEST_PG_KINDS_TRY").constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, line.constData(), size_t(line.size())) != line.size())
            std::fprintf(stderr, "test databases: cannot append to %s\n", qgetenv("TEV_TEST_PG_KINDS_TRY").constData());
        if (fd >= 0)
            ::close(fd);
    }
    t.name = name;
    t.digests = digestsOf(kinds);
    t.trial = trial;
    t.filled.clear();
}

bool pgKindsTrial()
{
    static const bool trial = !qEnvironmentVariableIsEmpty("TEV_TEST_PG_KINDS_TRY");
    return trial;
}

QByteArray pgBareTemplateDatabase(const QByteArray& server)
{
    static QByteArray made;
    if (!made.isEmpty())
        return made;
    const QByteArray stem = templateStem();
    pgHoldForCopies(server, stem + "_bare");
    made = madeTemplate(server, stem, stem + "_bare", [&](const QByteArray& part) {
        // The shared objects of a server database, made by the first database
        // in it: one made and dropped again leaves them.
        const ConnectionSettings cs = pgSettings(server, QString::fromLatin1(part), QStringLiteral("tevbare"));
        platform::db::createDatabase(cs);
        platform::db::dropDatabase(cs);
    });
    return made;
}

bool pgBareListed(const QString& suite, const QString& test)
{
    // Every test on trial: those that then say nothing on stderr may be listed.
    static const bool everyTest = qEnvironmentVariableIsSet("TEV_TEST_PG_BARE_TRY");
    if (everyTest)
        return true;
    static const QSet<QString> names = [] {
        const QStringList lines = listLines(QStringLiteral(TEV_PG_BARE_SUITES));
        return QSet<QString>(lines.begin(), lines.end());
    }();
    return names.contains(suite) || names.contains(suite + u'.' + test);
}

void noteBareServerDatabase(const QString& name, bool listed)
{
    bareSuite() = name;
    bareSuiteListed() = listed;
}

const QString& bareServerDatabaseSuite() { return bareSuite(); }

void pgHoldForCopies(const QByteArray& server, const QByteArray& name)
{
    maintenanceSessions().hold(server, copiesLock("pg_advisory_lock_shared", name));
}

bool pgDropUnlessHeld(const QByteArray& server, const QByteArray& name)
{
    Server c(server);
    dropUnlessHeld(c, name);
    return c.run("SELECT count(*) FROM pg_database WHERE datname = $1", name) == "0";
}

QByteArray createPgTestDatabase(const QByteArray& server, const QByteArray& template_)
{
    const QByteArray from = template_.isEmpty() ? pgTemplateDatabase(server) : template_;
    static int counter = 0;
    const QByteArray name = "tevt_" + QByteArray::number(QCoreApplication::applicationPid()) + '_' +
                            QByteArray::number(counter++) + '_' + QByteArray::number(QRandomGenerator::global()->bounded(1000000));
    // The files of the template copied as they are: on the test server,
    // which runs without fsync, that is cheaper than logging every page of
    // the 29 MB template (the default strategy).
    maintenanceRun(server, "CREATE DATABASE " + quoted(name) + " TEMPLATE " + quoted(from) + " STRATEGY FILE_COPY");
    return name;
}

void dropPgTestDatabase(const QByteArray& server, const QByteArray& name)
{
    platform::db::closeIdleServerConnections();
    awaitSessionsGone(server, name);
    maintenanceRun(server, "DROP DATABASE IF EXISTS " + quoted(name) + " WITH (FORCE)");
}

namespace {

// Drops sent without waiting for them: the server removes a test's server
// database while the next test runs. A drop whose sessions have not ended
// on the server yet sleeps a tenth of a second there before it looks again,
// longer than a short test runs: so a drop goes over a session of its own
// that has no drop under way (a few at most), and the test that follows
// waits for none of them. A drop's answer is read when its session is used
// again (and at the end of the program), so a failure is still told, a few
// drops later.
class LaterDrops {
public:
    ~LaterDrops()
    {
        for (auto& [server, sessions] : sessions_)
            for (PGconn* c : sessions) {
                const std::string failed = settle(c);
                if (!failed.empty())
                    std::fprintf(stderr, "test database server: %s\n", failed.c_str());
                PQfinish(c);
            }
    }
    void send(const QByteArray& server, const QByteArray& sql)
    {
        std::vector<PGconn*>& sessions = sessions_[server];
        std::string failed;
        // A session whose drop has ended, else a new one while there are
        // few, else the oldest one once its drop has ended.
        PGconn* c = nullptr;
        for (PGconn* s : sessions)
            if (PQconsumeInput(s) == 0 || !PQisBusy(s)) {
                c = s;
                break;
            }
        if (!c && sessions.size() < kMaxSessions) {
            c = PQconnectdb(server.constData());
            PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
            sessions.push_back(c);
        }
        if (!c)
            c = sessions.front();
        failed = settle(c);
        // (the session used last goes to the back: the front one's drop is the oldest)
        sessions.erase(std::find(sessions.begin(), sessions.end(), c));
        if (PQstatus(c) != CONNECTION_OK) {
            PQfinish(c);
            c = PQconnectdb(server.constData());
            PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
        }
        sessions.push_back(c);
        if (PQstatus(c) != CONNECTION_OK || !PQsendQuery(c, sql.constData()))
            failed += sql.toStdString() + ": " + PQerrorMessage(c);
        if (!failed.empty())
            throw std::runtime_error("test database server: " + failed);
    }

private:
    static constexpr size_t kMaxSessions = 3;
    // The answer of the drop under way; its failure's message, else empty.
    static std::string settle(PGconn* c)
    {
        std::string failed;
        while (PGresult* r = PQgetResult(c)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                failed = PQresultErrorMessage(r);
            PQclear(r);
        }
        return failed;
    }
    std::map<QByteArray, std::vector<PGconn*>> sessions_;
};

} // namespace

void dropPgTestDatabaseLater(const QByteArray& server, const QByteArray& name)
{
    static LaterDrops drops;
    // The sessions just closed end on the server a moment later; the drop
    // waits for them there, not here.
    platform::db::closeIdleServerConnections();
    drops.send(server, "DROP DATABASE IF EXISTS " + quoted(name) + " WITH (FORCE)");
}

// ---- fixture snapshots ----

namespace {

// The catalogues the database layer's catalogue questions read, analysed.
constexpr const char* kCatalogueAnalysis =
    "ANALYZE pg_catalog.pg_class, pg_catalog.pg_attribute, pg_catalog.pg_description, pg_catalog.pg_type, "
    "pg_catalog.pg_namespace, pg_catalog.pg_index, pg_catalog.pg_constraint, pg_catalog.pg_attrdef, "
    "pg_catalog.pg_trigger, pg_catalog.pg_proc, pg_catalog.pg_depend";

// The build of the running test program: its file's size and time of writing.
QByteArray programStamp()
{
    static const QByteArray stamp = [] {
        const QFileInfo f(QCoreApplication::applicationFilePath());
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(f.absoluteFilePath().toUtf8() + '|' + QByteArray::number(f.size()) + '|' +
                  QByteArray::number(f.lastModified().toMSecsSinceEpoch()));
        return h.result().toHex().left(16);
    }();
    return stamp;
}

// Copies the tree `from` into `to` (folders made as needed).
void copyTree(const QString& from, const QString& to)
{
    const QDir src(from);
    QDir().mkpath(to);
    for (const QFileInfo& e : src.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(e.fileName());
        if (e.isDir()) {
            copyTree(e.absoluteFilePath(), target);
        } else if (!QFile::copy(e.absoluteFilePath(), target)) {
            throw std::runtime_error("fixture snapshot: cannot copy " + e.absoluteFilePath().toStdString());
        }
    }
}

// Leaves every SQLite file of the tree as one file without a log, in the
// rollback-journal mode (read by many test programs at once, see madeOnceFile).
void settleSqliteFiles(const QString& dir)
{
    for (const QFileInfo& e : QDir(dir).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (e.isDir()) {
            settleSqliteFiles(e.absoluteFilePath());
            continue;
        }
        QFile f(e.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3", 16))
            continue;
        f.close();
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(e.absoluteFilePath()).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(raw, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        sqlite3_close_v2(raw);
        if (rc != SQLITE_OK)
            throw std::runtime_error("fixture snapshot: cannot settle " + e.absoluteFilePath().toStdString());
    }
}

} // namespace

FixtureSnapshot::FixtureSnapshot(const QString& fixture, Backend backend) : backend_(backend)
{
    kind_ = QStringLiteral("fixture-") + fixture + (backend == Backend::Sqlite ? QStringLiteral("-sqlite-") : QStringLiteral("-pg-"));
    QString key = kind_ + QString::fromLatin1(programStamp());
    // By the server alone: a process that a test starts (the test again in
    // a child) names the server database of that test too, and keyed by
    // that it built the state anew, and put away the parent's as another
    // build's, which the parent's next test built again.
    if (backend == Backend::Postgres) {
        const ConnectionSettings server = pgServerSettings(QString::fromUtf8(pgServerConninfo()));
        const QByteArray where = (server.host + u':' + QString::number(server.port)).toUtf8();
        key += u'-' + QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha256).toHex().left(8));
    }
    folder_ = QDir(madeOnceFolder()).filePath(key);
    if (backend == Backend::Postgres)
        pgDatabase_ = "tevfix_" + fixture.toLatin1() + '_' +
                      QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
}

bool FixtureSnapshot::ready() const
{
    if (!QFileInfo::exists(folder_ + QStringLiteral("/done")))
        return false;
    if (backend_ == Backend::Sqlite)
        return true;
    // Asked on the kept maintenance session: a session of its own was one
    // more server process started and ended for every test of the fixture.
    try {
        return maintenanceRun(pgServerConninfo(), "SELECT count(*) FROM pg_database WHERE datname = $1", pgDatabase_) == "1";
    } catch (const std::exception&) {
        return false;
    }
}

bool FixtureSnapshot::readyOrBuilding(std::unique_ptr<QLockFile>& building) const
{
    building.reset();
    if (ready())
        return true;
    QDir().mkpath(QFileInfo(folder_).absolutePath());
    building = std::make_unique<QLockFile>(folder_ + QStringLiteral(".building"));
    // Broken only when its program has gone: a build can take minutes on
    // a busy machine.
    building->setStaleLockTime(0);
    if (!building->lock()) {
        building.reset();
        return ready();
    }
    if (!ready())
        return false;
    building.reset();
    return true;
}

QString FixtureSnapshot::note() const
{
    QFile f(folder_ + QStringLiteral("/note"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool FixtureSnapshot::make(const QString& dir, const QString& note, const QByteArray& ownServerDatabase, bool* madeHere)
{
    if (madeHere)
        *madeHere = false;
    QDir().mkpath(QFileInfo(folder_).absolutePath());
    QLockFile lock(folder_ + QStringLiteral(".lock"));
    lock.setStaleLockTime(5 * 60 * 1000);
    if (!lock.lock())
        return false;
    if (ready())
        return true;
    try {
        // Snapshots of earlier builds of the program are of no use any more.
        const QDir all(QFileInfo(folder_).absolutePath());
        for (const QString& f : all.entryList({kind_ + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot))
            if (all.filePath(f) != folder_)
                removeMadeOnceFolderUnlessHeld(all.filePath(f));
        QFile::remove(folder_ + QStringLiteral("/done"));
        QDir(files()).removeRecursively();
        copyTree(dir, files());
        settleSqliteFiles(files());
        QFile n(folder_ + QStringLiteral("/note"));
        if (!n.open(QIODevice::WriteOnly) || n.write(note.toUtf8()) < 0)
            return false;
        n.close();
        if (backend_ == Backend::Postgres) {
            Server c(pgServerConninfo());
            const QByteArray like = pgDatabase_.left(pgDatabase_.lastIndexOf('_') + 1).replace("_", "\\_") + '%';
            for (const QByteArray& old : c.run("SELECT string_agg(datname, ' ') FROM pg_database WHERE datname LIKE $1", like).split(' '))
                if (old == pgDatabase_) // left by an unfinished snapshot of this build
                    c.tryRun("DROP DATABASE IF EXISTS " + quoted(old) + " WITH (FORCE)");
                else if (!old.isEmpty())
                    dropUnlessHeld(c, old, " WITH (FORCE)");
            platform::db::closeIdleServerConnections();
            // The catalogue's statistics are still the bare template's, of
            // an empty catalogue: the catalogue questions of every copy (the
            // columns of all the tables, asked at a database's first use)
            // were planned for none of the state's tables, a nested loop over
            // every column description that cost 40 to 110 ms a test.
            Server(pgServerConninfo() + " dbname=" + ownServerDatabase).tryRun(kCatalogueAnalysis);
            awaitSessionsGone(pgServerConninfo(), ownServerDatabase);
            c.run("CREATE DATABASE " + quoted(pgDatabase_) + " TEMPLATE " + quoted(ownServerDatabase) + " STRATEGY FILE_COPY");
            writeRelationCacheFile(pgServerConninfo(), pgDatabase_);
        }
        QFile done(folder_ + QStringLiteral("/done"));
        if (!done.open(QIODevice::WriteOnly))
            return false;
        if (madeHere)
            *madeHere = true;
        return true;
    } catch (const std::exception&) {
        QDir(folder_).removeRecursively();
        return false;
    }
}

bool FixtureSnapshot::hold() const
{
    if (backend_ == Backend::Postgres) {
        pgHoldForCopies(pgServerConninfo(), pgDatabase_);
        return true;
    }
    QDir().mkpath(folder_);
    return holdMadeOnceFolder(folder_);
}

void FixtureSnapshot::copyFilesTo(const QString& dir) const { copyTree(files(), dir); }

} // namespace testsupport
