// Test entry: a QApplication on the offscreen platform, so that screens are
// tested headless through their real widgets.
//
// A test program that is not given a data root and a config root works in
// folders of its own, removed when it ends, so that no test writes into the
// user's real settings, undo files or embedded server (tests that need a
// particular root set their own).
//
// Given --tev-own-pg-database, the program also gets a database of its own on
// the PostgreSQL test server of TEV_TEST_PG (which then names it for the
// tests and the processes they start), dropped when it ends: tests that make
// the system's databases under their fixed names can then run side by side.
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Runs one statement on the server of `conninfo`; false (with the server's
// message on stderr) when it fails.
bool runOnServer(const QByteArray& conninfo, const QByteArray& sql)
{
    PGconn* c = PQconnectdb(conninfo.constData());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    if (!ok)
        std::fprintf(stderr, "test database: %s", PQerrorMessage(c));
    PQfinish(c);
    return ok;
}

// The test server's own database for this program, or an empty name.
class OwnPgDatabase {
public:
    explicit OwnPgDatabase(bool wanted)
    {
        if (!wanted || qEnvironmentVariableIsEmpty("TEV_TEST_PG"))
            return;
        server_ = qgetenv("TEV_TEST_PG");
        const QByteArray name = "tevtest_p" + QByteArray::number(QCoreApplication::applicationPid()) + "_"
                                + QByteArray::number(std::random_device{}() % 1000000);
        if (!runOnServer(server_, "CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8'"))
            return;
        name_ = name;
        // A keyword given twice in a conninfo takes its last value.
        qputenv("TEV_TEST_PG", server_ + " dbname=" + name_);
    }
    ~OwnPgDatabase()
    {
        if (!name_.isEmpty())
            runOnServer(server_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    OwnPgDatabase(const OwnPgDatabase&) = delete;
    OwnPgDatabase& operator=(const OwnPgDatabase&) = delete;

private:
    QByteArray server_, name_;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir roots;
    if (!qEnvironmentVariableIsSet("TEV_DATA_ROOT"))
        qputenv("TEV_DATA_ROOT", QFile::encodeName(roots.path() + QStringLiteral("/data")));
    if (!qEnvironmentVariableIsSet("TEV_CONFIG_ROOT"))
        qputenv("TEV_CONFIG_ROOT", QFile::encodeName(roots.path() + QStringLiteral("/config")));
    bool ownDatabase = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--tev-own-pg-database") == 0) {
            ownDatabase = true;
            for (int j = i; j < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int status = 0;
    {
        const OwnPgDatabase own(ownDatabase);
        status = RUN_ALL_TESTS();
    }
    return status;
}
