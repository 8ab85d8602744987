// The finish list on SQLite: the load of 20,000 lines (about 40 filled
// cells each) beside the bare walk of its main statement, the switch from
// 名称表示 to 細目表示 with 89 finish classes, the save of 1,000 changed
// finishes with and without the rewrite of 5,000 take-off items, and the
// clean-up of 10,000 stale detail-item groups. Each is run once per
// iteration on fresh data; "ratio" is load / bare walk, "bytes_per_cell"
// the grid's storage per filled cell.
#include "app/schema/databases.h"
#include "finishlist/detail_items.h"
#include "finishlist/engine.h"
#include "finishlist/save.h"
#include "finishlist/spec_lines.h"
#include "platform/db/connection.h"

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

class NoHost : public finishlist::HostControls {
public:
    void setPartList(const QStringList&, const QStringList&) override {}
    QString chosenPartCode() const override { return part; }
    void showDisplayMode(int) override {}
    QString part = QStringLiteral("ALL");
};

struct Db {
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> conn;
    Db()
    {
        settings.file = QDir(dir.path()).filePath(QStringLiteral("Q80_BENCH.MDF"));
        settings.database = QStringLiteral("Q80_BENCH");
        createDatabase(settings);
        conn = Connection::open(settings);
        const auto* project = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate));
        for (const char16_t* t : {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE", u"細目", u"O_概要２",
                                  u"入力編集ﾁｪｯｸ", u"オプションＶ５"})
            conn->createTable(*project->def.table(QString::fromUtf16(t)));
    }
    // `finishes` finishes of `lines` lines each, every field filled.
    void lines(int finishes, int lines)
    {
        const QStringList cols{"区分", "キー１", "連番", "枝番", "仕上表部位ｺｰﾄﾞ", "仕上表仕上ｺｰﾄﾞ", "仕上ﾘｽﾄ部位ｺｰﾄﾞ",
                               "仕上ﾘｽﾄ仕上ｺｰﾄﾞ", "場所名称ｺｰﾄﾞ", "場所名称", "仕上名称ｺｰﾄﾞ科目", "仕上名称ｺｰﾄﾞ材料", "振替科目",
                               "資料有無", "集計ｺｰﾄﾞ", "仕上名称", "規格名称ｺｰﾄﾞ分類", "規格名称ｺｰﾄﾞ規格", "規格名称", "単位",
                               "変換係数", "集計先部位ｺｰﾄﾞ", "改行数", "SEQNO", "罫線指示", "出力順ＮＯ", "備考", "合成ﾌﾗｸﾞ",
                               "結合ﾌﾗｸﾞ"};
        std::vector<std::vector<Value>> rows;
        int key = 1;
        for (int f = 1; f <= finishes; ++f)
            for (int e = 1; e <= lines; ++e) {
                const QString code = QString::number(f).rightJustified(10, u'0');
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

void BM_Load20000(benchmark::State& state)
{
    Db db;
    db.lines(4000, 5);
    NoHost host;
    double load = 0, bare = 0, bytes = 0;
    for (auto _ : state) {
        GridModel grid(col::kDesignCols, 100);
        finishlist::Engine e(finishlist::HostList, grid, host);
        e.SaiColsAdd();
        auto t = Clock::now();
        e.B1L_Load(*db.conn, nullptr, true);
        load = since(t);
        bytes = double(grid.memoryUsage()) / double(std::max<std::size_t>(1, grid.filledCellCount()));
        state.counters["filled_cells_per_row"] = double(grid.filledCellCount()) / 20000.0;
        // The bare walk: the same statement, every value read.
        t = Clock::now();
        QString sql = QStringLiteral("SELECT b.*, s.* FROM O_仕上ﾘｽﾄB1 b LEFT JOIN O_仕上ﾘｽﾄB2 s ON s.部位コード = "
                                     "b.仕上表部位ｺｰﾄﾞ AND s.仕上コード = b.仕上表仕上ｺｰﾄﾞ AND s.枝番 = b.枝番 "
                                     "ORDER BY b.仕上表部位ｺｰﾄﾞ, b.仕上表仕上ｺｰﾄﾞ, b.枝番");
        auto rs = db.conn->query(sql);
        long long n = 0;
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < rs->fieldCount(); ++i)
                n += rs->value(i).isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(n);
        bare = since(t);
    }
    state.counters["load_s"] = load;
    state.counters["bare_walk_s"] = bare;
    state.counters["ratio"] = bare > 0 ? load / bare : 0;
    state.counters["bytes_per_cell"] = bytes;
}

void BM_NameToDetailView89(benchmark::State& state)
{
    Db db;
    db.lines(4000, 5);
    NoHost host;
    GridModel grid(col::kDesignCols, 100);
    finishlist::Engine e(finishlist::HostList, grid, host);
    e.SaiColsAdd();
    std::vector<func::SiageKbnName> classes;
    for (int i = 1; i <= 89; ++i)
        classes.push_back({QString::number(i), QStringLiteral("区分%1").arg(i)});
    e.setFinishClasses(classes);
    e.B1L_Load(*db.conn, nullptr, true);
    double t1 = 0;
    for (auto _ : state) {
        e.B1L_Display(finishlist::ModeName);
        const auto t = Clock::now();
        e.B1L_Display(finishlist::ModeSaimoku);
        t1 = since(t);
    }
    state.counters["switch_s"] = t1;
}

void BM_Save1000(benchmark::State& state)
{
    const bool takeoff = state.range(0) != 0;
    double saveTime = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Db db;
        db.lines(1000, 2);
        if (takeoff) {
            std::vector<std::vector<Value>> rows;
            for (int item = 0; item < 5000; ++item) {
                const QString code = QString::number(item % 1000 + 1).rightJustified(10, u'0');
                for (int l = 1; l <= 2; ++l)
                    rows.push_back({Value(item / 10 + 1), Value(item % 10 + 1), Value(l), Value(l), Value("001"),
                                    Value(code), Value("1+2")});
            }
            db.conn->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                                {"キー１", "キー２", "キー３", "枝番", "仕上ﾘｽﾄｺｰﾄﾞ部位", "仕上ﾘｽﾄｺｰﾄﾞ仕上", "増減式"}, rows);
        }
        NoHost host;
        host.part = QStringLiteral("001");
        GridModel grid(col::kDesignCols, 100);
        finishlist::Engine e(finishlist::HostList, grid, host);
        e.SaiColsAdd();
        e.B1L_Load(*db.conn, nullptr, true);
        for (int r = 1; r <= grid.lastDataRow(); ++r)
            grid.setText(col::Changed, r, QStringLiteral("1"));
        const auto t = Clock::now();
        state.ResumeTiming();
        finishlist::SaveList(e, *db.conn);
        saveTime = since(t);
    }
    state.counters["save_s"] = saveTime;
}

void BM_StaleCleanup10000(benchmark::State& state)
{
    double t1 = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Db db;
        std::vector<std::vector<Value>> rows;
        for (int g = 1; g <= 10000; ++g)
            rows.push_back({Value(1), Value(0), Value("0"), Value("001"), Value(QString::number(g).rightJustified(10, u'0')),
                            Value(1), Value(0), Value(0), Value("010"), Value("01"), Value("  123"), Value(0), Value(0)});
        db.conn->bulkInsert(QStringLiteral("細目"),
                            {"拾い区分", "仕上区分", "内外", "部位ｺｰﾄﾞ", "仕上ｺｰﾄﾞ", "枝番", "キー１", "キー２", "科目", "集計",
                             "細目", "細目枝番", "更新"},
                            rows);
        const auto t = Clock::now();
        state.ResumeTiming();
        db.conn->beginTrans();
        Module2::Sai_StaleDelete(*db.conn);
        db.conn->commitTrans();
        t1 = since(t);
    }
    state.counters["cleanup_s"] = t1;
}

} // namespace

BENCHMARK(BM_Load20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameToDetailView89)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save1000)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaleCleanup10000)->Iterations(1)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the grid's fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
