// The finish list on SQLite (argument 0) and on the PostgreSQL test server
// of TEV_TEST_PG (argument 1): the load of 20,000 lines beside the bare
// walk of its two statements, the switch from 名称表示 to 細目表示 with 89
// finish classes and its detail items beside the bare walk of their
// statement, the save of 1,000 changed finishes with and without the
// rewrite of 5,000 take-off items beside the bare deletes and inserts of
// as many rows, and the clean-up of 10,000 stale detail-item groups beside
// one bare DELETE of those rows. Each is run once per iteration on fresh
// data; "ratio" is the operation over its bare counterpart,
// "bytes_per_cell" the grid's storage per filled cell.
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "table_dump.h"
#include "finishlist/detail_items.h"
#include "finishlist/engine.h"
#include "finishlist/save.h"
#include "finishlist/spec_lines.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace platform;
using namespace platform::db;
namespace col = finishlist::col;

namespace {

using Clock = std::chrono::steady_clock;
// Seconds as a double on the steady clock, so a change of the system time can't distort a figure.
// The counters ending in _s take these values unscaled.
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Stands in for the screen around the engine: layout and part-list notifications are dropped, and
// only the chosen part code has an effect. The host must outlive the engine that is built on it.
class NoHost : public finishlist::HostControls {
public:
    void setPartList(const QStringList&, const QStringList&) override {}
    QString chosenPartCode() const override { return part; }
    void showDisplayMode(finishlist::DisplayMode) override {}
    // BM_Load20000 keeps this default; the view switch and the save set "001", the part their rows
    // carry.
    QString part = QStringLiteral("ALL");
};

// One fresh database per instance. dir is declared first and so destroyed last, after the
// connection to the SQLite file inside it is gone.
struct Db {
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> conn;
    explicit Db(bool pg)
    {
        // The process id keeps parallel runs apart and the counter keeps the instances of one run
        // apart, for example Q80_BENCH_4711_2 for the second Db of process 4711.
        static int serial = 0;
        const QString name = QStringLiteral("Q80_BENCH_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        if (pg) {
            // PostgreSQL folds unquoted names to lower case, so a lower-case name means the same
            // database quoted or unquoted.
            settings = bench::pgSettings(name.toLower());
        } else {
            settings.file = QDir(dir.path()).filePath(name + QStringLiteral(".MDF"));
            settings.database = name;
        }
        createDatabase(settings);
        conn = Connection::open(settings);
        // The tables are built from the program's own project definition. Both lookups are
        // dereferenced untested, so a table name added to this list must exist in that definition.
        const auto* project = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate));
        for (const char16_t* t : {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE", u"細目", u"O_概要２",
                                  u"入力編集ﾁｪｯｸ", u"オプションＶ５"})
            conn->createTable(*project->def.table(QString::fromUtf16(t)));
    }
    ~Db()
    {
        // The connection has to go first: PostgreSQL refuses to drop a database that still has a
        // session. The SQLite file needs no drop, as it disappears with dir.
        conn->close();
        if (settings.backend == Backend::Postgres)
            dropDatabase(settings);
    }
    // `finishes` finishes of `lines` lines each, every field filled.
    void lines(int finishes, int lines)
    {
        // The order of these 29 names must match the order of the values pushed below, since the
        // two are paired by position only.
        const QStringList cols{"区分", "キー１", "連番", "枝番", "仕上表部位ｺｰﾄﾞ", "仕上表仕上ｺｰﾄﾞ", "仕上ﾘｽﾄ部位ｺｰﾄﾞ",
                               "仕上ﾘｽﾄ仕上ｺｰﾄﾞ", "場所名称ｺｰﾄﾞ", "場所名称", "仕上名称ｺｰﾄﾞ科目", "仕上名称ｺｰﾄﾞ材料", "振替科目",
                               "資料有無", "集計ｺｰﾄﾞ", "仕上名称", "規格名称ｺｰﾄﾞ分類", "規格名称ｺｰﾄﾞ規格", "規格名称", "単位",
                               "変換係数", "集計先部位ｺｰﾄﾞ", "改行数", "SEQNO", "罫線指示", "出力順ＮＯ", "備考", "合成ﾌﾗｸﾞ",
                               "結合ﾌﾗｸﾞ"};
        std::vector<std::vector<Value>> rows;
        // Runs on across finishes, so each row has its own number: with 5 lines per finish, finish
        // 2 holds keys 6 to 10.
        int key = 1;
        for (int f = 1; f <= finishes; ++f)
            for (int e = 1; e <= lines; ++e) {
                // Codes are ten digits with leading zeros, so finish 37 is 0000000037. The 仕上表
                // code stands on every line, but the 仕上ﾘｽﾄ code only on a finish's first line; the
                // others hold blanks of the same width, three for the part and ten for the finish.
                const QString code = QString::number(f).rightJustified(10, u'0');
                // Values in braces are evaluated left to right, so キー１ takes key before the
                // increment and SEQNO takes it afterwards: the first row gets 1 and 2.
                rows.push_back({Value("B1"), Value(key++), Value(0), Value(e), Value("001"), Value(code),
                                Value(e == 1 ? "001" : "   "), Value(e == 1 ? code : QString(10, u' ')), Value("012"),
                                Value(QStringLiteral("場所%1").arg(e)), Value("012"), Value("005"), Value("010"), Value("1"),
                                Value("01"), Value(QStringLiteral("材料名称%1").arg(f)), Value("012"), Value("003"),
                                Value(QStringLiteral("規格名称%1").arg(e)), Value("1"), Value("  1500"), Value("002"),
                                Value(1), Value(key), Value(e == 1 ? 1 : 0), Value(QStringLiteral("%1").arg(f, 10)),
                                Value(QStringLiteral("備考")), Value(0), Value(0)});
            }
        conn->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), cols, rows);
    }
};

