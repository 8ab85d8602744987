// The conditions dialog's load and close on the calculation benchmark
// project (2,000 rooms x 60 take-off lines, a finish list of 2,000 finishes
// x 5 lines with their further specification lines, 5 timber lines a room
// with theirs, 999 part names in the name master and 200 of the project's),
// on SQLite (argument 0) and on the PostgreSQL server of TEV_TEST_PG
// (argument 1):
//
//   load   conditions::OptOutput::load, every setting, the part grids, the
//          part and cost-item names; beside it on SQLite the bare operation,
//          raw sqlite3 stepping through the same statements and reading
//          every column;
//   close  conditions::OptOutput::save with the cut of the names to 32
//          bytes (a third of the names are longer); beside it on SQLite raw
//          sqlite3 updating the same columns of the same rows to the same
//          cut names, by their keys, in one transaction.
//
// Each close runs on fresh data. "ratio" is the operation over its bare
// counterpart (SQLite); the PostgreSQL runs give the operation's time.
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "raw_sqlite.h"
#include "reports/conditions/name_cut.h"
#include "reports/conditions/opt_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace platform;
using namespace platform::db;

namespace {

using Clock = std::chrono::steady_clock;
// Gives seconds; the counters multiply by 1000 where they report milliseconds. A steady clock is
// not moved by changes to the system time.
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Loads run 200 times each beside as many bare reads: the medians and minima.
constexpr int kLoadRounds = 200;
// 2,000 rooms * 60 lines make 120,000 take-off rows, 2,000 finishes * 5 lines make 10,000 rows in
// each finish-list table, and 2,000 * 5 make 10,000 in each timber table.
constexpr int kRooms = 2000, kLines = 60, kFinishes = 2000, kFinishLines = 5, kTimber = 5;

// Well over the 32-byte limit, so each name built on it gets cut. kShort has seven full-width
// characters, 14 bytes, and stays whole.
const QString kLong = QStringLiteral("長尺シート床材ノンスキッド仕様ｔ２．５ｍｍ"); // 20 full-width: 40 bytes
const QString kShort = QStringLiteral("ビニル床タイル");

// Argument 0 can run anywhere; argument 1 needs the server, and an empty variable counts as unset.
// After SkipWithError the benchmark has to return without doing its work, which is what false
// tells the caller.
bool backendReady(benchmark::State& state)
{
    if (state.range(0) == 1 && qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        state.SkipWithError("TEV_TEST_PG is not set");
        return false;
    }
    return true;
}

// One name in three is long: 3 gives kLong with "3" added, 30 gives it with "0", while 1 and 2
// give kShort.
QString name(int i) { return i % 3 == 0 ? kLong + QString::number(i % 10) : kShort; }

// One database of the benchmark: a SQLite file, or one on the test server.
struct Db {
    // Members are destroyed in reverse order, so the connection goes before the directory that
    // holds its file. Keep dir ahead of conn.
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> conn;
    Db(bool pg, const QString& stem)
    {
        // The process number keeps two runs on one server apart, and the counter keeps the
        // databases of one run apart, so that "q80_cond" becomes "q80_cond_<pid>_1".
        static int serial = 0;
        const QString n = QStringLiteral("%1_%2_%3").arg(stem).arg(QCoreApplication::applicationPid()).arg(++serial);
        if (pg) {
            settings = bench::pgSettings(n.toLower());
        } else {
            settings.file = QDir(dir.path()).filePath(n + QStringLiteral(".MDF"));
            settings.database = n;
        }
        // The database has to exist before the connection can be opened on it.
        createDatabase(settings);
        conn = Connection::open(settings);
    }
    ~Db()
    {
        // PostgreSQL refuses to drop a database that still has connections, so closing comes
        // first. A SQLite file is removed with its directory. BM_CloseWithCut closes one of these
        // connections early, so close() is called twice there.
        conn->close();
        if (settings.backend == Backend::Postgres)
            dropDatabase(settings);
    }
};

// Takes the table definitions from the named template. A name that the template lacks would leave
// nothing to dereference, so the lists passed in have to match it.
void createTables(Connection& c, const char16_t* templ, const QStringList& tables)
{
    const auto& def = schema::systemDatabase(templ)->def;
    for (const QString& t : tables)
        c.createTable(*def.table(t));
}

// Writes parts "001" onwards with the number in 分類3. The codes are three places wide, which sets
// 999 as the largest useful count.
void parts(Connection& c, int count, const QString& stem)
{
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({Value("4"), Value("00"), Value("000"), Value(QString::number(i).rightJustified(3, u'0')),
                        Value(stem + QString::number(i))});
    c.bulkInsert(QStringLiteral("部位名称"), {"ｺｰﾄﾞ分類", "分類1", "分類2", "分類3", "分類名称"}, rows);
}

// The name master of the project: its parts and cost items.
void fillMaster(Connection& m)
{
    createTables(m, schema::kNameMasterTemplate, {"部位名称", "科目名称"});
    parts(m, 999, QStringLiteral("部位"));
    std::vector<std::vector<Value>> rows;
    // For cost items the number stands in 分類2 and 分類3 is "000", the other way round from the
    // parts. The load statements pick their code column accordingly.
    for (int i = 1; i <= 300; ++i)
        rows.push_back({Value("3"), Value("01"), Value(QString::number(i).rightJustified(3, u'0')), Value("000"),
                        Value(QStringLiteral("科目%1").arg(i))});
    m.bulkInsert(QStringLiteral("科目名称"), {"ｺｰﾄﾞ分類", "分類1", "分類2", "分類3", "分類名称"}, rows);
}

void fillProject(Connection& c)
{
    // The TYPE tables stay empty. They are needed because the load counts their rows, and a count
    // on a missing table would fail.
    createTables(c, schema::kProjectTemplate,
                 {"オプション", "オプションＶ２", "オプションＶ３", "オプションＶ４", "オプションＶ５", "資料数量設定", "自動部位設定",
                  "部位ｺｰﾄﾞ設定", "大小部位定義", "ﾏｲﾅｽ部位設定", "部位名称", "科目名称", "O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2",
                  "O_仕上拾Ｄ９", "O_仕上拾D9TYPE", "O_木材拾E9", "O_木材拾E91", "O_ショット三角形", "O_仕上拾D1TYPE",
                  "O_建具拾1TYPE", "O_建具拾2TYPE"});
    c.beginTrans();
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (乗算記号指示, 工事科目コード) VALUES (0, '100')"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ３ (キー) VALUES (1)"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー) VALUES (1)"));
    c.execute(QStringLiteral("INSERT INTO 資料数量設定 (ID, 床１, 床２, 巾木１, 巾木２, 壁１, 壁２, 天井１, 天井２, 廻縁１, 廻縁２) "
                             "VALUES (1, '010', '019', '020', '029', '030', '039', '040', '049', '050', '059')"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('SIAGE_NAME_MAX_BYTE', 0), ('TYPE_COEXIST', 0)"));
    // Codes 001 to 200 exist in the master as well, under other names, so the load meets the same
    // code in both databases.
    parts(c, 200, QStringLiteral("物件部位"));
    std::vector<std::vector<Value>> links, majors, minus;
    // The first row links part "101" to "201" and "301", the last part "150" to "250" and "350".
    // The remaining five link columns hold empty texts.
    for (int i = 1; i <= 50; ++i)
        links.push_back({Value(QString::number(100 + i)), Value(i), Value(QString::number(200 + i).rightJustified(3, u'0')),
                         Value(QString::number(300 + i)), Value(""), Value(""), Value(""), Value(""), Value("")});
    c.bulkInsert(QStringLiteral("自動部位設定"), {"元部位コード", "連番", "連携部位コード1", "連携部位コード2", "連携部位コード3",
                                              "連携部位コード4", "連携部位コード5", "連携部位コード6", "連携部位コード7"},
                 links);
    // Each major part covers a range of six codes, 010 to 015 for the first and 200 to 205 for the
    // last. The second range is left at "000".
    for (int i = 1; i <= 20; ++i)
        majors.push_back({Value(i), Value(QString::number(i).rightJustified(3, u'0')), Value(QStringLiteral("大部位%1").arg(i)),
                          Value(QString::number(i * 10).rightJustified(3, u'0')), Value(QString::number(i * 10 + 5).rightJustified(3, u'0')),
                          Value("000"), Value("000")});
    c.bulkInsert(QStringLiteral("大小部位定義"), {"ｷｰ", "大部位ｺｰﾄﾞ", "表示名称", "小部位ｺｰﾄﾞ範囲1下限", "小部位ｺｰﾄﾞ範囲1上限",
                                              "小部位ｺｰﾄﾞ範囲2下限", "小部位ｺｰﾄﾞ範囲2上限"},
                 majors);
    for (int i = 1; i <= 30; ++i)
        minus.push_back({Value(QString::number(400 + i)), Value(QString::number(500 + i))});
    c.bulkInsert(QStringLiteral("ﾏｲﾅｽ部位設定"), {"元部位コード", "ﾏｲﾅｽ部位"}, minus);

    std::vector<std::vector<Value>> d9, b1, b2, e9, e91;
    for (int r = 1; r <= kRooms; ++r)
        for (int l = 1; l <= kLines; ++l)
            d9.push_back({Value(r), Value((l + 2) / 3), Value(l), Value(name(l)), Value(l % 6 == 0 ? kLong : kShort)});
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), {"キー１", "キー２", "キー３", "仕上名称", "規格名称"}, d9);
    int key = 0;
    // key runs on through all finishes and is キー１ in the first table. The second table has no such
    // column; its rows are found by part, finish and 枝番.
    for (int f = 1; f <= kFinishes; ++f)
        for (int e = 1; e <= kFinishLines; ++e) {
            ++key;
            b1.push_back({Value(key), Value("001"), Value(QString::number(f).rightJustified(10, u'0')), Value(e), Value(name(key)),
                          Value(kShort)});
            // With key + 1 the long texts fall on other lines than in the first table: there when
            // key % 3 is 0, here when it is 2.
            b2.push_back({Value("001"), Value(QString::number(f).rightJustified(10, u'0')), Value(e), Value(name(key + 1)),
                          Value(kShort)});
        }
    c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), {"キー１", "仕上表部位ｺｰﾄﾞ", "仕上表仕上ｺｰﾄﾞ", "枝番", "仕上名称", "規格名称"}, b1);
    c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB2"), {"部位コード", "仕上コード", "枝番", "規格名称２", "規格名称３"}, b2);
    for (int r = 1; r <= kRooms; ++r)
        for (int t = 1; t <= kTimber; ++t) {
            e9.push_back({Value(r), Value(t), Value(name(t)), Value(kShort), Value(name(t + 1)), Value(kShort)});
            e91.push_back({Value(r), Value(t), Value(name(t + 2)), Value(kShort)});
        }
    c.bulkInsert(QStringLiteral("O_木材拾E9"), {"キー１", "キー２", "木材材料名称", "木材規格名称", "塗装名称", "塗装規格名称"}, e9);
    c.bulkInsert(QStringLiteral("O_木材拾E91"), {"キー１", "キー２", "規格名称２", "規格名称３"}, e91);
    c.commitTrans();
}

