// The single-window fittings take-off (建具拾い（旧画面）) on a project of
// 1,000 fittings with 20 surroundings rows each (painting rows the window
// writes itself, two detail codes each fitting), offscreen, on SQLite and,
// when TEV_TEST_PG names a server, on PostgreSQL. Beside each operation, in
// the same run, what it stands on:
// - opening the window (lock, list, first fitting with its row lock) against
//   the bare SELECTs of the list and of one fitting;
// - a row change (the fitting shown saved with its 20 rows and their detail
//   codes, the row locks moved, the next fitting loaded) against the same
//   kinds of statements raw in one transaction;
// - leaving 編集 with one fitting of the 1,000 changed against the same
//   statements raw: the list read, the changed body and its 20 rows
//   updated in one transaction, the list and the next fitting read again;
// - pasting 100 fittings (100 bodies, 2,000 rows, 200 detail codes) against
//   the same rows inserted raw: every stored column of the copied fittings'
//   bodies, rows, specification lines and detail codes under new keys, in
//   one transaction.
// - a row typed above the 20 stored rows of a fitting and saved (the rows
//   given the keys of their places with their detail codes) against the
//   same moves in raw statements;
// Each measure is taken in nine rounds, the operation and its bare one right
// after the other with the first alternating, and printed as the median
// times, the median of the rounds' ratios and their range.
#include "app/appstate.h"
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "bench_rounds.h"
#include "fittings/older/older_store.h"
#include "fittings/older/ui/data_c1s2.h"
#include "fittings/store/fitting_copy.h"
#include "fittings_bench_project.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>

using platform::db::Connection;
namespace older = fittings::older;

namespace {

void readAll(std::unique_ptr<platform::db::Recordset> rs)
{
    if (!rs->eof())
        rs->getRows();
}

void readFitting(Connection& db, int key)
{
    readAll(db.query(QStringLiteral("SELECT * FROM O_建具拾１ WHERE キー１ = ?"), {key}));
    readAll(db.query(QStringLiteral("SELECT * FROM O_建具拾２ WHERE キー１ = ? ORDER BY キー２"), {key}));
    readAll(db.query(QStringLiteral("SELECT * FROM O_建具拾３ WHERE キー１ = ?"), {key}));
    readAll(db.query(QStringLiteral("SELECT * FROM 細目 WHERE キー１ = ?"), {key}));
}

// With TEV_OLDER_BENCH_DUMP naming a file, every stored row of the fittings'
// tables and of 細目 after the first paste, each value with its type, into
// that file (".sqlite" or ".pg" added): two builds' pastes compared.
void dumpPasted(Connection& db, bool pg)
{
    const QString path = qEnvironmentVariable("TEV_OLDER_BENCH_DUMP");
    if (path.isEmpty())
        return;
    QFile f(path + (pg ? QStringLiteral(".pg") : QStringLiteral(".sqlite")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&f);
    for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３", "細目"}) {
        const QString table = QString::fromUtf8(t);
        const QString order =
            table == QStringLiteral("細目") ? QStringLiteral("拾い区分, キー１, キー２") : QStringLiteral("キー１, キー２");
        auto rs = db.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + order);
        for (; !rs->eof(); rs->moveNext()) {
            out << table;
            for (int c = 0; c < rs->fieldCount(); ++c) {
                const platform::Value v = rs->value(c);
                out << u'|' << rs->field(c).name << u'=' << int(v.type()) << u':' << (v.isNull() ? QString() : v.toDisplayText());
            }
            out << u'\n';
        }
    }
}

