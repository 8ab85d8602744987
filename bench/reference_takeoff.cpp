// The reference take-off of another project beside the take-off, offscreen,
// in the same run and alternated: a room of 200 lines (50 finish items of
// four lines) with 10 memory formulas, stored alike in the open project P
// and in the other project S.
// - open: the take-off screen `Data_D9` takes the room of P as the room
//   list hands it over (read, laid out, worked out, painted); the reference
//   screen `Data_D9_Sansyo` takes the same room of S through its reference
//   connection (read, laid out, worked out with P's options, painted);
// - next: 次の部屋 from that room to the next one (200 lines too), on each.
// The take-off's figure is the bare operation: the ratio is reference /
// take-off. SQLite, and PostgreSQL when TEV_TEST_PG names a server. Prints
// the medians of the rounds (milliseconds) and the ratios.
#include "app/open_project.h"
#include "app/schema/databases.h"
#include "app/serverconn.h"
#include "app/shared_connections.h"
#include "bench_pg.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/reference/ui/data_d9_sansyo.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/ui/data_d9.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

// An odd number of rounds gives the median a true middle value: with 9 it is the fifth smallest.
constexpr int kRounds = 9;
constexpr int kItems = 50;
constexpr int kLinesPerItem = 4;
constexpr int kMemory = 10;

// Takes the vector by value, so sorting leaves the caller's samples in the order they were
// measured. The vector must not be empty, since the middle element is read without a check; an
// even count would give the upper of the two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Three interior rooms (キー１ 1 to 3 in order) of 200 lines each, the
// memory formulas G to P on each.
void fillRooms(Connection& db)
{
    // One formula for each line of an item. The second and fourth name L, G and H, which are among
    // the memory symbols stored below for the same room.
    const char* formulas[kLinesPerItem] = {"S", "L*E-G", "(A+B)*2*E", "H*2+0.5"};
    db.beginTrans();
    for (int key = 1; key <= 3; ++key) {
        // The key doubles as the second key and the serial number, so the rooms sort alike by any
        // of the three. Room numbers are padded to four characters: key 1 gives " 101".
        db.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, 最大寸法Ｘ, "
                                  "最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ, 床面積, 周長, 壁面積) "
                                  "VALUES ('D1', ?, ?, ?, ' 1', '  ', ?, ?, '  800', '  600', '  250', ' 60', '0', 0, 0, 48, 28, 70)"),
                   {Value(key), Value(key), Value(key), Value(QString::number(100 + key).rightJustified(4)),
                    Value(QStringLiteral("事務室%1").arg(key))});
        std::vector<std::vector<Value>> lines;
        int seq = 0;
        for (int i = 1; i <= kItems; ++i)
            for (int l = 0; l < kLinesPerItem; ++l) {
                ++seq;
                // Only the first line of an item carries the codes, name and unit; the other three
                // have empty texts and just a formula. For item 50 the part code is 006 (1 + 50 %
                // 9) and the finish code 0000000050.
                const bool first = l == 0;
                const QString part = first ? QStringLiteral("%1").arg(1 + i % 9, 3, 10, QLatin1Char('0')) : QString();
                const QString finish = first ? QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')) : QString();
                lines.push_back({Value(QStringLiteral("D9")), Value(key), Value(i), Value(l + 1), Value(key), Value(seq), Value(1),
                                 Value(part), Value(finish), Value(part), Value(finish),
                                 Value(first ? QStringLiteral("ﾋﾞﾆﾙ床ｼｰﾄ %1").arg(i) : QString()),
                                 Value(first ? QStringLiteral("1") : QString()), Value(QString::fromLatin1(formulas[l])),
                                 Value(0), Value(seq)});
            }
        // The values of each row above are matched to these names by position, so a column added
        // or moved here needs the same change there.
        db.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                      {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"),
                       QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"), QStringLiteral("仕上部位ｺｰﾄﾞ"),
                       QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"),
                       QStringLiteral("仕上名称"), QStringLiteral("単位"), QStringLiteral("増減式"), QStringLiteral("罫線指示"), QStringLiteral("ＳＥＱＮＯ")},
                      lines);
        for (int m = 0; m < kMemory; ++m) {
            const QString symbol(QChar(u'G' + m));
            // The formulas form a chain: G is A*2, H is G+1, and so on to P, which is O+1. Working
            // out P therefore needs the nine before it.
            const QString formula = m == 0 ? QStringLiteral("A*2") : QString(QChar(u'G' + m - 1)) + QStringLiteral("+1");
            db.execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (0, ?, ?, ?, ?, 0)"),
                       {Value(key), Value(m + 1), Value(symbol), Value(formula)});
        }
    }
    db.commitTrans();
}