// False (and the benchmark skipped) for PostgreSQL without a server.
bool backendReady(benchmark::State& state)
{
    if (state.range(0) == 1 && qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        // SkipWithError does not leave the function, so the callers return on false before they
        // construct a Db and reach for the server.
        state.SkipWithError("TEV_TEST_PG is not set");
        return false;
    }
    return true;
}

// Walks a statement reading every value; the number of values that are not empty.
long long walk(Connection& c, const QString& sql)
{
    // The count gives every value read a use; callers hand it to DoNotOptimize so that the reading
    // can't be optimised away.
    auto rs = c.query(sql);
    long long n = 0;
    for (; !rs->eof(); rs->moveNext())
        for (int i = 0; i < rs->fieldCount(); ++i)
            n += rs->value(i).isEmpty() ? 0 : 1;
    return n;
}

// Five loads, each beside a bare walk, on a fresh grid each time: the
// counters give the medians and the minima of both and their ratios (the
// minimum is the figure least disturbed by other work on the machine).
void BM_Load20000(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    Db db(state.range(0) == 1);
    // 4,000 finishes of 5 lines make the 20,000 rows that filled_cells_per_row is divided by
    // further down.
    db.lines(4000, 5);
    NoHost host;
    std::vector<double> loads, bares;
    double bytes = 0, cells = 0;
    for (auto _ : state) {
        // All five rounds lie in a single iteration, so the time the library reports covers loads,
        // walks and grid set-up together. The counters separate them.
        for (int round = 0; round < 5; ++round) {
            GridModel grid(col::kDesignCols, 100);
            finishlist::Engine e(finishlist::HostList, grid, host);
            e.SaiColsAdd();
            auto t = Clock::now();
            e.B1L_Load(*db.conn, nullptr, true);
            loads.push_back(since(t));
            // The lower bound of 1 avoids a division by zero on an empty grid. Both figures are
            // overwritten each round, so the counters show the last one.
            bytes = double(grid.memoryUsage()) / double(std::max<std::size_t>(1, grid.filledCellCount()));
            cells = double(grid.filledCellCount()) / 20000.0;
            // The bare walk: the load's two statements, every value read.
            t = Clock::now();
            long long n = walk(*db.conn, finishlist::B1L_LoadStatement(false));
            n += walk(*db.conn, finishlist::B1L_SpecStatement(false));
            benchmark::DoNotOptimize(n);
            bares.push_back(since(t));
        }
    }
    // Takes its vector by value, so sorting leaves the caller's order alone. Five rounds give
    // index 2, the third smallest; an even count would give the upper of the two middle values.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double load = median(loads), bare = median(bares);
    // Needs at least one round, because min_element on an empty vector returns end(), which must
    // not be dereferenced.
    const double loadMin = *std::min_element(loads.begin(), loads.end());
    const double bareMin = *std::min_element(bares.begin(), bares.end());
    state.counters["filled_cells_per_row"] = cells;
    state.counters["load_s"] = load;
    state.counters["bare_walk_s"] = bare;
    // A ratio of 0 means that the bare time was not measurable, not that the operation took no
    // time.
    state.counters["ratio"] = bare > 0 ? load / bare : 0;
    state.counters["load_min_s"] = loadMin;
    state.counters["bare_min_s"] = bareMin;
    state.counters["ratio_min"] = bareMin > 0 ? loadMin / bareMin : 0;
    state.counters["bytes_per_cell"] = bytes;
}

