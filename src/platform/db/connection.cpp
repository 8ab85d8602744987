/*
 * Runs statements, transactions, bulk writes, schema changes and catalogue questions over one
 * driver, SQLite or PostgreSQL. A statement is first translated for the driver's dialect; the
 * translator calls back into Connection::Impl to resolve tables, columns and database qualifiers,
 * and the result is cached by its text. Public operations mostly run inside guarded, which records
 * a failure and then throws it or returns a fallback. Schema changes go through changeSchema, so
 * cached names and statements are dropped around them. Catalogue questions take a version hold
 * first, which decides whether what was read earlier still counts. The registry of procedures is
 * shared by the whole process and has its own mutex.
 */
#include "platform/db/connection.h"

#include "platform/db/pg_driver.h"
#include "platform/db/recordset_impl.h"
#include "platform/db/sqlite_driver.h"
#include "platform/db/translator.h"
#include "platform/textfold.h"

#include <QHash>
#include <QSet>
#include <QMutex>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace platform::db {

namespace {

// The one comparison of names in this layer: map keys and lookups both pass through it, so a name
// inserted unfolded would not be found again.
QString fold(const QString& s) { return textfold::identifierFold(s); }

// For requests refused by the checks of this layer; guarded records them the same way as an error
// from the driver.
Error commandError(const QString& description)
{
    return Error(ErrorInfo{err::ErrorsInCommand, description, QStringLiteral("tev.db"), QStringLiteral("42000"), 0});
}

// Procedures written in C++, by folded name. The table is shared between connections and threads,
// so it is read and changed under the mutex.
struct ProcedureRegistry {
    QMutex mutex;
    QHash<QString, ProcedureFn> fns;
};

ProcedureRegistry& procedures()
{
    // Made at the first call, so a registration that runs during static initialisation finds it
    // ready whatever the order of the files.
    static ProcedureRegistry r;
    return r;
}

} // namespace

// --- the connection's catalogue, translations and prepared statements --------

struct Connection::Impl final : TranslatorCatalog {
    explicit Impl(Connection& c) : conn(c) {}

    // A plain reference back: the Impl is created in the Connection's own initialiser list and
    // must not outlive it.
    Connection& conn;

    struct TableSet {
        // Tells a database without tables, read already, from one whose list has not been read
        // yet.
        bool loaded = false;
        QHash<QString, QString> byFold; // folded -> stored
    };
    QHash<QString, TableSet> tableSets;                        // by folded database name ("" = own)
    std::map<std::pair<QString, QString>, std::vector<ColumnInfo>> columns; // (folded db, stored table)

    // Shared by pointer, so that a caller still executing one keeps it alive when the cache is
    // emptied meanwhile.
    struct Prepared {
        Translation translation;
        QStringList databases; // other databases the statement names (attached again on each use)
        // Made at the first execute of the text and reused after a reset. Connection::query takes
        // the translation alone and leaves this empty.
        std::unique_ptr<DriverStatement> statement;
    };
    QHash<QString, std::shared_ptr<Prepared>> prepared; // by portable statement text

    // Idle statements of record sets by their text in the dialect, with the
    // fields of their result. A schema change drops them (and those in use
    // are not taken back: the generation moved on).
    struct Idle {
        std::vector<std::unique_ptr<DriverStatement>> statements;
        std::shared_ptr<ResultShape> shape;
    };
    std::unordered_map<QString, Idle> idle;
    quint64 idleGeneration = 0;
    // Names of other databases, and files marked by a leading \x01. The catalogue callbacks add to
    // it; translation() clears it beforehand and copies it into the cached entry afterwards.
    QStringList touchedDatabases;                     // collected while translating

    // Record sets registered through track and not owned here; Connection::close closes those
    // still listed.
    std::set<Recordset::Impl*> recordsets;
    // A count, so holds can nest. Above zero, forgetCatalogue keeps everything and a table missing
    // from the list read counts as missing.
    int catalogueHolds = 0;
    // The folded names of the keys, indexes, triggers and default
    // constraints of every table (read once while the catalogue is held).
    std::optional<QSet<QString>> objectNames;

    // The tables made while keys are deferred (Connection::deferKeys), with
    // the keys and indexes they were made without.
    bool keysDeferred = false;
    // Whole definitions rather than names, since makeDeferredKeys builds the keys and indexes from
    // them later.
    std::vector<TableDef> deferredKeys;

    // A change of the schema: what was cached of the catalogue no longer holds.
    template <typename F>
    void changeSchema(F&& f)
    {
        // Done before the change so that no cached statement prepared on the old schema is still
        // around, and again after it because anything read while it ran may describe the schema
        // half changed.
        invalidate();
        try {
            f();
        } catch (...) {
            // A change that failed may still have done a part of its work, so the caches are not
            // trusted after it either.
            invalidate();
            throw;
        }
        invalidate();
    }

    // The backend's schema version when what is kept of the own database's
    // catalogue was read (read before it), when the backend has one.
    std::optional<long long> catalogueVersion;

    // Catalogue questions answer from the database as it is now: other
    // connections change it too. What was read of the own database is kept
    // while the backend's schema version says nothing changed it since (it
    // moves with every schema change of any connection); the
    // catalogue of other databases is read again.
    void forgetCatalogue()
    {
        if (catalogueHolds > 0)
            return;
        // Without a version from the backend the test below fails and everything is read again.
        const std::optional<long long> now = conn.driver().schemaVersion();
        // With 7 kept and 7 read now, the own database's lists and the object names stay, and the
        // entries of other databases go, because this number says nothing about them. With 8 read
        // now, all of it goes and 8 becomes the version kept.
        if (now && catalogueVersion == now) {
            for (auto it = tableSets.begin(); it != tableSets.end();)
                it = it.key().isEmpty() ? std::next(it) : tableSets.erase(it);
            for (auto it = columns.begin(); it != columns.end();)
                it = it->first.first.isEmpty() ? std::next(it) : columns.erase(it);
            return;
        }
        tableSets.clear();
        columns.clear();
        objectNames.reset();
        // Stored before the lists are read again. A change by another connection in between then
        // shows as a newer number at the next question and costs one more read, where the opposite
        // order would hide it.
        catalogueVersion = now;
    }

