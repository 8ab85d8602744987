#pragma once
// Names and stored declarations of the tables of a SQLite file, as the
// area's statements write and read them.
#include <QString>

namespace platform::db {
class Driver;
}

namespace worktransfer {

// A table or column name quoted for a SQLite statement.
QString quoted(const QString& name);

// The CREATE statement of `table` in `schema` ("main", or the alias of a
// file attached to it) of the SQLite connection of `d`, empty when there is
// none.
QString storedTableSql(platform::db::Driver& d, const QString& schema, const QString& table);

} // namespace worktransfer
