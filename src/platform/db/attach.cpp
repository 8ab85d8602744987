#include "platform/db/attach.h"

#include "platform/db/storage_errors.h"

#include "platform/progress.h"

#include "platform/db/recordset_impl.h"
#include "platform/db/sqlite_driver.h"
#include "platform/file_modes.h"
#include "platform/paths.h"
#include "platform/textfold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <sqlite3.h>

#include <cerrno>

namespace platform::db {

namespace {

const QByteArray kSqliteHeader("SQLite format 3", 16); // with its NUL
const QByteArray kStubMagic("TEVQZ attached database");
const QString kSource = QStringLiteral("attach");

Error failure(const QString& text, long number = err::CannotOpen)
{
    return Error(number, text, kSource);
}

QString bracketed(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

// A file name beside `path` for a copy in progress.
QString workName(const QString& path, const char* what)
{
    return paths::workFileFor(path, QLatin1String(what));
}

void removeSqliteFiles(const QString& file)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    QFile::remove(file + QStringLiteral("-journal"));
}

// Puts `from` in the place of `to` in one step (a file already at `to` is replaced).
void replaceFile(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw failure(QStringLiteral("ファイル '%1' を置き換えられません。").arg(to), err::ErrorsInCommand);
}

class RawSqlite {
public:
    RawSqlite(const QString& file, bool create)
    {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        const bool made = create && !QFileInfo::exists(file);
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, flags, nullptr) != SQLITE_OK)
            throw failure(QStringLiteral("データベース ファイル '%1' を開けません。(%2)").arg(file, message()));
        if (made)
            QFile::setPermissions(file, filemodes::newFilePermissions());
        sqlite3_busy_timeout(db_, 2000);
    }
    ~RawSqlite() { sqlite3_close_v2(db_); }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;
    sqlite3* get() const { return db_; }
    QString message() const { return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString(); }
    // The first column of the statement's first row as text.
    QString pragma(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        QString out;
        const int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        int step = rc == SQLITE_OK ? sqlite3_step(st) : rc;
        if (step == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            throw failure(message(), err::ErrorsInCommand);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

ColumnDef columnFrom(const ColumnInfo& ci, bool keepNullable)
{
    ColumnDef d;
    d.name = ci.name;
    d.type = ci.type;
    d.size = ci.size;
    d.precision = ci.precision;
    d.scale = ci.scale;
    d.nullable = !keepNullable || ci.nullable;
    return d;
}

TableDef tableFromCatalogue(Connection& c, const QString& table)
{
    TableDef t;
    t.name = table;
    for (const ColumnInfo& ci : c.tableColumns(table))
        t.columns.push_back(columnFrom(ci, true));
    t.primaryKey = c.driver().primaryKey(table);
    // The catalogue lists the key's own index among the indexes.
    for (IndexDef& ix : c.driver().indexes(table))
        if (!t.primaryKey || ix.name != t.primaryKey->name)
            t.indexes.push_back(std::move(ix));
    return t;
}

// The table as the shape gives it, with the columns only the source has.
TableDef tableFor(Connection& from, const QString& table, const DatabaseShape& shape)
{
    const TableDef* known = shape.def ? shape.def->table(table) : nullptr;
    if (!known)
        return tableFromCatalogue(from, table);
    TableDef t = *known;
    for (const ColumnInfo& ci : from.tableColumns(table))
        if (!t.column(ci.name))
            t.columns.push_back(columnFrom(ci, false)); // added later: rows of the other side may lack it
    return t;
}

// Which of `tables` hold a row (folded names), asked in one statement for
// as many tables as one select list takes, not one question a table.
QSet<QString> tablesWithRows(Connection& c, const QStringList& tables)
{
    QSet<QString> out;
    constexpr qsizetype kPerQuestion = 400;
    for (qsizetype from = 0; from < tables.size(); from += kPerQuestion) {
        const QStringList part = tables.mid(from, kPerQuestion);
        QStringList cells;
        for (const QString& t : part)
            cells << QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %1) THEN 1 ELSE 0 END").arg(bracketed(t));
        const RowArray row = c.query(QStringLiteral("SELECT ") + cells.join(QStringLiteral(", ")))->getRows(1);
        for (qsizetype i = 0; i < part.size(); ++i)
            if (row.rowCount > 0 && row.at(static_cast<int>(i), 0).toInt() != 0)
                out.insert(textfold::identifierFold(part[i]));
    }
    return out;
}

// The rows of `table` copied into `target`, which gives up its own first
// (when it holds any: `targetHasRows`). A source without rows is not read.
void copyRows(Connection& from, Connection& to, const QString& table, const QString& target, bool sourceHasRows,
              bool targetHasRows)
{
    const auto targetColumns = to.tableColumns(target);
    QStringList columns;
    for (const ColumnInfo& ci : from.tableColumns(table))
        for (const ColumnInfo& ti : targetColumns)
            if (textfold::identifierFold(ti.name) == textfold::identifierFold(ci.name)) {
                columns << ti.name;
                break;
            }
    if (targetHasRows)
        to.execute(QStringLiteral("DELETE FROM ") + bracketed(target));
    if (columns.isEmpty() || !sourceHasRows)
        return;
    QStringList select;
    for (const QString& c : columns)
        select << bracketed(c);
    // One insert for the whole table, its rows read a chunk at a time as the
    // insert asks for them: a server loads the rows sent while the next are
    // read, rather than each chunk waiting for the one before. The count
    // first (neither side changes under the copy), so that the insert knows
    // how many rows come.
    const Value count = from.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + bracketed(table));
    const size_t rowCount = count.isNull() ? 0 : static_cast<size_t>(count.toInt());
    auto rs = from.query(QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                         bracketed(table));
    const auto changed = [&] {
        return failure(QStringLiteral("テーブル '%1' の行が複写中に変わりました。").arg(table), err::ErrorsInCommand);
    };
    RowArray chunk;
    int next = 0;
    to.bulkInsert(target, columns, rowCount, [&](size_t) {
        if (next == chunk.rowCount) {
            chunk = rs->getRows(2000);
            next = 0;
            if (chunk.rowCount == 0)
                throw changed();
        }
        // The chunk's cells lie row after row.
        return std::span<const Value>(chunk.cells.data() + static_cast<size_t>(next++) * static_cast<size_t>(chunk.fieldCount),
                                      static_cast<size_t>(chunk.fieldCount));
    });
    if (next < chunk.rowCount || (!rs->eof() && rs->getRows(1).rowCount > 0))
        throw changed();
}

// PostgreSQL counters take up after the highest copied value (SQLite's do by themselves).
void continueCounters(Connection& to, const TableDef& t)
{
    if (to.backend() != Backend::Postgres)
        return;
    for (const ColumnDef& c : t.columns) {
        if (!c.identity)
            continue;
        const Value top = to.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(bracketed(c.name), bracketed(t.name)));
        const long long next = (top.isNull() || top.isEmpty()) ? 1 : top.toInt() + 1;
        to.driver().exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3")
                             .arg(quoteIdent(t.name), quoteIdent(c.name))
                             .arg(next));
    }
}

