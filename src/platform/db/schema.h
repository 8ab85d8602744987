#pragma once
// Tables as data. Every database of the system is described by these records,
// and each backend makes its own DDL from them, so that one description gives
// the same tables on SQLite and on PostgreSQL.
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform::db {

enum class SqlType {
    Bit,
    TinyInt,
    SmallInt,
    Int,
    BigInt,
    Real,      // 4-byte float
    Float,     // 8-byte float
    Money,     // fixed point, four decimals
    SmallMoney,
    Decimal,   // precision, scale
    Char,      // size in Shift-JIS bytes, blank padded
    VarChar,   // size in Shift-JIS bytes
    NChar,     // size in characters
    NVarChar,  // size in characters
    Text,      // unbounded text
    DateTime,
    SmallDateTime,
    Binary,
    VarBinary,
    Image,
};

// Text of a type as written in DDL and as the catalogue reports it: "varchar(20)", "money", "int".
QString sqlTypeName(SqlType t, int size = 0, int precision = 0, int scale = 0);
// Parses such a text (any case, blanks allowed); false for an unknown type.
bool parseSqlTypeName(QStringView text, SqlType& t, int& size, int& precision, int& scale);
bool isTextType(SqlType t);
bool isIntegerType(SqlType t);
bool isMoneyType(SqlType t);

struct ColumnDef {
    QString name;                 // declared spelling
    SqlType type = SqlType::VarChar;
    int size = 0;                 // bytes (char, varchar, binary) or characters (nchar, nvarchar)
    int precision = 0;            // decimal
    int scale = 0;                // decimal
    bool nullable = true;
    bool identity = false;        // counter column, 1, 2, 3 ... on insert
    std::optional<Value> defaultValue{};
    QString defaultName{};        // the named default constraint, when the upgrades name one
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
    QList<bool> descending{};     // per column, empty = all ascending
};

struct TableDef {
    QString name;                 // declared spelling
    std::vector<ColumnDef> columns;
    std::optional<IndexDef> primaryKey; // name and columns of the primary key
    std::vector<IndexDef> indexes;
    // How full (percent) the backend fills a page of the table's rows when
    // it writes them, leaving the rest for later updates of those rows, so
    // that an update stays on its row's page and needs no new index entries.
    // For tables whose rows are rewritten in bulk again and again. None: the
    // backend's own (full pages). A backend without such an option ignores it.
    std::optional<int> fillFactor{};
    // The rows kept in the order of the primary key itself, so that a row
    // found by its key is read where the key is (SQLite: WITHOUT ROWID). For
    // small keyed tables searched once a row of another; needs a primary key.
    // A backend that always keeps rows apart from their key ignores it.
    bool keyOrdered = false;

    const ColumnDef* column(QStringView name) const; // by the width fold
};

// A trigger is written once per backend: the schema code gives both bodies.
struct TriggerDef {
    QString name;
    QString table;
    QString sqliteSql;            // full CREATE TRIGGER statement for SQLite
    QString postgresSql;          // CREATE FUNCTION ... + CREATE TRIGGER ... for PostgreSQL
};

// One database (a project, the basic information, a master, the work file).
struct DatabaseDef {
    QString name;
    std::vector<TableDef> tables;
    std::vector<TriggerDef> triggers;
    const TableDef* table(QStringView name) const; // by the width fold
};

} // namespace platform::db
