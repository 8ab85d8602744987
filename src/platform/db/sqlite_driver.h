#pragma once
// The embedded backend: one SQLite file per database, WAL, the layer's
// collations and functions registered on every connection.
#include "platform/db/connection.h"
#include "platform/db/driver.h"

#include <memory>

struct sqlite3;

namespace platform::db {

std::unique_ptr<Driver> makeSqliteDriver(const ConnectionSettings& settings);
void sqliteCreateDatabase(const ConnectionSettings& settings);
void sqliteDropDatabase(const ConnectionSettings& settings);
bool sqliteDatabaseExists(const ConnectionSettings& settings);

// The collations tev_ci / tev_cs / tev_exact and the functions like(),
// tev_like_cs, tev_like_exact, tev_len, tev_right, tev_sjislen,
// tev_money_sum, tev_concat and tev_getdate, on a raw connection.
void registerSqliteFunctions(sqlite3* db);

} // namespace platform::db
