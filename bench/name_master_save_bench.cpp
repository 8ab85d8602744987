// The save of the name-master maintenance's edit grid: 2,000 material rows
// of two cost items written by name_master_data::S_Write, beside the bare
// delete and insert of the same rows in one transaction, on SQLite and, when
// TEV_TEST_PG names a server, on PostgreSQL. Two measures: the same rows
// saved again (the save writes nothing), and saves that each change a
// tenth of the names and remove and add a few rows (two grids saved in
// turn). The ratio of each save to its bare operation and the PostgreSQL
// time of each over its SQLite time are printed at the end.
#include "bench_pg.h"
#include "bench_times.h"
#include "app/schema/master_tables.h"
#include "masters/names/name_master_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace platform;
using namespace platform::db;

namespace {

constexpr int kRows = 2000;

ConnectionSettings pgSettings()
{
    return bench::pgSettings(QStringLiteral("bench_names_%1").arg(QCoreApplication::applicationPid()));
}

struct Master {
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> c;
    explicit Master(Backend b)
    {
        if (b == Backend::Postgres) {
            settings = pgSettings();
        } else {
            settings.backend = Backend::Sqlite;
            settings.file = QDir(dir.path()).filePath(QStringLiteral("names.MDF"));
            settings.database = QStringLiteral("names");
        }
        createDatabase(settings);
        c = Connection::open(settings);
        for (const auto& t : schema::nameMasterTables())
            c->createTable(t);
    }
    ~Master()
    {
        c.reset();
        if (settings.backend == Backend::Postgres)
            dropDatabase(settings);
    }
};

// A cost item holds codes 1 to 999: the 2,000 rows are two grids of 1,000
// rows (999 with codes) of two cost items, saved one after the other.
const name_master_data::Scope kScopes[] = {{meisho::NameTable::Zairyo, QStringLiteral("01"), QStringLiteral("101")},
                                           {meisho::NameTable::Zairyo, QStringLiteral("01"), QStringLiteral("102")}};

std::vector<name_master_data::Row> half(int part)
{
    std::vector<name_master_data::Row> rows;
    for (int i = 1; i <= kRows / 2; ++i)
        rows.push_back({QString::number(i > 999 ? 999 : i), QStringLiteral("材料名称 %1-%2 上段　下段").arg(part).arg(i)});
    rows.back().code = QString(); // 1,000 rows shown, 999 codes
    return rows;
}

// The grids the changing measure saves in turn: `half` without codes 991 to
// 995, and the same with every tenth name changed, codes 5, 205, 405, 605
// and 805 removed and 991 to 995 added.
std::vector<name_master_data::Row> edited(int part, bool second)
{
    std::vector<name_master_data::Row> rows;
    for (auto r : half(part)) {
        const int code = r.code.toInt();
        if (code >= 991 && code <= 995 && !second)
            continue;
        if (second && code % 200 == 5)
            continue;
        if (second && code % 10 == 0)
            r.name += QStringLiteral(" 改");
        rows.push_back(r);
    }
    return rows;
}

enum class Measure { Again, Changing };

void BM_Save(benchmark::State& state, Backend b, Measure measure, bool bare)
{
    if (b == Backend::Postgres && qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        state.SkipWithError("TEV_TEST_PG not set");
        return;
    }
    Master m(b);
    // The grids saved in turn, per cost item: one for the first measure.
    std::vector<std::vector<name_master_data::Row>> grids[2];
    for (int p = 0; p < 2; ++p) {
        if (measure == Measure::Again)
            grids[p] = {half(p + 1)};
        else
            grids[p] = {edited(p + 1, true), edited(p + 1, false)};
    }
    const QStringList cols{QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                           QStringLiteral("分類名称")};
    std::vector<std::vector<Value>> bareRows[2][2];
    for (int p = 0; p < 2; ++p)
        for (size_t g = 0; g < grids[p].size(); ++g)
            for (const auto& r : grids[p][g])
                if (!r.code.isEmpty())
                    bareRows[p][g].push_back({Value(QStringLiteral("8")), Value(kScopes[p].shumoku), Value(kScopes[p].kamoku),
                                              Value(r.code.rightJustified(3, QLatin1Char('0'))), Value(r.name)});
    // The stored rows a save starts from: the last grid of the turn.
    for (int p = 0; p < 2; ++p)
        name_master_data::S_Write(*m.c, kScopes[p], grids[p].back(), {});
    for (auto _ : state) {
        for (size_t g = 0; g < grids[0].size(); ++g) {
            for (int p = 0; p < 2; ++p) {
                if (bare) {
                    m.c->beginTrans();
                    m.c->execute(QStringLiteral("DELETE FROM 材料名称 WHERE 分類1 = ? AND 分類2 = ?"),
                                 {Value(kScopes[p].shumoku), Value(kScopes[p].kamoku)});
                    m.c->bulkInsert(QStringLiteral("材料名称"), cols, bareRows[p][g]);
                    m.c->commitTrans();
                } else {
                    name_master_data::S_Write(*m.c, kScopes[p], grids[p][g], {});
                }
            }
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_Save, sqlite_save, Backend::Sqlite, Measure::Again, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, sqlite_bare, Backend::Sqlite, Measure::Again, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, pg_save, Backend::Postgres, Measure::Again, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, pg_bare, Backend::Postgres, Measure::Again, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, sqlite_changing_save, Backend::Sqlite, Measure::Changing, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, sqlite_changing_bare, Backend::Sqlite, Measure::Changing, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, pg_changing_save, Backend::Postgres, Measure::Changing, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, pg_changing_bare, Backend::Postgres, Measure::Changing, true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&](const std::string& name) {
        const auto t = reporter.times.find("BM_Save/" + name);
        return t == reporter.times.end() ? 0.0 : t->second;
    };
    for (const char* measure : {"", "changing_"}) {
        const char* what = *measure ? "saves of two changing grids a turn" : "save of the same rows again";
        for (const char* b : {"sqlite", "pg"}) {
            const double save = time(std::string(b) + "_" + measure + "save");
            const double bare = time(std::string(b) + "_" + measure + "bare");
            if (save > 0 && bare > 0)
                std::printf("%s, %s: save of %d rows %.1f ms, bare delete and insert %.1f ms, ratio %.2f\n", what, b,
                            kRows, save, bare, save / bare);
        }
        const double sqlite = time(std::string("sqlite_") + measure + "save"), pg = time(std::string("pg_") + measure + "save");
        if (sqlite > 0 && pg > 0)
            std::printf("%s: PostgreSQL / SQLite %.2f (bare %.2f)\n", what, pg / sqlite,
                        time(std::string("pg_") + measure + "bare") / time(std::string("sqlite_") + measure + "bare"));
    }
    benchmark::Shutdown();
    return 0;
}
