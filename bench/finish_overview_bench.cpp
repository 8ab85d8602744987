// The finish overview table on SQLite (argument 0) and on the PostgreSQL
// test server of TEV_TEST_PG (argument 1), with 300 finishes and 500 rows
// of 8 marks (4,000 stored finishes):
// - the opening (finish columns, the grid laid out, the interior view
//   read) beside the bare walk of the SELECTs of O_仕上ﾘｽﾄB1 and
//   O_仕上部屋定型;
// - a change of view (the view rewritten) beside a raw delete and prepared
//   inserts of the same records in one transaction;
// - the part filter over the 300 columns beside a bare pass hiding and
//   showing them on one grid model;
// - 部屋作成 of 200 rows × 8 finishes × 3 lines beside raw prepared inserts
//   of the same rooms, lines and shapes in one transaction;
// - the picker's list of the 500 rows beside its bare grouped query (one
//   row per overview row joined with one grouped subquery per element).
// Each is run five times (the short picker list 25 times); the counters give the medians, the minima and
// their ratios ("ratio", "ratio_min").
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "finishlist/overview/finish_columns.h"
#include "finishlist/overview/room_creation.h"
#include "finishlist/overview/standard_finish_picker.h"
#include "finishlist/overview/standard_rooms.h"
#include "finishlist/overview/view_grid.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomlist/overview_rooms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using namespace platform;
using namespace platform::db;
using namespace finishlist::overview;

