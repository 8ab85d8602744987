// The standard exchange archive of the calculation benchmark project (2,000
// rooms x 60 lines): the Ver.7.0 archive written (SaveExtended and the LHA
// archive), read back into a fresh project (extraction and LoadExtended in
// one transaction), the Ver.6.0 archive written (SaveBasic) and the Ver.5
// archive written (SaveAllV5: the all-tables writer with the take-off lines
// rebuilt room by room), on SQLite and on PostgreSQL. Beside each, in the same run, the bare operation it
// stands on: raw sqlite3 (or libpq) SELECT * of the same tables written as
// TAB-separated Shift-JIS lines with QFile and packed with platform::lha;
// extraction plus raw sqlite3 prepared inserts (on PostgreSQL raw libpq
// COPY) of the same rows into a fresh copy of the template in one
// transaction. Each pair runs in turns
// and keeps its best time; the ratio is the counter "ratio".
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "calc_bench_project.h"
#include "exchange/archive.h"
#include "exchange/texttables/text_tables.h"
#include "platform/cp932.h"
#include "platform/lha/archive.h"
#include "takeoff/formula/conv_d9cal.h"
#include "raw_sqlite.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <map>
#include <functional>

namespace {

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;

QTemporaryDir& benchDir()
{
    static QTemporaryDir d;
    return d;
}

double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::unique_ptr<Connection> freshProject(Backend backend, const QString& name)
{
    const auto cs = bench::benchDatabase(backend, benchDir().path(), name);
    try {
        platform::db::dropDatabase(cs);
    } catch (const platform::Error&) {
    }
    if (!cs.file.isEmpty())
        QFile::remove(cs.file);
    platform::db::createDatabase(cs);
    auto c = Connection::open(cs);
    schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
    return c;
}

// The tables the Ver.7.0 writer writes with data (the listed ones the
// project has, result tables left out).
QStringList dataTables(Connection& c)
{
    QStringList out;
    for (const QString& t : exchange::texttables::extendedTables())
        if (!exchange::texttables::extendedEmptyTables().contains(t))
            if (const auto stored = c.storedTableName(t))
                out << *stored;
    out.sort();
    return out;
}

// A bare table file written and added to the archive.
void packTable(const QByteArray& bytes, const QString& path, const QString& archive)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    platform::lha::addFile(archive, path);
    QFile::remove(path);
}

// Bare write: each table's rows as the database gives their texts, joined
// by TAB, CR LF, Shift-JIS, one file per table, each added to an archive.
double bareSaveSqlite(const QString& file, const QStringList& tables, const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString archive = folder + QStringLiteral("/bare.Q40");
    sqlite3* h = bench::raw::open(file);
    const double t = seconds([&] {
        for (const QString& table : tables) {
            QByteArray out;
            bench::raw::Stmt st(h, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
            const int n = sqlite3_column_count(st.st);
            while (sqlite3_step(st.st) == SQLITE_ROW) {
                QString line;
                for (int i = 0; i < n; ++i) {
                    if (i)
                        line += QLatin1Char('\t');
                    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(st.st, i));
                    if (text)
                        line += QString::fromUtf16(text);
                }
                line += QStringLiteral("\r\n");
                platform::cp932::encodeAppend(line, out);
            }
            packTable(out, folder + u'/' + table + QStringLiteral(".txt"), archive);
        }
    });
    sqlite3_close(h);
    return t;
}

// The schema of a database of the layer on the server (a database of the
// layer is a schema of the server's database).
QString pgSchemaOf(PGconn* pg, const QString& database)
{
    const QByteArray name = database.toUtf8();
    const char* v[] = {name.constData()};
    PGresult* r = PQexecParams(pg, "SELECT schema_name FROM public.tev_databases WHERE display_name = $1", 1, nullptr, v,
                               nullptr, nullptr, 0);
    QString schemaName;
    if (PQntuples(r) == 1)
        schemaName = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return schemaName;
}

