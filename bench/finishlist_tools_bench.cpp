// The finish-list tools and pastes, each beside the bare operation it
// stands on, in the same run (SQLite; PostgreSQL too when TEV_TEST_PG is
// set, for the detail-item copy):
// - the paste of a 20-line finish with five spec lines each into a room
//   of 1,000 rows, beside the bare read of the finish and the bare row
//   insert of the grid;
// - adding 2,000 missing finishes from 100,000 take-off lines, beside the
//   bare select of the source rows;
// - the usage search of 5,000 finishes against 100,000 take-off lines,
//   beside the bare select of the used pairs;
// - the 細目 copy of 50,000 rows, beside the bare select of the source rows;
// - the library load of 20,000 lines (host 4), beside the bare walk of
//   the lines.
#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "finishlist/detail_copy.h"
#include "finishlist/engine.h"
#include "finishlist/library_paste.h"
#include "finishlist/spec_lines.h"
#include "finishlist/tools.h"
#include "platform/db/connection.h"
#include "takeoff/roomcalc/grid_layout.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace platform;
using namespace platform::db;
namespace col = finishlist::col;

namespace {

using Clock = std::chrono::steady_clock;
// Elapsed seconds on the monotonic clock, so a change of the system time during a run can't
// distort a figure. Counters named _ms multiply the result by 1000.
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Plays the form for the engine without any widget. The display callbacks do nothing and a code is
// returned as its own name, so no name lookup on the host side enters the timings.
class Host : public finishlist::HostControls {
public:
    void setPartList(const QStringList&, const QStringList&) override {}
    QString chosenPartCode() const override { return part; }
    void showDisplayMode(finishlist::DisplayMode) override {}
    QString codeName(int, const QString& code) override { return code; }
    // The default is the part code that Db::finishes writes on its rows. The library load replaces
    // it before it builds its engine.
    QString part = QStringLiteral("001");
};

// The paste target: a grid of 1,000 rows whose notifications are ignored. A paste changes the
// grid, so each pass needs a new Room.
class Room : public finishlist::TakeoffPasteTarget {
public:
    GridModel grid{finishlist::layout::ss::ColumnCount, 1000};
    GridModel& takeoffGrid() override { return grid; }
    int roomCategory() const override { return 0; }
    void firstRowPasted(int) override {}
    void pasteFinished() override {}
};

// A throwaway database that lives as long as the object. The member order matters: conn is
// declared after dir, so it is destroyed first and the SQLite file is closed before the temporary
// folder is removed.
struct Db {
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> conn;
    explicit Db(bool pg = false)
    {
        if (pg) {
            settings = bench::pgSettings(QStringLiteral("q80_tools_bench"));
            try {
                // Clears what an aborted run may have left under the same fixed name. Normally
                // there is no such database, so the error of a failed drop is ignored.
                dropDatabase(settings);
            } catch (...) {
            }
        } else {
            settings.file = QDir(dir.path()).filePath(QStringLiteral("Q80_TOOLS.MDF"));
            settings.database = QStringLiteral("Q80_TOOLS");
        }
        createDatabase(settings);
        conn = Connection::open(settings);
        const auto* project = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate));
        // Creates six tables from the project template, not the whole project database. A tool
        // that reads or writes another table needs that table added to this list.
        for (const char16_t* t : {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE", u"細目", u"O_概要２"})
            conn->createTable(*project->def.table(QString::fromUtf16(t)));
    }
    ~Db()
    {
        // The connection has to be closed first, because PostgreSQL refuses to drop a database
        // that still has a session. A failed drop is swallowed, since an exception leaving a
        // destructor would end the program. On SQLite the temporary folder takes the file with it.
        if (settings.backend == Backend::Postgres) {
            conn.reset();
            try {
                dropDatabase(settings);
            } catch (...) {
            }
        }
    }
    // Writes `count` finishes of `lines` lines each, all under part 001, with consecutive keys
    // from firstKey. finishes(3000, 4) gives keys 1 to 12000 and the finish codes 0000000001 to
    // 0000003000.
    void finishes(int count, int lines, int firstKey = 1, int firstFinish = 1)
    {
        const QStringList cols{"区分", "キー１", "連番", "枝番", "仕上表部位ｺｰﾄﾞ", "仕上表仕上ｺｰﾄﾞ", "仕上ﾘｽﾄ部位ｺｰﾄﾞ",
                               "仕上ﾘｽﾄ仕上ｺｰﾄﾞ", "仕上名称ｺｰﾄﾞ科目", "仕上名称ｺｰﾄﾞ材料", "振替科目", "仕上名称", "規格名称",
                               "単位", "変換係数", "罫線指示"};
        std::vector<std::vector<Value>> rows;
        int key = firstKey;
        for (int f = firstFinish; f < firstFinish + count; ++f)
            for (int e = 1; e <= lines; ++e) {
                // Padded with zeros to ten characters, 42 becoming 0000000042. takeoff() pads in
                // the same way, and the joins between the two tables compare these codes as text.
                const QString code = QString::number(f).rightJustified(10, u'0');
                rows.push_back({Value("B1"), Value(key++), Value(0), Value(e), Value("001"), Value(code),
                                Value(e == 1 ? "001" : "   "), Value(e == 1 ? code : QString(10, u' ')), Value("012"),
                                Value("005"), Value("010"), Value(QStringLiteral("材料%1").arg(e)),
                                Value(QStringLiteral("規格%1").arg(e)), Value("1"), Value("  1500"), Value(e == 1 ? 1 : 0)});
            }
        conn->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), cols, rows);
    }
    // `items` take-off items of `lines` lines, item i using finish (i % finishes) + 1.
    void takeoff(int items, int lines, int finishCount)
    {
        const QStringList cols{"区分", "キー１", "キー２", "キー３", "枝番", "仕上部位ｺｰﾄﾞ", "仕上仕上ｺｰﾄﾞ", "仕上ﾘｽﾄｺｰﾄﾞ部位",
                               "仕上ﾘｽﾄｺｰﾄﾞ仕上", "仕上名称ｺｰﾄﾞ科目", "仕上名称ｺｰﾄﾞ材料", "振替科目", "仕上名称", "単位",
                               "罫線指示"};
        std::vector<std::vector<Value>> rows;
        for (int i = 0; i < items; ++i)
            for (int l = 1; l <= lines; ++l) {
                // The finishes are handed out in turn. With 5,000 of them, items 0 and 5000 both
                // use finish 1, and 25,000 items use each finish five times.
                const QString code = QString::number(i % finishCount + 1).rightJustified(10, u'0');
                // A hundred items share one キー１ and are told apart by キー２, so the pair is unique
                // to an item: item 250 gets 3 and 51.
                rows.push_back({Value("D9"), Value(i / 100 + 1), Value(i % 100 + 1), Value(l), Value(l), Value("001"),
                                Value(code), Value("001"), Value(code), Value("012"), Value("005"), Value("010"),
                                Value(QStringLiteral("材料%1").arg(l)), Value("1"), Value(l == 1 ? 1 : 0)});
            }
        conn->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), cols, rows);
    }
};

