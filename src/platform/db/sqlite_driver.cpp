// The SQLite backend: the driver over one connection (transactions, the
// log copy, attached databases, the command time-out).
#include "platform/db/sqlite_driver_p.h"

namespace platform::db::sqlite {

SqliteDriver::SqliteDriver(sqlite3* db, sqlite3* logHolder, ConnectionSettings s) : db_(db), logHolder_(logHolder), s_(std::move(s))
{
    // Sets the limit before the progress handler, which reads it, is installed.
    setCommandTimeout(s_.commandTimeout);
    // Called about every 4000 steps of SQLite's virtual machine. SQLite keeps the plain pointer to
    // this object, so the object must stay at its address while the handler is set.
    sqlite3_progress_handler(db_, 4000, &SqliteDriver::progress, this);
}

SqliteDriver::~SqliteDriver()
{
    // The copying thread writes to a member of this object when it ends, and a thread still
    // joinable at its destruction would end the program.
    waitForLogCopy();
    sqlite3_finalize(versionStatement_);
    sqlite3_finalize(tempVersionStatement_);
    sqlite3_finalize(dataVersionStatement_);
    sqlite3_finalize(checksIgnoredStatement_);
    sqlite3_finalize(createByRow_);
    sqlite3_finalize(createByName_);
    for (const auto& [sql, st] : insertStatements_)
        sqlite3_finalize(st);
    // keepIdle() is asked just for a reusable handle; when it returns true the handle stays open.
    // The statements are finalized before this, so none stays behind on it.
    if (!(reusable_ && keepIdle()))
        sqlite3_close_v2(db_);
    // Closed after the reading handle: as the file's last writer it
    // writes the log back and removes it and its index.
    sqlite3_close_v2(logHolder_);
}

// Prepares the statement at the first call and keeps it in the caller's member for later ones. A
// failed prepare leaves the member null, so the next call tries again.
std::optional<long long> SqliteDriver::versionBy(sqlite3_stmt*& st, const char* sql)
{
    if (!st && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
        return std::nullopt;
    }
    std::optional<long long> v;
    if (sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    // Ends the statement's read at once; left on its row it would hold a read transaction open.
    sqlite3_reset(st);
    return v;
}

bool SqliteDriver::addTextFunction(const QString& name, int argCount, SqliteTextFunction fn)
{
    reusable_ = false; // the function stays with the handle
    // SQLite owns this copy from here on and deletes it through the last callback, which it also
    // calls when the registration fails. The function is registered as deterministic, so it must
    // give equal results for equal arguments.
    auto* held = new SqliteTextFunction(std::move(fn));
    const int rc = sqlite3_create_function_v2(
        db_, name.toUtf8().constData(), argCount, SQLITE_UTF16 | SQLITE_DETERMINISTIC, held, &SqliteDriver::callText,
        nullptr, nullptr, [](void* p) { delete static_cast<SqliteTextFunction*>(p); });
    return rc == SQLITE_OK;
}

std::unique_ptr<DriverStatement> SqliteDriver::prepare(const QString& translated)
{
    const QString sql = sqliteSequentialMarks(translated);
    sqlite3_stmt* st = nullptr;
    // The length is in bytes, two for each UTF-16 unit.
    const int rc = sqlite3_prepare16_v3(db_, sql.utf16(), static_cast<int>(sql.size() * 2), 0, &st, nullptr);
    if (rc != SQLITE_OK) {
        Error e = sqliteError(db_, rc, timeoutSeconds_);
        sqlite3_finalize(st);
        throw e;
    }
    // Text that is blank or holds nothing but comments compiles without error to a null statement.
    if (!st)
        throw Error(err::ErrorsInCommand, QStringLiteral("空のステートメントです。"), kSource);
    return std::make_unique<SqliteStatement>(*this, db_, st);
}

void SqliteDriver::exec(const QString& sql)
{
    auto st = prepare(sql);
    st->execute();
    // SQLite does its work as the statement is stepped, so the rows are read to the end and
    // dropped.
    while (st->next()) {
    }
}

void SqliteDriver::beginWrite()
{
    beganWrite_ = true;
    ++transactionSerial_;
    // The queue is looked up once per connection. A database without a file has an empty name
    // here, so writers_ stays null and the first try below is left out.
    if (!writersLooked_) {
        writersLooked_ = true;
        const char* file = sqlite3_db_filename(db_, "main");
        if (file && *file)
            writers_ = WriterQueue::ofFile(QFile::decodeName(file));
    }
    if (writers_) {
        // A first try at once, without waiting: a free lock is taken by
        // whoever comes; a held one is waited for in turn.
        sqlite3_busy_handler(db_, nullptr, nullptr);
        const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Puts back the waiting that was switched off for the first try, whatever its outcome.
        setBusyTime(db_, timeoutSeconds_);
        if (rc == SQLITE_OK)
            return;
        // (any other failure is the try below's to report)
    }
    const auto now = std::chrono::steady_clock::now();
    // The turn is held until this function returns, so the BEGIN below runs within it. A time-out
    // of 0 or less sets no deadline.
    const WriterTurn turn(writers_.get(), timeoutSeconds_ > 0 ? now + std::chrono::seconds(timeoutSeconds_)
                                                              : std::chrono::steady_clock::time_point::max());
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

// The write lock of the whole file, waited for up to the busy time-out.
void SqliteDriver::beginWithUpdateLock(const QString&) { beginWrite(); }

void SqliteDriver::commit()
{
    // The commit comes first, as SQLite does not detach a database that is part of an open
    // transaction.
    exec(QStringLiteral("COMMIT"));
    detachAll();
}

void SqliteDriver::copyLogBeside(bool on)
{
    if (on == logBeside_)
        return;
    if (on) {
        // The connection's own limit (pages), kept for the way back.
        if (const QByteArray limit = pragmaText(db_, "PRAGMA main.wal_autocheckpoint"); !limit.isEmpty())
            logLimit_ = limit.toInt();
        // (the hook takes the place of the connection's own copy)
        sqlite3_wal_hook(db_, &SqliteDriver::logWritten, this);
    } else {
        // SQLite has one slot for the log hook, so setting the limit again also removes
        // logWritten.
        sqlite3_wal_autocheckpoint(db_, logLimit_);
    }
    logBeside_ = on;
}

void SqliteDriver::waitForLogCopy()
{
    if (logCopy_.joinable())
        logCopy_.join();
}

void SqliteDriver::rollback()
{
    // SQLite rolls back by itself after some errors, and a second ROLLBACK would then fail.
    if (!sqlite3_get_autocommit(db_))
        exec(QStringLiteral("ROLLBACK"));
    // (a schema change undone takes the schema back to a version the
    // kept answers may not have been read at)
    rowIdUndo_ = {};
    countedWidths_ = {};
    detachAll();
}

// One limit serves both kinds of waiting: the busy time for a lock held elsewhere, and the
// progress handler for a statement that runs too long.
void SqliteDriver::setCommandTimeout(int seconds)
{
    timeoutSeconds_ = seconds;
    setBusyTime(db_, seconds);
}

// The coarse clock is cheap to read and exact to a few milliseconds, enough for a limit in whole
// seconds that is checked very often.
std::chrono::nanoseconds SqliteDriver::coarseNow()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

QString SqliteDriver::qualifierFor(const QString& database)
{
    // The folded key lets different spellings of a name share one attachment; the alias stays the
    // spelling that came first.
    const QString key = textfold::identifierFold(database);
    if (auto it = attached_.constFind(key); it != attached_.constEnd())
        return quoteIdent(*it);
    const QString file = s_.locateDatabase ? s_.locateDatabase(database) : QString();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        throw makeError(err::CannotOpen, QStringLiteral("データベース '%1' を開けません。").arg(database), SQLITE_CANTOPEN,
                        QStringLiteral("08001"));
    const QString alias = database;
    attach(QFileInfo(file).absoluteFilePath(), alias);
    // Entered after the attach, so a failed one leaves no entry behind.
    attached_.insert(key, alias);
    return quoteIdent(alias);
}

QString SqliteDriver::qualifierForFile(const QString& file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    // The leading control character keeps paths apart from the folded database names in the same
    // map.
    const QString key = QStringLiteral("\x01") + path;
    if (auto it = attached_.constFind(key); it != attached_.constEnd())
        return quoteIdent(*it);
    if (!QFileInfo(path).isFile())
        throw makeError(err::CannotOpen, QStringLiteral("ファイル '%1' を開けません。").arg(file), SQLITE_CANTOPEN,
                        QStringLiteral("08001"));
    // The number goes up with each new file, so an alias is not reused while an earlier one is
    // still attached.
    const QString alias = QStringLiteral("tev_file%1").arg(++fileAliases_);
    attach(path, alias);
    attached_.insert(key, alias);
    return quoteIdent(alias);
}

void SqliteDriver::statementFinished()
{
    if (!inTransaction() && attachHolds_ == 0)
        detachAll();
}

void SqliteDriver::holdAttached(bool hold)
{
    // Holds are counted and can nest; a release too many stops at 0.
    attachHolds_ = std::max(0, attachHolds_ + (hold ? 1 : -1));
    if (attachHolds_ == 0 && !inTransaction())
        detachAll();
}

Driver::AttachedView SqliteDriver::attachedView(const QString& schema)
{
    const QByteArray name = schema.toUtf8();
    // Outside a transaction, or before the transaction has touched this schema, a read still sees
    // the newest state.
    if (sqlite3_get_autocommit(db_) || sqlite3_txn_state(db_, name.constData()) == SQLITE_TXN_NONE)
        return AttachedView::Current;
    return beganWrite_ ? AttachedView::FixedAtBegin : AttachedView::FixedAtRead;
}

std::optional<long long> SqliteDriver::rowsVersion()
{
    // (the file's data version moves with the commits of other connections,
    // the count of changed rows with this connection's own writes)
    const std::optional<long long> others = versionBy(dataVersionStatement_, "PRAGMA main.data_version");
    if (!others)
        return std::nullopt;
    // The file's version sits above the low 40 bits, which take the change count: version 3 with 5
    // changes gives 3298534883333. The result is meant to be compared for equality, not order.
    return (*others << 40) ^ static_cast<long long>(sqlite3_total_changes64(db_));
}

int SqliteDriver::pageCacheSetting() { return pragmaText(db_, "PRAGMA main.cache_size").toInt(); }

void SqliteDriver::setPageCacheSetting(int setting)
{
    if (setting == 0)
        return;
    const QByteArray sql = "PRAGMA main.cache_size = " + QByteArray::number(setting);
    sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
}

void SqliteDriver::callText(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    constexpr int kMaxArgs = 8;
    if (argc > kMaxArgs)
        return sqlite3_result_error(ctx, "too many arguments", -1);
    SqliteTextArg args[kMaxArgs];
    for (int i = 0; i < argc; ++i) {
        // The type is read before the text, since a conversion to text can change the type SQLite
        // reports.
        const int type = sqlite3_value_type(argv[i]);
        args[i].isNull = type == SQLITE_NULL;
        args[i].isText = type == SQLITE_TEXT;
        if (!args[i].isNull)
            args[i].text = textArg(argv[i]);
    }
    const auto& fn = *static_cast<SqliteTextFunction*>(sqlite3_user_data(ctx));
    const std::optional<QString> r = fn(std::span<const SqliteTextArg>(args, static_cast<size_t>(argc)));
    if (!r)
        return sqlite3_result_null(ctx);
    resultText(ctx, *r);
}

int SqliteDriver::progress(void* self)
{
    auto* d = static_cast<SqliteDriver*>(self);
    if (d->timeoutSeconds_ <= 0)
        return 0;
    // A result other than 0 makes SQLite interrupt the running statement.
    return coarseNow() - d->started_ > std::chrono::seconds(d->timeoutSeconds_) ? 1 : 0;
}

void SqliteDriver::attach(const QString& path, const QString& alias)
{
    auto st = prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdent(alias)));
    // The path goes in as an encoded file URI, so characters such as ? or # in it are not read as
    // URI syntax. With mode=rw a missing file is an error instead of being created.
    st->bind(0, QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
    st->execute();
}

void SqliteDriver::detachAll()
{
    for (auto it = attached_.begin(); it != attached_.end();) {
        const QByteArray sql = (QStringLiteral("DETACH DATABASE ") + quoteIdent(*it)).toUtf8();
        if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
            it = attached_.erase(it);
        else
            ++it; // a statement still reads it: detached at the next chance
    }
}

void SqliteDriver::copyLogPassively(sqlite3* c)
{
    // The wait doubles from 1 ms and ends once it exceeds kLogCopyWaitMs, so all sleeps together
    // stay below twice that limit. A passive copy does not block others, but it may stop short
    // because of a reader; it is repeated until the whole log is copied or another error comes.
    for (int wait = 1;; wait *= 2) {
        int log = -1, copied = -1;
        const int rc = sqlite3_wal_checkpoint_v2(c, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
        if ((rc != SQLITE_OK && rc != SQLITE_BUSY) || (rc == SQLITE_OK && copied >= log) || wait > kLogCopyWaitMs)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
}

int SqliteDriver::logWritten(void* self, sqlite3*, const char* database, int pages)
{
    auto* d = static_cast<SqliteDriver*>(self);
    // While a copy is running the commit goes on without starting another; the log keeps its
    // pages, and a later commit over the limit starts the next one.
    if (std::strcmp(database, "main") != 0 || d->logLimit_ <= 0 || pages < d->logLimit_ || d->logCopying_.load())
        return SQLITE_OK;
    // The flag is already clear, so the old thread is at its end and the join is short. It is
    // needed because assigning to a joinable thread ends the program.
    d->waitForLogCopy();
    const char* name = sqlite3_db_filename(d->db_, "main");
    if (!name || !*name)
        return SQLITE_OK;
    d->logCopying_.store(true);
    // The file name and the time-out are copied, so the thread does not read members that may
    // change. The one thing it shares is the flag, which the destructor's wait keeps alive.
    d->logCopy_ = std::thread([file = QByteArray(name), seconds = d->timeoutSeconds_, done = &d->logCopying_] {
        sqlite3* c = nullptr;
        // (a read of the header first: a connection that has read nothing
        // has not found the log yet, and its copy would do nothing)
        if (sqlite3_open_v2(file.constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            setBusyTime(c, seconds);
            if (sqlite3_exec(c, "PRAGMA main.schema_version", nullptr, nullptr, nullptr) == SQLITE_OK)
                copyLogPassively(c);
        }
        // SQLite can hand out a handle even when opening fails, so it is closed in both cases, and
        // the flag is cleared last.
        sqlite3_close_v2(c);
        done->store(false);
    });
    return SQLITE_OK;
}

} // namespace platform::db::sqlite
