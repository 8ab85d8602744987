// The batch change of surroundings on 5,000 fittings with four painting
// rows each (20,000 rows of one class), on SQLite and, when TEV_TEST_PG
// names a server, on PostgreSQL. Beside each operation, in the same run,
// the bare statements it stands on through the database layer:
// - the load of the class (query, order, grid, recalculation) against its
//   bare join SELECT read into memory;
// - the write-back of every row against 20,000 prepared updates of the same
//   columns in one transaction.
// - the per-floor save of 200 symbols × 10 floors (every symbol's floorless
//   body taking floor 1, copies for the other nine, two rule lines each)
//   against prepared inserts and updates of the same rows in one
//   transaction, and against one keyed update and a bulk insert a table.
// - 登録 of the batch entry: four lines appended to 500 ticked fittings
//   against prepared inserts of the same 2,000 rows in one transaction.
// Prints the medians of three (the per-floor save and 登録: five) runs and the ratios.
#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "fittings/aids/floor_quantity.h"
#include "fittings/aids/tategu_ikkatsu.h"
#include "fittings/aids/tategu_toso.h"
#include "fittings/store/codec.h"
#include "fittings/store/edit_grids.h"
#include "platform/db/keyed_update.h"
#include "platform/messages.h"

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
// Also the boundary in runEntry: lines with キー２ up to 4 come from fill, higher ones were appended
// by a measured run.
constexpr int kAidRows = 4;