void BM_TakeoffPaste(benchmark::State& state)
{
    Db db;
    db.finishes(1, 20);
    QStringList cols{QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番")};
    // Five pairs of name and code, numbered 2 to 6. The column names come from Edit_S1 and aren't
    // spelled out here, and the loop that fills the values must push them in the same order of
    // name, then code.
    for (int n = 2; n <= 6; ++n)
        cols << Edit_S1::B2NameColumn(n) << Edit_S1::B2CodeColumn(n);
    std::vector<std::vector<Value>> specs;
    // One spec row for each of the twenty lines that finishes(1, 20) wrote. The rows belong
    // together by part, finish and 枝番, so all three must agree with the values written there.
    for (int e = 1; e <= 20; ++e) {
        std::vector<Value> r{Value("001"), Value("0000000001"), Value(e)};
        for (int n = 2; n <= 6; ++n) {
            r.push_back(Value(QStringLiteral("規格%1").arg(n)));
            r.push_back(Value("012003"));
        }
        specs.push_back(r);
    }
    db.conn->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB2"), cols, specs);
    Host host;
    GridModel list(col::kDesignCols, 10);
    finishlist::Engine e(finishlist::HostLibrary, list, host);
    e.SaiColsAdd();
    // The list holds nothing but the two codes of the finish, in row 1. The twenty lines and their
    // specs exist only in the database.
    list.setText(col::CarriedPart, 1, QStringLiteral("001"));
    list.setText(col::CarriedFinish, 1, QStringLiteral("0000000001"));
    e.optMode = 0;
    double paste = 0, read = 0, insert = 0;
    int rows = 0;
    for (auto _ : state) {
        // Filling the room stays outside the measured span, because the clock starts only at the
        // paste.
        Room room;
        for (int r = 1; r <= 1000; ++r)
            room.grid.setText(finishlist::layout::ss::ZairyoName, r, QStringLiteral("既存"));
        // Items begin at rows 1 and 500. The active cell is therefore on the head of an item in
        // the middle of filled rows, the same place where the bare insert opens its rows.
        room.grid.setText(finishlist::layout::ss::SiageCode, 1, QStringLiteral("1"));
        room.grid.setActiveCell(3, 500);
        room.grid.setText(finishlist::layout::ss::SiageCode, 500, QStringLiteral("1"));
        auto t = Clock::now();
        rows = finishlist::B1L_D9Paste(e, *db.conn, 3, 1, room).rows;
        paste = since(t);
        t = Clock::now();
        // DoNotOptimize keeps the compiler from discarding a result that nobody uses.
        benchmark::DoNotOptimize(finishlist::ReadFinish(*db.conn, QStringLiteral("001"), QStringLiteral("0000000001")));
        read = since(t);
        Room bare;
        t = Clock::now();
        // The limit is raised by the number of pasted rows before the insert, so that the thousand
        // existing rows and the new ones both fit: 1,020 for twenty rows.
        bare.grid.setMaxRows(1000 + rows);
        bare.grid.insertRows(500, rows);
        insert = since(t);
        state.SetIterationTime(paste);
    }
    // The counters hold the figures of the last pass, since each pass overwrites them, while the
    // time the library reports is an average over the passes.
    state.counters["rows"] = rows;
    state.counters["paste_ms"] = paste * 1000;
    state.counters["bare_read_ms"] = read * 1000;
    state.counters["bare_insert_ms"] = insert * 1000;
}
// Manual time, because a pass also fills a room, reads the finish and inserts bare rows. The
// library's own clock would count all of that as paste.
BENCHMARK(BM_TakeoffPaste)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9)->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

