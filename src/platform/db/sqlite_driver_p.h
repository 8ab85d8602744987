#pragma once
// What the pieces of the SQLite backend (sqlite_*.cpp) share; private to them.
#include "platform/db/sqlite_driver.h"

#include "platform/db/recordset_impl.h"
#include "platform/db/storage_errors.h"
#include "platform/db/writer_queue.h"

#include "platform/cp932.h"
#include "platform/file_modes.h"
#include "platform/paths.h"
#include "platform/textfold.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::db::sqlite {

using textfold::Collation;

const QString kSource = QStringLiteral("SQLite");

const QString kWidthCheckPrefix = QStringLiteral("tev_w_");

const QString kIdentityTriggerPrefix = QStringLiteral("tev_id_");

// --- values ----------------------------------------------------------------

struct ColumnKind {
    enum K { Unknown, Integer, Boolean, Floating, Money, Text, Date } k = Unknown;
};

// --- the stored CREATE TABLE text, split into its column and table clauses ----

struct Clause {
    QString text;
    QString column; // empty for a table constraint
};

class SqliteDriver;

// sqlite_values.cpp
ColumnKind::K kindOf(SqlType t);
Currency moneyFromReal(double d);
QString sqliteStoredText(const char16_t* p, qsizetype n);
int bindMarkedText(sqlite3_stmt* st, int p, const QString& s);
int bindDate(sqlite3_stmt* st, int p, const QDateTime& d);

// Binds v to the index-th (0-based) parameter; a text is bound without a
// copy, so `keep` (or the caller, without one) must hold it until the next
// step. Inline: a bulk insert binds every changed value of every row.
inline int bindValue(sqlite3_stmt* st, int index, const Value& v, QString* keep)
{
    const int p = index + 1;
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null:
        return sqlite3_bind_null(st, p);
    case Value::Type::Int:
        return sqlite3_bind_int64(st, p, v.asInt());
    case Value::Type::Double:
        return sqlite3_bind_double(st, p, v.asDouble());
    case Value::Type::Currency:
        return sqlite3_bind_double(st, p, v.asCurrency().toDouble());
    case Value::Type::Bool:
        return sqlite3_bind_int(st, p, v.asBool() ? 1 : 0);
    case Value::Type::Text: {
        // Bound with its length, so the characters need no terminator: a
        // literal's own characters are bound as they stand, where utf16()
        // would copy them into a fresh buffer on every bind.
        const QString& s = keep ? (*keep = v.asText()) : v.asText();
        const qsizetype n = s.size();
        if (n == 0)
            return sqlite3_bind_text16(st, p, u"", 0, SQLITE_STATIC);
        // A text beginning with U+FEFF or U+FFFE: SQLite takes its first
        // character for a byte-order mark when it is bound as UTF-16 (and
        // drops it or swaps the text), so such a text is bound behind a
        // byte-order mark of its own, which is the one dropped.
        const char16_t first = s.front().unicode();
        if (first == 0xFEFF || first == 0xFFFE) [[unlikely]]
            return bindMarkedText(st, p, s);
        return sqlite3_bind_text16(st, p, s.constData(), static_cast<int>(n * 2), SQLITE_STATIC);
    }
    case Value::Type::Date:
        return bindDate(st, p, v.asDate());
    }
    return SQLITE_OK;
}
QString literalSql(const Value& v);

// sqlite_session.cpp
void setBusyTime(sqlite3* db, int seconds);
Error makeError(long number, const QString& description, int native, const QString& sqlState);
Error sqliteError(sqlite3* db, int rc, int seconds = 0);
// The first column of a statement's first row as lower-case text (a
// pragma's answer); empty on failure.
QByteArray pragmaText(sqlite3* db, const char* sql);

// sqlite_statement.cpp
QString sqliteSequentialMarks(const QString& sql);