// Works on its own copy, so the caller's order of runs is kept. The list must not be empty. With
// an odd number of runs the middle one is returned, {0.9, 0.3, 0.5} giving 0.5; with an even
// number it would be the upper of the two middle ones.
double aidMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds spent in f and nothing else. Callers prepare values and statements before the call so
// that their cost stays out of the figure.
double aidTimed(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

// Writes the bodies with keys 1 to 5000 and four lines for each. A line belongs to its body
// through キー１ = k and is numbered 1 to 4 in キー２.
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
        // Spreads the fittings over floors 1 to 9: k = 1 goes to floor 2 and k = 9 to floor 1.
        b.floor = QString::number(1 + k % 9);
        std::vector<Value> row;
        // BodyRow returns pairs of column name and value. The names are taken from the first body
        // only, so the values of all later bodies must come in the same order and number. ItemRow
        // is used in the same way below.
        for (const auto& [n, v] : codec::BodyRow(b, k, k, {})) {
            if (k == 1)
                bodyCols << n;
            row.push_back(v);
        }
        bodies.push_back(row);
        for (int i = 1; i <= kAidRows; ++i) {
            codec::Item it;
            // All lines share class 1, which is why the load of that class returns the full 20,000
            // rows.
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
    // One transaction around both inserts, so there is a single commit and the table never holds
    // bodies whose lines failed to arrive.
    c.beginTrans();
    c.bulkInsert(QStringLiteral("O_建具拾１"), bodyCols, bodies);
    c.bulkInsert(QStringLiteral("O_建具拾２"), itemCols, items);
    c.commitTrans();
}

// Measures the load and the write-back of the batch change on one backend. The database is built
// once, and the three runs then work on it in turn, each starting from what the previous one
// wrote.
void runOne(platform::db::Backend backend, const QString& folder)
{
    const bool pg = backend == platform::db::Backend::Postgres;
    // The process number in the name keeps two runs at the same time from dropping each other's
    // database on a shared server.
    const auto cs = bench::benchDatabase(backend, folder, QStringLiteral("Q80_FAIDB%1").arg(QCoreApplication::applicationPid()));
    if (pg) {
        try {
            // A database of this name can remain from an aborted process with the same number.
            // Usually there is none, and the failed drop is ignored.
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
        platform::db::createDatabase(cs);
    }
    auto db = Connection::open(cs);
    schema::createDatabase(*db, schema::databaseLike(schema::kProjectTemplate, cs.database));
    fill(*db);

    // Names 2 to 50 first, then codes 2 to 50: 98 spec columns, each with the alias s of the join
    // below.
    QStringList specCols;
    for (int n = 2; n <= 50; ++n)
        specCols << QStringLiteral("s.") + schema::numbered(u"規格名称", n);
    for (int n = 2; n <= 50; ++n)
        specCols << QStringLiteral("s.") + schema::numbered(u"規格コード", n);
    // The bare form of the load: the same kind of join, but without an ORDER BY, a grid or a
    // recalculation. fill puts nothing into O_建具拾３, so the left join is what keeps the lines, and
    // their spec columns are fetched as NULL.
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
        // getRows takes the whole result into memory, so the time covers fetching the rows and not
        // just starting the query.
        loadBare.push_back(aidTimed([&] { db->query(join, {QStringLiteral("1")})->getRows(); }));
        load.push_back(aidTimed([&] { toso.Load_TosoRows(QStringLiteral("1")); }));
        // Every formula changed, then written back.
        platform::GridModel& g = toso.grid();
        // Alternates so that the text differs from what is stored in each run: fill stores W*H,
        // run 0 writes (W+H)*2, run 1 W*H, run 2 (W+H)*2 again. With one fixed formula, the later
        // runs would write back rows that had not changed.
        const QString formula = run % 2 ? QStringLiteral("W*H") : QStringLiteral("(W+H)*2");
        for (int r = 1, last = toso.lastRow(); r <= last; ++r)
            g.setText(aids::TosoCol::Formula, r, formula);
        // Timed apart from the save and printed beside the write-back, not added to it.
        recalc.push_back(aidTimed([&] { toso.ReCalc_TosoAll(); }));
        save.push_back(aidTimed([&] { toso.Save_TosoRows(QStringLiteral("1")); }));
        // The same columns by prepared updates, their values made beforehand.
        std::vector<platform::db::Params> values;
        values.reserve(size_t(kAidFittings * kAidRows));
        // Eleven column values in the order of the SET list, then キー１, キー２ and the class for the
        // WHERE. The formula is this run's own, so the table ends with the text the tool has just
        // saved, and the next run's formula is again a real change.
        for (int k = 1; k <= kAidFittings; ++k)
            for (int i = 1; i <= kAidRows; ++i)
                values.push_back({QStringLiteral("      "), QStringLiteral("ＳＯＰ") + QString(28, u' '), QStringLiteral("      "),
                                  QString(32, u' '), QStringLiteral("2"), formula, QStringLiteral("   "), QStringLiteral("1.80"),
                                  QString(), QStringLiteral("3.60"), QString(), k, i, QStringLiteral("1")});
        saveBare.push_back(aidTimed([&] {
            // One transaction for the 20,000 updates. If each statement committed by itself, the
            // commits would outweigh the updates and the comparison would say little. The commit
            // itself lies inside the measured span.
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
    // The printed ratios divide one median by another; they are not the median of the ratios of
    // single runs. Above 1, the operation costs more than its bare statements.
    const double l = aidMedian(load), lb = aidMedian(loadBare), s = aidMedian(save), sb = aidMedian(saveBare);
    std::printf("%s: batch-change load of %d rows %.3f s, bare join SELECT %.3f s, ratio %.2f\n", name, toso.lastRow(), l, lb, l / lb);
    std::printf("%s: batch-change write-back %.3f s (its recalculation of every row %.3f s), bare prepared updates %.3f s, ratio %.2f\n",
                name, s, aidMedian(recalc), sb, s / sb);
    // Closes the connection before the drop, which PostgreSQL refuses while a session is open.
    db.reset();
    if (pg) {
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
    }
}

// 200 symbols on ten floors make 2,000 bodies: 200 existing ones that take floor 1 and 1,800
// copies. With two lines a body, 4,000 lines are written.
constexpr int kFloorSymbols = 200;
constexpr int kFloors = 10;

// The floorless bodies of the symbol entry, nothing else.
void fillSymbols(Connection& c, QStringList& bodyCols)
{
    // Empties all three tables so that each measurement starts from the same 200 bodies with keys
    // 1 to 200. Lines left from an earlier measurement would otherwise share keys with the new
    // ones.
    for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３"})
        c.execute(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    std::vector<std::vector<Value>> bodies;
    // The list belongs to the caller and is passed in again on each call, so old names have to go
    // before new ones are added.
    bodyCols.clear();
    for (int k = 1; k <= kFloorSymbols; ++k) {
        // No floor and no count are set. That is the state the per-floor save starts from, and why
        // floor 1 can be an update while the other nine are inserts.
        codec::Body b;
        b.symbol = QStringLiteral("SD%1").arg(k);
        b.costItem = QStringLiteral("190");
        b.W = QStringLiteral("900");
        b.H = QStringLiteral("2000");
        b.shownFormula = QStringLiteral("0.90*2.00");
        std::vector<Value> row;
        for (const auto& [n, v] : codec::BodyRow(b, k, k, {})) {
            if (k == 1)
                bodyCols << n;
            row.push_back(v);
        }
        bodies.push_back(row);
    }
    c.beginTrans();
    c.bulkInsert(QStringLiteral("O_建具拾１"), bodyCols, bodies);
    c.commitTrans();
}

// Compares three ways to write the same per-floor counts: the tool, prepared statements row by
// row, and set-based calls. The tables are reset before each of the three, within each of five
// runs.
void runFloors(platform::db::Backend backend, const QString& folder)
{
    const bool pg = backend == platform::db::Backend::Postgres;
    const auto cs = bench::benchDatabase(backend, folder, QStringLiteral("Q80_FAIDF%1").arg(QCoreApplication::applicationPid()));
    if (pg) {
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
        platform::db::createDatabase(cs);
    }
    auto db = Connection::open(cs);
    schema::createDatabase(*db, schema::databaseLike(schema::kProjectTemplate, cs.database));
    // Ten general floors, with blanks for 地下 and PH. This matches the ten count columns the bench
    // fills.
    db->execute(QStringLiteral("INSERT INTO O_共通概要A12 (連番, 階構成地下, 階構成一般, 階構成PH) VALUES (1, '  ', '10', '  ')"));
    // Two rules for cost item 190: class 1 with W*H and multiplier 2.0, and class 4 with (W+H)*2
    // and none. They account for the two lines under each body, and the bare items below repeat
    // their classes and formulas.
    for (int branch : {1, 2})
        db->execute(QStringLiteral("INSERT INTO 建具関連ﾏｽﾀｰ (ガラスフラグ, 内外, 本体科目コード, 本体集計コード, 建具形状, 巾木欠除, 枝番, "
                                   "附属分類コード, 附属材料名称, 附属単位コード, 附属科目コード, 附属計算式, 附属倍数) "
                                   "VALUES (0, '0', '190', '  ', ' ', ' ', ?, ?, 'ＳＯＰ', '2', '190', ?, ?)"),
                    {branch, branch == 1 ? QStringLiteral("1") : QStringLiteral("4"),
                     branch == 1 ? QStringLiteral("W*H") : QStringLiteral("(W+H)*2"),
                     branch == 1 ? QStringLiteral("2.0") : QString()});
    QStringList bodyCols;
    std::vector<double> save, bare, bareBulk;
    for (int run = 0; run < 5; ++run) {
        fillSymbols(*db, bodyCols);
        {
            aids::FloorAnotherQuantity q(*db, fittings::store::Kind::normal(), false, false,
                                         fittings::store::CodeNames::fixedLists(), {});
            // The selection comes before LoadRows, because it says which bodies are loaded. It has
            // to agree with cost item 190 from fillSymbols and with the rules above.
            q.setSelection(QStringLiteral("190"), QStringLiteral("  "), QStringLiteral("0"), QStringLiteral("0"));
            q.LoadRows();
            // Counts run from 1 to 5 and are never zero, so each cell stands for a body to write.
            // Row 1 has 2 on the first floor, 5 on the fourth and 1 on the fifth.
            for (int r = 1; r <= kFloorSymbols; ++r)
                for (int f = 0; f < kFloors; ++f)
                    q.grid().setText(aids::FloorQtyCol::FirstCount + f, r, QString::number(1 + (r + f) % 5));
            // The cells were filled from code, so the mark for unsaved changes is set by hand
            // before saving.
            q.setModified(true);
            save.push_back(aidTimed([&] { q.SaveAllCounts(); }));
        }
        // The same rows by prepared statements: floor 1 taken over, nine
        // copies per symbol, two surroundings rows per body.
        fillSymbols(*db, bodyCols);
        std::vector<platform::db::Params> updates, inserts, items;
        QStringList itemCols;
        // Copies are numbered on from the 200 existing keys. Symbol r gets 200 + (r - 1) × 9 + f
        // for column f from 1 to 9: symbol 2 starts at 210, and the last copy is 2000.
        long long key = kFloorSymbols;
        for (int r = 1; r <= kFloorSymbols; ++r) {
            for (int f = 0; f < kFloors; ++f) {
                // The same count as in the tool's grid, padded to three characters, so 2 is stored
                // as two blanks and the digit.
                const QString count = QString::number(1 + (r + f) % 5).rightJustified(3, u' ');
                long long k = r;
                if (f == 0) {
                    // The first floor takes over the existing body, so its key stays r. The key
                    // stands last because the WHERE comes last in the statement; the set-based
                    // variant below relies on that place.
                    updates.push_back({0, QStringLiteral(" 1"), count, count, QStringLiteral("5.40"), r});
                } else {
                    k = ++key;
                    // Symbol, cost item, width, height and formula repeat fillSymbols, and the
                    // floor and the counts are added. A change to the bodies there must be made
                    // here too, or the two sides no longer write the same rows.
                    codec::Body b;
                    b.symbol = QStringLiteral("SD%1").arg(r);
                    b.costItem = QStringLiteral("190");
                    b.W = QStringLiteral("900");
                    b.H = QStringLiteral("2000");
                    b.floor = QString::number(f + 1);
                    b.count = count;
                    b.multiplier = count;
                    b.shownFormula = QStringLiteral("0.90*2.00");
                    b.total = QStringLiteral("5.40");
                    platform::db::Params p;
                    for (const auto& [n, v] : codec::BodyRow(b, int(k), int(k), {}))
                        p.push_back(v);
                    inserts.push_back(p);
                }
                // Runs for the body that was taken over as well as for the copies, with k holding
                // the key of whichever it is.
                for (int i = 1; i <= 2; ++i) {
                    codec::Item it;
                    it.materialClass = i == 1 ? QStringLiteral("1") : QStringLiteral("4");
                    it.materialName = QStringLiteral("ＳＯＰ");
                    it.unit = QStringLiteral("2");
                    it.formula = i == 1 ? QStringLiteral("W*H") : QStringLiteral("(W+H)*2");
                    it.quantity = QStringLiteral("3.60");
                    it.total = QStringLiteral("10.80");
                    platform::db::Params p;
                    // Rebuilt for each line and emptied first; otherwise the names would pile up
                    // over 4,000 lines and no longer fit the placeholders.
                    itemCols.clear();
                    for (const auto& [n, v] : codec::ItemRow(it, int(k), i, QStringLiteral("SD%1").arg(r), {}, {}, {})) {
                        itemCols << n;
                        p.push_back(v);
                    }
                    items.push_back(p);
                }
            }
        }
        // Placeholders for n values: 3 gives "?, ?, ?".
        const auto marks = [](qsizetype n) {
            QStringList m;
            for (qsizetype i = 0; i < n; ++i)
                m << QStringLiteral("?");
            return m.join(QStringLiteral(", "));
        };
        // bodyCols comes from bodies without a floor, while the values come from bodies with one.
        // This works because BodyRow has to give the same columns in the same order for both.
        const QString insBody = QStringLiteral("INSERT INTO O_建具拾１ (%1) VALUES (%2)").arg(bodyCols.join(QStringLiteral(", ")), marks(bodyCols.size()));
        const QString insItem = QStringLiteral("INSERT INTO O_建具拾２ (%1) VALUES (%2)").arg(itemCols.join(QStringLiteral(", ")), marks(itemCols.size()));
        // The existing bodies are updated first, then the copies are added, and the lines go in
        // last, when the body of each is in place. All of it is one transaction.
        bare.push_back(aidTimed([&] {
            db->beginTransWithUpdateLock(QStringLiteral("O_建具拾１"));
            for (const platform::db::Params& p : updates)
                db->execute(QStringLiteral("UPDATE O_建具拾１ SET 仕上区分ｺｰﾄﾞ = ?, 階ｺｰﾄﾞ1 = ?, 倍数 = ?, 本体個所 = ?, 合計数量 = ? WHERE キー１ = ?"), p);
            for (const platform::db::Params& p : inserts)
                db->execute(insBody, p);
            for (const platform::db::Params& p : items)
                db->execute(insItem, p);
            db->commitTrans();
        }));
        // The same rows set-based: one keyed update of the bodies, one bulk
        // insert a table.
        fillSymbols(*db, bodyCols);
        std::vector<std::vector<Value>> keyed;
        // The keyed update is given the key first and then the values in the order of its column
        // list, so the last parameter moves to the front: (0, floor, count, count, total, r)
        // becomes (r, 0, floor, count, count, total).
        for (const platform::db::Params& p : updates)
            keyed.push_back({p.back(), p[0], p[1], p[2], p[3], p[4]});
        platform::db::KeyedUpdate u{QStringLiteral("O_建具拾１"),
                                    {QStringLiteral("キー１")},
                                    {QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("倍数"),
                                     QStringLiteral("本体個所"), QStringLiteral("合計数量")}};
        u.statementsOnSqlite = true;
        // One call for the 200 updates and one for each table's inserts, instead of 6,000 single
        // statements. Like the prepared variant, it includes the lock and the commit.
        bareBulk.push_back(aidTimed([&] {
            db->beginTransWithUpdateLock(QStringLiteral("O_建具拾１"));
            platform::db::updateByKeys(*db, u, keyed);
            db->bulkInsert(QStringLiteral("O_建具拾１"), bodyCols, inserts);
            db->bulkInsert(QStringLiteral("O_建具拾２"), itemCols, items);
            db->commitTrans();
        }));
    }
    const char* name = pg ? "PostgreSQL" : "SQLite";
    // The same median of the tool's save is set against both bare variants, so the two ratios can
    // be compared directly.
    const double s = aidMedian(save), b = aidMedian(bare), bb = aidMedian(bareBulk);
    std::printf("%s: per-floor save of %d symbols x %d floors %.3f s, bare prepared inserts and updates %.3f s, ratio %.2f\n", name,
                kFloorSymbols, kFloors, s, b, s / b);
    std::printf("%s: per-floor save %.3f s, bare keyed update and bulk inserts %.3f s, ratio %.2f\n", name, s, bb, s / bb);
    db.reset();
    if (pg) {
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
    }
}

void runEntry(platform::db::Backend backend, const QString& folder)
{
    const bool pg = backend == platform::db::Backend::Postgres;
    const auto cs = bench::benchDatabase(backend, folder, QStringLiteral("Q80_FAIDE%1").arg(QCoreApplication::applicationPid()));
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
    // Scripted answers take the place of message boxes, so that the submit can't stop and wait for
    // a user. The installation applies to the whole process and is taken back after the runs.
    auto answers = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(answers);
    fittings::store::CodeNames names = fittings::store::CodeNames::fixedLists();
    // The unit list is set by hand and holds the one code the entered lines use.
    names.tani = {{QStringLiteral("2"), QStringLiteral("㎡")}};
    namespace MC = fittings::store::MawariCol;
    constexpr int kTicked = 500;
    std::vector<double> entry, bare;
    for (int run = 0; run < 5; ++run) {
        // Removes lines appended by the previous run and keeps the four original ones of each
        // fitting. In the first run there is nothing to delete.
        db->execute(QStringLiteral("DELETE FROM O_建具拾２ WHERE キー２ > ?"), {kAidRows});
        {
            aids::clsTateguIkkatsu k(*db, fittings::store::Kind::normal(), names, {}, false);
            // Load comes before the ticks, since the rows to be ticked are the ones it brings in.
            k.Load();
            for (int r = 1; r <= kTicked; ++r)
                k.list().setText(aids::IkkatsuCol::Tick, r, QStringLiteral("1"));
            for (int r = 1; r <= 4; ++r) {
                // The grid takes the class by its shown name, while the bare rows below carry the
                // code 1 directly.
                k.lines().setText(MC::Class, r, QStringLiteral("塗装"));
                k.lines().setText(MC::MaterialName1, r, QStringLiteral("ＳＯＰ%1").arg(r));
                k.lines().setText(MC::Unit, r, QStringLiteral("2"));
                k.lines().setText(MC::Formula, r, QStringLiteral("W*H"));
            }
            // Queued before the submit, once in each run, so that the answer is ready when the
            // message comes up.
            answers->answer(platform::mb::OK);
            entry.push_back(aidTimed([&] { k.Submit(); }));
        }
        // Takes out the tool's 2,000 lines, so that the bare inserts can use the same numbers
        // again.
        db->execute(QStringLiteral("DELETE FROM O_建具拾２ WHERE キー２ > ?"), {kAidRows});
        // The same rows by prepared inserts, their values made beforehand.
        QStringList cols;
        std::vector<platform::db::Params> rows;
        // Numbers continue after the existing lines: kAidRows + i gives 5 to 8. The quantity is
        // 0.90 × 2.00 = 1.80, and the count of 2 makes the total 3.60.
        for (int key = 1; key <= kTicked; ++key)
            for (int i = 1; i <= 4; ++i) {
                codec::Item it;
                it.materialClass = QStringLiteral("1");
                it.materialName = QStringLiteral("ＳＯＰ%1").arg(i);
                it.unit = QStringLiteral("2");
                it.formula = QStringLiteral("W*H");
                it.quantity = QStringLiteral("1.80");
                it.total = QStringLiteral("3.60");
                platform::db::Params p;
                cols.clear();
                for (const auto& [n, v] : codec::ItemRow(it, key, kAidRows + i, QString(), {}, {}, {})) {
                    cols << n;
                    p.push_back(v);
                }
                rows.push_back(p);
            }
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        const QString ins =
            QStringLiteral("INSERT INTO O_建具拾２ (%1) VALUES (%2)").arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        // The statement text and values are ready by now, so the time covers the lock, 2,000
        // inserts and the commit.
        bare.push_back(aidTimed([&] {
            db->beginTransWithUpdateLock(QStringLiteral("O_建具拾２"));
            for (const platform::db::Params& p : rows)
                db->execute(ins, p);
            db->commitTrans();
        }));
    }
    // Removes the scripted messages again, so that a later call in the same process doesn't meet
    // leftover answers.
    platform::Messages::install(nullptr);
    const char* name = pg ? "PostgreSQL" : "SQLite";
    const double e = aidMedian(entry), b = aidMedian(bare);
    std::printf("%s: batch entry 登録 of %d ticked x 4 lines %.3f s, bare prepared inserts %.3f s, ratio %.2f\n", name, kTicked, e, b,
                e / b);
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
    // A platform chosen in the environment is respected; otherwise offscreen is set. Either way it
    // must be settled before the application object is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Holds the SQLite files of all the measures. It outlives them, since each measure closes its
    // connection before it returns.
    QTemporaryDir dir;
    // "floors" or "entry": that measure alone.
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    // SQLite must stay first: without a server the loop ends at PostgreSQL with break, and a
    // backend listed after it would be left out too.
    for (const platform::db::Backend b : {platform::db::Backend::Sqlite, platform::db::Backend::Postgres}) {
        if (b == platform::db::Backend::Postgres && qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
            std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
            break;
        }
        // The batch change has no word of its own and runs only when no argument is given. A word
        // other than the two known ones measures nothing.
        if (only.isEmpty())
            runOne(b, dir.path());
        if (only.isEmpty() || only == "floors")
            runFloors(b, dir.path());
        if (only.isEmpty() || only == "entry")
            runEntry(b, dir.path());
    }
    return 0;
}
