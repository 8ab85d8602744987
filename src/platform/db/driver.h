#pragma once
// What a backend offers the database layer. The layer (connection, record
// sets, catalogue, DDL) is written once over this interface; a backend turns
// it into sqlite3 or libpq calls. Statements reaching a driver are already in
// the backend's dialect (see translator.h).
#include "platform/db/schema.h"
#include "platform/error.h"
#include "platform/value.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform::db {

enum class Dialect { Sqlite, Postgres };

// A column of a result or of a table, as the backend reports it.
struct ColumnInfo {
    QString name;             // stored spelling
    SqlType type = SqlType::VarChar;
    int size = 0;             // defined size (bytes for char/varchar, as declared)
    int precision = 0;
    int scale = 0;
    bool nullable = true;
    QString table;            // base table when the column is a plain column of one table, else empty
};

// A prepared statement. Parameters are numbered from 0 in the order of the
// statement's placeholders. After execute(), rows are read with next().
class DriverStatement {
public:
    virtual ~DriverStatement() = default;
    virtual int parameterCount() const = 0;
    virtual void bind(int index, const Value& v) = 0;
    virtual void clearBindings() = 0;
    virtual void execute() = 0;            // throws Error; a query is positioned before its first row
    virtual bool next() = 0;               // next row; false at the end
    virtual int columnCount() const = 0;
    virtual const ColumnInfo& column(int i) const = 0;
    virtual Value value(int i) const = 0;  // Null for SQL NULL; typed by the column's declared type
    // The text value(i) shows (empty for SQL NULL). A backend that holds a
    // text column's text gives it without making a Value first.
    virtual QString text(int i) const
    {
        const Value v = value(i);
        return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText();
    }
    // The same text as a view, valid until the statement moves on: a backend
    // that holds the characters as text(i) would give them hands out a view
    // of its own; any other text is made into `keep` and viewed there.
    virtual QStringView textView(int i, QString& keep) const
    {
        keep = text(i);
        return keep;
    }
    // textView of several columns of the row in one call: out[k] views
    // column offset + fields[k], made into keep[fields[k]] where the backend
    // does not hold it (a walk over many rows reads its fields this way).
    virtual void textViews(int offset, std::span<const int> fields, QStringView* out, QString* keep) const
    {
        for (size_t k = 0; k < fields.size(); ++k)
            out[k] = textView(offset + fields[k], keep[fields[k]]);
    }
    // The column as a number without making its Value, where the backend
    // holds one: with `money` false an integer column's integer, with
    // `money` true a money column's amount ×10⁴ (Currency::scaled), each as
    // value(i) reads it. False for Null, any other column or stored form:
    // read value(i) then.
    virtual bool numberAt(int i, bool money, std::int64_t& out) const
    {
        (void)i;
        (void)money;
        (void)out;
        return false;
    }
    // Whether the column is Null, where the backend tells it without making
    // the column's Value; nullopt where it does not: read value(i) then.
    virtual std::optional<bool> nullAt(int i) const
    {
        (void)i;
        return std::nullopt;
    }
    virtual long long rowsAffected() const = 0;
    virtual void reset() = 0;              // ready for another execute(); bindings kept
};

// A stored text from its UTF-8 bytes (as a server sends them): a text that
// begins with U+FEFF keeps it, which QString::fromUtf8 would drop.
QString storedUtf8Text(const char* s, qsizetype len);

class Driver {
public:
    virtual ~Driver() = default;
    virtual Dialect dialect() const = 0;
    virtual std::unique_ptr<DriverStatement> prepare(const QString& sql) = 0; // throws Error
    virtual void exec(const QString& sql) = 0;                                  // no parameters, no rows

