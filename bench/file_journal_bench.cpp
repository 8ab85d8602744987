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
// SQLite always; PostgreSQL as well when TEV_TEST_PG names a server
// (scripts/pg-test-server.sh). Prints the times and the ratios.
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
    QElapsedTimer setup;
    setup.start();
    if (projects::DB_Attach(s, db, projects::kKindProject)) {
        std::printf("[%s] the project does not attach\n", name);
        return;
    }
    std::printf("[%s] project file %.1f MB, attached in %.3f s\n", name, QFileInfo(file).size() / 1e6, secondsOf(setup));
    sys->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES (?, '2024/01/01', ?)"),
                 {project, s.bukkenFolder});

    auto messages = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(messages);
    projects::SetStepHook(&countRecords);
    const int repeats = backend == Backend::Sqlite ? 6 : 2;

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
        copy.whole = std::min(copy.whole, whole);
        copy.journal = std::min(copy.journal, journal);
        copy.records = records;
        messages->answer(platform::mb::Yes);
        projects::DeleteProject(s, to, projects::DeleteMode::Delete);
    }
    report(name, "copy of the project", copy);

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
        read.whole = std::min(read.whole, whole);
        read.journal = std::min(read.journal, journal);
        read.records = records;
    }
    report(name, "archive read over the project", read);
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