namespace {

using Clock = std::chrono::steady_clock;
// Seconds on the steady clock, which a change of the system time does not move.
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The shapes below depend on these: kRows × kMarks gives the 4,000 marks, and kMarks × 37 has to
// stay within the number of finish columns for the marks of a row to fall on different columns
// (see fill).
constexpr int kFinishes = 300, kRows = 500, kMarks = 8;

// A project database that lives as long as one benchmark function. `dir` is declared before
// `conn`, so it is destroyed after it: the folder with the SQLite file goes once the connection is
// gone.
struct Db {
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> conn;
    explicit Db(bool pg)
    {
        // The process id keeps two runs on one server apart, the serial keeps the databases of one
        // run apart, since each benchmark function builds its own.
        static int serial = 0;
        const QString name = QStringLiteral("Q80_OVBENCH_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        if (pg) {
            // PostgreSQL folds unquoted names to lower case; a name that is lower case already
            // means the same database with or without quotes.
            settings = bench::pgSettings(name.toLower());
        } else {
            settings.file = QDir(dir.path()).filePath(name + QStringLiteral(".MDF"));
            settings.database = name;
        }
        createDatabase(settings);
        conn = Connection::open(settings);
        // The tables take their definitions from the project template, and just those listed here
        // are created, which keeps the setup short. A benchmark that touches a further table needs
        // it added to the list.
        const auto* project = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate));
        for (const char16_t* t : {u"O_仕上部屋定型", u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"部位名称", u"資料数量設定", u"O_仕上拾Ｄ１",
                                  u"O_仕上拾Ｄ９", u"O_部屋形状", u"O_ショット", u"O_ショットBIM", u"O_ショット座標",
                                  u"O_ショット座標BIM", u"O_建具開口BIM", u"入力編集ﾁｪｯｸ", u"O_概要２"})
            conn->createTable(*project->def.table(QString::fromUtf16(t)));
        // The part ranges of floor, skirting, wall, ceiling and cornice, ten codes each from 010
        // to 059. BM_PickerList500 repeats these limits as literals in its bare query, so both
        // have to change together. Parts 060 to 069 below lie outside all five on purpose of the
        // data: they supply the finishes of the sixth group there.
        conn->execute(QStringLiteral("INSERT INTO 資料数量設定 (床１, 床２, 巾木１, 巾木２, 壁１, 壁２, 天井１, 天井２, 廻縁１, 廻縁２) "
                                     "VALUES ('010', '019', '020', '029', '030', '039', '040', '049', '050', '059')"));
        conn->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (仕上) VALUES (0)"));
        // 300 finishes of three lines, over parts 010 to 069.
        std::vector<std::vector<Value>> lines;
        // Runs on over all finishes, so that キー１ is unique over the whole table: 1 to 900.
        int key = 0;
        for (int f = 0; f < kFinishes; ++f)
            for (int e = 1; e <= 3; ++e) {
                // Sixty parts in turn: f = 0 gives 010, f = 59 gives 069, f = 60 gives 010 again,
                // so each part gets five finishes.
                const QString part = QString::number(10 + f % 60).rightJustified(3, u'0');
                // Differs for each finish, so part and code together name one finish of three
                // lines: f = 0 gives 0000000001, f = 299 gives 0000000300.
                const QString code = QString::number(f + 1).rightJustified(10, u'0');
                // Values stand in the order of the column names passed to bulkInsert below, 25 of
                // each; a column added in one place has to be added at the same position in the
                // other. The first line of a finish alone carries the list part and list code and
                // the rule mark 1; the other two hold blanks of the same width, 3 and 10
                // characters.
                lines.push_back({Value("B1"), Value(++key), Value(0), Value(e), Value(part), Value(code),
                                 Value(e == 1 ? part : QStringLiteral("   ")), Value(e == 1 ? code : QString(10, u' ')),
                                 Value("012"), Value(QStringLiteral("場所%1").arg(e)), Value("012"), Value("005"), Value("010"),
                                 Value("1"), Value("01"), Value(QStringLiteral("材料名称%1").arg(f)), Value("012"), Value("003"),
                                 Value(QStringLiteral("規格名称%1").arg(e)), Value("1"), Value("  1500"), Value("002"),
                                 Value(e == 1 ? 1 : 0), Value(0), Value(0)});
            }
        conn->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                         {"区分", "キー１", "連番", "枝番", "仕上表部位ｺｰﾄﾞ", "仕上表仕上ｺｰﾄﾞ", "仕上ﾘｽﾄ部位ｺｰﾄﾞ", "仕上ﾘｽﾄ仕上ｺｰﾄﾞ",
                          "場所名称ｺｰﾄﾞ", "場所名称", "仕上名称ｺｰﾄﾞ科目", "仕上名称ｺｰﾄﾞ材料", "振替科目", "資料有無", "集計ｺｰﾄﾞ",
                          "仕上名称", "規格名称ｺｰﾄﾞ分類", "規格名称ｺｰﾄﾞ規格", "規格名称", "単位", "変換係数", "集計先部位ｺｰﾄﾞ",
                          "罫線指示", "合成ﾌﾗｸﾞ", "結合ﾌﾗｸﾞ"},
                         lines);
    }
    ~Db()
    {
        // Closed before the drop, because PostgreSQL refuses to drop a database that still has a
        // session. The SQLite file needs no drop, it is removed with `dir`.
        conn->close();
        if (settings.backend == Backend::Postgres)
            dropDatabase(settings);
    }
    // The interior grid of 500 rows with 8 marks each (every row ticked).
    void fill(GridModel& g, const FinishColumns& cols, const ElementRanges& r)
    {
        // The layout comes first, as the marks are set by column position; the row count follows
        // before any cell is written.
        layoutGrid(g, View::Interior, cols.count(), false);
        g.setMaxRows(kRows);
        // The marks of a row start at row × 7 and step by 37. With 300 columns, row 1 marks the
        // offsets 7, 44, 81 and so on to 266; row 43 starts at 301 % 300 = 1. The eight steps
        // reach 7 × 37 = 259, less than 300, so they never meet in one row and no cell is toggled
        // twice.
        for (int row = 1; row <= kRows; ++row) {
            g.setText(vcol::Tick, row, QStringLiteral("1"));
            g.setText(vcol::ClassCode, row, QStringLiteral("0"));
            g.setText(vcol::Floor1, row, QStringLiteral(" 1"));
            g.setText(vcol::RoomNo, row, QString::number(row));
            g.setText(vcol::RoomName, row, QStringLiteral("室%1").arg(row));
            g.setText(vcol::Ceiling, row, QStringLiteral("2.70"));
            g.setText(vcol::Skirting, row, QStringLiteral("60"));
            for (int m = 0; m < kMarks; ++m)
                toggleMark(g, cols, r, kFixedCols + 1 + (row * 7 + m * 37) % cols.count(), row);
        }
    }
};

