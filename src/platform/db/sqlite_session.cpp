// The SQLite backend: opening a database file, its errors, the busy wait
// and the idle handles kept for reuse.
#include "platform/db/sqlite_driver_p.h"

namespace platform::db::sqlite {

// The busy handler: while another connection holds the lock, the waiting
// one tries again after 1, 2, 5 and then every 10 ms until its time-out
// (milliseconds, the handler's data; 0 for no end). SQLite's own handler
// goes on to sleep up to 100 ms a try, so that of several writers of one
// file the one that had waited longest tried least often and one that had
// just come took the lock first: in a busy office the slowest save grew
// with the number of estimators. A writer whose turn it is in the file's
// queue of writers (the only one of them that tries) tries every quarter
// of a millisecond, its time-out counted from the start of its wait in the
// queue.
int busyWait(void* data, int tries)
{
    // One wait at a time on a thread: its start, noted at its first try.
    thread_local std::chrono::steady_clock::time_point started;
    const auto now = std::chrono::steady_clock::now();
    WriterTurn* turn = WriterTurn::current();
    if (tries == 0)
        started = turn ? turn->since() : now;
    const auto limit = reinterpret_cast<std::intptr_t>(data);
    if (limit > 0 && now - started >= std::chrono::milliseconds(limit))
        return 0;
    static constexpr int kSleeps[] = {1, 2, 5, 10};
    if (turn) {
        turn->look();
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(kSleeps[std::min(tries, 3)]));
    return 1;
}

// Sets how long the handle waits for a lock another connection holds: a
// command time-out of `seconds`, or without end when there is none (0).
void setBusyTime(sqlite3* db, int seconds)
{
    sqlite3_busy_handler(db, busyWait, reinterpret_cast<void*>(static_cast<std::intptr_t>(seconds > 0 ? seconds * 1000 : 0)));
}

// --- errors ----------------------------------------------------------------

Error makeError(long number, const QString& description, int native, const QString& sqlState)
{
    return Error(ErrorInfo{number, description, kSource, sqlState, native});
}

// The database a handle has open, for the log.
QString whereOf(sqlite3* db)
{
    const char* f = db ? sqlite3_db_filename(db, "main") : nullptr;
    return f ? QString::fromUtf8(f) : QString();
}

// A file as the user reads it in a message: a work copy named as what it is for.
QString shownFile(const QString& file)
{
    return file.isEmpty() ? QString() : paths::shown(paths::userPathOf(file));
}

// The failure of the storage under a result code (and the system's error
// number where SQLite kept it), or none.
std::optional<StorageFailure> storageFailureOf(int rc, int systemErrno)
{
    if (systemErrno == ENOSPC || systemErrno == EDQUOT)
        return StorageFailure::DiskFull;
    if (systemErrno == EROFS)
        return StorageFailure::ReadOnly;
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return StorageFailure::DiskFull;
    case SQLITE_READONLY:
        return StorageFailure::ReadOnly;
    case SQLITE_IOERR:
        return StorageFailure::IoError;
    case SQLITE_CANTOPEN:
        if (systemErrno == EACCES || systemErrno == EPERM)
            return StorageFailure::ReadOnly;
        if (systemErrno == EIO)
            return StorageFailure::IoError;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// `seconds`: the connection's time-out, named in the text of a time-out.
Error sqliteError(sqlite3* db, int rc, int seconds)
{
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return storageError(StorageFailure::Busy, msg, kSource, ext, whereOf(db), seconds);
    case SQLITE_INTERRUPT:
        return storageError(StorageFailure::CommandTimeout, msg, kSource, ext, whereOf(db), seconds);
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
        return storageError(*storageFailureOf(rc, db ? sqlite3_system_errno(db) : 0), msg, kSource, ext, whereOf(db), 0,
                            shownFile(whereOf(db)));
    case SQLITE_CONSTRAINT:
        if ((ext == SQLITE_CONSTRAINT_CHECK) && msg.contains(kWidthCheckPrefix))
            return makeError(err::DataOverflow,
                             QStringLiteral("文字列データまたはバイナリ データが切り捨てられます。(%1)").arg(msg), ext,
                             QStringLiteral("22001"));
        return makeError(err::IntegrityViolation, msg, ext, QStringLiteral("23000"));
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
        return makeError(err::CannotOpen, msg, ext, QStringLiteral("08001"));
    case SQLITE_TOOBIG:
        return makeError(err::DataOverflow, msg, ext, QStringLiteral("22001"));
    default:
        return makeError(err::ErrorsInCommand, msg, ext, QStringLiteral("42000"));
    }
}

// --- idle handles of a HandleReuseScope -------------------------------------

struct IdleHandle {
    QString path; // absolute
    sqlite3* db;
    dev_t dev;
    ino_t ino;
};

// The idle handles of the thread's outermost scope, oldest first.
struct ReuseScopeState {
    std::vector<IdleHandle> idle;
};

thread_local ReuseScopeState* g_reuseScope = nullptr;

// Enough for the work file, its copies and the masters of one run.
constexpr size_t kMaxIdleHandles = 12;

// True while `path` names the file `db` has open: the device and inode it
// had when the handle was opened, and SQLite's own check of the inode.
bool namesOpenFile(sqlite3* db, const QString& path, dev_t dev, ino_t ino)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_dev != dev || st.st_ino != ino)
        return false;
    if (st.st_size == 0) // emptied under it: a fresh open tells what is wrong
        return false;
    int moved = 1;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved == 0;
}