    // The schema version held for one catalogue question: its first read
    // answers every later one of the question (the connection's check here
    // and the driver's own), so that they agree on one number and the
    // backend is asked once.
    class VersionHold {
    public:
        // `question`: a catalogue question begins, what was kept is checked
        // against the version held for it.
        explicit VersionHold(Impl& impl, bool question = false) : driver_(impl.conn.driver())
        {
            // Taken before the check, so that the number compared in forgetCatalogue is the same
            // one that later reads under this hold see.
            driver_.holdSchemaVersion(true);
            try {
                if (question)
                    impl.forgetCatalogue();
            } catch (...) {
                // The destructor does not run for an object whose constructor throws, so the hold
                // has to be given back here.
                driver_.holdSchemaVersion(false);
                throw;
            }
        }
        ~VersionHold() { driver_.holdSchemaVersion(false); }
        // A copy would release the driver's hold a second time.
        VersionHold(const VersionHold&) = delete;
        VersionHold& operator=(const VersionHold&) = delete;

    private:
        Driver& driver_;
    };

    // The result has to be kept in a named local until the question is answered; dropped at once,
    // it would end the hold before the first lookup. It is returned without a copy, which the
    // deleted copy constructor requires.
    VersionHold question() { return VersionHold(*this, true); }

    // Forgets everything derived from the schema. The version goes too, so the next question
    // cannot match it and reads afresh. Raising the generation makes giveStatement refuse
    // statements that record sets took before this point.
    void invalidate()
    {
        tableSets.clear();
        columns.clear();
        objectNames.reset();
        catalogueVersion.reset();
        prepared.clear();
        idle.clear();
        ++idleGeneration;
    }

    // The table list of one database, read at first use; the empty name stands for the
    // connection's own. The reference points into a hash and holds until that hash is changed,
    // which is why resolveTable fetches it again after removing an entry.
    TableSet& tableSet(const QString& database)
    {
        TableSet& ts = tableSets[fold(database)];
        if (!ts.loaded) {
            for (const QString& t : conn.driver().tablesOf(database))
                ts.byFold.insert(fold(t), t);
            // Set after the loop, so a read that throws leaves the entry unloaded and the next
            // call tries again.
            ts.loaded = true;
        }
        return ts;
    }

    // Gives the name as the database stores it, or nullopt. A hit is answered from the list at
    // hand; a miss may read the list once more before it is believed.
    std::optional<QString> resolveTable(const QString& database, const QString& name) override
    {
        // The own database needs no attaching, so its empty name is not noted.
        if (!database.isEmpty() && !touchedDatabases.contains(database))
            touchedDatabases << database;
        TableSet* ts = &tableSet(database);
        auto it = ts->byFold.constFind(fold(name));
        if (it == ts->byFold.constEnd()) {
            // Another connection may have made it since the list was read
            // (not under a hold: the list read is the one to answer from).
            if (catalogueHolds > 0)
                return std::nullopt;
            // (nor when the own database's schema version says nothing
            // changed; the list read again below goes by the same reading)
            const VersionHold hold(*this);
            // After invalidate no version is kept, so this shortcut does not apply and the list is
            // read again.
            if (database.isEmpty() && catalogueVersion && conn.driver().schemaVersion() == catalogueVersion)
                return std::nullopt;
            // Drops the list of this one database; those of others stay as read.
            tableSets.remove(fold(database));
            ts = &tableSet(database);
            it = ts->byFold.constFind(fold(name));
            if (it == ts->byFold.constEnd())
                return std::nullopt;
        }
        return *it;
    }

    // Expects the stored spelling, which is part of the key, and returns nullptr when the table
    // does not exist. The pointer refers into a std::map, so further lookups leave it valid, but
    // invalidate and forgetCatalogue may end its life.
    const std::vector<ColumnInfo>* tableColumns(const QString& database, const QString& storedTable) override
    {
        const auto key = std::make_pair(fold(database), storedTable);
        auto it = columns.find(key);
        if (it == columns.end()) {
            if (!resolveTable(database, storedTable))
                return nullptr;
            it = columns.emplace(key, conn.driver().columnsOf(database, storedTable)).first;
        }
        return &it->second;
    }

