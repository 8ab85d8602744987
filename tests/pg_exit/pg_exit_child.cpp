// A process that keeps its PostgreSQL connections for its whole run in
// statics made before its first database work, as a program (or a bench)
// that holds one open does: at exit they are destroyed after the driver's
// session pool has ended. One connection is idle, one has a transaction
// and a cursor still open, and one more was closed into the pool during
// the run. It prints "done" when its work is through; the exit after it
// must be clean.
//
//   pg_exit_child <server database name>   (server: TEV_TEST_PG)
#include "platform/db/connection.h"
#include "support/dbtest.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<platform::db::Connection> keptIdle;
std::unique_ptr<platform::db::Connection> keptBusy;
std::unique_ptr<platform::db::Recordset> keptRows;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    using namespace platform::db;
    ConnectionSettings s = testsupport::settingsForDatabase(Backend::Postgres, QString(), QString(),
                                                            QString::fromLocal8Bit(argv[1]));
    // Closed during the run: its connection waits idle in the pool.
    Connection::open(s)->scalar(QStringLiteral("SELECT 1"));
    keptIdle = Connection::open(s);
    keptIdle->scalar(QStringLiteral("SELECT 2"));
    keptBusy = Connection::open(s);
    keptBusy->beginTrans();
    keptRows = keptBusy->query(QStringLiteral("SELECT n FROM pg_exit_rows ORDER BY n"));
    std::puts(keptRows->eof() ? "no rows" : "done");
    std::fflush(stdout);
    return 0;
}