// Closes an idle handle. One whose file was removed or replaced under it
// neither writes its log back nor removes the log by its name: the name
// may belong to the new file by now.
void closeIdle(const IdleHandle& h)
{
    if (!namesOpenFile(h.db, h.path, h.dev, h.ino))
        sqlite3_db_config(h.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(h.db);
}

// An idle handle of the scope for `path`, taken out of it, when the path
// still names its file; nullptr otherwise.
sqlite3* takeIdle(const QString& path)
{
    if (!g_reuseScope)
        return nullptr;
    auto& idle = g_reuseScope->idle;
    for (auto it = idle.begin(); it != idle.end();) {
        if (it->path != path) {
            ++it;
            continue;
        }
        const IdleHandle h = *it;
        it = idle.erase(it);
        if (namesOpenFile(h.db, h.path, h.dev, h.ino) && sqlite3_get_autocommit(h.db))
            return h.db;
        closeIdle(h);
    }
    return nullptr;
}

void SqliteDriver::allowReuse(const ConnectionSettings& s)
{
    if (!g_reuseScope || s.createIfMissing) // a file being made is renamed into place afterwards
        return;
    reusePath_ = QFileInfo(s.file).absoluteFilePath();
    struct stat st {};
    if (::stat(QFile::encodeName(reusePath_).constData(), &st) != 0)
        return;
    reuseDev_ = st.st_dev;
    reuseIno_ = st.st_ino;
    reusable_ = namesOpenFile(db_, reusePath_, reuseDev_, reuseIno_);
}

bool SqliteDriver::keepIdle()
{
    if (!g_reuseScope)
        return false;
    detachAll();
    if (!attached_.isEmpty() || !sqlite3_get_autocommit(db_) || sqlite3_next_stmt(db_, nullptr) != nullptr)
        return false;
    // A temporary table (or view or trigger) belongs to this connection only.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM temp.sqlite_master", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    const bool hasTemp = sqlite3_step(st) != SQLITE_DONE;
    sqlite3_finalize(st);
    if (hasTemp || !namesOpenFile(db_, reusePath_, reuseDev_, reuseIno_))
        return false;
    // The data file holds what was committed, as after the close of its last
    // connection: a copy of the data file alone misses nothing.
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_progress_handler(db_, 0, nullptr, nullptr); // it names this driver
    auto& idle = g_reuseScope->idle;
    if (idle.size() >= kMaxIdleHandles) {
        closeIdle(idle.front());
        idle.erase(idle.begin());
    }
    idle.push_back({reusePath_, db_, reuseDev_, reuseIno_});
    return true;
}

QString fileName(const ConnectionSettings& s) { return s.file; }

} // namespace platform::db::sqlite

