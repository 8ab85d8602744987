// Enter in the item grid of the take-off screen on SQLite: a 300-row room
// in input mode N is walked with Enter key events sent to the grid widget
// (offscreen); each key runs the walk of the input mode, moves the active
// cell and leaves the cell it came from (names looked up, the finish list
// read for a finish code, the row bookkeeping and the undo snapshot of an
// edited cell). Beside it, in the same run, the bare grid writes of the
// same cells (the texts the leave writes, set into the grid model).
// "ratio" is Enter / bare.
#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/screen/entry_leave.h"
#include "takeoff/screen/keys.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>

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
    takeoff::screen::LeaveCellHost host;
    takeoff::screen::LeaveEnv leave;
    takeoff::screen::EntryState state;
    takeoff::screen::WalkContext walk;
    GridModel ss{col::ColumnCount, 400};
    GridView view;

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
        list = std::make_unique<takeoff::screen::ProjectFinishList>(*conn, nullptr, nullptr, names);
        env.names = &names;
        env.list = list.get();
        leave.entry = &env;
        leave.host = &host;
        // 100 items of three rows with names, formulas on every row.
        for (int r = 1; r <= 300; ++r) {
            if (r % 3 == 1) {
                ss.setText(col::BuiCode, r, U("1"));
                ss.setText(col::BuiName, r, U("床"));
                ss.setText(col::SiageCode, r, QString::number(r / 3 + 1));
                ss.setText(col::ZairyoName, r, U("ビニル床シート"));
                ss.setText(col::Keisen, r, U("1"));
            }
            ss.setText(col::KikakuName, r, U("厚2.0"));
            ss.setText(col::Zogensiki, r, U("A*B+1.5"));
        }
        view.setGridModel(&ss);
        view.setClipboardKeysEnabled(false);
        view.resize(1200, 600);
        // The screen's Enter: the walk of the input mode, then the move,
        // which leaves the cell.
        QObject::connect(&view, &GridView::keyDown, [this](GridKeyEvent* e) {
            if (e->key != Qt::Key_Return)
                return;
            e->key = 0;
            const auto mv = takeoff::screen::itemEnter(ss, ss.activeCol(), ss.activeRow(),
                                                       e->modifiers & Qt::ShiftModifier, walk);
            if (mv.moved)
                view.moveActiveCell(mv.col, mv.row);
        });
        QObject::connect(&view, &GridView::leaveCell, [this](int c, int r, int nc, int nr, bool*) {
            takeoff::screen::SS_LeaveCell(ss, c, r, nc, nr, state, leave);
        });
        view.show();
    }
};

// The fixture holds widgets and a database connection: it is made on first
// use and destroyed by main() while the application object still exists
// (a function-local static would outlive it and crash at exit).
std::unique_ptr<Fixture> g_fixture;

Fixture& fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_Takeoff_EnterItemGrid(benchmark::State& st)
{
    Fixture& f = fixture();
    std::vector<double> enter, bare;
    int row = 1;
    f.ss.setActiveCell(col::BuiName, row);
    for (auto _ : st) {
        const int c = f.ss.activeCol(), r = f.ss.activeRow();
        const QString text = f.ss.text(c, r);
        f.state.F_UndoPend = true; // the cell was edited
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        auto t = Clock::now();
        QCoreApplication::sendEvent(&f.view, &key);
        const double e = since(t);
        // The bare write of the cell left and the move of the active cell.
        const int nc = f.ss.activeCol(), nr = f.ss.activeRow();
        t = Clock::now();
        f.ss.setText(c, r, text);
        f.ss.setActiveCell(c, r);
        f.ss.setActiveCell(nc, nr);
        const double b = since(t);
        enter.push_back(e);
        bare.push_back(b);
        st.SetIterationTime(e);
        if (nr > 290 || (nr == r && nc == c)) {
            row = 1;
            f.ss.setActiveCell(col::BuiName, row);
        }
    }
    st.counters["enter_ms"] = median(enter) * 1000;
    st.counters["bare_ms"] = median(bare) * 1000;
    st.counters["ratio"] = median(bare) > 0 ? median(enter) / median(bare) : 0;
}
BENCHMARK(BM_Takeoff_EnterItemGrid)->UseManualTime()->Iterations(600);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    return 0;
}