// The statements the load runs, in SQLite's own dialect.
const QStringList& loadStatements()
{
    // Has to follow what OptOutput::load runs. If a statement is added to one and not to the
    // other, the ratio compares unequal work. The list is built on the first call and then reused.
    static const QStringList s{
        R"(SELECT * FROM "オプションＶ２")",
        R"(SELECT * FROM "オプションＶ３" ORDER BY "キー")",
        R"(SELECT * FROM "オプションＶ４" ORDER BY "キー")",
        R"(SELECT "オプションキー", "オプション値" FROM "オプションＶ５")",
        R"(SELECT * FROM "資料数量設定" ORDER BY "ID")",
        R"(SELECT "内外ﾌﾗｸﾞ", "床部位ｺｰﾄﾞ", "巾木部位ｺｰﾄﾞ", "壁部位ｺｰﾄﾞ", "天井部位ｺｰﾄﾞ", "廻縁部位ｺｰﾄﾞ" FROM "部位ｺｰﾄﾞ設定")",
        R"(SELECT "分類3", "分類名称" FROM "部位名称")",
        R"(SELECT "元部位コード", "連携部位コード1", "連携部位コード2", "連携部位コード3", "連携部位コード4", "連携部位コード5", "連携部位コード6", "連携部位コード7" FROM "自動部位設定" ORDER BY "連番")",
        R"(SELECT "大部位ｺｰﾄﾞ", "表示名称", "小部位ｺｰﾄﾞ範囲1下限", "小部位ｺｰﾄﾞ範囲1上限", "小部位ｺｰﾄﾞ範囲2下限", "小部位ｺｰﾄﾞ範囲2上限" FROM "大小部位定義" ORDER BY "ｷｰ")",
        R"(SELECT "元部位コード", "ﾏｲﾅｽ部位" FROM "ﾏｲﾅｽ部位設定")",
        R"(SELECT "分類2", "分類名称" FROM "科目名称")",
        R"(SELECT COUNT(*) FROM "O_仕上拾D1TYPE")",
        R"(SELECT COUNT(*) FROM "O_建具拾1TYPE")",
        R"(SELECT COUNT(*) FROM "O_建具拾2TYPE")",
    };
    return s;
}
// Kept apart from the list above because these run on the master's file, where tables of the same
// names hold other rows.
const QStringList& masterStatements()
{
    static const QStringList s{R"(SELECT "分類3", "分類名称" FROM "部位名称")", R"(SELECT "分類2", "分類名称" FROM "科目名称")"};
    return s;
}