// sqlite_functions.cpp
// The bytes tev_sjislen counts for one UTF-16 unit of a text.
inline int sjisUnitLength(char16_t c)
{
    return c < 0x80 ? 1 : cp932::charByteLength(c);
}

// sqlite_ddl.cpp
QString unquoteIdent(QString s);
std::vector<Clause> splitCreateTable(const QString& sql);
const QRegularExpression& pkNamePattern();
const QRegularExpression& defaultPattern();

// sqlite_functions.cpp
QStringView textArg(sqlite3_value* v);
void resultText(sqlite3_context* ctx, const QString& s);

class SqliteDriver;

class SqliteStatement final : public DriverStatement {
public:
    SqliteStatement(SqliteDriver& d, sqlite3* db, sqlite3_stmt* st);
    ~SqliteStatement() override { sqlite3_finalize(st_); }

    int parameterCount() const override { return sqlite3_bind_parameter_count(st_); }
    void bind(int index, const Value& v) override;
    void clearBindings() override { sqlite3_clear_bindings(st_); }
    void execute() override;
    bool next() override;
    int columnCount() const override { return static_cast<int>(cols_.size()); }
    const ColumnInfo& column(int i) const override { return cols_.at(static_cast<size_t>(i)); }
    Value value(int i) const override;
    QString text(int i) const override;
    QStringView textView(int i, QString& keep) const override { return viewAt(i, keep); }
    void textViews(int offset, std::span<const int> fields, QStringView* out, QString* keep) const override;
    bool numberAt(int i, bool money, std::int64_t& out) const override;
    std::optional<bool> nullAt(int i) const override;
    long long rowsAffected() const override { return changes_; }
    void reset() override;

private:
    // The string of column c's stored text of n characters: a text read in
    // one of the column's last rows is handed back again when it is the
    // same (a compare instead of a copy, and one string shared by the rows
    // that hold it), as it mostly is in rows read in order (codes, names,
    // units, and the lines of a group that repeat their specs). Any other
    // text is made as sqliteStoredText makes it, and kept as the newest.
    QString recentText(size_t c, const char16_t* p, qsizetype n) const
    {
        // An empty text (of any column) is made once a statement.
        if (p != nullptr && n == 0) {
            if (!empty_)
                empty_ = sqliteStoredText(p, 0);
            return *empty_;
        }
        if (p == nullptr || n <= 0 || p[0] == 0xFEFF || p[0] == 0xFFFE)
            return sqliteStoredText(p, n);
        if (recent_.size() < cols_.size())
            recent_.resize(cols_.size());
        RecentTexts& r = recent_[c];
        // (texts of one length, as the codes of a key column are, mostly
        // differ in their last characters, which are compared first)
        for (size_t k = 0; k < r.texts.size(); ++k) {
            const QString& t = r.texts[(r.next + r.texts.size() - 1 - k) % r.texts.size()];
            if (t.size() == n && t.constData()[n - 1].unicode() == p[n - 1] &&
                std::memcmp(t.constData(), p, size_t(n) * 2) == 0)
                return t;
        }
        QString& slot = r.texts[r.next];
        r.next = (r.next + 1) % r.texts.size();
        slot = sqliteStoredText(p, n);
        return slot;
    }
    // textView's view of column i, shared by the one-column and the row reads.
    Q_ALWAYS_INLINE QStringView viewAt(int i, QString& keep) const
    {
        // A text column reads every stored value but Null as SQLite's text
        // of it (readColumn), which is null only for Null (and an empty
        // blob): its storage need not be asked first. A column of another
        // kind shows its own text only when it holds a text, and no text
        // (a null view, as text() gives it) for Null.
        // The column's value is looked up once for its storage, its text and
        // its length (the column calls look it up each; a connection is used
        // by one thread at a time, so the value needs no lock of its own).
        const ColumnKind::K kind = kinds_[static_cast<size_t>(i)];
        sqlite3_value* v = sqlite3_column_value(st_, i);
        if (kind != ColumnKind::Text) {
            const int storage = sqlite3_value_type(v);
            if (storage == SQLITE_NULL)
                return QStringView();
            if (kind == ColumnKind::Money || kind == ColumnKind::Date || storage != SQLITE_TEXT)
                return DriverStatement::textView(i, keep);
        }
        const auto* p = static_cast<const char16_t*>(sqlite3_value_text16(v));
        if (p == nullptr)
            return sqlite3_value_type(v) == SQLITE_NULL ? QStringView() : DriverStatement::textView(i, keep);
        const qsizetype n = sqlite3_value_bytes16(v) / 2;
        if (n == 0)
            return QStringView(u"", 0);
        // A text read as a byte-order mark first goes through the decoder, as text() reads it.
        if (p[0] == 0xFEFF || p[0] == 0xFFFE) {
            keep = sqliteStoredText(p, n);
            return keep;
        }
        return QStringView(p, n);
    }
    // The result columns; read again when SQLite prepared the statement anew
    // after a change of the schema (another connection altered a table).
    void readColumns();
    int prepares_ = 0;