namespace platform::db {

using namespace sqlite;

namespace {

bool hasLogBeside(const QString& file)
{
    return QFileInfo::exists(file + QStringLiteral("-wal")) || QFileInfo::exists(file + QStringLiteral("-shm"));
}

bool hasSqliteHeader(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// Set by openForReading around its open.
thread_local bool g_openForReading = false;

// Connections are used from one thread each: no allocator statistics, which
// take a global mutex on every allocation SQLite makes (it makes one for
// most values it reads or writes). The library takes the setting only
// before it is initialised, which the first open of any file does, so it
// is made as the program loads.
[[maybe_unused]] const bool g_noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

void checkOpened(sqlite3* db, const ConnectionSettings& s, int rc, bool create);
void setCaches(sqlite3* db);

// Opens the file for reading and writing. As the log holder of a handle
// opened for reading (openReader) it only reads the header: that finds or
// makes the log, tells a file that is not a database, and parses no schema.
sqlite3* openFile(const ConnectionSettings& s, bool create, bool logHolder = false)
{
    const QString file = fileName(s);
    const QString shown = s.database.isEmpty() ? file : s.database;
    if (file.isEmpty())
        throw makeError(err::CannotOpen, QStringLiteral("データベース '%1' のファイルが指定されていません。").arg(shown),
                        SQLITE_CANTOPEN, QStringLiteral("08001"));
    if (!create && !QFileInfo(file).isFile())
        throw makeError(err::CannotOpen, QStringLiteral("データベース '%1' を開けません。ファイル '%2' がありません。").arg(shown, file),
                        SQLITE_CANTOPEN, QStringLiteral("08001"));
    // A data file emptied while its log is still there (another connection
    // holds it) is damaged: said at once, not after a wait for that holder.
    if (!create && hasLogBeside(file) && QFileInfo(file).size() == 0)
        throw storageError(StorageFailure::Damaged, QStringLiteral("empty data file beside its log"), kSource, SQLITE_CORRUPT, file,
                           0, file);
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const bool made = create && !QFileInfo::exists(file);
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr);
    if (rc == SQLITE_OK && made) // SQLite's own 0644 under the mask: the rights any new file gets
        QFile::setPermissions(file, filemodes::newFilePermissions());
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int sysErr = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        if (const auto f = storageFailureOf(rc, sysErr))
            throw storageError(*f, msg, kSource, rc, file, 0, shownFile(file));
        throw makeError(err::CannotOpen, QStringLiteral("データベース '%1' を開けません。(%2)").arg(shown, msg), rc,
                        QStringLiteral("08001"));
    }
    sqlite3_extended_result_codes(db, 1);
    setBusyTime(db, s.commandTimeout);
    if (logHolder) {
        checkOpened(db, s, sqlite3_exec(db, "PRAGMA main.schema_version", nullptr, nullptr, nullptr), create);
        return db;
    }
    // New files hold text as UTF-16, the form the collations and the bound
    // values already have, and one encoding lets any two files be attached
    // to each other. The encoding is fixed by the first write, so it is set
    // on every open: a file made by an earlier open that wrote nothing gets
    // it too, a file with content keeps its own.
    sqlite3_exec(db, "PRAGMA encoding = 'UTF-16le'", nullptr, nullptr, nullptr);
    // Reading the header here tells a file that is not a database. A scratch
    // file is set to skip the flush before the switch to the log, which
    // otherwise flushes the rollback journal, the folder and the file.
    rc = sqlite3_exec(db,
                      s.scratch ? "PRAGMA synchronous = OFF; PRAGMA journal_mode = WAL"
                                : "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL",
                      nullptr, nullptr, nullptr);
    checkOpened(db, s, rc, create);
    setCaches(db);
    return db;
}

// A handle that only reads the file: its schema leaves out the tables' CHECK
// rules, which only writes use. Such a handle cannot write the log back nor
// remove it, so a handle opened for writing is held beside it (`holder`) and
// closed after it, as the last connection of the file.
sqlite3* openReader(const ConnectionSettings& s, sqlite3*& holder)
{
    holder = openFile(s, false, true);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName(s)).constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int sysErr = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        sqlite3_close_v2(holder);
        holder = nullptr;
        if (const auto f = storageFailureOf(rc, sysErr))
            throw storageError(*f, msg, kSource, rc, fileName(s), 0, shownFile(fileName(s)));
        throw makeError(err::CannotOpen,
                        QStringLiteral("データベース '%1' を開けません。(%2)").arg(s.database.isEmpty() ? fileName(s) : s.database, msg),
                        rc, QStringLiteral("08001"));
    }
    sqlite3_extended_result_codes(db, 1);
    setBusyTime(db, s.commandTimeout);
    setCaches(db);
    return db;
}

