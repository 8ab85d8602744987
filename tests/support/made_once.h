#pragma once
// Test databases made once per test run and copied for each test.
//
// Building a database of the system from its schema data (a project's
// hundred-odd tables with their checks, keys, indexes, procedures and rows)
// costs far more than copying one, on PostgreSQL above all. The test entry
// installs this store, so that schema::createDatabase copies a database made
// once wherever a test (or the program code it runs) builds one:
//
// - SQLite: the first build of a digest is kept as a file in a folder of the
//   build (TEV_TEST_DATABASES, else <build>/test-databases/), and every later
//   one is a page-by-page copy of that file into the test's empty database.
// - PostgreSQL: each test gets a server database of its own (DbTest), a copy
//   (CREATE DATABASE ... TEMPLATE) of the run's template server database,
//   which holds one ready database of every database of the system. The
//   test's empty database takes over the ready one of its digest; a second
//   one of the same digest in the same test is built.
//
// Files and template are keyed by the digest of the schema data
// (schema::databaseDigest) and by the build of the libraries that build them
// (the database layer and the schema), so that a change of either makes them
// again and nothing stale is copied.
#include "app/schema/databases.h"
#include "platform/db/connection.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

namespace testsupport {

class MadeOnceStore final : public schema::MadeOnceDatabases {
public:
    bool fill(platform::db::Connection& db, const platform::db::DatabaseDef& def, schema::DatabaseKind kind,
              const QByteArray& digest) override;
    // How many databases this process copied, and how many made-once SQLite
    // files it built for that.
    int copies() const { return copies_; }
    int builtFiles() const { return builtFiles_; }
    void noteBuilt() { ++builtFiles_; }

private:
    std::atomic<int> copies_{0};
    std::atomic<int> builtFiles_{0};
};

// The store the test entry installed.
MadeOnceStore& madeOnceStore();
std::shared_ptr<MadeOnceStore> installMadeOnceStore();

// The folder of the made-once SQLite files of this build.
QString madeOnceFolder();
// The made-once SQLite file of a digest, built from `def` when missing.
QString madeOnceFile(const platform::db::DatabaseDef& def, schema::DatabaseKind kind, const QByteArray& digest);

// Settings of the PostgreSQL server of libpq connection text `conninfo`
// (host, port, user, password, and its dbname as the server database).
platform::db::ConnectionSettings pgServerSettings(const QString& conninfo);

// PostgreSQL, on the server of libpq connection text `server`: the name of
// the run's template server database (made when missing), a new server
// database copied from it (or from `from`), and dropping one. Throw
// std::runtime_error with libpq's message.
// With spare projects, the template holds that many more ready projects:
// for a fixture whose every test makes two projects or more, which would
// otherwise build the second one statement by statement (a fixture that
// makes one copies the smaller template).
QByteArray pgTemplateDatabase(const QByteArray& server, int spareProjects = 0);
// The bare template: a server database with no ready database in it, a
// fifth of the cost of copying the run's template and dropping the copy.
// For the suites and single tests of tests/pg-bare-suites.txt
// (pgBareListed), which build no database of the system. While such a test
// runs (noteBareServerDatabase with its name, an empty name after it), a
// database of the system it builds anyway is built statement by statement,
// and a line on stderr names the test. With TEV_TEST_PG_BARE_TRY set, every
// test counts as listed and DbTest names those it puts on the bare template:
// a run that way shows which tests may be.
QByteArray pgBareTemplateDatabase(const QByteArray& server);
// Whether test `test` of suite `suite` (both without their instantiation's
// and value's parts) is listed, by its suite's name or as "suite.test".
// A fixture state of DbTest::setUpMadeOnce starts from the bare template
// too: its suite is noted as not listed.
bool pgBareListed(const QString& suite, const QString& test);
void noteBareServerDatabase(const QString& name, bool listed = true);
const QString& bareServerDatabaseSuite();
// A template of some kinds: a server database holding ready databases of
// the named databases of the system only (every one of the same digest
// comes along), made once like the run's template. Copying it and dropping
// the copy costs the server less the fewer and smaller they are: for the
// tests of tests/pg-template-kinds.txt, which take over those alone.
QByteArray pgKindsTemplateDatabase(const QByteArray& server, const QStringList& kinds);
// The kinds that file lists for test `test` of suite `suite` (as for
// pgBareListed), by its own line or its suite's; empty when neither is
// there. Throws std::runtime_error for a name that is no database of the
// system.
QStringList pgTemplateKinds(const QString& suite, const QString& test);
// While test `name` ("suite.test") runs on a template of `kinds` (an empty
// name after it): a database of the system of another kind it makes is
// built statement by statement, and a line on stderr names the test and
// the kind. With TEV_TEST_PG_KINDS_TRY naming a file, the tests that DbTest
// puts on the run's template are on trial (`trial`): each appends its line
// of the kinds it took over to that file as it ends, the list's lines for
// those that took over any.
void noteKindsServerDatabase(const QString& name, const QStringList& kinds, bool trial = false);
bool pgKindsTrial();
// A template server database of another build (another stamp of the
// libraries, another build of a test program) is dropped by the program
// that makes a newer one once two other builds' templates are newer than
// it (a test program not rebuilt with the others keeps its template, and
// so does the rebuilt one), but not while a test program still copies it: a
// program holds each one it copies (a shared advisory lock of the server for
// as long as it runs), and pgDropUnlessHeld drops one only when no program
// holds it; true when it is gone.
void pgHoldForCopies(const QByteArray& server, const QByteArray& name);
bool pgDropUnlessHeld(const QByteArray& server, const QByteArray& name);
QByteArray createPgTestDatabase(const QByteArray& server, const QByteArray& from = {});
void dropPgTestDatabase(const QByteArray& server, const QByteArray& name);
// The same drop sent without waiting for it: it runs on the server while
// the program goes on (the next tests), over one of a few sessions kept for
// drops; its answer is read when that session sends the next drop and at
// the end of the program, a failure thrown then.
void dropPgTestDatabaseLater(const QByteArray& server, const QByteArray& name);
// Fixture states made once per build of a test program and copied for each
// of its tests: the files of the test's folder as the fixture left them, and
// on PostgreSQL a server database copied from the test's own, kept as a
// template. Keyed by the fixture, the backend and the build of the test
// program, so that a change of the program or of the fixture's code makes
// them again, and on PostgreSQL by the test server, so that two runs of one
// build on two servers each keep the state their server holds.
class FixtureSnapshot {
public:
    FixtureSnapshot(const QString& fixture, platform::db::Backend backend);
    // Held for this program's copies (pgHoldForCopies; the folder likewise),
    // before it is looked for, so that a newer build of the program leaves
    // it; throws std::runtime_error with libpq's message.
    bool hold() const;
    // Whether a finished snapshot is there (on PostgreSQL, with its server database).
    bool ready() const;
    // Whether it is there once no other program is building it. When it is
    // not, this program is to build it: `building` then holds the snapshot
    // for that, and the programs that ask meanwhile wait, until it is
    // reset (once make() has kept the state, or the build has failed), and
    // then find it made, where each would otherwise build it too.
    bool readyOrBuilding(std::unique_ptr<QLockFile>& building) const;
    // The folder of the files, the text the fixture stored beside them, and
    // the template server database (PostgreSQL).
    QString files() const { return folder_ + QStringLiteral("/files"); }
    QString note() const;
    QByteArray pgDatabase() const { return pgDatabase_; }
    // Keeps the files of `dir` (every connection to them closed) and `note`,
    // and on PostgreSQL a copy of server database `ownServerDatabase` (no
    // session may be connected to it). One test program builds a snapshot,
    // others that ask meanwhile wait and find it made (then `madeHere`, when
    // given, is set false: the kept state is another program's build of it).
    // False (nothing kept) when the copy fails.
    bool make(const QString& dir, const QString& note, const QByteArray& ownServerDatabase, bool* madeHere = nullptr);
    // Copies the files into the empty folder `dir`.
    void copyFilesTo(const QString& dir) const;

private:
    platform::db::Backend backend_;
    QString kind_;
    QString folder_;
    QByteArray pgDatabase_;
};

// The name of the ready database of `digest` in a server database copied
// from the template; `nth` counts the system's databases of that digest.
QString pgReadyDatabase(const QByteArray& digest, int nth);

} // namespace testsupport