void BM_Load(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    const bool pg = state.range(0) == 1;
    Db project(pg, QStringLiteral("q80_cond"));
    Db master(pg, QStringLiteral("q80_condmei"));
    // Filled once, ahead of the loop. A load changes nothing the next one depends on, so all
    // rounds can share the data.
    fillProject(*project.conn);
    fillMaster(*master.conn);
    std::vector<double> loads, bares;
    for (auto _ : state) {
        for (int round = 0; round < kLoadRounds; ++round) {
            // A new object for each round, so no load finds settings left by the one before.
            // Making it is not part of the measured time.
            conditions::OptOutput o(conditions::Mode::Project);
            auto t = Clock::now();
            o.load(*project.conn, master.conn.get());
            loads.push_back(since(t));
            benchmark::DoNotOptimize(o.values().links.size());
        }
        // The raw handles are opened once, outside the clock, just as the platform's connections
        // already stand open for the loads.
        if (!pg) {
            sqlite3* p = bench::raw::open(project.settings.file);
            sqlite3* m = bench::raw::open(master.settings.file);
            for (int round = 0; round < kLoadRounds; ++round) {
                auto t = Clock::now();
                long long n = 0;
                for (const QString& sql : loadStatements())
                    n += bench::raw::readAll(p, sql, 0);
                for (const QString& sql : masterStatements())
                    n += bench::raw::readAll(m, sql, 0);
                bares.push_back(since(t));
                benchmark::DoNotOptimize(n);
            }
            sqlite3_close_v2(p);
            sqlite3_close_v2(m);
        }
    }
    // After sorting, the front is the minimum and the entry at size / 2 the median; with 200 times
    // that is the 101st, the upper of the two in the middle.
    std::sort(loads.begin(), loads.end());
    state.counters["load_ms"] = loads[loads.size() / 2] * 1000;
    state.counters["load_min_ms"] = loads.front() * 1000;
    // On PostgreSQL no bare times were taken, and indexing the empty list or dividing by its
    // entries has to be avoided.
    if (!bares.empty()) {
        std::sort(bares.begin(), bares.end());
        state.counters["bare_ms"] = bares[bares.size() / 2] * 1000;
        state.counters["bare_min_ms"] = bares.front() * 1000;
        state.counters["ratio"] = loads[loads.size() / 2] / bares[bares.size() / 2];
        state.counters["ratio_min"] = loads.front() / bares.front();
    }
}