void runOlderBench(platform::db::Backend backend, const QString& folder)
{
    const bool pg = backend == platform::db::Backend::Postgres;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const auto cs = bench::freshBenchDatabase(backend, folder, QStringLiteral("Q80_OFDB") + pid);
    const auto sysCs = bench::freshBenchDatabase(backend, folder, QStringLiteral("Q80_OFDS") + pid);
    auto db = Connection::open(cs);
    schema::createDatabase(*db, schema::databaseLike(schema::kProjectTemplate, cs.database));
    auto sys = Connection::open(sysCs);
    schema::createDatabase(*sys, schema::databaseLike(schema::kBasicInfoDatabase, sysCs.database));
    bench::fillFittings(*db);
    // Painting rows of the body's area, which this window writes itself.
    db->execute(QStringLiteral("UPDATE O_建具拾２ SET 材料区分 = '1', 附属計算式 = 'W*H'"));
    if (db->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
        db->execute(QStringLiteral("INSERT INTO オプションＶ２ (建具寸法小数区分) VALUES (0)"));

    app::AppState s;
    s.cnSystem = sys.get();
    s.loginName = QStringLiteral("bench");
    QMdiArea area;
    area.resize(1400, 900);
    fittings::codec::CostItemDefaults defaults;
    defaults.body = QStringLiteral("010");

    constexpr int kRounds = 9;
    bench::Rounds open, change, editSave, paste, above;
    int kept = 0;
    long long aboveStatements = -1;
    for (int run = 0; run < kRounds; ++run) {
        older::ui::Data_C1S2* w = nullptr;
        open.measure(
            run,
            [&] {
                return bench::secondsOf([&] {
                    w = older::ui::Data_C1S2::open(area, older::ui::Setup{s, *db, cs.database, defaults, {}, nullptr, nullptr});
                });
            },
            [&] {
                return bench::secondsOf([&] {
                    readAll(db->query(QStringLiteral("SELECT * FROM O_建具拾１ ORDER BY キー２")));
                    db->execute(
                        QStringLiteral("UPDATE O_建具拾１ SET LOGIN = ? WHERE キー１ = ? AND (LOGIN IS NULL OR LOGIN = '' OR LOGIN = ?)"),
                        {QStringLiteral("bench"), 1, QStringLiteral("bench")});
                    readFitting(*db, 1);
                });
            });
        if (!w) {
            std::printf("the window did not open\n");
            return;
        }
        for (const auto& r : w->fitting().rows)
            kept += r.kept ? 1 : 0;

        // A row change: a size of the fitting shown changed, the next one chosen.
        const int row = 100 + run;
        w->chooseRow(row);
        w->Txt_A->setText(QString::number(1700 + run));
        emit w->Txt_A->textEdited(w->Txt_A->text());
        QStringList cols;
        for (const auto& c : fittings::codec::ItemRow({}, 0, 1, {}, {}, {}, {}))
            cols << c.first;
        std::vector<std::vector<platform::Value>> items;
        for (int i = 1; i <= bench::kItems; ++i) {
            fittings::codec::Item it;
            it.materialClass = QStringLiteral("1");
            it.formula = QStringLiteral("W*H");
            std::vector<platform::Value> r;
            for (const auto& [n, v] : fittings::codec::ItemRow(it, 2000 + row, i, {}, {}, {}, {}))
                r.push_back(v);
            items.push_back(r);
        }
        const auto changeBare = [&] {
            db->beginTransWithUpdateLock(QStringLiteral("O_建具拾１"));
            db->execute(QStringLiteral("UPDATE O_建具拾１ SET 本体巾 = ?, 合計数量 = ? WHERE キー１ = ?"), {QStringLiteral("1800"), 2.16, row});
            for (int i = 1; i <= bench::kItems; ++i)
                db->execute(QStringLiteral("UPDATE O_建具拾２ SET 附属計算式 = ?, 数量 = ?, 附属合計数量 = ? WHERE キー１ = ? AND キー２ = ?"),
                            {QStringLiteral("W*H"), 2.16, 4.32, row, i});
            db->execute(QStringLiteral("UPDATE 細目 SET 科目 = ? WHERE キー１ = ?"), {QStringLiteral("010"), row});
            db->commitTrans();
            for (const auto& [key, holder] : {std::pair{row + 1, QStringLiteral("bench")}, std::pair{row, QString()}})
                db->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = ? WHERE キー１ = ? AND (LOGIN IS NULL OR LOGIN = '' OR LOGIN = ?)"),
                            {holder, key, QStringLiteral("bench")});
            readFitting(*db, row + 1);
        };
        change.measure(
            run, [&] { return bench::secondsOf([&] { w->chooseRow(row + 1); }); }, [&] { return bench::secondsOf(changeBare); });

        // 編集: the whole list written when it is left.
        w->setEditMode(true);
        w->SpS2->item(run, older::ui::ListCol::Count)->setText(QStringLiteral("3"));
        // What the save writes: the one changed body with its rows; the
        // list read before and after, the next fitting loaded.
        const int edited = run + 1;
        const auto editBare = [&] {
            db->beginTransWithUpdateLock(QStringLiteral("O_建具拾１"));
            readAll(db->query(QStringLiteral("SELECT * FROM O_建具拾１ ORDER BY キー２")));
            readAll(db->query(QStringLiteral("SELECT * FROM O_建具拾２ WHERE キー１ = ? ORDER BY キー２"), {edited}));
            db->execute(QStringLiteral("UPDATE O_建具拾１ SET 本体個所 = ?, 合計数量 = ? WHERE キー１ = ?"),
                        {QStringLiteral("3"), 6.48, edited});
            for (int i = 1; i <= bench::kItems; ++i)
                db->execute(QStringLiteral("UPDATE O_建具拾２ SET 附属計算式 = ?, 数量 = ?, 附属合計数量 = ? WHERE キー１ = ? AND キー２ = ?"),
                            {QStringLiteral("W*H"), 2.16, 6.48, edited, i});
            db->commitTrans();
            readAll(db->query(QStringLiteral("SELECT * FROM O_建具拾１ ORDER BY キー２")));
            readFitting(*db, edited);
        };
        editSave.measure(
            run, [&] { return bench::secondsOf([&] { w->setEditMode(false); }); }, [&] { return bench::secondsOf(editBare); });

        // 100 fittings copied and pasted before row 500.
        w->SpS2->clearSelection();
        w->SpS2->setRangeSelected(QTableWidgetSelectionRange(0, 0, 99, older::ui::ListCol::Count_ - 1), true);
        w->copyFittings();
        w->SpS2->clearSelection();
        w->chooseRow(500);
        // The bare inserts the rows the paste inserts: every column of the
        // copied fittings' bodies, items, specification lines and detail
        // codes, as read untimed, under keys of their own.
        std::vector<long long> copied;
        {
            auto rs = db->query(QStringLiteral("SELECT キー１ FROM O_建具拾１ ORDER BY キー２, キー１"));
            for (; !rs->eof() && copied.size() < 100; rs->moveNext())
                copied.push_back(rs->value(0).toInt());
        }
        const fittings::store::CopiedFittings copy =
            fittings::store::Copy_Tategu(*db, fittings::store::Kind::normal(), copied);
        QHash<long long, long long> bareKey;
        for (size_t k = 0; k < copied.size(); ++k)
            bareKey.insert(copied[k], 900000 + run * 1000 + static_cast<long long>(k));
        const auto rekeyed = [&](const fittings::store::CopiedTable& t, bool body) {
            std::vector<std::vector<platform::Value>> out = t.rows;
            const int k1 = t.indexOf(QStringLiteral("キー１")), k2 = t.indexOf(QStringLiteral("キー２"));
            for (auto& r : out) {
                const long long key = bareKey.value(r[size_t(k1)].toInt());
                r[size_t(k1)] = key;
                if (body && k2 >= 0)
                    r[size_t(k2)] = key;
            }
            return out;
        };
        const auto bareBodies = rekeyed(copy.bodies, true), bareItems = rekeyed(copy.items, false),
                   bareSpecs = rekeyed(copy.specs, false), bareCodes = rekeyed(copy.details, false);
        if (run == 0)
            std::printf("the paste's bare: %zu bodies, %zu rows, %zu specification lines, %zu detail codes\n",
                        bareBodies.size(), bareItems.size(), bareSpecs.size(), bareCodes.size());
        const auto pasteBare = [&] {
            db->beginTrans();
            db->bulkInsert(QStringLiteral("O_建具拾１"), copy.bodies.columns, bareBodies);
            db->bulkInsert(QStringLiteral("O_建具拾２"), copy.items.columns, bareItems);
            if (!bareSpecs.empty())
                db->bulkInsert(QStringLiteral("O_建具拾３"), copy.specs.columns, bareSpecs);
            db->bulkInsert(QStringLiteral("細目"), copy.details.columns, bareCodes);
            db->commitTrans();
        };
        // The bare's rows leave again at once, untimed, so that whichever
        // side goes second meets the same tables.
        const auto dropBareRows = [&] {
            db->execute(QStringLiteral("DELETE FROM 細目 WHERE キー１ >= 900000"));
            db->execute(QStringLiteral("DELETE FROM O_建具拾３ WHERE キー１ >= 900000"));
            db->execute(QStringLiteral("DELETE FROM O_建具拾２ WHERE キー１ >= 900000"));
            db->execute(QStringLiteral("DELETE FROM O_建具拾１ WHERE キー１ >= 900000"));
        };
        paste.measure(
            run, [&] { return bench::secondsOf([&] { w->insertCopies(); }); },
            [&] {
                const double t = bench::secondsOf(pasteBare);
                dropBareRows();
                return t;
            });
        if (run == 0)
            dumpPasted(*db, pg);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->close();

        // A row typed above the 20 stored rows of a fitting (one not shown
        // yet): every row takes the key of its place with its detail codes.
        // The bare moves the rows, their lines and detail codes by one key in
        // raw statements and inserts the new row, in one transaction.
        {
            older::OlderStore store(*db, QStringLiteral("bench"), defaults, 0, {});
            older::Fitting f = store.load(600 + run);
            older::Surrounding typed = f.rows.at(1);
            typed.key2 = 0;
            typed.kept = false;
            f.rows.insert(f.rows.begin(), typed);
            const long long bareKey = 700 + run;
            const auto bareAbove = [&] {
                db->beginTrans();
                db->execute(QStringLiteral("UPDATE O_建具拾２ SET キー２ = -キー２ - 1, 枝番 = -キー２ - 1 WHERE キー１ = ?"), {bareKey});
                db->execute(QStringLiteral("UPDATE O_建具拾２ SET キー２ = -キー２, 枝番 = -枝番 WHERE キー１ = ? AND キー２ < 0"), {bareKey});
                db->execute(QStringLiteral("INSERT INTO O_建具拾２ (区分, キー１, キー２, 枝番, 材料区分) VALUES ('C2', ?, 1, 1, '1')"), {bareKey});
                db->execute(QStringLiteral("UPDATE O_建具拾３ SET キー２ = キー２ + 1 WHERE キー１ = ? AND キー２ > 0"), {bareKey});
                db->execute(QStringLiteral("UPDATE 細目 SET キー２ = -キー２ - 1 WHERE 拾い区分 = 3 AND キー１ = ?"), {bareKey});
                db->execute(QStringLiteral("UPDATE 細目 SET キー２ = -キー２ WHERE 拾い区分 = 3 AND キー１ = ? AND キー２ < 0"), {bareKey});
                db->commitTrans();
            };
            if (run == 0)
                aboveStatements = bench::loggedStatements(*db, [&] {
                    if (!store.save(f).isEmpty())
                        std::abort();
                });
            else
                above.measure(
                    run, [&] { return bench::secondsOf([&] { (void)store.save(f); }); }, [&] { return bench::secondsOf(bareAbove); });
        }
        // The pasted fittings leave again, so that each run starts alike.
        db->execute(QStringLiteral("DELETE FROM 細目 WHERE キー１ > ?"), {bench::kFittings});
        db->execute(QStringLiteral("DELETE FROM O_建具拾３ WHERE キー１ > ?"), {bench::kFittings});
        db->execute(QStringLiteral("DELETE FROM O_建具拾２ WHERE キー１ > ?"), {bench::kFittings});
        db->execute(QStringLiteral("DELETE FROM O_建具拾１ WHERE キー１ > ?"), {bench::kFittings});
    }
    std::printf("%s, %d fittings x %d rows (rows kept as stored: %d)\n", pg ? "PostgreSQL" : "SQLite", bench::kFittings,
                bench::kItems, kept);
    const char* name = pg ? "PostgreSQL" : "SQLite";
    open.print(name, "open (lock, list, first fitting)", 1e3);
    change.print(name, "row change (save 20 rows with details, next)", 1e3);
    editSave.print(name, "leaving 編集 (1 of 1,000 fittings changed)", 1e3);
    paste.print(name, "pasting 100 fittings", 1e3);
    above.print(name, "a row typed above 20 stored ones (saved)", 1e3);
    if (aboveStatements >= 0)
        std::printf("%s: statements of the save of a row typed above 20 stored ones: %lld\n", name, aboveStatements);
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
    runOlderBench(platform::db::Backend::Sqlite, dir.path());
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        runOlderBench(platform::db::Backend::Postgres, dir.path());
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