void run(Backend backend, const QString& root)
{
    const QString tag = QString::number(QCoreApplication::applicationPid());
    // Remembers the settings of each database that was made or asked for, by name. The lambdas in
    // the application state read it through settings(), and the clean-up at the end drops what it
    // lists.
    std::map<QString, ConnectionSettings> made;
    const auto settings = [&](const QString& db) {
        // A name that make() has not recorded gets its settings here on first use and keeps them,
        // so later requests for that name get the same answer.
        auto it = made.find(db);
        if (it == made.end())
            it = made.emplace(db, bench::benchDatabase(backend, root, db)).first;
        return it->second;
    };
    // Creates a database anew with the given definition and returns the connection still open. The
    // caller decides how long it lives: the masters stay open in keep, the two projects are closed
    // once filled.
    const auto make = [&](const QString& db, const platform::db::DatabaseDef& def) {
        const ConnectionSettings cs = bench::freshBenchDatabase(backend, root, db);
        made[db] = cs;
        auto c = Connection::open(cs);
        schema::createDatabase(*c, def);
        return c;
    };
    app::AppState s;
    s.shareRoot = root + QStringLiteral("/share");
    s.serverName = QStringLiteral("(local)");
    s.loginName = QStringLiteral("bench");
    s.openDatabase = [&](const QString& db) { return Connection::open(settings(db)); };
    s.resolveDatabase = [&](const QString&, const QString& db) { return settings(db); };
    std::vector<std::unique_ptr<Connection>> keep;
    for (const char16_t* m : {schema::kCostItemSettings, schema::kUnitMaster, schema::kUseMaster, schema::kStructureMaster,
                              schema::kNameMasterTemplate, schema::kCostItemSymbols, schema::kErrorTexts})
        keep.push_back(make(QString::fromUtf16(m), schema::systemDatabase(m)->def));
    // Held apart from keep because the application state has only a plain pointer to it; it must
    // outlive everything that works through s.
    auto sys = make(QString::fromUtf16(schema::kBasicInfoDatabase), schema::systemDatabase(schema::kBasicInfoDatabase)->def);
    s.cnSystem = sys.get();
    // An empty definition is enough for the database to exist under the name that the options row
    // of both projects gives as their finish list file.
    keep.push_back(make(QStringLiteral("Q80_仕上L"), {}));
    const QString pName = QStringLiteral("Q80_RBP") + tag, sName = QStringLiteral("Q80_RBS") + tag;
    // Both projects get the same schema, options and rooms, so a difference in time comes from the
    // screens and their connections, not from the data. The process number in the names keeps
    // parallel runs from sharing a project.
    for (const QString& name : {pName, sName}) {
        auto p = make(name, schema::databaseLike(schema::kProjectTemplate, name));
        // Clears whatever options the new project may hold, so that the row inserted next is the
        // only one.
        p->execute(QStringLiteral("DELETE FROM オプション"));
        p->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) VALUES (?, ?, ?, ?, 'Q80_仕上L')"),
                   {QString::fromUtf16(schema::kNameMasterTemplate), QString::fromUtf16(schema::kUnitMaster),
                    QString::fromUtf16(schema::kUseMaster), QString::fromUtf16(schema::kStructureMaster)});
        fillRooms(*p);
    }
    modDBCommon::StateConnections(s).setDatabases({pName, {}, {}});
    {
        // The project is opened by its name without the four characters "Q80_". The enclosing
        // block ends the screens and the open project before the connections they may use are
        // closed below.
        app::OpenProject open(s, pName.mid(4));
        open.loadMasters();
        if (!open.openConnections()) {
            std::printf("the project's connections did not open\n");
            return;
        }
        open.loadOptions();
        takeoff::ui::Data_D9 d9(open);
        d9.resize(1600, 1000);
        d9.show();
        takeoff::ui::Data_D9_Sansyo ref(open);
        // The reference screen gets a connection of its own to S, while the take-off works on P
        // through the open project.
        ref.setSource(std::shared_ptr<Connection>(Connection::open(settings(sName))), sName, 1);
        ref.resize(1600, 1000);
        ref.show();
        // Handles the events left by showing both windows, so that the first round is not charged
        // for them.
        QCoreApplication::processEvents();
        // The steps match those of the reference lambda below one for one; a step added to only
        // one of them would distort the ratio. repaint() paints at once instead of queuing, and
        // processEvents() brings the events already posted into the measured time.
        const auto takeOff = [&](long long key) {
            d9.setCategory(0);
            d9.setTakenRoom(key, false);
            d9.DataS4_After(0);
            d9.repaint();
            QCoreApplication::processEvents();
        };
        const auto reference = [&](long long key) {
            ref.setCategory(0);
            ref.setTakenRoom(key, false);
            ref.DataS4_After(0);
            ref.repaint();
            QCoreApplication::processEvents();
        };
        std::vector<double> openD9, openRef, nextD9, nextRef;
        // Each round measures all four figures in turn, so a slow spell of the machine tends to
        // touch both screens alike, and the median damps the first round's cold start.
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer t;
            t.start();
            // Room 2 is taken again in each round, so the move that follows has the same start and
            // a third room to go to.
            takeOff(2);
            openD9.push_back(ms(t));
            t.restart();
            reference(2);
            openRef.push_back(ms(t));
            t.restart();
            // Starts from the room that takeOff(2) left open; the reference screen's opening in
            // between does not move it.
            d9.moveRoom(false);
            d9.repaint();
            QCoreApplication::processEvents();
            nextD9.push_back(ms(t));
            t.restart();
            ref.MoveD1(false);
            ref.repaint();
            QCoreApplication::processEvents();
            nextRef.push_back(ms(t));
        }
        namespace col = finishlist::layout::ss;
        // Row 4 is where the first item's last line stands. Printing the total from both screens
        // shows whether they worked out the same figure, without which the times could not be
        // compared. Both have moved on to the next room by now, which has the same formulas and
        // dimensions.
        const QString refTotal = ref.view().room().ss.text(col::Kei, kLinesPerItem).trimmed();
        const QString d9Total = d9.room().ss.text(col::Kei, kLinesPerItem).trimmed();
        const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
        std::printf("%s: room of %d lines, %d memory formulas (first item: take-off %s, reference %s)\n", name,
                    kItems * kLinesPerItem, kMemory, qPrintable(d9Total), qPrintable(refTotal));
        std::printf("  open: take-off %.2f ms, reference %.2f ms, ratio %.2f\n", median(openD9), median(openRef),
                    median(openRef) / median(openD9));
        std::printf("  next: take-off %.2f ms, reference %.2f ms, ratio %.2f\n", median(nextD9), median(nextRef),
                    median(nextRef) / median(nextD9));
        open.close();
    }
    // PostgreSQL refuses to drop a database while a session is connected to it, so the connections
    // go first.
    keep.clear();
    sys.reset();
    if (backend == Backend::Postgres)
        for (const auto& [db, cs] : made)
            try {
                // A failed drop is passed over, so that the remaining databases still get their
                // turn.
                platform::db::dropDatabase(cs);
            } catch (...) {
            }
}

} // namespace

int main(int argc, char** argv)
{
    // A platform already set in the environment is kept, so the run can also be watched on a real
    // display. The choice has to be made before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application object, so the directory is removed only after that object
    // is gone.
    QTemporaryDir dir;
    const QString root = dir.path();
    qputenv("TEV_DATA_ROOT", (root + QStringLiteral("/data")).toUtf8());
    qputenv("TEV_CONFIG_ROOT", (root + QStringLiteral("/config")).toUtf8());
    QDir().mkpath(root + QStringLiteral("/data"));
    QDir().mkpath(root + QStringLiteral("/config"));
    QApplication app(argc, argv);
    run(Backend::Sqlite, root);
    // A variable that is set but empty counts as not set.
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        run(Backend::Postgres, root);
    else
        std::printf("PostgreSQL: TEV_TEST_PG not set\n");
    return 0;
}