    virtual void begin() = 0;
    // A transaction that will write; a backend that locks row by row as it
    // writes begins it as any other.
    virtual void beginWrite() { begin(); }
    // Begins a transaction that first takes the update lock of the table, waiting
    // at most the command time-out; a time-out throws Error(err::Timeout).
    virtual void beginWithUpdateLock(const QString& storedTableName) = 0;
    // Inside a transaction begun with an update lock: takes the update lock
    // of one more table, waiting at most the command time-out. A backend
    // whose update lock already covers every table does nothing.
    virtual void lockForUpdate(const QString& storedTableName) { (void)storedTableName; }
    // beginWithUpdateLock on the first table, then lockForUpdate on each
    // other in order; a failure leaves no transaction. A backend may send
    // it all to the server at once.
    virtual void beginWithUpdateLocks(const std::vector<QString>& storedTableNames)
    {
        beginWithUpdateLock(storedTableNames.front());
        try {
            for (size_t i = 1; i < storedTableNames.size(); ++i)
                lockForUpdate(storedTableNames[i]);
        } catch (...) {
            rollback();
            throw;
        }
    }
    // A transaction that writes rows of the tables beside others of its
    // kind: it waits (at most the command time-out) for a holder of one of
    // their update locks and keeps the update locks off until it ends, but
    // not another such transaction. A backend without finer locks takes the
    // update locks.
    virtual void beginWithWriteLocks(const std::vector<QString>& storedTableNames)
    {
        beginWithUpdateLocks(storedTableNames);
    }
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    virtual void setCommandTimeout(int seconds) = 0;

    // Catalogue of the connection's own database (schema). Names returned in
    // their stored spelling.
    virtual QStringList tables() = 0;
    virtual std::vector<ColumnInfo> columns(const QString& storedTableName) = 0;
    virtual std::optional<IndexDef> primaryKey(const QString& storedTableName) = 0;
    virtual std::vector<IndexDef> indexes(const QString& storedTableName) = 0;
    virtual QStringList triggers(const QString& storedTableName) = 0;

    // DDL in the backend's own form.
    virtual void createTable(const TableDef& t) = 0;
    // Several tables made in one step: a backend that can sends them as one
    // text (one round trip, not one a table). The first failure stops it.
    virtual void createTables(std::span<const TableDef* const> tables)
    {
        for (const TableDef* t : tables)
            createTable(*t);
    }
    // The keys and indexes of tables made without them, to be loaded first:
    // an index built once from the rows costs a fraction of one kept up row
    // by row. Their primary keys too when `primaryKeys` (where
    // addsPrimaryKeyToRows: SQLite rebuilds a table to add one, so its keys
    // stay with the table). A backend that can sends them as one text.
    virtual bool addsPrimaryKeyToRows() const { return false; }
    virtual void createKeys(std::span<const TableDef* const> tables, bool primaryKeys)
    {
        for (const TableDef* t : tables) {
            if (primaryKeys && t->primaryKey)
                addPrimaryKey(t->name, *t->primaryKey);
            for (const IndexDef& ix : t->indexes)
                createIndex(t->name, ix);
        }
    }
    virtual void addColumn(const QString& table, const ColumnDef& c) = 0;
    virtual void alterColumn(const QString& table, const ColumnDef& c) = 0;  // type, size, nullability
    virtual void dropColumn(const QString& table, const QString& column) = 0;
    virtual void addPrimaryKey(const QString& table, const IndexDef& key) = 0;
    virtual void dropPrimaryKey(const QString& table, const QString& keyName) = 0;
    virtual void createIndex(const QString& table, const IndexDef& index) = 0;
    virtual void dropIndex(const QString& table, const QString& indexName) = 0;
    virtual void createTrigger(const TriggerDef& trigger) = 0;
    virtual void dropTable(const QString& table) = 0;
    // The table's storage option for free room on its pages (percent), as
    // the catalogue holds it now: none for the backend's own value and for a
    // backend without the option (keepsFillFactor false), which also ignores
    // the setting.
    virtual bool keepsFillFactor() const { return false; }
    virtual std::optional<int> fillFactor(const QString& storedTableName)
    {
        (void)storedTableName;
        return std::nullopt;
    }
    virtual void setFillFactor(const QString& storedTableName, int percent)
    {
        (void)storedTableName;
        (void)percent;
    }

