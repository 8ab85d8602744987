#pragma once
// The portable subset of SQL (see docs/sql-subset.md) turned into one
// backend's dialect. Identifiers are matched against the catalogue by the
// width fold and written in their stored spelling; names of other databases
// become the backend's qualifiers; the functions whose meaning differs between
// backends become one meaning; text comparisons follow the collation rules.
#include "platform/db/driver.h"

#include <QString>
#include <optional>
#include <vector>

namespace platform::db {

class TranslatorCatalog {
public:
    virtual ~TranslatorCatalog() = default;
    // Stored spelling of a table written `name` in `database` ("" = the
    // connection's own database); nullopt when there is no such table.
    virtual std::optional<QString> resolveTable(const QString& database, const QString& name) = 0;
    // Columns of a resolved table; nullptr when unknown.
    virtual const std::vector<ColumnInfo>* tableColumns(const QString& database, const QString& storedTable) = 0;
    // Qualifier under which another database's tables are written: a plain
    // name (attach alias or schema) that the translator writes double-quoted.
    virtual QString qualifierFor(const QString& database) = 0;
    // Qualifier for an `IN '<file>'` source (a database named by its file).
    virtual QString qualifierForFile(const QString& file) = 0;
};

struct Translation {
    enum class Kind { Select, Insert, Update, Delete, Truncate, Other };
    Kind kind = Kind::Other;
    QString sql;                           // in the dialect
    int parameterCount = 0;                // '?' placeholders, in order
    std::vector<ColumnInfo> resultColumns; // what is known of each result column (type for computed ones)
    QString singleTable;                   // stored name when a SELECT reads exactly one table with no join, group or union
    std::vector<int> trimmedParams;        // parameters whose text values are bound without trailing blanks, ascending
    bool isQuery() const { return kind == Kind::Select; }
};

// Throws Error(err::ErrorsInCommand) with a description naming the place for
// a statement outside the subset.
Translation translate(QStringView portableSql, Dialect dialect, TranslatorCatalog& catalog);

} // namespace platform::db
