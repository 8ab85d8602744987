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
void pgCloseIdleConnections();

} // namespace platform::db