// To be called before a Db is built: SkipWithError marks the run as skipped but does not leave the
// benchmark function, so the caller has to return on false. It reads range(0), so it suits just
// the benchmarks registered with an Arg.
bool backendReady(benchmark::State& state)
{
    if (state.range(0) == 1 && qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        state.SkipWithError("TEV_TEST_PG is not set");
        return false;
    }
    return true;
}

// Fetches each field of each row, so that the bare side pays for the values and not just for
// stepping. The count of non-empty fields gives the caller a result to hand to DoNotOptimize.
long long walk(Connection& c, const QString& sql)
{
    auto rs = c.query(sql);
    long long n = 0;
    for (; !rs->eof(); rs->moveNext())
        for (int i = 0; i < rs->fieldCount(); ++i)
            n += rs->value(i).isEmpty() ? 0 : 1;
    return n;
}

// Five rounds of an operation and its bare counterpart; `prepare` runs
// untimed before each.
void measure(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& op,
             const std::function<void()>& bare, int rounds = 5)
{
    // The operation and its counterpart alternate within a round, so a slow spell of the machine
    // tends to hit both. The samples are taken by hand here; the time the framework prints covers
    // all rounds with their preparations, and the counters are the figures to compare. `rounds`
    // has to be at least 1, as the median and the minimum need a sample.
    std::vector<double> ops, bares;
    for (auto _ : state)
        for (int round = 0; round < rounds; ++round) {
            prepare();
            auto t = Clock::now();
            op();
            ops.push_back(since(t));
            // Prepared a second time because the operation may have left rows behind: in
            // BM_Create200 the bare inserts write the same rooms again and need the tables empty.
            prepare();
            t = Clock::now();
            bare();
            bares.push_back(since(t));
        }
    // Takes its vector by value, so sorting leaves the samples as they were. Of five samples it
    // returns the third, of 25 the thirteenth; an even number would give the upper of the middle
    // two.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double o = median(ops), b = median(bares);
    const double oMin = *std::min_element(ops.begin(), ops.end()), bMin = *std::min_element(bares.begin(), bares.end());
    state.counters["op_s"] = o;
    state.counters["bare_s"] = b;
    // The ratio of the two medians, not the median of the ratios per round: medians of 0.30 s and
    // 0.20 s give 1.5. A bare time of zero gives 0 instead of a division by zero.
    state.counters["ratio"] = b > 0 ? o / b : 0;
    state.counters["op_min_s"] = oMin;
    state.counters["bare_min_s"] = bMin;
    state.counters["ratio_min"] = bMin > 0 ? oMin / bMin : 0;
}

void BM_Open(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    Db db(state.range(0) == 1);
    const ElementRanges r = ElementRanges::read(*db.conn);
    FinishColumns cols = FinishColumns::read({db.conn.get(), nullptr, nullptr}, r, 0);
    {
        // A scratch grid is filled and saved, then dropped at the end of the block, so the opening
        // below has to get its marks from the database.
        GridModel g;
        db.fill(g, cols, r);
        saveView(*db.conn, g, View::Interior, cols);
    }
    ViewLists lists;
    // Both sides just read, so there is nothing to prepare between them.
    measure(
        state, [] {},
        [&] {
            // Ranges and columns are read again inside the timing, although `r` and `cols` exist
            // outside: reading them is part of the opening that is measured.
            const ElementRanges ranges = ElementRanges::read(*db.conn);
            const FinishColumns c = FinishColumns::read({db.conn.get(), nullptr, nullptr}, ranges, 0);
            GridModel g;
            layoutGrid(g, View::Interior, c.count(), false);
            loadView(*db.conn, g, View::Interior, c, ranges, lists);
            benchmark::DoNotOptimize(g.lastDataRow());
        },
        [&] {
            long long n = walk(*db.conn, QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 単位, 場所名称, 仕上名称, 規格名称 "
                                                        "FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"));
            // The condition picks the interior view, the one saved above.
            n += walk(*db.conn, QStringLiteral("SELECT * FROM O_仕上部屋定型 WHERE タイプ区分 = 0 AND 内外区分 = 1 "
                                               "ORDER BY 行ＮＯ, キー１"));
            benchmark::DoNotOptimize(n);
        });
    // One record per mark makes 500 × 8 = 4,000; another number means the view was not stored as
    // the header describes.
    state.counters["records"] = double(db.conn->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上部屋定型")).toInt());
}