// The updates of the cut: table, keys and the columns of the step with the
// cut names of the rows that change, read as the data was made.
struct Update {
    // Holds one placeholder for each entry of a row, first those of SET and then those of WHERE.
    QString sql;
    std::vector<std::vector<Value>> rows; // the cut names, then the keys
};

std::vector<Update> cutUpdates(Connection& c)
{
    std::vector<Update> out;
    // Built from nameCutSteps(), so the bare side works on the tables, columns and keys listed
    // there. Columns a, b and key k would give: SET "a" = ?, "b" = ? WHERE "k" = ?.
    for (const conditions::NameCutStep& s : conditions::nameCutSteps()) {
        Update u;
        QStringList set, where;
        for (const QString& col : s.columns)
            set << QStringLiteral("\"%1\" = ?").arg(col);
        for (const QString& k : s.keys)
            where << QStringLiteral("\"%1\" = ?").arg(k);
        u.sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3").arg(s.table, set.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
        // The columns to cut are selected ahead of the keys. Field i is therefore parameter i + 1
        // of the UPDATE, and a row can be bound just as it was read.
        auto rs = c.query(QStringLiteral("SELECT %1, %2 FROM %3").arg(s.columns.join(QStringLiteral(", ")), s.keys.join(QStringLiteral(", ")), s.table));
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> row;
            bool longer = false;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                Value v = rs->value(i);
                // The index test keeps the keys out, since a cut key would no longer find its row.
                // A text of exactly 32 bytes stays as it is. 32 bytes hold 16 full-width
                // characters, so the digit that name() adds is cut off as well.
                if (i < s.columns.size() && v.isText() && kyotu::SjisLenB(v.asText()) > 32) {
                    v = Value(func::SjisCutB(v.asText(), 32));
                    longer = true;
                }
                row.push_back(v);
            }
            // A row goes in as soon as one of its columns is too long; its other columns are then
            // written back unchanged.
            if (longer)
                u.rows.push_back(std::move(row));
        }
        out.push_back(std::move(u));
    }
    return out;
}

