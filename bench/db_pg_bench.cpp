/*
 * Three benchmark functions build their rows before the loop, then in an iteration set up a
 * Fixture, insert the rows and hand the library the clock time from BEGIN to COMMIT. The library
 * turns time and row count into items_per_second, which RateReporter collects by function name in
 * g_rates. Once the run is over, main reads the rates from there and prints the two comparisons.
 * Column order ties the parts together: table definition, rows, placeholders and texts must agree
 * position by position.
 */
#include "bench_pg.h"
// Inserting take-off lines into PostgreSQL: the layer's bulk path (COPY)
// against row-by-row prepared INSERTs in one transaction, and beside the
// row-by-row path the bare one: raw libpq running the same INSERT prepared
// once, the same rows' values as texts, in one transaction (no savepoints;
// the layer sets one before each statement, sent with it). Needs the server
// named by TEV_TEST_PG (scripts/pg-test-server.sh); without it the program
// says so and exits 0.
#include "bare_pg.h"
#include "platform/db/pg_driver.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

using namespace platform;
using namespace platform::db;

namespace {

constexpr int kRows = 200000;
using Clock = std::chrono::steady_clock;
// Rows per second by benchmark function: the mean over repetitions when the
// run has them, otherwise the average of the single runs. The other
// aggregates (median, stddev, cv) are no rates to compare.
struct Rate {
    double mean = 0, sum = 0;
    int runs = 0;
    // A mean of 0 stands for no mean seen. Runs of 100 and 300 without one give 400 / 2 = 200;
    // with no runs the result is 0, which main takes as not measured.
    double value() const { return mean > 0 ? mean : runs > 0 ? sum / runs : 0; }
};
std::map<std::string, Rate> g_rates;

ConnectionSettings benchSettings()
{
    // The process id keeps two benchmark processes off one another's database. Within a process
    // the name is the same on each call, so one Fixture must be gone before the next is made.
    return bench::pgSettings(QStringLiteral("bench_takeoff_%1").arg(QCoreApplication::applicationPid()));
}

const QStringList kColumns{QStringLiteral("行番号"), QStringLiteral("部位コード"), QStringLiteral("名称"), QStringLiteral("数量"),
                           QStringLiteral("単位"), QStringLiteral("単価"), QStringLiteral("金額"), QStringLiteral("更新日")};

TableDef takeoffTable()
{
    TableDef t;
    t.name = QStringLiteral("拾い明細");
    // Types and sizes run parallel to kColumns; a new column also needs the loop bounds, the
    // placeholders and both row builders changed.
    const SqlType types[] = {SqlType::Int, SqlType::VarChar, SqlType::VarChar, SqlType::Float,
                             SqlType::VarChar, SqlType::Money, SqlType::Money, SqlType::DateTime};
    const int sizes[] = {0, 10, 40, 0, 4, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        ColumnDef c;
        c.name = kColumns[i];
        c.type = types[i];
        c.size = sizes[i];
        c.nullable = i != 0;
        t.columns.push_back(c);
    }
    t.primaryKey = IndexDef{QStringLiteral("PK_拾い明細"), {kColumns[0]}, true, {}};
    return t;
}

std::vector<std::vector<Value>> takeoffRows()
{
    std::vector<std::vector<Value>> rows;
    rows.reserve(kRows);
    // A fixed time, repeated as literal text in BM_BareRowByRowInsert; change both together.
    const QDateTime when(QDate(2024, 4, 1), QTime(9, 30, 0, 250));
    for (int i = 0; i < kRows; ++i) {
        const Currency price = Currency::fromScaled(1250000 + (i % 977) * 10000);
        // Cycles through 13 quantities from 1.5 to 4.5: i = 14 gives 1.5 + 1 * 0.25 = 1.75.
        const double qty = 1.5 + (i % 13) * 0.25;
        // The key i + 1 is unique, as the primary key demands, while the code repeats: i = 305
        // gives B0005.
        rows.push_back({Value(i + 1), Value(QStringLiteral("B%1").arg(i % 300, 4, 10, QLatin1Char('0'))),
                        Value(QStringLiteral("コンクリート打設\t%1").arg(i % 50)), Value(qty), Value("ｍ３"), Value(price),
                        Value(price * Currency::fromDouble(qty)), Value(when)});
    }
    return rows;
}

// A fresh database with the table for each run, dropped afterwards (outside the timed part).
struct Fixture {
    ConnectionSettings s = benchSettings();
    std::unique_ptr<Driver> d;
    Fixture()
    {
        pgCreateDatabase(s);
        d = makePgDriver(s);
        d->createTable(takeoffTable());
    }
    ~Fixture()
    {
        // Members are destroyed only after this body, so without the reset the driver would
        // outlive the database it uses.
        d.reset();
        pgDropDatabase(s);
    }
};

void BM_CopyBulkInsert(benchmark::State& state)
{
    const auto rows = takeoffRows();
    for (auto _ : state) {
        // Made before the clock starts and destroyed after the time is stored, so creating and
        // dropping stay out of the rate.
        Fixture f;
        const auto start = Clock::now();
        f.d->begin();
        f.d->bulkInsert(QStringLiteral("拾い明細"), kColumns, rows);
        f.d->commit();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RowByRowPreparedInsert(benchmark::State& state)
{
    const auto rows = takeoffRows();
    for (auto _ : state) {
        Fixture f;
        const auto start = Clock::now();
        f.d->begin();
        // Without a column list the parameters fill the columns in table order; bind counts from
        // 0, so index 0 is $1.
        auto st = f.d->prepare(QStringLiteral("INSERT INTO \"拾い明細\" VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"));
        for (const auto& row : rows) {
            for (int c = 0; c < 8; ++c) st->bind(c, row[static_cast<size_t>(c)]);
            st->execute();
        }
        // Released here so that the statement's end falls within the measured time.
        st.reset();
        f.d->commit();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The bare row-by-row insert: the rows' values as texts made beforehand.
void BM_BareRowByRowInsert(benchmark::State& state)
{
    std::vector<std::vector<QByteArray>> texts;
    texts.reserve(kRows);
    for (const auto& row : takeoffRows()) {
        std::vector<QByteArray> t;
        t.push_back(QByteArray::number(row[0].toInt()));
        t.push_back(row[1].toText().toUtf8());
        t.push_back(row[2].toText().toUtf8());
        // 17 significant digits are enough to give back the same double.
        t.push_back(QByteArray::number(row[3].toDouble(), 'g', 17));
        t.push_back(row[4].toText().toUtf8());
        t.push_back(QByteArray::number(row[5].toCurrency().toDouble(), 'f', 4));
        t.push_back(QByteArray::number(row[6].toCurrency().toDouble(), 'f', 4));
        t.push_back(QByteArrayLiteral("2024-04-01 09:30:00.250"));
        texts.push_back(std::move(t));
    }
    for (auto _ : state) {
        Fixture f;
        // Declared after the fixture and so destroyed before it: this second user of the database
        // is gone when the fixture drops it.
        bench::bare::RawPg raw;
        raw.use(f.s.database);
        const auto start = Clock::now();
        raw.exec("BEGIN");
        raw.prepare("bare_insert", "INSERT INTO \"拾い明細\" VALUES ($1, $2, $3, $4, $5, $6, $7, $8)", 8);
        for (const auto& t : texts)
            raw.execPrepared("bare_insert", t);
        raw.exec("COMMIT");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Only runs that reached SetItemsProcessed carry this counter; others are left out of
            // the rates.
            const auto it = r.counters.find("items_per_second");
            if (it == r.counters.end())
                continue;
            // The bare function name, without suffixes such as the iteration count, is what main
            // compares with.
            Rate& rate = g_rates[r.run_name.function_name];
            if (r.run_type == Run::RT_Iteration) {
                rate.sum += it->second;
                ++rate.runs;
            } else if (r.aggregate_name == "mean") {
                rate.mean = it->second;
            }
        }
    }
};

} // namespace

// UseManualTime makes the library take the time from SetIterationTime; otherwise the fixture's
// work would count too.
BENCHMARK(BM_CopyBulkInsert)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_RowByRowPreparedInsert)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BareRowByRowInsert)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        std::printf("db_pg_bench: TEV_TEST_PG is not set (start a server with scripts/pg-test-server.sh); skipped.\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    // An Error from the layer ends the whole run with exit code 1 and no comparison lines.
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const Error& e) {
        std::fprintf(stderr, "db_pg_bench: %s\n", e.what());
        return 1;
    }
    // A benchmark left out by a filter stays 0, and the guards below then skip its line and avoid
    // dividing by zero.
    double copy = 0, single = 0, bare = 0;
    for (const auto& [name, rate] : g_rates) {
        if (name == "BM_CopyBulkInsert") copy = rate.value();
        if (name == "BM_RowByRowPreparedInsert") single = rate.value();
        if (name == "BM_BareRowByRowInsert") bare = rate.value();
    }
    if (copy > 0 && single > 0)
        std::printf("%d rows: COPY %.0f rows/s, row-by-row %.0f rows/s, COPY is %.1fx faster\n", kRows, copy, single, copy / single);
    // Time per row is the inverse of the rate, hence bare over single: 100,000 bare against 50,000
    // through the layer prints 2.00, twice the time.
    if (single > 0 && bare > 0)
        std::printf("row-by-row %.0f rows/s, bare %.0f rows/s, ratio (time) %.2f\n", single, bare, bare / single);
    benchmark::Shutdown();
    return 0;
}