void BM_ViewChange(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    Db db(state.range(0) == 1);
    const ElementRanges r = ElementRanges::read(*db.conn);
    const FinishColumns cols = FinishColumns::read({db.conn.get(), nullptr, nullptr}, r, 0);
    GridModel g;
    db.fill(g, cols, r);
    // Saved once untimed, so that the first timed save already replaces a full view like the later
    // ones, and so that there are records to read back for the bare side.
    saveView(*db.conn, g, View::Interior, cols);
    // The records as the save writes them, for the bare inserts.
    std::vector<std::vector<Value>> records;
    {
        auto rs = db.conn->query(QStringLiteral("SELECT * FROM O_仕上部屋定型 ORDER BY キー１"));
        // The values are fetched by name in the order of standardRoomColumns(), the order the
        // insert below lists its columns in. Taking them by position from SELECT * would tie them
        // to the table's own column order instead.
        const QStringList names = standardRoomColumns();
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> rec;
            for (const QString& n : names)
                rec.push_back(rs->value(n));
            records.push_back(std::move(rec));
        }
    }
    QStringList marks;
    for (int i = 0; i < standardRoomColumns().size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO O_仕上部屋定型 (") + standardRoomColumns().join(QStringLiteral(", "))
                           + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    // No preparation is needed: each side deletes the view and writes the same records back, so
    // the other finds the same state.
    measure(
        state, [] {}, [&] { saveView(*db.conn, g, View::Interior, cols); },
        [&] {
            // One transaction around the delete and the inserts; without it each statement would
            // commit by itself, and the commits would weigh on the bare time.
            db.conn->beginTrans();
            db.conn->execute(QStringLiteral("DELETE FROM O_仕上部屋定型 WHERE タイプ区分 = 0 AND 内外区分 = 1"));
            for (const auto& rec : records)
                db.conn->execute(insert, rec);
            db.conn->commitTrans();
        });
    state.counters["records"] = double(records.size());
}

void BM_Filter300(benchmark::State& state)
{
    // SQLite alone, as the timed part works on grids in memory and the database just supplies the
    // columns. The benchmark is registered without an Arg, so state.range(0) must not be read
    // here.
    Db db(false);
    const ElementRanges r = ElementRanges::read(*db.conn);
    const FinishColumns cols = FinishColumns::read({db.conn.get(), nullptr, nullptr}, r, 0);
    // The operation filters all three grids, the bare pass one, so the ratio contains the work on
    // the two further grids.
    std::array<GridModel, 3> grids;
    for (GridModel& g : grids)
        db.fill(g, cols, r);
    // Chosen by position, the third entry; the bare pass keeps the Wall columns, so a change in
    // the order of the entries changes what is compared.
    const QString entry = cols.filterEntries().value(2);
    measure(
        state, [] {},
        [&] {
            int start = 1;
            const std::vector<int> shown = cols.filterColumns(entry, &start);
            std::vector<int> hide, show;
            size_t k = 0;
            // Merges the column numbers with `shown`, which has to be ascending: with 2 and 5
            // shown, 1 is hidden, 2 shown, 3 and 4 hidden, 5 shown. A number out of order would
            // hold `k` in place and hide the rest.
            for (int p = 1; p <= cols.count(); ++p) {
                const bool on = k < shown.size() && shown[k] == p;
                k += on ? 1 : 0;
                (on ? show : hide).push_back(p + kFixedCols);
            }
            // Each finish column is in exactly one of the two lists, so the result does not depend
            // on what the bare pass left hidden on the first grid.
            for (GridModel& g : grids) {
                g.setColumnsHidden(hide, true);
                g.setColumnsHidden(show, false);
            }
        },
        [&] {
            // The bare pass: each column hidden or shown on one grid by its own test.
            for (int p = 1; p <= cols.count(); ++p)
                grids[0].setColHidden(p + kFixedCols, cols.column(p).element != Wall);
        });
    state.counters["columns"] = cols.count();
}

void BM_Create200(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    Db db(state.range(0) == 1);
    const ElementRanges r = ElementRanges::read(*db.conn);
    const FinishColumns cols = FinishColumns::read({db.conn.get(), nullptr, nullptr}, r, 0);
    GridModel g;
    db.fill(g, cols, r);
    // Cut down after the fill, which sets 500 rows itself; the rows for the creation are then
    // taken from the 200 that remain.
    g.setMaxRows(200);
    const std::vector<SourceRow> rows = creationRows(g, View::Interior);
    takeoff::roomlist::OverviewRoomAllocators alloc;
    CreationChoice choice;
    choice.flag = 2;
    // Runs untimed before each creation and each bare insert. Without it the rooms of the previous
    // round would still be there, and the same rows would be inserted twice.
    const auto clear = [&] {
        for (const char* t : {"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_部屋形状"})
            db.conn->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
    };
    // The rows the creation writes, read back once for the bare inserts.
    makeRooms(*db.conn, QStringLiteral("me"), alloc, View::Interior, rows, cols, r, choice);
    // Names and values both come from the same result set, so the insert built from `names`
    // matches the values whatever the column order of the table.
    const auto readAll = [&](const QString& table, QStringList& names) {
        std::vector<std::vector<Value>> out;
        auto rs = db.conn->query(QStringLiteral("SELECT * FROM ") + table);
        names.clear();
        for (int i = 0; i < rs->fieldCount(); ++i)
            names << rs->field(i).name;
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> v;
            for (int i = 0; i < rs->fieldCount(); ++i)
                v.push_back(rs->value(i));
            out.push_back(std::move(v));
        }
        return out;
    };
    struct Table {
        QString name, insert;
        std::vector<std::vector<Value>> rows;
    };
    std::vector<Table> tables;
    // The order counts: the counters at the end take the rooms from tables[0] and the lines from
    // tables[1].
    for (const char* t : {"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_部屋形状"}) {
        Table tab;
        tab.name = QString::fromUtf8(t);
        QStringList names;
        tab.rows = readAll(tab.name, names);
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        tab.insert = QStringLiteral("INSERT INTO ") + tab.name + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                     + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        tables.push_back(std::move(tab));
    }
    measure(
        state, clear, [&] { makeRooms(*db.conn, QStringLiteral("me"), alloc, View::Interior, rows, cols, r, choice); },
        [&] {
            // The inserts share one transaction, so the bare side pays for one commit and not for
            // one per row.
            db.conn->beginTrans();
            for (const Table& t : tables)
                for (const auto& row : t.rows)
                    db.conn->execute(t.insert, row);
            db.conn->commitTrans();
        });
    state.counters["rooms"] = double(tables[0].rows.size());
    // Three lines for each of 8 finishes in 200 rooms make 4,800.
    state.counters["lines"] = double(tables[1].rows.size());
    // TEV_BENCH_DUMP=<file>: the tables as the last creation left them, a
    // row a line, to compare the stored rows of two builds.
    if (const QString dump = qEnvironmentVariable("TEV_BENCH_DUMP"); !dump.isEmpty()) {
        // The last timed step was the bare insert, which put back the rows of the first creation.
        // The tables are emptied and created anew, so that the dump shows what makeRooms itself
        // writes.
        clear();
        makeRooms(*db.conn, QStringLiteral("me"), alloc, View::Interior, rows, cols, r, choice);
        // The ending keeps the run on one backend from overwriting the dump of the other.
        QFile f(dump + (state.range(0) == 1 ? QStringLiteral(".pg") : QStringLiteral(".sqlite")));
        if (f.open(QIODevice::WriteOnly)) {
            QTextStream out(&f);
            // Each literal is a table with its sort order, appended to SELECT * FROM. SQL promises
            // no row order without ORDER BY, and two dumps could then differ with the same rows.
            for (const char* t : {"O_仕上拾Ｄ１ ORDER BY キー１", "O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３", "O_部屋形状 ORDER BY 部屋形状キー１"}) {
                auto rs = db.conn->query(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(t));
                for (; !rs->eof(); rs->moveNext()) {
                    QStringList v;
                    // NULL is spelled out, so that it can be told from an empty text.
                    for (int i = 0; i < rs->fieldCount(); ++i)
                        v << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
                    out << v.join(u'|') << '\n';
                }
            }
        }
    }
}

