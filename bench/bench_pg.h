#pragma once
// The PostgreSQL server of the benchmarks: the libpq connection text in
// TEV_TEST_PG (scripts/pg-test-server.sh), read into the layer's settings
// for database `database`, without a command time-out.
#include "platform/db/connection.h"

#include <QString>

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

} // namespace bench
