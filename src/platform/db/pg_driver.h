#pragma once
// The PostgreSQL backend: one server database, one schema per database of the system.
#include "platform/db/connection.h"
#include "platform/db/driver.h"

#include <memory>

namespace platform::db {

std::unique_ptr<Driver> makePgDriver(const ConnectionSettings& settings);
void pgCreateDatabase(const ConnectionSettings& settings);
void pgDropDatabase(const ConnectionSettings& settings);
bool pgDatabaseExists(const ConnectionSettings& settings);
void pgRenameDatabase(const ConnectionSettings& from, const QString& to);
void pgCloseIdleConnections();
// The text that makes the tables of `def` (with their notes, keys and
// indexes) in the schema `schema`, as createTables sends it in one round
// trip; the domains it names are made beforehand.
QString pgCreateTablesText(const DatabaseDef& def, const QString& schema);

} // namespace platform::db
