// The room list's commands on a SQLite project (and the save also on the
// PostgreSQL server of TEV_TEST_PG when it is set), each beside the bare
// operation it stands on:
//
//   BM_RoomList_Load3000        3,000 interior rooms read by the store and put
//                               into a 3,100-row grid of 29 columns
//   BM_RoomList_Load_Bare       the same SELECT through the layer, every
//                               column read, no grid
//   BM_RoomList_Save500         500 edited rooms saved: update, re-dimension
//                               (room values, cut-outs, shape row) and
//                               renumbering, one transaction
//   BM_RoomList_Save_Bare       500 plain UPDATEs of the rows in one transaction
//   BM_RoomList_SaveNew500      500 new rooms typed into an empty list and saved
//                               (the PostgreSQL runs set against SQLite's)
//   BM_RoomList_Checks          the symbol checks over 1,000 rooms × 30 lines
//   BM_RoomList_Checks_Bare     one plain read of those lines
//   BM_RoomList_Paste100        100 copied rooms × 30 lines pasted before the
//                               first room (rooms after it moved), one transaction
//   BM_RoomList_Paste_Bare      the same rows inserted by plain INSERTs
//
// After the runs the program prints each command's ratio to its bare
// operation.
#include "bench_pg.h"
#include "table_dump.h"
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomlist/room_checks.h"
#include "takeoff/roomlist/room_store.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

using namespace takeoff::roomlist;
using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

// Points at a local of main(), set before the benchmarks run; settingsFor() relies on it being
// non-null.
QTemporaryDir* g_dir = nullptr;
// Milliseconds by full benchmark name, filled by Reporter and read by main() for the ratios. The
// values can be divided by one another because all benchmarks are registered in milliseconds.
std::map<std::string, double> g_ms;
// Google Benchmark may call a function several times while it looks for an iteration count, and
// each call builds a new Project. The counter gives each its own database name.
int g_seq = 0;

ConnectionSettings settingsFor(Backend backend)
{
    // The process id keeps runs side by side apart, the counter the projects within one run:
    // bench_rooms_4711_1, then bench_rooms_4711_2.
    return bench::benchDatabase(backend, g_dir->path(),
                                QStringLiteral("bench_rooms_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_seq));
}

// A project with `rooms` interior rooms of `lines` lines each.
struct Project {
    // Kept for the destructor, which needs them to drop the database.
    ConnectionSettings settings;
    std::unique_ptr<Connection> db;
    // Creates the database, opens it, makes the tables and fills them in one transaction. With
    // lines = 0 the rooms have no detail lines; with rooms = 0 the tables stay empty.
    Project(Backend backend, int rooms, int lines)
    {
        settings = settingsFor(backend);
        platform::db::createDatabase(settings);
        db = Connection::open(settings);
        for (const auto& t : schema::takeoffTables())
            db->createTable(t);
        std::vector<std::vector<Value>> roomRows, lineRows, memoryRows;
        for (int k = 1; k <= rooms; ++k) {
            // Both keys and the running number are k, so keys are 1 to rows and follow the display
            // order. The paste benchmarks depend on this to tell their own rows from these. The
            // padded texts stand for fixed-width columns: room 12 is stored with two leading
            // blanks.
            roomRows.push_back({Value(QStringLiteral("D1")), Value(k), Value(k), Value(k), Value(QStringLiteral(" 1")),
                                Value(QString::number(k % 9999).rightJustified(4)), Value(QStringLiteral("部屋%1").arg(k)),
                                Value(QStringLiteral("  540")), Value(QStringLiteral("  320")), Value(QStringLiteral("  250")),
                                Value(QStringLiteral(" 60")), Value(QStringLiteral(" ")), Value(0)});
            // Every third line uses the symbol G, 10 of 30, and the others use room dimensions, so
            // the checks meet both sorts of formula.
            for (int l = 1; l <= lines; ++l)
                lineRows.push_back({Value(QStringLiteral("D9")), Value(k), Value(k), Value(l), Value(1),
                                    Value(l % 3 == 0 ? QStringLiteral("G*2+a") : QStringLiteral("A*B-C*D")),
                                    Value(QStringLiteral("床")), Value(QStringLiteral(" "))});
            // One formula per room that defines G, the symbol its lines refer to.
            memoryRows.push_back({Value(0), Value(k), Value(1), Value(QStringLiteral("G")), Value(QStringLiteral("L*E"))});
        }
        db->beginTrans();
        // The values in roomRows are matched to these columns by position, so a column added here
        // needs its value at the same place above. The same goes for the two inserts that follow.
        db->bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                       {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("連番"),
                        QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("部屋ＮＯ"), QStringLiteral("部屋名称"),
                        QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"), QStringLiteral("天井"), QStringLiteral("巾木"),
                        QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("ショットコード")},
                       roomRows);
        db->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                       {QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                        QStringLiteral("キー３"), QStringLiteral("増減式"), QStringLiteral("仕上名称"), QStringLiteral("自動演算")},
                       lineRows);
        db->bulkInsert(QStringLiteral("ﾒﾓﾘ式物件"),
                       {QStringLiteral("タイプ区分"), QStringLiteral("キー１"), QStringLiteral("コード"), QStringLiteral("記号"),
                        QStringLiteral("計算式")},
                       memoryRows);
        db->commitTrans();
    }
    ~Project()
    {
        // The connection must be closed before the drop: PostgreSQL refuses to drop a database
        // that still has a session.
        db.reset();
        platform::db::dropDatabase(settings);
    }
};

