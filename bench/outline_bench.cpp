// The outline's two timed operations, each beside the bare operation it
// stands on, in the same run:
// - the close of outline 2 with 989 classes (checks, written rows, the save
//   of rows, options and flag in one transaction) against raw sqlite3
//   writing the same 989 rows in one transaction;
// - the saves of outline 3 (the cost-item grid, the parts, the types) against
//   the delete and one bulk insert of the same rows, with the statements
//   the PostgreSQL server logs for each save;
// - the cost-item builder of a type-4 project (20,000 finish lines, 5,000
//   fitting rows, 5,000 timber lines giving about 2,000 combinations, 1,500
//   outline-3 lines) against its three source scans alone.
// Times are CPU seconds of the running thread, the fastest of five runs,
// and for the close also its wall time (on PostgreSQL, argument 1, the
// server's work shows only there); the ratios are reported as counters.
#include "app/schema/fittings_tables.h"
#include "bench_pg.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/outline_tables.h"
#include "app/schema/takeoff_tables.h"
#include "app/schema/timber_tables.h"
#include "outline/cost_items.h"
#include "outline/finish_classes.h"
#include "outline/parts_types.h"
#include "platform/db/connection.h"
#include "platform/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <optional>

using namespace platform;
using namespace platform::db;

namespace {

// CPU time of the calling thread alone: time spent waiting, and work done by other threads or by a
// database server, does not count. The value means something only as the difference of two calls.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs f several times and keeps the shortest CPU time, since outside load can lengthen a run but
// hardly shorten it. The runs share whatever f captures, so f must be repeatable on the state its
// previous run left.
template <class F>
double fastest(F&& f, int runs = 5)
{
    // A start value above any real run, so the first measurement replaces it; with runs at 0 it
    // would come back unchanged.
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const double t0 = cpuSeconds();
        f();
        best = std::min(best, cpuSeconds() - t0);
    }
    return best;
}

// Elapsed time including waits for the disk or the server, which cpuSeconds() leaves out. The
// monotonic clock is not set back or forward when the system date changes; here too only
// differences count.
double wallSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The test server of TEV_TEST_PG (scripts/pg-test-server.sh), or no value.
std::optional<ConnectionSettings> pgSettings(const QString& database)
{
    const QString conninfo = qEnvironmentVariable("TEV_TEST_PG");
    // An unset variable and an empty one both read as an empty string, so both mean that there is
    // no server.
    if (conninfo.isEmpty())
        return std::nullopt;
    ConnectionSettings s;
    s.backend = Backend::Postgres;
    s.database = database;
    // Words of the form key=value, split at blanks: "host=h port=5433" sets s.host to "h" and
    // s.port to 5433, and keys not listed here are passed over. The server's own dbname goes to
    // serverDatabase, apart from the benchmark's database set above.
    for (const QString& p : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The value is everything after the first equals sign, so one that holds another equals
        // sign stays whole.
        const QString k = p.section(QLatin1Char('='), 0, 0), v = p.section(QLatin1Char('='), 1);
        if (k == QLatin1String("host")) s.host = v;
        else if (k == QLatin1String("port")) s.port = v.toInt();
        else if (k == QLatin1String("user")) s.user = v;
        else if (k == QLatin1String("dbname")) s.serverDatabase = v;
    }
    return s;
}

// A scratch database with its open connection: a file in a temporary folder, or a database on the
// given server. Members are destroyed in reverse order, so conn closes before dir deletes the
// folder with the file in it; keep dir declared first. Nothing here drops a server database.
struct Project {
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> conn;
    explicit Project(const QString& name, std::optional<ConnectionSettings> server = std::nullopt)
    {
        if (server) {
            settings = *server;
        } else {
            settings.file = QDir(dir.path()).filePath(name + QStringLiteral(".MDF"));
            settings.database = name;
        }
        // The database must exist before the connection below can open it; both use the same
        // settings.
        createDatabase(settings);
        conn = Connection::open(settings);
    }
    // Creates the tables of a schema list, or only those named in wanted; an empty wanted takes
    // them all. A wanted name that the list lacks is passed over silently, which lets a caller
    // hand one list of names to several schema lists.
    void create(const std::vector<TableDef>& tables, const QStringList& wanted = {})
    {
        for (const TableDef& t : tables)
            if (wanted.isEmpty() || wanted.contains(t.name))
                conn->createTable(t);
    }
};