    SqliteDriver& drv_;
    sqlite3* db_;
    sqlite3_stmt* st_;
    std::vector<ColumnInfo> cols_;
    std::vector<ColumnKind::K> kinds_;
    std::vector<QString> keep_;
    // The last different texts read of each column (text()), the newest at next - 1.
    struct RecentTexts {
        std::array<QString, 4> texts;
        size_t next = 0;
    };
    mutable std::vector<RecentTexts> recent_;
    mutable std::optional<QString> empty_;
    bool stepped_ = false;
    bool pending_ = false; // the first row was stepped to by execute()
    bool done_ = true;
    long long changes_ = 0;
};

// --- driver ----------------------------------------------------------------

class SqliteDriver final : public Driver {
public:
    SqliteDriver(sqlite3* db, sqlite3* logHolder, ConnectionSettings s);
    ~SqliteDriver() override;

    // In a HandleReuseScope: the handle may be kept idle when it closes.
    void allowReuse(const ConnectionSettings& s);

    // The header's schema version: reading it takes no parse of the schema
    // (the statement does not check the schema it was prepared against).
    std::optional<long long> schemaVersion() override { return versionBy(versionStatement_, "PRAGMA main.schema_version"); }
    // The version of the connection's temporary schema.
    std::optional<long long> tempSchemaVersion() { return versionBy(tempVersionStatement_, "PRAGMA temp.schema_version"); }
    // The number a version statement reads (prepared at its first use).
    std::optional<long long> versionBy(sqlite3_stmt*& st, const char* sql);

    Dialect dialect() const override { return Dialect::Sqlite; }

    bool addTextFunction(const QString& name, int argCount, SqliteTextFunction fn);

    // The pages of `file` copied into this connection's empty database, in
    // one step: the copy reads as the file does, the journal mode included.
    void copyFromFile(const QString& file) override;

    std::unique_ptr<DriverStatement> prepare(const QString& translated) override;

    void exec(const QString& sql) override;

    void begin() override
    {
        beganWrite_ = false;
        ++transactionSerial_;
        exec(QStringLiteral("BEGIN"));
    }
    // The write lock at the start, waited for up to the busy time-out: a
    // deferred transaction that has read and then writes while another
    // connection writes gets SQLITE_BUSY at once, without the busy handler.
    // The writers waiting for the file's lock try in the order they came.
    void beginWrite() override;
    void beginWithUpdateLock(const QString&) override;
    void commit() override;

    void copyLogBeside(bool on) override;

    void waitForLogCopy() override;

    void rollback() override;
    bool inTransaction() const override { return !sqlite3_get_autocommit(db_); }

    void setCommandTimeout(int seconds) override;

