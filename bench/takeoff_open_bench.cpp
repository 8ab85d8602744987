// Opening a room of the finish take-off: a room of 300 lines (100 finish
// items of three lines, a memory formula) on a SQLite project, and on the
// PostgreSQL server of TEV_TEST_PG when it is set, each beside the bare
// operation it stands on:
//
//   BM_Takeoff_Open300        the room opened to its grids shown: the room
//                             row, lines, memory formulas and pillar rows
//                             read into the open room, the grids laid out
//                             for the category, display mode 1, the room
//                             recalculated, and the header, memory and item
//                             grids painted in their views (offscreen)
//   BM_Takeoff_Read300        the reading alone (readRoom)
//   BM_Takeoff_Read_Bare      raw sqlite3 reading the same room row, memory
//                             rows, pillar rows and line rows (with the
//                             finish list's spec rows joined), every column
//                             fetched as text
//   BM_Takeoff_Open300_Postgres, BM_Takeoff_Read300_Postgres
//
// After the runs the program prints the ratios to the bare read.
#include "app/caches.h"
#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/takeoff_tables.h"
#include "bench_pg.h"
#include "raw_sqlite.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "takeoff/screen/display_modes.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/room_view.h"
#include "takeoff/screen/screen_layout.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <map>
#include <memory>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;
namespace screen = takeoff::screen;