// The first read of a handle (`rc`) judged: a file that is not a database,
// or one held by another connection past the time-out, closes the handle and
// throws.
void checkOpened(sqlite3* db, const ConnectionSettings& s, int rc, bool create)
{
    const QString file = fileName(s);
    const QString shown = s.database.isEmpty() ? file : s.database;
    // A read-only file keeps its journal mode: it reads, and a write is
    // refused as read-only when it comes.
    if ((rc & 0xff) == SQLITE_READONLY && sqlite3_db_readonly(db, "main") == 1)
        rc = SQLITE_OK;
    if (rc == SQLITE_OK)
        return;
    const int ext = sqlite3_extended_errcode(db);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    const int sysErr = sqlite3_system_errno(db);
    sqlite3_close_v2(db);
    // A disk that is full, read-only or failing is told as such (a file that
    // cannot even be opened for its log is no damaged file).
    if (const auto f = storageFailureOf(ext, sysErr))
        throw storageError(*f, msg, kSource, ext, file, 0, shownFile(file));
    if ((rc & 0xff) == SQLITE_BUSY) {
        // Waited for a holder of the file: a file without a database
        // header is damaged, whoever holds it.
        if (!create && !hasSqliteHeader(file))
            throw storageError(StorageFailure::Damaged, msg, kSource, ext, file, 0, file);
        throw storageError(StorageFailure::Busy, msg, kSource, ext, file, s.commandTimeout);
    }
    throw makeError(err::CannotOpen,
                    QStringLiteral("データベース '%1' を開けません。ファイル '%2' はデータベースではないか、壊れています。(%3)")
                        .arg(shown, file, msg),
                    ext, QStringLiteral("08001"));
}

void setCaches(sqlite3* db)
{
    // A page cache of up to 64 MiB (taken as pages are used): a transaction
    // that rewrites the lines of a whole project keeps its changed pages in
    // memory instead of spilling them to the log and reading them back.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    // Temporary storage in memory: a statement inside a transaction that
    // changes many rows of a table with width checks keeps the earlier
    // content of every page it changes (to undo just that statement when a
    // check refuses a row); on disk that copy costs a write per page and
    // statement, as much as the update itself. The copy never outgrows the
    // pages the statement touches.
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    // Deleted content is cleared from the pages a change writes anyway, but
    // the pages a delete frees are not written once more only to be
    // cleared: a calculation frees the rows of the last one (hundreds of
    // thousands at a large project) before it writes its own.
    sqlite3_exec(db, "PRAGMA secure_delete = FAST", nullptr, nullptr, nullptr);
    registerSqliteFunctions(db);
}

} // namespace

