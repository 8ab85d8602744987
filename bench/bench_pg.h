#pragma once
// The PostgreSQL server of the benchmarks: the libpq connection text in
// TEV_TEST_PG (scripts/pg-test-server.sh), read into the layer's settings
// for database `database`, without a command time-out.
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QThread>

namespace bench {

inline platform::db::ConnectionSettings pgSettings(const QString& database)
{
    platform::db::ConnectionSettings s;
    s.backend = platform::db::Backend::Postgres;
    s.database = database;
    for (const QString& p : qEnvironmentVariable("TEV_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString k = p.section(QLatin1Char('='), 0, 0), v = p.section(QLatin1Char('='), 1);
        if (k == QLatin1String("host")) s.host = v;
        else if (k == QLatin1String("port")) s.port = v.toInt();
        else if (k == QLatin1String("user")) s.user = v;
        else if (k == QLatin1String("dbname")) s.serverDatabase = v;
        else if (k == QLatin1String("password")) s.password = v;
    }
    s.commandTimeout = 0;
    return s;
}

// A database of the benchmarks named `name`: a SQLite file in `folder`
// (made when missing), or on the PostgreSQL server of TEV_TEST_PG.
inline platform::db::ConnectionSettings benchDatabase(platform::db::Backend backend, const QString& folder,
                                                      const QString& name)
{
    if (backend != platform::db::Backend::Sqlite)
        return pgSettings(name);
    platform::db::ConnectionSettings s;
    s.backend = backend;
    s.database = name;
    s.file = folder + QLatin1Char('/') + name + QStringLiteral(".db");
    s.createIfMissing = true;
    return s;
}

// The same database made empty: a PostgreSQL database of that name is
// dropped and made again (a SQLite file is the caller's fresh folder's).
inline platform::db::ConnectionSettings freshBenchDatabase(platform::db::Backend backend, const QString& folder,
                                                           const QString& name)
{
    platform::db::ConnectionSettings s = benchDatabase(backend, folder, name);
    if (backend == platform::db::Backend::Postgres) {
        try {
            platform::db::dropDatabase(s);
        } catch (...) {
        }
        platform::db::createDatabase(s);
    }
    return s;
}

// The statements the server logged while `f` ran on `c`: with
// TEV_BENCH_STATEMENTS set, the test server of TEV_TEST_PG_DIR is taken to
// log every statement (log_statement = all, set by whoever runs the bench)
// and the lines its log gained are counted; -1 otherwise.
template <class F>
long long loggedStatements(platform::db::Connection& c, F&& f)
{
    const QString dir = qEnvironmentVariable("TEV_TEST_PG_DIR");
    if (c.backend() != platform::db::Backend::Postgres || dir.isEmpty() || qEnvironmentVariableIsEmpty("TEV_BENCH_STATEMENTS")) {
        f();
        return -1;
    }
    QFile log(QDir(dir).filePath(QStringLiteral("server.log")));
    const auto count = [&] {
        QThread::msleep(300);
        long long n = 0;
        if (log.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : log.readAll().split('\n'))
                n += line.contains("LOG:  statement:") || line.contains("LOG:  execute") ? 1 : 0;
            log.close();
        }
        return n;
    };
    const long long before = count();
    f();
    return count() - before;
}

} // namespace bench
