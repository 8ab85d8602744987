// Versions 3.2, 3.5 and 4.0 on the calculation benchmark project (2,000
// rooms x 60 lines) in the 4.0 layout, SQLite: the table conversion of the
// import beside raw INSERT … SELECT of the same tables into a fresh project
// (as Google Benchmark functions, the ratio printed after them); pass 3 of
// the fitting rebuild beside a bare prepared insert of its rows; the volume
// join beside a bare copy of the same bytes, in 15 rounds of ten each, taken
// as the export's rounds below. Then the export (older
// template, fill by column name, surroundings values, packing, volumes)
// beside raw INSERT … SELECT of the same tables into the older template plus
// the bare LHA write, in 11 rounds of its own: each round the export and the
// bare one right after the other (which goes first alternates), so both meet
// the same moment's load of a shared machine; the median times, the median of
// the rounds' ratios and their range. The same for the export from a project
// of the same rows on PostgreSQL when TEV_TEST_PG names a server (its bare
// measured again beside its rounds). Times in ms; "ratio" is program / bare.
#include "bench_rounds.h"
#include "bench_times.h"
#include "calc_bench_project.h"
#include "exchange/legacy/tategu_rebuild.h"
#include "exchange/older/vxm_export.h"
#include "exchange/older/vxm_import.h"
#include "exchange/older/vxm_layout.h"
#include "platform/db/attach.h"
#include "platform/db/sqlite_driver.h"
#include "projects/lha_service.h"
#include "projects/lzh_pieces.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using platform::db::Connection;

struct Fixture {
    QTemporaryDir dir;
    QString project, units, older, share, local, target;

    static platform::db::ConnectionSettings sqlite(const QString& file, const QString& db, bool create = false)
    {
        platform::db::ConnectionSettings s;
        s.file = file;
        s.database = db;
        s.createIfMissing = create;
        return s;
    }

    Fixture()
    {
        share = dir.filePath(QStringLiteral("share"));
        local = dir.filePath(QStringLiteral("local"));
        target = dir.filePath(QStringLiteral("drive"));
        QDir().mkpath(target);
        project = dir.filePath(QStringLiteral("Q80_BENCH.MDF"));
        {
            auto c = Connection::open(sqlite(project, QStringLiteral("Q80_BENCH"), true));
            schema::buildDatabase(*c, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_BENCH")),
                                  schema::DatabaseKind::Project);
            bench::calcproject::fillProject(*c);
        }
        platform::db::releaseSqliteFile(project);
        units = dir.filePath(QStringLiteral("units.MDF"));
        {
            auto c = Connection::open(sqlite(units, QString::fromUtf16(schema::kUnitMaster), true));
            for (const auto& t : schema::systemDatabase(schema::kUnitMaster)->def.tables)
                c->createTable(t);
        }
        // one export kept, unpacked, as the import's source
        exportOnce();
        const QString joined = dir.filePath(QStringLiteral("joined"));
        QDir().mkpath(joined);
        lzhpieces::File_Joint(target + QStringLiteral("/Q40_B.001"), joined, QStringLiteral("000"));
        Module1::LzhExtract(nullptr, QStringLiteral("e"), joined + QStringLiteral("/Q40_B.lzh"), joined);
        older = joined + QStringLiteral("/Q40_B.MDF");
    }

