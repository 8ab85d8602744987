// The finish list beside the take-off on SQLite (argument 0) and on the
// PostgreSQL test server of TEV_TEST_PG (argument 1), over 2,000 rooms of
// 60 take-off lines each (one line per finish of part 001):
// - leaving 編集 with 50 changed finishes: the one save (list, take-off
//   lines copying those finishes, flag) beside the bare UPDATE of the same
//   take-off lines by one prepared statement per finish. Second argument
//   0: list and lines as an earlier save of the list left them, so the
//   save writes the one changed name of each line; 1: list and lines as a
//   bulk import leaves them (lines with codes, name and formula only), so
//   the save also fills the other list columns of each line;
// - the finish-code search with the line tables' finish index, the same
//   search with the index dropped, and the bare statement; "speedup" is
//   the search without the index over the search with it. Second argument
//   0: a finish every room uses (2,000 rooms found); 1: a finish one room
//   in a hundred uses (20 rooms found), as a search for where a finish is
//   used mostly is.
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "finishlist/code_search.h"
#include "finishlist/engine.h"
#include "finishlist/save.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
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
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

constexpr int kRooms = 2000;
constexpr int kFinishes = 60;

class PartHost : public finishlist::HostControls {
public:
    void setPartList(const QStringList&, const QStringList&) override {}
    QString chosenPartCode() const override { return QStringLiteral("001"); }
    void showDisplayMode(finishlist::DisplayMode) override {}
};

QString finishCode(int f) { return QString::number(f).rightJustified(10, u'0'); }
// A finish on no list line, used by one room in a hundred.
constexpr int kRareFinish = 61;

struct Project {
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> conn;
    explicit Project(bool pg)
    {
        static int serial = 0;
        const QString name = QStringLiteral("Q80_S1BENCH_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        if (pg) {
            settings = bench::pgSettings(name.toLower());
        } else {
            settings.file = QDir(dir.path()).filePath(name + QStringLiteral(".MDF"));
            settings.database = name;
        }
        createDatabase(settings);
        conn = Connection::open(settings);
        const auto* project = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate));
        for (const char16_t* t : {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_仕上拾D1TYPE",
                                  u"O_仕上拾D9TYPE", u"細目", u"O_概要２", u"入力編集ﾁｪｯｸ", u"オプションＶ５", u"オプションＶ４",
                                  u"ﾀｲﾌﾟ名称"})
            conn->createTable(*project->def.table(QString::fromUtf16(t))); // with its indexes
        conn->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (ﾘｽﾄ, 仕上) VALUES (0, 0)"));
        fill();
    }
    ~Project()
    {
        conn->close();
        if (settings.backend == Backend::Postgres)
            dropDatabase(settings);
    }
    void fill()
    {
        std::vector<std::vector<Value>> list;
        for (int f = 1; f <= kFinishes; ++f)
            list.push_back({Value("B1"), Value(f), Value(0), Value(1), Value("001"), Value(finishCode(f)), Value("001"),
                            Value(finishCode(f)), Value(QStringLiteral("材料%1").arg(f)), Value("1"), Value(1)});
        conn->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                         {"区分", "キー１", "連番", "枝番", "仕上表部位ｺｰﾄﾞ", "仕上表仕上ｺｰﾄﾞ", "仕上ﾘｽﾄ部位ｺｰﾄﾞ", "仕上ﾘｽﾄ仕上ｺｰﾄﾞ",
                          "仕上名称", "単位", "罫線指示"},
                         list);
        std::vector<std::vector<Value>> rooms, lines;
        for (int r = 1; r <= kRooms; ++r) {
            rooms.push_back({Value(r), Value(r), Value(QStringLiteral("%1").arg(r % 9 + 1, 2)), Value(0),
                             Value(QStringLiteral("室%1").arg(r)), Value(r)});
            for (int f = 1; f <= kFinishes; ++f)
                lines.push_back({Value(r), Value(f), Value(1), Value(0), Value("001"), Value(finishCode(f)), Value("001"),
                                 Value(finishCode(f)), Value(QStringLiteral("材料%1").arg(f)), Value(1), Value("1+2")});
            if (r % 100 == 0) // the rare finish, one line more in one room of a hundred
                lines.push_back({Value(r), Value(kRareFinish), Value(1), Value(0), Value("001"), Value(finishCode(kRareFinish)),
                                 Value("001"), Value(finishCode(kRareFinish)), Value(QStringLiteral("材料%1").arg(kRareFinish)),
                                 Value(1), Value("1+2")});
        }
        conn->bulkInsert(QStringLiteral("O_仕上拾Ｄ１"), {"キー１", "キー２", "階ｺｰﾄﾞ1", "仕上区分ｺｰﾄﾞ", "部屋名称", "ＳＥＱＮＯ"},
                         rooms);
        conn->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                         {"キー１", "キー２", "キー３", "枝番", "仕上部位ｺｰﾄﾞ", "仕上仕上ｺｰﾄﾞ", "仕上ﾘｽﾄｺｰﾄﾞ部位",
                          "仕上ﾘｽﾄｺｰﾄﾞ仕上", "仕上名称", "罫線指示", "増減式"},
                         lines);
    }
};