void BM_PickerList500(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    Db db(state.range(0) == 1);
    const ElementRanges r = ElementRanges::read(*db.conn);
    const FinishColumns cols = FinishColumns::read({db.conn.get(), nullptr, nullptr}, r, 0);
    {
        GridModel g;
        db.fill(g, cols, r);
        saveView(*db.conn, g, View::Interior, cols);
    }
    // Read once outside the timing, so the operation is charged for the list and not for the
    // names.
    const PickerNames names = PickerNames::read(*db.conn, nullptr, nullptr);
    // The bare grouped query: one row per overview row with, per element,
    // the smallest part and finish code of its range (joined grouped
    // subqueries, the others outside every range).
    const QString view = QStringLiteral("内外区分 = 1 AND タイプ区分 = 0");
    // The limits set in 資料数量設定 by the Db constructor.
    const char* const ranges[5][2] = {{"010", "019"}, {"020", "029"}, {"030", "039"}, {"040", "049"}, {"050", "059"}};
    // Reduces the records of an overview row, one per mark, to a single row `h`. The grouping by
    // 行ＮＯ requires an aggregate on the other columns, and MIN takes one value from the group.
    QString from = QStringLiteral("(SELECT 行ＮＯ, MIN(仕上区分ｺｰﾄﾞ) AS c, MIN(階ｺｰﾄﾞ1) AS f1, MIN(階ｺｰﾄﾞ2) AS f2, MIN(部屋ＮＯ) AS n, "
                                  "MIN(部屋名称ｺｰﾄﾞ) AS nc, MIN(部屋名称) AS nm, MIN(個所) AS k FROM O_仕上部屋定型 WHERE ")
                   + view + QStringLiteral(" GROUP BY 行ＮＯ) h");
    QString selected = QStringLiteral("h.行ＮＯ, h.c, h.f1, h.f2, h.n, h.nc, h.nm, h.k");
    QStringList outside;
    // Five rounds for the ranges and a sixth for what lies outside them. The sixth has to come
    // last, as it joins the NOT conditions the first five have collected.
    for (int e = 0; e < 6; ++e) {
        QString cond;
        if (e < 5) {
            cond = QStringLiteral("部位コード >= '%1' AND 部位コード <= '%2'").arg(QLatin1String(ranges[e][0]), QLatin1String(ranges[e][1]));
            outside << QStringLiteral("NOT (") + cond + QStringLiteral(")");
        } else {
            cond = outside.join(QStringLiteral(" AND "));
        }
        const QString alias = QStringLiteral("e%1").arg(e);
        // Wraps the joins so far in parentheses and adds one more, so `h` stays at the innermost
        // left. LEFT JOIN keeps an overview row without a finish of this element, with NULL for
        // its part and code; an inner join would drop the whole row from the list.
        from = QStringLiteral("(") + from + QStringLiteral(" LEFT JOIN (SELECT 行ＮＯ, MIN(部位コード) AS p, MIN(仕上コード) AS f FROM O_仕上部屋定型 WHERE ")
               + view + QStringLiteral(" AND ") + cond + QStringLiteral(" GROUP BY 行ＮＯ) ") + alias + QStringLiteral(" ON ") + alias
               + QStringLiteral(".行ＮＯ = h.行ＮＯ)");
        selected += QStringLiteral(", %1.p, %1.f").arg(alias);
    }
    const QString sql = QStringLiteral("SELECT ") + selected + QStringLiteral(" FROM ") + from + QStringLiteral(" ORDER BY h.行ＮＯ");
    measure(
        state, [] {}, [&] { benchmark::DoNotOptimize(readPickerList(*db.conn, names, 1, 0, r).size()); },
        [&] { benchmark::DoNotOptimize(walk(*db.conn, sql)); },
        25);
}

} // namespace

// Arg 0 is SQLite, Arg 1 PostgreSQL. One iteration each, because measure() repeats the work itself
// and the framework would otherwise choose a number of its own.
BENCHMARK(BM_Open)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewChange)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter300)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Create200)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerList500)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Has to be set before the QGuiApplication is built, which picks its platform plugin then;
    // offscreen lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