    void exportOnce()
    {
        auto p = Connection::open(sqlite(project, QStringLiteral("Q80_BENCH")));
        auto u = Connection::open(sqlite(units, QString::fromUtf16(schema::kUnitMaster)));
        modVer3Conv::Ver3Conv_Out(*p, u.get(), {0, 40, QStringLiteral("B")}, {share, local, target});
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

sqlite3* rawOpen(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    return db;
}

// INSERT INTO `into`.T (cols) SELECT cols FROM `from`.T for every older table,
// the columns both sides have.
void rawInsertSelect(sqlite3* db, const char* into, const char* from, const platform::db::DatabaseDef& older,
                     const platform::db::DatabaseDef& current)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& t : older.tables) {
        const auto* now = current.table(t.name);
        if (!now || t.name == u"バージョン")
            continue;
        QStringList cols;
        for (const auto& c : t.columns)
            if (const auto* n = now->column(c.name))
                cols << QLatin1Char('"') + n->name + QLatin1Char('"');
        const QString sql = QStringLiteral("DELETE FROM %1.\"%2\"; INSERT INTO %1.\"%2\" (%3) SELECT %3 FROM %4.\"%2\"")
                                .arg(QLatin1String(into), t.name, cols.join(u','), QLatin1String(from));
        char* error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::printf("bare: %s\n", error);
            sqlite3_free(error);
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The files of the export `name` in the drive folder removed (untimed, before
// and after each timed export).
void removeVolumes(Fixture& f, const QString& name)
{
    for (const QString& v : QDir(f.target).entryList({QStringLiteral("Q40_%1.*").arg(name)}, QDir::Files))
        QFile::remove(f.target + u'/' + v);
}

// One export of the SQLite project, in ms.
double exportSqlite(Fixture& f)
{
    removeVolumes(f, QStringLiteral("B"));
    const double t = bench::ms([&] { f.exportOnce(); });
    removeVolumes(f, QStringLiteral("B"));
    return t;
}

// One export of the PostgreSQL project `p`, in ms.
double exportPg(Fixture& f, Connection& p, Connection& units)
{
    removeVolumes(f, QStringLiteral("P"));
    const double t = bench::ms(
        [&] { modVer3Conv::Ver3Conv_Out(p, &units, {0, 40, QStringLiteral("P")}, {f.share, f.local, f.target}); });
    removeVolumes(f, QStringLiteral("P"));
    return t;
}

// The bare export, in ms: raw INSERT … SELECT of the project's tables into a
// fresh copy of the older template (copied untimed), then the LHA write.
double exportBare(Fixture& f)
{
    static const QString templ = modVer3Conv::WriteOlderTemplate(modVer3Conv::templateFolder(f.share), 0, 40);
    static const auto older = modVer3Conv::olderDatabase(0, 40);
    const auto& current = schema::systemDatabase(schema::kProjectTemplate)->def;
    const QString work = f.dir.filePath(QStringLiteral("bare/Q40_B.MDF"));
    QDir().mkpath(f.dir.filePath(QStringLiteral("bare")));
    QFile::remove(work);
    QFile::remove(f.dir.filePath(QStringLiteral("bare/Q40_B.lzh")));
    QFile::copy(templ, work);
    QFile(work).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return bench::ms([&] {
        sqlite3* db = rawOpen(f.project);
        sqlite3_exec(db, ("ATTACH '" + QFile::encodeName(work) + "' AS o").constData(), nullptr, nullptr, nullptr);
        rawInsertSelect(db, "o", "main", older, current);
        sqlite3_close(db);
        Module1::LzhCompress(nullptr, QStringLiteral("a -r"), work, f.dir.filePath(QStringLiteral("bare")));
    });
}

// `exporter` and the bare export in rounds, one right after the other, the
// first of the two alternating.
template <class Export>
void printExportRounds(const char* backend, Fixture& f, Export exporter)
{
    constexpr int kRounds = 11;
    bench::Rounds rounds;
    for (int round = 0; round < kRounds; ++round)
        rounds.measure(round, exporter, [&] { return exportBare(f); });
    rounds.print(backend, "export", 1, "program");
}

// The export on SQLite, then on the PostgreSQL server of TEV_TEST_PG (when
// set) from a project of the same rows, each against the bare export.
void printExports()
{
    Fixture& f = fixture();
    printExportRounds("SQLite", f, [&] { return exportSqlite(f); });
    if (qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        return;
    const auto settings = bench::pgSettings(QStringLiteral("bench_older_%1").arg(QCoreApplication::applicationPid()));
    try {
        platform::db::dropDatabase(settings);
    } catch (...) {
    }
    platform::db::createDatabase(settings);
    {
        auto p = Connection::open(settings);
        schema::buildDatabase(*p, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_BENCHPG")),
                              schema::DatabaseKind::Project);
        bench::calcproject::fillProject(*p);
        auto u = Connection::open(Fixture::sqlite(f.units, QString::fromUtf16(schema::kUnitMaster)));
        printExportRounds("Postgres", f, [&] { return exportPg(f, *p, *u); });
    }
    platform::db::dropDatabase(settings);
}

// An empty project database made anew in `file`, the target of one import.
std::unique_ptr<Connection> newImportTarget(const QString& file)
{
    QFile::remove(file);
    auto target = Connection::open(Fixture::sqlite(file, QStringLiteral("Q80_IMP"), true));
    schema::buildDatabase(*target, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_IMP")),
                          schema::DatabaseKind::Project);
    return target;
}

void BM_Import(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString file = f.dir.filePath(QStringLiteral("import.MDF"));
    for (auto _ : state) {
        state.PauseTiming();
        auto target = newImportTarget(file);
        auto source = Connection::open(Fixture::sqlite(f.older, QStringLiteral("WKB")));
        state.ResumeTiming();
        target->beginWriteTrans();
        modVer3Conv::Ver3Tbl_Conv(*source, *target, 40);
        target->commitTrans();
    }
}

void BM_ImportBare(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString file = f.dir.filePath(QStringLiteral("import_bare.MDF"));
    const auto older = modVer3Conv::olderDatabase(0, 40);
    const auto& current = schema::systemDatabase(schema::kProjectTemplate)->def;
    for (auto _ : state) {
        state.PauseTiming();
        newImportTarget(file); // closed again at once: the bare opens the file itself
        platform::db::releaseSqliteFile(file);
        state.ResumeTiming();
        sqlite3* db = rawOpen(file);
        sqlite3_exec(db, ("ATTACH '" + QFile::encodeName(f.older) + "' AS o").constData(), nullptr, nullptr, nullptr);
        rawInsertSelect(db, "main", "o", older, current);
        sqlite3_close(db);
    }
}

// Pass 3 of the fitting rebuild (the 細目 rows of 拾い区分 1 written anew for
// every finish-list line, finish class and kind) on a copy of the benchmark
// project, in one transaction, in 11 rounds beside the bare: raw sqlite3
// deleting those rows and inserting the same rows by one prepared statement,
// in one transaction.
void printPass3()
{
    Fixture& f = fixture();
    const QString file = f.dir.filePath(QStringLiteral("pass3.MDF"));
    QFile::remove(file);
    QFile::copy(f.project, file);
    auto c = Connection::open(Fixture::sqlite(file, QStringLiteral("Q80_BENCH")));
    // The benchmark project carries no finish list: 1,000 lines of one, each
    // with a detail code of every kind for the first finish class.
    {
        std::vector<std::vector<platform::Value>> list;
        for (int i = 0; i < 1000; ++i)
            list.push_back({1, i + 1, i + 1, 1, QStringLiteral("0%1").arg(10 * (1 + i % 5)),
                            QString::number(i + 1).rightJustified(10, u'0'), QStringLiteral("190"), QStringLiteral("01"),
                            QStringLiteral("D%1").arg(i % 7), QStringLiteral("G%1").arg(i % 3), QStringLiteral("Z%1").arg(i % 5),
                            QStringLiteral("N%1").arg(i % 2)});
        c->beginWriteTrans();
        c->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                      QStringLiteral("区分,キー１,連番,枝番,仕上表部位ｺｰﾄﾞ,仕上表仕上ｺｰﾄﾞ,振替科目,集計ｺｰﾄﾞ,細目内1,細目外1,細目雑1,細目無1")
                          .split(u','),
                      list);
        c->commitTrans();
    }
    int written = 0;
    const auto program = [&] {
        return bench::ms([&] {
            c->beginWriteTrans();
            written = modVer3Conv::Tategu_SaimokuSet(*c, nullptr);
            c->commitTrans();
        });
    };
    program(); // once untimed: the rows the bare writes
    const QString cols = QStringLiteral("拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, 細目枝番, 更新");
    std::vector<std::vector<platform::Value>> rows;
    for (auto rs = c->query(QStringLiteral("SELECT %1 FROM 細目 WHERE 拾い区分 = 1").arg(cols)); !rs->eof(); rs->moveNext()) {
        std::vector<platform::Value> row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.push_back(rs->value(i));
        rows.push_back(std::move(row));
    }
    sqlite3* db = rawOpen(file);
    const QString insert = QStringLiteral("INSERT INTO 細目 (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(cols);
    const auto bare = [&] {
        return bench::ms([&] {
            sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM 細目 WHERE 拾い区分 = 1", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare16_v2(db, insert.utf16(), -1, &st, nullptr);
            for (const auto& row : rows) {
                for (int i = 0; i < int(row.size()); ++i)
                    bench::calcproject::bindValue(st, i + 1, row[size_t(i)]);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        });
    };
    constexpr int kRounds = 11;
    bench::Rounds rounds;
    for (int round = 0; round < kRounds; ++round)
        rounds.measure(round, program, bare);
    sqlite3_close(db);
    std::printf("rebuild pass 3: %d rows written, %zu inserted by the bare\n", written, rows.size());
    rounds.print("SQLite", "rebuild pass 3 (細目)", 1, "program");
}

// The export's volumes, made again when an export removed them.
void ensureVolumes(Fixture& f)
{
    if (!QFileInfo::exists(f.target + QStringLiteral("/Q40_B.001")))
        f.exportOnce();
}

QStringList volumeFiles(Fixture& f)
{
    ensureVolumes(f);
    QStringList files;
    for (const QString& v : QDir(f.target).entryList({QStringLiteral("Q40_B.*")}, QDir::Files, QDir::Name))
        files << f.target + u'/' + v;
    return files;
}

// The volume join in rounds, each ten joins and ten bare copies of the same
// bytes one right after the other (the first alternating), every output
// removed before it is written again; both run once untimed first, so that
// every round starts with the volumes read and each output written once.
void printJoins()
{
    Fixture& f = fixture();
    const QStringList volumes = volumeFiles(f);
    const QString out = f.dir.filePath(QStringLiteral("join"));
    QDir().mkpath(out);
    const QString joined = out + QStringLiteral("/Q40_B.lzh"), bareOut = f.dir.filePath(QStringLiteral("join_bare.lzh"));
    const auto join = [&] {
        QFile::remove(joined);
        lzhpieces::File_Joint(f.target + QStringLiteral("/Q40_B.001"), out, QStringLiteral("000"));
    };
    const auto bare = [&] {
        QFile::remove(bareOut);
        QFile o(bareOut);
        o.open(QIODevice::WriteOnly);
        for (const QString& v : volumes) {
            QFile in(v);
            in.open(QIODevice::ReadOnly);
            o.write(in.readAll());
        }
    };
    join();
    bare();
    constexpr int kRounds = 15, kEach = 10;
    bench::Rounds rounds;
    for (int round = 0; round < kRounds; ++round)
        rounds.measure(
            round, [&] { return bench::ms([&] { for (int i = 0; i < kEach; ++i) join(); }); },
            [&] { return bench::ms([&] { for (int i = 0; i < kEach; ++i) bare(); }); });
    std::printf("volume join: %lld volumes\n", static_cast<long long>(volumes.size()));
    rounds.print("SQLite", "volume join (ten a round)", 1, "program");
}

} // namespace

BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportBare)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_Import/iterations:3", "BM_ImportBare/iterations:3");
    printPass3();
    printJoins();
    printExports();
    return 0;
}