bool backendReady(benchmark::State& state)
{
    if (state.range(0) == 1 && qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        state.SkipWithError("TEV_TEST_PG is not set");
        return false;
    }
    return true;
}

void BM_LeaveEdit50Of2000Rooms(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    double saveTime = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Project p(state.range(0) == 1);
        PartHost host;
        if (state.range(1) == 0) {
            // An earlier save of the whole list: the list and every line
            // copying it as the program writes them.
            GridModel first(col::kDesignCols, 100);
            finishlist::Engine e0(finishlist::HostTakeoffList, first, host);
            e0.SaiColsAdd();
            e0.B1L_Load(*p.conn, nullptr, true);
            for (int r = 1; r <= kFinishes; ++r)
                first.setText(col::Changed, r, QStringLiteral("1"));
            if (finishlist::SaveList(e0, *p.conn) != finishlist::SaveResult::Saved)
                state.SkipWithError("the first save failed");
        }
        GridModel grid(col::kDesignCols, 100);
        finishlist::Engine e(finishlist::HostTakeoffList, grid, host);
        e.SaiColsAdd();
        e.B1L_Load(*p.conn, nullptr, true);
        for (int r = 1; r <= 50; ++r) {
            grid.setText(col::MatName, r, QStringLiteral("新%1").arg(r));
            grid.setText(col::Changed, r, QStringLiteral("1"));
        }
        state.ResumeTiming();
        auto t = Clock::now();
        const auto result = finishlist::SaveList(e, *p.conn);
        saveTime = since(t);
        state.PauseTiming();
        if (result != finishlist::SaveResult::Saved)
            state.SkipWithError("the save failed");
        // The bare writes: the same lines updated by one statement per finish.
        t = Clock::now();
        p.conn->beginTrans();
        for (int f = 1; f <= 50; ++f)
            p.conn->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 仕上名称 = ? WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?"),
                            {Value(QStringLiteral("裸%1").arg(f)), Value("001"), Value(finishCode(f))});
        p.conn->commitTrans();
        bare = since(t);
        state.ResumeTiming();
    }
    state.counters["save_s"] = saveTime;
    state.counters["bare_update_s"] = bare;
    state.counters["ratio"] = bare > 0 ? saveTime / bare : 0;
}

void BM_CodeSearch2000Rooms(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    Project p(state.range(0) == 1);
    finishlist::CodeSearchConditions q;
    q.partCode = QStringLiteral("1");
    q.finishCode = state.range(1) == 1 ? QString::number(kRareFinish) : QStringLiteral("37");
    double indexed = 0, bare = 0, unindexed = 0;
    size_t rows = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        rows = finishlist::ShiageCd_Search(*p.conn, q).size();
        indexed = since(t);
        const finishlist::SearchStatement st = finishlist::FinishRoomStatement(q, finishlist::ClassOptions{});
        t = Clock::now();
        auto rs = p.conn->query(st.sql, st.params);
        long long n = 0;
        for (; !rs->eof(); rs->moveNext())
            n += rs->value(0).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(n);
        bare = since(t);
    }
    // The same search once the finish index is gone.
    p.conn->dropIndex(QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("IX_O_仕上拾Ｄ９_仕上"));
    p.conn->dropIndex(QStringLiteral("O_仕上拾D9TYPE"), QStringLiteral("IX_O_仕上拾D9TYPE_仕上"));
    auto t = Clock::now();
    benchmark::DoNotOptimize(finishlist::ShiageCd_Search(*p.conn, q).size());
    unindexed = since(t);
    state.counters["rows"] = double(rows);
    state.counters["search_s"] = indexed;
    state.counters["bare_query_s"] = bare;
    state.counters["ratio"] = bare > 0 ? indexed / bare : 0;
    state.counters["unindexed_s"] = unindexed;
    state.counters["speedup"] = indexed > 0 ? unindexed / indexed : 0;
}

} // namespace

BENCHMARK(BM_LeaveEdit50Of2000Rooms)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeSearch2000Rooms)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the grid's fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
