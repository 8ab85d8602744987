// The save of the name-master maintenance's edit grid: 2,000 material rows
// of one cost item written by name_master_data::S_Write (the kept cascades,
// the delete and the insert in one transaction), beside the bare delete and
// insert of the same rows in one transaction, on SQLite and, when
// TEV_TEST_PG names a server, on PostgreSQL. The ratio of the two is printed
// at the end.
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

void BM_Save(benchmark::State& state, Backend b, bool bare)
{
    if (b == Backend::Postgres && qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        state.SkipWithError("TEV_TEST_PG not set");
        return;
    }
    Master m(b);
    const std::vector<name_master_data::Row> parts[] = {half(1), half(2)};
    const QStringList cols{QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                           QStringLiteral("分類名称")};
    std::vector<std::vector<Value>> bareRows[2];
    for (int p = 0; p < 2; ++p)
        for (const auto& r : parts[p])
            if (!r.code.isEmpty())
                bareRows[p].push_back({Value(QStringLiteral("8")), Value(kScopes[p].shumoku), Value(kScopes[p].kamoku),
                                       Value(r.code.rightJustified(3, QLatin1Char('0'))), Value(r.name)});
    for (auto _ : state) {
        for (int p = 0; p < 2; ++p) {
            if (bare) {
                m.c->beginTrans();
                m.c->execute(QStringLiteral("DELETE FROM 材料名称 WHERE 分類1 = ? AND 分類2 = ?"),
                             {Value(kScopes[p].shumoku), Value(kScopes[p].kamoku)});
                m.c->bulkInsert(QStringLiteral("材料名称"), cols, bareRows[p]);
                m.c->commitTrans();
            } else {
                name_master_data::S_Write(*m.c, kScopes[p], parts[p], {});
            }
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_Save, sqlite_save, Backend::Sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, sqlite_bare, Backend::Sqlite, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, pg_save, Backend::Postgres, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, pg_bare, Backend::Postgres, true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* b : {"sqlite", "pg"}) {
        const double save = reporter.times[std::string("BM_Save/") + b + "_save"];
        const double bare = reporter.times[std::string("BM_Save/") + b + "_bare"];
        if (save > 0 && bare > 0)
            std::printf("%s: save of %d rows %.1f ms, bare delete and insert %.1f ms, ratio %.2f\n", b, kRows, save, bare,
                        save / bare);
    }
    benchmark::Shutdown();
    return 0;
}
