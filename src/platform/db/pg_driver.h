#pragma once
// The PostgreSQL backend: one server database, one schema per database of the system.
#include "platform/db/connection.h"
#include "platform/db/driver.h"

#include <functional>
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
// Rows copied from another database into a server's table (its stored
// name and columns) by one COPY in the open transaction: rowAt(i, rows)
// adds row i to `rows` (emptied before each row, its room kept), a text
// held as its bytes sent as they are, so that no batch of rows is held and
// no string is made of a text on the way. False, nothing done, where `d` is
// not a server's driver.
bool pgCopyIn(Driver& d, const QString& storedTable, const QStringList& columns, size_t rowCount,
              const std::function<void(size_t, Driver::CopiedRows&)>& rowAt);

} // namespace platform::db
