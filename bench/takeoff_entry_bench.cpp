// Leaving the finish-code cell of the take-off grid on SQLite: the finish
// code of a 300-row room is typed into an item whose names are empty, so
// the leave fills the item's three lines from the project's finish list
// (one query), lays them into the grid and takes the undo snapshot of the
// grid. Beside it, in the same run, the bare grid writes of the same cells
// (the texts the fill puts into the three rows). "ratio" is leave / bare.
#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/screen/entry_leave.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace platform;
using namespace platform::db;
namespace col = finishlist::layout::ss;

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

QString U(const char* s) { return QString::fromUtf8(s); }

class Names : public takeoff::screen::CodeNames {
public:
    QString name(int kind, const QString&, const QString&) override
    {
        return kind == 4 ? U("床") : kind == 10 ? U("㎡") : QString();
    }
};

struct Fixture {
    QTemporaryDir dir{qEnvironmentVariable("TEV_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/tevbench-XXXXXX")};
    ConnectionSettings settings;
    std::unique_ptr<Connection> conn;
    Names names;
    std::unique_ptr<takeoff::screen::ProjectFinishList> list;
    takeoff::screen::EntryEnv env;
    takeoff::screen::LeaveCellHost host; // the take-off's undo snapshot
    takeoff::screen::LeaveEnv leave;
    takeoff::screen::EntryState state;
    GridModel ss{col::ColumnCount, 400};

    Fixture()
    {
        qputenv("TEV_DATA_ROOT", dir.path().toUtf8());
        settings.file = QDir(dir.path()).filePath(QStringLiteral("Q80_BENCH.MDF"));
        settings.database = QStringLiteral("Q80_BENCH");
        createDatabase(settings);
        conn = Connection::open(settings);
        const auto* project = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate));
        for (const char16_t* t : {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"オプション"})
            conn->createTable(*project->def.table(QString::fromUtf16(t)));
        // 2,000 finishes of three lines each.
        conn->beginTrans();
        const QString ins = U("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                              "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称, "
                              "規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 振替科目, 資料有無, 集計ｺｰﾄﾞ, 単位, 変換係数, "
                              "集計先部位ｺｰﾄﾞ, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES (?, ?, ?, '001', ?, ?, ?, '005', '1階', "
                              "'101', '001', 'ビニル床シート', '101', '012', '厚2.0', '101', '1', '01', '1', '  1000', "
                              "'001', ?, 0, 0)");
        int key = 0;
        for (int f = 1; f <= 2000; ++f) {
            const QString code = QStringLiteral("%1").arg(f, 10, 10, QLatin1Char('0'));
            for (int e = 1; e <= 3; ++e) {
                ++key;
                conn->execute(ins, {Value(key), Value(key), Value(e), Value(code), Value(e == 1 ? U("001") : U("")),
                                    Value(e == 1 ? code : U("")), Value(e == 1 ? 1 : 0)});
            }
        }
        conn->commitTrans();
        list = std::make_unique<takeoff::screen::ProjectFinishList>(*conn, nullptr, nullptr, names);
        env.names = &names;
        env.list = list.get();
        leave.entry = &env;
        leave.host = &host;
        // A room of 100 items of three rows, formulas on every row.
        for (int r = 1; r <= 300; ++r) {
            if (r % 3 == 1) {
                ss.setText(col::BuiCode, r, U("1"));
                ss.setText(col::SiageCode, r, QString::number(r / 3 + 1));
                ss.setText(col::ZairyoName, r, U("ビニル床シート"));
            }
            ss.setText(col::Zogensiki, r, U("A*B+1.5"));
            ss.setText(col::Gyokei, r, U("13.50"));
        }
    }
    // The item at row 151 with its names emptied and a new finish code typed.
    void retype(int code)
    {
        ss.clearBlock(CellRange{1, 151, col::SyukeiBuiName, 153});
        ss.setText(col::BuiCode, 151, U("1"));
        ss.setText(col::SiageCode, 151, QString::number(code));
        state.F_SCdChange = true;
        state.F_UndoPend = true;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_LeaveFinishCodeCell(benchmark::State& st)
{
    Fixture& f = fixture();
    std::vector<double> leave, bare, snap, query;
    int code = 100;
    for (auto _ : st) {
        f.retype(code);
        auto t = Clock::now();
        takeoff::screen::SS_LeaveCell(f.ss, col::SiageCode, 151, col::SiageCode + 1, 151, f.state, f.leave);
        const double l = since(t);
        if (f.ss.text(col::ZairyoName, 151).isEmpty())
            st.SkipWithError("the item was not filled");
        // The bare writes of the same cells into the same rows.
        f.ss.clearBlock(CellRange{1, 151, col::SyukeiBuiName, 153});
        t = Clock::now();
        for (int r = 151; r <= 153; ++r)
            for (int c = 1; c <= col::SyukeiBuiName; ++c)
                if (c != col::Kamoku + 1 && c != col::Saimoku)
                    f.ss.setText(c, r, U("101"));
        const double b = since(t);
        t = Clock::now();
        f.host.saveUndo(f.ss);
        snap.push_back(since(t));
        t = Clock::now();
        benchmark::DoNotOptimize(f.list->lines(U("001"), U("0000000123")));
        query.push_back(since(t));
        leave.push_back(l);
        bare.push_back(b);
        st.SetIterationTime(l);
        code = code == 1999 ? 100 : code + 1;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    st.counters["leave_ms"] = median(leave) * 1000;
    st.counters["bare_ms"] = median(bare) * 1000;
    st.counters["snapshot_ms"] = median(snap) * 1000;
    st.counters["query_ms"] = median(query) * 1000;
    st.counters["ratio"] = median(bare) > 0 ? median(leave) / median(bare) : 0;
}
BENCHMARK(BM_LeaveFinishCodeCell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
