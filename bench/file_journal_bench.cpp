// The journal of the project file operations against the operations it
// guards, on the project of the calculation benchmark (2,000 rooms x 60
// lines): a copy of the project and an archive read over it, each timed
// whole; beside them, in the same run, the journal alone (the records the
// operation wrote, counted through the step hook, written, moved on and
// removed again as the operation does), so that the operation without the
// journal is the difference and the ratio is the journal's share. And the
// recovery at start on an empty journal, against the bare listing of the
// share's work folder it stands on.
//
// On PostgreSQL, beside the copy and the archive read, the bare operations
// they stand on, each timed right after the operation in the same round:
// every table of the project's schema read by COPY TO STDOUT and its rows
// inserted by raw sqlite3 into a fresh file of the project file's tables
// (the copy's snapshot into a file), and the same rows sent by COPY FROM
// STDIN into the tables of a fresh database of the project's layout (the
// attach of the copy, and what an archive read loads: the project it
// replaces is set aside on the server under another name and dropped once
// the new one is attached, not copied into its file).
//
// SQLite always; PostgreSQL as well when TEV_TEST_PG names a server
// (scripts/pg-test-server.sh). Prints the times and the ratios.
#include "bare_pg.h"
#include "bench_pg.h"
#include "calc_bench_project.h"

#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "platform/db/attach.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/compressed_read.h"
#include "projects/compressed_save.h"
#include "projects/copy_rename.h"
#include "projects/file_journal.h"
#include "projects/project_files.h"
#include "projects/trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

int records = 0;
void countRecords(const QString&, int phase)
{
    if (phase >= 0)
        ++records;
}