    // Every step of a statement restarts the command time-out: a clock of a
    // few milliseconds' resolution does, and costs far less per row.
    static std::chrono::nanoseconds coarseNow();
    void startCommand() { started_ = coarseNow(); }
    // A statement run while a bulk insert has SQLite's checks off (its row
    // source writing through the connection) turns them back on first: the
    // insert's own statement then checks its rows again as well.
    void checksBackOn()
    {
        if (checksOff_)
            setChecks(true);
    }
    int timeoutSeconds() const { return timeoutSeconds_; }
    sqlite3* handle() const { return db_; }

    QStringList tables() override { return tablesOf(QString()); }

    QStringList tablesOf(const QString& database) override;

    std::vector<ColumnInfo> columns(const QString& table) override { return columnsIn(QStringLiteral("main"), table); }
    std::vector<ColumnInfo> columnsOf(const QString& database, const QString& table) override;

    std::optional<IndexDef> primaryKey(const QString& table) override;

    QStringList defaultConstraintNames(const QString& table) override { return defaultConstraintNamesIn(tableSql(table)); }

    // The names the driver's questions give for every table of the main
    // database (its key when it has key columns, its indexes made by CREATE
    // INDEX, its triggers but the identity ones, its named defaults), read
    // in one pass over the schema table instead of five questions a table.
    QStringList objectNames() override;

    static QStringList defaultConstraintNamesIn(const QString& createSql);

    std::vector<IndexDef> indexes(const QString& table) override;

    QStringList triggers(const QString& table) override;

    void createTable(const TableDef& t) override;

    void addColumn(const QString& table, const ColumnDef& c) override;

    void alterColumn(const QString& table, const ColumnDef& c) override;

    void dropColumn(const QString& table, const QString& column) override;

    void addPrimaryKey(const QString& table, const IndexDef& key) override;

    void dropPrimaryKey(const QString& table, const QString& keyName) override;

    void createIndex(const QString& table, const IndexDef& ix) override;

    void dropIndex(const QString&, const QString& indexName) override;

    void createTrigger(const TriggerDef& trigger) override { exec(trigger.sqliteSql); }
    void dropTable(const QString& table) override { exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(table))); }

    QString qualifierFor(const QString& database) override;

    QString qualifierForFile(const QString& file) override;

    QString rowIdExpression() const override { return QStringLiteral("rowid"); }
    Value lastInsertRowId() override { return Value(static_cast<long long>(sqlite3_last_insert_rowid(db_))); }

    void bulkInsertRows(const QString& table, const QStringList& columns, size_t rowCount, const RowSource& rowAt,
                        const RowOverlay* overlay, const RowChanges* changes) override;
    void insertCopiedRows(const QString& table, const QStringList& columns, const CopiedRows& rows) override;

    QString description() const override { return s_.database.isEmpty() ? s_.file : s_.database; }

    void statementFinished() override;

    void holdAttached(bool hold) override;
    AttachedView attachedView(const QString& schema) override;
    quint64 transactionSerial() const override { return transactionSerial_; }
    std::optional<long long> rowsVersion() override;

    // The page cache's limit as SQLite states it: positive, pages;
    // negative, KiB.
    int pageCacheSetting();
    // A smaller limit gives back the clean pages above it at once.
    void setPageCacheSetting(int setting);

