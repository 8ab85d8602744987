// The project manager's list of one folder: 500 projects of the folder in
// the register (among 1,500 rows of other folders), their database files in
// the folder, 50 lock rows; one iteration is the whole list read (register
// and locks read, rows filled, sorted by the saved column, coloured, the
// first row's remarks shown), on the embedded server.
//
// Counters: rows (projects listed).
#include "app/appstate.h"
#include "basic_info.h"
#include "platform/db/connection.h"
#include "projects/manager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using platform::Value;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

// One loop deals out both kinds of row by i % 4, so kOtherRows has to be at least three times
// kProjects; with fewer, the loop would end before all 500 projects were placed.
constexpr int kProjects = 500;
constexpr int kOtherRows = 1500;
const QString kFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\現場\\");

void BM_ProjectListRead(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("TEV_DATA_ROOT", QFile::encodeName(dir.path() + QStringLiteral("/root")));
    qputenv("TEV_CONFIG_ROOT", QFile::encodeName(dir.path() + QStringLiteral("/config")));
    const QString share = dir.path() + QStringLiteral("/root");
    // This is kFolder spelled as a path under the share. The two must change together, or the
    // register would name a folder that holds none of the files.
    const QString folder = share + QStringLiteral("/TEV8SVQZ/QZ/DATA/現場");
    QDir().mkpath(folder);

    auto sys = benchBasicInfo(dir);
    const ConnectionSettings settings = sys->settings();
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < kProjects + kOtherRows; ++i) {
        const bool mine = i % 4 == 0 && i / 4 < kProjects;
        const QString name = QStringLiteral("物件%1").arg(i, 5, 10, QLatin1Char('0'));
        // For i = 40 the row is 物件00040, dated 2024/05/13, in kFolder (40 % 4 = 0) and without a
        // colour (40 % 3 = 1). Days stop at 28, so each date is valid in any month.
        rows.push_back({Value(name), Value(QStringLiteral("2024/%1/%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0'))),
                        Value(mine ? kFolder : QStringLiteral("TEV8SVQZ\\QZ\\DATA\\他\\")), Value(QString::number(i)),
                        i % 3 == 0 ? Value(0x00FFCC) : Value::null()});
        if (mine) {
            for (const char* ext : {".MDF", ".LDF"}) {
                QFile f(folder + QStringLiteral("/Q80_") + name + QString::fromLatin1(ext));
                f.open(QIODevice::WriteOnly);
                f.write("x");
            }
        }
    }
    sys->bulkInsert(QStringLiteral("DATATBL"), {"物件名", "更新日付", "物件フォルダ", "物件管理番号", "背景色"}, rows);
    // The step of 8 gives names 00000 to 00392, all multiples of 4, so each lock row falls on a
    // listed project and none on another folder's row.
    for (int i = 0; i < 50; ++i)
        sys->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, ?, '99')"),
                     {Value(QStringLiteral("u%1").arg(i)), Value(QStringLiteral("Q80_物件%1").arg(i * 8, 5, 10, QLatin1Char('0')))});

    app::AppState s;
    s.cnSystem = sys.get();
    s.loginName = QStringLiteral("bench");
    s.shareRoot = share;
    // Both arguments are ignored: whatever is asked for resolves to the system database's
    // settings, with creation turned off.
    s.resolveDatabase = [&settings](const QString&, const QString&) {
        ConnectionSettings c = settings;
        c.createIfMissing = false;
        return c;
    };
    projects::Manager m(s);
    m.TreeViewRead(3);
    // The node is found by its path, not by a fixed index, so the position of the folder in the
    // tree does not matter.
    for (int i = 1; i < int(m.nodes().size()); ++i)
        if (m.TreeViewGetPath(projects::TreePath::WithSeparator, i) == kFolder)
            m.selectNode(i);
    for (auto _ : state) {
        m.BukkenListRead();
        benchmark::DoNotOptimize(m.lastFilledRow());
    }
    state.counters["rows"] = m.lastFilledRow();
}
BENCHMARK(BM_ProjectListRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name when the application object is built, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
