// The name pickers with 5,000 names, offscreen, each beside the bare
// operation it stands on, measured in the same run:
// - a master picker (部位) opened and filled vs the bare read of its rows
//   and the bare writing of the same texts into a grid model;
// - a material picker's search over 5,000 materials of one cost item vs the
//   bare read of the materials and the bare wildcard match of their names.
// SQLite always; PostgreSQL too when TEV_TEST_PG names a server
// (scripts/pg-test-server.sh). Times are wall-clock milliseconds, the
// fastest of the repetitions (the machine may be shared).
#include "app/appstate.h"
#include "app/schema/master_tables.h"
#include "common/wildcard.h"
#include "masters/pickers/picker_kinds.h"
#include "masters/ui/picker_desk.h"
#include "masters/ui/picker_window.h"
#include "bench_pg.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

// More than 999 names, so the three-digit code runs out and the class before it has to move on too
// (see fill).
constexpr int kNames = 5000;
constexpr int kRepeat = 7;

// Runs f kRepeat times and returns the shortest run in milliseconds. The 1e300 start lets the
// first run set the value. What f leaves behind is carried into the next run, so f has to undo or
// clear its own work where that would change the time.
double bestMs(const std::function<void()>& f)
{
    double best = 1e300;
    for (int i = 0; i < kRepeat; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, ms);
    }
    return best;
}

// Hands the pickers the connection that run puts into master. The desk does not own it, so the
// connection has to outlive the desk, and master has to be set before a picker is opened.
class BenchDesk : public PickerDesk {
public:
    using PickerDesk::PickerDesk;
    Connection* master = nullptr;
    Connection* nameMaster() override { return master; }
    Connection* projectDatabase() override { return nullptr; }
    bool masterConnect() override { return false; } // the plain pickers
};

// Makes the tables and fills them through c, so the database has to be new. Parts and materials
// get the same codes and names, which keeps the two measurements comparable.
void fill(Connection& c)
{
    for (const auto& t : schema::nameMasterTables())
        c.createTable(t);
    const QStringList cols{QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                           QStringLiteral("分類名称")};
    std::vector<std::vector<Value>> parts, materials;
    for (int i = 0; i < kNames; ++i) {
        // The running number is split so that 分類3 stays within 001 to 999 and each pair of codes
        // is unique: i = 998 gives 00/999, i = 999 gives 01/001, and the last, i = 4999, gives
        // 05/005.
        const QString b1 = QStringLiteral("%1").arg(i / 999, 2, 10, QLatin1Char('0'));
        const QString b3 = QStringLiteral("%1").arg(i % 999 + 1, 3, 10, QLatin1Char('0'));
        // Every seventh name holds an A, which makes 715 of the 5,000 hits for the search in run.
        const QString name = QStringLiteral("%1 仕上材 %2").arg(i % 7 == 0 ? QStringLiteral("Aタイル") : QStringLiteral("塗装"))
                                 .arg(i);
        parts.push_back({Value(QStringLiteral("4")), Value(b1), Value(QStringLiteral("000")), Value(b3), Value(name)});
        materials.push_back({Value(QStringLiteral("8")), Value(b1), Value(QStringLiteral("012")), Value(b3), Value(name)});
    }
    c.bulkInsert(QStringLiteral("部位名称"), cols, parts);
    c.bulkInsert(QStringLiteral("材料名称"), cols, materials);
    // The cost item 20/012. Its 012 is the 分類2 of every material above, so the search has all the
    // materials to go through.
    c.execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '20', '012', '000', '内装')"));
}