    // A driver gives the qualifier as written in a statement ("alias"); the
    // translator quotes what the catalogue gives, so the catalogue gives the bare name.
    static QString bare(const QString& q)
    {
        // The quoted form "a""b" becomes a"b. Text without a quote at both ends, a lone quote
        // included, is returned unchanged.
        if (q.size() >= 2 && q.startsWith(QLatin1Char('"')) && q.endsWith(QLatin1Char('"')))
            return q.mid(1, q.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
        return q;
    }

    // Noted even when no table lookup preceded it, so that a cached translation knows every
    // database whose qualifier went into its text.
    QString qualifierFor(const QString& database) override
    {
        if (!touchedDatabases.contains(database))
            touchedDatabases << database;
        return bare(conn.driver().qualifierFor(database));
    }

    QString qualifierForFile(const QString& file) override
    {
        // The mark keeps files apart from database names in the one list; translation() looks for
        // it and strips it with mid(1).
        const QString key = QStringLiteral("\x01") + file;
        if (!touchedDatabases.contains(key))
            touchedDatabases << key;
        return bare(conn.driver().qualifierForFile(file));
    }

    // The translation of a statement, from the cache when it was made before.
    std::shared_ptr<Prepared> translation(const QString& sql)
    {
        // A cached text already contains its qualifiers, so the results are ignored here: the
        // calls are made so that the driver has the databases attached again before the statement
        // runs.
        if (auto it = prepared.constFind(sql); it != prepared.constEnd()) {
            for (const QString& db : (*it)->databases) {
                if (db.startsWith(QLatin1Char('\x01')))
                    conn.driver().qualifierForFile(db.mid(1));
                else
                    conn.driver().qualifierFor(db);
            }
            return *it;
        }
        // Names left by an earlier translation, or by lookups outside one, would otherwise be
        // attached on each use of this statement.
        touchedDatabases.clear();
        auto p = std::make_shared<Prepared>();
        {
            // The tables and columns a statement names are looked up at one
            // reading of the schema version.
            const VersionHold hold(*this);
            // Calls back into resolveTable, tableColumns and the two qualifier methods above,
            // which fill touchedDatabases. When it throws, nothing is cached and the text is
            // translated anew next time.
            p->translation = translate(sql, conn.driver().dialect(), *this);
        }
        p->databases = touchedDatabases;
        // The cache is emptied as a whole once it holds 501 texts, and the new one is then added.
        // Entries a caller still uses live on through their shared pointer.
        if (prepared.size() > 500)
            prepared.clear();
        prepared.insert(sql, p);
        return p;
    }

    // For operations that cannot go on without the table: the stored name, or an error naming what
    // the caller asked for.
    QString requireTable(const QString& name)
    {
        if (auto t = resolveTable(QString(), name))
            return *t;
        throw commandError(QStringLiteral("オブジェクト名 '%1' が無効です。").arg(name));
    }

    // Returns the column's stored spelling. A table that is not there ends in the same error as a
    // column that is not there, so callers resolve the table first.
    QString requireColumn(const QString& table, const QString& column)
    {
        if (const auto* cols = tableColumns(QString(), table))
            for (const ColumnInfo& c : *cols)
                if (fold(c.name) == fold(column))
                    return c.name;
        throw commandError(QStringLiteral("列名 '%1' が無効です。").arg(column));
    }
};

void Recordset::Impl::track(Connection& c, Impl* r) { c.impl_->recordsets.insert(r); }
void Recordset::Impl::untrack(Connection& c, Impl* r)
{
    // Closing a connection leaves impl_ in place, so a record set released later can still be
    // taken off the list; the test covers the case where impl_ itself is gone.
    if (c.impl_)
        c.impl_->recordsets.erase(r);
}

// Lends an idle statement of this text to a record set, which then owns it. The generation goes
// along and has to be passed back to giveStatement unchanged.
Recordset::Impl::Pooled Recordset::Impl::takeStatement(Connection& c, const QString& sql)
{
    Connection::Impl& ci = *c.impl_;
    Pooled p;
    p.generation = ci.idleGeneration;
    auto it = ci.idle.find(sql);
    if (it != ci.idle.end()) {
        // Given even when all statements of the text are in use: the fields of the result are
        // known from an earlier run, and the caller gets an empty statement beside them.
        p.shape = it->second.shape;
        if (!it->second.statements.empty()) {
            p.statement = std::move(it->second.statements.back());
            it->second.statements.pop_back();
        }
    }
    return p;
}

// Takes back a statement from takeStatement, or the first one made for a text. The pointer is
// passed by value, so returning early destroys the statement.
void Recordset::Impl::giveStatement(Connection& c, const QString& sql, quint64 generation,
                                    std::unique_ptr<DriverStatement> st, std::shared_ptr<ResultShape> shape)
{
    // A different generation means the schema changed while the statement was out, so it may no
    // longer fit its tables.
    if (!c.impl_ || !c.isOpen() || generation != c.impl_->idleGeneration)
        return;
    try {
        st->reset();
    } catch (const Error&) {
        return; // not fit for another use
    }
    Connection::Impl& ci = *c.impl_;
    auto it = ci.idle.find(sql);
    if (it == ci.idle.end()) {
        // At 200 texts a new one empties the pool first, the iterator being set again by the
        // emplace that follows. Adding a statement for a text already listed does not trigger
        // this.
        if (ci.idle.size() >= 200)
            ci.idle.clear();
        it = ci.idle.emplace(sql, Connection::Impl::Idle{}).first;
    }
    // A caller without a shape leaves the one kept from before.
    if (shape)
        it->second.shape = std::move(shape);
    // Four idle statements are kept for one text; a fifth given back is destroyed on return.
    if (it->second.statements.size() < 4)
        it->second.statements.push_back(std::move(st));
}

// --- connection --------------------------------------------------------------

Connection::Connection(ConnectionSettings s, std::unique_ptr<Driver> d)
    : settings_(std::move(s)), driver_(std::move(d)), impl_(std::make_unique<Impl>(*this))
{
}

Connection::~Connection() { close(); }

std::unique_ptr<Connection> Connection::open(const ConnectionSettings& settings)
{
    // The driver is made first: if that throws, no Connection comes into being.
    std::unique_ptr<Driver> d = settings.backend == Backend::Sqlite ? makeSqliteDriver(settings) : makePgDriver(settings);
    return std::unique_ptr<Connection>(new Connection(settings, std::move(d)));
}

Backend Connection::backend() const { return settings_.backend; }

// A connection opened by path alone, with no database name, goes by its file.
QString Connection::name() const { return settings_.database.isEmpty() ? settings_.file : settings_.database; }

// Closes the record sets, drops the cached statements, rolls back what is open and then lets the
// driver go. A second call does nothing, which lets the destructor call it regardless.
void Connection::close()
{
    if (!driver_)
        return;
    // Works on a copy because a record set that closes may untrack itself, which would erase from
    // the set during the loop.
    for (Recordset::Impl* r : std::set<Recordset::Impl*>(impl_->recordsets))
        r->closeNow();
    // Cached statements belong to the driver's database connection and have to be gone before it
    // is.
    impl_->invalidate();
    // Work not committed is undone. An error in doing so is dropped, since the driver is destroyed
    // next in any case.
    if (driver_->inTransaction()) {
        try {
            driver_->rollback();
        } catch (const Error&) {
        }
    }
    driver_.reset();
}

bool Connection::isOpen() const { return driver_ != nullptr; }

int Connection::commandTimeout() const { return settings_.commandTimeout; }

void Connection::setCommandTimeout(int seconds)
{
    // Kept in the settings as well, so commandTimeout answers without asking the driver, even on a
    // closed connection.
    settings_.commandTimeout = seconds;
    if (driver_)
        driver_->setCommandTimeout(seconds);
}

QString Connection::rowIdColumn() { return driver().rowIdExpression(); }

// The way operations reach the backend: on a closed connection it throws, and inside guarded that
// becomes a recorded error instead of a null pointer being used.
Driver& Connection::driver()
{
    if (!driver_)
        throw Error(err::ObjectClosed, QStringLiteral("オブジェクトが閉じているときは、操作は許可されません。"));
    return *driver_;
}

namespace {

// Runs an operation of the connection: a failure is recorded in the error
// collection, then thrown, or with collecting on returned as `fallback`.
template <typename F, typename R>
R guarded(Connection& c, ErrorCollection& errors, bool collect, R fallback, F&& f)
{
    try {
        return f();
    } catch (const Error& e) {
        // The collection holds the last failure alone, and a success leaves the earlier one in it.
        // Exceptions of other types pass through unrecorded.
        errors.clear();
        errors.add(e.info());
        // The caller then sees an ordinary return value and has to look into the collection. Code
        // that calls a guarded method from within another, such as scalar, therefore switches
        // collecting off around it when it must learn of the failure.
        if (collect)
            return fallback;
        throw;
    }
    (void)c;
}

template <typename F>
void guardedVoid(Connection& c, ErrorCollection& errors, bool collect, F&& f)
{
    // The 0 merely fills the place of a result, as guarded has to return something.
    guarded(c, errors, collect, 0, [&] {
        f();
        return 0;
    });
}

} // namespace

namespace {

// The values as bound: those the translation compares trimmed lose their
// trailing blanks here.
Params boundParams(const Translation& t, const Params& params)
{
    // Positions in trimmedParams count from 0 into the parameters. Callers compare the number of
    // parameters first, so the positions can be used as they are.
    if (t.trimmedParams.empty())
        return params;
    Params out = params;
    for (int i : t.trimmedParams) {
        Value& v = out[static_cast<size_t>(i)];
        // Numbers, nulls and other values that are not text have no blanks to lose.
        if (!v.isText())
            continue;
        const QString s = v.toText();
        const QStringView kept = textfold::withoutTrailingBlanks(s);
        // AB followed by two blanks shrinks from 4 characters to 2 and is bound as AB; a text
        // without trailing blanks keeps its original value.
        if (kept.size() < s.size())
            v = Value(kept.toString());
    }
    return out;
}

} // namespace

// Returns the number of rows affected, or -1 when the statement failed with collecting on.
long long Connection::execute(const QString& sql, const Params& params)
{
    return guarded(*this, errors_, collectErrors_, -1LL, [&]() -> long long {
        Driver& d = driver();
        auto p = impl_->translation(sql);
        // Checked before anything is prepared or bound, so a wrong count fails alike on both
        // backends.
        if (static_cast<int>(params.size()) != p->translation.parameterCount)
            throw commandError(QStringLiteral("パラメータの数が一致しません (%1 個必要、%2 個指定)。")
                                   .arg(p->translation.parameterCount)
                                   .arg(params.size()));
        // Prepared on the cached entry, so the next execute of the same text just binds new
        // values. A text seen first through query gets its statement here.
        if (!p->statement)
            p->statement = d.prepare(p->translation.sql);
        DriverStatement& st = *p->statement;
        const Params bound = boundParams(p->translation, params);
        for (size_t i = 0; i < bound.size(); ++i)
            st.bind(static_cast<int>(i), bound[i]);
        long long n = 0;
        try {
            st.execute();
            // Read before the reset, while the statement still stands at its finished run.
            n = st.rowsAffected();
            st.reset();
        } catch (...) {
            // The statement stays in the cache, so it is reset on failure too; left in the middle
            // of a run it would spoil the next execute. The driver is told of the end on both
            // paths.
            st.reset();
            d.statementFinished();
            throw;
        }
        d.statementFinished();
        return n;
    });
}

// Opens a record set on the translated text. With collecting on, a failure gives a null pointer,
// which the caller has to test before use.
std::unique_ptr<Recordset> Connection::query(const QString& sql, const Params& params, CursorType cursor, LockType lock)
{
    return guarded(*this, errors_, collectErrors_, std::unique_ptr<Recordset>(), [&] {
        auto p = impl_->translation(sql);
        if (static_cast<int>(params.size()) != p->translation.parameterCount)
            throw commandError(QStringLiteral("パラメータの数が一致しません (%1 個必要、%2 個指定)。")
                                   .arg(p->translation.parameterCount)
                                   .arg(params.size()));
        RecordsetSource src;
        src.sql = p->translation.sql;
        src.params = boundParams(p->translation, params);
        src.knownColumns = p->translation.resultColumns;
        // The base table is named for statements that return rows; for others it stays empty.
        if (p->translation.isQuery())
            src.baseTable = p->translation.singleTable;
        return Recordset::Impl::open_(*this, std::move(src), cursor, lock);
    });
}

std::unique_ptr<Recordset> Connection::openTable(const QString& table, CursorType cursor, LockType lock)
{
    return guarded(*this, errors_, collectErrors_, std::unique_ptr<Recordset>(), [&] {
        const QString stored = impl_->requireTable(table);
        QStringList cols;
        // requireTable has just found the name in the same list, so the lookup of its columns does
        // not return nullptr here. Listing the columns by name, not with a star, keeps the fields
        // in the order of knownColumns.
        for (const ColumnInfo& c : *impl_->tableColumns(QString(), stored))
            cols << quoteIdent(c.name);
        RecordsetSource src;
        src.sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1String(", ")), quoteIdent(stored));
        src.knownColumns = *impl_->tableColumns(QString(), stored);
        src.baseTable = stored;
        src.tableDirect = true;
        return Recordset::Impl::open_(*this, std::move(src), cursor, lock);
    });
}