void BM_NameToDetailView89(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    Db db(state.range(0) == 1);
    db.lines(4000, 5);
    // Two detail items on every line, in classes 1 to 89.
    std::vector<std::vector<Value>> rows;
    // 4,000 × 5 × 2 gives 40,000 items. The two items of a line fall in neighbouring classes,
    // wrapping after 89: finish 1 uses classes 2 and 3, finish 88 uses 89 and 1. The 細目 code is
    // padded with blanks to five characters and runs from 1 to 900.
    for (int f = 1; f <= 4000; ++f)
        for (int e = 1; e <= 5; ++e)
            for (int k = 0; k < 2; ++k)
                rows.push_back({Value(1), Value((f + k) % 89 + 1), Value(QString::number(k)), Value("001"),
                                Value(QString::number(f).rightJustified(10, u'0')), Value(e), Value(0), Value(0),
                                Value("012"), Value("01"), Value(QStringLiteral("%1").arg(f % 900 + 1, 5)), Value(0),
                                Value(0)});
    db.conn->bulkInsert(QStringLiteral("細目"),
                        {"拾い区分", "仕上区分", "内外", "部位ｺｰﾄﾞ", "仕上ｺｰﾄﾞ", "枝番", "キー１", "キー２", "科目", "集計",
                         "細目", "細目枝番", "更新"},
                        rows);
    NoHost host;
    // Has to agree with the 部位ｺｰﾄﾞ of the items above and with the WHERE of the bare walk, or the
    // two sides would cover different rows.
    host.part = QStringLiteral("001");
    GridModel grid(col::kDesignCols, 100);
    finishlist::Engine e(finishlist::HostList, grid, host);
    e.SaiColsAdd();
    std::vector<app::SiageKbnName> classes;
    // The codes 1 to 89 cover every 仕上区分 that the items use.
    for (int i = 1; i <= 89; ++i)
        classes.push_back({QString::number(i), QStringLiteral("区分%1").arg(i)});
    e.setFinishClasses(classes);
    e.B1L_Load(*db.conn, nullptr, true);
    double t1 = 0, bare = 0;
    for (auto _ : state) {
        // Puts the grid back to 名称表示 before the clock starts, so that each iteration measures a
        // real switch and not a repeat of the layout left by the one before.
        e.B1L_Display(finishlist::DisplayMode::Name);
        auto t = Clock::now();
        // What the screen does: the layout, then the detail items of the part.
        e.B1L_Display(finishlist::DisplayMode::Saimoku);
        e.B1L_SaiLoad(*db.conn);
        t1 = since(t);
        t = Clock::now();
        // The items were inserted with exactly these key values, so the walk meets all 40,000 rows
        // and reads six values from each.
        benchmark::DoNotOptimize(walk(*db.conn, QStringLiteral("SELECT 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, 細目 FROM 細目 "
                                                               "WHERE 拾い区分 = 1 AND キー１ = 0 AND キー２ = 0 AND 部位ｺｰﾄﾞ = '001'")));
        bare = since(t);
    }
    // t1 and bare are overwritten in each pass, so the counters show the last iteration, not a
    // mean.
    state.counters["switch_s"] = t1;
    state.counters["bare_walk_s"] = bare;
    state.counters["ratio"] = bare > 0 ? t1 / bare : 0;
}

