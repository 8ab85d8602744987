// The fittings store on a project of 1,000 fittings with 20 surroundings
// items each, on SQLite and, when TEV_TEST_PG names a server, on
// PostgreSQL. Beside each operation, in the same run, the bare statements it
// stands on through the database layer:
// - the list reload against its bare SELECT;
// - a row change (the save of a fitting of 20 items with the sweeps, the
//   list reload and the load of the next fitting) against the same
//   statements raw in one transaction;
// - the batch save of the 1,000 rows, after one fitting's edit and with
//   every row's width changed, each against 1,000 prepared updates;
// - a rule-set read against its SELECT.
// Prints the medians of three runs and the ratios.
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "table_dump.h"
#include "fittings_bench_project.h"
#include "fittings/rules/kanren.h"
#include "fittings/store/tategu_io.h"
#include "platform/db/recordset_impl.h"

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using platform::Value;
using platform::db::Connection;
namespace st = fittings::store;
namespace codec = fittings::codec;

namespace {

using bench::kFittings;
using bench::kItems;

// Takes a copy, so the sort leaves the caller's runs in their order. Three runs give index 1, the
// middle one; an even count would give the upper of the two middle values. The vector must not be
// empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One call's wall time in seconds, with no warm-up and no repeats; the callers collect the runs
// and take the median.
double timed(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

// Fetches the rows as well as running the query, so a bare SELECT pays for its data too. The
// recordset is owned here and freed on return, inside the timed part. An empty result skips
// getRows and gives 0.
long long walk(std::unique_ptr<platform::db::Recordset> rs)
{
    long long n = 0;
    if (!rs->eof())
        n = rs->getRows().rowCount;
    return n;
}

// Stands in for the real area calculation, so a batch save is timed without its cost. The area
// stays 2.16 whatever the width; only the shown formula follows the row's cells.
struct Area : st::AreaFormulas {
    QString shownFormula(const platform::GridModel& list, int row) override
    {
        return QStringLiteral("(%1X%2)").arg(st::Cell(list, st::ListCol::W, row), st::Cell(list, st::ListCol::H, row));
    }
    QString areaOfOne(const QString&, const QString&) override { return QStringLiteral("2.16"); }
};

const QString kList = QStringLiteral(
    "SELECT 建具記号, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ, 内外, 本体個所, 本体材料名称, 本体規格名称, 本体科目コード, "
    "本体集計コード, 巾木指示, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, SEQNO, キー１, キー２, LOGIN FROM O_建具拾１ ORDER BY キー２");

void runOne(platform::db::Backend backend, const QString& folder)
{
    const bool pg = backend == platform::db::Backend::Postgres;
    const auto cs = bench::benchDatabase(backend, folder, QStringLiteral("Q80_FSTB%1").arg(QCoreApplication::applicationPid()));
    if (pg) {
        // The drop fails when no database of this name exists, which is the normal case, so the
        // error is swallowed and createDatabase starts from nothing.
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
        platform::db::createDatabase(cs);
    }
    auto db = Connection::open(cs);
    schema::createDatabase(*db, schema::databaseLike(schema::kProjectTemplate, cs.database));
    bench::fillFittings(*db);

    // The store works on these grids: the benchmark edits a cell here and the next save picks it
    // up. They are declared first so that they outlive the store.
    st::EditGrids grids;
    const st::CodeNames names = st::CodeNames::fixedLists();
    st::TateguStore store(*db, st::Kind::normal(), grids, names, QStringLiteral("bench"), {});
    fittings::rules::KanrenStore rules(*db, names);
    fittings::rules::RuleTab tab;
    // One key serves both sides of the rule measure: Kanren_Read gets it whole, and the bare
    // SELECT binds its fields, with the leading 0 repeated as ガラスフラグ.
    const auto key = fittings::rules::KeyOf(0, QStringLiteral("0"), QStringLiteral("010"), QStringLiteral("01"), QString(), false);
    Area area;

    std::vector<double> list, listBare, change, changeBare, batch, batchBare, batchAll, rule, ruleBare;
    for (int run = 0; run < 3; ++run) {
        listBare.push_back(timed([&] { walk(db->query(kList)); }));
        list.push_back(timed([&] { store.Read_IkkatuList(); }));

        // Each run edits another fitting: 100, 101, 102. The load and the edit stay outside the
        // timer, so only the save and the load of fitting k + 1 count.
        const int k = 100 + run;
        store.Read_Tategu(QString::number(k));
        grids.hontai1->setText(st::Hontai1Col::W, 1, QString::number(1700 + run));
        change.push_back(timed([&] {
            store.Upd_Tategu(k);
            store.Read_Tategu(QString::number(k + 1)); // the list reload is part of the load
        }));
        // The same statements raw in one transaction.
        std::vector<std::vector<Value>> itemRows;
        for (int i = 1; i <= kItems; ++i) {
            codec::Item it;
            it.materialClass = QStringLiteral("1");
            it.formula = QStringLiteral("(W+H)*2");
            std::vector<Value> r;
            for (const auto& [n, v] : codec::ItemRow(it, k, i, {}, {}, {}, {}))
                r.push_back(v);
            itemRows.push_back(r);
        }
        QStringList itemCols;
        // The column names come from an empty item, so ItemRow must give the same columns in the
        // same order for every item; otherwise bulkInsert would put values under the wrong names.
        for (const auto& c : codec::ItemRow({}, 0, 1, {}, {}, {}, {}))
            itemCols << c.first;
        changeBare.push_back(timed([&] {
            db->beginTransWithUpdateLock(QStringLiteral("O_建具拾１"));
            // The row matches only while LOGIN is null, empty or the name given to the store
            // above; a row held under another name would be left unchanged.
            db->execute(QStringLiteral("UPDATE O_建具拾１ SET 本体巾 = ?, LOGIN = ? WHERE キー１ = ? AND (LOGIN IS NULL OR LOGIN = '' OR LOGIN = ?)"),
                        {QStringLiteral("  1800"), QString(20, u' '), k, QStringLiteral("bench")});
            // The inner SELECT finds keys whose 拾い区分 2 row has no fitting left; the outer DELETE
            // then removes both the 2 and the 3 rows of those keys. A key with only 3 rows is not
            // touched here.
            db->execute(QStringLiteral("DELETE FROM 細目 WHERE (拾い区分 = 2 OR 拾い区分 = 3) AND キー１ IN (SELECT s.キー１ FROM 細目 s WHERE "
                                       "s.拾い区分 = 2 AND NOT EXISTS (SELECT b.キー１ FROM O_建具拾１ b WHERE b.キー１ = s.キー１))"));
            db->execute(QStringLiteral("DELETE FROM O_建具拾３ WHERE キー１ = ? AND キー２ = 0"), {k});
            db->execute(QStringLiteral("DELETE FROM O_建具拾２ WHERE キー１ = ?"), {k});
            db->execute(QStringLiteral("DELETE FROM O_建具拾３ WHERE キー１ = ? AND キー２ <> 0"), {k});
            db->bulkInsert(QStringLiteral("O_建具拾２"), itemCols, itemRows);
            // Must come after the bulk insert: it deletes the 拾い区分 3 rows with no matching item,
            // and between the delete and the insert this fitting has no items, so all of its rows
            // would go. RTRIM keeps trailing spaces in the codes from breaking a match.
            db->execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = 3 AND NOT EXISTS (SELECT m.キー１ FROM O_建具拾２ m WHERE "
                                       "m.キー１ = 細目.キー１ AND m.キー２ = 細目.キー２ AND RTRIM(m.附属科目コード) = RTRIM(細目.科目) AND "
                                       "RTRIM(m.附属集計コード) = RTRIM(細目.集計))"));
            db->commitTrans();
            walk(db->query(kList));
            walk(db->query(QStringLiteral("SELECT * FROM O_建具拾１ WHERE キー１ = ?"), {k + 1}));
            walk(db->query(QStringLiteral("SELECT * FROM O_建具拾３ WHERE キー１ = ? AND キー２ = 0"), {k + 1}));
            walk(db->query(QStringLiteral("SELECT * FROM O_建具拾２ WHERE キー１ = ? ORDER BY キー２"), {k + 1}));
            walk(db->query(QStringLiteral("SELECT * FROM O_建具拾３ WHERE キー１ = ? AND キー２ <> 0"), {k + 1}));
        }));

        // The raw statements have just changed fitting k behind the store, so the list is read
        // again, untimed, before it is saved.
        store.Read_IkkatuList();
        batch.push_back(timed([&] { store.Save_IkkatuAll(area); }));
        if (batch.size() == 1)
            bench::dumpTables(*db, {QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾２"), QStringLiteral("細目")},
                              pg ? QStringLiteral("fittings_batch_pg") : QStringLiteral("fittings_batch_sqlite"));
        // The same columns written by 1,000 prepared updates, their values made beforehand.
        QStringList cols;
        std::vector<platform::db::Params> values;
        for (int r = 1; r <= kFittings; ++r) {
            codec::Body b;
            b.symbol = QStringLiteral("W%1").arg(r);
            b.W = QStringLiteral("1800");
            b.H = QStringLiteral("1200");
            b.count = QStringLiteral("2");
            b.multiplier = QStringLiteral("2");
            b.total = QStringLiteral("4.32");
            b.shownFormula = QStringLiteral("(1800X1200)");
            platform::db::Params p;
            cols.clear();
            for (const auto& [n, v] : codec::BodyRow(b, r, r, {}))
                if (n != u"区分" && n != u"連番" && n != u"枝番" && n != u"キー１" && n != u"計算式") {
                    cols << n;
                    p.push_back(v);
                }
            // The key goes last because its placeholder is the WHERE clause's, after those of the
            // SET columns.
            p.push_back(r);
            values.push_back(std::move(p));
        }
        // The join puts " = ?, " between names and the template adds the last " = ?": columns A
        // and B give "SET A = ?, B = ? WHERE キー１ = ?".
        const QString sql = QStringLiteral("UPDATE O_建具拾１ SET %1 = ? WHERE キー１ = ?").arg(cols.join(QStringLiteral(" = ?, ")));
        // One transaction around all the updates, so the bare pays for a single commit rather than
        // one for each row.
        batchBare.push_back(timed([&] {
            db->beginTransWithUpdateLock(QStringLiteral("O_建具拾１"));
            for (const auto& p : values)
                db->execute(sql, p);
            db->commitTrans();
        }));

        // Every row's width changed: each row's update differs from what it holds.
        store.Read_IkkatuList();
        // The bare updates have just set every width to 1800, so 1801, 1802 and 1803 differ from
        // the stored value in each run. Without the reload above, the grid would still hold the
        // rows from before those updates.
        for (int r = 1; r <= kFittings; ++r)
            grids.list->setText(st::ListCol::W, r, QString::number(1801 + run));
        batchAll.push_back(timed([&] { store.Save_IkkatuAll(area); }));
        if (batchAll.size() == 1)
            bench::dumpTables(*db, {QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾２"), QStringLiteral("細目")},
                              pg ? QStringLiteral("fittings_batch_all_pg") : QStringLiteral("fittings_batch_all_sqlite"));

        ruleBare.push_back(timed([&] {
            walk(db->query(QStringLiteral("SELECT 枝番, 附属分類コード, 附属材料コード, 附属材料名称, 附属規格コード, 附属規格名称, 附属単位コード, "
                                          "附属科目コード, 附属科目名称, 附属集計コード, 附属集計名称, 附属計算式, 附属倍数 FROM 建具関連ﾏｽﾀｰ WHERE "
                                          "ガラスフラグ = ? AND 内外 = ? AND 本体科目コード = ? AND 本体集計コード = ? AND 建具形状 = ? AND 巾木欠除 = ? "
                                          "ORDER BY 枝番"),
                           {0, key.naigai, key.costItem, key.summary, key.shape, key.skirting}));
        }));
        rule.push_back(timed([&] { rules.Kanren_Read(tab, key); }));
    }
    std::printf("%s, %d fittings x %d items\n", pg ? "PostgreSQL" : "SQLite", kFittings, kItems);
    // The ratio is that of the two medians, not the median of each run's ratio: 0.0300 s against
    // 0.0200 s prints 1.50.
    auto line = [](const char* what, const std::vector<double>& a, const std::vector<double>& b) {
        std::printf("%-38s %8.4f s   bare %8.4f s   ratio %.2f\n", what, median(a), median(b), median(a) / median(b));
    };
    line("list reload (Read_IkkatuList)", list, listBare);
    line("row change (save 20 items, list, next)", change, changeBare);
    line("batch save of 1,000 rows", batch, batchBare);
    // Shares batchBare with the line above, since those prepared updates write every row in either
    // case.
    line("batch save, every row changed", batchAll, batchBare);
    line("rule-set read (Kanren_Read)", rule, ruleBare);
    // PostgreSQL refuses to drop a database that still has a connection, so this one is closed
    // first. The store and the rules were built on it and must not be called from here on.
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
    // Qt picks its platform plugin when the application object is built, so this has to come
    // first. A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    runOne(platform::db::Backend::Sqlite, dir.path());
    // An unset and an empty variable both skip PostgreSQL, and the program still returns 0.
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        runOne(platform::db::Backend::Postgres, dir.path());
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