Value Connection::scalar(const QString& sql, const Params& params)
{
    return guarded(*this, errors_, collectErrors_, Value(), [&] {
        const bool collect = collectErrors_;
        // With collecting on, query would return a null pointer and the code below would use it.
        // Off, it throws, and the guarded around this body deals with the failure by the setting
        // it was given at the start.
        collectErrors_ = false;
        std::unique_ptr<Recordset> rs;
        try {
            rs = query(sql, params);
        } catch (...) {
            // Put back before the exception leaves, so the caller's choice survives a failed
            // query.
            collectErrors_ = collect;
            throw;
        }
        collectErrors_ = collect;
        // No row gives an empty Value rather than an error; otherwise the first field of the first
        // row is returned.
        if (rs->eof() || rs->fieldCount() == 0)
            return Value();
        return rs->value(0);
    });
}

void Connection::beginTrans()
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        // Transactions do not nest: a second begin is refused here rather than left to the
        // backend.
        if (driver().inTransaction())
            throw commandError(QStringLiteral("トランザクションは既に開始されています。"));
        driver().begin();
    });
}

void Connection::beginWriteTrans()
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        if (driver().inTransaction())
            throw commandError(QStringLiteral("トランザクションは既に開始されています。"));
        driver().beginWrite();
    });
}

