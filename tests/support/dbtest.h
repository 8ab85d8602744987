#pragma once
// Fixture for every test that touches a database: each test runs once on
// SQLite and once on PostgreSQL. The PostgreSQL server comes from TEV_TEST_PG
// (a libpq connection text, set by scripts/pg-test-server.sh); without it the
// PostgreSQL half is skipped, except in CI where that is a failure.
//
// On PostgreSQL each test has a server database of its own, copied from the
// run's template (support/made_once.h) and dropped when the test ends; while
// it runs, TEV_TEST_PG names it (for the processes a test starts too).
#include "platform/db/connection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

using platform::db::Backend;

class DbTest : public ::testing::TestWithParam<Backend> {
protected:
    ~DbTest() override;
    void SetUp() override;
    void TearDown() override;

    Backend backend() const { return GetParam(); }
    // Settings of a database unique to this test (not created yet).
    platform::db::ConnectionSettings settingsFor(const QString& name);
    // A fresh, empty database of that name, and an open connection to it.
    std::unique_ptr<platform::db::Connection> newDatabase(const QString& name = QStringLiteral("testdb"));
    // Another connection to a database made by newDatabase.
    std::unique_ptr<platform::db::Connection> connect(const QString& name = QStringLiteral("testdb"));
    const QString& tempPath() const { return dirPath_; }
    // What makes this test's database names unique on the PostgreSQL server.
    const QString& prefix() const { return prefix_; }
    // A fixture that copies a state made once (support/made_once.h): the
    // server database to copy for this test in place of the run's template
    // (empty: the template), and the prefix of the databases in that state.
    // A fixture that chooses none (this one) copies the run's template, or
    // the bare one when its suite or the test is listed in
    // tests/pg-bare-suites.txt.
    virtual QByteArray serverDatabaseTemplate();
    // The run's template with a spare ready project beside the system's
    // databases: for a fixture whose tests make two projects, so that the
    // second is copied too, not built statement by statement.
    QByteArray templateWithSpareProject();
    void usePrefix(const QString& prefix) { prefix_ = prefix; }
    // For a fixture whose every test begins with the same databases of its
    // own (tables made one by one, a few rows), in place of DbTest::SetUp:
    // the first test of a build of the test program runs `make`, which must
    // leave no connection to them open, and keeps what it made as fixture
    // state `fixture` (support/made_once.h); every later test gets a copy,
    // under the same names. On PostgreSQL that state starts from the bare
    // template, so `make` must make no database of the system. False when
    // the test was skipped or failed on the way.
    bool setUpMadeOnce(const QString& fixture, const std::function<void()>& make);
    // The test's own server database (PostgreSQL).
    const QByteArray& ownServerDatabase() const { return ownServerDatabase_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString dirPath_;
    QString prefix_;
    std::vector<platform::db::ConnectionSettings> created_;
    QByteArray ownServerDatabase_;
    bool templateOfItsOwn_ = true;
    // While setUpMadeOnce sets up: the server database to copy (PostgreSQL),
    // empty for the bare template.
    const QByteArray* madeOnceFrom_ = nullptr;
};

// Settings of database `name` of a test whose files lie in dirPath (SQLite)
// and whose names start with prefix (PostgreSQL): what DbTest::settingsFor
// gives, for another process that shares the test's databases.
platform::db::ConnectionSettings settingsForDatabase(Backend backend, const QString& dirPath, const QString& prefix,
                                                     const QString& name);
// PostgreSQL: the names of the server's databases that start with `prefix`
// and hold `part`, read from the name table over `c` (a connection to any
// database of the server).
QStringList serverDatabaseNames(platform::db::Connection& c, const QString& prefix, const QString& part);
// The rows of a statement asked of the backend's own driver over `c`, each
// row's cells as display texts joined by '|'.
QStringList driverRows(platform::db::Connection& c, const QString& sql);

std::string backendName(const ::testing::TestParamInfo<Backend>& info);
// libpq connection text of the test server as the program was started
// with it (TEV_TEST_PG), empty when none.
const QByteArray& pgServerConninfo();
// libpq connection text of the test server, empty when none: while a
// PostgreSQL test runs, with its own server database.
QString testPgConninfo();
// A test program given --tev-own-pg-database: outside the tests' own server
// databases, the program's (made from the run's template when first asked
// for, dropped by endProgramPgDatabase).
void startProgramPgDatabase();
void endProgramPgDatabase();

} // namespace testsupport

#define TEV_DB_TEST_SUITE(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                     \
                             ::testing::Values(platform::db::Backend::Sqlite, platform::db::Backend::Postgres), \
                             ::testsupport::backendName)