QString currentSchema(Connection& c)
{
    auto st = c.driver().prepare(QStringLiteral("SELECT current_schema()"));
    st->execute();
    return st->next() ? st->value(0).toText() : QString();
}

ConnectionSettings fileSettings(const ConnectionSettings& s, const QString& file, bool create)
{
    ConnectionSettings f;
    f.backend = Backend::Sqlite;
    f.database = s.database;
    f.file = file;
    f.createIfMissing = create;
    f.commandTimeout = s.commandTimeout;
    return f;
}

// The stub naming database `s` on its server, under the schema it has there.
AttachedStub stubFor(const ConnectionSettings& s, const QString& serverName, const QString& schema)
{
    AttachedStub stub;
    stub.server = serverName;
    stub.host = s.host;
    stub.port = s.port;
    stub.serverDatabase = s.serverDatabase;
    stub.schema = schema;
    stub.database = s.database;
    return stub;
}

} // namespace

bool isSqliteFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(kSqliteHeader.size()) == kSqliteHeader;
}

std::optional<AttachedStub> readStub(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024)
        return std::nullopt;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != kStubMagic)
        return std::nullopt;
    AttachedStub s;
    for (const QByteArray& raw : lines.mid(1)) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("server")) s.server = value;
        else if (key == QLatin1String("host")) s.host = value;
        else if (key == QLatin1String("port")) s.port = value.toInt();
        else if (key == QLatin1String("serverDatabase")) s.serverDatabase = value;
        else if (key == QLatin1String("schema")) s.schema = value;
        else if (key == QLatin1String("database")) s.database = value;
    }
    return s;
}