void Connection::beginTransWithUpdateLock(const QString& table)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        if (driver().inTransaction())
            throw commandError(QStringLiteral("トランザクションは既に開始されています。"));
        // An unknown name is passed on as given, and the driver decides what to make of it. The
        // name is resolved before the transaction starts.
        const auto stored = impl_->resolveTable(QString(), table);
        driver().beginWithUpdateLock(stored ? *stored : table);
    });
}

void Connection::beginTransWithTableLocks(const std::vector<QString>& tables, bool write)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        if (driver().inTransaction())
            throw commandError(QStringLiteral("トランザクションは既に開始されています。"));
        // An empty list would start a transaction that locks nothing while the caller relies on
        // its locks.
        if (tables.empty())
            throw commandError(QStringLiteral("更新ロックを取るテーブルがありません。"));
        std::vector<QString> stored;
        for (const QString& table : tables) {
            // Names are put into stored spelling in the order given, and the driver gets the whole
            // list in one call.
            const auto s = impl_->resolveTable(QString(), table);
            stored.push_back(s ? *s : table);
        }
        write ? driver().beginWithWriteLocks(stored) : driver().beginWithUpdateLocks(stored);
    });
}

void Connection::beginTransWithUpdateLocks(const std::vector<QString>& tables) { beginTransWithTableLocks(tables, false); }

void Connection::beginTransWithWriteLocks(const std::vector<QString>& tables) { beginTransWithTableLocks(tables, true); }

void Connection::lockTableForUpdate(const QString& table)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        // Refused outside a transaction, because the lock is meant to last until the commit or
        // rollback that ends one.
        if (!driver().inTransaction())
            throw commandError(QStringLiteral("トランザクションが開始されていません。"));
        const auto stored = impl_->resolveTable(QString(), table);
        driver().lockForUpdate(stored ? *stored : table);
    });
}

void Connection::commitTrans()
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        // Unlike rollbackTrans, a commit without a transaction is an error: the caller believes
        // work is being saved that may already have been undone.
        if (!driver().inTransaction())
            throw commandError(QStringLiteral("アクティブなトランザクションがありません。"));
        driver().commit();
    });
}

void Connection::rollbackTrans()
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        // Nothing to undo: the database may have rolled back by itself (a
        // full disk, an I/O error), and the failure that made it do so is
        // the one the caller reports.
        if (!driver().inTransaction())
            return;
        driver().rollback();
        // Tables made or changed inside the transaction are gone again.
        impl_->invalidate();
    });
}

// Asks the driver directly, so a closed connection answers false instead of throwing.
bool Connection::inTransaction() const { return driver_ && driver_->inTransaction(); }

bool Connection::keepsWriteAheadLog()
{
    if (backend() != Backend::Sqlite)
        return false;
    auto st = driver().prepare(QStringLiteral("PRAGMA journal_mode"));
    st->execute();
    return st->next() && st->value(0).toText().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

void Connection::bulkInsert(const QString& table, const QStringList& columns, const std::vector<std::vector<Value>>& rows)
{
    // The spans point into the caller's rows, so no row is copied to get them into the form the
    // driver reads.
    bulkInsert(table, columns, rows.size(), [&rows](size_t i) { return std::span<const Value>(rows[i]); });
}

void Connection::bulkInsert(const QString& table, const QStringList& columns, size_t rowCount,
                            const Driver::RowSource& rowAt, const Driver::RowOverlay* overlay,
                            const Driver::RowChanges* changes)
{
    bulkWrite(table, columns, [&](Driver& d, const QString& stored, const QStringList& cols) {
        // Overlay columns are positions in the list passed to this call, not in the table: with
        // three columns given, 0 to 2 are valid. They are checked before the first row is written.
        if (overlay)
            for (int c : overlay->columns)
                if (c < 0 || c >= cols.size())
                    throw commandError(QStringLiteral("列番号 %1 が無効です。").arg(c));
        d.bulkInsertRows(stored, cols, rowCount, rowAt, overlay, changes);
    });
}

void Connection::bulkInsert(const QString& table, const QStringList& columns, const Driver::CopiedRows& rows)
{
    bulkWrite(table, columns, [&](Driver& d, const QString& stored, const QStringList& cols) {
        d.insertCopiedRows(stored, cols, rows);
    });
}

// The frame shared by the bulk inserts: it resolves the table and columns to their stored names,
// then runs the write inside a transaction.
void Connection::bulkWrite(const QString& table, const QStringList& columns,
                           const std::function<void(Driver&, const QString&, const QStringList&)>& write)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        const QString stored = impl_->requireTable(table);
        QStringList cols;
        for (const QString& c : columns)
            cols << impl_->requireColumn(stored, c);
        Driver& d = driver();
        // Starts a transaction of its own when none is open, so that all rows go in or none.
        // Inside the caller's transaction it neither commits nor rolls back; after a failure, what
        // to do with the rows already written is the caller's decision.
        const bool own = !d.inTransaction();
        if (own)
            d.begin();
        try {
            write(d, stored, cols);
        } catch (...) {
            if (own)
                d.rollback();
            throw;
        }
        if (own)
            d.commit();
    });
}

std::unique_ptr<Driver::RowCopyReader> Connection::readForCopy(const QString& sql)
{
    return guarded(*this, errors_, collectErrors_, std::unique_ptr<Driver::RowCopyReader>(), [&] {
        auto p = impl_->translation(sql);
        // The reader is given text alone, with no way to bind values, and a statement without a
        // result has nothing to copy.
        if (p->translation.parameterCount != 0 || !p->translation.isQuery())
            throw commandError(QStringLiteral("パラメータのない SELECT 文を指定してください。"));
        return driver().readForCopy(p->translation.sql);
    });
}

