#include "support/dbtest.h"

#include "support/made_once.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <atomic>
#include <cstdio>
#include <utility>

namespace testsupport {

using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

// TEV_TEST_PG as the test program was started with it.
const QByteArray& serverConninfo()
{
    static const QByteArray server = qgetenv("TEV_TEST_PG");
    return server;
}

// The server databases of their own: the running test's, the program's.
struct OwnServerDatabases {
    QByteArray test, program;
    bool programWanted = false;
};
OwnServerDatabases& own()
{
    static OwnServerDatabases o;
    return o;
}

// TEV_TEST_PG names the server database in use, for the processes a test starts too.
void publishServerDatabase()
{
    const QByteArray& db = own().test.isEmpty() ? own().program : own().test;
    // A keyword given twice in a conninfo takes its last value.
    qputenv("TEV_TEST_PG", db.isEmpty() ? serverConninfo() : serverConninfo() + " dbname=" + db);
}

} // namespace

const QByteArray& pgServerConninfo() { return serverConninfo(); }

QString testPgConninfo()
{
    OwnServerDatabases& o = own();
    if (o.programWanted && o.program.isEmpty() && o.test.isEmpty() && !serverConninfo().isEmpty()) {
        o.program = createPgTestDatabase(serverConninfo());
        publishServerDatabase();
    }
    return qEnvironmentVariable("TEV_TEST_PG");
}

void startProgramPgDatabase()
{
    serverConninfo();
    own().programWanted = true;
}

