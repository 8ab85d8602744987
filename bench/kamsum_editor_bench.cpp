// The cost-item summary editor on a node of the calculation benchmark's
// size: 2,000 summary rows under node 001/010/001 of `科目鑑`, each with its
// finish-list line, its detail row in `細目`, three take-off lines and its
// by-part column. Beside each, in the same run, the bare operation:
// - the load of the node against raw sqlite3 stepping the same rows;
// - the save with 100 renamed rows against raw sqlite3 doing the same writes
//   in one transaction (the node's rows deleted and inserted, and for the
//   renamed rows the finish-list line, its detail row, the take-off lines and
//   the by-part column; the detail rows of unchanged rows are not written).
// SQLite always; PostgreSQL as well when TEV_TEST_PG names a server, its bare
// figures from libpq doing the same reads and writes set-based in one
// transaction. Times in ms; "ratio" is editor / bare.
#include "bench_pg.h"
#include "project_schema.h"

#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "summaries/cost_item_editor/kamsum_editor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
namespace ke = summaries::cost_item_editor;

namespace {

// Row count that fill() writes, that runEditor() checks after the load and that both bare paths
// loop over. The step number of a row is 10 times its number in a field of five characters, and
// rightJustified() doesn't cut longer text, so 9,999 rows (99990) is the most that still fits. The
// labels in print() have the figure 2,000 written out.
constexpr int kRows = 2000;
// 2,000 / 100 gives the step of 20 that stands as a literal in runEditor() and in both bare save
// loops. If either constant changes, that step has to change with it, or the editor and the bare
// operation no longer rename the same number of rows.
constexpr int kChanged = 100;

// The key that ties a summary row to its rows in the other four tables. It counts from 1 and is
// padded to ten digits: f = 0 gives 0000000001, f = 1999 gives 0000002000. The bare updates find
// their rows by this text, so the padding has to stay the same everywhere.
QString finishCode(int f) { return QString::number(f + 1).rightJustified(10, QLatin1Char('0')); }

using bench::projectDef;

// Builds the whole data set in memory first and then writes it with one bulk insert per table.
// Every value list is matched to its column list by position alone, so a column added to one must
// be added at the same place in the other. The constants set here (part 001, branch 1, keys 0) are
// repeated in the WHERE clauses of the bare updates.
void fill(Connection& c)
{
    c.createDatabaseObjects(projectDef());
    c.beginTrans();
    // The options table is emptied first so that it holds exactly the one row inserted next.
    c.execute(QStringLiteral("DELETE FROM オプションＶ４"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 1)"));
    const QString z = QStringLiteral("000");
    // The three levels 001, 001/010 and 001/010/001, one row each. runEditor() clicks through them
    // in this order to reach the node that holds the summary rows.
    c.bulkInsert(QStringLiteral("科目鑑"),
                 {QStringLiteral("階層ｺｰﾄﾞ"), QStringLiteral("集計ｺｰﾄﾞ1"), QStringLiteral("集計ｺｰﾄﾞ2"), QStringLiteral("集計ｺｰﾄﾞ3"),
                  QStringLiteral("集計ｺｰﾄﾞ4"), QStringLiteral("集計ｺｰﾄﾞ5"), QStringLiteral("集計ｺｰﾄﾞ6"), QStringLiteral("明細区分"),
                  QStringLiteral("集計名称"), QStringLiteral("出力順"), QStringLiteral("階層別出力順"), QStringLiteral("ＬＯＧＩＮ")},
                 {{1, QStringLiteral("001"), z, z, z, z, z, 0, QStringLiteral("内装工事"), 1, 1, QString()},
                  {2, QStringLiteral("001"), QStringLiteral("010"), z, z, z, z, 0, QStringLiteral("床仕上"), 2, 1, QString()},
                  {3, QStringLiteral("001"), QStringLiteral("010"), QStringLiteral("001"), z, z, z, 1, QStringLiteral("床"), 3, 1,
                   QString()}});
    std::vector<std::vector<Value>> sum, list, detail, lines, axis;
    for (int f = 0; f < kRows; ++f) {
        const QString name = QStringLiteral("ビニル床シート %1").arg(f + 1);
        // Padded on the left with spaces, not zeros: the first row gets "   10", the last "20000".
        // Both bare save paths rebuild the same text from the row index.
        const QString saimoku = QString::number(10 * (f + 1)).rightJustified(5, u' ');
        sum.push_back({QStringLiteral("001"), QStringLiteral("010"), QStringLiteral("001"), z, z, z, f + 1, 0, QStringLiteral("01"),
                       QStringLiteral("010"), QStringLiteral(" 01"), QStringLiteral("11"), QStringLiteral("0"), QStringLiteral("11"),
                       QStringLiteral("0"), saimoku, 1, 0, QStringLiteral("001") + finishCode(f), name, QStringLiteral("t2.0"),
                       QStringLiteral("2"), QStringLiteral("㎡"), 17.28, 1.0, 17.28, QStringLiteral("001"), finishCode(f), 1, 0, 0, 0,
                       QStringLiteral("010001"), QStringLiteral("   "), QStringLiteral("      "), 0.0});
        list.push_back({QStringLiteral("B1"), f + 1, f + 1, 1, QStringLiteral("001"), finishCode(f), QStringLiteral("010"),
                        QStringLiteral("001"), QStringLiteral("010"), QStringLiteral("01"), name, QStringLiteral("t2.0"),
                        QStringLiteral("2"), 0, 0});
        // The first eight values are the ones the bare update of this table filters on: 1, 11,
        // '3', '001', the finish code, 1, 0, 0. The last value starts as 1, and that update sets
        // it to 0.
        detail.push_back({1, 11, QStringLiteral("3"), QStringLiteral("001"), finishCode(f), 1, 0, 0, QStringLiteral("010"),
                          QStringLiteral("01"), saimoku, 1, 1});
        // Three lines share one finish code, so a single rename updates three of these rows. The
        // last value stays unique because l is below 10: row 1 gets 11, 12, 13 and row 2 gets 21,
        // 22, 23.
        for (int l = 1; l <= 3; ++l)
            lines.push_back({QStringLiteral("D9"), f + 1, l, l, f + 1, l, 1, QStringLiteral("001"), finishCode(f), name,
                             (f + 1) * 10 + l});
        axis.push_back({0, QStringLiteral("1"), 11, QStringLiteral("001"), finishCode(f), 1, f + 1, f + 1, name});
    }
    c.bulkInsert(QStringLiteral("科目別集計"),
                 {QStringLiteral("集計ｺｰﾄﾞ1"), QStringLiteral("集計ｺｰﾄﾞ2"), QStringLiteral("集計ｺｰﾄﾞ3"), QStringLiteral("集計ｺｰﾄﾞ4"),
                  QStringLiteral("集計ｺｰﾄﾞ5"), QStringLiteral("集計ｺｰﾄﾞ6"), QStringLiteral("出力順"), QStringLiteral("データ種別コード"),
                  QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("科目ｺｰﾄﾞ"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                  QStringLiteral("内外区分ｺｰﾄﾞ"), QStringLiteral("仕上区分ｺｰﾄﾞ集計用"), QStringLiteral("内外区分ｺｰﾄﾞ集計用"),
                  QStringLiteral("細目"), QStringLiteral("細目枝番"), QStringLiteral("細目規格出力順"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ"),
                  QStringLiteral("仕上名称"), QStringLiteral("規格名称"), QStringLiteral("単位ｺｰﾄﾞ"), QStringLiteral("単位名称"),
                  QStringLiteral("数量"), QStringLiteral("変換係数"), QStringLiteral("変換後数量"), QStringLiteral("仕上表部位ｺｰﾄﾞ"),
                  QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上表枝番"), QStringLiteral("リンクキー１"), QStringLiteral("リンクキー２"),
                  QStringLiteral("結合フラグ"), QStringLiteral("材料ｺｰﾄﾞ"), QStringLiteral("場所ｺｰﾄﾞ"), QStringLiteral("規格ｺｰﾄﾞ"),
                  QStringLiteral("単価")},
                 sum);
    c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                 {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("連番"), QStringLiteral("枝番"),
                  QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"),
                  QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("振替科目"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上名称"),
                  QStringLiteral("規格名称"), QStringLiteral("単位"), QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ")},
                 list);
    c.bulkInsert(QStringLiteral("細目"),
                 {QStringLiteral("拾い区分"), QStringLiteral("仕上区分"), QStringLiteral("内外"), QStringLiteral("部位ｺｰﾄﾞ"),
                  QStringLiteral("仕上ｺｰﾄﾞ"), QStringLiteral("枝番"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("科目"),
                  QStringLiteral("集計"), QStringLiteral("細目"), QStringLiteral("細目枝番"), QStringLiteral("更新")},
                 detail);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                 {QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"), QStringLiteral("キー１"),
                  QStringLiteral("キー２"), QStringLiteral("キー３"), QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"),
                  QStringLiteral("仕上名称"), QStringLiteral("ＳＥＱＮＯ")},
                 lines);
    c.bulkInsert(QStringLiteral("部位別集計横軸"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("部位コード"),
                  QStringLiteral("仕上コード"), QStringLiteral("仕上リスト内連番"), QStringLiteral("出力順コード"), QStringLiteral("横軸ＮＯ"),
                  QStringLiteral("仕上名称1")},
                 axis);
    // The bare paths read through connections of their own, so the rows must be committed before
    // those start.
    c.commitTrans();
}

// Answers the editor's questions with constants, so that looking up units and classes or
// rebuilding a tree adds next to nothing to the timed figures. The unit it gives, code 2 and ㎡, is
// the one fill() stores in every summary row.
class BenchHost : public ke::EditorHost {
public:
    void rebuildTree(Connection&) override {}
    QString unitName(const QString&) const override { return QStringLiteral("㎡"); }
    QStringList unitNames() const override { return {QStringLiteral("㎡")}; }
    QString unitCode(const QString&) const override { return QStringLiteral("2"); }
    QString unitLink(const QString&) const override { return QStringLiteral("1"); }
    QString className(const QString&) const override { return QStringLiteral("一般"); }
};

// Runs f once and returns the wall time in milliseconds, from the nanosecond count divided by 1e6.
// Anything f needs later has to be captured by reference, as its result isn't passed on.
double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Figures {
    double load = 0, save = 0;
};

// One round of the editor: opens the node, renames 100 rows and saves. Only the click on the third
// level and the save are timed; init(), the two clicks above and the cell edits stay outside. The
// connection is shared by all rounds, while the editor and its host are made anew in each.
Figures runEditor(Connection& c, int round)
{
    BenchHost host;
    ke::EditorSettings settings;
    settings.login = QStringLiteral("田中");
    ke::Editor e(c, host, settings);
    e.init();
    std::vector<ke::NodeItem> items;
    e.click(1, QStringLiteral("001"), items);
    e.click(2, QStringLiteral("010"), items);
    Figures f;
    f.load = ms([&] { e.click(3, QStringLiteral("001"), items); });
    // A node with another number of rows would make the ratio meaningless, so the run ends here
    // instead of printing it.
    if (int(e.rows().size()) != kRows)
        std::abort();
    // Renames rows 20, 40, … 2000. The round number is part of the text, so a later round sets a
    // name that differs from the one an earlier round set: row 20 becomes "… 1-1", then "… 1-2".
    for (int r = 1; r <= kChanged; ++r)
        e.setCell(r * 20, ke::col::Siage, QStringLiteral("ビニル床タイル %1-%2").arg(r).arg(round));
    f.save = ms([&] {
        // save() returns a value only when it refuses; its message is printed and the process
        // ends, so a refused save never yields a figure.
        if (auto refusal = e.save()) {
            std::fprintf(stderr, "save: %s\n", qPrintable(refusal->message));
            std::abort();
        }
    });
    e.releaseNodes();
    return f;
}

// Compiles one statement or ends the process with SQLite's message. The caller owns the result and
// must finalize it before the database is closed.
sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    return st;
}

// Binds all values as text, runs the statement once and resets it for the next call. A reset keeps
// old bindings, so each call must pass as many values as the statement has marks. An UPDATE that
// matches no row also ends in SQLITE_DONE; the abort covers errors and statements that return a
// row.
void run(sqlite3_stmt* st, const QStringList& binds)
{
    std::vector<QByteArray> keep;
    for (int i = 0; i < binds.size(); ++i) {
        keep.push_back(binds[i].toUtf8());
        // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes during the call,
        // so the binding doesn't depend on the buffer afterwards.
        sqlite3_bind_text(st, i + 1, keep.back().constData(), -1, SQLITE_TRANSIENT);
    }
    if (sqlite3_step(st) != SQLITE_DONE)
        std::abort();
    sqlite3_reset(st);
}

// One round of raw SQLite on the file that fill() wrote, with a connection of its own. The load
// has to run before the save, because the save inserts the rows and column names that the load
// collected.
Figures runBare(const QString& file, int round)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    Figures f;
    // The node's rows with the columns the editor reads.
    std::vector<std::vector<QByteArray>> rows;
    QStringList names;
    f.load = ms([&] {
        // The order matters beyond display: the save loop takes rows[i] to be the row of
        // finishCode(i), which holds because fill() numbers the output order i + 1.
        sqlite3_stmt* st = prepare(db, "SELECT * FROM 科目別集計 WHERE 集計ｺｰﾄﾞ1 = '001' AND 集計ｺｰﾄﾞ2 = '010' AND 集計ｺｰﾄﾞ3 = '001' "
                                       "AND 集計ｺｰﾄﾞ4 = '000' AND 集計ｺｰﾄﾞ5 = '000' AND 集計ｺｰﾄﾞ6 = '000' ORDER BY 出力順");
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            names << QString::fromUtf8(sqlite3_column_name(st, i));
        // Every column is fetched as text and copied, since SQLite's pointer is valid only until
        // the next step. A NULL column comes as a null pointer, which QByteArray turns into an
        // empty array.
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<QByteArray> r;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                r.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            rows.push_back(std::move(r));
        }
        sqlite3_finalize(st);
    });
    f.save = ms([&] {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // Filters on three codes where the load filters on six. Both hit the same 2,000 rows, as
        // fill() gives every row 000 in the other three.
        sqlite3_exec(db, "DELETE FROM 科目別集計 WHERE 集計ｺｰﾄﾞ1 = '001' AND 集計ｺｰﾄﾞ2 = '010' AND 集計ｺｰﾄﾞ3 = '001'", nullptr, nullptr,
                     nullptr);
        // Every column of the row, as the editor writes them all.
        QStringList marks(int(names.size()), QStringLiteral("?"));
        // The temporary UTF-8 buffer lives until the end of this full expression, so the pointer
        // is valid throughout prepare().
        sqlite3_stmt* ins = prepare(db, QStringLiteral("INSERT INTO 科目別集計 (%1) VALUES (%2)")
                                            .arg(names.join(u", "), marks.join(u", "))
                                            .toUtf8()
                                            .constData());
        // SELECT * returns the columns in the table's own order, so the three that the loop
        // overwrites are looked up by name.
        const int order = int(names.indexOf(QStringLiteral("出力順"))), saimokuAt = int(names.indexOf(QStringLiteral("細目"))),
                  nameAt = int(names.indexOf(QStringLiteral("仕上名称")));
        sqlite3_stmt* det = prepare(db, "UPDATE 細目 SET 細目 = ?, 細目枝番 = 1, 更新 = 0 WHERE 拾い区分 IN (1, 2) AND 仕上区分 = 11 "
                                        "AND 内外 = '3' AND 部位ｺｰﾄﾞ = '001' AND 仕上ｺｰﾄﾞ = ? AND 枝番 = 1 AND キー１ = 0 AND キー２ = 0");
        sqlite3_stmt* b1 = prepare(db, "UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = ?, 振替科目 = '010', 集計ｺｰﾄﾞ = '01', 単価 = 0, "
                                       "科目別集計編集ﾌﾗｸﾞ = '1' WHERE 仕上表部位ｺｰﾄﾞ = '001' AND 仕上表仕上ｺｰﾄﾞ = ? AND 枝番 = 1");
        sqlite3_stmt* d9 = prepare(db, "UPDATE O_仕上拾Ｄ９ SET 仕上名称 = ? WHERE 仕上部位ｺｰﾄﾞ = '001' AND 仕上仕上ｺｰﾄﾞ = ? AND キー３ = 1");
        sqlite3_stmt* ax = prepare(db, "UPDATE 部位別集計横軸 SET 仕上名称1 = ? WHERE 部位コード = '001' AND 仕上コード = ? "
                                       "AND 仕上リスト内連番 = 1");
        for (int i = 0; i < kRows; ++i) {
            const QString fc = finishCode(i), sai = QString::number(10 * (i + 1)).rightJustified(5, u' ');
            // True for i = 19, 39, … 1999, which is 100 rows. For i = 19 the finish code is
            // 0000000020, the step text "  200" and the new name ends in "19-" and the round.
            const bool changed = (i + 1) % 20 == 0;
            const QString name = changed ? QStringLiteral("ビニル床タイル bare %1-%2").arg(i).arg(round)
                                         : QString::fromUtf8(rows[size_t(i)][size_t(nameAt)]);
            QStringList values;
            for (const QByteArray& v : rows[size_t(i)])
                values << QString::fromUtf8(v);
            // These overwrite the copied values, so they must come after the loop above. The order
            // and step are computed again for every row, while the name differs only in the
            // renamed ones.
            values[order] = QString::number(i + 1);
            values[saimokuAt] = sai;
            values[nameAt] = name;
            run(ins, values);
            // Four updates per renamed row, with the values in the order of the question marks:
            // det takes the step text first, the others the name. In all the loop runs 2,000
            // inserts and 400 updates, and the updates touch 600 rows because d9 matches three
            // lines each time.
            if (changed) {
                run(b1, {name, fc});
                run(det, {sai, fc});
                run(d9, {name, fc});
                run(ax, {name, fc});
            }
        }
        for (sqlite3_stmt* st : {ins, det, b1, d9, ax})
            sqlite3_finalize(st);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); // the same writes, undone for the next round
    });
    sqlite3_close(db);
    return f;
}

// The same reads and writes through libpq on the editor's PostgreSQL database.
Figures runBarePg(const QString& database, int round)
{
    // A database of the layer is a schema of the server's database.
    PGconn* pg = PQconnectdb(qgetenv("TEV_TEST_PG").constData());
    if (PQstatus(pg) != CONNECTION_OK) {
        std::fprintf(stderr, "bare pg: %s\n", PQerrorMessage(pg));
        std::abort();
    }
    {
        const QByteArray name = database.toUtf8();
        const char* v[] = {name.constData()};
        PGresult* r = PQexecParams(pg, "SELECT schema_name FROM public.tev_databases WHERE display_name = $1", 1, nullptr, v, nullptr,
                                   nullptr, 0);
        // A failed query has zero tuples as well, so this one test covers an error and an unknown
        // name.
        if (PQntuples(r) != 1)
            std::abort();
        // PQgetvalue() points into the result, so the statement is built before PQclear() frees
        // it. With this search path the unqualified table names below resolve to the benchmark's
        // schema first.
        const QByteArray set = "SET search_path = \"" + QByteArray(PQgetvalue(r, 0, 0)) + "\", public";
        PQclear(r);
        PQclear(PQexec(pg, set.constData()));
    }
    // Runs one statement and ends the process on any status other than success with or without
    // rows. The caller owns the returned result and must clear it.
    auto exec = [&](const char* sql) {
        PGresult* r = PQexec(pg, sql);
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "bare pg: %s\n", PQerrorMessage(pg));
            std::abort();
        }
        return r;
    };
    Figures f;
    std::vector<QByteArray> names;
    f.load = ms([&] {
        PGresult* r = exec("SELECT * FROM \"科目別集計\" WHERE \"集計ｺｰﾄﾞ1\" = '001' AND \"集計ｺｰﾄﾞ2\" = '010' AND \"集計ｺｰﾄﾞ3\" = '001' "
                           "AND \"集計ｺｰﾄﾞ4\" = '000' AND \"集計ｺｰﾄﾞ5\" = '000' AND \"集計ｺｰﾄﾞ6\" = '000' ORDER BY \"出力順\"");
        // PQfnumber() folds an unquoted name to lower case; the inner double quotes make it match
        // exactly.
        const int nameAt = PQfnumber(r, "\"仕上名称\"");
        std::vector<std::vector<QByteArray>> rows;
        for (int i = 0; i < PQntuples(r); ++i) {
            std::vector<QByteArray> row;
            // Copies all fields, though only the name is used later, so that the load includes
            // taking every value out of the result.
            for (int c = 0; c < PQnfields(r); ++c)
                row.emplace_back(PQgetvalue(r, i, c));
            names.push_back(row[size_t(nameAt)]);
            rows.push_back(std::move(row));
        }
        PQclear(r);
    });
    // The same writes set-based, as a hand-written path would make them on a
    // server: the rows by COPY, each group of updates one UPDATE ... FROM
    // (VALUES ...).
    auto lit = [&](const QString& t) {
        const QByteArray u = t.toUtf8();
        char* e = PQescapeLiteral(pg, u.constData(), size_t(u.size()));
        QByteArray out(e);
        PQfreemem(e);
        return out;
    };
    f.save = ms([&] {
        PQclear(exec("BEGIN"));
        PQclear(exec("DELETE FROM \"科目別集計\" WHERE \"集計ｺｰﾄﾞ1\" = '001' AND \"集計ｺｰﾄﾞ2\" = '010' AND \"集計ｺｰﾄﾞ3\" = '001'"));
        QByteArray ins;
        QByteArray det, changedRows;
        for (int i = 0; i < kRows; ++i) {
            const QString fc = finishCode(i), sai = QString::number(10 * (i + 1)).rightJustified(5, u' ');
            const bool changed = (i + 1) % 20 == 0;
            const QString name = changed ? QStringLiteral("ビニル床タイル bare %1-%2").arg(i).arg(round) : QString::fromUtf8(names[size_t(i)]);
            // One line of COPY's text format: tabs between fields, a newline at the end, 16 fields
            // in the order of the column list below. The values hold no tab, newline or backslash,
            // so they need no escaping.
            ins += "001\t010\t001\t000\t000\t000\t" + QByteArray::number(i + 1) + "\t10\t" + sai.toUtf8() + "\t001" + fc.toUtf8() +
                   "\t" + name.toUtf8() + "\tt2.0\t17.28\t001\t" + fc.toUtf8() + "\t1\n";
            if (changed) {
                // Builds the body of a VALUES list, with a comma before every entry but the first:
                // ('  200', '0000000020'), ('  400', '0000000040') and so on. An empty list would
                // be a syntax error, so at least one row must be renamed.
                det += (det.isEmpty() ? "(" : ", (") + lit(sai) + ", " + lit(fc) + ")";
                changedRows += (changedRows.isEmpty() ? "(" : ", (") + lit(name) + ", " + lit(fc) + ")";
            }
        }
        // Called directly and not through exec(), because a started COPY reports PGRES_COPY_IN,
        // which exec() would treat as a failure. Columns left out of the list get their defaults.
        PQclear(PQexec(pg, "COPY \"科目別集計\" (\"集計ｺｰﾄﾞ1\", \"集計ｺｰﾄﾞ2\", \"集計ｺｰﾄﾞ3\", \"集計ｺｰﾄﾞ4\", \"集計ｺｰﾄﾞ5\", "
                           "\"集計ｺｰﾄﾞ6\", \"出力順\", \"データ種別コード\", \"細目\", \"仕上ﾘｽﾄｺｰﾄﾞ\", \"仕上名称\", \"規格名称\", "
                           "\"変換後数量\", \"仕上表部位ｺｰﾄﾞ\", \"仕上表仕上ｺｰﾄﾞ\", \"仕上表枝番\") FROM STDIN"));
        if (PQputCopyData(pg, ins.constData(), int(ins.size())) != 1 || PQputCopyEnd(pg, nullptr) != 1)
            std::abort();
        // The server reports bad data only here, after the end of the copy. The results must be
        // read until null before the connection accepts the next command.
        while (PGresult* r = PQgetResult(pg)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                std::fprintf(stderr, "bare pg copy: %s\n", PQerrorMessage(pg));
                std::abort();
            }
            PQclear(r);
        }
        // Each finish code stands once in the VALUES list, so every target row meets at most one
        // entry and the new value is unambiguous. PostgreSQL wants the SET columns without the
        // alias; in the WHERE clause the alias tells them from the list's columns.
        PQclear(exec(("UPDATE \"細目\" AS d SET \"細目\" = v.s, \"細目枝番\" = 1, \"更新\" = 0 FROM (VALUES " + det +
                      ") AS v(s, f) WHERE d.\"拾い区分\" IN (1, 2) AND d.\"仕上区分\" = 11 AND d.\"内外\" = '3' AND d.\"部位ｺｰﾄﾞ\" = '001' "
                      "AND d.\"仕上ｺｰﾄﾞ\" = v.f AND d.\"枝番\" = 1 AND d.\"キー１\" = 0 AND d.\"キー２\" = 0")
                         .constData()));
        PQclear(exec(("UPDATE \"O_仕上ﾘｽﾄB1\" AS b SET \"仕上名称\" = v.n, \"振替科目\" = '010', \"集計ｺｰﾄﾞ\" = '01', \"単価\" = 0, "
                      "\"科目別集計編集ﾌﾗｸﾞ\" = '1' FROM (VALUES " + changedRows +
                      ") AS v(n, f) WHERE b.\"仕上表部位ｺｰﾄﾞ\" = '001' AND b.\"仕上表仕上ｺｰﾄﾞ\" = v.f AND b.\"枝番\" = 1")
                         .constData()));
        PQclear(exec(("UPDATE \"O_仕上拾Ｄ９\" AS t SET \"仕上名称\" = v.n FROM (VALUES " + changedRows +
                      ") AS v(n, f) WHERE t.\"仕上部位ｺｰﾄﾞ\" = '001' AND t.\"仕上仕上ｺｰﾄﾞ\" = v.f AND t.\"キー３\" = 1")
                         .constData()));
        PQclear(exec(("UPDATE \"部位別集計横軸\" AS a SET \"仕上名称1\" = v.n FROM (VALUES " + changedRows +
                      ") AS v(n, f) WHERE a.\"部位コード\" = '001' AND a.\"仕上コード\" = v.f AND a.\"仕上リスト内連番\" = 1")
                         .constData()));
        PQclear(exec("ROLLBACK"));
    });
    PQfinish(pg);
    return f;
}