void Connection::truncateTable(const QString& table)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        const QString stored = impl_->requireTable(table);
        Driver& d = driver();
        if (d.dialect() == Dialect::Postgres) {
            // Restarts the identity counters in the same statement, which the SQLite branch has to
            // do separately.
            d.exec(QStringLiteral("TRUNCATE TABLE %1 RESTART IDENTITY").arg(quoteIdent(stored)));
            return;
        }
        d.exec(QStringLiteral("DELETE FROM %1").arg(quoteIdent(stored)));
        // The counter starts again, as after a truncate on the server.
        try {
            // SQLite keeps the last value of AUTOINCREMENT columns in this table. If it stood at
            // 57, the next row after the delete alone would get 58; with the entry removed it gets
            // 1. The lookup goes by the stored name, as the entry is written.
            auto st = d.prepare(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"));
            st->bind(0, stored);
            st->execute();
        } catch (const Error&) {
            // no counter table in this file
        }
        d.statementFinished();
    });
}

std::unique_ptr<Recordset> Connection::callProcedure(const QString& name, const Params& params)
{
    return guarded(*this, errors_, collectErrors_, std::unique_ptr<Recordset>(), [&]() -> std::unique_ptr<Recordset> {
        Driver& d = driver();
        // SQLite has no stored procedures, so there the name must be registered. On PostgreSQL a
        // registered function takes precedence over one of the server with the same name.
        if (d.dialect() == Dialect::Sqlite || isRegisteredProcedure(name)) {
            ProcedureFn fn;
            {
                ProcedureRegistry& r = procedures();
                QMutexLocker lock(&r.mutex);
                // Copied under the lock and called after it is released: the function may itself
                // call or register a procedure, and the mutex cannot be locked twice by one
                // thread.
                fn = r.fns.value(fold(name));
            }
            if (!fn)
                throw commandError(QStringLiteral("ストアド プロシージャ '%1' が見つかりません。").arg(name));
            return fn(*this, params);
        }
        auto st = d.callProcedure(name, static_cast<int>(params.size()));
        for (size_t i = 0; i < params.size(); ++i)
            st->bind(static_cast<int>(i), params[i]);
        st->execute();
        // The record set takes over the statement, whose rows are still to be read.
        return Recordset::Impl::fromStatement(*this, std::move(st), CursorType::Static);
    });
}

// --- DDL ---------------------------------------------------------------------

void Connection::createTable(const TableDef& t)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        // Checked with folded names, so a name differing from an existing one just in ways the
        // fold ignores is refused as well.
        if (impl_->resolveTable(QString(), t.name))
            throw commandError(QStringLiteral("データベースに '%1' という名前のオブジェクトが既に存在します。").arg(t.name));
        impl_->changeSchema([&] { driver().createTable(t); });
    });
}

void Connection::addColumn(const QString& table, const ColumnDef& c)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        const QString stored = impl_->requireTable(table);
        for (const ColumnInfo& ci : *impl_->tableColumns(QString(), stored))
            if (fold(ci.name) == fold(c.name))
                throw commandError(QStringLiteral("テーブル '%1' の列名 '%2' は既に存在します。").arg(stored, c.name));
        impl_->changeSchema([&] { driver().addColumn(stored, c); });
    });
}

void Connection::alterColumn(const QString& table, const ColumnDef& c)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        const QString stored = impl_->requireTable(table);
        ColumnDef def = c;
        // The definition may spell the column differently from the database; the stored name is
        // put in so that the driver addresses the existing column.
        def.name = impl_->requireColumn(stored, c.name);
        impl_->changeSchema([&] { driver().alterColumn(stored, def); });
    });
}

void Connection::dropColumn(const QString& table, const QString& column)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        const QString stored = impl_->requireTable(table);
        const QString col = impl_->requireColumn(stored, column);
        impl_->changeSchema([&] { driver().dropColumn(stored, col); });
    });
}

void Connection::addPrimaryKey(const QString& table, const IndexDef& key)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        const QString stored = impl_->requireTable(table);
        // Asked of the driver, as keys are not part of the table and column lists cached here. The
        // message names the key in the way.
        if (auto pk = driver().primaryKey(stored))
            throw commandError(QStringLiteral("テーブル '%1' には既に主キー '%2' があります。").arg(stored, pk->name));
        IndexDef k = key;
        for (QString& c : k.columns)
            c = impl_->requireColumn(stored, c);
        impl_->changeSchema([&] { driver().addPrimaryKey(stored, k); });
    });
}

void Connection::dropPrimaryKey(const QString& table, const QString& keyName)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        const QString stored = impl_->requireTable(table);
        const auto pk = driver().primaryKey(stored);
        // The name has to match the existing key, so a caller with an outdated idea of the schema
        // does not drop another key by mistake.
        if (!pk || fold(pk->name) != fold(keyName))
            throw commandError(QStringLiteral("テーブル '%1' に制約 '%2' はありません。").arg(stored, keyName));
        impl_->changeSchema([&] { driver().dropPrimaryKey(stored, keyName); });
    });
}

void Connection::createIndex(const QString& table, const IndexDef& index)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        const QString stored = impl_->requireTable(table);
        IndexDef ix = index;
        for (QString& c : ix.columns)
            c = impl_->requireColumn(stored, c);
        // Looks beyond this table: the name must not be taken by a table, procedure, key, index,
        // trigger or default constraint either.
        if (objectExists(index.name))
            throw commandError(QStringLiteral("データベースに '%1' という名前のオブジェクトが既に存在します。").arg(index.name));
        impl_->changeSchema([&] { driver().createIndex(stored, ix); });
    });
}

void Connection::dropIndex(const QString& table, const QString& indexName)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        const QString stored = impl_->requireTable(table);
        // Replaced by the stored spelling when the index is found; otherwise the driver receives
        // the name as given and reports on it.
        QString name = indexName;
        for (const IndexDef& ix : driver().indexes(stored))
            if (fold(ix.name) == fold(indexName))
                name = ix.name;
        impl_->changeSchema([&] { driver().dropIndex(stored, name); });
    });
}

void Connection::createTrigger(const TriggerDef& trigger)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        impl_->changeSchema([&] { driver().createTrigger(trigger); });
    });
}

void Connection::dropTable(const QString& table)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        const QString stored = impl_->requireTable(table);
        impl_->changeSchema([&] { driver().dropTable(stored); });
    });
}

std::optional<int> Connection::fillFactor(const QString& table)
{
    return guarded(*this, errors_, collectErrors_, std::optional<int>(),
                   [&] { return driver().fillFactor(impl_->requireTable(table)); });
}

