// The spreadsheet grid: loading from arrays, page-by-page scrolling with a
// repaint each under the offscreen platform, the sparse finish-list shape
// (756 columns x 20,000 rows, about 40 filled cells a row) with a batch of
// 700 hidden columns, and whole-grid save and load.
//
// Counters: ms_per_page and median_page_ms (repaint of one page),
// bytes_per_cell (dense) / bytes_per_filled_cell (sparse), file_bytes.
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace platform;

namespace {

constexpr int kDenseRows = 10000, kDenseCols = 71;
constexpr int kSparseRows = 20000, kSparseCols = 756, kFilledPerRow = 40;

GridArray denseArray()
{
    GridArray a(kDenseRows, kDenseCols);
    // Rows and columns count from 1. Odd columns hold text that differs in each cell, even ones
    // numbers: row 4, column 2 gives 4 * 0.25 + 2 = 3.
    for (int r = 1; r <= kDenseRows; ++r)
        for (int c = 1; c <= kDenseCols; ++c)
            a.at(r, c) = (c % 2) ? Value(QStringLiteral("仕上%1ｱ-%2").arg(r).arg(c)) : Value(r * 0.25 + c);
    return a;
}

std::unique_ptr<GridModel> denseModel(const GridArray& a)
{
    // Mind the order: the model takes columns before rows, here and in setValue, while GridArray
    // takes rows first.
    auto m = std::make_unique<GridModel>(kDenseCols, kDenseRows);
    // The types and the lock are set before the data, so setArray fills columns that already have
    // them.
    m->setCellType(CellRange::column(2), CellType::number(2));
    m->setCellType(CellRange::column(4), CellType::comboBox(QStringLiteral("\tA\tB\t")));
    m->setCellType(CellRange::column(6), CellType::checkBox());
    m->setLocked(CellRange::column(3), true);
    m->setLockColors(QColor(220, 220, 220));
    m->setFrozenCols(2);
    m->setArray(1, 1, a);
    return m;
}

// The columns a finish-list row fills: the first 24 and 16 detail-item slots.
std::vector<int> sparseColumns(int row)
{
    std::vector<int> cols;
    for (int c = 1; c <= 24; ++c)
        cols.push_back(c);
    // Spreads 16 cells over columns 25 to 744. Row 1 gets 32, 69, 106 and so on up to 587. As 37
    // and 720 share no factor, the 16 columns of a row never coincide, and each row fills 24 + 16
    // = 40 cells.
    for (int k = 0; k < kFilledPerRow - 24; ++k)
        cols.push_back(25 + (row * 7 + k * 37) % 720);
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    return cols;
}

std::unique_ptr<GridModel> sparseModel()
{
    auto m = std::make_unique<GridModel>(kSparseCols, kSparseRows);
    // Redraw stays off during the 800,000 setValue calls. It has to be on again before the model
    // is returned, because callers show it in a view and time the repaints.
    m->setRedraw(false);
    for (int r = 1; r <= kSparseRows; ++r)
        for (int c : sparseColumns(r))
            m->setValue(c, r, (c % 3) ? Value(QStringLiteral("床%1").arg(c)) : Value(c + r));
    m->setRedraw(true);
    return m;
}

// Repaints page after page; returns the page times in ms.
std::vector<double> scrollPages(GridView& v, GridModel& m, int pages)
{
    std::vector<double> times;
    m.setTopRow(1);
    QElapsedTimer t;
    for (int i = 0; i < pages; ++i) {
        // Pending events are handled before the clock starts, so the time covers only the repaint.
        // repaint() paints at once, where update() would merely queue it.
        QApplication::processEvents();
        t.start();
        v.viewport()->repaint();
        times.push_back(t.nsecsElapsed() / 1e6);
        QKeyEvent pg(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        // Sent directly, so the view has handled the key when the call returns and the next round
        // paints the new page. This step is not timed.
        QApplication::sendEvent(&v, &pg);
        // Starts over at the top near the end, so any number of pages can be asked for. With
        // 10,000 rows this happens from top row 9,995 on.
        if (m.topRow() + 5 >= m.maxRows())
            m.setTopRow(1);
    }
    return times;
}

// Takes a copy, so sorting leaves the caller's times in their order. With an even count it returns
// the upper of the two middle values; an empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void reportPages(benchmark::State& state, const std::vector<double>& t)
{
    double sum = 0;
    for (double x : t)
        sum += x;
    state.counters["ms_per_page"] = t.empty() ? 0 : sum / double(t.size());
    state.counters["median_page_ms"] = median(t);
    std::vector<double> s = t;
    std::sort(s.begin(), s.end());
    // For 400 pages the index is 400 * 95 / 100 = 380. It stays below the size for any list that
    // is not empty.
    state.counters["p95_page_ms"] = s.empty() ? 0 : s[s.size() * 95 / 100];
}

void BM_DenseLoad(benchmark::State& state)
{
    // Built once outside the loop; the timing covers making, filling and destroying the model.
    const GridArray a = denseArray();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto m = denseModel(a);
        bytes = m->memoryUsage();
        benchmark::DoNotOptimize(m.get());
    }
    state.counters["bytes_per_cell"] = double(bytes) / (double(kDenseRows) * kDenseCols);
}
BENCHMARK(BM_DenseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DenseScroll(benchmark::State& state)
{
    const GridArray a = denseArray();
    // Declared before the view, which holds only a pointer to it, so the view is destroyed first.
    auto m = denseModel(a);
    GridView v;
    v.setGridModel(m.get());
    v.resize(1280, 800);
    v.show();
    std::vector<double> all;
    for (auto _ : state) {
        // The benchmark's own time also includes event handling and key presses. The page counters
        // hold the repaints alone.
        const auto t = scrollPages(v, *m, 200);
        all.insert(all.end(), t.begin(), t.end());
    }
    reportPages(state, all);
}
BENCHMARK(BM_DenseScroll)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SparseLoad(benchmark::State& state)
{
    std::size_t bytes = 0, filled = 0;
    for (auto _ : state) {
        auto m = sparseModel();
        bytes = m->memoryUsage();
        filled = m->filledCellCount();
    }
    state.counters["filled_cells"] = double(filled);
    state.counters["bytes_per_filled_cell"] = double(bytes) / double(filled);
    state.counters["total_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_SparseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SparseHide700AndScroll(benchmark::State& state)
{
    auto m = sparseModel();
    GridView v;
    v.setGridModel(m.get());
    v.resize(1280, 800);
    v.show();
    std::vector<int> cols;
    // Columns 45 to 744 are 700 in number and end where the scattered cells end. Columns 1 to 44
    // and 745 to 756 stay visible.
    for (int c = 45; c < 745; ++c)
        cols.push_back(c);
    std::vector<double> hide, pages;
    QElapsedTimer t;
    for (auto _ : state) {
        // Shows the columns again, untimed by t, so that each round really hides 700 and does not
        // repeat a finished step.
        m->setColumnsHidden(cols, false);
        QApplication::processEvents();
        t.start();
        // One call for the whole batch, timed together with the repaint that follows it.
        m->setColumnsHidden(cols, true);
        v.viewport()->repaint();
        hide.push_back(t.nsecsElapsed() / 1e6);
        const auto p = scrollPages(v, *m, 200);
        pages.insert(pages.end(), p.begin(), p.end());
    }
    state.counters["hide700_ms"] = median(hide);
    reportPages(state, pages);
}
BENCHMARK(BM_SparseHide700AndScroll)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same scrolling with nothing hidden, to set beside the page times of the case above.
void BM_SparseScrollAllColumnsShown(benchmark::State& state)
{
    auto m = sparseModel();
    GridView v;
    v.setGridModel(m.get());
    v.resize(1280, 800);
    v.show();
    std::vector<double> pages;
    for (auto _ : state) {
        const auto p = scrollPages(v, *m, 200);
        pages.insert(pages.end(), p.begin(), p.end());
    }
    reportPages(state, pages);
}
BENCHMARK(BM_SparseScrollAllColumnsShown)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SparseSave(benchmark::State& state)
{
    auto m = sparseModel();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.tmp"));
    for (auto _ : state)
        m->saveToFile(path);
    // Read while dir still exists, as the file is deleted with it.
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_SparseSave)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SparseLoadFile(benchmark::State& state)
{
    auto m = sparseModel();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.tmp"));
    m->saveToFile(path);
    // Starts at 2 x 2, so the size has to come from the file. From the second iteration on, the
    // load replaces a model that is already full.
    GridModel n(2, 2);
    for (auto _ : state)
        n.loadFromFile(path);
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_SparseLoadFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DenseSaveLoad(benchmark::State& state)
{
    auto m = denseModel(denseArray());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dense.tmp"));
    GridModel n(2, 2);
    for (auto _ : state) {
        m->saveToFile(path);
        n.loadFromFile(path);
    }
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_DenseSaveLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment is kept, so the run can also use a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
