#pragma once
// The database layer as the rest of the program sees it: connections,
// commands with bound values, record sets with the cursor behaviour the
// screens rely on, an error collection per connection, stored procedures,
// DDL from the schema data and catalogue questions. One interface over two
// backends: SQLite (embedded, one file per database) and PostgreSQL (one
// schema per database).
#include "platform/db/driver.h"
#include "platform/db/schema.h"
#include "platform/error.h"
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::db {

class Recordset;

enum class Backend { Sqlite, Postgres };

struct ConnectionSettings {
    Backend backend = Backend::Sqlite;
    QString database;             // the system's name of the database ("Q80_ＱＺ基本情報")
    // SQLite: the data file. It must exist: opening a missing file fails and
    // never creates an empty one, unless createIfMissing is set (only the code
    // that builds a new database from the schema sets it).
    QString file;
    bool createIfMissing = false;
    // SQLite: a file this workstation makes anew for one job and replaces
    // whole (a staged copy, the calculation's own files). Its commits skip
    // the flush to disk from the open on, the switch to the write-ahead log
    // included: a crash of the machine can only cost a file the next job
    // makes again, and a killed job still leaves each commit whole or absent.
    bool scratch = false;
    // SQLite: where other databases named in statements are found (database name -> file).
    std::function<QString(const QString& database)> locateDatabase;
    // PostgreSQL: libpq connection parameters of the server's one database;
    // `database` is mapped to its schema through the name table.
    QString host;                 // host name or socket folder
    int port = 5432;
    QString serverDatabase = QStringLiteral("tevqz");
    QString user;
    QString password;             // never logged or shown
    // PostgreSQL over TCP: libpq's sslmode ("prefer" tries TLS first;
    // "require" refuses a server without it; "verify-ca" and "verify-full"
    // check its certificate against sslRootCert, libpq's default file when
    // empty) and channel_binding ("require": only SCRAM bound to the TLS
    // channel, never a clear-text or MD5 password; empty: libpq's default).
    // Sockets of this machine do without TLS whatever it says. A server
    // entry's settings (servers.h) fill them; plainFallbackNamed tells that
    // the entry names "prefer" for a server reached over TCP.
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert = {};
    QString channelBinding = {};
    bool plainFallbackNamed = false;
    int connectTimeout = 15;      // seconds
    int commandTimeout = 30;      // seconds, 0 = none
};

enum class CursorType { ForwardOnly, Keyset, Dynamic, Static };
enum class LockType { ReadOnly, Pessimistic, Optimistic, BatchOptimistic };
enum class SeekOption { FirstEQ, LastEQ, AfterEQ, After, BeforeEQ, Before };
enum class SearchDirection { Forward, Backward };

// Error collection of a connection: the errors of the last failed operation.
class ErrorCollection {
public:
    int count() const { return static_cast<int>(items_.size()); }
    const ErrorInfo& item(int i) const { return items_.at(static_cast<size_t>(i)); }
    void clear() { items_.clear(); }
    void add(const ErrorInfo& e) { items_.push_back(e); }
    const std::vector<ErrorInfo>& items() const { return items_; }

private:
    std::vector<ErrorInfo> items_;
};

using Params = std::vector<Value>;

class Connection {
public:
    // Opens a connection; throws Error (login refused, cannot open, time-out).
    static std::unique_ptr<Connection> open(const ConnectionSettings& settings);
    ~Connection();

    Backend backend() const;
    const ConnectionSettings& settings() const { return settings_; }
    QString name() const;         // default database, or the file; never a password
    void close();
    bool isOpen() const;

    int commandTimeout() const;
    void setCommandTimeout(int seconds);

    // Statements in the portable subset, values bound to '?' in order.
    long long execute(const QString& sql, const Params& params = {});
    // The column a statement names to read a table row's identity (the
    // backend's own), and to find that row again by it in the same
    // transaction: cheaper than by its keys, and valid only while nobody
    // else writes the row (an update through it then finds fewer rows than
    // it was given, which the caller checks).
    QString rowIdColumn();
    std::unique_ptr<Recordset> query(const QString& sql, const Params& params = {},
                                     CursorType cursor = CursorType::ForwardOnly,
                                     LockType lock = LockType::ReadOnly);
    // Opens a table directly (all rows, all columns, updatable unless read-only).
    std::unique_ptr<Recordset> openTable(const QString& table, CursorType cursor = CursorType::Keyset,
                                         LockType lock = LockType::Optimistic);
    // First column of the first row, or Empty when there is no row.
    Value scalar(const QString& sql, const Params& params = {});

    // Transactions. beginTransWithUpdateLock takes the update lock of `table`
    // first and waits at most the command time-out (Error err::Timeout).
    void beginTrans();
    // A transaction that will write: on SQLite it takes the write lock of
    // the file at its start (BEGIN IMMEDIATE), waiting for another writer up
    // to the command time-out (Error err::Timeout), so that it never fails
    // at its first write after it has read. A read-only transaction takes
    // beginTrans, which stays deferred.
    void beginWriteTrans();
    void beginTransWithUpdateLock(const QString& table);
    // beginTransWithUpdateLock on the first table, then lockTableForUpdate
    // on each other in order (PostgreSQL: one exchange with the server).
    void beginTransWithUpdateLocks(const std::vector<QString>& tables);
    // A transaction that writes rows of `tables` beside others of its kind:
    // it waits, as beginTransWithUpdateLock waits, for a holder of their
    // update locks and keeps those off until it ends, but not another such
    // transaction (PostgreSQL); on SQLite, which has one writer a file, it
    // is beginTransWithUpdateLocks.
    void beginTransWithWriteLocks(const std::vector<QString>& tables);
    // Inside such a transaction: the update lock of one more table, waited for
    // as beginTransWithUpdateLock waits.
    void lockTableForUpdate(const QString& table);
    void commitTrans();
    // Undoes the open transaction; without one it does nothing, so a catch
    // block can always call it and the error it caught stays the first.
    void rollbackTrans();
    bool inTransaction() const;
    // Whether another connection's reader reads the file while this one
    // writes it: a SQLite file kept in write-ahead-log mode (a server's
    // database is never such a file here).
    bool keepsWriteAheadLog();

    // Fast insert of many rows into one table (inside the caller's transaction, or its own).
    void bulkInsert(const QString& table, const QStringList& columns, const std::vector<std::vector<Value>>& rows);
    // The same for rows kept in the caller's own structures: row i has the
    // values rowAt(i), in the order of `columns` (no copy of every value
    // into a list first).
    // With `overlay`, the rows' values of its columns are replaced by its
    // own (Driver::RowOverlay); a column index outside `columns` is refused.
    // With `changes`, each row tells where it may differ from the row
    // before it (Driver::RowChanges).
    void bulkInsert(const QString& table, const QStringList& columns, size_t rowCount, const Driver::RowSource& rowAt,
                    const Driver::RowOverlay* overlay = nullptr, const Driver::RowChanges* changes = nullptr);
    // The same for rows copied from another database (Driver::CopiedRows),
    // `columns` in the order of their fields.
    void bulkInsert(const QString& table, const QStringList& columns, const Driver::CopiedRows& rows);
    // The rows of a plain SELECT read once from start to end for a copy
    // into another database (Driver::readForCopy); null where the backend
    // has no such road. Until the reader is done or dropped, the connection
    // takes no other statement.
    std::unique_ptr<Driver::RowCopyReader> readForCopy(const QString& sql);
    // TRUNCATE TABLE with one meaning on both backends.
    void truncateTable(const QString& table);

    // Stored procedures by name: a PostgreSQL function, or C++ registered for SQLite.
    std::unique_ptr<Recordset> callProcedure(const QString& name, const Params& params = {});

    // DDL from the schema data.
    void createTable(const TableDef& t);
    void addColumn(const QString& table, const ColumnDef& c);
    void alterColumn(const QString& table, const ColumnDef& c); // a no-op when the column already has that type
    void dropColumn(const QString& table, const QString& column);
    void addPrimaryKey(const QString& table, const IndexDef& key);
    void dropPrimaryKey(const QString& table, const QString& keyName);
    void createIndex(const QString& table, const IndexDef& index);
    void dropIndex(const QString& table, const QString& indexName);
    void createTrigger(const TriggerDef& trigger);
    void dropTable(const QString& table);
    void createDatabaseObjects(const DatabaseDef& db); // every table and trigger
    // A load into tables made for it. While keys are deferred, the tables
    // createDatabaseObjects makes get their indexes (and their primary keys
    // where the backend adds one to a table that holds rows) only at
    // makeDeferredKeys, all in one step, so that each is built once from the
    // loaded rows rather than kept up row by row; the keys made are those of
    // the tables' definitions. deferKeys(false) stops deferring and forgets
    // the keys not made yet (a rollback took their tables away).
    void deferKeys(bool on);
    void makeDeferredKeys();
    // The fill factor (TableDef::fillFactor) a table carries now, none for
    // the backend's own; and setting it, for the pages written from then on
    // (the rows stored stay where they are). A backend without the option
    // answers none and ignores the setting. Names up to the server's length.
    std::optional<int> fillFactor(const QString& table);
    void setFillFactor(const QString& table, int percent);

    // A database made once, copied into this connection's database, which
    // must be empty (no tables, no functions) and not in a transaction:
    // what it holds afterwards is what the copied one held.
    // copyFromFile: SQLite, a page-by-page copy of the SQLite file `file`
    // (the backup interface). takeOverDatabase: PostgreSQL, this database
    // takes over the tables, functions and rows of `database` of the same
    // server database, whose name is free afterwards; false (nothing
    // changed) when there is no such database. Both throw Error otherwise.
    void copyFromFile(const QString& file);
    bool takeOverDatabase(const QString& database);

    // Catalogue questions, on the connection's own database.
    bool tableExists(const QString& name, bool exactName = false);
    bool columnExists(const QString& table, const QString& column);
    bool primaryKeyExists(const QString& table);
    bool objectExists(const QString& name);            // table, trigger, procedure (also those done in C++), index, key
    bool triggerExists(const QString& table, const QString& trigger);
    std::optional<QString> storedTableName(const QString& name); // by the width fold
    // The same for each of `names`, at one reading of the catalogue (one
    // question, where a question a name asks the server once per name).
    std::vector<std::optional<QString>> storedTableNames(const QStringList& names);
    std::vector<ColumnInfo> tableColumns(const QString& table);

    // While a hold is alive, the catalogue questions above answer from what
    // this connection read of the catalogue before (its own schema changes
    // still clear it), instead of reading it again for each question. For a
    // run that asks about every table of a database no other connection
    // changes meanwhile (a copy inside a transaction, a database held under
    // its lock). Holds nest.
    class CatalogueHold {
    public:
        explicit CatalogueHold(Connection& c);
        ~CatalogueHold();
        CatalogueHold(const CatalogueHold&) = delete;
        CatalogueHold& operator=(const CatalogueHold&) = delete;

    private:
        Connection& c_;
    };

    // While a hold is alive, the catalogue questions above read the
    // backend's schema version once: the first question reads it (and
    // checks what the connection kept against it), the later ones go by
    // the same number instead of asking the backend again (a server's round
    // trip each). For the questions of one step that belong together. The
    // connection's own schema changes and the end of its transaction read
    // it again. Holds nest.
    class VersionHold {
    public:
        explicit VersionHold(Connection& c);
        ~VersionHold();
        VersionHold(const VersionHold&) = delete;
        VersionHold& operator=(const VersionHold&) = delete;

    private:
        Connection& c_;
    };

    // While a hold is alive, another database a statement outside a
    // transaction attached (SQLite) stays attached for the next statements,
    // instead of being attached and detached again for each; the hold's end
    // detaches it. For a run that reads another database many times over.
    // Holds nest; other backends reach other databases without attaching.
    class AttachHold {
    public:
        explicit AttachHold(Connection& c);
        ~AttachHold();
        AttachHold(const AttachHold&) = delete;
        AttachHold& operator=(const AttachHold&) = delete;

    private:
        Connection& c_;
    };

    // Errors: with collecting on, a failing operation adds its errors to the
    // collection and returns (execute: -1, query: nullptr) instead of throwing.
    ErrorCollection& errors() { return errors_; }
    void setCollectErrors(bool on) { collectErrors_ = on; }
    bool collectErrors() const { return collectErrors_; }

    Driver& driver();

private:
    // The two table-lock begins: write locks, else update locks.
    void beginTransWithTableLocks(const std::vector<QString>& tables, bool write);
    // A bulk insert: `write` with the stored table and column names, inside
    // the caller's transaction or one of its own.
    void bulkWrite(const QString& table, const QStringList& columns,
                   const std::function<void(Driver&, const QString&, const QStringList&)>& write);
    Connection(ConnectionSettings s, std::unique_ptr<Driver> d);
    friend class Recordset;
    struct Impl;
    ConnectionSettings settings_;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<Impl> impl_;
    ErrorCollection errors_;
    bool collectErrors_ = false;
};

// A field of the current row.
struct FieldInfo {
    QString name;                 // stored spelling
    SqlType type = SqlType::VarChar;
    int definedSize = 0;          // bytes for char/varchar, characters for nvarchar
    int precision = 0;
    int scale = 0;
};

// All rows at once: GetRows' array, indexed field first and row second.
struct RowArray {
    int fieldCount = 0;
    int rowCount = 0;
    std::vector<Value> cells;     // row-major
    const Value& at(int field, int row) const { return cells[static_cast<size_t>(row) * fieldCount + field]; }
};

using Bookmark = long long;

class Recordset {
public:
    ~Recordset();

    CursorType cursorType() const;
    LockType lockType() const;
    void close();
    bool isOpen() const;

    // Navigation. A forward-only record set moves only forward.
    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(long long n);
    long long recordCount() const;        // -1 for forward-only
    long long absolutePosition() const;   // 1-based, -1 at BOF/EOF
    void setAbsolutePosition(long long pos);
    Bookmark bookmark() const;
    void setBookmark(Bookmark b);
    void requery();

    // Fields by position (0-based) or by name (width fold). Unknown name: Error err::ItemNotFound.
    int fieldCount() const;
    const FieldInfo& field(int i) const;
    const FieldInfo& field(const QString& name) const;
    int fieldIndex(const QString& name) const;   // -1 when absent
    // Value of the current row; no current row: Error err::NoCurrentRecord.
    // The reference holds until the record set moves, changes or closes.
    const Value& value(int i) const;
    const Value& value(const QString& name) const;
    const Value& operator[](const QString& name) const { return value(name); }
    // The field's text as shown: value(i).toDisplayText(), an empty text for
    // Null and Empty. A forward-only record set reads a text field's text
    // straight from the row, without making its Value (a walk that only
    // writes the texts out, such as a CSV file, reads them this way).
    QString text(int i) const;
    // The same text without a string of its own where the backend holds it
    // (a forward-only SQLite record set: a text field's stored characters).
    // The view is valid until the record set moves, closes or is edited, or
    // the field is read again; a reader that keeps the text copies it.
    QStringView textView(int i) const;
    // textView of several fields of the current row at once: out[k] is
    // textView(fields[k]), each valid as that view is (a walk over many rows
    // reads a row's fields in one call this way). `out` holds at least
    // fields.size() views.
    void textViews(std::span<const int> fields, std::span<QStringView> out) const;
    // A whole-number field's number, or a money field's amount ×10⁴
    // (Currency::scaled), without making its Value where the backend holds
    // it as a number (a forward-only SQLite record set): the same number as
    // value(i) gives. False, `out` untouched, for Null, another kind of
    // field or another stored form: read value(i) then.
    bool numberAt(int i, std::int64_t& out) const;
    // value(i).isNull(), without making the Value where the backend tells
    // it (a forward-only SQLite record set on a field not read yet): a walk
    // that reads a Null field as a Null of its own asks this first.
    bool isNullAt(int i) const;

    // Editing the current row (updatable record sets).
    void setValue(int i, const Value& v);
    void setValue(const QString& name, const Value& v);
    void addNew();
    void update();
    void cancelUpdate();
    void deleteCurrent();
    bool editing() const;

    // One-column find from the current row ('field op value', op = < > <= >= <> LIKE);
    // past the last row (EOF) or before the first (BOF) when nothing matches.
    void find(const QString& criteria, long long skipRows = 0,
              SearchDirection dir = SearchDirection::Forward);
    // Seek on a named index of a table opened directly.
    void setIndex(const QString& indexName);
    bool seek(const Params& keyValues, SeekOption option = SeekOption::FirstEQ);

    // The remaining rows from the current one (rows < 0: all), and moves past them.
    // `roomFor`: the rows the caller expects (what it knows of the table,
    // for this one read): the array makes room for them up front instead of
    // growing step by step; it still takes every row there is.
    RowArray getRows(long long rows = -1, long long roomFor = 0);

private:
    friend class Connection;
    struct Impl;
    explicit Recordset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Server-level operations (not SQL text). createDatabase makes an empty
// database: SQLite an empty data file (refused when the file exists);
// PostgreSQL a new schema and its row in the name table. dropDatabase removes
// it (the file, or the schema and its row). Both throw Error.
void createDatabase(const ConnectionSettings& s);
void dropDatabase(const ConnectionSettings& s);
bool databaseExists(const ConnectionSettings& s);
// PostgreSQL: gives the database of `from` the name of `to` (the same
// server), in one step under the lock of the name table; its schema and
// all it holds stay as they are, and sessions open on it go on working on
// it. Refused when `from` does not exist or `to` does, and on SQLite, whose
// databases are named by their files. Throws Error.
void renameDatabase(const ConnectionSettings& from, const ConnectionSettings& to);
// Closes the server connections kept idle for reuse (closed connections of a
// PostgreSQL server go back to a small pool of the process): before a step
// that needs a server database without sessions, such as renaming it.
void closeIdleServerConnections();

// One job that opens the same database files step after step (a 計算 or a
// summary run): while a scope lives on a thread, a SQLite connection that
// closes on that thread with nothing left open on it (no transaction, no
// statement, nothing attached, no temporary table) keeps its handle idle,
// its log written back into the data file, and a connection opened later
// in the scope to the same file takes that handle back instead of opening
// the file and reading its whole schema again. A handle is taken back only
// while its path still names the file it has open (device and inode): a
// file removed or replaced meanwhile is opened afresh, and its idle handle
// closes without touching what the path names now. What other connections
// changed meanwhile, the schema included, the handle sees as any open
// connection does. Every idle handle closes when the scope ends, so after
// the job the files are as free as they were; during it another
// workstation finds them in use, as it does while the job reads them. A
// scope inside another adds nothing.
class HandleReuseScope {
public:
    HandleReuseScope();
    ~HandleReuseScope();
    HandleReuseScope(const HandleReuseScope&) = delete;
    HandleReuseScope& operator=(const HandleReuseScope&) = delete;

private:
    bool owner_ = false;
};
// Closes the idle handles of `file` kept by the thread's scope: before a
// step removes, replaces or needs the file for itself alone.
void releaseIdleHandles(const QString& file);

// Stored procedures done in C++ for SQLite: registered by name (width fold).
using ProcedureFn = std::function<std::unique_ptr<Recordset>(Connection&, const Params&)>;
void registerProcedure(const QString& name, ProcedureFn fn);
bool isRegisteredProcedure(const QString& name);

} // namespace platform::db