// The vector counts from 0 and the grid from 1, so rows[0] goes to grid row 1. Columns use the
// same index on both sides; element 0 of a Row is left out.
void fillGrid(platform::GridModel& g, const std::vector<Row>& rows)
{
    // Redrawing is held back while some 87,000 cells are set for 3,000 rooms, and is switched on
    // again at the end.
    g.setRedraw(false);
    // The 100 spare rows follow the last room; the size must be set before the cells are written.
    g.setMaxRows(int(rows.size()) + 100);
    for (int r = 1; r <= int(rows.size()); ++r)
        for (int c = 1; c <= ColCount; ++c)
            g.setText(c, r, rows[size_t(r - 1)][size_t(c)]);
    g.setRedraw(true);
}

void BM_RoomList_Load3000(benchmark::State& state)
{
    Project p(Backend::Sqlite, 3000, 0);
    RoomStore store(*p.db, QStringLiteral("bench"));
    for (auto _ : state) {
        // A new grid in each round, so that it grows from 100 to 3,100 rows within the timing, as
        // on a first load.
        platform::GridModel g(ColCount, 100);
        fillGrid(g, store.load(Interior));
        benchmark::DoNotOptimize(g.maxRows());
    }
}

void BM_RoomList_Load_Bare(benchmark::State& state)
{
    Project p(Backend::Sqlite, 3000, 0);
    for (auto _ : state) {
        // The condition is built by categoryCondition(), so that the rows are picked by the same
        // category the store is asked for.
        auto rs = p.db->query(QStringLiteral("SELECT * FROM O_仕上拾Ｄ１ WHERE ") + categoryCondition(Interior)
                              + QStringLiteral(" ORDER BY キー２"));
        // Counting the non-null values forces each column to be fetched; the sum itself has no use
        // beyond keeping the loop alive.
        long long n = 0;
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < rs->fieldCount(); ++i)
                n += rs->value(i).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(n);
    }
}

// With TEV_BENCH_DUMP set, the rooms and shape rows a save wrote (the first
// round's), for comparing two builds.
void dumpRooms(Connection& db, Backend backend, const QString& name)
{
    // Only the backend differs between the names of two dumps of one benchmark:
    // roomlist_save_sqlite and roomlist_save_pg.
    bench::dumpTables(db, {QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_部屋形状")},
                      QStringLiteral("roomlist_%1_%2").arg(name, backend == Backend::Postgres ? QStringLiteral("pg")
                                                                                             : QStringLiteral("sqlite")));
}

void saveRun(benchmark::State& state, Backend backend)
{
    // No detail lines: the save is measured on the rooms alone.
    Project p(backend, 500, 0);
    RoomStore store(*p.db, QStringLiteral("bench"));
    // Loaded once, outside the timing. The rows then carry their edits and order from one round to
    // the next.
    std::vector<Row> rows = store.load(Interior);
    int round = 0;
    for (auto _ : state) {
        // The round number goes into the names and widths, so that a save finds changed values.
        // The width runs through 6.00, 7.00 and 5.00.
        ++round;
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i][cName] = QStringLiteral("室%1-%2").arg(i).arg(round);
            rows[i][cX] = QString::number(5 + (round % 3), 'f', 2);
        }
        // reverse the order: every room renumbered
        std::reverse(rows.begin(), rows.end());
        // The order of the vector is the order to be saved, and as it was just reversed, the rooms
        // take new places in each round.
        store.save(Interior, rows);
        // The dump is kept out of the timing and made after the first save, when the contents do
        // not depend on how many rounds follow.
        if (round == 1) {
            state.PauseTiming();
            dumpRooms(*p.db, backend, QStringLiteral("save"));
            state.ResumeTiming();
        }
    }
}