// Take-off items: 5,000 of two lines each, copying finishes 1 to 1,000.
void takeoffItems(Db& db)
{
    std::vector<std::vector<Value>> rows;
    for (int item = 0; item < 5000; ++item) {
        // Item numbers wrap after 1,000, so each finish is copied by five items: finish 1 by items
        // 0, 1000, 2000, 3000 and 4000. The keys stay unique because キー１ is the tens (1 to 500),
        // キー２ the units (1 to 10) and キー３ the line; item 4999 becomes 500, 10 with finish 1000. As
        // in the list, the second line leaves the 仕上ﾘｽﾄ finish code blank.
        const QString code = QString::number(item % 1000 + 1).rightJustified(10, u'0');
        for (int l = 1; l <= 2; ++l)
            rows.push_back({Value(item / 10 + 1), Value(item % 10 + 1), Value(l), Value(l), Value("001"), Value(code),
                            Value("001"), Value(l == 1 ? code : QString(10, u' ')), Value("1+2")});
    }
    db.conn->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                        {"キー１", "キー２", "キー３", "枝番", "仕上部位ｺｰﾄﾞ", "仕上仕上ｺｰﾄﾞ", "仕上ﾘｽﾄｺｰﾄﾞ部位", "仕上ﾘｽﾄｺｰﾄﾞ仕上",
                         "増減式"},
                        rows);
}

void BM_Save1000(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    const bool takeoff = state.range(1) != 0;
    double saveTime = 0, bare = 0;
    for (auto _ : state) {
        // Database, rows and load are prepared afresh for every pass, because the save and the
        // bare writes both alter the tables.
        state.PauseTiming();
        Db db(state.range(0) == 1);
        db.lines(1000, 2);
        if (takeoff)
            takeoffItems(db);
        NoHost host;
        host.part = QStringLiteral("001");
        GridModel grid(col::kDesignCols, 100);
        finishlist::Engine e(finishlist::HostList, grid, host);
        e.SaiColsAdd();
        e.B1L_Load(*db.conn, nullptr, true);
        // Data rows start at 1. Flagging all of them makes every finish count as changed, although
        // its texts stay as loaded.
        for (int r = 1; r <= grid.lastDataRow(); ++r)
            grid.setText(col::Changed, r, QStringLiteral("1"));
        auto t = Clock::now();
        state.ResumeTiming();
        finishlist::SaveList(e, *db.conn);
        saveTime = since(t);
        state.PauseTiming();
        // Must come before the bare writes, which put rows back with four columns only; afterwards
        // the dump would no longer show what the save wrote. SQLite with the take-off is named
        // save1000_0_1.
        bench::dumpTables(*db.conn, {QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("O_仕上拾Ｄ９"),
                                     QStringLiteral("細目"), QStringLiteral("入力編集ﾁｪｯｸ")},
                          QStringLiteral("save1000_%1_%2").arg(state.range(0)).arg(state.range(1)));
        // The bare writes: every row the save replaces deleted and inserted
        // again by one prepared statement each, in one transaction.
        t = Clock::now();
        // Without a common transaction each statement would commit by itself, and the figure would
        // mostly measure commits.
        db.conn->beginTrans();
        for (const char16_t* table : {u"O_仕上ﾘｽﾄB1", u"O_仕上拾Ｄ９"}) {
            if (!takeoff && QString::fromUtf16(table) != QStringLiteral("O_仕上ﾘｽﾄB1"))
                continue;
            const QString name = QString::fromUtf16(table);
            const bool list = name == QStringLiteral("O_仕上ﾘｽﾄB1");
            // The rows are read completely and the result closed before the first delete, so no
            // open cursor runs over a table being changed. This reading is part of the bare time,
            // as the clock is already running.
            std::vector<std::vector<Value>> keep;
            auto rs = db.conn->query(list ? QStringLiteral("SELECT キー１, 枝番, 仕上表仕上ｺｰﾄﾞ, 仕上名称 FROM O_仕上ﾘｽﾄB1")
                                          : QStringLiteral("SELECT キー１, キー２, キー３, 仕上仕上ｺｰﾄﾞ FROM O_仕上拾Ｄ９"));
            for (; !rs->eof(); rs->moveNext())
                keep.push_back({rs->value(0), rs->value(1), rs->value(2), rs->value(3)});
            rs->close();
            const QString del = list ? QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1 WHERE キー１ = ?")
                                     : QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = ? AND キー２ = ? AND キー３ = ?");
            const QString ins = list ? QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表仕上ｺｰﾄﾞ, 仕上名称) VALUES (?, ?, ?, ?)")
                                     : QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上仕上ｺｰﾄﾞ) VALUES (?, ?, ?, ?)");
            // The delete comes first so that the key is free when the same row is inserted again.
            // A list row is found by its first value alone, a take-off row by its first three.
            for (const auto& k : keep) {
                db.conn->execute(del, list ? Params{k[0]} : Params{k[0], k[1], k[2]});
                db.conn->execute(ins, Params{k[0], k[1], k[2], k[3]});
            }
        }
        db.conn->commitTrans();
        bare = since(t);
        // Pause and resume must pair up: the timer has to be running when the body ends, because
        // the library stops it itself after the last pass.
        state.ResumeTiming();
    }
    state.counters["save_s"] = saveTime;
    state.counters["bare_writes_s"] = bare;
    state.counters["ratio"] = bare > 0 ? saveTime / bare : 0;
}

