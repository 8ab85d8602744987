#pragma once
// Helpers of the schema tests: finding tables and columns in schema data,
// the checks every database's definitions must pass, and text forms of a
// database (as defined, and as a backend's catalogue reads it back) for
// comparing two of them.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using platform::db::DatabaseDef;
using platform::db::TableDef;

// A table by name (width fold); nullptr when absent.
const TableDef* find(const std::vector<TableDef>& tables, const QString& name);
// True when `column` (width fold) is one of the primary key's columns.
bool inKey(const TableDef& t, const QString& column);
QStringList columnNames(const TableDef& t);

// `column` of `table` in `tables` exists with `type` and `size`; with `key`
// given, its membership of the primary key is `key` (and a key column is not
// null).
void expectColumn(const std::vector<TableDef>& tables, const QString& table, const QString& column,
                  platform::db::SqlType type, int size, std::optional<bool> key = std::nullopt);

// Creates the named tables of `all` on `c` (each name must be in `all`).
void createTables(platform::db::Connection& c, const std::vector<TableDef>& all,
                  std::initializer_list<const char16_t*> names);

// The definitions of one database are well formed: no two tables, no two
// columns of one table and no two keys or indexes of the database share a
// name under the width fold; text widths are given; keys and indexes name
// columns of their table; key columns are not null. Failures are reported
// with `database` and the table's name.
void expectWellFormed(const std::vector<TableDef>& tables, const std::string& database);

// Every table of `db` as text: columns in order with type, nullability,
// identity and default, the key and the indexes.
QString schemaText(const DatabaseDef& db);

// The catalogue of an open database as text: tables (sorted), columns in
// order with declared type and nullability, the primary key and the indexes
// (sorted by name).
QString catalogueText(platform::db::Connection& c);

// Inserts one row into `t` on `c` with a value in each of `columns` (text
// columns "1", others 1): enough to fill a key.
void insertSampleRow(platform::db::Connection& c, const TableDef& t, const QStringList& columns);

// The same as catalogueText with each table's columns sorted by name and its triggers
// listed: the shape of a database whatever order its columns were added in
// (an upgraded database against a new one).
QString catalogueShape(platform::db::Connection& c);

// Everything a database holds, as text: on SQLite its schema table (every
// table, index and trigger as written), its header settings and every row
// of every table; on PostgreSQL every table, column (type, collation,
// default, comment), constraint, index, trigger, function (with its
// settings), comment and sequence of its schema, and every row. The name of
// the schema is left out, so that two databases compare by content.
QString databaseImage(platform::db::Connection& c);

} // namespace testsupport