private:
    static void callText(sqlite3_context* ctx, int argc, sqlite3_value** argv);

    static int progress(void* self);

    // ATTACH of an existing file only: mode=rw never creates one.
    void attach(const QString& path, const QString& alias);

    void detachAll();

    // The facts of a table of the main database come from the memo, by its
    // CREATE text as the schema table holds it now; a text not met before
    // is read with the pragma's rows in one statement, so that the text and
    // the facts kept under it are of one reading of the schema even while
    // another connection changes it. Other databases, views and virtual
    // tables ask the pragma alone.
    std::vector<ColumnInfo> columnsIn(const QString& schema, const QString& table);

    // The statement giving a main table's CREATE text by its name and its
    // row in the schema table, or (`byName`) by its name alone, with the
    // row; prepared once. The name matches as SQLite looks names up,
    // without regard to ASCII case.
    sqlite3_stmt* createStatement(bool byName);

    // The text of the row's first field as UTF-16, the files' own encoding
    // (a view valid until the statement moves on).
    static QStringView createText(sqlite3_stmt* st);

    static bool isVirtualTable(QStringView create);

    // The pragma's rows of a main table beside its CREATE text, kept in the
    // memo under that text.
    std::vector<ColumnInfo> readAndKeepColumns(const QString& table);

    // A column from a row holding the pragma's name, type and notnull from
    // field `first` on.
    static ColumnInfo columnOfRow(sqlite3_stmt* st, int first, const QString& table);

    std::vector<ColumnInfo> pragmaColumns(const QString& schema, const QString& table);

    QString tableSql(const QString& table);

    static QString pkClause(const QString&, const IndexDef& key, const std::function<QString(const QString&)>& stored);

    void createIdentityTrigger(const QString& table, const QString& column);

    static Error unknownColumn(const QString& table, const QString& column);
    static Error dependent(const QString& column, const QString& object);

    // Whether the rows an insert adds to the table are undone by deleting
    // them by rowid: a table of the main database (none of that name in
    // the temporary one) with rowids, and no trigger but the identity ones,
    // which change only the inserted row.
    bool rowsTakenOutByRowId(const QString& table);
    bool askRowsTakenOutByRowId(const QString& table);
    // Deletes the rows of the runs of rowids from the table after a failed
    // insert. If SQLite itself ended the transaction there is nothing left
    // to delete; if the deletion fails, the transaction is rolled back
    // whole rather than left holding a part of the rows.
    void takeOutRows(const QString& table, const std::vector<std::pair<sqlite3_int64, sqlite3_int64>>& runs);

    // The widths of `columns` (an insert's) that the width checks of
    // `table` hold them to, -1 for a column without one, when the layer
    // may count them in their place: every check of the table is a width
    // check, the table has no trigger (whose statements would run
    // unchecked meanwhile) and none in the temporary database shadows it,
    // no width-checked column left out of the insert has a default, and
    // the checks are not off already. Empty otherwise. The answer of the
    // catalogue is kept for the schema versions it was read at (a caller
    // writing its rows in many batches asks once a table); whether the
    // checks are off is asked every time.
    std::vector<int> widthsCountedByLayer(const QString& table, const QStringList& columns);
    std::vector<int> askWidthsCountedByLayer(const QString& table, const QStringList& columns);
    // SQLite's checks on or off for the statements the connection prepares
    // from here on (and those it prepared, which prepare again).
    void setChecks(bool on);

    // Runs f inside a savepoint: all of it, or nothing.
    void inSavepoint(const std::function<void()>& f);
    // The rows of a bulk insert, each bound by `bindRow` into the kept
    // insert of `columns` and stepped, all of them or none.
    void insertEachRow(const QString& table, const QStringList& columns, size_t rowCount,
                       const std::function<void(sqlite3_stmt*, size_t)>& bindRow);

    // New table from the edited clauses, rows copied, old table dropped, the
    // new one renamed, indexes and triggers made again.
    void rebuild(const QString& table, const std::function<void(std::vector<Clause>&)>& edit);

    // Hands the handle to the thread's reuse scope; false when it must close.
    bool keepIdle();

    // A commit of the connection is in the log (copyLogBeside): past the
    // limit, the log's pages go into the file on a thread of its own, on a
    // connection of its own to the same file. A passive copy waits for no
    // one: readers and writers of the database go on meanwhile, and what it
    // cannot copy yet stays in the log for a later copy. One copy at a
    // time; a commit while one runs leaves its pages to the next. Its
    // connection waits up to the busy time-out of the committing one for
    // its first read: another connection of the file that closes holds the
    // file for a moment to tell whether it is the last, and a read that
    // gave up then would leave the whole log uncopied.
    // A passive copy of the log of `c`'s file, again for a moment while it
    // leaves pages uncopied: a reader that begins just then holds its slot
    // of the log's index to move its mark to the log's end, and a copy that
    // meets the slot held stops at the slot's old mark, often before the
    // first page of the commit. Once the reader has its place the copy goes
    // on. A reader that keeps an older view for longer leaves the rest to a
    // later copy, as before.
    static void copyLogPassively(sqlite3* c);
    static constexpr int kLogCopyWaitMs = 256; // the last wait; about half a second in all

    static int logWritten(void* self, sqlite3*, const char* database, int pages);

    sqlite3* db_;
    sqlite3* logHolder_; // beside a handle opened for reading (openReader), else nullptr
    bool reusable_ = false;       // allowReuse(): kept idle on close when nothing is left open on it
    QString reusePath_;           // the absolute path it was opened by
    dev_t reuseDev_ = 0;          // and the file that path named then
    ino_t reuseIno_ = 0;
    sqlite3_stmt* versionStatement_ = nullptr; // schemaVersion(), prepared once
    sqlite3_stmt* tempVersionStatement_ = nullptr; // tempSchemaVersion(), prepared once
    sqlite3_stmt* dataVersionStatement_ = nullptr; // rowsVersion(), prepared once
    bool beganWrite_ = false; // the open transaction began as a write one (attachedView)
    quint64 transactionSerial_ = 0;
    // Answers read from the catalogue, by what they were asked of, for the
    // schema versions they were read at (forgotten by a rollback, which may
    // take the schema back to a version they were not read at).
    template <class T>
    struct KeptAnswers {
        long long mainVersion = -1, tempVersion = -1;
        QHash<QString, T> answers;
    };
    // The answer kept in `kept` for `key`, else the one `ask` gives (kept
    // where both schema versions can be read).
    template <class T, class Ask>
    T keptAnswer(KeptAnswers<T>& kept, const QString& key, Ask ask);
    KeptAnswers<bool> rowIdUndo_;                      // rowsTakenOutByRowId()
    KeptAnswers<std::vector<int>> countedWidths_;      // widthsCountedByLayer()
    sqlite3_stmt* checksIgnoredStatement_ = nullptr; // widthsCountedByLayer(), prepared once
    sqlite3_stmt* createByRow_ = nullptr;      // createStatement(), prepared once
    sqlite3_stmt* createByName_ = nullptr;
    QHash<QString, sqlite3_int64> mainTableRows_; // main tables' rows in the schema table, as last listed
    static constexpr size_t kKeptInsertStatements = 8;
    // From this many rows a bulk insert counts the widths of the texts it
    // binds itself (a text the row repeats is not counted again) with
    // SQLite's checks off: turning them off and on makes every statement
    // of the connection prepare again at its next use, which a few rows
    // would not repay.
    static constexpr size_t kWidthsByLayerRows = 2000;
    bool checksOff_ = false; // a bulk insert has SQLite's checks off (checksBackOn)
    std::vector<std::pair<QString, sqlite3_stmt*>> insertStatements_; // bulkInsertRows(), oldest first
    ConnectionSettings s_;
    int timeoutSeconds_ = 30;
    // The queue of the writers of the main file, looked for at the first write.
    std::shared_ptr<WriterQueue> writers_;
    bool writersLooked_ = false;
    int savepoints_ = 0;
    int fileAliases_ = 0;
    int attachHolds_ = 0; // see holdAttached
    std::chrono::nanoseconds started_ = coarseNow();
    QHash<QString, QString> attached_; // folded database name -> alias
    bool logBeside_ = false;              // copyLogBeside
    int logLimit_ = 1000;                 // the connection's log limit (pages) before it
    std::atomic<bool> logCopying_{false}; // a copy of the log is running
    std::thread logCopy_;
};

} // namespace platform::db::sqlite