void writeStub(const QString& path, const AttachedStub& s)
{
    // Values are single lines: a line break in a name would start a key of its own.
    auto line = [](const char* key, const QString& v) {
        QString one = v;
        one.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        return QByteArray(key) + '=' + one.toUtf8() + '\n';
    };
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw failure(QStringLiteral("ファイル '%1' を書き込めません。").arg(path), err::ErrorsInCommand);
    f.write(kStubMagic + '\n');
    f.write(line("server", s.server));
    f.write(line("host", s.host));
    f.write(line("port", QString::number(s.port)));
    f.write(line("serverDatabase", s.serverDatabase));
    f.write(line("schema", s.schema));
    f.write(line("database", s.database));
    if (!f.commit())
        throw failure(QStringLiteral("ファイル '%1' を書き込めません。").arg(path), err::ErrorsInCommand);
}

void copyDatabaseContents(Connection& from, Connection& to, const DatabaseShape& shape)
{
    const QStringList tables = from.driver().tables();
    // Neither side changes under the copy but by it: the catalogue is read
    // once a side, not again for every question about every table.
    Connection::CatalogueHold holdFrom(from);
    Connection::CatalogueHold holdTo(to);
    to.beginWriteTrans();
    // The keys of the tables made for the rows are built once the rows are
    // in (as are those of a database the caller built for them with keys
    // deferred).
    to.deferKeys(true);
    try {
        // The tables the target lacks are made first, all of them, so that
        // its catalogue is read once before and once after them.
        std::vector<TableDef> targets;
        std::vector<size_t> missing;
        QHash<QString, QString> made; // folded source name -> the target table made for it
        for (const QString& table : tables) {
            TableDef t = tableFor(from, table, shape);
            const QString folded = textfold::identifierFold(table);
            if (const auto stored = to.storedTableName(table)) {
                t.name = *stored;
            } else if (const auto it = made.constFind(folded); it != made.constEnd()) {
                t.name = *it;
            } else {
                made.insert(folded, t.name);
                missing.push_back(targets.size());
            }
            targets.push_back(std::move(t));
        }
        // Which tables hold rows, asked once a side: an empty source is not
        // read, and a target is emptied only when it holds rows (the ones
        // made here hold none; one that takes the rows of two source tables
        // gives up those of the first, as it would were it emptied each time).
        QStringList present;
        for (const TableDef& t : targets)
            present << t.name;
        present.removeDuplicates();
        for (const size_t i : missing)
            present.removeAll(targets[i].name);
        const QSet<QString> sourceRows = tablesWithRows(from, tables);
        QSet<QString> targetRows = tablesWithRows(to, present);
        if (!missing.empty()) {
            // In one step: on a server one round trip for all of them.
            DatabaseDef made;
            for (const size_t i : missing)
                made.tables.push_back(targets[i]);
            to.createDatabaseObjects(made);
        }
        for (qsizetype i = 0; i < tables.size(); ++i) {
            const TableDef& t = targets[static_cast<size_t>(i)];
            const QString target = textfold::identifierFold(t.name);
            const bool sourceHasRows = sourceRows.contains(textfold::identifierFold(tables[i]));
            copyRows(from, to, tables[i], t.name, sourceHasRows, targetRows.contains(target));
            if (sourceHasRows)
                targetRows.insert(target);
            else
                targetRows.remove(target);
        }
        to.makeDeferredKeys();
        for (const TableDef& t : targets)
            continueCounters(to, t);
        if (shape.def)
            for (const TriggerDef& tr : shape.def->triggers)
                if (to.tableExists(tr.table) && !to.triggerExists(tr.table, tr.name))
                    to.createTrigger(tr);
        if (shape.finish)
            shape.finish(to);
        to.commitTrans();
    } catch (...) {
        to.deferKeys(false);
        if (to.inTransaction())
            to.rollbackTrans();
        throw;
    }
}

