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
// (Every database test has a server database of its own anyway, see
// support/dbtest.h; the program's is made when something outside a test asks.)
//
// The store of test databases made once (support/made_once.h) is installed,
// so that every database built from the schema data is a copy of one made once.
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include "support/dbtest.h"
#include "support/made_once.h"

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
    testsupport::installMadeOnceStore();
    if (ownDatabase)
        testsupport::startProgramPgDatabase();
    const int status = RUN_ALL_TESTS();
    testsupport::endProgramPgDatabase();
    return status;
}