double secondsOf(QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// The bare operations on the server (raw libpq and raw sqlite3).
struct PgBare {
    QString database;                // the project's
    QByteArray schema;               // its schema, as the last read found it
    QString fileTables;              // a SQLite file holding the project file's tables, no rows
    QString target;                  // the server's name of a fresh database of the project's layout
    std::vector<QByteArray> names;   // the project's tables that hold rows
    std::vector<QByteArray> rows;    // their rows as COPY text, from the last read

    // COPY TO STDOUT of every table with rows, each row inserted by a
    // prepared raw sqlite3 statement into a copy of `fileTables` at `work`,
    // in one transaction: seconds (the file copy before not counted).
    double copyOutInsert(const QString& work)
    {
        QFile::remove(work);
        QFile::copy(fileTables, work);
        schema = bench::bare::RawPg().schemaOf(database); // an archive read makes the project anew
        PGconn* pg = PQconnectdb(qgetenv("TEV_TEST_PG").constData());
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(work).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        platform::db::registerSqliteFunctions(db);
        QElapsedTimer t;
        t.start();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        rows.assign(names.size(), QByteArray());
        for (size_t k = 0; k < names.size(); ++k) {
            const QByteArray& table = names[k];
            PGresult* r = PQexec(pg, ("COPY \"" + schema + "\".\"" + table + "\" TO STDOUT").constData());
            PQclear(r);
            sqlite3_stmt* st = nullptr;
            int fields = 0;
            char* line = nullptr;
            int len = 0;
            QByteArray field;
            while ((len = PQgetCopyData(pg, &line, 0)) > 0) {
                rows[k].append(line, len);
                if (!st) {
                    fields = static_cast<int>(QByteArrayView(line, len).count('\t')) + 1;
                    QByteArray marks;
                    for (int i = 0; i < fields; ++i)
                        marks += i ? ",?" : "?";
                    if (sqlite3_prepare_v2(db, ("INSERT INTO \"" + table + "\" VALUES (" + marks + ")").constData(), -1, &st,
                                           nullptr) != SQLITE_OK)
                        std::printf("bare insert into %s: %s\n", table.constData(), sqlite3_errmsg(db));
                }
                bench::calcproject::bindCopyLine(st, line, len, field);
                PQfreemem(line);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            while ((r = PQgetResult(pg)))
                PQclear(r);
            sqlite3_finalize(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        const double secs = secondsOf(t);
        sqlite3_close(db);
        PQfinish(pg);
        QFile::remove(work);
        return secs;
    }

    // The rows of the last read sent by COPY FROM STDIN into the same tables
    // of `target`, emptied first, in a transaction that is rolled back:
    // seconds of the COPYs alone.
    double copyIn() const
    {
        bench::bare::RawPg pg;
        const QByteArray to = pg.schemaOf(target);
        pg.exec("BEGIN");
        for (const QByteArray& table : names)
            pg.exec("DELETE FROM \"" + to + "\".\"" + table + "\"");
        QElapsedTimer t;
        t.start();
        for (size_t k = 0; k < names.size(); ++k)
            pg.copyIn("COPY \"" + to + "\".\"" + names[k] + "\" FROM STDIN", rows[k]);
        const double secs = secondsOf(t);
        pg.exec("ROLLBACK");
        return secs;
    }
};

// The journal alone: `count` record writes of an operation of the same kind
// (the first one begins it, the others move it on), then its removal. Timed
// just before the operation, where the operation writes its first record
// (the only one synced): after it, the sync would also flush the copy's
// own data, which the operation does not wait for.
double journalAlone(const app::AppState& s, const projects::FileIntent& like, int count)
{
    QElapsedTimer t;
    t.start();
    {
        projects::JournalEntry e = projects::BeginFileOperation(s, like);
        for (int i = 1; i < count; ++i)
            e.reach(i);
    }
    return secondsOf(t);
}

struct Timed {
    double whole = 1e9, journal = 1e9;
    int records = 0;
};

void report(const char* backend, const char* what, const Timed& t)
{
    const double without = t.whole - t.journal;
    std::printf("[%s] %-28s %8.3f s; journal alone %7.4f s (%d records); without it %8.3f s; journal/without %.2f %%\n",
                backend, what, t.whole, t.journal, t.records, without, 100.0 * t.journal / without);
}

void runOne(Backend backend, const QString& root)
{
    const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    const QString tag = QStringLiteral("_j%1").arg(QCoreApplication::applicationPid());
    const auto settings = [&](const QString& db) {
        if (backend == Backend::Postgres)
            return bench::pgSettings(db + tag);
        ConnectionSettings c;
        c.database = db;
        c.file = root + QStringLiteral("/db/") + db + QStringLiteral(".MDF");
        return c;
    };
    const QString share = root + QStringLiteral("/share");
    for (const char* f : {"DATA", "TEMP", "TRASH", "PRINT"})
        QDir().mkpath(share + QStringLiteral("/TEV8SVQZ/QZ/") + QLatin1String(f));
    QDir().mkpath(root + QStringLiteral("/db"));
    const ConnectionSettings sysSettings = settings(QString::fromUtf16(schema::kBasicInfoDatabase));
    try {
        platform::db::dropDatabase(sysSettings);
    } catch (...) {
    }
    platform::db::createDatabase(sysSettings);
    auto sys = Connection::open(sysSettings);
    for (const auto& t : schema::basicInfoSystemTables())
        sys->createTable(t);

    app::AppState s;
    s.cnSystem = sys.get();
    s.loginName = QStringLiteral("bench");
    s.shareRoot = share;
    s.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");
    s.serverName = backend == Backend::Sqlite ? QStringLiteral("(local)") : QStringLiteral("pgbench");
    s.resolveDatabase = [&](const QString&, const QString& db) { return settings(db); };
    s.openDatabase = [&](const QString& db) {
        if (auto f = projects::attachedFile(s, db))
            return Connection::open(projects::settingsFor(s, db, *f));
        return Connection::open(settings(db));
    };
    projects::InstallAttachedDatabases(s);

    // The calculation benchmark's project as a data file, attached and registered.
    const QString project = QStringLiteral("計算ベンチ");
    const QString db = projects::kProjectPrefix + project;
    const QString file = share + QStringLiteral("/TEV8SVQZ/QZ/DATA/") + db + QStringLiteral(".MDF");
    {
        ConnectionSettings cs;
        cs.file = file;
        cs.database = db;
        platform::db::createDatabase(cs);
        auto c = Connection::open(cs);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, db));
        bench::fillProject(*c);
    }
    platform::db::releaseSqliteFile(file);
    PgBare bare;
    if (backend == Backend::Postgres) {
        // The project file's tables without their rows, for the bare insert.
        bare.fileTables = root + QStringLiteral("/bare_tables.MDF");
        QFile::copy(file, bare.fileTables);
        sqlite3* raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(bare.fileTables).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
        QList<QByteArray> names;
        while (sqlite3_step(st) == SQLITE_ROW)
            names << reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        for (const QByteArray& n : names)
            sqlite3_exec(raw, ("DELETE FROM \"" + n + "\"").constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "VACUUM", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        // A fresh database of the project's layout, for the bare load.
        const ConnectionSettings target = settings(QStringLiteral("jbare"));
        bare.target = target.database;
        try {
            platform::db::dropDatabase(target);
        } catch (...) {
        }
        platform::db::createDatabase(target);
        auto c = Connection::open(target);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, bare.target));
    }
    QElapsedTimer setup;
    setup.start();
    if (projects::DB_Attach(s, db, projects::kKindProject)) {
        std::printf("[%s] the project does not attach\n", name);
        return;
    }
    std::printf("[%s] project file %.1f MB, attached in %.3f s\n", name, QFileInfo(file).size() / 1e6, secondsOf(setup));
    sys->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES (?, '2024/01/01', ?)"),
                 {project, s.bukkenFolder});
    if (backend == Backend::Postgres) {
        bench::bare::RawPg pg;
        bare.database = settings(db).database;
        bare.schema = pg.schemaOf(bare.database);
        PGconn* raw = PQconnectdb(qgetenv("TEV_TEST_PG").constData());
        const char* v[] = {bare.schema.constData()};
        PGresult* r = PQexecParams(raw, "SELECT relname FROM pg_class WHERE relnamespace = to_regnamespace(quote_ident($1)) "
                                        "AND relkind = 'r' ORDER BY relname", 1, nullptr, v, nullptr, nullptr, 0);
        for (int i = 0; i < PQntuples(r); ++i) {
            const QByteArray t = PQgetvalue(r, i, 0);
            PGresult* e = PQexec(raw, ("SELECT 1 FROM \"" + bare.schema + "\".\"" + t + "\" LIMIT 1").constData());
            if (PQntuples(e) > 0)
                bare.names.push_back(t);
            PQclear(e);
        }
        PQclear(r);
        PQfinish(raw);
    }
    const bool pg = backend == Backend::Postgres;
    double bareOut = 1e9, bareIn = 1e9;
    // The bare operations of one round, after the operation or before it.
    const auto bareRound = [&](int round) {
        if (!pg)
            return;
        const QString work = root + QStringLiteral("/bare_copy.MDF");
        if (round % 2) {
            bareOut = std::min(bareOut, bare.copyOutInsert(work));
            bareIn = std::min(bareIn, bare.copyIn());
        } else {
            const double out = bare.copyOutInsert(work); // the rows the load sends
            bareIn = std::min(bareIn, bare.copyIn());
            bareOut = std::min(bareOut, out);
        }
    };

    auto messages = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(messages);
    projects::SetStepHook(&countRecords);
    const int repeats = backend == Backend::Sqlite ? 6 : 3;

    // A copy of the project, removed again after each run; the journal
    // alone before each one but the first, as many records as a copy
    // writes. The least time of each.
    Timed copy;
    int copyRecords = 0;
    for (int i = 0; i < repeats; ++i) {
        const QString to = QStringLiteral("複写%1").arg(i);
        projects::FileIntent like;
        like.op = projects::kOpCopy;
        like.database = projects::kProjectPrefix + to;
        like.source = db;
        like.file = share + QStringLiteral("/TEV8SVQZ/QZ/DATA/") + like.database + QStringLiteral(".MDF");
        like.work = platform::paths::workFileFor(like.file, QStringLiteral("copy"));
        like.folder = s.bukkenFolder;
        like.registers = true;
        const double journal = copyRecords ? journalAlone(s, like, copyRecords) : 1e9;
        records = 0;
        QElapsedTimer t;
        t.start();
        const auto outcome = projects::CopyProject(s, project, to, projects::CopyMode::Copy);
        const double whole = secondsOf(t);
        if (outcome != projects::CopyOutcome::Done) {
            std::printf("[%s] the copy failed\n", name);
            return;
        }
        copyRecords = records;
        bareRound(i);
        copy.whole = std::min(copy.whole, whole);
        copy.journal = std::min(copy.journal, journal);
        copy.records = records;
        messages->answer(platform::mb::Yes);
        projects::DeleteProject(s, to, projects::DeleteMode::Delete);
    }
    report(name, "copy of the project", copy);
    if (pg)
        std::printf("[%s] copy: bare COPY TO STDOUT + raw sqlite3 insert %7.3f s, bare COPY FROM STDIN of the rows %7.3f s; "
                    "copy / (out + insert) %.2f, copy / (out + insert + in) %.2f\n",
                    name, bareOut, bareIn, copy.whole / bareOut, copy.whole / (bareOut + bareIn));

    // The archive of the project, read over it.
    const QString pieces = root + QStringLiteral("/pieces/");
    QDir().mkpath(pieces);
    archives::FileLayerHost host(s);
    archives::DatabaseSave save{archives::kKindProject, file, db, pieces, project, true, archives::Flavor::Batch};
    if (archives::saveDatabase(host, save) != archives::Outcome::Saved) {
        std::printf("[%s] the archive save failed\n", name);
        return;
    }
    Timed read;
    int readRecords = 0;
    for (int i = 0; i < repeats; ++i) {
        projects::FileIntent like;
        like.op = projects::kOpRead;
        like.database = db;
        like.file = file;
        like.work = platform::paths::workFolderIn(share + QStringLiteral("/TEV8SVQZ/QZ/TEMP"), QStringLiteral("read"));
        like.asides = {{file, like.work + QStringLiteral("/old/") + db + QStringLiteral(".MDF")}};
        if (pg)
            like.asideDatabase = projects::AsideDatabaseName(db, like.work);
        like.registers = true;
        const double journal = readRecords ? journalAlone(s, like, readRecords) : 1e9;
        records = 0;
        messages->clear();
        messages->answer(platform::mb::Yes); // replace the project that is there
        QElapsedTimer t;
        t.start();
        const auto outcome = archives::readProject(host, pieces + db + QStringLiteral(".001"));
        const double whole = secondsOf(t);
        if (outcome != archives::Outcome::Saved) {
            std::printf("[%s] the archive read failed\n", name);
            return;
        }
        readRecords = records;
        bareRound(i + 1);
        read.whole = std::min(read.whole, whole);
        read.journal = std::min(read.journal, journal);
        read.records = records;
    }
    report(name, "archive read over the project", read);
    if (pg)
        std::printf("[%s] archive read: bare COPY FROM STDIN of the rows %7.3f s; read / in %.2f, read / (out + insert + in) "
                    "%.2f (the project there is set aside on the server and dropped after)\n",
                    name, bareIn, read.whole / bareIn, read.whole / (bareOut + bareIn));
    projects::SetStepHook(nullptr);

    // The recovery on an empty journal, and the listing it stands on.
    constexpr int kLoops = 2000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kLoops; ++i)
        projects::RecoverFileOperations(s);
    const double recovery = secondsOf(t) / kLoops;
    t.restart();
    qsizetype seen = 0;
    for (int i = 0; i < kLoops; ++i)
        seen += QDir(platform::paths::journalFolder(share)).entryList({QStringLiteral("*.jnl")}, QDir::Files | QDir::Hidden).size();
    const double listing = secondsOf(t) / kLoops;
    std::printf("[%s] recovery on an empty journal %8.4f ms; bare listing of the work folder %8.4f ms; ratio %.1f%s\n", name,
                recovery * 1e3, listing * 1e3, recovery / listing, seen ? " (records found)" : "");
    t.restart();
    for (int i = 0; i < kLoops; ++i)
        projects::RecoverAtStart(s);
    std::printf("[%s] recovery at program start (embedded share, empty journal) %8.4f ms\n", name,
                secondsOf(t) / kLoops * 1e3);

    platform::Messages::install(nullptr);
    if (backend == Backend::Postgres) {
        for (const QString& d : {db})
            try {
                platform::db::dropDatabase(projects::settingsFor(s, d, file));
            } catch (...) {
            }
        try {
            platform::db::dropDatabase(settings(QStringLiteral("jbare")));
        } catch (...) {
        }
    }
    sys.reset();
    try {
        platform::db::dropDatabase(sysSettings);
    } catch (...) {
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("TEV_DATA_ROOT", (dir.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication app(argc, argv);
    QDir().mkpath(dir.path() + QStringLiteral("/data/TEV8SVQZ/QZ/TEMP"));
    runOne(Backend::Sqlite, dir.path() + QStringLiteral("/sqlite"));
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        runOne(Backend::Postgres, dir.path() + QStringLiteral("/pg"));
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