void BM_AddFromTakeoff(benchmark::State& state)
{
    double add = 0, bare = 0;
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new database for each pass: once the missing finishes have been added, a second run on
        // the same data would find none left to add.
        Db db;
        // 25,000 items of 4 lines: 5,000 finishes, 3,000 of them in the list, 2,000 missing.
        db.finishes(3000, 4);
        // Codes 3001 to 5000 are missing from the list. Each is used by five items of four lines,
        // so the select below returns 2,000 × 5 × 4 = 40,000 rows, from which the tool adds 2,000
        // finishes.
        db.takeoff(25000, 4, 5000);
        state.ResumeTiming();
        auto t = Clock::now();
        // An anti-join: b.キー１ is NULL only where no list row has the same part and finish, so what
        // remains are the take-off lines of missing finishes. The order keeps the lines of one
        // finish together, then those of one item.
        auto rs = db.conn->query(QStringLiteral(
            "SELECT t.キー１, t.キー２, t.枝番, t.仕上部位ｺｰﾄﾞ, t.仕上仕上ｺｰﾄﾞ, t.仕上ﾘｽﾄｺｰﾄﾞ部位, t.仕上ﾘｽﾄｺｰﾄﾞ仕上, t.場所名称ｺｰﾄﾞ, "
            "t.場所名称, t.仕上名称ｺｰﾄﾞ科目, t.仕上名称ｺｰﾄﾞ材料, t.振替科目, t.資料有無, t.集計ｺｰﾄﾞ, t.仕上名称, t.規格名称ｺｰﾄﾞ分類, "
            "t.規格名称ｺｰﾄﾞ規格, t.規格名称, t.単位, t.変換係数, t.罫線指示, t.集計先部位ｺｰﾄﾞ, t.合成ﾌﾗｸﾞ, t.結合ﾌﾗｸﾞ "
            "FROM O_仕上拾Ｄ９ t LEFT JOIN O_仕上ﾘｽﾄB1 b ON b.仕上表部位ｺｰﾄﾞ = t.仕上部位ｺｰﾄﾞ "
            "AND b.仕上表仕上ｺｰﾄﾞ = t.仕上仕上ｺｰﾄﾞ WHERE b.キー１ IS NULL AND t.振替科目 IS NOT NULL "
            "AND RTRIM(t.振替科目) <> '' ORDER BY t.仕上部位ｺｰﾄﾞ, t.仕上仕上ｺｰﾄﾞ, t.キー１, t.キー２, t.枝番"));
        long long n = 0;
        // Reads each field instead of just stepping through the rows, so that fetching the values
        // counts as part of the bare cost.
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < rs->fieldCount(); ++i)
                n += rs->value(i).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(n);
        bare = since(t);
        t = Clock::now();
        added = finishlist::B1_AddFromTakeoff(*db.conn, {}, {1});
        add = since(t);
        state.SetIterationTime(add);
    }
    state.counters["lines_added"] = added;
    state.counters["add_s"] = add;
    state.counters["bare_select_s"] = bare;
    state.counters["ratio"] = add / bare;
}
BENCHMARK(BM_AddFromTakeoff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UsageSearch(benchmark::State& state)
{
    Db db;
    db.takeoff(25000, 4, 5000);
    // One database and one grid serve all passes. The last hundred rows stay empty, so the search
    // also meets a blank tail behind the 20,000 filled rows.
    GridModel g(col::kDesignCols, 20100);
    for (int f = 1; f <= 5000; ++f)
        for (int e = 1; e <= 4; ++e) {
            // Four grid rows a finish: finish 1 takes rows 1 to 4, finish 5000 ends at row 20000.
            // Part and code stand on the first of them only.
            const int r = (f - 1) * 4 + e;
            if (e == 1) {
                g.setText(col::Part, r, QStringLiteral("1"));
                // Odd finishes keep a number the take-off uses. Even ones move out of its range, 2
                // becoming 100002, so half of the 5,000 are unused. The grid text has no leading
                // zeros while the database codes are padded, so the search has to match across the
                // two forms.
                g.setText(col::Finish, r, QString::number(f % 2 ? f : f + 100000));
            }
            g.setText(col::MatName, r, QStringLiteral("m"));
        }
    double search = 0, bare = 0;
    size_t marked = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        // DISTINCT reduces the 100,000 lines to 5,000 pairs, one for each finish.
        auto rs = db.conn->query(QStringLiteral("SELECT DISTINCT 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ FROM O_仕上拾Ｄ９"));
        long long n = 0;
        for (; !rs->eof(); rs->moveNext())
            ++n;
        benchmark::DoNotOptimize(n);
        bare = since(t);
        t = Clock::now();
        marked = finishlist::FindUnused(*db.conn, g, false).rows.size();
        search = since(t);
        state.SetIterationTime(search);
    }
    state.counters["rows_marked"] = double(marked);
    state.counters["search_ms"] = search * 1000;
    state.counters["bare_select_ms"] = bare * 1000;
}
BENCHMARK(BM_UsageSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void saimokuCopy(benchmark::State& state, bool pg)
{
    // Ends this benchmark with a message and leaves before the loop and before a database is
    // built. The remaining benchmarks still run.
    if (pg && qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        state.SkipWithError("TEV_TEST_PG not set");
        return;
    }
    double copy = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Db db(pg);
        // Two classes, with codes 11 and 12. The request below says 1 and 2 instead: it names a
        // class by its place in the list from SaiClassCodes, not by its code.
        db.conn->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード) VALUES ('G2', 11)"));
        db.conn->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード) VALUES ('G2', 12)"));
        const QStringList cols{"拾い区分", "仕上区分", "内外", "部位ｺｰﾄﾞ", "仕上ｺｰﾄﾞ", "枝番", "キー１", "キー２", "科目", "集計",
                               "細目", "細目枝番", "更新"};
        std::vector<std::vector<Value>> rows;
        // 10,000 finishes of five branches each: row 7 becomes finish 0000000002, branch 3. All
        // carry class 11, so the whole table is the source of the copy.
        for (int i = 0; i < 50000; ++i)
            rows.push_back({Value(1), Value(11), Value("0"), Value("001"),
                            Value(QString::number(i / 5 + 1).rightJustified(10, u'0')), Value(i % 5 + 1), Value(0),
                            Value(0), Value("010"), Value("  "), Value("  123"), Value(0), Value(0)});
        db.conn->bulkInsert(QStringLiteral("細目"), cols, rows);
        const auto classes = finishlist::SaiClassCodes(*db.conn);
        state.ResumeTiming();
        auto t = Clock::now();
        // The filter fits all 50,000 rows. It runs before the copy, while the table still holds
        // the source rows alone.
        auto rs = db.conn->query(QStringLiteral("SELECT * FROM 細目 WHERE 拾い区分 = 1 AND 仕上区分 = 11 AND 内外 = '0'"));
        long long n = 0;
        for (; !rs->eof(); rs->moveNext())
            ++n;
        benchmark::DoNotOptimize(n);
        bare = since(t);
        finishlist::SaiCopyRequest r;
        r.kind = 1;
        r.fromClass = 1;
        r.toClass = 2;
        r.from = {true, false, false, false};
        r.to = {true, false, false, false};
        t = Clock::now();
        finishlist::SaiCopy_Exec(*db.conn, r, classes);
        copy = since(t);
        state.SetIterationTime(copy);
    }
    state.counters["copy_s"] = copy;
    state.counters["bare_select_s"] = bare;
}
// A function for each backend, so that both appear under their own name in the results and can be
// chosen by a filter.
void BM_SaimokuCopy50000Sqlite(benchmark::State& state) { saimokuCopy(state, false); }
void BM_SaimokuCopy50000Postgres(benchmark::State& state) { saimokuCopy(state, true); }
BENCHMARK(BM_SaimokuCopy50000Sqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaimokuCopy50000Postgres)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibraryLoad20000(benchmark::State& state)
{
    Db db;
    db.finishes(5000, 4);
    Host host;
    host.part = QStringLiteral("ALL");
    double load = 0, bare = 0;
    for (auto _ : state) {
        // The grid starts with 500 rows for 20,000 lines, so whatever growing the load needs is
        // part of its time. Grid and engine are new in each pass; the database is shared.
        GridModel g(col::kDesignCols, 500);
        finishlist::Engine e(finishlist::HostLibrary, g, host);
        e.SaiColsAdd();
        auto t = Clock::now();
        // O_仕上ﾘｽﾄB2 is empty here. The left join still returns each of the 20,000 lines, with NULL
        // in the fields of b.
        auto rs = db.conn->query(QStringLiteral("SELECT * FROM O_仕上ﾘｽﾄB1 a LEFT JOIN O_仕上ﾘｽﾄB2 b ON b.部位コード = "
                                                "a.仕上表部位ｺｰﾄﾞ AND b.仕上コード = a.仕上表仕上ｺｰﾄﾞ AND b.枝番 = a.枝番 "
                                                "ORDER BY a.仕上表部位ｺｰﾄﾞ, a.仕上表仕上ｺｰﾄﾞ, a.枝番"));
        long long n = 0;
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < rs->fieldCount(); ++i)
                n += rs->value(i).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(n);
        bare = since(t);
        t = Clock::now();
        e.B1L_Load(*db.conn, nullptr, true);
        load = since(t);
        state.SetIterationTime(load);
    }
    state.counters["load_s"] = load;
    state.counters["bare_walk_s"] = bare;
    state.counters["ratio"] = load / bare;
}
BENCHMARK(BM_LibraryLoad20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QGuiApplication is constructed, because the platform plugin is chosen
    // there. With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Runs after Qt has taken its own options out of argv, and in turn takes out those of the
    // benchmark library.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
