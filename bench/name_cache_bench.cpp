// The name caches and the name list on SQLite, each beside the bare
// operation it stands on, measured in the same run:
// - loading 30,000 names into a cache vs a bare forward-only read of them;
// - look-ups (hits and misses, project kind falling back to master kind)
//   vs a linear scan of the same entries;
// - rebuilding the name list of a work file of 50,000 names vs a bare
//   prepared insert of the same rows (and, for the record, the bare read of
//   the names it starts from and the row-by-row way of making the list);
//   the argument is the share in percent of names longer than the list
//   keeps (cut to 40 bytes).
// Times are CPU seconds of this thread, the fastest of the repetitions (the
// machine may be shared); counters give milliseconds and the ratios.
#include "app/name_caches.h"
#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "masters/names/name_list.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>

using platform::Value;
using platform::db::Connection;

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::unique_ptr<Connection> sqliteFile(const QString& file, bool create)
{
    platform::db::ConnectionSettings s;
    s.file = file;
    s.database = QStringLiteral("bench");
    s.createIfMissing = create;
    return Connection::open(s);
}

platform::db::TableDef wideNameTable(const char16_t* name)
{
    return schema::Table(name)
        .varchar(u"ｺｰﾄﾞ分類", 1)
        .varchar(u"分類1", 2)
        .varchar(u"分類2", 3)
        .varchar(u"分類3", 6)
        .varchar(u"分類名称", 40)
        .def();
}

void fill(Connection& c, const QString& table, int rows, int offset)
{
    std::vector<std::vector<Value>> r;
    for (int i = 0; i < rows; ++i)
        r.push_back({Value(QStringLiteral("4")), Value(QStringLiteral("00")), Value(QStringLiteral("000")),
                     Value(QStringLiteral("%1").arg(i + offset, 6, 10, QLatin1Char('0'))),
                     Value(QStringLiteral("部位名称その%1").arg(i + offset))});
    c.bulkInsert(table,
                 {QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                  QStringLiteral("分類名称")},
                 r);
}

