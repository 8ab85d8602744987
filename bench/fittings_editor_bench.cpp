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
//   sizes put in;
// - the summary lists (KamokuSyukeiArr_Create) from 1,500 rows of outline 3
//   against the bare reads of those rows, the summary names and the option;
// - a repaint of the surroundings grid filled 27 columns x 60 rows against
//   a plain painting loop (a rectangle and a text per visible cell) into an
//   image of the same size.
// Prints the medians of three runs and the ratios.
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "fittings/ui/data_c1s2_main.h"
#include "platform/ui/gridview.h"
#include "fittings_bench_project.h"
#include "takeoff/formula/cls_keisan.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace st = fittings::store;
namespace fe = fittings::editor;
using platform::db::Connection;

namespace {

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

// 1,500 rows of outline 3 under summary type 1 (work type, cost item,
// summary code): 100 cost items of 15 summary codes each (codes stored
// right-aligned), and the names.
void fillOutline3(Connection& db)
{
    db.execute(QStringLiteral("DELETE FROM O_概要３"));
    std::vector<std::vector<platform::Value>> rows;
    for (int i = 0; i < 1500; ++i)
        rows.push_back({QStringLiteral("01"), i + 1, QStringLiteral("001"), QStringLiteral("%1").arg(i / 15 + 1, 3, 10, QLatin1Char('0')),
                        QStringLiteral("%1").arg(i % 15 + 1, 3)});
    db.bulkInsert(QStringLiteral("O_概要３"), {QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("集計ｺｰﾄﾞ1"),
                                               QStringLiteral("集計ｺｰﾄﾞ2"), QStringLiteral("集計ｺｰﾄﾞ3")},
                  rows);
    db.execute(QStringLiteral("DELETE FROM 集計名称"));
    std::vector<std::vector<platform::Value>> names;
    for (int i = 1; i <= 99; ++i)
        names.push_back({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                         QStringLiteral("集計%1").arg(i)});
    db.bulkInsert(QStringLiteral("集計名称"), {QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"),
                                               QStringLiteral("分類3"), QStringLiteral("分類名称")},
                  names);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ４")).toInt() == 0)
        db.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 1)"));
    else
        db.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計ﾀｲﾌﾟ = 1"));
}

// What a repaint of the view's cells stands on: a rectangle and the text of
// each visible cell painted into an image of the viewport's size.
void paintPlain(platform::GridView& v, const platform::GridModel& m, QImage& image)
{
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setPen(Qt::gray);
    for (int r = 1; r <= m.maxRows(); ++r) {
        bool any = false;
        for (int c = 1; c <= m.maxCols(); ++c) {
            const QRect cell = v.cellRect(c, r);
            if (cell.isEmpty())
                continue;
            any = true;
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, m.text(c, r));
        }
        if (!any && r > m.topRow())
            break;
    }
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
    fillOutline3(*db);

    app::AppState s;
    s.cnSystem = sys.get();
    s.loginName = QStringLiteral("bench");
    QMdiArea area;
    area.resize(1400, 900);
    const auto setup = [&] {
        return fe::EditorSetup{s, *db, cs.database, st::Kind::normal(), st::CodeNames::fixedLists(), {}, false, {}};
    };

    std::vector<double> open, openBare, change, changeBare, recalc, recalcBare, lists, listsBare, paint, paintBare;
    for (int run = 0; run < 3; ++run) {
        fittings::ui::Data_C1S2_Main* w = nullptr;
        open.push_back(bench::secondsOf([&] { w = fittings::ui::Data_C1S2_Main::open(area, setup()); }));
        openBare.push_back(bench::secondsOf([&] {
            readAll(db->query(kListSelect));
            readAll(db->query(QStringLiteral("SELECT キー１, LOGIN FROM O_建具拾１ ORDER BY キー２")));
            readFitting(*db, 1);
        }));
        fe::Editor& e = w->editor();

        // Row changes: the fitting shown saved (a size changed), the next loaded.
        const int row = 100 + run;
        e.moveTo(row);
        w->editor().grids().hontai1->setText(st::Hontai1Col::W, 1, QString::number(1700 + run));
        change.push_back(bench::secondsOf([&] { e.moveTo(row + 1); }));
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
        changeBare.push_back(bench::secondsOf([&] {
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
            m.setText(st::MawariCol::Multiplier, r, QStringLiteral("2"));
            bare << QString(f).replace(u'W', QStringLiteral("1.7")).replace(u'H', QStringLiteral("1.2")).replace(u'A', QStringLiteral("0")).replace(u'B', QStringLiteral("0")) +
                        QStringLiteral("*2");
        }
        // Each time after a change of the width, so that every row's
        // quantity and total change.
        for (int rep = 0; rep < 50; ++rep) {
            e.grids().hontai1->setText(st::Hontai1Col::W, 1, QString::number(rep % 2 ? 1800 : 1700));
            recalc.push_back(bench::secondsOf([&] { e.formulas().ReCalc_MawariAll(); }));
            recalcBare.push_back(bench::secondsOf([&] {
                ClsKeisan k;
                for (const QString& f : bare)
                    k.start(f);
            }));
        }
        // The summary lists from outline 3.
        for (int rep = 0; rep < 5; ++rep) {
            st::CodeNames names = st::CodeNames::fixedLists();
            lists.push_back(bench::secondsOf([&] { st::KamokuSyukeiArr_Create(names, db.get(), nullptr); }));
            listsBare.push_back(bench::secondsOf([&] {
                readAll(db->query(QStringLiteral("SELECT 分類3, 分類名称 FROM 集計名称 ORDER BY ｺｰﾄﾞ分類, 分類1, 分類2, 分類3")));
                readAll(db->query(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４")));
                readAll(db->query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5 FROM O_概要３ ORDER BY 区分, 連番")));
            }));
        }

        // A repaint of the surroundings grid, 27 columns x 60 rows filled.
        for (int r = 1; r <= 60; ++r)
            for (int c = 1; c <= st::MawariCol::Count_; ++c)
                m.setText(c, r, QStringLiteral("ｱ%1-%2").arg(r).arg(c));
        area.show();
        QApplication::processEvents();
        platform::GridView& view = *w->mawariView();
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        for (int rep = 0; rep < 20; ++rep) {
            paint.push_back(bench::secondsOf([&] { view.viewport()->repaint(); }));
            paintBare.push_back(bench::secondsOf([&] { paintPlain(view, m, image); }));
        }
        area.hide();
        m.clearAll();
        e.release();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            delete sub;
    }
    std::printf("%s, %d fittings x %d items\n", pg ? "PostgreSQL" : "SQLite", bench::kFittings, bench::kItems);
    auto line = [](const char* what, const std::vector<double>& a, const std::vector<double>& b) {
        std::printf("%-40s %9.5f s   bare %9.5f s   ratio %.2f\n", what, bench::medianOf(a), bench::medianOf(b), bench::medianOf(a) / bench::medianOf(b));
    };
    line("open (lock, list, first fitting)", open, openBare);
    line("row change (save 20 items, next)", change, changeBare);
    line("recalculating 40 rows", recalc, recalcBare);
    line("summary lists from 1,500 outline rows", lists, listsBare);
    line("repaint of the surroundings (27 x 60)", paint, paintBare);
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