double bareSavePg(const QStringList& tables, const QString& database, const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString archive = folder + QStringLiteral("/bare.Q40");
    PGconn* pg = PQconnectdb(qgetenv("TEV_TEST_PG").constData());
    const QString schemaName = pgSchemaOf(pg, database);
    const double t = seconds([&] {
        for (const QString& table : tables) {
            QByteArray out;
            PGresult* r = PQexec(pg, QStringLiteral("SELECT * FROM \"%1\".\"%2\"").arg(schemaName, table).toUtf8().constData());
            const int rows = PQntuples(r), n = PQnfields(r);
            for (int row = 0; row < rows; ++row) {
                QString line;
                for (int i = 0; i < n; ++i) {
                    if (i)
                        line += QLatin1Char('\t');
                    if (!PQgetisnull(r, row, i))
                        line += QString::fromUtf8(PQgetvalue(r, row, i));
                }
                line += QStringLiteral("\r\n");
                platform::cp932::encodeAppend(line, out);
            }
            PQclear(r);
            packTable(out, folder + u'/' + table + QStringLiteral(".txt"), archive);
        }
    });
    PQfinish(pg);
    return t;
}

// Each extracted table file with data: its table, the fields of each of
// its lines (CR LF removed, empty lines left out) and the number of fields
// of its first line.
using FileRows = std::vector<QList<QByteArray>>;
void eachTableFile(const QString& folder, const std::function<void(const QString&, const FileRows&, int)>& f)
{
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(folder + u'/' + name);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty())
            continue;
        FileRows rows;
        for (const QByteArray& raw : bytes.split('\n')) {
            QByteArray line = raw;
            if (line.endsWith('\r'))
                line.chop(1);
            if (!line.isEmpty())
                rows.push_back(line.split('\t'));
        }
        f(name.chopped(4), rows, rows.empty() ? 0 : int(rows.front().size()));
    }
}

// Bare read: the archive extracted, each file's lines split and inserted
// by raw sqlite3 prepared statements into a fresh project in one
// transaction (values bound as texts).
double bareLoadSqlite(const QString& archive, const QString& target, const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    sqlite3* h = bench::raw::open(target);
    const double t = seconds([&] {
        platform::lha::extractAll(archive, folder);
        bench::raw::exec(h, QStringLiteral("BEGIN"));
        eachTableFile(folder, [&](const QString& table, const FileRows& rows, int n) {
            QStringList marks;
            for (int i = 0; i < n; ++i)
                marks << QStringLiteral("?");
            bench::raw::exec(h, QStringLiteral("DELETE FROM \"%1\"").arg(table));
            sqlite3_stmt* st = nullptr;
            const QString sql = QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, marks.join(QLatin1Char(',')));
            if (sqlite3_prepare16_v2(h, sql.utf16(), -1, &st, nullptr) != SQLITE_OK)
                return; // a table whose file leaves columns off
            for (const QList<QByteArray>& fields : rows) {
                for (int i = 0; i < n && i < fields.size(); ++i) {
                    if (fields[i].isEmpty()) {
                        sqlite3_bind_null(st, i + 1);
                    } else {
                        const QString v = platform::cp932::decode(fields[i]);
                        sqlite3_bind_text16(st, i + 1, v.constData(), int(v.size() * 2), SQLITE_TRANSIENT);
                    }
                }
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        });
        bench::raw::exec(h, QStringLiteral("COMMIT"));
    });
    sqlite3_close(h);
    return t;
}

