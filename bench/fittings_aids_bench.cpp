// The batch change of surroundings on 5,000 fittings with four painting
// rows each (20,000 rows of one class), on SQLite and, when TEV_TEST_PG
// names a server, on PostgreSQL. Beside each operation, in the same run,
// the bare statements it stands on through the database layer:
// - the load of the class (query, order, grid, recalculation) against its
//   bare join SELECT read into memory;
// - the write-back of every row against 20,000 prepared updates of the same
//   columns in one transaction.
// Prints the medians of three runs and the ratios.
#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "fittings/aids/tategu_toso.h"
#include "fittings/store/codec.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using platform::Value;
using platform::db::Connection;
namespace codec = fittings::codec;
namespace aids = fittings::aids;

namespace {

constexpr int kAidFittings = 5000;
constexpr int kAidRows = 4;

double aidMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double aidTimed(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

void fill(Connection& c)
{
    std::vector<std::vector<Value>> bodies, items;
    QStringList bodyCols, itemCols;
    for (int k = 1; k <= kAidFittings; ++k) {
        codec::Body b;
        b.symbol = QStringLiteral("D%1").arg(k);
        b.W = QStringLiteral("900");
        b.H = QStringLiteral("2000");
        b.count = QStringLiteral("2");
        b.multiplier = QStringLiteral("2");
        b.floor = QString::number(1 + k % 9);
        std::vector<Value> row;
        for (const auto& [n, v] : codec::BodyRow(b, k, k, {})) {
            if (k == 1)
                bodyCols << n;
            row.push_back(v);
        }
        bodies.push_back(row);
        for (int i = 1; i <= kAidRows; ++i) {
            codec::Item it;
            it.materialClass = QStringLiteral("1");
            it.materialName = QStringLiteral("ＳＯＰ%1").arg(i);
            it.unit = QStringLiteral("2");
            it.formula = QStringLiteral("W*H");
            std::vector<Value> r;
            for (const auto& [n, v] : codec::ItemRow(it, k, i, b.symbol, {}, {}, {})) {
                if (k == 1 && i == 1)
                    itemCols << n;
                r.push_back(v);
            }
            items.push_back(r);
        }
    }
    c.beginTrans();
    c.bulkInsert(QStringLiteral("O_建具拾１"), bodyCols, bodies);
    c.bulkInsert(QStringLiteral("O_建具拾２"), itemCols, items);
    c.commitTrans();
}

void runOne(platform::db::Backend backend, const QString& folder)
{
    const bool pg = backend == platform::db::Backend::Postgres;
    const auto cs = bench::benchDatabase(backend, folder, QStringLiteral("Q80_FAIDB%1").arg(QCoreApplication::applicationPid()));
    if (pg) {
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
        platform::db::createDatabase(cs);
    }
    auto db = Connection::open(cs);
    schema::createDatabase(*db, schema::databaseLike(schema::kProjectTemplate, cs.database));
    fill(*db);

    QStringList specCols;
    for (int n = 2; n <= 50; ++n)
        specCols << QStringLiteral("s.") + schema::numbered(u"規格名称", n);
    for (int n = 2; n <= 50; ++n)
        specCols << QStringLiteral("s.") + schema::numbered(u"規格コード", n);
    const QString join =
        QStringLiteral("SELECT b.仕上区分ｺｰﾄﾞ, b.階ｺｰﾄﾞ1, b.本体巾, b.本体高さ, b.本体増減巾, b.本体増減高さ, b.内外, b.本体個所, b.建具記号, "
                       "b.倍数, m.キー１, m.材料区分, m.附属材料名称コード, m.附属材料名称, m.附属規格名称コード, m.附属規格名称, m.単位, "
                       "m.附属科目コード, m.附属集計コード, m.附属計算式, m.附属個所, m.数量, m.附属倍数, m.附属合計数量, m.表示計算式, "
                       "m.SEQNO, m.キー２, %1, s.キー１ FROM (O_建具拾２ m INNER JOIN O_建具拾１ b ON b.キー１ = m.キー１) "
                       "LEFT JOIN O_建具拾３ s ON s.キー１ = m.キー１ AND s.キー２ = m.キー２ WHERE b.建具記号 IS NOT NULL AND m.材料区分 = ?")
            .arg(specCols.join(QStringLiteral(", ")));

    aids::MdlTateguToso toso(*db, fittings::store::Kind::normal(), fittings::store::CodeNames::fixedLists(), false);
    std::vector<double> load, loadBare, save, saveBare, recalc;
    for (int run = 0; run < 3; ++run) {
        loadBare.push_back(aidTimed([&] { db->query(join, {QStringLiteral("1")})->getRows(); }));
        load.push_back(aidTimed([&] { toso.Load_TosoRows(QStringLiteral("1")); }));
        // Every formula changed, then written back.
        platform::GridModel& g = toso.grid();
        const QString formula = run % 2 ? QStringLiteral("W*H") : QStringLiteral("(W+H)*2");
        for (int r = 1, last = toso.lastRow(); r <= last; ++r)
            g.setText(aids::TosoCol::Formula, r, formula);
        recalc.push_back(aidTimed([&] { toso.ReCalc_TosoAll(); }));
        save.push_back(aidTimed([&] { toso.Save_TosoRows(QStringLiteral("1")); }));
        // The same columns by prepared updates, their values made beforehand.
        std::vector<platform::db::Params> values;
        values.reserve(size_t(kAidFittings * kAidRows));
        for (int k = 1; k <= kAidFittings; ++k)
            for (int i = 1; i <= kAidRows; ++i)
                values.push_back({QStringLiteral("      "), QStringLiteral("ＳＯＰ") + QString(28, u' '), QStringLiteral("      "),
                                  QString(32, u' '), QStringLiteral("2"), formula, QStringLiteral("   "), QStringLiteral("1.80"),
                                  QString(), QStringLiteral("3.60"), QString(), k, i, QStringLiteral("1")});
        saveBare.push_back(aidTimed([&] {
            db->beginTransWithUpdateLock(QStringLiteral("O_建具拾２"));
            for (const platform::db::Params& p : values)
                db->execute(QStringLiteral("UPDATE O_建具拾２ SET 附属材料名称コード = ?, 附属材料名称 = ?, 附属規格名称コード = ?, 附属規格名称 = ?, "
                                           "単位 = ?, 附属計算式 = ?, 附属個所 = ?, 数量 = ?, 附属倍数 = ?, 附属合計数量 = ?, 表示計算式 = ? "
                                           "WHERE キー１ = ? AND キー２ = ? AND 材料区分 = ?"),
                            p);
            db->commitTrans();
        }));
    }
    const char* name = pg ? "PostgreSQL" : "SQLite";
    const double l = aidMedian(load), lb = aidMedian(loadBare), s = aidMedian(save), sb = aidMedian(saveBare);
    std::printf("%s: batch-change load of %d rows %.3f s, bare join SELECT %.3f s, ratio %.2f\n", name, toso.lastRow(), l, lb, l / lb);
    std::printf("%s: batch-change write-back %.3f s (its recalculation of every row %.3f s), bare prepared updates %.3f s, ratio %.2f\n",
                name, s, aidMedian(recalc), sb, s / sb);
    db.reset();
    if (pg) {
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    runOne(platform::db::Backend::Sqlite, dir.path());
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        runOne(platform::db::Backend::Postgres, dir.path());
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
