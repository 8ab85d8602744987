// The room commands of the take-off screen on a SQLite project, and on the
// PostgreSQL server of TEV_TEST_PG when it is set, each beside what it
// stands on in the same run:
//
//   BM_NextRoom300            次の部屋 between two rooms of 300 lines (100
//                             finish items of three lines): the leave checks
//                             of the edited room, its save, the neighbour
//                             found, the room lock moved, the next room read
//                             and recalculated
//   BM_SaveOpen300            the core alone: the save of the edited room,
//                             the other room read and recalculated
//   BM_Register500            仕上表追加 re-registering a finish of three
//                             lines that 500 rooms use, its name changed
//                             each time: look-up, the write transaction
//                             with the new list lines and the rebuild of
//                             every room's item
//   BM_Register500_Bare       raw sqlite3: one transaction deleting and
//                             inserting the same 1500 line rows, as the
//                             registration leaves them (the table's
//                             collation and width checks included)
//
// After the runs the program prints the ratios.
#include "bench_pg.h"
#include "bench_times.h"
#include "raw_sqlite.h"

#include "app/appstate.h"
#include "app/caches.h"
#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "takeoff/screen/recalc.h"
#include "takeoff/screen/room_view.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/register.h"
#include "takeoff/screen/rooms.h"
#include "takeoff/screen/save.h"
#include "takeoff/screen/save_checks.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace takeoff::screen;
using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
namespace ss = finishlist::layout::ss;

