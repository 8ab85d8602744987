#pragma once
// What the pieces of the PostgreSQL backend (pg_*.cpp) share; private to them.
// pg_driver.cpp says how the backend works.
#include "platform/db/pg_driver.h"
#include "platform/db/keyed_arrays.h"
#include "platform/db/storage_errors.h"

#include "platform/textfold.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QStringDecoder>

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform::db::pg {

const QString kSource = QStringLiteral("PostgreSQL");

constexpr long long kSetupLockKey = 0x54455651; // "TEVQ": serialises the first-use setup and schema creation

// The note of the shared setup (see ensureSetup), read straight from the
// catalogue (obj_description is a query function of its own: twice the
// cost, asked on every opening).
constexpr const char* kSetupProbe = "SELECT d.description FROM pg_description d "
                                    "WHERE d.objoid = to_regclass('public.tev_databases') "
                                    "AND d.classoid = 'pg_class'::regclass AND d.objsubid = 0";

constexpr const char* kSetupQuestion = "tev_cat_setup"; // kSetupProbe prepared

// Type OIDs of the built-in types (pg_type.h).
enum : Oid {
    OidBool = 16, OidBytea = 17, OidName = 19, OidInt8 = 20, OidInt2 = 21, OidInt4 = 23, OidText = 25,
    OidOid = 26, OidTid = 27, OidFloat4 = 700, OidFloat8 = 701, OidBpchar = 1042, OidVarchar = 1043,
    OidDate = 1082, OidTimestamp = 1114, OidTimestampTz = 1184, OidNumeric = 1700,
};

// How a numeric result reads: as currency (money columns), as double
// (decimal and float columns), or as currency when exact in four decimals
// and double otherwise (sums and other computed numbers).
enum class NumericAs { Currency, Double, CurrencyIfExact };

// The comment of a column this layer created: declared type and default constraint name.
// (and the declared name, when it is longer than the server keeps).
struct ColumnNote {
    QString type;
    QString defaultName;
    QString name;
};

// The type OID and modifier of a column (pg_attribute a, its pg_type ty)
// as a result reports them: a domain's as those of its base type (a width's
// domain is text, the byte range's smallint).
#define TEV_PG_BASE_TYPE_OF_ATTRIBUTE                                                      \
    "CASE WHEN ty.typtype = 'd' THEN ty.typbasetype ELSE a.atttypid END, "          \
    "CASE WHEN ty.typtype = 'd' THEN ty.typtypmod ELSE a.atttypmod END"

struct Session;

// pg_values.cpp
QString shortHash(const QString& s);
QString physicalName(const QString& declared);
QString declaredName(const QString& physical);
QString quoteIdent(const QString& name);
QString withPhysicalNames(const QString& sql);
QString quoteLiteral(const QString& s);
void checkIdentifier(const QString& name);
std::optional<QByteArray> valueText(const Value& v);
QString literalOf(const Value& v);
QString unquoteIdent(QString s);
void typeFromOid(Oid oid, int mod, ColumnInfo& c);
NumericAs numericAs(SqlType declared, int precision);
Value convertValue(const char* s, int len, Oid oid, SqlType declared, NumericAs numeric);

// pg_session.cpp
long packSqlState(const QString& state);
long numberForState(const QString& state, const QString& constraint);
ErrorInfo errorOf(const PGresult* r, PGconn* conn);
QString firstValue(PGresult* r);
QString text(PGresult* r, int row, int col);
PGconn* secondConnection(PGconn* conn);
void ensureSetup(Session& s, const QString& note);
QString schemaOf(Session& s, const QString& database);
std::shared_ptr<Session> serverSession(const ConnectionSettings& settings);

// pg_statement.cpp
bool holdsValueList(const QByteArray& sql);
bool statementWrites(const QString& sql);
bool statementChangesSchema(const QString& sql);

// pg_catalogue.cpp
QString columnNoteText(const ColumnDef& c);
QString tableNoteText(const QString& name);
QString nameFromNote(const QString& stored, const QString& comment);
QString indexNoteText(const QString& name, bool primary);
ColumnInfo columnFromCatalogue(const QString& name, Oid oid, int mod, bool notNull, const QString& comment);

// ---------------------------------------------------------------- connection

class PgStatement;

struct TableMeta {
    QString name;
    std::map<int, ColumnInfo> declared; // attnum -> declared type and size
};

// Values as libpq takes them: UTF-8 texts, a null pointer for a null string.
class TextValues {
public:
    explicit TextValues(const QStringList& params)
    {
        bytes_.reserve(static_cast<size_t>(params.size()));
        for (const QString& p : params) {
            bytes_.push_back(p.toUtf8());
            ptrs_.push_back(p.isNull() ? nullptr : bytes_.back().constData());
        }
    }
    int count() const { return static_cast<int>(ptrs_.size()); }
    const char* const* values() const { return ptrs_.data(); }

private:
    std::vector<QByteArray> bytes_;
    std::vector<const char*> ptrs_;
};

class SessionPool;

// The connection shared by the driver and its statements.
struct Session {
    PGconn* conn = nullptr;
    QByteArray poolKey;  // the settings it was opened with (empty: not pooled)
    // Where the connection goes when closed; held, so that a session closed
    // late at exit (a connection kept in a static) still finds it (null: the
    // connection is closed outright).
    std::shared_ptr<SessionPool> pool;
    QString database;   // the system's name
    QString schema;     // the schema of that database
    QString host;
    int commandTimeout = 30;

    bool inTx = false;
    // The transaction is begun but its BEGIN not yet sent: it goes with
    // the transaction's first command, in the same round trip (a
    // transaction of one statement waits once, not twice; one with none
    // sends nothing). c() sends it on its own for the paths that do not.
    bool beginPending = false;
    bool savepoint = false;      // a savepoint is set in the transaction
    int savepointDepth = 0;      // savepoints nested under the base one (see guardStep)
    bool savepointDirty = false; // something was written since it was set
    bool timeoutSetInTx = false; // a rollback takes a SET back: set it again afterwards
    bool schemaChangedInTx = false; // the commit moves the schema version on
    // What the transaction's own schema changes touched (while
    // schemaChangedInTx): the tables created or dropped, by folded name,
    // each with its name and whether it exists after the last of them; and
    // whether any other change was made (then every table counts as
    // touched).
    QHash<QString, std::pair<QString, bool>> tablesChangedInTx;
    bool otherChangeInTx = false;
    // The schema version read for the catalogue question under way (see
    // Driver::holdSchemaVersion); dropped by the session's own schema
    // changes, commits and rollbacks.
    int versionHolds = 0;
    bool versionHeld = false;
    std::optional<long long> heldVersion;
    PgStatement* streaming = nullptr;
    // Cursors closed (or their transactions committed) whose answers are
    // still to come: read before the connection's next command, so a
    // reader of a few rows does not wait a round trip for its close.
    int pendingCloses = 0;
    int nextName = 0;
    QStringList unusedStatements;
    QSet<QByteArray> catalogueStatements; // prepared by runCatalogue
    // The statements of its own (PgStatement's) prepared and not yet
    // deallocated, which a pooled connection deallocates when taken again;
    // and whether the caller's own SQL may have prepared or deallocated
    // statements itself (PREPARE, DEALLOCATE, DISCARD): then every prepared
    // statement but the catalogue questions is looked up and deallocated.
    QSet<QByteArray> ownPrepared;
    bool foreignPrepared = false;
    void noteCallerSql(const QString& sql);
    std::unordered_map<Oid, TableMeta> tables;
    QByteArray copyBuffer; // the rows of a COPY being sent (PgDriver::copyRows)
    // The counter (identity) columns of the tables bulk inserts wrote, by
    // schema and stored table name: asked once, not at every bulk insert.
    // Dropped with `tables` at this session's schema changes and whenever
    // the schema version read differs from the one they were asked under,
    // as the connection keeps its own column lists.
    QHash<QString, QStringList> identities;
    std::optional<long long> identitiesVersion;
    // The column domains of public known to be there (see
    // PgDriver::ensureDomains): read from the catalogue at the session's
    // first table change, and those it made since. The program never drops
    // one.
    QSet<QString> domains;
    bool domainsRead = false;

    // An opening that found its database and gave its connection back to
    // the pool until the first command (see makePgDriver): the settings to
    // take one again with, or to connect with. A program opens every master
    // of a project at once, and many of them are never asked anything; each
    // server session costs the server a process and its catalogue caches.
    std::optional<ConnectionSettings> deferred;

    ~Session() { close(); }
    void close();
    // The connection, a deferred opening connected first; a pending BEGIN sent.
    PGconn* c();
    // The connection without sending the pending BEGIN: for the paths that
    // send it with their own first command (guardStep, simple).
    PGconn* link();
    void connectDeferred();

    void drain(); // the streaming statement reads the rest of its rows
    // The answers of the closes sent; a failed one leaves no transaction
    // half done (its own rolled back, the caller's back to its savepoint).
    void settle();

    // Before a statement: in a transaction, a savepoint after everything
    // written so far.
    void guard();
    // What guard() sends, or null when nothing is to be sent; the savepoint
    // counts as set from here on. A text of several statements sends it
    // first in the same round trip (runDdl).
    // The transaction's first savepoint is the base (tev_sp0); after a
    // write the next one is set inside the one before (tev_sp, the name
    // reused: the newest is the one a rollback goes to), one command where
    // a release and a new savepoint would be two. At kNestedSavepoints deep
    // the base is released, which releases all set inside it, and set
    // again: the server never holds more than kNestedSavepoints + 1.
    static constexpr int kNestedSavepoints = 15;
    const char* guardStep();
    void wrote() { savepointDirty = true; }
    // After a failure: back to the savepoint so the transaction goes on.
    void recover();
    QByteArray timeoutSql() const;
    void applyTimeout() { simple(timeoutSql().constData()); }
    void restoreTimeout();

    [[noreturn]] void fail(PGresult* r);
    // A COPY command (`copy`: FROM STDIN or TO STDOUT) begun: the streaming
    // statement drained, a deferred opening connected and, in a transaction,
    // the savepoint step sent first in the same text (one round trip for
    // both). Throws unless the server answers with the copy state `expected`.
    void startCopy(const QByteArray& copy, ExecStatusType expected);

    // A statement without values; multi-statement text allowed. Throws.
    void simple(const char* sql);
    void simple(const QString& sql) { simple(sql.toUtf8().constData()); }
    // BEGIN under the setup lock (first-use setup, databases made, dropped
    // or taken over), the lock taken in the round trip of the BEGIN.
    void beginUnderSetupLock() { simple(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(%1)").arg(kSetupLockKey)); }

    // One statement with text values; returns the result (caller clears).
    // `writes` marks the transaction's savepoint as passed.
    PGresult* run(const QString& sql, const QStringList& params = {}, bool writes = false);
    // As run(), each value with its format (0 text, 1 binary; the length
    // of a binary one is its bytes'); a null QByteArray sends NULL.
    // `keep`: a statement the driver builds itself and runs again and again
    // with the same text (the keyed array update of a save), prepared in
    // the session under a name of its own the first time, in the same round
    // trip, and run by that name after, so that the server neither parses
    // nor plans its text again. The newest kKeptStatements texts are kept;
    // one that drops out is deallocated with the next statement prepared.
    // Where the caller's own SQL may have deallocated statements, the text
    // goes unnamed.
    static constexpr int kKeptStatements = 16;
    QHash<QByteArray, QByteArray> keptStatements; // text, name
    QList<QByteArray> keptOrder;                  // texts, the oldest first
    PGresult* runFormatted(const QString& sql, const std::vector<QByteArray>& params, const std::vector<int>& formats,
                           bool writes = false, bool keep = false);
    // A catalogue question asked often, prepared once in the session under
    // `name`; otherwise as run().
    PGresult* runCatalogue(const char* name, const char* sql, const QStringList& params);
    // Prepares `sql` as statement `name` and returns its description (the
    // caller clears it), else the first failed step's result; `prepared`
    // tells whether the statement was made (and is to be deallocated). In a
    // transaction the savepoint step goes first, in the same round trip.
    PGresult* prepareAndDescribe(const QByteArray& name, const QByteArray& sql, bool& prepared);

    // Sends `count` commands (`send(conn, i)` sends the i-th), in a
    // transaction after guard()'s savepoint step, and returns the last
    // one's result (the caller clears it), or the first failed command's
    // result with `failedAt` its place (-1: none failed; a command after a
    // failed one is not run). The step and the commands go to the server
    // together and are answered in one round trip where each would
    // otherwise wait for its own (libpq's pipeline mode; where it cannot be
    // entered, one after the other). A failed savepoint step throws as
    // simple() does: the transaction is not taken back to the savepoint,
    // which was set before the statement before, whose writes stay.
    template <class Send>
    PGresult* guarded(int count, int& failedAt, Send&& send)
    {
        PGconn* pc = link();
        failedAt = -1;
        const char* step = guardStep();
        if ((!step && count == 1) || !PQenterPipelineMode(pc)) {
            if (step) simple(step);
            PGresult* r = nullptr;
            for (int i = 0; i < count; ++i) {
                if (r) PQclear(r);
                r = send(pc, i) ? PQgetResult(pc) : nullptr;
                while (PGresult* more = r ? PQgetResult(pc) : nullptr) PQclear(more);
                if (!r || !succeeded(r)) {
                    failedAt = i;
                    return r ? r : PQmakeEmptyPGresult(pc, PGRES_FATAL_ERROR);
                }
            }
            return r;
        }
        const int stepCount = step ? static_cast<int>(QByteArray(step).count(';')) + 1 : 0;
        int sent = sendStep(step);
        bool ok = sent >= 0;
        sent = std::max(sent, 0);
        for (int i = 0; ok && i < count; ++i) {
            ok = send(pc, i);
            sent += ok ? 1 : 0;
        }
        ok = PQpipelineSync(pc) && ok;
        // Each command's result (followed by a null), then the sync's.
        PGresult* failed = nullptr;
        PGresult* last = nullptr;
        int at = -1;
        for (int i = 0; i < sent; ++i) {
            PGresult* x = PQgetResult(pc);
            if (!x) break;
            while (PGresult* more = PQgetResult(pc)) PQclear(more);
            if (!failed && !succeeded(x)) {
                failed = x;
                at = i;
            } else if (!failed && i == stepCount + count - 1) {
                last = x;
            } else {
                PQclear(x);
            }
        }
        leavePipeline();
        if (!failed && !last) {
            // A command could not be sent or was not answered: the
            // connection's own message.
            failed = PQmakeEmptyPGresult(pc, PGRES_FATAL_ERROR);
            at = std::max(sent, stepCount);
        }
        if (!failed)
            return last;
        if (at < stepCount) {
            ErrorInfo e = errorOf(failed, pc);
            PQclear(failed);
            throw Error(e);
        }
        failedAt = std::min(at - stepCount, count - 1);
        return failed;
    }
    // Out of pipeline mode: the answers up to the sync point let pass
    // (`synced`: read already), then the mode left.
    void leavePipeline(bool synced = false);
    // Sends the statements of a savepoint step (a pipeline takes one
    // statement a command); how many were sent, -1 when one could not be.
    int sendStep(const char* step);
    static bool succeeded(const PGresult* r);

    // The statement that moves the schema version of this session's database
    // on (empty for the server database, which has none).
    QString schemaVersionStep() const;
    // The change creates (`exists`) or drops the one table `table`; without
    // a name it may touch any.
    void runDdl(const QString& sql, const QString& table = QString(), bool exists = false);
    // The same for a change of the tables `changed` (none: a change of
    // something else).
    void runDdl(const QString& sql, const QStringList& changed, bool exists);

    const TableMeta& tableMeta(Oid table);
    void dropUnusedStatements();
    // What a pooled connection runs when taken again to deallocate what
    // this session left prepared (empty: nothing).
    QByteArray leftPreparedCleanup() const;
};

class PgStatement final : public DriverStatement {
public:
    PgStatement(std::shared_ptr<Session> s, const QString& sql, bool writes);

    ~PgStatement() override;

    int parameterCount() const override { return static_cast<int>(params_.size()); }
    void bind(int index, const Value& v) override;
    void clearBindings() override;

    void execute() override;

    bool next() override;

    static constexpr size_t kRowsAhead = 8;

    // The type of column i as the server sends it (a domain's base type).
    Oid columnOid(int i) const { return oids_.at(static_cast<size_t>(i)); }

    int columnCount() const override { return static_cast<int>(cols_.size()); }
    const ColumnInfo& column(int i) const override { return cols_.at(static_cast<size_t>(i)); }
    Value value(int i) const override;
    QString text(int i) const override;
    bool numberAt(int i, bool money, std::int64_t& out) const override;
    std::optional<bool> nullAt(int i) const override;
    long long rowsAffected() const override { return affected_; }
    void reset() override { finish(false); }

    // Reads the rest of the rows into memory (another statement needs the connection).
    void drainAll();
    // Rows of a cursor nobody will read stay with the server: the batch
    // asked for is let pass and the cursor closed (the rows read stay).
    void letCursorGo();

private:
    // Rows of a cursor: the first batch small, so a reader of a few rows
    // waits for no more; the rest in batches large enough that a batch
    // costs little beside its rows.
    static constexpr int kFirstBatch = 500;
    static constexpr int kBatch = 5000;
    // Short results running before a statement is run as a plain query.
    static constexpr int kShortRunsBeforePlain = 3;
    enum class CursorStep { None, Fetching, Closing };

    QByteArray declareName() const { return name_ + "_d"; }
    QByteArray cursorName() const { return name_ + "_c"; }

    // Declares the cursor (in a transaction of its own outside one) and asks
    // for its first batch, all in one round trip; the batch (or the
    // failure) is there when this returns, the next batch is asked for.
    void openCursor(const std::vector<const char*>& ptrs);
    // Whether a result has the columns the statement was prepared with.
    bool sameShape(const PGresult* r) const;
    // A batch arrived: its rows kept, then the next asked for, or the cursor
    // closed when it came short (or when nobody reads on).
    void takeBatch(PGresult* r);
    void sendFetch(int rows);
    void sendCursorStep(const QByteArray& sql, CursorStep step);
    // The close sent, its answer left to the session (read before its next
    // command).
    void handOverClose();
    // The answer to the step asked for last.
    void receiveCursor();
    // After a failure of the cursor: its transaction rolled back, or the
    // caller's back to its savepoint (which the cursor was declared after).
    // A failed savepoint step (`toSavepoint` false) leaves the caller's
    // transaction as simple() does.
    void cursorFailed(bool toSavepoint = true);

    // One result from the server. Single rows are kept; the end or an error
    // finishes the statement.
    void receive(bool);
    void endStream();
    // The stream's pipeline (its savepoint step) ended: the sync read.
    void leavePipeline();
    void throwDeferred();
    void finish(bool);

    struct PendingColumn {
        int column;
        Oid table;
        int attnum;
    };
    std::shared_ptr<Session> s_;
    bool writes_;
    QByteArray name_;
    std::vector<std::optional<QByteArray>> params_;
    std::vector<ColumnInfo> cols_;
    std::vector<Oid> oids_;
    // Per column: the bytes and the text text(i) gave last.
    mutable std::vector<std::pair<QByteArray, QString>> lastTexts_;
    std::vector<PendingColumn> pending_;
    bool returnsRows_ = false;
    bool streaming_ = false;
    bool pipelined_ = false; // the stream was sent after its savepoint step in pipeline mode
    // Reading through a cursor: whether the statement may (a plain SELECT),
    // its text for the DECLARE, whether that is prepared; of the execution:
    // whether it does, in a transaction of its own, what was asked for last
    // (and how many rows, 0 for all), whether the rest is read at once or
    // let pass.
    bool cursorOk_ = false;
    // Whether it is a plain SELECT at all, and how many of its cursor runs
    // in a row gave all their rows in the first batch.
    bool cursorAllowed_ = false;
    int shortRuns_ = 0;
    // Sent with its values each time (holdsValueList), its text in
    // physicalSql_; whether the first row read so far had the columns the
    // statement was prepared with.
    bool oneShot_ = false;
    bool shapeChecked_ = true;
    QByteArray physicalSql_;
    bool declarePrepared_ = false;
    bool cursor_ = false;
    bool ownTx_ = false;
    CursorStep step_ = CursorStep::None;
    int requested_ = 0;
    bool draining_ = false;
    bool abandoning_ = false;
    std::deque<PGresult*> rows_;
    PGresult* current_ = nullptr;
    int row_ = 0;
    long long affected_ = -1;
    std::optional<ErrorInfo> deferred_;
};

// ---------------------------------------------------------------- the driver

// A key or index of a table as the catalogue holds it.
struct PgIndexEntry {
    IndexDef def;
    QString physical;
    bool primary = false;
    bool constraint = false; // backs a PRIMARY KEY / UNIQUE constraint
};

// What was read of one database's catalogue at one schema version, shared
// by the process's sessions to that database: a case or a screen opens many
// connections, and each would otherwise read the same lists again. Only
// what a session read outside a schema change of its own transaction goes
// in, so no session sees another's uncommitted change.
struct PgSharedCatalogue {
    long long version = 0;
    quint64 lastUse = 0;
    std::optional<QStringList> tables;
    QHash<QString, std::vector<ColumnInfo>> columns;       // by stored table name
    QHash<QString, std::vector<PgIndexEntry>> indexLists;  // by stored table name
    std::optional<QStringList> functions;                  // stored names of the schema's functions
    int tablesColumnsRead = 0;                             // column lists read table by table
    bool everyColumnRead = false;                          // every relation's columns read at once
};

class PgDriver final : public Driver, public KeyedArrayUpdates {
public:
    explicit PgDriver(std::shared_ptr<Session> s) : s_(std::move(s)) {}
    ~PgDriver() override { s_->close(); }

    Dialect dialect() const override { return Dialect::Postgres; }

    std::unique_ptr<DriverStatement> prepare(const QString& sql) override;

    void exec(const QString& sql) override;

    void begin() override;

    // The BEGIN and the lock go to the server in one round trip.
    void beginWithUpdateLock(const QString& table) override { beginWithUpdateLocks({table}); }

    void beginWithUpdateLocks(const std::vector<QString>& tables) override { beginLocked(tables, kUpdateLock); }
    // Row exclusive: what a write takes anyway, taken first (so that the
    // wait is bounded as the update lock's is); it conflicts with the update
    // lock (share row exclusive) and not with itself.
    void beginWithWriteLocks(const std::vector<QString>& tables) override { beginLocked(tables, "ROW EXCLUSIVE"); }

    static constexpr const char* kUpdateLock = "SHARE ROW EXCLUSIVE";

    void beginLocked(const std::vector<QString>& tables, const char* mode);

    void lockForUpdate(const QString& table) override { lockTables({table}, "", kUpdateLock); }

    // The locks of `tables` in `mode`, in order, after `before` in the same text.
    void lockTables(const std::vector<QString>& tables, const char* before, const char* mode);

    void commit() override;

    void rollback() override;

    bool inTransaction() const override { return s_->inTx; }

    void setCommandTimeout(int seconds) override;

    // ------------------------------------------------------------ catalogue

    // The database's schema version (public.tev_databases), moved on by every
    // schema change of this system's sessions: one indexed row read, where the
    // table list alone reads the whole class catalogue. None for the server
    // database or a database no longer listed.
    std::optional<long long> schemaVersion() override;

    void holdSchemaVersion(bool hold) override;

    QStringList tables() override;
    std::vector<ColumnInfo> columns(const QString& table) override;

    QStringList tablesOf(const QString& database) override;
    std::vector<ColumnInfo> columnsOf(const QString& database, const QString& table) override;

    std::optional<IndexDef> primaryKey(const QString& table) override;

    std::vector<IndexDef> indexes(const QString& table) override;

    QStringList objectNames() override;

    QStringList triggers(const QString& table) override;

    // ------------------------------------------------------------ DDL

    void createTable(const TableDef& t) override;

    void createTables(std::span<const TableDef* const> tables) override;

    bool addsPrimaryKeyToRows() const override { return true; }

    void createKeys(std::span<const TableDef* const> tables, bool primaryKeys) override;

    // The table, its notes, key and indexes, as statements each ended by ";\n".
    QString createTableSql(const TableDef& t);

    bool keepsFillFactor() const override { return true; }

    std::optional<int> fillFactor(const QString& table) override;

    void setFillFactor(const QString& table, int percent) override;

    void addColumn(const QString& table, const ColumnDef& c) override;

    void alterColumn(const QString& table, const ColumnDef& c) override;

    void dropColumn(const QString& table, const QString& column) override;

    void addPrimaryKey(const QString& table, const IndexDef& key) override;

    void dropPrimaryKey(const QString& table, const QString& keyName) override;

    void createIndex(const QString& table, const IndexDef& index) override { s_->runDdl(keySql(tableShape(table), index, false)); }

    void dropIndex(const QString& table, const QString& indexName) override;

    void createTrigger(const TriggerDef& trigger) override;

    void dropTable(const QString& table) override;

    QString qualifierFor(const QString& database) override;

    QString rowIdExpression() const override { return QStringLiteral("ctid"); }

    // Up to this many rows a bulk insert is one INSERT of bound values: one
    // round trip, where COPY takes two (its start, then the rows and its
    // end). From three rows of a save's wide tables on, the server's parse
    // and plan of the longer statement cost as much as COPY's second round
    // trip saves.
    static constexpr size_t kInsertedRows = 2;

    // (every value of a row goes into COPY's row: `changes` spares nothing)
    void bulkInsertRows(const QString& table, const QStringList& columns, size_t rowCount, const RowSource& rowAt,
                        const RowOverlay* overlay, const RowChanges* changes) override;

    // The rows as one INSERT … VALUES of bound values, each the text COPY
    // would send for it (a text value always a string, Null only for Null
    // and Empty), so the server stores the same. False, with nothing sent,
    // when a row's width differs from the column list or a text holds a NUL
    // byte: COPY then reports it as it always has.
    bool insertRows(const QString& table, const QStringList& cols, size_t rowCount, const RowSource& rowAt,
                    const RowOverlay* overlay, const std::vector<int>& overAt);

    void copyRows(const QString& table, const QStringList& cols, size_t rowCount, const RowSource& rowAt, const RowOverlay* overlay,
                  const std::vector<int>& overAt);

    // One COPY of the copied rows (pgCopyIn; a text held as its bytes
    // written as it is, with COPY's escapes); a few rows as bulkInsertRows
    // binds them.
    void bulkInsertCopied(const QString& table, const QStringList& columns, size_t rowCount,
                          const std::function<void(size_t, CopiedRows&)>& rowAt);

    // COPY … FROM STDIN of rowCount rows, appendRow(n, buffer) adding row n's
    // line: false for a row whose width differs from the column list, which
    // the server is then told and the caller gets as an error.
    void copyIn(const QString& table, const QStringList& cols, size_t rowCount,
                const std::function<bool(size_t, QByteArray&)>& appendRow);

    // The indexes and keys dropped (after an ACCESS EXCLUSIVE lock taken
    // without a wait) and their statements (pg_get_indexdef, the key
    // constraint's definition, the index comment) kept to make them again,
    // all of them, in their order, where one of them has a text key (a
    // collation: the ICU comparisons are what a row-by-row upkeep costs).
    // Not for a table that foreign keys or exclusion constraints involve,
    // or whose indexes are clustered, replica identities, invalid or in a
    // tablespace of their own.
    std::unique_ptr<IndexesOff> indexesOffForLoad(const QString& table) override;

    // COPY (sql) TO STDOUT: the rows in one stream, each field's text as
    // convertValue reads a result's, texts kept as their bytes.
    std::unique_ptr<RowCopyReader> readForCopy(const QString& sql) override;

    // UPDATE … FROM unnest($1::type[], …): each column's values as one
    // array, the element types those of a work table of the columns. A
    // column of texts, or of integers every value of which is a whole
    // number in the type's range, travels in the server's binary array
    // format (no parsing on the server); any other as an array literal of
    // the texts a bound value or COPY sends. A new or old value that is the
    // same in every row (the blank columns of most saves) goes as one
    // parameter of that type instead: the server then unnests, hashes and
    // compares only the columns that differ from row to row.
    // The most rows a keyed array update is run for by a kept statement.
    static constexpr size_t kKeptArrayRows = 64;

    void updateByKeyArrays(const QString& table, const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& columns,
                           const std::vector<ColumnDef>& matches, size_t rowCount, const RowSource& rowAt) override;
    // One statement of at most kKeyedArrayRowsAStatement rows; `ranged`:
    // one piece of several, which names the span of its first key.
    void updateKeyArrayPiece(const QString& table, const std::vector<ColumnDef>& keys,
                             const std::vector<ColumnDef>& columns, const std::vector<ColumnDef>& matches,
                             size_t rowCount, const RowSource& rowAt, bool ranged);

    QString description() const override;

    std::unique_ptr<DriverStatement> callProcedure(const QString& name, int parameterCount) override;

    bool procedureExists(const QString& name) override { return findProcedure(name).has_value(); }

    // The own schema's functions and public's, but the layer's own (tev_):
    // what findProcedure looks through, in one question.
    QStringList procedureNames() override;

    Session& session() { return *s_; }

private:
    // A transaction begun: no savepoint, no change of its own yet.
    void began();

    using IndexEntry = PgIndexEntry;

    QString qualified(const QString& table) const { return quoteIdent(s_->schema) + QLatin1Char('.') + quoteIdent(table); }

    // The catalogue of the own database at its schema version now, shared
    // with the process's other sessions to it; null when nothing may be
    // kept: a database without a version (the server database), or a
    // transaction holding a schema change of its own (it may still be
    // rolled back without the version moving) unless `besideOwnChanges`
    // (the caller then only reads what is kept, of tables it did not touch).
    std::shared_ptr<PgSharedCatalogue> sharedCatalogue(bool besideOwnChanges = false);

    std::vector<IndexEntry> keptIndexList(const QString& table);

    // Names and types of a table's columns, for the DDL of its keys.
    TableDef tableShape(const QString& table);

    // Drops the first key or index of the table that `which` accepts; false when none does.
    template <class Pred>
    bool dropKey(const QString& table, Pred which)
    {
        for (auto& ix : indexList(table)) {
            if (!which(ix)) continue;
            if (ix.constraint)
                s_->runDdl(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(qualified(table), quoteIdent(ix.physical)));
            else
                s_->runDdl(QStringLiteral("DROP INDEX %1.%2").arg(quoteIdent(s_->schema), quoteIdent(ix.physical)));
            return true;
        }
        return false;
    }

    QStringList tablesIn(const QString& schema);

    std::vector<ColumnInfo> columnsIn(const QString& schema, const QString& table);

    // The columns of every relation of `schema` that has any (tables and
    // views), by stored name, each list as columnsIn gives it. The rows come
    // unordered and are put in order here: the server's sort of some
    // thousand rows by relation name costs as much as reading them.
    QHash<QString, std::vector<ColumnInfo>> columnsOfEveryRelation(const QString& schema);

    std::vector<IndexEntry> indexList(const QString& table);

    static QString baseTypeSql(const ColumnDef& c);

    // The domain of public that types a column with a byte width (one a
    // width, shared by every such column of the server database) or a byte
    // range; empty for any other column. Its check is named tev_w…, which
    // numberForState reads as a value too wide. A text's Shift-JIS bytes are
    // never more than its UTF-8 bytes, so a text whose UTF-8 fits (most
    // texts, and every ASCII one) is let through without being counted; the
    // count is a call (tev_sjiswidth). A session keeps a domain's check
    // compiled; a value assigned from a column of the same domain is not
    // checked again.
    static QString domainOf(const ColumnDef& c);

    // The statement making the domain domainOf(c) names for column `c`.
    static QString createDomainSql(const ColumnDef& c);

    // The domains of `columns` made where they are missing. Each is made in
    // a transaction of its own, committed at once, so that no other
    // session's table waits for this session's transaction to end: on this
    // connection outside a transaction, else on a second one. Sessions
    // making the same domain at once wait for each other only for that
    // step, and the later finds it there.
    void ensureDomains(const std::vector<ColumnDef>& columns);

    static QString typeSql(const ColumnDef& c);

    // The table check a column of an older database may have in place of
    // its domain: kept while the column is, dropped when its type changes.
    static QString olderWidthCheckName(const QString& column) { return quoteIdent(QStringLiteral("tev_w_") + shortHash(column)); }

    static QString columnSql(const ColumnDef& c);
    // What follows the column's name in its clause.
    static void appendColumnType(QString& s, const ColumnDef& c);

    QString commentOnColumn(const QString& table, const ColumnDef& c) const;
    // The statement of a column's note, its table and name quoted already.
    static void appendColumnNote(QString& sql, const QString& table, const QString& column, const ColumnDef& c);

    QString defaultNameOf(const QString& table, const QString& column);

public:
    // Named default constraints of a table: (name, column).
    std::vector<std::pair<QString, QString>> defaultConstraints(const QString& table);

private:
    // DDL of a key or index. Text columns are keyed through rtrim() so that
    // trailing blanks do not make two keys differ; such a primary key is a
    // unique index over NOT NULL columns.
    QString keySql(const TableDef& t, const IndexDef& ix, bool primary);

    // The bytes of a field's text with COPY's escapes: the runs between the
    // characters that need one go in whole.
    static void appendCopyEscaped(QByteArray& buf, const char* p, qsizetype n);

    // A finite number as valueText writes it (printf's %.17g: a whole number
    // below 1e17 in plain digits, which an integer column takes too), into
    // `out` without a buffer of its own: the count of its characters, or -1
    // for NaN and the infinities, which go through valueText.
    static constexpr int kDigits = 32;
    static int finiteDigits(double d, char (&out)[kDigits]);

    // A value as insertRows binds it: the text appendCopyField writes,
    // unescaped; a null array for Null.
    static QByteArray boundCopyText(const Value& v);

    static void appendCopyField(QByteArray& buf, const Value& v);

    // Counter values written by a bulk insert move the counter past them.
    void advanceIdentities(const QString& table, const QStringList& columns);
    void advanceIdentities(const QString& table, const QStringList& columns, const QStringList& ids);

    // The empty schema of this database goes, and the schema of `database`
    // becomes this database's under its name, in one transaction under the
    // lock of the name table. The functions made with the search path of
    // their database get this one's, as a function made here would. The long
    // names of its tables and columns are learnt as making them would.
    bool takeOverDatabase(const QString& database) override;

    // (schema, stored name) of a function of this database or of public, by the width fold.
    std::optional<std::pair<QString, QString>> findProcedure(const QString& name);

    // Stored names of the functions of one schema, but the layer's own (tev_).
    QStringList functionsIn(const QString& schema);

    std::shared_ptr<Session> s_;
    QString serverStart_; // the server's start, as the last version read gave it
};

} // namespace platform::db::pg
