// The fittings editor on a project of 1,000 fittings with 20 surroundings
// items each, offscreen, on SQLite and, when TEV_TEST_PG names a server, on
// PostgreSQL. Beside each operation, in the same run, what it stands on:
// - opening the window (lock, list, first free fitting with its row lock,
//   its load) against the bare SELECTs of the list and of one fitting;
// - a row change of the list (the save of the fitting shown with its 20
//   items, the row locks moved, the next fitting loaded) against the same
//   kinds of statements raw in one transaction;
// - the recalculation of 40 surroundings rows after a change of the width
//   (50 times a run) against ClsKeisan evaluating the same formulas with the
//   sizes put in.
// Prints the medians of three runs and the ratios.
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "fittings/ui/data_c1s2_main.h"
#include "fittings_bench_project.h"
#include "takeoff/formula/cls_keisan.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace st = fittings::store;
namespace fe = fittings::editor;
using platform::db::Connection;

namespace {

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double secondsOf(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

void readAll(std::unique_ptr<platform::db::Recordset> rs)
{
    if (!rs->eof())
        rs->getRows();
}

const QString kListSelect = QStringLiteral(
    "SELECT 建具記号, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ, 内外, 本体個所, 本体材料名称, 本体規格名称, 本体科目コード, "
    "本体集計コード, 巾木指示, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, SEQNO, キー１, キー２, LOGIN FROM O_建具拾１ ORDER BY キー２");

// The reads of one fitting, bare.
void readFitting(Connection& db, int key)
{
    readAll(db.query(QStringLiteral("SELECT * FROM O_建具拾１ WHERE キー１ = ?"), {key}));
    readAll(db.query(QStringLiteral("SELECT * FROM O_建具拾３ WHERE キー１ = ? AND キー２ = 0"), {key}));
    readAll(db.query(QStringLiteral("SELECT * FROM O_建具拾２ WHERE キー１ = ? ORDER BY キー２"), {key}));
    readAll(db.query(QStringLiteral("SELECT * FROM O_建具拾３ WHERE キー１ = ? AND キー２ <> 0"), {key}));
    readAll(db.query(kListSelect));
}

void runEditorBench(platform::db::Backend backend, const QString& folder)
{
    const bool pg = backend == platform::db::Backend::Postgres;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const auto cs = bench::benchDatabase(backend, folder, QStringLiteral("Q80_FEDB") + pid);
    const auto sysCs = bench::benchDatabase(backend, folder, QStringLiteral("Q80_FEDS") + pid);
    if (pg)
        for (const auto& c : {cs, sysCs}) {
            try {
                platform::db::dropDatabase(c);
            } catch (...) {
            }
            platform::db::createDatabase(c);
        }
    auto db = Connection::open(cs);
    schema::createDatabase(*db, schema::databaseLike(schema::kProjectTemplate, cs.database));
    auto sys = Connection::open(sysCs);
    schema::createDatabase(*sys, schema::databaseLike(schema::kBasicInfoDatabase, sysCs.database));
    bench::fillFittings(*db);

    app::AppState s;
    s.cnSystem = sys.get();
    s.loginName = QStringLiteral("bench");
    QMdiArea area;
    area.resize(1400, 900);
    const auto setup = [&] {
        return fe::EditorSetup{s, *db, cs.database, st::Kind::normal(), st::CodeNames::fixedLists(), {}, false, {}};
    };

    std::vector<double> open, openBare, change, changeBare, recalc, recalcBare;
    for (int run = 0; run < 3; ++run) {
        fittings::ui::Data_C1S2_Main* w = nullptr;
        open.push_back(secondsOf([&] { w = fittings::ui::Data_C1S2_Main::open(area, setup()); }));
        openBare.push_back(secondsOf([&] {
            readAll(db->query(kListSelect));
            readAll(db->query(QStringLiteral("SELECT キー１, LOGIN FROM O_建具拾１ ORDER BY キー２")));
            readFitting(*db, 1);
        }));
        fe::Editor& e = w->editor();

        // Row changes: the fitting shown saved (a size changed), the next loaded.
        const int row = 100 + run;
        e.moveTo(row);
        w->editor().grids().hontai1->setText(st::Hontai1Col::W, 1, QString::number(1700 + run));
        change.push_back(secondsOf([&] { e.moveTo(row + 1); }));
        std::vector<std::vector<platform::Value>> items;
        QStringList cols;
        for (const auto& c : fittings::codec::ItemRow({}, 0, 1, {}, {}, {}, {}))
            cols << c.first;
        for (int i = 1; i <= bench::kItems; ++i) {
            fittings::codec::Item it;
            it.materialClass = QStringLiteral("1");
            it.formula = QStringLiteral("(W+H)*2");
            std::vector<platform::Value> r;
            for (const auto& [n, v] : fittings::codec::ItemRow(it, row, i, {}, {}, {}, {}))
                r.push_back(v);
            items.push_back(r);
        }
        changeBare.push_back(secondsOf([&] {
            db->beginTransWithUpdateLock(QStringLiteral("O_建具拾１"));
            db->execute(QStringLiteral("UPDATE O_建具拾１ SET 本体巾 = ? WHERE キー１ = ? AND (LOGIN IS NULL OR LOGIN = '' OR LOGIN = ?)"),
                        {QStringLiteral("  1800"), row, QStringLiteral("bench")});
            db->execute(QStringLiteral("DELETE FROM O_建具拾３ WHERE キー１ = ?"), {row});
            db->execute(QStringLiteral("DELETE FROM O_建具拾２ WHERE キー１ = ?"), {row});
            db->bulkInsert(QStringLiteral("O_建具拾２"), cols, items);
            db->commitTrans();
            for (const auto& [key, holder] : {std::pair{row + 1, QStringLiteral("bench")}, std::pair{row, QString()}})
                db->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = ? WHERE キー１ = ? AND (LOGIN IS NULL OR LOGIN = '' OR LOGIN = ?)"),
                            {holder, key, QStringLiteral("bench")});
            readFitting(*db, row + 1);
        }));

        // 40 rows of formulas recalculated.
        platform::GridModel& m = *e.grids().mawari;
        const char* formulas[] = {"(W+H)*2", "W*H", "W*H-A*B", "(W-A)*H+A*B", "W+H*2+A", "1", "H*2+(W-A)", "W*2*3.14"};
        QStringList bare;
        for (int r = 1; r <= 40; ++r) {
            const QString f = QString::fromLatin1(formulas[r % 8]);
            m.setText(st::MawariCol::Class, r, QStringLiteral("塗装"));
            m.setText(st::MawariCol::Formula, r, f);
            m.setText(st::MawariCol::Count, r, QStringLiteral("2"));
            bare << QString(f).replace(u'W', QStringLiteral("1.7")).replace(u'H', QStringLiteral("1.2")).replace(u'A', QStringLiteral("0")).replace(u'B', QStringLiteral("0")) +
                        QStringLiteral("*2");
        }
        // Each time after a change of the width, so that every row's
        // quantity and total change.
        for (int rep = 0; rep < 50; ++rep) {
            e.grids().hontai1->setText(st::Hontai1Col::W, 1, QString::number(rep % 2 ? 1800 : 1700));
            recalc.push_back(secondsOf([&] { e.formulas().ReCalc_MawariAll(); }));
            recalcBare.push_back(secondsOf([&] {
                ClsKeisan k;
                for (const QString& f : bare)
                    k.start(f);
            }));
        }
        m.clearAll();
        e.release();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            delete sub;
    }
    std::printf("%s, %d fittings x %d items\n", pg ? "PostgreSQL" : "SQLite", bench::kFittings, bench::kItems);
    auto line = [](const char* what, const std::vector<double>& a, const std::vector<double>& b) {
        std::printf("%-40s %9.5f s   bare %9.5f s   ratio %.2f\n", what, medianOf(a), medianOf(b), medianOf(a) / medianOf(b));
    };
    line("open (lock, list, first fitting)", open, openBare);
    line("row change (save 20 items, next)", change, changeBare);
    line("recalculating 40 rows", recalc, recalcBare);
    db.reset();
    sys.reset();
    if (pg)
        for (const auto& c : {cs, sysCs}) {
            try {
                platform::db::dropDatabase(c);
            } catch (...) {
            }
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    runEditorBench(platform::db::Backend::Sqlite, dir.path());
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        runEditorBench(platform::db::Backend::Postgres, dir.path());
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