// Times the close of outline 2 on the database chosen by the argument, then the raw writing of as
// many rows. The raw side uses an SQLite file for both arguments, so with argument 1 the ratio
// sets the client's CPU time on PostgreSQL against raw SQLite.
void OutlineTwoClose(benchmark::State& state)
{
    const bool pg = state.range(0) == 1;
    // The process id in the name keeps two runs on the same server at the same time out of each
    // other's database.
    const auto server = pg ? pgSettings(QStringLiteral("bench_outline2_%1").arg(QCoreApplication::applicationPid())) : std::nullopt;
    if (pg && !server) {
        state.SkipWithError("TEV_TEST_PG is not set");
        return;
    }
    platform::Messages::install(std::make_shared<platform::ScriptedMessages>());
    Project p(QStringLiteral("Q80_bench2"), server);
    p.create(schema::outlineTables(), {QStringLiteral("O_概要２")});
    p.create(schema::projectOptionTables(), {QStringLiteral("オプションＶ４"), QStringLiteral("入力編集ﾁｪｯｸ")});
    p.conn->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (概要２) VALUES (0)"));
    GridModel g(outline::a12::kCols, outline::a12::kRows);
    // Grid rows and columns count from 1. Row 1 gets the code 11, a name ending in 1, "101.25" in
    // columns 3 to 6, and 1 in columns 7 and 8. The codes run on without a gap, so none appears
    // twice.
    for (int r = 1; r <= outline::a12::kRows; ++r) {
        g.setText(1, r, QString::number(r + 10));
        g.setText(2, r, QStringLiteral("仕上区分%1").arg(r));
        for (int c = 3; c <= 6; ++c)
            g.setText(c, r, QStringLiteral("%1.25").arg(100 + r));
        g.setText(7, r, QString::number(r % 50));
        g.setText(8, r, QString::number(r));
    }
    outline::SummaryOptions o;
    o.byClass = {true, false, false};
    // 11 is the code of grid row 1, so the first default names a class that exists in the grid.
    o.defaults = {11, 0, 0};

    double close = 0, raw = 0, wall = 0;
    for (auto _ : state) {
        // One set of runs gives both figures: fastest() returns the CPU time while the lambda
        // keeps the smallest wall time by itself. The two minima may therefore come from different
        // runs.
        close = fastest([&] {
            const double w0 = wallSeconds();
            // A truthy result from the checks stops the program, so a close that ended early can
            // never be reported as a fast one.
            if (outline::ClassCloseChecks(g, o))
                std::abort();
            outline::SaveFinishClasses(*p.conn, outline::WrittenClassRows(g), o, true);
            const double w = wallSeconds() - w0;
            // Zero stands for "no run yet"; without that case the minimum would stay at 0.
            wall = wall == 0 ? w : std::min(wall, w);
        });
        // The bare operation: raw sqlite3 writing the same rows in one transaction.
        raw = fastest([&] {
            // Opening, table creation and closing are inside the raw time, whereas the close above
            // works on a connection that is already open.
            sqlite3* db = nullptr;
            sqlite3_open_v2(QDir(p.dir.path()).filePath(QStringLiteral("raw.db")).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            // The file stays in the project's folder between runs, so only the first run creates
            // the table.
            sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS k2 (区分 TEXT, 仕上区分コード INTEGER, 仕上区分名称 TEXT, a TEXT, b TEXT, c TEXT, d TEXT, e TEXT, s INTEGER)",
                         nullptr, nullptr, nullptr);
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            // Removes the rows of the run before; otherwise the table would grow by a full set
            // with each run.
            sqlite3_exec(db, "DELETE FROM k2", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            // The first column is the literal 'A5', so parameter 1 belongs to the second column
            // and the eight parameters fill the other eight.
            sqlite3_prepare_v2(db, "INSERT INTO k2 VALUES ('A5', ?, ?, ?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
            for (int r = 1; r <= outline::a12::kRows; ++r) {
                const QByteArray name = QStringLiteral("仕上区分%1").arg(r).toUtf8();
                sqlite3_bind_int(st, 1, r + 10);
                // SQLITE_TRANSIENT has SQLite copy the text: the byte array ends with this turn of
                // the loop, while a binding outlasts sqlite3_reset.
                sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
                // Parameters 3 to 7 take one fixed text. A string literal lives as long as the
                // program, so SQLITE_STATIC can spare the copy.
                for (int c = 3; c <= 7; ++c)
                    sqlite3_bind_text(st, c, "  10125", -1, SQLITE_STATIC);
                sqlite3_bind_int(st, 8, r);
                sqlite3_step(st);
                // A statement must be reset before its parameters can be bound again for the next
                // row.
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
    }
    state.counters["close_wall_ms"] = wall * 1000;
    state.counters["close_ms"] = close * 1000;
    state.counters["raw_ms"] = raw * 1000;
    // CPU time over CPU time; the wall time is in close_wall_ms only and does not enter the ratio.
    state.counters["ratio"] = close / raw;
    platform::Messages::install(nullptr);
}
// Argument 0 SQLite, 1 the PostgreSQL test server (wall time counts there).
BENCHMARK(OutlineTwoClose)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The saves of outline 3 that rewrite their tables: the cost-item grid
// (600 rows and four new names), the building parts and the building types
// (400 rows each, every fifth without a SEQ), each against the bare
// operation it stands on in the same run: the table's delete and the same
// rows by one bulk insert of the connection (one COPY on PostgreSQL,
// prepared inserts on SQLite) in one transaction. Wall times, the fastest
// of fifteen: a save takes one or two milliseconds, and five in a row fit
// inside one pause of a shared core (the server's own background work runs
// on the same core in the sweep); argument 0 SQLite, 1 the PostgreSQL test
// server.
void OutlineThreeSaves(benchmark::State& state)
{
    const bool pg = state.range(0) == 1;
    const auto server = pg ? pgSettings(QStringLiteral("bench_outline3_%1").arg(QCoreApplication::applicationPid())) : std::nullopt;
    if (pg && !server) {
        state.SkipWithError("TEV_TEST_PG is not set");
        return;
    }
    platform::Messages::install(std::make_shared<platform::ScriptedMessages>());
    Project p(QStringLiteral("Q80_bench4"), server);
    p.create(schema::outlineTables(), {QStringLiteral("O_概要３"), QStringLiteral("O_建物部分別A3"), QStringLiteral("O_建物ﾀｲﾌﾟA4")});
    p.create(schema::projectOptionTables(), {QStringLiteral("入力編集ﾁｪｯｸ")});
    p.create(schema::takeoffTables(), {QStringLiteral("O_仕上TYPEﾘﾝｸ")});
    p.create(schema::projectNameTables());
    Connection& c = *p.conn;
    c.execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (概要部分) VALUES (0)"));
    constexpr int kA2Rows = 600, kRows = 400;
    std::vector<modCreateA2Data::A2Row> a2;
    // The second and third codes are padded with blanks to three places and form a different pair
    // for every row: i = 0 gives "100" and "  1", i = 599 gives "159" and " 10".
    for (int i = 0; i < kA2Rows; ++i) {
        modCreateA2Data::A2Row r;
        r.codes = {QStringLiteral(" 20"), QStringLiteral("%1").arg(100 + i / 10, 3), QStringLiteral("%1").arg(1 + i % 10, 3),
                   QStringLiteral("  1"), QStringLiteral("   ")};
        r.naigai = i % 2;
        // Every third row, from i = 0 on, has a null detail code, and every fifth keeps the
        // default seq, so 120 of the 600 rows go in without a number of their own.
        r.detail = i % 3 ? QStringLiteral("10") : QString();
        if (i % 5)
            r.seq = i + 1;
        a2.push_back(r);
    }
    const std::vector<modCreateA2Data::NameAddition> names{{"3", "101"}, {"3", "102"}, {"5", "001"}, {"5", "002"}};
    std::vector<outline::a3::Line> parts;
    std::vector<outline::a4::Line> types;
    for (int i = 0; i < kRows; ++i) {
        outline::a3::Line l;
        l[0] = QString::number(i % 9);
        l[1] = QString::number(1 + i % 7);
        l[5] = QString::number(i % 10);
        l[11] = QString::number(i % 8);
        l[15] = QString::number(i % 6);
        // Lines are indexed from 0 while kSeqCol counts from 1, hence the minus 1. Rows 0, 5, 10
        // and so on have a null SEQ, 80 of the 400.
        l[outline::a3::kSeqCol - 1] = i % 5 ? QString::number(i + 1) : QString();
        parts.push_back(l);
        outline::a4::Line t;
        // The three digits of i go into three fields, so no two types agree in all of them: i =
        // 257 gives 2, 5 and 7.
        t[0] = QString::number(i / 100);
        t[1] = QString::number(i / 10 % 10);
        t[3] = QString::number(i % 10);
        t[6] = QString::number(1 + i % 3);
        t[outline::a4::kSeqCol - 1] = i % 5 ? QString::number(i + 1) : QString();
        t[outline::a4::kKeyCol - 1] = QString::number(i + 1);
        types.push_back(t);
    }
    // The bare rows: what each save writes, as values.
    const auto bareOf = [&](const QString& table) {
        // Reads a table back whole, with the column names in the order of the result so that they
        // match the values. It has to run after a save has filled the table, and it is called
        // outside the timed parts.
        std::vector<std::vector<Value>> rows;
        QStringList cols;
        auto rs = c.query(QStringLiteral("SELECT * FROM ") + table);
        for (int i = 0; i < rs->fieldCount(); ++i)
            cols << rs->field(i).name;
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<Value> r;
            for (int i = 0; i < rs->fieldCount(); ++i)
                r.push_back(rs->value(i));
            rows.push_back(std::move(r));
        }
        return std::pair{cols, rows};
    };
    // The wall-time counterpart of fastest(). f runs fifteen times against the same tables, so
    // each run starts from what the last one left.
    const auto wall = [&](auto&& f) {
        double best = 1e9;
        for (int i = 0; i < 15; ++i) {
            const double w0 = wallSeconds();
            f();
            best = std::min(best, wallSeconds() - w0);
        }
        return best;
    };
    // The table already holds a saved set of rows when this starts, and each turn puts one back,
    // so every DELETE has a full table to clear.
    const auto bareWall = [&](const QString& table, const std::pair<QStringList, std::vector<std::vector<Value>>>& rows) {
        return wall([&] {
            c.beginTrans();
            c.execute(QStringLiteral("DELETE FROM ") + table);
            c.bulkInsert(table, rows.first, rows.second);
            c.commitTrans();
        });
    };
    const modMstBuf::MstBuf caches;
    double a2Save = 0, a2Bare = 0, a3Save = 0, a3Bare = 0, a4Save = 0, a4Bare = 0;
    long long a2Statements = 0, a3Statements = 0, a4Statements = 0;
    // Empties both name tables, so that the four names are new again for the next save; after a
    // first save they would already be there.
    const auto clearNames = [&] {
        c.execute(QStringLiteral("DELETE FROM 科目名称"));
        c.execute(QStringLiteral("DELETE FROM 集計名称"));
    };
    for (auto _ : state) {
        // The counted save comes before the timed ones, and the rows read back after it are what
        // the bare insert writes. The same order holds for the parts and the types below.
        a2Statements = bench::loggedStatements(c, [&] { modCreateA2Data::SaveA2Grid(c, a2, names, caches); });
        const auto a2Rows = bareOf(QStringLiteral("O_概要３"));
        a2Save = wall([&] {
            // Runs inside the timed part, so a2_ms includes these two deletes, which a2_bare_ms
            // has no counterpart for.
            clearNames();
            modCreateA2Data::SaveA2Grid(c, a2, names, caches);
        });
        a2Bare = bareWall(QStringLiteral("O_概要３"), a2Rows);
        a3Statements = bench::loggedStatements(c, [&] { outline::a3::SaveParts(c, parts, true); });
        const auto a3Rows = bareOf(QStringLiteral("O_建物部分別A3"));
        a3Save = wall([&] { outline::a3::SaveParts(c, parts, true); });
        a3Bare = bareWall(QStringLiteral("O_建物部分別A3"), a3Rows);
        a4Statements = bench::loggedStatements(c, [&] {
            // SaveTypes must return an empty result here; anything else stops the program instead
            // of giving a time for a save that did not go through.
            if (!outline::a4::SaveTypes(c, types, true).isEmpty())
                std::abort();
        });
        const auto a4Rows = bareOf(QStringLiteral("O_建物ﾀｲﾌﾟA4"));
        a4Save = wall([&] {
            if (!outline::a4::SaveTypes(c, types, true).isEmpty())
                std::abort();
        });
        a4Bare = bareWall(QStringLiteral("O_建物ﾀｲﾌﾟA4"), a4Rows);
    }
    state.counters["a2_ms"] = a2Save * 1000;
    state.counters["a2_bare_ms"] = a2Bare * 1000;
    state.counters["a2_statements"] = double(a2Statements);
    state.counters["a3_ms"] = a3Save * 1000;
    state.counters["a3_bare_ms"] = a3Bare * 1000;
    state.counters["a3_statements"] = double(a3Statements);
    state.counters["a4_ms"] = a4Save * 1000;
    state.counters["a4_bare_ms"] = a4Bare * 1000;
    state.counters["a4_statements"] = double(a4Statements);
    platform::Messages::install(nullptr);
    // PostgreSQL refuses to drop a database that still has a connection, so ours closes first.
    p.conn.reset();
    if (server)
        try {
            // A failed drop is swallowed: the counters are already set, and the measurement should
            // not be lost over the clean-up.
            dropDatabase(p.settings);
        } catch (...) {
        }
}
BENCHMARK(OutlineThreeSaves)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Builds the cost items from a filled SQLite project p, with the work types read from p and a
// second database m that holds the name master tables. The filling is not timed; the scans alone
// and the whole build are then each run by fastest().
void CostItemBuild(benchmark::State& state)
{
    platform::Messages::install(std::make_shared<platform::ScriptedMessages>());
    Project p(QStringLiteral("Q80_bench3"));
    Project m(QStringLiteral("Q80_benchM"));
    // One list for all five schema groups below; create() takes from each group the tables it
    // knows.
    const QStringList wanted{"O_仕上拾Ｄ９", "O_仕上拾Ｄ１", "O_建具拾１", "O_建具拾２", "O_木材拾E9", "O_木材拾E1",
                             "オプションＶ２", "オプションＶ４", "オプションＶ５", "O_概要３"};
    for (const auto& list : {schema::takeoffTables(), schema::fittingsTables(), schema::timberTables(), schema::projectOptionTables(),
                             schema::outlineTables()})
        p.create(list, wanted);
    p.create(schema::projectNameTables());
    m.create(schema::nameMasterTables());
    Connection& c = *p.conn;
    // All the rows go into one transaction; in SQLite each insert would otherwise be a transaction
    // of its own, with its own write to disk, and the filling would take far longer.
    c.beginTrans();
    c.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_仕上区分既定値_内部) VALUES (1, 4, 11)"));
    // Floor and finish class both follow room % 5, so a floor always comes with the same class:
    // room 7 gets " 3" and 13, room 10 gets " 1" and 11.
    const char* floors[] = {" 1", " 2", " 3", "GG", "ZZ"};
    // 400 rooms; 50 lines each over 100 cost items x 4 summary codes; 5 classes.
    for (int room = 1; room <= 400; ++room) {
        c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ) VALUES (?, ?, ?)"),
                  {Value(room), Value(floors[room % 5]), Value(11 + room % 5)});
        c.execute(QStringLiteral("INSERT INTO O_木材拾E1 (キー１, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ) VALUES (?, ?, ?)"),
                  {Value(room), Value(floors[room % 5]), Value(11 + room % 5)});
        for (int i = 0; i < 50; ++i)
            c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 振替科目, 集計ｺｰﾄﾞ) VALUES (?, ?, 1, ?, ?)"),
                      {Value(room), Value(i), Value(QStringLiteral("%1").arg(100 + (room * 7 + i) % 100, 3, 10, QLatin1Char('0'))),
                       Value(QStringLiteral("%1").arg(1 + i % 4, 2, 10, QLatin1Char('0')))});
        // Timber items are "400" to "409" and painting items "450" to "459"; the paint name is
        // "OP" on odd lines and empty on even ones, so both cases occur.
        for (int i = 0; i < 12; ++i)
            c.execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材振替科目, 集計コード, 塗装振替科目, 塗装集計コード, 塗装名称) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {Value(room), Value(i), Value(QStringLiteral("4%1").arg(i % 10, 2, 10, QLatin1Char('0'))), Value("01"),
                       Value(QStringLiteral("45%1").arg(i % 10)), Value("02"), Value(i % 2 ? "OP" : "")});
    }
    // Each body brings one row and four accessories, 5,000 rows in all. Body 25 gets the item
    // "305", 内外 "1" and class 11; its accessories have an empty item code and differ in 材料区分, 1 to
    // 4.
    for (int body = 1; body <= 1000; ++body) {
        c.execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, 本体科目コード, 本体集計コード, 内外, 仕上区分ｺｰﾄﾞ) VALUES (?, ?, '01', ?, ?)"),
                  {Value(body), Value(QStringLiteral("3%1").arg(body % 20, 2, 10, QLatin1Char('0'))), Value(body % 2 ? "1" : "0"),
                   Value(11 + body % 5)});
        for (int i = 0; i < 4; ++i)
            c.execute(QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２, 附属科目コード, 附属集計コード, 材料区分) VALUES (?, ?, '', '03', ?)"),
                      {Value(body), Value(i), Value(QString::number(1 + i))});
    }
    // 1,500 outline lines of the first 60 cost items.
    int renban = 0;
    // 60 x 5 x 5 = 1,500 lines, numbered through by renban. Their items "100" to "159" also occur
    // among the finish lines, whose items reach "199", so the existing grid covers only part of
    // them.
    for (int k = 0; k < 60; ++k)
        for (int s = 1; s <= 5; ++s)
            for (int n = 1; n <= 5; ++n)
                c.execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5) "
                                         "VALUES ('A2', ?, ' 20', ?, ?, ?, ' 11')"),
                          {Value(++renban), Value(QString::number(100 + k)), Value(QStringLiteral("  %1").arg(s)),
                           Value(QStringLiteral("  %1").arg(n))});
    c.commitTrans();

    // Read once the option row above is in place, since the type and the default class come from
    // there.
    const modCreateA2Data::Settings st = modCreateA2Data::ReadSettings(c, 0);
    size_t combinations = 0;
    double scans = 0, build = 0;
    for (auto _ : state) {
        // Despite its name, the variable holds the number of source entries read, reported as
        // source_rows; the distinct combinations are counted after the loop.
        scans = fastest([&] { combinations = modCreateA2Data::ReadSources(c, st).size(); });
        // The build reads the sources again, so the scans are part of its time: a ratio of 1.5
        // would mean half the scan time on top for the grid, the work types and the combining.
        build = fastest([&] {
            const auto grid = modCreateA2Data::LoadA2Grid(c, st.type);
            const auto r = modCreateA2Data::Build(st, modCreateA2Data::ReadSources(c, st), grid,
                                                  modCreateA2Data::ReadWorkTypes(c, *m.conn));
            // Uses the result, so that the compiler cannot drop the work as having no effect.
            benchmark::DoNotOptimize(r.grid.size());
        });
    }
    // Counts the combinations apart from the timed runs, by collecting the key of every source
    // entry.
    modCreateA2Data::Collected collected;
    for (const auto& s : modCreateA2Data::ReadSources(c, st))
        collected.add(modCreateA2Data::CombKey(st, s, modCreateA2Data::ReadWorkTypes(c, *m.conn)));
    state.counters["source_rows"] = double(combinations);
    state.counters["combinations"] = double(collected.records().size());
    state.counters["scans_ms"] = scans * 1000;
    state.counters["build_ms"] = build * 1000;
    state.counters["ratio"] = build / scans;
    platform::Messages::install(nullptr);
}
BENCHMARK(CostItemBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QGuiApplication is constructed, which picks its platform plugin then;
    // with "offscreen" the benchmark also runs on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Takes the benchmark library's own flags out of argv, such as a filter, and so has to come
    // before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