namespace {

// Has to stay between 1 and 20, the room keys Project writes; the lines and the memory formula are
// stored under it.
constexpr int kRoom = 7;
constexpr int kItems = 100;
// Also the length of the formulas array in Project: a smaller value does not compile, a larger one
// leaves null pointers at its end.
constexpr int kLinesPerItem = 3;

QTemporaryDir* g_dir = nullptr;
std::map<std::string, double> g_ms;
int g_seq = 0;

ConnectionSettings settingsFor(Backend backend)
{
    // The counter keeps the projects of one process apart, since each call of a benchmark function
    // builds its own: in process 4711 the first two names are bench_takeoff_4711_1 and
    // bench_takeoff_4711_2.
    return bench::benchDatabase(backend, g_dir->path(),
                                QStringLiteral("bench_takeoff_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_seq));
}

// A project with one interior room of 300 lines and a few other rooms.
struct Project {
    ConnectionSettings settings;
    std::unique_ptr<Connection> db;
    explicit Project(Backend backend)
    {
        settings = settingsFor(backend);
        platform::db::createDatabase(settings);
        db = Connection::open(settings);
        for (const auto& t : schema::takeoffTables())
            db->createTable(t);
        for (const auto& t : schema::finishListProjectTables())
            db->createTable(t);
        for (const auto& t : schema::projectNameTables())
            db->createTable(t);
        std::vector<std::vector<Value>> rooms, lines;
        // Cells are positional and follow the column list of the bulkInsert below. Room 7 gets the
        // key 7 three times, its number padded to four places and the name 事務室7.
        for (int k = 1; k <= 20; ++k)
            rooms.push_back({Value(QStringLiteral("D1")), Value(k), Value(k), Value(k), Value(QStringLiteral(" 1")),
                             Value(QString::number(k).rightJustified(4)), Value(QStringLiteral("事務室%1").arg(k)),
                             Value(QStringLiteral("  540")), Value(QStringLiteral("  320")), Value(QStringLiteral("  250")),
                             Value(QStringLiteral(" 60")), Value(QStringLiteral(" ")), Value(0)});
        const char* formulas[kLinesPerItem] = {"A*B", "(A+B)*2*E", "G*2+1.5"};
        int seq = 0;
        for (int i = 1; i <= kItems; ++i)
            for (int l = 0; l < kLinesPerItem; ++l) {
                ++seq;
                const bool first = l == 0;
                // Codes and name stand on the first line of an item; the other two leave them
                // blank. Item 100 gets part code "002" (1 + 100 % 9 = 2, three digits) and finish
                // code "0000000100", and its third line the running number 300.
                lines.push_back({Value(QStringLiteral("D9")), Value(kRoom), Value(kRoom), Value(i), Value(l + 1),
                                 Value(first ? QStringLiteral("%1").arg(1 + i % 9, 3, 10, QLatin1Char('0')) : QString()),
                                 Value(first ? QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')) : QString()),
                                 Value(first ? QStringLiteral("ﾋﾞﾆﾙ床ｼｰﾄ %1").arg(i) : QString()),
                                 Value(QString::fromLatin1(formulas[l])), Value(seq)});
            }
        db->beginTrans();
        db->bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                       {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("連番"),
                        QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("部屋ＮＯ"), QStringLiteral("部屋名称"),
                        QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"), QStringLiteral("天井"), QStringLiteral("巾木"),
                        QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("ショットコード")},
                       rooms);
        db->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                       {QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                        QStringLiteral("キー３"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"),
                        QStringLiteral("仕上名称"), QStringLiteral("増減式"), QStringLiteral("ＳＥＱＮＯ")},
                       lines);
        // G is the symbol in the third formula of each item (G*2+1.5), so those lines depend on
        // this memory row.
        db->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (0, ?, 1, 'G', 'A*2', '0')"),
                    {Value(kRoom)});
        db->commitTrans();
    }
    ~Project()
    {
        // The connection has to close before the drop, because PostgreSQL refuses to drop a
        // database that still has a session. Left to the member's own destruction, it would close
        // after this body.
        db.reset();
        platform::db::dropDatabase(settings);
    }
};

// The screen's grids in their views, as the take-off shows them.
struct Screen {
    // Declared before window and so destroyed after it: the views, children of the window, were
    // given pointers to this room's grids.
    screen::OpenRoom room;
    QWidget window;
    explicit Screen()
    {
        screen::GridLists lists;
        const finishlist::ScreenColours colors = finishlist::ScreenColours::defaults();
        screen::initItemGrid(room, lists, colors);
        screen::initMemoryGrid(room, colors);
        screen::initHeaderGrids(room, lists);
        auto* layout = new QVBoxLayout(&window);
        for (platform::GridModel* g : {&room.spD11, &room.spD12, &room.spD16, &room.memory, &room.ss}) {
            auto* v = new platform::GridView(&window);
            v->setGridModel(g);
            layout->addWidget(v, g == &room.ss ? 1 : 0);
        }
        window.resize(1600, 1000);
        window.show();
        // Handles the events that showing the window has posted, so that they do not fall into the
        // first timed open.
        QCoreApplication::processEvents();
    }
    // DataS4_After and Display, without the database of the project's
    // masters (no names, no automatic formulas, no fittings).
    void open(Connection& db)
    {
        room.heyaKey1 = kRoom;
        room.newRoom = false;
        screen::readRoom(room, db);
        screen::D9_FormDsp(room, QString());
        screen::Field_Change(room, screen::ItemView::Names, 0, {}, 0);
        screen::SS_ColorSet(room, finishlist::ScreenColours::defaults());
        static const mdlChgSQL::JidoEnzanCache autos;
        screen::RecalcEnv env;
        env.project = &db;
        env.autos = &autos;
        // Needs the lines and memory rows read above. The result comes back as a value and is put
        // into the room by applyRecalc; openRun checks that through Gyokei in row 1.
        const screen::RecalcResult r =
            screen::ShiageHeyaCal(room.ss, room.memory, screen::recalcRoomOf(room, {}, {}), env);
        screen::applyRecalc(room, r);
        // repaint() paints before it returns, where update() would queue an event. No event loop
        // turns inside the timed loop, so a queued paint would not be counted.
        window.repaint();
    }
};

void openRun(benchmark::State& state, Backend backend)
{
    Project p(backend);
    Screen s;
    for (auto _ : state) {
        s.open(*p.db);
        benchmark::DoNotOptimize(s.room.ss.text(finishlist::layout::ss::Kei, kItems * kLinesPerItem));
    }
    // Checked after the loop, outside the timing. Row 1 has the formula A*B and the room has its
    // sizes, so an empty cell means that no result reached the grid.
    if (s.room.ss.text(finishlist::layout::ss::Gyokei, 1).isEmpty())
        state.SkipWithError("the room was not recalculated");
}

void readRun(benchmark::State& state, Backend backend)
{
    // No views and no recalculation here, which leaves readRoom as the timed work.
    Project p(backend);
    screen::OpenRoom room;
    for (auto _ : state) {
        room.heyaKey1 = kRoom;
        screen::readRoom(room, *p.db);
        benchmark::DoNotOptimize(room.ss.lastDataRow());
    }
}

bool pgMissing(benchmark::State& state)
{
    // Unset and empty count alike. On true the caller must not build a Project, whose constructor
    // already opens the database.
    if (qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        state.SkipWithError("TEV_TEST_PG not set");
        return true;
    }
    return false;
}

void BM_Takeoff_Open300(benchmark::State& state) { openRun(state, Backend::Sqlite); }
void BM_Takeoff_Read300(benchmark::State& state) { readRun(state, Backend::Sqlite); }
void BM_Takeoff_Open300_Postgres(benchmark::State& state)
{
    if (!pgMissing(state))
        openRun(state, Backend::Postgres);
}
void BM_Takeoff_Read300_Postgres(benchmark::State& state)
{
    if (!pgMissing(state))
        readRun(state, Backend::Postgres);
}

void BM_Takeoff_Read_Bare(benchmark::State& state)
{
    Project p(Backend::Sqlite);
    // Each of the four statements takes one parameter, the room key. Project puts no rows into
    // 部屋名称, O_柱型 or O_仕上ﾘｽﾄB2, so the LEFT JOINs matter: the room row and its 300 lines still come
    // back, with NULL in the joined columns, where an inner join would return nothing.
    const QString room = QStringLiteral("SELECT r.*, n.分類名称 FROM O_仕上拾Ｄ１ r LEFT JOIN 部屋名称 n "
                                        "ON r.部屋名称ｺｰﾄﾞ = n.分類3 WHERE r.キー１ = ?");
    const QString memory = QStringLiteral("SELECT * FROM ﾒﾓﾘ式物件 WHERE キー１ = ? AND タイプ区分 = 0 ORDER BY コード");
    const QString pillars = QStringLiteral("SELECT * FROM O_柱型 WHERE 柱型キー１ = ? ORDER BY 枝番");
    const QString lines = QStringLiteral("SELECT d.*, b.* FROM O_仕上拾Ｄ９ d LEFT JOIN O_仕上ﾘｽﾄB2 b "
                                         "ON b.部位コード = d.仕上部位ｺｰﾄﾞ AND b.仕上コード = d.仕上仕上ｺｰﾄﾞ "
                                         "AND b.枝番 = d.キー３ WHERE d.キー１ = ? ORDER BY d.キー２, d.キー３");
    bench::raw::readRoomRuns(state, p.settings.file, {room, memory, pillars, lines}, kRoom);
}

} // namespace

BENCHMARK(BM_Takeoff_Open300)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Takeoff_Read300)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Takeoff_Read_Bare)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
// With a fixed count the library tries out no iteration numbers first, so each repetition is one
// call with one Project: 25 opens in five databases.
BENCHMARK(BM_Takeoff_Open300_Postgres)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Takeoff_Read300_Postgres)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

namespace {

// Collects the median real time of every run for the ratios.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Mean, median and the other aggregates arrive as separate runs under one function name;
        // without the test on "median" the last of them would overwrite the entry.
        for (const Run& r : runs)
            if (!r.error_occurred && r.aggregate_name == "median")
                g_ms[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which reads it when constructed. A value already in the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [](const char* a, const char* b) {
        // The count() tests come first because operator[] would insert a zero for a missing name.
        // A pair with a skipped or filtered-out run prints nothing; medians of 12 ms and 3 ms give
        // 4.00.
        if (g_ms.count(a) && g_ms.count(b) && g_ms[b] > 0)
            std::printf("%s / %s = %.2f (medians %.2f ms / %.2f ms)\n", a, b, g_ms[a] / g_ms[b], g_ms[a], g_ms[b]);
    };
    ratio("BM_Takeoff_Open300", "BM_Takeoff_Read_Bare");
    ratio("BM_Takeoff_Read300", "BM_Takeoff_Read_Bare");
    // PostgreSQL has no bare run here, so opening is set against readRoom.
    ratio("BM_Takeoff_Open300_Postgres", "BM_Takeoff_Read300_Postgres");
    benchmark::Shutdown();
    return 0;
}
