#pragma once
// New values for many rows of one table, each row found by its keys: one
// statement per row costs a database server a round trip each, so beyond a
// few rows one statement writes them all: on PostgreSQL an update joined
// with the rows sent as one array a column (no work table, no schema
// change; beyond kKeyedArrayRowsAStatement rows one statement a piece of
// that many), elsewhere through a work table of the caller's transaction
// and one joined update. Every backend writes them in one statement or a
// few, so that a transaction holds its locks for a time that does not grow
// with one statement per row, unless the caller asks for statements on
// SQLite.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform::db {

// Fewer rows than this are written one statement each where the driver
// cannot take them as arrays, unless the caller sets another bound
// (`KeyedUpdate::joinedFrom`).
constexpr size_t kKeyedRowsByStatement = 64;

struct KeyedUpdate {
    QString table;
    QStringList keys;      // the columns that find a row
    QStringList columns;   // the columns that take the new values
    // Rows that share their keys are told apart by these further columns,
    // compared as stored (binary) with the old value the row gives.
    QStringList matches{};
    // The work table of the joined update (dropped again before the end),
    // where the driver cannot take the rows as arrays.
    QString workTable = QStringLiteral("WK_キー更新");
    // On SQLite (a file of this process, no round trips) one prepared
    // statement per row, in the order given, costs less than filling the
    // work table and joining it; a caller writing many rows may ask for it.
    // Other backends keep the joined update.
    bool statementsOnSqlite = false;
    // Fewer rows than this are written one statement each. Unset: through
    // the work table a joined update costs four statements, so it pays from
    // some dozens of rows (kKeyedRowsByStatement); a driver that takes the
    // rows as arrays (a server, where every statement is a round trip)
    // writes two or more in one statement.
    std::optional<size_t> joinedFrom = std::nullopt;
};

// Each row holds the key values in the order of `keys`, then the new values
// in the order of `columns`, then the old values of `matches`. A row with a
// Null key is found by IS NULL with a statement of its own (a join never
// matches Null). Runs inside the caller's transaction, or in one of its own
// when the caller has none. Returns the number of rows given.
long long updateByKeys(Connection& db, const KeyedUpdate& u, const std::vector<std::vector<Value>>& rows);

} // namespace platform::db