// The bare read on PostgreSQL: the archive extracted, each file's lines
// split and sent by raw libpq COPY (the server's fastest way in, the one
// the layer itself uses) into a fresh project in one transaction; as on
// SQLite, an empty field is NULL and a file that leaves columns off is
// skipped. Answers the seconds; *skipped counts the tables not loaded.
double bareLoadPg(const QString& archive, const QString& database, const QString& folder, int* skipped)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    PGconn* pg = PQconnectdb(qgetenv("TEV_TEST_PG").constData());
    const QString schemaName = pgSchemaOf(pg, database);
    std::map<QString, int> widths; // column counts, read before the clock starts
    {
        const QByteArray sch = schemaName.toUtf8();
        const char* v[] = {sch.constData()};
        PGresult* r = PQexecParams(pg,
                                   "SELECT table_name, count(*) FROM information_schema.columns WHERE table_schema = $1 "
                                   "GROUP BY table_name",
                                   1, nullptr, v, nullptr, nullptr, 0);
        for (int i = 0; i < PQntuples(r); ++i)
            widths[QString::fromUtf8(PQgetvalue(r, i, 0))] = std::atoi(PQgetvalue(r, i, 1));
        PQclear(r);
    }
    *skipped = 0;
    const double t = seconds([&] {
        platform::lha::extractAll(archive, folder);
        PQclear(PQexec(pg, "BEGIN"));
        eachTableFile(folder, [&](const QString& table, const FileRows& rows, int n) {
            const auto w = widths.find(table);
            if (w == widths.end() || w->second != n) {
                ++*skipped;
                return;
            }
            const QString qualified = QStringLiteral("\"%1\".\"%2\"").arg(schemaName, table);
            PQclear(PQexec(pg, QStringLiteral("DELETE FROM %1").arg(qualified).toUtf8().constData()));
            PQclear(PQexec(pg, QStringLiteral("COPY %1 FROM STDIN").arg(qualified).toUtf8().constData()));
            QByteArray out;
            for (const QList<QByteArray>& fields : rows) {
                for (int i = 0; i < fields.size(); ++i) {
                    if (i)
                        out += '\t';
                    if (fields[i].isEmpty())
                        out += "\\N";
                    else
                        out += platform::cp932::decode(fields[i]).toUtf8().replace("\\", "\\\\");
                }
                out += '\n';
                if (out.size() > (1 << 20)) {
                    PQputCopyData(pg, out.constData(), int(out.size()));
                    out.clear();
                }
            }
            PQputCopyData(pg, out.constData(), int(out.size()));
            PQputCopyEnd(pg, nullptr);
            PGresult* r = PQgetResult(pg);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                ++*skipped;
            PQclear(r);
            while ((r = PQgetResult(pg)))
                PQclear(r);
        });
        PQclear(PQexec(pg, "COMMIT"));
    });
    PQfinish(pg);
    return t;
}

struct Project {
    std::unique_ptr<Connection> c;
    QString name;
};

// The projects made once per backend. Released before main returns: a
// PostgreSQL connection must close while the driver's session pool (a
// static made after this map) still exists.
std::map<Backend, Project>& benchProjects()
{
    static std::map<Backend, Project> made;
    return made;
}

Project& benchProject(Backend backend)
{
    auto& p = benchProjects()[backend];
    if (!p.c) {
        p.name = QStringLiteral("Q80_交換ベンチ");
        p.c = freshProject(backend, p.name);
        bench::calcproject::fillProject(*p.c);
    }
    return p;
}

using ArchiveWriter = QString (*)(Connection&, const QString&, const QString&);
using TableList = QStringList (*)(Connection&);