namespace {

QTemporaryDir* g_dir = nullptr;
int g_seq = 0;

// One object answers for both the leave checks and the save, so a run never waits for a user; a
// question about replacing is answered with yes.
struct Quiet : SaveCalls, LeaveCalls {
    bool askReplace(const std::vector<JSInfoRow>&) override { return true; }
};

// With these answers Edit_ListB1 is expected to end as ReRegistered; the register runs count any
// other outcome as a failure.
struct ReRegister : RegisterCalls {
    int askRegistered() override { return 0; }
    bool askReplace() override { return false; }
};

// A new room typed with `items` finish items of three lines (finish codes
// from `firstFinish`), saved as the take-off saves it.
long long typedRoom(Connection& db, int items, int firstFinish, const QString& no)
{
    OpenRoom r;
    r.newRoom = true;
    r.spD11.setText(2, 1, QStringLiteral(" 1"));
    r.spD11.setText(4, 1, no);
    r.spD11.setText(5, 1, QStringLiteral("事務室"));
    r.txt = {QStringLiteral("5.40"), QStringLiteral("3.20"), {}, {}, QStringLiteral("2.50"), QStringLiteral("60")};
    for (int i = 0; i < items; ++i) {
        const int row = i * 3 + 1;
        // Item i fills rows 3i+1 to 3i+3, so the hundredth takes 298 to 300 and needs a grid of at
        // least 301 rows here. max() keeps a grid that is already larger from being cut.
        r.ss.setMaxRows(std::max(r.ss.maxRows(), row + 3));
        r.ss.setText(ss::BuiCode, row, QStringLiteral("1"));
        r.ss.setText(ss::SiageCode, row, QString::number(firstFinish + i));
        r.ss.setText(ss::ZairyoName, row, QStringLiteral("仕上%1").arg(firstFinish + i));
        r.ss.setText(ss::TaniCode, row, QStringLiteral("1"));
        r.ss.setText(ss::ZairyoName, row + 1, QStringLiteral("下地%1").arg(firstFinish + i));
        r.ss.setText(ss::TaniCode, row + 1, QStringLiteral("1"));
        r.ss.setText(ss::Henkan, row + 1, QStringLiteral("1.000"));
        for (int l = 0; l < 3; ++l)
            r.ss.setText(ss::Zogensiki, row + l, QStringLiteral("A*B+%1").arg(l + 1));
    }
    Quiet calls;
    // The run goes on after this message. In the register benchmarks a room that was not saved
    // shows again in the checks for 500 rooms or 1500 lines.
    if (!Chk_SListCode_B1_Main(r, db, SaveMode::Leave, calls).saved)
        std::fprintf(stderr, "a room could not be saved\n");
    // The room started without a key, so this is the one the save gave it.
    return r.heyaKey1;
}

struct Project {
    platform::db::ConnectionSettings settings;
    std::unique_ptr<Connection> db;
    app::AppState state;
    explicit Project(Backend backend)
    {
        settings = bench::benchDatabase(
            backend, g_dir->path(), QStringLiteral("bench_rooms_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_seq));
        platform::db::createDatabase(settings);
        db = Connection::open(settings);
        for (const auto& t : schema::takeoffTables())
            db->createTable(t);
        for (const auto& t : schema::finishListProjectTables())
            db->createTable(t);
        for (const auto& t : schema::projectNameTables())
            db->createTable(t);
        for (const auto& t : schema::projectOptionTables())
            db->createTable(t);
        db->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (ﾘｽﾄ) VALUES (0)"));
        state.loginName = QStringLiteral("田中");
    }
};

// Reading and recalculating a room as opening does.
void openRoom(OpenRoom& room, Connection& db, long long key)
{
    static const mdlChgSQL::JidoEnzanCache autos;
    // readRoom has no key argument, so the key goes into the room first. Reading replaces what the
    // room held, which is why moveRun saves before it comes here.
    room.heyaKey1 = key;
    room.newRoom = false;
    readRoom(room, db);
    RecalcEnv env;
    env.project = &db;
    env.autos = &autos;
    // recalcRoomOf works on the room just read, and applyRecalc puts the result back into its
    // grids.
    applyRecalc(room, ShiageHeyaCal(room.ss, room.memory, recalcRoomOf(room, {}, {}), env));
}

bool pgMissing(benchmark::State& state, Backend backend)
{
    // SQLite runs pass at once. On true the caller has to return before it builds a Project, which
    // would connect to the server.
    if (backend == Backend::Postgres && qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        state.SkipWithError("TEV_TEST_PG not set");
        return true;
    }
    return false;
}

// Both variants edit, save and open the other room. With move set, the leave checks, the search
// for the neighbour and the lock are added, so the ratio of the two shows what those steps cost.
void moveRun(benchmark::State& state, Backend backend, bool move)
{
    if (pgMissing(state, backend))
        return;
    Project p(backend);
    const long long a = typedRoom(*p.db, 100, 1, QStringLiteral("101"));
    const long long b = typedRoom(*p.db, 100, 1, QStringLiteral("102"));
    OpenRoom room;
    openRoom(room, *p.db, a);
    // Takes the lock on room a, with 0 as the room left, so that the first iteration already moves
    // a lock that is held.
    moveLock(p.state, *p.db, 1, 0, a);
    int round = 0, failed = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The counter gives a room another text than at its last visit: a gets A*B+1 in round 1
        // and A*B+3 in round 3, b the even numbers.
        room.ss.setText(ss::Zogensiki, 2, QStringLiteral("A*B+%1").arg(++round)); // the room was edited
        Quiet calls;
        const long long from = room.heyaKey1;
        if (move) {
            if (Chk_D1D9InpData(room, calls) != 0)
                ++failed;
        }
        if (!Chk_SListCode_B1_Main(room, *p.db, SaveMode::Leave, calls).saved)
            ++failed;
        long long to = from == a ? b : a;
        if (move) {
            const Tables t = tablesOf(1);
            // The flag is true when leaving b, so the search changes direction each round and the
            // run goes from a to b and back. An empty result gives key 0.
            const std::vector<long long> next = roomsBeside(*p.db, t, roomPosition(*p.db, t, from), from == b, Interior);
            to = next.empty() ? 0 : next.front();
            if (moveLock(p.state, *p.db, 1, from, to) != LockMove::Moved)
                ++failed;
        }
        openRoom(room, *p.db, to);
        // The library reports the mean over the iterations; these times are kept for a median,
        // which one slow round hardly moves. Of 20 sorted times it takes index 10, the upper of
        // the two middle ones.
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (failed)
        state.SkipWithError("a step failed");
    std::sort(times.begin(), times.end());
    if (!times.empty())
        state.counters["median_ms"] = times[times.size() / 2];
}

void registerRun(benchmark::State& state, Backend backend)
{
    if (pgMissing(state, backend))
        return;
    Project p(backend);
    // Every room gets one item with finish 5, so one registration touches 500 rooms and 1500
    // lines. The code below counts on a fresh project numbering its rooms from 1.
    for (int i = 0; i < 500; ++i)
        typedRoom(*p.db, 1, 5, QString::number(i + 1));
    OpenRoom room;
    openRoom(room, *p.db, 1);
    // Edit_ListB1 is handed no row, so the active cell has to stand on the item to register.
    room.ss.setActiveCell(ss::SiageCode, 1);
    RegisterOptions o;
    o.login = p.state.loginName;
    int failed = 0, round = 0;
    for (auto _ : state) {
        // Each registration changes the finish's name, so every room's item
        // is rewritten.
        state.PauseTiming();
        const QString name = QStringLiteral("仕上5-%1").arg(++round);
        room.ss.setText(ss::ZairyoName, 1, name);
        state.ResumeTiming();
        ReRegister calls;
        const RegisterOutcome out = Edit_ListB1(room, *p.db, calls, o);
        if (out.kind != RegisterOutcome::ReRegistered)
            ++failed;
    }
    // The code typed as 5 is stored with ten digits. The name stands on the first of an item's
    // three lines, so 500 rooms give 500 matches; after 20 rounds the name looked for is 仕上5-20.
    const long long rebuilt =
        p.db->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000005' AND 仕上名称 = ?"),
                     {Value(QStringLiteral("仕上5-%1").arg(round))})
            .toInt();
    if (failed || rebuilt != 500)
        state.SkipWithError("a registration failed");
}

void BM_NextRoom300(benchmark::State& state) { moveRun(state, Backend::Sqlite, true); }
void BM_SaveOpen300(benchmark::State& state) { moveRun(state, Backend::Sqlite, false); }
void BM_NextRoom300_Postgres(benchmark::State& state) { moveRun(state, Backend::Postgres, true); }
void BM_SaveOpen300_Postgres(benchmark::State& state) { moveRun(state, Backend::Postgres, false); }
void BM_Register500(benchmark::State& state) { registerRun(state, Backend::Sqlite); }
void BM_Register500_Postgres(benchmark::State& state) { registerRun(state, Backend::Postgres); }

void BM_Register500_Bare(benchmark::State& state)
{
    Project p(Backend::Sqlite);
    for (int i = 0; i < 500; ++i)
        typedRoom(*p.db, 1, 5, QString::number(i + 1));
    {
        // One registration first, so that the rows rewritten are the ones
        // the registration leaves.
        OpenRoom room;
        openRoom(room, *p.db, 1);
        room.ss.setActiveCell(ss::SiageCode, 1);
        // Differs from the typed name 仕上5, so this registration has something to change in the
        // rooms.
        room.ss.setText(ss::ZairyoName, 1, QStringLiteral("仕上5-0"));
        RegisterOptions o;
        o.login = p.state.loginName;
        ReRegister calls;
        if (Edit_ListB1(room, *p.db, calls, o).kind != RegisterOutcome::ReRegistered) {
            state.SkipWithError("the registration failed");
            return;
        }
    }
    // Closes the project's connection before the raw handle opens the same file, so no second
    // connection can hold a lock during the timed transactions.
    p.db.reset();
    sqlite3* raw = nullptr;
    try {
        raw = bench::raw::open(p.settings.file);
        // Copied out once before the loop; each iteration deletes the rows in the table and puts
        // this copy back, so the next one finds the same 1500 rows.
        const auto lines = bench::raw::take(raw, QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("キー１ BETWEEN 1 AND 500"));
        if (lines->rows.size() != 1500)
            throw bench::raw::Failed("the rooms do not hold 1500 lines");
        bench::raw::Stmt insert(raw, lines->insertSql());
        bench::raw::Stmt del(raw, QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ BETWEEN 1 AND 500"));
        for (auto _ : state) {
            // Takes the write lock at the start instead of at the first write.
            bench::raw::exec(raw, QStringLiteral("BEGIN IMMEDIATE"));
            bench::raw::check(raw, sqlite3_step(del.st), SQLITE_DONE, "delete");
            // Makes the statement ready to be stepped again in the next iteration.
            sqlite3_reset(del.st);
            bench::raw::insertAll(raw, *lines, insert.st);
            bench::raw::exec(raw, QStringLiteral("COMMIT"));
        }
    } catch (const bench::raw::Failed& e) {
        state.SkipWithError(e.what());
    }
    // Reached after a failure too: a null handle is accepted, and a transaction left open by an
    // exception is rolled back on closing.
    sqlite3_close_v2(raw);
}

// The fixed count becomes part of the benchmark's name, so a change here must be repeated in the
// ratio() calls of main, or the pair prints nothing. It also keeps the library from repeating the
// costly set-up while it looks for a count.
BENCHMARK(BM_NextRoom300)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaveOpen300)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Register500)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Register500_Bare)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NextRoom300_Postgres)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SaveOpen300_Postgres)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Register500_Postgres)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No widgets are made in this program, so the GUI application object is enough.
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& ms = reporter.times;
    auto ratio = [&ms](const std::string& a, const std::string& b) {
        if (ms.count(a) && ms.count(b) && ms[b] > 0)
            std::printf("%s / %s = %.2f\n", a.c_str(), b.c_str(), ms[a] / ms[b]);
    };
    ratio("BM_NextRoom300/iterations:20", "BM_SaveOpen300/iterations:20");
    ratio("BM_Register500/iterations:20", "BM_Register500_Bare/iterations:20");
    // The PostgreSQL registration has no bare counterpart, so no ratio is printed for it.
    ratio("BM_NextRoom300_Postgres/iterations:10", "BM_SaveOpen300_Postgres/iterations:10");
    benchmark::Shutdown();
    return 0;
}
