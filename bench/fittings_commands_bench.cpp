// The fittings editor's commands on a project of 1,000 fittings with 20
// surroundings items each, on SQLite and, when TEV_TEST_PG names a server,
// on PostgreSQL. Beside each operation, in the same run, what it stands on:
// - a paste of 100 copied fittings x 20 items (with their detail codes) in
//   the middle of the list, every fitting renumbered, against raw inserts
//   of the same rows in one transaction;
// - a rules-editor key switch (49 rows written under the old key, the new
//   key's 49 rows read) against the raw statements;
// - an undo snapshot of a 60-row surroundings grid against a bare QFile
//   write of the same cells.
// Prints the medians of five runs and the ratios.
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "common/grid_undo.h"
#include "fittings/rules/rules_editor.h"
#include "fittings/store/edit_grids.h"
#include "fittings/store/fitting_copy.h"
#include "fittings/store/kind.h"
#include "fittings_bench_project.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace st = fittings::store;
using platform::Value;
using platform::db::Connection;

namespace {

double msOf(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

void report(const char* what, const std::vector<double>& op, const std::vector<double>& bare)
{
    const double a = bench::medianOf(op), b = bench::medianOf(bare);
    std::printf("  %-44s %9.2f ms   bare %9.2f ms   ratio %.2f\n", what, a, b, b > 0 ? a / b : 0.0);
}

void runCommandsBench(platform::db::Backend backend, const QString& folder)
{
    const bool pg = backend == platform::db::Backend::Postgres;
    const auto cs = bench::benchDatabase(backend, folder, QStringLiteral("Q80_FCMD") + QString::number(QCoreApplication::applicationPid()));
    if (pg) {
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
        platform::db::createDatabase(cs);
    }
    auto db = Connection::open(cs);
    schema::createDatabase(*db, schema::databaseLike(schema::kProjectTemplate, cs.database));
    bench::fillFittings(*db);
    const st::Kind& kind = st::Kind::normal();
    std::printf("%s\n", pg ? "PostgreSQL" : "SQLite");

    std::vector<long long> copied;
    for (long long k = 101; k <= 200; ++k)
        copied.push_back(k);
    std::vector<double> paste, pasteBare, key, keyBare, undo, undoBare;
    for (int run = 0; run < 5; ++run) {
        // The list as the editor holds it.
        std::vector<long long> listed;
        const platform::db::RowArray a = st::RowsOf(db->query(QStringLiteral("SELECT キー１ FROM O_建具拾１ ORDER BY キー２")));
        for (int r = 0; r < a.rowCount; ++r)
            listed.push_back(a.at(0, r).toInt());
        const st::CopiedFittings copy = st::Copy_Tategu(*db, kind, copied);
        std::vector<long long> added;
        paste.push_back(msOf([&] { added = st::Paste_Tategu(*db, kind, copy, listed, 500); }));
        // The same rows raw: bodies, items and detail codes under fresh keys.
        const long long base = db->scalar(QStringLiteral("SELECT MAX(キー１) FROM O_建具拾１")).toInt();
        const auto rekey = [&](const st::CopiedTable& t) {
            std::vector<std::vector<Value>> rows = t.rows;
            const int k1 = t.indexOf(QStringLiteral("キー１"));
            for (auto& r : rows)
                r[size_t(k1)] = base + r[size_t(k1)].toInt();
            return rows;
        };
        const auto bodies = rekey(copy.bodies), items = rekey(copy.items), details = rekey(copy.details);
        pasteBare.push_back(msOf([&] {
            db->beginTransWithUpdateLock(kind.body);
            db->bulkInsert(kind.body, copy.bodies.columns, bodies);
            db->bulkInsert(kind.items, copy.items.columns, items);
            if (!details.empty())
                db->bulkInsert(QStringLiteral("細目"), copy.details.columns, details);
            db->commitTrans();
        }));
        // Both pastes taken away again (outside the timing).
        db->beginTrans();
        for (const QString& t : {kind.body, kind.items, kind.specs})
            db->execute(QStringLiteral("DELETE FROM %1 WHERE キー１ > ?").arg(t), {1000});
        db->execute(QStringLiteral("DELETE FROM 細目 WHERE キー１ > ?"), {1000});
        db->execute(QStringLiteral("UPDATE O_建具拾１ SET 連番 = キー１, キー２ = キー１"));
        db->commitTrans();

        // A key switch of the rules editor: 49 rows shown written, 49 read.
        fittings::rules::RulesEditor rules(*db, st::CodeNames::fixedLists());
        rules.controls(0).costItem = QStringLiteral("010");
        rules.controls(0).summary = QStringLiteral("01");
        rules.load();
        platform::GridModel& g = *rules.tab(0).grid;
        for (int r = 1; r <= 49; ++r) {
            g.setText(fittings::rules::RuleCol::Class, r, QStringLiteral("塗装"));
            g.setText(fittings::rules::RuleCol::MaterialName1, r, QStringLiteral("材料%1").arg(r));
            g.setText(fittings::rules::RuleCol::Formula, r, QStringLiteral("(W+H)*2"));
        }
        rules.controls(0).naigai = run % 2 ? QStringLiteral("0") : QStringLiteral("1");
        key.push_back(msOf([&] { rules.DB_Update(0); }));
        std::vector<std::vector<Value>> ruleRows;
        for (int r = 1; r <= 49; ++r)
            ruleRows.push_back({0, QStringLiteral("7"), QStringLiteral("010"), QStringLiteral("01"), QStringLiteral(" "),
                                QStringLiteral(" "), r, QStringLiteral("1"), QStringLiteral("材料%1").arg(r), QStringLiteral("(W+H)*2")});
        const QStringList ruleCols = QStringLiteral("ガラスフラグ,内外,本体科目コード,本体集計コード,建具形状,巾木欠除,枝番,附属分類コード,"
                                                    "附属材料名称,附属計算式")
                                         .split(u',');
        keyBare.push_back(msOf([&] {
            db->beginTransWithUpdateLock(QStringLiteral("建具関連ﾏｽﾀｰ"));
            db->execute(QStringLiteral("DELETE FROM 建具関連ﾏｽﾀｰ WHERE ガラスフラグ = ? AND 内外 = ? AND 本体科目コード = ? AND "
                                       "本体集計コード = ? AND 建具形状 = ? AND 巾木欠除 = ?"),
                        {0, QStringLiteral("7"), QStringLiteral("010"), QStringLiteral("01"), QStringLiteral(" "), QStringLiteral(" ")});
            db->bulkInsert(QStringLiteral("建具関連ﾏｽﾀｰ"), ruleCols, ruleRows);
            db->commitTrans();
            st::RowsOf(db->query(QStringLiteral("SELECT * FROM 建具関連ﾏｽﾀｰ WHERE ガラスフラグ = ? AND 内外 = ? AND 本体科目コード = ? AND "
                                     "本体集計コード = ? AND 建具形状 = ? AND 巾木欠除 = ? ORDER BY 枝番"),
                      {0, QStringLiteral("7"), QStringLiteral("010"), QStringLiteral("01"), QStringLiteral(" "), QStringLiteral(" ")}));
        }));

        // An undo snapshot of 60 surroundings rows.
        st::EditGrids grids;
        platform::GridModel& m = *grids.mawari;
        m.setMaxRows(60);
        for (int r = 1; r <= 60; ++r)
            for (int c = 1; c <= st::MawariCol::Count_; ++c)
                m.setText(c, r, QStringLiteral("%1-%2").arg(c).arg(r));
        mdlUndoRedo::Del_UndoFiles(0, 3);
        undo.push_back(msOf([&] { mdlUndoRedo::Save_Undo(m, 3, true); }));
        undoBare.push_back(msOf([&] {
            QFile f(folder + QStringLiteral("/bare_snapshot.txt"));
            f.open(QIODevice::WriteOnly);
            QByteArray bytes;
            for (int r = 1; r <= 60; ++r) {
                for (int c = 1; c <= st::MawariCol::Count_; ++c) {
                    bytes += m.text(c, r).toUtf8();
                    bytes += '\t';
                }
                bytes += '\n';
            }
            f.write(bytes);
        }));
    }
    report("paste of 100 fittings x 20 items", paste, pasteBare);
    report("rules-editor key switch (49 rows)", key, keyBare);
    report("undo snapshot of 60 surroundings rows", undo, undoBare);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    runCommandsBench(platform::db::Backend::Sqlite, dir.path());
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        runCommandsBench(platform::db::Backend::Postgres, dir.path());
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