void Connection::setFillFactor(const QString& table, int percent)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        const QString stored = impl_->requireTable(table);
        // Both ends are allowed: 10 and 100 pass, 9 and 101 are refused. The test also runs on a
        // backend that does not keep the option, so a bad value fails the same way everywhere.
        if (percent < 10 || percent > 100)
            throw commandError(QStringLiteral("テーブル '%1' の充てん率 %2 は 10 から 100 の間にありません。").arg(stored).arg(percent));
        // Nothing to change (and no cached statement to drop) on a backend
        // without the option.
        if (driver().keepsFillFactor())
            impl_->changeSchema([&] { driver().setFillFactor(stored, percent); });
    });
}

// Makes the tables, then the triggers, in one transaction; inside a transaction of the caller,
// ending it is left to the caller.
void Connection::createDatabaseObjects(const DatabaseDef& db)
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        Driver& d = driver();
        const bool own = !d.inTransaction();
        if (own)
            d.begin();
        try {
            const bool collect = collectErrors_;
            // createTrigger is guarded itself. With collecting on, its failure would be recorded
            // and passed over, and the commit below would keep a database without that trigger.
            collectErrors_ = false;
            try {
                // The tables already there are read once, not again for every
                // table made (a database of a hundred tables would read the
                // list two hundred times).
                const auto question = impl_->question();
                QSet<QString> present;
                for (const QString& name : d.tables())
                    present.insert(fold(name));
                // Every name checked first, then the tables made in one
                // step (one round trip on a server).
                std::vector<const TableDef*> made;
                made.reserve(db.tables.size());
                for (const TableDef& t : db.tables) {
                    if (present.contains(fold(t.name)))
                        throw commandError(QStringLiteral("データベースに '%1' という名前のオブジェクトが既に存在します。").arg(t.name));
                    // Added at once, so a table listed twice in the definition is refused too,
                    // before anything is made.
                    present.insert(fold(t.name));
                    made.push_back(&t);
                }
                // The tables are copied because the definition is const, and the copies lose their
                // indexes. The primary key is removed just when the backend can add one to a table
                // that already has rows; otherwise it must be there from the start.
                if (impl_->keysDeferred) {
                    // Made without the keys that can wait for the rows.
                    const bool primaryKeys = d.addsPrimaryKeyToRows();
                    std::vector<TableDef> bare;
                    bare.reserve(made.size());
                    for (const TableDef* t : made) {
                        bare.push_back(*t);
                        bare.back().indexes.clear();
                        if (primaryKeys)
                            bare.back().primaryKey.reset();
                    }
                    std::vector<const TableDef*> bareMade;
                    for (const TableDef& t : bare)
                        bareMade.push_back(&t);
                    impl_->changeSchema([&] { d.createTables(bareMade); });
                    // Remembers the full definition where something was left out. A table with a
                    // primary key and no indexes is listed if the backend adds keys later, and not
                    // if the key was made with the table.
                    for (const TableDef* t : made)
                        if (!t->indexes.empty() || (primaryKeys && t->primaryKey))
                            impl_->deferredKeys.push_back(*t);
                } else {
                    impl_->changeSchema([&] { d.createTables(made); });
                }
                // After the tables, since a trigger needs its table to exist.
                for (const TriggerDef& t : db.triggers)
                    createTrigger(t);
            } catch (...) {
                collectErrors_ = collect;
                throw;
            }
            collectErrors_ = collect;
        } catch (...) {
            if (own)
                d.rollback();
            // The lists may have been read while the tables existed; after the rollback they would
            // name tables that are gone.
            impl_->invalidate();
            throw;
        }
        if (own)
            d.commit();
    });
}

void Connection::deferKeys(bool on)
{
    // Switching it off forgets the keys still waiting without making them, so makeDeferredKeys has
    // to come first when they are wanted.
    impl_->keysDeferred = on;
    if (!on)
        impl_->deferredKeys.clear();
}

void Connection::makeDeferredKeys()
{
    guardedVoid(*this, errors_, collectErrors_, [&] {
        // Ends the deferring first, so tables made from now on get their keys at once. The list is
        // moved out as well: a second call finds nothing to make, even after a failure.
        impl_->keysDeferred = false;
        std::vector<TableDef> tables = std::move(impl_->deferredKeys);
        impl_->deferredKeys.clear();
        if (tables.empty())
            return;
        std::vector<const TableDef*> made;
        for (const TableDef& t : tables)
            made.push_back(&t);
        Driver& d = driver();
        // Passes the same backend answer that decided in createDatabaseObjects whether primary
        // keys were left out, so a key made with its table is not asked for again.
        impl_->changeSchema([&] { d.createKeys(made, d.addsPrimaryKeyToRows()); });
    });
}

void Connection::copyFromFile(const QString& file)
{
    // The copy may bring in other tables and columns, hence the handling as a schema change.
    guardedVoid(*this, errors_, collectErrors_, [&] { impl_->changeSchema([&] { driver().copyFromFile(file); }); });
}

bool Connection::takeOverDatabase(const QString& database)
{
    return guarded(*this, errors_, collectErrors_, false, [&] {
        bool taken = false;
        // The caches are dropped whatever the answer: the driver reports whether it took the
        // database over, and just that is passed on.
        impl_->changeSchema([&] { taken = driver().takeOverDatabase(database); });
        return taken;
    });
}

// --- catalogue ---------------------------------------------------------------

// The backend's schema version is held too: its first read answers the
// hold's questions (its own schema changes, commits and rollbacks read it
// again), where each question would ask the backend once more.
Connection::CatalogueHold::CatalogueHold(Connection& c) : c_(c)
{
    // Tested here and in the destructor separately, as the connection may be closed while the hold
    // lasts; the driver's part of the hold then ends with the driver.
    if (c_.driver_)
        c_.driver_->holdSchemaVersion(true);
    ++c_.impl_->catalogueHolds;
}
Connection::CatalogueHold::~CatalogueHold()
{
    --c_.impl_->catalogueHolds;
    if (c_.driver_)
        c_.driver_->holdSchemaVersion(false);
}