// The editor's figures come first and the bare ones second; swapped arguments would turn the ratio
// upside down. A ratio of 2.00 means the editor took twice as long.
void print(const char* backend, const Figures& e, const Figures& b)
{
    std::printf("%-8s load 2,000 rows        editor %8.1f ms  bare %7.1f ms  ratio %5.2f\n", backend, e.load, b.load, e.load / b.load);
    std::printf("%-8s save, 100 rows changed editor %8.1f ms  bare %7.1f ms  ratio %5.2f\n", backend, e.save, b.save, e.save / b.save);
}

// Runs three rounds, numbered from 1, and keeps the smallest time of each figure separately, so
// load and save may come from different rounds. With loads of 9, 7 and 8 ms it returns 7. The
// start value of 1e18 is replaced by any real time.
Figures bestOf(const std::function<Figures(int)>& run)
{
    Figures best{1e18, 1e18};
    for (int round = 1; round <= 3; ++round) {
        const Figures f = run(round);
        best.load = std::min(best.load, f.load);
        best.save = std::min(best.save, f.save);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // runBare() opens the file by this path, so it has to be the one benchDatabase() sets for the
    // same name. A wrong path would create an empty database there, and the first prepare() would
    // end the run.
    const QString file = dir.path() + QStringLiteral("/Q80_ベンチ.db");
    {
        auto c = Connection::open(bench::benchDatabase(Backend::Sqlite, dir.path(), QStringLiteral("Q80_ベンチ")));
        fill(*c);
    }
    // The bare rounds come before the editor's and roll their writes back, so both sides start
    // from the rows fill() wrote. The scope above has closed the filling connection by then.
    const Figures bare = bestOf([&](int round) { return runBare(file, round); });
    {
        auto c = Connection::open(bench::benchDatabase(Backend::Sqlite, dir.path(), QStringLiteral("Q80_ベンチ")));
        print("SQLite", bestOf([&](int round) { return runEditor(*c, round); }), bare);
    }
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        // The process id in the name keeps runs that go on at the same time from sharing a
        // database.
        const platform::db::ConnectionSettings cs =
            bench::pgSettings(QStringLiteral("bench_kamsum_%1").arg(QCoreApplication::applicationPid()));
        // Removes what an earlier run with the same process id may have left. A failure is
        // ignored, since normally there is nothing to drop.
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
        platform::db::createDatabase(cs);
        {
            // The inner scope closes this connection before the database is dropped below. The
            // bare rounds run first here too, while it stays open and idle.
            auto c = Connection::open(cs);
            fill(*c);
            const Figures barePg = bestOf([&](int round) { return runBarePg(cs.database, round); });
            print("Postgres", bestOf([&](int round) { return runEditor(*c, round); }), barePg);
        }
        platform::db::dropDatabase(cs);
    }
    return 0;
}