void BM_CacheLoad30000(benchmark::State& state)
{
    QTemporaryDir dir;
    auto c = sqliteFile(QDir(dir.path()).filePath(QStringLiteral("m.MDF")), true);
    c->createTable(wideNameTable(u"部位名称"));
    fill(*c, QStringLiteral("部位名称"), 30000, 0);
    double best = 1e9, bestBare = 1e9;
    modMstBuf::MstBuf b;
    for (auto _ : state) {
        double t0 = cpuSeconds();
        {
            auto rs = c->query(QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称 ORDER BY 分類3"));
            qsizetype n = 0;
            for (; !rs->eof(); rs->moveNext())
                n += rs->value(0).toText().size() + rs->value(1).toText().size();
            benchmark::DoNotOptimize(n);
        }
        double t1 = cpuSeconds();
        b.load(4, *c);
        double t2 = cpuSeconds();
        b.clear(4);
        bestBare = std::min(bestBare, t1 - t0);
        best = std::min(best, t2 - t1);
        state.SetIterationTime(t2 - t1);
    }
    state.counters["load_ms"] = best * 1000;
    state.counters["bare_read_ms"] = bestBare * 1000;
    state.counters["ratio"] = best / bestBare;
}
BENCHMARK(BM_CacheLoad30000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_Lookups(benchmark::State& state)
{
    QTemporaryDir dir;
    auto m = sqliteFile(QDir(dir.path()).filePath(QStringLiteral("m.MDF")), true);
    auto p = sqliteFile(QDir(dir.path()).filePath(QStringLiteral("p.MDF")), true);
    m->createTable(wideNameTable(u"部位名称"));
    p->createTable(wideNameTable(u"部位名称"));
    fill(*m, QStringLiteral("部位名称"), 2000, 0);
    fill(*p, QStringLiteral("部位名称"), 200, 1000);
    modMstBuf::MstBuf b;
    b.load(4, *m);
    b.load(14, *p);
    // What a grid asks: project hits, master hits and misses, mixed.
    std::vector<QString> codes;
    std::mt19937 rng(7);
    for (int i = 0; i < 4096; ++i)
        codes.push_back(QStringLiteral("%1").arg(static_cast<int>(rng() % 2600), 6, 10, QLatin1Char('0')));
    // The linear scan over the same entries: project first, then master.
    std::vector<modMstBuf::MstCodeName> proj, mast;
    for (auto rs = p->query(QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称 ORDER BY 分類3")); !rs->eof(); rs->moveNext())
        proj.push_back({rs->value(0).toText(), rs->value(1).toText()});
    for (auto rs = m->query(QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称 ORDER BY 分類3")); !rs->eof(); rs->moveNext())
        mast.push_back({rs->value(0).toText(), rs->value(1).toText()});
    auto scan = [&](const QString& code) -> QString {
        for (const auto& e : proj)
            if (e.code == code)
                return e.name;
        for (const auto& e : mast)
            if (e.code == code)
                return e.name;
        return {};
    };
    constexpr int kRounds = 500;
    double best = 1e9, bestScan = 1e9;
    for (auto _ : state) {
        double t0 = cpuSeconds();
        qsizetype n = 0;
        for (int r = 0; r < kRounds; ++r)
            for (const QString& code : codes)
                n += b.getName(14, code).size();
        double t1 = cpuSeconds();
        for (int r = 0; r < 5; ++r)
            for (const QString& code : codes)
                n += scan(code).size();
        double t2 = cpuSeconds();
        benchmark::DoNotOptimize(n);
        best = std::min(best, (t1 - t0) / (kRounds * codes.size()));
        bestScan = std::min(bestScan, (t2 - t1) / (5 * codes.size()));
        state.SetIterationTime(t1 - t0);
    }
    state.counters["lookups_per_s"] = 1.0 / best;
    state.counters["scan_per_s"] = 1.0 / bestScan;
    state.counters["speedup_vs_scan"] = bestScan / best;
}
BENCHMARK(BM_Lookups)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_NameList50000(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("WK.Q80"));
    {
        auto c = sqliteFile(file, true);
        schema::createDatabase(*c, schema::systemDatabase(schema::kWorkFileTemplate)->def);
        // 50,000 materials under 50 cost items of 5 work kinds.
        const int longShare = static_cast<int>(state.range(0));
        std::vector<std::vector<Value>> r;
        for (int i = 0; i < 50000; ++i)
            r.push_back({Value(QStringLiteral("8")), Value(QStringLiteral("%1").arg(i / 10000 + 1, 2, 10, QLatin1Char('0'))),
                         Value(QStringLiteral("%1").arg(i / 1000 % 10 + 1, 3, 10, QLatin1Char('0'))),
                         Value(QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0'))),
                         Value(i % 100 < longShare ? QStringLiteral("材料名称その%1 （規格付き） 石膏ボード張り下地").arg(i)
                                                   : QStringLiteral("材料名称その%1 （規格付き）").arg(i))});
        c->bulkInsert(QStringLiteral("材料名称"),
                      {QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                       QStringLiteral("分類名称")},
                      r);
    }
    // The rows the list will hold, for the bare insert.
    std::vector<std::vector<Value>> listRows;
    {
        meisho_lst_mak::MeishoList_Make(file);
        auto c = sqliteFile(file, false);
        for (auto rs = c->query(QStringLiteral("SELECT 名称ｺｰﾄﾞ, 名称 FROM 名称ﾘｽﾄ")); !rs->eof(); rs->moveNext())
            listRows.push_back({rs->value(0), rs->value(1)});
    }
    double best = 1e9, bestBare = 1e9, bestRead = 1e9, bestRows = 1e9;
    for (auto _ : state) {
        double tw = cpuSeconds();
        {
            auto c = sqliteFile(file, false);
            meisho_lst_mak::makeByRows(*c);
        }
        bestRows = std::min(bestRows, cpuSeconds() - tw);
        double tr = cpuSeconds();
        {
            auto c = sqliteFile(file, false);
            auto rs = c->query(QStringLiteral("SELECT ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称 FROM 材料名称 "
                                              "ORDER BY ｺｰﾄﾞ分類, 分類1, 分類2, 分類3"));
            benchmark::DoNotOptimize(rs->getRows().rowCount);
        }
        bestRead = std::min(bestRead, cpuSeconds() - tr);
        double t0 = cpuSeconds();
        {
            auto c = sqliteFile(file, false);
            c->beginTrans();
            c->execute(QStringLiteral("DELETE FROM 名称ﾘｽﾄ"));
            c->bulkInsert(QStringLiteral("名称ﾘｽﾄ"), {QStringLiteral("名称ｺｰﾄﾞ"), QStringLiteral("名称")}, listRows);
            c->commitTrans();
        }
        double t1 = cpuSeconds();
        meisho_lst_mak::MeishoList_Make(file);
        double t2 = cpuSeconds();
        bestBare = std::min(bestBare, t1 - t0);
        best = std::min(best, t2 - t1);
        state.SetIterationTime(t2 - t1);
    }
    state.counters["rows"] = static_cast<double>(listRows.size());
    state.counters["make_ms"] = best * 1000;
    state.counters["bare_insert_ms"] = bestBare * 1000;
    state.counters["ratio"] = best / bestBare;
    state.counters["bare_read_ms"] = bestRead * 1000;
    state.counters["row_path_ms"] = bestRows * 1000;
}
BENCHMARK(BM_NameList50000)->Arg(0)->Arg(25)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