std::unique_ptr<Driver> makeSqliteDriver(const ConnectionSettings& s)
{
    sqlite3* db = s.createIfMissing ? nullptr : takeIdle(QFileInfo(s.file).absoluteFilePath());
    sqlite3* holder = nullptr;
    if (db) // an idle handle takes this open's durability, whatever its last one had
        sqlite3_exec(db, s.scratch ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    else if (g_openForReading && !s.createIfMissing && !s.locateDatabase)
        db = openReader(s, holder);
    else
        db = openFile(s, s.createIfMissing);
    auto d = std::make_unique<SqliteDriver>(db, holder, s);
    if (!holder)
        d->allowReuse(s);
    return d;
}

std::unique_ptr<Connection> openForReading(const ConnectionSettings& s)
{
    if (s.backend != Backend::Sqlite)
        return Connection::open(s);
    struct Reading {
        Reading() { g_openForReading = true; }
        ~Reading() { g_openForReading = false; }
    } reading;
    return Connection::open(s);
}

HandleReuseScope::HandleReuseScope()
{
    if (g_reuseScope)
        return;
    g_reuseScope = new ReuseScopeState;
    owner_ = true;
}

HandleReuseScope::~HandleReuseScope()
{
    if (!owner_)
        return;
    ReuseScopeState* state = g_reuseScope;
    g_reuseScope = nullptr;
    for (const IdleHandle& h : state->idle)
        closeIdle(h);
    delete state;
}

void releaseIdleHandles(const QString& file)
{
    if (!g_reuseScope || file.isEmpty())
        return;
    const QString path = QFileInfo(file).absoluteFilePath();
    auto& idle = g_reuseScope->idle;
    for (auto it = idle.begin(); it != idle.end();) {
        if (it->path == path) {
            closeIdle(*it);
            it = idle.erase(it);
        } else {
            ++it;
        }
    }
}

void sqliteCreateDatabase(const ConnectionSettings& s)
{
    if (QFileInfo::exists(s.file))
        throw makeError(err::ErrorsInCommand, QStringLiteral("データベース '%1' は既に存在します。").arg(s.database.isEmpty() ? s.file : s.database),
                        SQLITE_ERROR, QStringLiteral("42000"));
    QDir().mkpath(QFileInfo(s.file).absolutePath());
    sqlite3_close_v2(openFile(s, true));
}

void sqliteDropDatabase(const ConnectionSettings& s)
{
    releaseIdleHandles(s.file);
    if (!QFileInfo::exists(s.file))
        throw makeError(err::CannotOpen, QStringLiteral("データベース '%1' がありません。").arg(s.database.isEmpty() ? s.file : s.database),
                        SQLITE_CANTOPEN, QStringLiteral("08001"));
    QFile::remove(s.file + QStringLiteral("-wal"));
    QFile::remove(s.file + QStringLiteral("-shm"));
    if (!QFile::remove(s.file))
        throw makeError(err::ErrorsInCommand, QStringLiteral("データベース ファイル '%1' を削除できません。").arg(s.file), SQLITE_IOERR,
                        QStringLiteral("HY000"));
}

bool sqliteDatabaseExists(const ConnectionSettings& s) { return QFileInfo(s.file).isFile(); }

bool addSqliteTextFunction(Connection& connection, const QString& name, int argCount, SqliteTextFunction fn)
{
    auto* d = connection.backend() == Backend::Sqlite ? dynamic_cast<SqliteDriver*>(&connection.driver()) : nullptr;
    return d && d->addTextFunction(name, argCount, std::move(fn));
}

int sqlitePageCacheSetting(Connection& connection)
{
    auto* d = connection.backend() == Backend::Sqlite ? dynamic_cast<SqliteDriver*>(&connection.driver()) : nullptr;
    return d ? d->pageCacheSetting() : 0;
}

QByteArray sqlite::pragmaText(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    QByteArray out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out.toLower();
}

bool useSqlitePageSize(Connection& connection, int bytes)
{
    auto* d = connection.backend() == Backend::Sqlite ? dynamic_cast<SqliteDriver*>(&connection.driver()) : nullptr;
    if (!d || connection.inTransaction() || bytes < 512 || bytes > 65536 || (bytes & (bytes - 1)) != 0)
        return false;
    sqlite3* db = d->handle();
    if (pragmaText(db, "PRAGMA main.page_size").toInt() >= bytes)
        return true;
    // A file in the write-ahead log keeps its page size: it leaves the log
    // for the rewrite (only a connection alone on the file can) and goes
    // back to it after.
    const QByteArray mode = pragmaText(db, "PRAGMA main.journal_mode");
    const bool wal = mode == "wal";
    if (wal && pragmaText(db, "PRAGMA main.journal_mode = DELETE") != "delete")
        return false;
    const QByteArray size = "PRAGMA main.page_size = " + QByteArray::number(bytes);
    const bool rewritten = sqlite3_exec(db, size.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
                           && sqlite3_exec(db, "VACUUM main", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (wal)
        pragmaText(db, "PRAGMA main.journal_mode = WAL");
    return rewritten && pragmaText(db, "PRAGMA main.page_size").toInt() == bytes;
}

SqlitePageCacheHold::SqlitePageCacheHold(Connection& connection, int kib) : c_(connection)
{
    if (auto* d = connection.backend() == Backend::Sqlite ? dynamic_cast<SqliteDriver*>(&connection.driver()) : nullptr) {
        // Narrowed only where the earlier limit is known, so that the end
        // can put it back.
        earlier_ = d->pageCacheSetting();
        if (earlier_ != 0)
            d->setPageCacheSetting(-std::max(kib, 1));
    }
}

SqlitePageCacheHold::~SqlitePageCacheHold()
{
    if (earlier_ == 0 || !c_.isOpen())
        return;
    if (auto* d = dynamic_cast<SqliteDriver*>(&c_.driver()))
        d->setPageCacheSetting(earlier_);
}

} // namespace platform::db