    // Other databases named in statements: makes `database` addressable under
    // its alias until the transaction ends (SQLite: ATTACH of its file;
    // PostgreSQL: its schema). Returns the qualifier to write in statements.
    virtual QString qualifierFor(const QString& database) = 0;

    // The row identity of a table row, for updates through a cursor:
    // SQLite "rowid", PostgreSQL "ctid". The layer selects it as
    // `<expr> AS tev_rowid` and later writes `WHERE <expr> = ?` binding the
    // value it read (as the driver returned it, e.g. text for ctid), and
    // `INSERT/UPDATE ... RETURNING <expr>, cols` to learn the new identity.
    virtual QString rowIdExpression() const = 0;

    // Fast insert of many rows into one table inside the current transaction
    // (SQLite: one reused prepared statement; PostgreSQL: COPY). Row i has
    // the values rowAt(i), in the order of `columns`, so rows kept in the
    // caller's own structures are written without a copy of each value.
    // The rows are asked for in order, and a row's values are taken before
    // the next is asked for: a caller may give every row from one buffer.
    using RowSource = std::function<std::span<const Value>(size_t)>;
    // Values laid over a few columns of every row: row i takes
    // valuesAt(i)[k] for its column columns[k] (an index into the insert's
    // columns) and its own values elsewhere, so rows that differ from kept
    // ones only there (new keys) are written without a copy of each row.
    // Both spans of a row are taken before the next row is asked for.
    struct RowOverlay {
        std::vector<int> columns;
        RowSource valuesAt;
    };
    // Where rows repeat the row before them in place: for row i > 0 the
    // columns (indexes into the insert's columns) in which rowAt(i) may give
    // another value than rowAt(i - 1) gave; in every other column it gives
    // the very value it gave there (a text the same characters at the same
    // place), so that a backend that binds each changed value need not look
    // at the others. Asked after rowAt(i), read before the next row is
    // asked for; a column outside the insert's is passed over.
    using RowChanges = std::function<std::span<const int>(size_t)>;
    virtual void bulkInsertRows(const QString& table, const QStringList& columns, size_t rowCount,
                                const RowSource& rowAt, const RowOverlay* overlay = nullptr,
                                const RowChanges* changes = nullptr) = 0;
    void bulkInsert(const QString& table, const QStringList& columns, const std::vector<std::vector<Value>>& rows)
    {
        bulkInsertRows(table, columns, rows.size(), [&rows](size_t i) { return std::span<const Value>(rows[i]); });
    }

    // Rows copied from one database into another, a batch at a time: each
    // field's value, or a text held as its UTF-8 bytes (as a server sends
    // them) and written so without being made a string on the way.
    struct CopiedRows {
        size_t width = 0;
        size_t rows = 0;
        // Field `i` of row `r` at r * width + i: its value (Empty where the
        // text is held as bytes) and where its bytes are in `bytes`
        // (offset, size; offset -1: the value holds it).
        std::vector<Value> values;
        std::vector<std::pair<qsizetype, qsizetype>> texts;
        QByteArray bytes;
        // The value of a field as a string where it is held as bytes.
        Value valueAt(size_t row, size_t field) const;
        // Room for one more row; its fields Empty and not held as bytes.
        void addRow();
        // No rows, the room kept.
        void clear()
        {
            rows = 0;
            bytes.resize(0);
        }
    };
    // Inserts the rows as bulkInsertRows inserts them (`columns` in the
    // order of the fields).
    virtual void insertCopiedRows(const QString& table, const QStringList& columns, const CopiedRows& rows);
    // The rows of a plain SELECT read once from start to end, for a copy
    // into another database: the server sends them in one stream (no
    // batches asked for), and texts arrive as their bytes.
    class RowCopyReader {
    public:
        virtual ~RowCopyReader() = default;
        virtual const std::vector<ColumnInfo>& columns() const = 0;
        // The next row added to `to`, its fields the columns at `pick`;
        // false at the end. Throws platform::Error.
        virtual bool readRow(CopiedRows& to, std::span<const int> pick) = 0;
    };
    // Null where the backend has no such road (read the rows by prepare()).
    virtual std::unique_ptr<RowCopyReader> readForCopy(const QString& sql)
    {
        (void)sql;
        return nullptr;
    }