void endProgramPgDatabase()
{
    OwnServerDatabases& o = own();
    if (o.program.isEmpty())
        return;
    try {
        dropPgTestDatabaseLater(serverConninfo(), o.program);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    o.program.clear();
    publishServerDatabase();
}

std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

void DbTest::SetUp()
{
    if (backend() == Backend::Postgres && serverConninfo().isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true")) {
            FAIL() << "TEV_TEST_PG is not set: the PostgreSQL server of the tests is not running";
        }
        GTEST_SKIP() << "TEV_TEST_PG not set";
    }
    if (backend() == Backend::Postgres) {
        try {
            // The last test's template of some kinds is not this one's.
            noteKindsServerDatabase(QString(), {});
            QByteArray from;
            // The suite's name without its instantiation ("Backends/"), the
            // test's without its value ("/Postgres").
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            QString suite = QString::fromUtf8(info->test_suite_name());
            suite = suite.mid(suite.lastIndexOf(u'/') + 1);
            QString test = QString::fromUtf8(info->name());
            if (const qsizetype slash = test.indexOf(u'/'); slash >= 0)
                test.truncate(slash);
            if (madeOnceFrom_) {
                // A fixture state starts from the bare template, and so does every copy of it.
                from = madeOnceFrom_->isEmpty() ? pgBareTemplateDatabase(serverConninfo()) : *madeOnceFrom_;
                noteBareServerDatabase(suite, false);
            } else {
                templateOfItsOwn_ = true;
                from = serverDatabaseTemplate();
                // Only for a fixture that chooses no template (one that does may
                // choose none for a test that builds what later tests copy).
                if (!templateOfItsOwn_ && pgBareListed(suite, test)) {
                    from = pgBareTemplateDatabase(serverConninfo());
                    noteBareServerDatabase(suite + u'.' + test);
                    // On trial, the tests that copy the bare template are named,
                    // so that those of them that say nothing more may be listed.
                    if (qEnvironmentVariableIsSet("TEV_TEST_PG_BARE_TRY"))
                        std::fprintf(stderr, "%s.%s is on trial on the bare template\n", qPrintable(suite),
                                     qPrintable(test));
                } else if (!templateOfItsOwn_ && pgKindsTrial()) {
                    // On trial on the run's template: the kinds it takes over are its line.
                    noteKindsServerDatabase(suite + u'.' + test, {}, true);
                } else if (!templateOfItsOwn_) {
                    if (const QStringList kinds = pgTemplateKinds(suite, test); !kinds.isEmpty()) {
                        from = pgKindsTemplateDatabase(serverConninfo(), kinds);
                        noteKindsServerDatabase(suite + u'.' + test, kinds);
                    }
                }
            }
            // A test that starts its fixture again has its earlier server database dropped.
            if (!ownServerDatabase_.isEmpty())
                dropPgTestDatabaseLater(serverConninfo(), std::exchange(ownServerDatabase_, {}));
            ownServerDatabase_ = createPgTestDatabase(serverConninfo(), from);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        own().test = ownServerDatabase_;
        publishServerDatabase();
    }
    dir_ = std::make_unique<QTemporaryDir>();
    dirPath_ = dir_->path();
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString test = QString::fromStdString(std::string(info->test_suite_name()) + "_" + info->name());
    test.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    prefix_ = QStringLiteral("t%1_%2_%3_").arg(QCoreApplication::applicationPid()).arg(counter++).arg(test.right(40));
}

void DbTest::TearDown()
{
    if (!ownServerDatabase_.isEmpty()) {
        noteBareServerDatabase(QString());
        noteKindsServerDatabase(QString(), {});
        // Its databases go with it, once the fixture has closed its connections.
        created_.clear();
        own().test.clear();
        publishServerDatabase();
    }
    for (const auto& s : created_) {
        try {
            platform::db::dropDatabase(s);
        } catch (...) {
        }
    }
    created_.clear();
}

DbTest::~DbTest()
{
    if (ownServerDatabase_.isEmpty())
        return;
    try {
        dropPgTestDatabaseLater(serverConninfo(), ownServerDatabase_);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

ConnectionSettings settingsForDatabase(Backend backend, const QString& dirPath, const QString& prefix,
                                       const QString& name)
{
    ConnectionSettings s;
    s.backend = backend;
    s.database = prefix + name;
    if (backend == Backend::Sqlite) {
        s.file = QDir(dirPath).filePath(name + QStringLiteral(".MDF"));
        const QString root = dirPath;
        s.locateDatabase = [root](const QString& db) { return QDir(root).filePath(db + QStringLiteral(".MDF")); };
        s.database = name;
    } else {
        s = pgServerSettings(testPgConninfo());
        s.database = prefix + name;
    }
    s.commandTimeout = 30;
    return s;
}

QStringList driverRows(Connection& c, const QString& sql)
{
    QStringList out;
    auto st = c.driver().prepare(sql);
    st->execute();
    while (st->next()) {
        QStringList cells;
        for (int i = 0; i < st->columnCount(); ++i)
            cells << st->value(i).toDisplayText();
        out << cells.join(u'|');
    }
    return out;
}

QStringList serverDatabaseNames(Connection& c, const QString& prefix, const QString& part)
{
    auto st = c.driver().prepare(QStringLiteral("SELECT display_name FROM public.tev_databases ORDER BY display_name"));
    st->execute();
    QStringList out;
    while (st->next())
        if (const QString n = st->value(0).toText(); n.startsWith(prefix) && n.contains(part))
            out << n;
    return out;
}

bool DbTest::setUpMadeOnce(const QString& fixture, const std::function<void()>& make)
{
    FixtureSnapshot snapshot(fixture, backend());
    // Held before it is looked for: a newer build of the program leaves it then.
    if (backend() == Backend::Sqlite || !serverConninfo().isEmpty()) {
        try {
            snapshot.hold();
        } catch (const std::exception& e) {
            // (a fatal failure, so that the test's body does not run without its database)
            [&] { FAIL() << e.what(); }();
            return false;
        }
    }
    std::unique_ptr<QLockFile> building;
    const bool ready = snapshot.readyOrBuilding(building);
    const QByteArray from = ready ? snapshot.pgDatabase() : QByteArray();
    madeOnceFrom_ = &from;
    DbTest::SetUp();
    madeOnceFrom_ = nullptr;
    if (IsSkipped() || HasFatalFailure())
        return false;
    if (ready) {
        usePrefix(snapshot.note());
        snapshot.copyFilesTo(tempPath());
        return true;
    }
    make();
    if (HasFatalFailure())
        return false;
    snapshot.make(tempPath(), prefix(), ownServerDatabase());
    return true;
}

QByteArray DbTest::serverDatabaseTemplate()
{
    templateOfItsOwn_ = false;
    return {};
}

QByteArray DbTest::templateWithSpareProject() { return pgTemplateDatabase(serverConninfo(), 1); }

ConnectionSettings DbTest::settingsFor(const QString& name)
{
    return settingsForDatabase(backend(), dirPath_, prefix_, name);
}

std::unique_ptr<Connection> DbTest::newDatabase(const QString& name)
{
    ConnectionSettings s = settingsFor(name);
    platform::db::createDatabase(s);
    created_.push_back(s);
    return Connection::open(s);
}

std::unique_ptr<Connection> DbTest::connect(const QString& name) { return Connection::open(settingsFor(name)); }

} // namespace testsupport