void run(const char* backend, Connection& c)
{
    fill(c);
    app::AppState s;
    BenchDesk desk(s);
    desk.master = &c;

    // The master picker opened and filled.
    const pickers::WindowKind& bui = *pickers::windowFor(4, pickers::kOpenMaster);
    // No event loop runs here, so deferred deletions are delivered by hand; otherwise closed
    // windows waiting for deletion would pile up over the repetitions. Closing and deleting are
    // part of the measured time.
    const double open = bestMs([&] {
        desk.open(4, pickers::kOpenMaster);
        desk.window(bui.name)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    // Adding up the text lengths makes each name be fetched and converted, not just stepped over.
    const double bareRead = bestMs([&] {
        auto rs = c.query(QStringLiteral("SELECT 分類1, 分類3, 分類名称 FROM 部位名称 ORDER BY 分類3"));
        int n = 0;
        for (; !rs->eof(); rs->moveNext())
            n += rs->value(2).toText().size();
        (void)n;
    });
    // The grid is built anew in each repetition, so its allocation counts as well as the 20,000
    // texts written.
    const double bareGrid = bestMs([&] {
        platform::GridModel g(4, kNames + 50);
        for (int r = 1; r <= kNames; ++r) {
            g.setText(1, r, QStringLiteral(" "));
            g.setText(2, r, QStringLiteral("1"));
            g.setText(3, r, QStringLiteral("2"));
            g.setText(4, r, QStringLiteral("塗装 仕上材"));
        }
    });
    std::printf("%s: master picker with %d names opened and filled %.1f ms; bare read %.1f ms, bare grid fill %.1f ms; "
                "ratio to read+fill %.1f\n",
                backend, kNames, open, bareRead, bareGrid, open / (bareRead + bareGrid));

    // The material picker's search.
    desk.setPickContext(pickers::PickSource::Master, QStringLiteral("20"), QStringLiteral("012"));
    // The context set just before names the cost item made in fill; it is given before the window
    // opens.
    desk.open(8, pickers::kOpenMaster);
    PickerWindow* z = desk.window(QStringLiteral("nm_zairyo_s"));
    z->txtSearchKey->setText(QStringLiteral("A"));
    z->optSearchType1->setChecked(true);
    // click() runs the connected slots before it returns. The window is opened and the key typed
    // beforehand, so neither is in this time.
    const double search = bestMs([&] { z->cmdSearch->click(); });
    std::vector<QString> names;
    const double bareMaterials = bestMs([&] {
        // Without the clear, seven repetitions would leave 35,000 names for the match below
        // instead of 5,000.
        names.clear();
        auto rs = c.query(QStringLiteral("SELECT 分類2, 分類3, 分類名称 FROM 材料名称 WHERE 分類2 = ? ORDER BY 分類1, 分類2, 分類3"),
                          {Value(QStringLiteral("012"))});
        for (; !rs->eof(); rs->moveNext())
            names.push_back(rs->value(2).toText());
    });
    const double bareMatch = bestMs([&] {
        int shown = 0;
        for (const QString& n : names)
            shown += kyotu::WildcardMatch(n, QStringLiteral("*A*")) ? 1 : 0;
        (void)shown;
    });
    std::printf("%s: material search over %d rows %.1f ms; bare read %.1f ms, bare match %.2f ms; ratio %.1f\n", backend,
                kNames, search, bareMaterials, bareMatch, search / (bareMaterials + bareMatch));
    desk.closeAll();
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name while QApplication is constructed, so it has to be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    {
        ConnectionSettings s;
        s.file = dir.path() + QStringLiteral("/bench.db");
        s.database = QStringLiteral("bench");
        s.createIfMissing = true;
        auto c = Connection::open(s);
        run("SQLite", *c);
    }
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        // The process id in the database name keeps two benchmarks running at once from sharing a
        // database.
        ConnectionSettings s = bench::pgSettings(QStringLiteral("bench_picker_%1").arg(QCoreApplication::applicationPid()));
        platform::db::createDatabase(s);
        {
            // The inner block ends the connection before the drop, because PostgreSQL refuses to
            // drop a database that still has sessions.
            auto c = Connection::open(s);
            run("PostgreSQL", *c);
        }
        platform::db::dropDatabase(s);
    } else {
        std::printf("PostgreSQL skipped: TEV_TEST_PG is not set\n");
    }
    return 0;
}