// The tables the Ver.5 writer writes with data: every table of the project
// but the excluded ones, the two written as empty files left out.
QStringList allDataTables(Connection& c)
{
    QStringList candidates;
    for (const auto& t : schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_交換ベンチ")).tables)
        candidates << t.name;
    QStringList out;
    for (const QString& t : exchange::texttables::allTablesOf(c, candidates))
        if (t != QStringLiteral("印刷情報") && t != QStringLiteral("ﾒﾓﾘ式物件"))
            if (const auto stored = c.storedTableName(t))
                out << *stored;
    out.sort();
    return out;
}

QString writeVer5(Connection& c, const QString& database, const QString& folder)
{
    D9_Cal::ConvFlags flags;
    return exchange::WriteProjectArchiveV5(c, database, folder, flags);
}

// One writer of the project archive against the bare write of the same tables.
void BM_Save(benchmark::State& state, Backend backend, ArchiveWriter write, const char* sub, TableList tablesOf = &dataTables)
{
    if (backend == Backend::Postgres && qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        state.SkipWithError("TEV_TEST_PG is not set");
        return;
    }
    Project& p = benchProject(backend);
    const QString out = benchDir().path() + QStringLiteral("/out") + QLatin1String(sub);
    const QString bareFolder = benchDir().path() + QStringLiteral("/bare") + QLatin1String(sub);
    QDir().mkpath(out);
    const QStringList tables = tablesOf(*p.c);
    double best = 1e9, bestBare = 1e9;
    for (auto _ : state) {
        best = std::min(best, seconds([&] { write(*p.c, p.name, out); }));
        bestBare = std::min(bestBare, backend == Backend::Sqlite ? bareSaveSqlite(p.c->settings().file, tables, bareFolder)
                                                                 : bareSavePg(tables, p.name, bareFolder));
    }
    state.counters["program_s"] = best;
    state.counters["bare_s"] = bestBare;
    state.counters["ratio"] = best / bestBare;
}

void BM_SaveExtended(benchmark::State& state, Backend backend) { BM_Save(state, backend, &exchange::WriteProjectArchive, "7"); }
void BM_SaveBasic(benchmark::State& state, Backend backend) { BM_Save(state, backend, &exchange::WriteProjectArchiveV6, "6"); }
void BM_SaveAll(benchmark::State& state, Backend backend) { BM_Save(state, backend, &writeVer5, "5", &allDataTables); }

void BM_LoadExtended(benchmark::State& state, Backend backend)
{
    if (backend == Backend::Postgres && qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        state.SkipWithError("TEV_TEST_PG is not set");
        return;
    }
    Project& p = benchProject(backend);
    const QString out = benchDir().path() + QStringLiteral("/in");
    QDir().mkpath(out);
    const QString archive = exchange::WriteProjectArchive(*p.c, p.name, out);
    const QString work = benchDir().path() + QStringLiteral("/work");
    QDir().mkpath(work);
    double best = 1e9, bestBare = 1e9;
    for (auto _ : state) {
        auto target = freshProject(backend, QStringLiteral("Q80_交換読込"));
        best = std::min(best, seconds([&] { exchange::ReadProjectArchive(*target, archive, work); }));
        target.reset();
        // The bare pass on the same backend: the raw limit of the same rows.
        const QString bareName = QStringLiteral("Q80_交換素");
        auto bareTarget = freshProject(backend, bareName);
        const QString bareFolder = benchDir().path() + QStringLiteral("/barein");
        if (backend == Backend::Sqlite) {
            const QString file = bareTarget->settings().file;
            bareTarget.reset();
            bestBare = std::min(bestBare, bareLoadSqlite(archive, file, bareFolder));
        } else {
            int skipped = 0;
            bestBare = std::min(bestBare, bareLoadPg(archive, bareName, bareFolder, &skipped));
            state.counters["bare_skipped"] = skipped;
            bareTarget.reset();
        }
    }
    state.counters["program_s"] = best;
    state.counters["bare_s"] = bestBare;
    state.counters["ratio"] = best / bestBare;
}

BENCHMARK_CAPTURE(BM_SaveExtended, sqlite, Backend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LoadExtended, sqlite, Backend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SaveBasic, sqlite, Backend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SaveAll, sqlite, Backend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SaveExtended, postgres, Backend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LoadExtended, postgres, Backend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SaveBasic, postgres, Backend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SaveAll, postgres, Backend::Postgres)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchProjects().clear();
    return 0;
}