void BM_StaleCleanup10000(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    double t1 = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Db db(state.range(0) == 1);
        // Used for both measurements so that they delete the same rows. This Db never gets
        // finish-list lines, so none of the 10,000 codes has a finish to belong to, which is what
        // makes the groups stale.
        const auto fill = [&] {
            std::vector<std::vector<Value>> rows;
            for (int g = 1; g <= 10000; ++g)
                rows.push_back({Value(1), Value(0), Value("0"), Value("001"),
                                Value(QString::number(g).rightJustified(10, u'0')), Value(1), Value(0), Value(0),
                                Value("010"), Value("01"), Value("  123"), Value(0), Value(0)});
            db.conn->bulkInsert(QStringLiteral("細目"),
                                {"拾い区分", "仕上区分", "内外", "部位ｺｰﾄﾞ", "仕上ｺｰﾄﾞ", "枝番", "キー１", "キー２", "科目",
                                 "集計", "細目", "細目枝番", "更新"},
                                rows);
        };
        fill();
        auto t = Clock::now();
        state.ResumeTiming();
        // The commit lies inside the measured span here and in the bare counterpart, so both carry
        // its cost.
        db.conn->beginTrans();
        finishlist::Sai_StaleDelete(*db.conn);
        db.conn->commitTrans();
        t1 = since(t);
        state.PauseTiming();
        // Counts on the clean-up having emptied 細目; rows left over would add to the work of the
        // bare DELETE.
        fill();
        t = Clock::now();
        db.conn->beginTrans();
        // Every row from fill has 拾い区分 1, so this one condition takes them all.
        db.conn->execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = 1"));
        db.conn->commitTrans();
        bare = since(t);
        state.ResumeTiming();
    }
    state.counters["cleanup_s"] = t1;
    state.counters["bare_delete_s"] = bare;
    state.counters["ratio"] = bare > 0 ? t1 / bare : 0;
}

} // namespace

// First argument: 0 SQLite, 1 PostgreSQL. BM_Save1000's second: with the take-off.
BENCHMARK(BM_Load20000)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameToDetailView89)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
// Each pair is backend and take-off. The fixed count keeps the library from repeating the costly
// set-up until its minimum time is reached.
BENCHMARK(BM_Save1000)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaleCleanup10000)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    // Must be set before the application object, which picks its platform plugin on construction.
    // The offscreen plugin lets the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the grid's fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
