#pragma once
// Columns, types and keys that the rest of the system expects to find in
// the work-file template and in the shared databases as installed: the
// widths the screens cut texts to, the long formula texts of the work file,
// the memory-formula tables, the lock table's database name, the code
// conversion of the export. A database that contradicts them was not made
// by this release; the check names every contradiction.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace schema_facts {

using platform::db::SqlType;

struct ColumnFact {
    QString table;
    QString column;
    SqlType type = SqlType::VarChar;
    int size = 0;                  // text width; 0 for other types
    bool atLeast = false;          // the width is a least width
    std::optional<bool> nullable;  // given only where it matters
};

struct KeyFact {
    QString table;
    QString name;                  // empty: any name
    QStringList columns;
};

struct DatabaseFacts {
    QString database;              // the system's name of the database
    std::vector<ColumnFact> columns;
    std::vector<KeyFact> keys;
    // Tables whose columns are all given, in their order.
    QStringList completeTables;
};

// The facts of the work-file template, the basic-information database, the
// elevation master, the finish-list file and the code conversion.
const std::vector<DatabaseFacts>& facts();
// The facts of one of them (width fold); nullptr for any other name.
const DatabaseFacts* factsOf(QStringView database);

// Every fact that the schema data `def` contradicts, one text each.
QStringList contradictions(const platform::db::DatabaseDef& def, const DatabaseFacts& f);
// Every fact that the database open on `c` contradicts, read from its
// catalogue. Catalogue failures are thrown.
QStringList contradictions(platform::db::Connection& c, const DatabaseFacts& f);

} // namespace schema_facts