    // A load of many rows into a table emptied just before in the open
    // transaction, with the table's indexes (its keys among them) taken off
    // while the rows go in and made again, as they were, at finish(): an
    // index built over the loaded rows costs the server a fraction of one
    // kept up row by row. Null where the backend does not do so, or where
    // the table cannot be had alone at once (another session reads it: the
    // load then goes as any other, without a wait). finish() throws its
    // platform::Error (a key given twice), the table then emptied again
    // with its indexes back, as a failed load leaves it; dropped unfinished
    // (a load that failed), the object makes them again, quietly.
    class IndexesOff {
    public:
        virtual ~IndexesOff() = default;
        virtual void finish() = 0;
    };
    virtual std::unique_ptr<IndexesOff> indexesOffForLoad(const QString& storedTableName)
    {
        (void)storedTableName;
        return nullptr;
    }

    // Description of the connection for messages: database name or file; never a password.
    virtual QString description() const = 0;

    // --- Added for the layer's stored procedures and other databases. Backends
    // override what they support; the defaults keep a backend that does not.
    //
    // Stored procedure `name` (as the caller wrote it) prepared as a statement
    // with `parameterCount` placeholders that returns its result set
    // (PostgreSQL: SELECT * FROM fn(?, ...)). SQLite has none: its procedures
    // are C++ registered with registerProcedure and dispatched by the layer.
    virtual std::unique_ptr<DriverStatement> callProcedure(const QString& name, int parameterCount)
    {
        (void)parameterCount;
        throw Error(err::ErrorsInCommand, QStringLiteral("ストアド プロシージャ '%1' が見つかりません。").arg(name));
    }
    // True when the backend holds a procedure (function) of that name.
    virtual bool procedureExists(const QString& name) { (void)name; return false; }
    // The stored names of every procedure procedureExists finds, read in one
    // question: for a caller that asks about many names in a row.
    virtual QStringList procedureNames() { return {}; }
    // Catalogue of another database named in statements ("" = the own one):
    // tables in their stored spelling, and the columns of one of them.
    virtual QStringList tablesOf(const QString& database)
    {
        return database.isEmpty() ? tables() : QStringList();
    }
    virtual std::vector<ColumnInfo> columnsOf(const QString& database, const QString& storedTableName)
    {
        return database.isEmpty() ? columns(storedTableName) : std::vector<ColumnInfo>();
    }
    // Qualifier for an `IN '<file>'` source (a database named by its file):
    // the file made addressable like another database (SQLite: attached by its path).
    virtual QString qualifierForFile(const QString& file)
    {
        throw Error(err::CannotOpen, QStringLiteral("ファイル '%1' を開けません。").arg(file));
    }
    // Names of the named default constraints of a table's columns (they are
    // objects of the database for the object-exists question).
    virtual QStringList defaultConstraintNames(const QString& storedTableName)
    {
        (void)storedTableName;
        return {};
    }
    // The names of the keys, indexes, triggers and named default
    // constraints of every table, for the object-exists question. A backend
    // that can list them all in one question does so.
    virtual QStringList objectNames()
    {
        QStringList out;
        for (const QString& t : tables()) {
            if (auto pk = primaryKey(t))
                out << pk->name;
            for (const IndexDef& ix : indexes(t))
                out << ix.name;
            out << triggers(t) << defaultConstraintNames(t);
        }
        return out;
    }
    // A number that changes whenever any connection changes the schema of
    // the own database (SQLite: the schema version of the file's header;
    // PostgreSQL: the database's number in the server's list of databases,
    // moved on in the transaction of every schema change this system makes),
    // read without reading the schema; nullopt when the backend has none or
    // it cannot be read. What was read of the catalogue at one number still
    // holds at the same number.
    virtual std::optional<long long> schemaVersion() { return std::nullopt; }
    // While held (holds nest), schemaVersion() answers from its first read
    // instead of asking the backend again: the layer holds it for one
    // catalogue question, whose reads then agree on one number. A schema
    // change of the connection's own, its commit or rollback drops the read.
    virtual void holdSchemaVersion(bool hold) { (void)hold; }
    // The row identity of the row the last INSERT on this connection added,
    // when the backend knows it without a RETURNING (SQLite); Empty otherwise.
    virtual Value lastInsertRowId() { return Value(); }
    // The layer calls this when a statement outside a transaction has finished
    // (SQLite: other databases attached for it are detached again).
    virtual void statementFinished() {}
    // While held (holds nest), other databases attached for a statement stay
    // attached after it has finished (SQLite; nothing elsewhere): a run that
    // reads another database statement after statement attaches it once. The
    // last hold's end outside a transaction detaches them; a commit or
    // rollback detaches them as before.
    virtual void holdAttached(bool hold) { (void)hold; }
    // What the open transaction of the connection sees of the database
    // attached as `schema`: Current where it has not read it yet (its first
    // read sees the last commit), FixedAtBegin where its begin read it
    // (SQLite's write transaction reads every attached file), FixedAtRead
    // where a statement of the transaction read it first. SQLite keeps a
    // fixed view until the transaction ends, whatever other connections
    // commit meanwhile. Current elsewhere.
    enum class AttachedView { Current, FixedAtBegin, FixedAtRead };
    virtual AttachedView attachedView(const QString& schema) { (void)schema; return AttachedView::Current; }
    // A number that moves on with every transaction the connection begins
    // (SQLite; 0 elsewhere).
    virtual quint64 transactionSerial() const { return 0; }
    // A number that moves on whenever rows of the own database may have
    // changed since it was last read: by this connection, or committed by
    // another (SQLite); nullopt when the backend has none.
    virtual std::optional<long long> rowsVersion() { return std::nullopt; }
    // While on, a commit that leaves the database's write-ahead log past its
    // limit returns as soon as it is in the log; the log's pages are copied
    // into the database file on a thread of this connection's own, beside
    // what the caller does next (SQLite; a backend without such a log does
    // nothing). Off again, commits copy the log as before. What was
    // committed is the same either way: the copy only moves pages from the
    // log into the file, and a process killed meanwhile leaves the log,
    // which the next open reads.
    virtual void copyLogBeside(bool on) { (void)on; }
    // Waits for a copy of the log copyLogBeside started (the connection's
    // close waits for it too).
    virtual void waitForLogCopy() {}

    // --- Databases made once and copied (see Connection::copyFromFile and
    // Connection::takeOverDatabase). Both are called outside a transaction
    // on a connection whose database is empty.
    virtual void copyFromFile(const QString& file)
    {
        throw Error(err::OperationNotAllowed, QStringLiteral("ファイル '%1' から複写できません。").arg(file));
    }
    virtual bool takeOverDatabase(const QString& database)
    {
        (void)database;
        return false;
    }
};

// While it lives, the driver's commits return once they are in the
// database's write-ahead log, and a log past its limit is copied into the
// database file on a thread of the driver's own (copyLogBeside): a step
// that commits many pages leaves that copy, with its flush to disk, beside
// the steps after it. Nothing on a backend without such a log.
class LogCopiedBeside {
public:
    explicit LogCopiedBeside(Driver& d) : d_(d) { d_.copyLogBeside(true); }
    ~LogCopiedBeside()
    {
        try {
            d_.copyLogBeside(false);
        } catch (const Error&) {
            // (a connection closed meanwhile has no commits left to copy)
        }
    }
    LogCopiedBeside(const LogCopiedBeside&) = delete;
    LogCopiedBeside& operator=(const LogCopiedBeside&) = delete;

private:
    Driver& d_;
};

} // namespace platform::db
