#pragma once
// Internal to the database layer: the state behind a Recordset and what the
// connection needs to open one.
#include "platform/db/connection.h"
#include "platform/db/translator.h"

#include <QHash>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>

namespace platform::db {

// An identifier of the catalogue, double-quoted for a statement.
inline QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// What a record set is opened from.
// The placeholder of the index-th (0-based) parameter in a statement the
// layer writes itself in the backend's dialect.
inline QString placeholder(Dialect d, int index)
{
    return d == Dialect::Postgres ? QStringLiteral("$%1").arg(index + 1) : QStringLiteral("?");
}

struct RecordsetSource {
    QString sql;               // the SELECT in the backend's dialect, without the row identity
    Params params;
    std::vector<ColumnInfo> knownColumns; // the translator's knowledge of result columns (may be empty)
    QString baseTable;         // stored name of the one table read, when rows can be updated
    bool tableDirect = false;  // opened with openTable: the whole table
    QString orderBy;           // tableDirect: ORDER BY of the current index
};

// The fields of a result as a record set presents them. Built once per
// statement text and kept with the connection's idle statement of that text,
// so opening the same query again copies them instead of building them.
struct ResultShape {
    std::vector<ColumnInfo> columns; // as the statement reported them, the row identity included
    std::vector<ColumnInfo> known;   // the translator's result columns it was built with
    std::vector<FieldInfo> fields;
    std::vector<SqlType> types;
    QHash<QString, int> byFold;
    QHash<QString, int> byName;      // field names as callers spell them -> field (-1 absent)
    // Bit f set: field f (of the first 64) has a type the layer keeps as the
    // backend gives it, so an unread one can be viewed in place.
    std::uint64_t viewable = 0;
    // Handed back with the statement for the next open of its text; false
    // when computed columns were typed from the catalogue as it is now.
    bool kept = true;

    // Still true of a statement (that may have been prepared again after a change of its tables).
    bool fits(const DriverStatement& st, const std::vector<ColumnInfo>& knownColumns) const;
};

struct Recordset::Impl {
    struct Nav; // navigation and writing, in recordset.cpp
    struct Row {
        Value rowid;
        std::vector<Value> values;
        bool deleted = false;
    };
    enum class Edit { None, Changing, Adding };

    Connection* conn = nullptr;
    CursorType cursor = CursorType::ForwardOnly;
    LockType lock = LockType::ReadOnly;
    RecordsetSource source;
    bool open = false;
    bool updatable = false;

    // The fields (their types, for values read back from any statement, and
    // names looked up before); set by the first load.
    std::shared_ptr<ResultShape> shape;

    // The statement rows are read with goes back to the connection's idle
    // statements when the record set is done with it.
    QString statementSql;
    quint64 statementGeneration = 0;

    // Static and keyset: every row; pos -1 is BOF, rows.size() is EOF.
    std::deque<Row> rows; // no moving of rows as they are added
    long long pos = -1;
    // Forward-only: the statement streams; `current` is the row it stands on.
    std::unique_ptr<DriverStatement> stream;
    Row current;
    // Fields of `current` read from the statement so far: a field is read
    // when it is first asked for (a walk over wide rows reads few of them).
    std::vector<char> currentRead;
    bool anyRead = false; // some field of `current` has been read (a mark set in currentRead)
    // The texts textView() made for the fields it could not view in place.
    std::vector<QString> viewed;
    int streamOffset = 0;      // the statement's column of field 0
    bool streamEof = true;
    bool streamEmpty = true;

    Edit edit = Edit::None;
    std::vector<Value> buffer;
    std::vector<bool> dirty;
    std::map<std::vector<bool>, std::unique_ptr<DriverStatement>> writeCache; // by the changed columns, add or change
    std::vector<bool> lastWriteKey;            // the key of the statement used last
    DriverStatement* lastWrite = nullptr;
    std::unique_ptr<DriverStatement> reread;
    // Keyset rows are found again by the primary key when the fields hold it
    // (a PostgreSQL row moves to a new ctid when another user updates it),
    // else by the row identity.
    std::vector<int> keyFields;

    QString indexName;
    std::vector<int> indexFields;
    std::vector<bool> indexDescending;

    static std::unique_ptr<Recordset> open_(Connection& c, RecordsetSource src, CursorType cursor, LockType lock);
    static std::unique_ptr<Recordset> fromStatement(Connection& c, std::unique_ptr<DriverStatement> st,
                                                    CursorType cursor);
    // Field by name (width fold); -1 when absent.
    int findField(const QString& name) const;
    void load();
    const Value& currentValue(size_t i);
    Row& currentComplete(); // every field of `current` read
    void releaseStatement(std::unique_ptr<DriverStatement>& st);
    void loadFrom(DriverStatement& st, bool withRowId);
    void closeNow();
    // The connection's list of open record sets (closed with the connection).
    static void track(Connection& c, Impl* r);
    static void untrack(Connection& c, Impl* r);
    // The connection's idle prepared statements by their text: one taken out
    // (statement null when there is none) and one given back when done.
    struct Pooled {
        std::unique_ptr<DriverStatement> statement;
        std::shared_ptr<ResultShape> shape;
        quint64 generation = 0;
    };
    static Pooled takeStatement(Connection& c, const QString& sql);
    static void giveStatement(Connection& c, const QString& sql, quint64 generation, std::unique_ptr<DriverStatement> st,
                              std::shared_ptr<ResultShape> shape);
};

} // namespace platform::db
