// The learning master's check before a save over 50,000 stored rows: the
// whole table listed in the grid (every name against every other), and one
// cost item of 1,000 rows listed (its names against the 49,000 stored rows
// outside the listing), beside the bare read of the 50,000 rows, on SQLite
// and, when TEV_TEST_PG names a server, on PostgreSQL. The ratios are
// printed at the end.
#include "bench_pg.h"
#include "bench_times.h"
#include "app/schema/master_tables.h"
#include "masters/settings/gakushu.h"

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

// With 50 cost items each one gets 50,000 / 50 = 1,000 rows.
constexpr int kRows = 50000;
constexpr int kCostItems = 50;

// Owns the folder, the database and the connection for one benchmark call. Members are destroyed
// in reverse order, so the temporary folder goes last, after the connection to the file in it.
struct Kihon {
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> c;
    explicit Kihon(Backend b)
    {
        if (b == Backend::Postgres) {
            // The process id in the name keeps runs at the same time on one server apart.
            settings = bench::pgSettings(QStringLiteral("bench_gakushu_%1").arg(QCoreApplication::applicationPid()));
        } else {
            settings.backend = Backend::Sqlite;
            settings.file = QDir(dir.path()).filePath(QStringLiteral("kihon.MDF"));
            settings.database = QStringLiteral("kihon");
        }
        createDatabase(settings);
        c = Connection::open(settings);
        for (const auto& t : schema::basicInfoMasterTables())
            if (t.name == QStringLiteral("学習マスター"))
                c->createTable(t);
        std::vector<std::vector<Value>> rows;
        // The running number makes each name different. The code is padded to three digits and
        // cycles: row 0 gets 001, row 49 gets 050, row 50 gets 001 again.
        for (int i = 0; i < kRows; ++i)
            rows.push_back({Value(QStringLiteral("ビニル床シート　ﾀｲﾌﾟ%1 厚2.0mm").arg(i)),
                            Value(QString::number(i % kCostItems + 1).rightJustified(3, u'0'))});
        // The column list must stay in the order of the values in each row above.
        c->bulkInsert(QStringLiteral("学習マスター"), {QStringLiteral("仕上名称"), QStringLiteral("振替科目")}, rows);
    }
    ~Kihon()
    {
        // The connection is closed before its database is dropped. The SQLite file needs no drop,
        // as it goes with the temporary folder.
        c.reset();
        if (settings.backend == Backend::Postgres)
            dropDatabase(settings);
    }
};

enum class What { WholeTable, OneCostItem, BareRead };

void BM_Check(benchmark::State& state, Backend b, What what)
{
    // Tested before the fixture is built, so without a server no connection is tried.
    if (b == Backend::Postgres && qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        state.SkipWithError("TEV_TEST_PG not set");
        return;
    }
    // The library may call this function several times while it looks for an iteration count, and
    // each call fills a new database. That happens before the loop and is not timed.
    Kihon k(b);
    // Left empty, the filter lists the whole table. The counter grid_rows shows how many rows the
    // listing really held.
    Gakushu::Filter f;
    if (what == What::OneCostItem)
        f.code = QStringLiteral("1");
    const Gakushu::Listing listing = Gakushu::list(*k.c, f);
    // An unchanged copy of the listing stands for the grid, so the check sees a save without
    // edits.
    std::vector<Gakushu::Row> grid = listing.rows;
    for (auto _ : state) {
        if (what == What::BareRead) {
            int n = 0;
            // Steps through all rows without reading a value, so this is the least a full read can
            // cost.
            for (auto rs = k.c->query(QStringLiteral("SELECT 仕上名称, 振替科目 FROM 学習マスター")); !rs->eof(); rs->moveNext())
                ++n;
            benchmark::DoNotOptimize(n);
        } else {
            auto e = Gakushu::check(*k.c, listing, grid);
            if (e)
                state.SkipWithError(e->message.toStdString().c_str());
            benchmark::DoNotOptimize(e);
        }
    }
    state.counters["grid_rows"] = double(grid.size());
}

} // namespace

// The second argument becomes part of the name, as in BM_Check/sqlite_whole_table. main puts the
// same names together to find the times, so a renamed case must be renamed there too. Setting a
// fixed iteration count would also add a suffix to the name and break the lookup.
BENCHMARK_CAPTURE(BM_Check, sqlite_whole_table, Backend::Sqlite, What::WholeTable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Check, sqlite_one_cost_item, Backend::Sqlite, What::OneCostItem)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Check, sqlite_bare_read, Backend::Sqlite, What::BareRead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Check, pg_whole_table, Backend::Postgres, What::WholeTable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Check, pg_one_cost_item, Backend::Postgres, What::OneCostItem)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Check, pg_bare_read, Backend::Postgres, What::BareRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* b : {"sqlite", "pg"}) {
        const double bare = reporter.times[std::string("BM_Check/") + b + "_bare_read"];
        for (const char* c : {"whole_table", "one_cost_item"}) {
            const double check = reporter.times[std::string("BM_Check/") + b + "_" + c];
            // Prints nothing for a backend without times, such as PostgreSQL when it was skipped,
            // and keeps the division away from zero.
            if (check > 0 && bare > 0)
                std::printf("%s %s: check %.1f ms, bare read of %d rows %.1f ms, ratio %.2f\n", b, c, check, kRows,
                            bare, check / bare);
        }
    }
    benchmark::Shutdown();
    return 0;
}