void BM_RoomList_Save500(benchmark::State& state)
{
    saveRun(state, Backend::Sqlite);
}

void BM_RoomList_Save500_Postgres(benchmark::State& state)
{
    // Returns before a Project is made, so no server is contacted. Reporter leaves out runs with
    // an error, and the ratio for this benchmark is then not printed.
    if (qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        state.SkipWithError("TEV_TEST_PG not set");
        return;
    }
    saveRun(state, Backend::Postgres);
}

// 500 new rooms typed into an empty list and saved (keys, rows, shape
// rows, re-dimension, numbering); the list emptied again outside the timing.
void saveNewRun(benchmark::State& state, Backend backend)
{
    // An empty project: the tables exist but hold no room, so the saved rows are all new.
    Project p(backend, 0, 0);
    RoomStore store(*p.db, QStringLiteral("bench"));
    std::vector<Row> rows(500);
    // The values are typed text such as 5.40, without the padding of the stored columns. The depth
    // cycles through 2.00, 3.00, 4.00 and 5.00.
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        r[cFloor1] = QStringLiteral("1");
        r[cRoomNo] = QString::number(i + 1);
        r[cName] = QStringLiteral("新室%1").arg(i);
        r[cX] = QStringLiteral("5.40");
        r[cY] = QString::number(2 + int(i % 4), 'f', 2);
        r[cCeiling] = QStringLiteral("2.50");
    }
    for (auto _ : state) {
        store.save(Interior, rows);
        state.PauseTiming();
        dumpRooms(*p.db, backend, QStringLiteral("save_new"));
        // Rooms and shape rows are both written by the save, so both tables are emptied; otherwise
        // the next round would save into a list that is no longer empty.
        for (const char16_t* t : {u"O_仕上拾Ｄ１", u"O_部屋形状"})
            p.db->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(t));
        state.ResumeTiming();
    }
}

void BM_RoomList_SaveNew500(benchmark::State& state)
{
    saveNewRun(state, Backend::Sqlite);
}

void BM_RoomList_SaveNew500_Postgres(benchmark::State& state)
{
    if (qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        state.SkipWithError("TEV_TEST_PG not set");
        return;
    }
    saveNewRun(state, Backend::Postgres);
}

void BM_RoomList_Save_Bare(benchmark::State& state)
{
    Project p(Backend::Sqlite, 500, 0);
    int round = 0;
    for (auto _ : state) {
        // Makes the names differ from round to round; the width stays the same.
        ++round;
        // One transaction around all 500 updates, as in the save it is compared with. A commit per
        // row would measure the disk instead.
        p.db->beginTrans();
        for (int k = 1; k <= 500; ++k)
            p.db->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部屋名称 = ?, 最大寸法Ｘ = ? WHERE キー１ = ?"),
                          {Value(QStringLiteral("室%1-%2").arg(k).arg(round)), Value(QStringLiteral("  600")), Value(k)});
        p.db->commitTrans();
    }
}

void BM_RoomList_Checks(benchmark::State& state)
{
    Project p(Backend::Sqlite, 1000, 30);
    RoomStore store(*p.db, QStringLiteral("bench"));
    // Read once before the timing, as the checks take the rows as the grid would hold them.
    const std::vector<Row> rows = store.load(Interior);
    for (auto _ : state) {
        // A new object in each round, so nothing it may have gathered in an earlier round shortens
        // the next one.
        RoomChecks checks(*p.db, Interior);
        auto f = checks.ChkSunpoKigo(rows);
        benchmark::DoNotOptimize(f);
    }
}

void BM_RoomList_Checks_Bare(benchmark::State& state)
{
    Project p(Backend::Sqlite, 1000, 30);
    for (auto _ : state) {
        // 30,000 lines in room and line order. This is the least the checks could cost if they had
        // to read the lines once.
        auto rs = p.db->query(QStringLiteral("SELECT キー１, 増減式, 自動演算 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３"));
        long long n = 0;
        for (; !rs->eof(); rs->moveNext())
            n += rs->value(1).toDisplayText().size() + rs->value(0).toInt();
        benchmark::DoNotOptimize(n);
    }
}