// Holds the version alone and leaves catalogueHolds as it is, so questions still compare their
// lists, but against one reading of the number.
Connection::VersionHold::VersionHold(Connection& c) : c_(c)
{
    if (c_.driver_)
        c_.driver_->holdSchemaVersion(true);
}
Connection::VersionHold::~VersionHold()
{
    if (c_.driver_)
        c_.driver_->holdSchemaVersion(false);
}

// Throws on a closed connection, unlike the two holds above, which skip the driver's part.
Connection::AttachHold::AttachHold(Connection& c) : c_(c) { c_.driver().holdAttached(true); }
Connection::AttachHold::~AttachHold()
{
    // Releasing may throw if the connection was closed meanwhile, and an exception must not leave
    // a destructor.
    try {
        c_.driver().holdAttached(false);
    } catch (...) {
        // a closed connection has nothing attached
    }
}

bool Connection::tableExists(const QString& name, bool exactName)
{
    return guarded(*this, errors_, collectErrors_, false, [&] {
        const auto question = impl_->question();
        // Compares the exact spelling with the driver's list, past the folded one, in which two
        // spellings could count as the same name.
        if (exactName)
            return driver().tables().contains(name);
        return impl_->resolveTable(QString(), name).has_value();
    });
}

bool Connection::columnExists(const QString& table, const QString& column)
{
    return guarded(*this, errors_, collectErrors_, false, [&] {
        const auto question = impl_->question();
        const auto stored = impl_->resolveTable(QString(), table);
        // A missing table is a plain false, not an error, unlike in the operations that use
        // requireTable.
        if (!stored)
            return false;
        for (const ColumnInfo& c : *impl_->tableColumns(QString(), *stored))
            if (fold(c.name) == fold(column))
                return true;
        return false;
    });
}

bool Connection::primaryKeyExists(const QString& table)
{
    return guarded(*this, errors_, collectErrors_, false, [&] {
        const auto question = impl_->question();
        const auto stored = impl_->resolveTable(QString(), table);
        return stored && driver().primaryKey(*stored).has_value();
    });
}

bool Connection::objectExists(const QString& name)
{
    return guarded(*this, errors_, collectErrors_, false, [&] {
        const auto question = impl_->question();
        const QString f = fold(name);
        Driver& d = driver();
        if (impl_->resolveTable(QString(), name))
            return true;
        // On SQLite the procedures are those registered in the process; on PostgreSQL the server
        // is asked.
        if (d.dialect() == Dialect::Sqlite ? isRegisteredProcedure(name) : d.procedureExists(name))
            return true;
        // Read on the first question that gets this far and kept until the schema version moves or
        // invalidate runs, so checking many names in a row reads the names once.
        if (!impl_->objectNames) {
            QSet<QString> names;
            for (const QString& o : d.objectNames())
                names.insert(fold(o));
            impl_->objectNames = std::move(names);
        }
        return impl_->objectNames->contains(f);
    });
}

bool Connection::triggerExists(const QString& table, const QString& trigger)
{
    return guarded(*this, errors_, collectErrors_, false, [&] {
        const auto question = impl_->question();
        const auto stored = impl_->resolveTable(QString(), table);
        if (!stored)
            return false;
        for (const QString& tr : driver().triggers(*stored))
            if (fold(tr) == fold(trigger))
                return true;
        return false;
    });
}

std::optional<QString> Connection::storedTableName(const QString& name)
{
    return guarded(*this, errors_, collectErrors_, std::optional<QString>(), [&] {
        const auto question = impl_->question();
        return impl_->resolveTable(QString(), name);
    });
}

std::vector<std::optional<QString>> Connection::storedTableNames(const QStringList& names)
{
    return guarded(*this, errors_, collectErrors_, std::vector<std::optional<QString>>(), [&] {
        // One question for the whole list, so the answers agree with each other. The result keeps
        // the order of the names, with nullopt where there is no table: for two names of which the
        // second is unknown, the stored name and then nullopt.
        const auto question = impl_->question();
        std::vector<std::optional<QString>> out;
        out.reserve(static_cast<size_t>(names.size()));
        for (const QString& name : names)
            out.push_back(impl_->resolveTable(QString(), name));
        return out;
    });
}

std::vector<ColumnInfo> Connection::tableColumns(const QString& table)
{
    return guarded(*this, errors_, collectErrors_, std::vector<ColumnInfo>(), [&] {
        const auto question = impl_->question();
        // Returns a copy, so the caller's list outlasts the cache. An unknown table throws in
        // requireTable before the pointer is used.
        return *impl_->tableColumns(QString(), impl_->requireTable(table));
    });
}

// --- databases and procedures ---------------------------------------------------

void createDatabase(const ConnectionSettings& s)
{
    // Works from the settings without a Connection, so there is no error collection here: failures
    // are thrown directly, as in the functions below.
    if (s.backend == Backend::Sqlite)
        sqliteCreateDatabase(s);
    else
        pgCreateDatabase(s);
}

void dropDatabase(const ConnectionSettings& s)
{
    if (s.backend == Backend::Sqlite)
        sqliteDropDatabase(s);
    else
        pgDropDatabase(s);
}

bool databaseExists(const ConnectionSettings& s)
{
    return s.backend == Backend::Sqlite ? sqliteDatabaseExists(s) : pgDatabaseExists(s);
}

void renameDatabase(const ConnectionSettings& from, const ConnectionSettings& to)
{
    // Both sides have to be PostgreSQL. Of the target settings just the database name is used;
    // server and login come from `from`.
    if (from.backend != Backend::Postgres || to.backend != Backend::Postgres)
        throw Error(err::OperationNotAllowed, QStringLiteral("データベース '%1' の名前はサーバー上で変更できません。").arg(from.database));
    pgRenameDatabase(from, to.database);
}

void closeIdleServerConnections() { pgCloseIdleConnections(); }

void registerProcedure(const QString& name, ProcedureFn fn)
{
    ProcedureRegistry& r = procedures();
    QMutexLocker lock(&r.mutex);
    // Registering a name again replaces the earlier function. Calls already running keep the copy
    // they took.
    r.fns.insert(fold(name), std::move(fn));
}

bool isRegisteredProcedure(const QString& name)
{
    ProcedureRegistry& r = procedures();
    QMutexLocker lock(&r.mutex);
    return r.fns.contains(fold(name));
}

} // namespace platform::db