// Integers are bound as integers so that they match integer keys, and other values as their UTF-8
// display text. SQLITE_TRANSIENT makes SQLite take a copy, which is needed because u is gone
// before the statement is stepped.
void bind(sqlite3_stmt* st, int i, const Value& v)
{
    if (v.isNull() || v.isEmpty())
        sqlite3_bind_null(st, i);
    else if (v.type() == Value::Type::Int)
        sqlite3_bind_int64(st, i, v.asInt());
    else {
        const QByteArray u = v.toDisplayText().toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
}

void BM_CloseWithCut(benchmark::State& state)
{
    if (!backendReady(state))
        return;
    const bool pg = state.range(0) == 1;
    std::vector<double> closes, bares;
    long long changed = 0;
    for (auto _ : state) {
        // Each round builds its databases anew, since a save shortens the names and a second one
        // on the same data would find nothing left to cut.
        for (int round = 0; round < 3; ++round) {
            state.PauseTiming();
            Db project(pg, QStringLiteral("q80_condcut"));
            Db master(pg, QStringLiteral("q80_condcutmei"));
            fillProject(*project.conn);
            fillMaster(*master.conn);
            conditions::OptOutput o(conditions::Mode::Project);
            // save() is called on an object that has loaded the project, with an edited copy of
            // its values. The choice set below is the one difference between what was loaded and
            // what is saved.
            o.load(*project.conn, master.conn.get());
            conditions::Values v = o.values();
            v.choices["optSlistMaxByte"] = 1;
            state.ResumeTiming();
            auto t = Clock::now();
            // The data are the same in each round, so the count kept from the last one stands for
            // all.
            changed = o.save(*project.conn, v, true).namesCut;
            closes.push_back(since(t));
            state.PauseTiming();
            // The benchmark's own timing stays paused through this part; the bare time is taken
            // with Clock alone.
            if (!pg) {
                Db bare(false, QStringLiteral("q80_condbare"));
                fillProject(*bare.conn);
                // The rows are worked out before the clock starts, so the bare time holds nothing
                // but the updates and their transaction.
                const std::vector<Update> updates = cutUpdates(*bare.conn);
                // Closed so that no other connection to the file is open while the raw handle
                // writes.
                bare.conn->close();
                sqlite3* h = bench::raw::open(bare.settings.file);
                t = Clock::now();
                bench::raw::exec(h, QStringLiteral("BEGIN"));
                for (const Update& u : updates) {
                    // Prepared once for each step and reset after each row, so the rows pay for
                    // binding and stepping only.
                    bench::raw::Stmt st(h, u.sql);
                    for (const auto& row : u.rows) {
                        for (size_t i = 0; i < row.size(); ++i)
                            bind(st.st, int(i + 1), row[i]);
                        // An UPDATE returns no rows, so SQLITE_DONE is the one good result. It
                        // also comes when no row matched the keys.
                        bench::raw::check(h, sqlite3_step(st.st), SQLITE_DONE, "update");
                        sqlite3_reset(st.st);
                    }
                }
                // Inside the measured time, because the commit is where SQLite brings the changes
                // to the disk.
                bench::raw::exec(h, QStringLiteral("COMMIT"));
                bares.push_back(since(t));
                sqlite3_close_v2(h);
            }
            state.ResumeTiming();
        }
    }
    // Three rounds were run, so size / 2 is 1 and picks the middle time.
    std::sort(closes.begin(), closes.end());
    state.counters["close_ms"] = closes[closes.size() / 2] * 1000;
    state.counters["rows_cut"] = double(changed);
    if (!bares.empty()) {
        std::sort(bares.begin(), bares.end());
        state.counters["bare_ms"] = bares[bares.size() / 2] * 1000;
        state.counters["ratio"] = closes[closes.size() / 2] / bares[bares.size() / 2];
    }
}

} // namespace

// Argument 0 is SQLite and 1 PostgreSQL. With a single iteration the library does not repeat the
// body; the repeats are the rounds inside. The library's own time column so covers all rounds of
// the load and the bare reads together, and the counters are the figures to read.
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseWithCut)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own options out of the arguments, so --benchmark_filter=BM_Load runs the
    // load alone.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