QString sqliteIntegrity(const QString& file)
{
    try {
        if (!isSqliteFile(file))
            return QStringLiteral("no database: ") + file;
        RawSqlite db(file, false);
        registerSqliteFunctions(db.get());
        return db.pragma("PRAGMA integrity_check");
    } catch (const Error& e) {
        return e.description();
    }
}

namespace {

// The main file copied as it lies while a read transaction holds its
// content still: only when the file's whole content is in the main file
// (no write-ahead log frames, checked under the read transaction, after a
// checkpoint has moved what the log held). False when that cannot be had;
// the caller then copies page by page.
bool copyWholeFile(RawSqlite& src, const QString& from, const QString& work, const std::function<void()>& readerOnly)
{
    // Neither step reads the schema (parsing every table's statement is most
    // of what opening a project file costs): the header's schema version is
    // read to open the log and then to take the read snapshot, and the log is
    // emptied through the checkpoint call rather than its pragma.
    try {
        src.pragma("PRAGMA schema_version");
    } catch (const Error&) {
        return false;
    }
    const int emptied = sqlite3_wal_checkpoint_v2(src.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    readerOnly();
    if (emptied != SQLITE_OK)
        return false; // busy: the page copy reads through the log
    if (sqlite3_exec(src.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    bool copied = false;
    try {
        src.pragma("PRAGMA schema_version"); // the read snapshot
        const QFileInfo wal(from + QStringLiteral("-wal"));
        if (!wal.exists() || wal.size() == 0) {
            copied = paths::copyFileInto(from, work);
            if (copied && !reportProgress(QFileInfo(from).size())) {
                sqlite3_exec(src.get(), "COMMIT", nullptr, nullptr, nullptr);
                throw failure(kStopped, err::ErrorsInCommand);
            }
        }
    } catch (...) {
        sqlite3_exec(src.get(), "COMMIT", nullptr, nullptr, nullptr);
        throw;
    }
    sqlite3_exec(src.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (!copied)
        removeSqliteFiles(work);
    return copied;
}

// A whole copy of a file whose log was empty, not open anywhere yet, set to
// the rollback journal as `PRAGMA journal_mode = DELETE` would set it: the
// file format's write and read versions (header bytes 18 and 19) are 1 for
// the rollback journal and 2 for the log, and nothing else of the file
// depends on the mode. False when the header is neither (the caller then
// opens the copy and asks for the mode).
bool markRollbackJournal(const QString& work)
{
    QFile f(work);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray head = f.read(100);
    if (head.size() < 100 || !head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    const char write = head.at(18), read = head.at(19);
    if (write == 1 && read == 1)
        return true;
    if (write != 2 || read != 2)
        return false;
    return f.seek(18) && f.write("\x01\x01", 2) == 2 && f.flush();
}

// The pages of the source into the work file through the backup interface.
void copyPages(RawSqlite& src, const QString& from, const QString& work)
{
    RawSqlite dst(work, true);
    // A new file under a work name, renamed when whole: no journal needed
    // while its pages are written.
    dst.pragma("PRAGMA journal_mode = OFF");
    dst.pragma("PRAGMA synchronous = OFF");
    // A disk that refused the copy is named with the copy as the user knows it.
    const auto refusedBy = [&](int rc) {
        const int sys = sqlite3_system_errno(dst.get());
        return (rc & 0xff) == SQLITE_FULL       ? ENOSPC
               : (rc & 0xff) == SQLITE_READONLY ? EROFS
               : (rc & 0xff) == SQLITE_IOERR    ? (sys != 0 ? sys : EIO)
                                                : 0;
    };
    sqlite3_backup* b = sqlite3_backup_init(dst.get(), "main", src.get(), "main");
    if (!b) {
        if (const int cause = refusedBy(sqlite3_extended_errcode(dst.get())))
            throw fileError(paths::shown(paths::userPathOf(work)), cause);
        throw failure(QStringLiteral("ファイル '%1' を複写できません。(%2)").arg(from, dst.message()), err::ErrorsInCommand);
    }
    int rc;
    // The pages copied are reported as bytes to the running progress observer.
    const qint64 fileSize = QFileInfo(from).size();
    int reported = 0;
    bool stopped = false;
    while ((rc = sqlite3_backup_step(b, 4096)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        const int pages = sqlite3_backup_pagecount(b) - sqlite3_backup_remaining(b);
        if (pages > reported && sqlite3_backup_pagecount(b) > 0) {
            const qint64 bytes = fileSize * (pages - reported) / sqlite3_backup_pagecount(b);
            reported = pages;
            if (!reportProgress(bytes)) {
                stopped = true;
                break;
            }
        }
        sqlite3_sleep(rc == SQLITE_OK ? 0 : 20);
    }
    sqlite3_backup_finish(b);
    if (stopped)
        throw failure(kStopped, err::ErrorsInCommand);
    if (const int cause = refusedBy(rc))
        throw fileError(paths::shown(paths::userPathOf(work)), cause);
    if (rc != SQLITE_DONE)
        throw failure(QStringLiteral("ファイル '%1' を複写できません。(%2)").arg(from, QString::fromUtf8(sqlite3_errstr(rc))),
                      err::ErrorsInCommand);
}

} // namespace

void copySqliteFile(const QString& from, const QString& to, const std::function<void()>& readerOnly)
{
    // (told once, at the latest when the copy ends)
    bool told = false;
    const std::function<void()> tell = [&] {
        if (!told && readerOnly) {
            told = true;
            readerOnly();
        }
    };
    struct TellAtEnd {
        const std::function<void()>& f;
        ~TellAtEnd() { f(); }
    };
    const TellAtEnd atEnd{tell};
    if (QFileInfo::exists(to))
        throw failure(QStringLiteral("ファイル '%1' は既に存在します。").arg(to), err::ErrorsInCommand);
    if (!isSqliteFile(from))
        throw failure(QStringLiteral("ファイル '%1' はデータベースではありません。").arg(from));
    const QString work = workName(to, "copy");
    removeSqliteFiles(work);
    try {
        {
            RawSqlite src(from, false);
            if (!copyWholeFile(src, from, work, tell)) {
                tell(); // (the backup interface only reads the file)
                copyPages(src, from, work);
            }
        }
        // The copy stands alone: no log beside it.
        if (!markRollbackJournal(work)) {
            RawSqlite dst(work, false);
            if (dst.pragma("PRAGMA journal_mode = DELETE").compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
                throw failure(QStringLiteral("ファイル '%1' を複写できません。").arg(from), err::ErrorsInCommand);
        }
        if (QFileInfo::exists(to) || !QFile::rename(work, to))
            throw failure(QStringLiteral("ファイル '%1' を作成できません。").arg(to), err::ErrorsInCommand);
    } catch (...) {
        removeSqliteFiles(work);
        throw;
    }
}

std::optional<bool> sqliteHasColumn(const QString& file, const QString& table, const QString& column)
{
    if (!isSqliteFile(file))
        return std::nullopt;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return std::nullopt;
    }
    sqlite3_busy_timeout(db, 2000);
    std::optional<bool> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK) {
        QString stored;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (textfold::identifierFold(name) == textfold::identifierFold(table))
                stored = name;
        }
        sqlite3_finalize(st);
        if (!stored.isEmpty()) {
            const QByteArray sql = QStringLiteral("SELECT name FROM pragma_table_info('%1')")
                                       .arg(QString(stored).replace(u'\'', QStringLiteral("''")))
                                       .toUtf8();
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
                out = false;
                while (sqlite3_step(st) == SQLITE_ROW)
                    if (textfold::identifierFold(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))) ==
                        textfold::identifierFold(column))
                        out = true;
                sqlite3_finalize(st);
            }
        }
    }
    sqlite3_close_v2(db);
    return out;
}

void releaseSqliteFile(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return;
    releaseIdleHandles(file); // this thread's idle handles do not make the file in use
    RawSqlite db(file, false);
    sqlite3_busy_timeout(db.get(), 0);
    const QString mode = db.pragma("PRAGMA journal_mode");
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
        db.pragma("PRAGMA wal_checkpoint(TRUNCATE)");
        QString now;
        try {
            now = db.pragma("PRAGMA journal_mode = DELETE");
        } catch (const Error&) {
        }
        if (now.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            throw failure(QStringLiteral("データベース ファイル '%1' は使用中です。").arg(QFileInfo(file).fileName()),
                          err::ErrorsInCommand);
    }
}

void snapshotToFile(const ConnectionSettings& s, const QString& target, const DatabaseShape& shape)
{
    if (s.backend == Backend::Sqlite) {
        copySqliteFile(s.file, target);
        return;
    }
    if (QFileInfo::exists(target))
        throw failure(QStringLiteral("ファイル '%1' は既に存在します。").arg(target), err::ErrorsInCommand);
    const QString work = workName(target, "export");
    removeSqliteFiles(work);
    try {
        {
            auto from = Connection::open(s);
            // One snapshot for every table: what another session commits
            // meanwhile is either wholly in the copy or not at all. The
            // session's transactions read at one moment and write nothing
            // (a connection taken again from the pool starts from its
            // defaults), and the copy reads inside the layer's own
            // transaction: a transaction begun behind the layer's back
            // would be ended by the first read it makes through a cursor
            // of its own, and every table after it read at a later moment.
            from->driver().exec(
                QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
            // The tables are locked for reading before the snapshot is
            // taken (at the transaction's first read): a table emptied by
            // TRUNCATE in a transaction committed after the snapshot would
            // read as empty, so such a transaction is waited for, or waits.
            const QStringList tables = from->driver().tables();
            from->beginTrans();
            try {
                if (!tables.isEmpty()) {
                    QStringList names;
                    for (const QString& t : tables)
                        names << quoteIdent(t);
                    from->driver().exec(QStringLiteral("LOCK TABLE ") + names.join(QStringLiteral(", ")) +
                                        QStringLiteral(" IN ACCESS SHARE MODE"));
                }
                auto to = Connection::open(fileSettings(s, work, true));
                copyDatabaseContents(*from, *to, shape);
                to->close();
            } catch (...) {
                try {
                    from->rollbackTrans();
                } catch (...) {
                }
                throw;
            }
            from->commitTrans();
        }
        releaseSqliteFile(work);
        if (QFileInfo::exists(target) || !QFile::rename(work, target))
            throw failure(QStringLiteral("ファイル '%1' を作成できません。").arg(target), err::ErrorsInCommand);
    } catch (...) {
        removeSqliteFiles(work);
        throw;
    }
}

bool isAttached(const ConnectionSettings& s, const QString& dataFile)
{
    if (s.backend == Backend::Sqlite)
        return isSqliteFile(dataFile);
    return databaseExists(s);
}

void detachDatabase(const ConnectionSettings& s, const QString& dataFile, const DatabaseShape& shape)
{
    if (s.backend == Backend::Sqlite) {
        releaseSqliteFile(dataFile);
        return;
    }
    if (!databaseExists(s))
        return;
    const auto stub = readStub(dataFile);
    if (QFileInfo::exists(dataFile) && !stub)
        throw failure(QStringLiteral("データベース '%1' のファイル '%2' は既にデータを持っています。").arg(s.database, dataFile),
                      err::ErrorsInCommand);
    const QString work = workName(dataFile, "detach");
    removeSqliteFiles(work);
    snapshotToFile(s, work, shape);
    try {
        replaceFile(work, dataFile);
    } catch (...) {
        removeSqliteFiles(work);
        throw;
    }
    try {
        dropDatabase(s);
    } catch (...) {
        // Still attached: the stub goes back in place of the copy.
        if (stub)
            writeStub(dataFile, *stub);
        else
            QFile::remove(dataFile);
        throw;
    }
}

namespace {

// True when the file holds the tables of `def` and no other, and none of
// them a column that `def` lacks: then the tables made from `def` are the
// ones a copy table by table would make.
bool holdsJustTheTables(Connection& from, const DatabaseDef& def)
{
    QStringList tables = from.driver().tables();
    if (tables.size() != static_cast<qsizetype>(def.tables.size()))
        return false;
    for (const QString& table : tables) {
        const TableDef* known = def.table(table);
        if (!known)
            return false;
        for (const ColumnInfo& ci : from.driver().columns(table))
            if (!known->column(ci.name))
                return false;
    }
    return true;
}

} // namespace

void attachDatabase(const ConnectionSettings& s, const QString& dataFile, const QString& serverName,
                    const DatabaseShape& shape)
{
    if (!QFileInfo(dataFile).isFile())
        throw failure(QStringLiteral("データベース '%1' のファイル '%2' がありません。").arg(s.database, dataFile));
    if (!isSqliteFile(dataFile)) {
        if (readStub(dataFile))
            throw failure(QStringLiteral("データベース '%1' は既にアタッチされています。").arg(s.database), err::ErrorsInCommand);
        throw failure(QStringLiteral("ファイル '%1' はデータベースではありません。").arg(dataFile));
    }
    if (s.backend == Backend::Sqlite) {
        // Opening checks the file and puts it in WAL mode.
        auto c = Connection::open(fileSettings(s, dataFile, false));
        c->driver().tables();
        c->close();
        return;
    }
    if (databaseExists(s))
        throw failure(QStringLiteral("データベース '%1' は既にアタッチされています。").arg(s.database), err::ErrorsInCommand);
    createDatabase(s);
    try {
        QString schema;
        {
            auto to = Connection::open(s);
            auto from = Connection::open(fileSettings(s, dataFile, false));
            if (shape.build && shape.def && holdsJustTheTables(*from, *shape.def)) {
                // Its keys wait for the rows the copy brings.
                to->deferKeys(true);
                shape.build(*to);
            }
            copyDatabaseContents(*from, *to, shape);
            from->close();
            schema = currentSchema(*to);
        }
        releaseSqliteFile(dataFile);
        writeStub(dataFile, stubFor(s, serverName, schema));
    } catch (...) {
        try {
            dropDatabase(s);
        } catch (...) {
        }
        throw;
    }
}

bool adoptDatabase(const ConnectionSettings& s, const QString& dataFile, const QString& serverName)
{
    if (s.backend == Backend::Sqlite) {
        if (!isSqliteFile(s.file))
            throw failure(QStringLiteral("データベース '%1' のファイル '%2' がありません。").arg(s.database, s.file));
        if (QFileInfo::exists(dataFile))
            throw failure(QStringLiteral("ファイル '%1' は既に存在します。").arg(dataFile), err::ErrorsInCommand);
        // Closed out first: its log must not stay behind under the old name.
        releaseSqliteFile(s.file);
        if (!QFile::rename(s.file, dataFile))
            throw failure(QStringLiteral("ファイル '%1' を '%2' に移せません。").arg(s.file, dataFile), err::ErrorsInCommand);
        return true;
    }
    if (!databaseExists(s))
        throw failure(QStringLiteral("データベース '%1' がありません。").arg(s.database));
    QString schema;
    {
        auto c = Connection::open(s);
        schema = currentSchema(*c);
    }
    const AttachedStub stub = stubFor(s, serverName, schema);
    if (QFileInfo::exists(dataFile)) {
        const auto there = readStub(dataFile);
        if (there && there->schema == stub.schema && there->serverDatabase == stub.serverDatabase)
            return false;
        throw failure(QStringLiteral("ファイル '%1' は既に存在します。").arg(dataFile), err::ErrorsInCommand);
    }
    writeStub(dataFile, stub);
    return true;
}

void unadoptDatabase(const ConnectionSettings& s, const QString& dataFile)
{
    if (s.backend == Backend::Sqlite) {
        releaseSqliteFile(dataFile);
        if (!QFile::rename(dataFile, s.file))
            throw failure(QStringLiteral("ファイル '%1' を '%2' に移せません。").arg(dataFile, s.file), err::ErrorsInCommand);
        return;
    }
    if (readStub(dataFile))
        QFile::remove(dataFile);
}

} // namespace platform::db