void BM_RoomList_Paste100(benchmark::State& state)
{
    Project p(Backend::Sqlite, 100, 30);
    RoomStore store(*p.db, QStringLiteral("bench"));
    std::vector<long long> keys;
    for (long long k = 1; k <= 100; ++k)
        keys.push_back(k);
    // Copied once outside the loop, so that the timing covers the paste alone; the same clipboard
    // serves every round.
    Clipboard clip = store.copy(keys);
    for (auto _ : state) {
        store.paste(Interior, clip, 1, false);
        state.PauseTiming();
        // The project's own rooms have keys 1 to 100, so whatever lies above came from the paste.
        // The rows are removed from all four tables with the timing paused, which keeps the
        // project from growing round by round.
        p.db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ > 100"));
        p.db->execute(QStringLiteral("DELETE FROM ﾒﾓﾘ式物件 WHERE キー１ > 100"));
        p.db->execute(QStringLiteral("DELETE FROM O_部屋形状 WHERE 部屋形状キー１ > 100"));
        p.db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１ WHERE キー１ > 100"));
        state.ResumeTiming();
    }
}

void BM_RoomList_Paste_Bare(benchmark::State& state)
{
    Project p(Backend::Sqlite, 100, 30);
    for (auto _ : state) {
        p.db->beginTrans();
        // Starts above the project's keys 1 to 100, so that the inserts do not collide with them
        // and the deletes below find these rows again.
        for (int k = 101; k <= 200; ++k) {
            p.db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称) "
                                         "VALUES ('D1', ?, ?, ?, ' 1', '   1', '部屋')"),
                          {Value(k), Value(k), Value(k)});
            // With the room itself this makes 31 inserts a room and 3,100 in the transaction.
            for (int l = 1; l <= 30; ++l)
                p.db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 増減式) "
                                             "VALUES ('D9', ?, ?, ?, 1, 'A*B-C*D')"),
                              {Value(k), Value(k), Value(l)});
        }
        p.db->commitTrans();
        state.PauseTiming();
        // Two tables suffice here, since the loop above inserts into no others.
        p.db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ > 100"));
        p.db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１ WHERE キー１ > 100"));
        state.ResumeTiming();
    }
}

BENCHMARK(BM_RoomList_Load3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomList_Load_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomList_Save500)->Unit(benchmark::kMillisecond);
// A fixed count becomes part of the benchmark's name, here as /iterations:3. The ratio in main()
// looks it up by that full name, so the two must be changed together; the same holds for the 5
// below.
BENCHMARK(BM_RoomList_Save500_Postgres)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RoomList_Save_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomList_SaveNew500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomList_SaveNew500_Postgres)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RoomList_Checks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomList_Checks_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomList_Paste100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomList_Paste_Bare)->Unit(benchmark::kMillisecond);

// Collects the mean real time of every run for the ratios.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Skipped benchmarks get no entry, and the ratio code treats a missing entry as nothing to
        // compare. A name reported twice keeps its last value.
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                g_ms[r.benchmark_name()] = r.GetAdjustedRealTime();
        // The base class prints the usual console table, which would be missing without this call.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the user is kept; without one the program runs with no display. It has
    // to be settled before QGuiApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Declared in main() so that it outlives the benchmarks and the folder is removed on return.
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both names are checked first, as a run with a filter may leave one out and operator[] would
    // add an empty entry. 120 ms against 40 ms prints 3.00; a zero divisor prints nothing.
    auto ratio = [](const char* a, const char* b) {
        if (g_ms.count(a) && g_ms.count(b) && g_ms[b] > 0)
            std::printf("%s / %s = %.2f\n", a, b, g_ms[a] / g_ms[b]);
    };
    ratio("BM_RoomList_Load3000", "BM_RoomList_Load_Bare");
    ratio("BM_RoomList_Save500", "BM_RoomList_Save_Bare");
    // These two pairs compare PostgreSQL with the same command on SQLite; the others compare a
    // command with its bare operation.
    ratio("BM_RoomList_Save500_Postgres/iterations:3", "BM_RoomList_Save500");
    ratio("BM_RoomList_SaveNew500_Postgres/iterations:5", "BM_RoomList_SaveNew500");
    ratio("BM_RoomList_Checks", "BM_RoomList_Checks_Bare");
    ratio("BM_RoomList_Paste100", "BM_RoomList_Paste_Bare");
    benchmark::Shutdown();
    return 0;
}
