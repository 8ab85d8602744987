#pragma once
// Copying every row of one table from one connection to another (any pair of
// backends), inside one transaction on the target.
#include "platform/db/connection.h"

#include <QString>
#include <cstdint>

namespace kyotu {

// Empties `table` on `target` and copies into it every row of `table` on
// `source`, field by field, matched by name: source fields the target lacks
// are skipped, target fields the source lacks keep their defaults, a text too
// wide for its target field is cut to the field's width (Shift-JIS bytes for
// char/varchar, characters for nchar/nvarchar) without splitting a character.
// True when every row was copied and committed. On a failure a message box
// names the step and both connections (never a password), the transaction is
// rolled back so the target table is as it was, and the result is false.
bool CopyTable(const QString& table, platform::db::Connection& source, platform::db::Connection& target);

// CopyTable's result as the 16-bit truth value of the older code: -1 true, 0 false.
std::int16_t CopyTableA(const QString& table, platform::db::Connection& source, platform::db::Connection& target);
std::int16_t CopyTableB(const QString& table, platform::db::Connection& source, platform::db::Connection& target);

} // namespace kyotu
