// The docking run on SQLite: a source of 1,000 rooms × 30 lines, 2,000
// finish-list lines and 12 name tables × 500 rows docked into an empty
// project (仕上表, 仕上拾い, 名称追加, no comparison), beside the same rows
// copied by bare INSERT … SELECT across the attached files in one raw
// sqlite3 transaction: the columns the docking writes, named, with the keys
// moved by the offset the docking gives them (see bareCopies). The plain
// `SELECT *` copy into the empty tables is measured beside it for
// reference. And the finish-list comparison of 2,000 lines a side beside
// two bare ordered reads. Each iteration docks into a fresh copy of
// the empty project (the copy is not timed). With TEV_TEST_PG the docking
// and its bare copy on PostgreSQL too (raw libpq on the layer's schemas).
// The ratios are printed last.
#include "app/name_kinds.h"
#include "app/schema/databases.h"
#include "bare_pg.h"
#include "bench_pg.h"
#include "bench_times.h"
#include "exchange/docking/docking_run.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

using platform::Value;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

constexpr int kRooms = 1000;
constexpr int kLinesPerRoom = 30;
constexpr int kListLines = 2000;
constexpr int kNames = 500;

struct Fixture {
    QTemporaryDir dir;
    ConnectionSettings settings(const QString& db) const
    {
        ConnectionSettings s;
        s.database = db;
        s.file = dir.path() + QStringLiteral("/") + db + QStringLiteral(".MDF");
        const QString root = dir.path();
        s.locateDatabase = [root](const QString& name) { return root + QStringLiteral("/") + name + QStringLiteral(".MDF"); };
        return s;
    }
    std::unique_ptr<Connection> make(const QString& db)
    {
        const ConnectionSettings cs = settings(db);
        platform::db::createDatabase(cs);
        auto c = Connection::open(cs);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, db));
        return c;
    }
    Fixture()
    {
        make(QStringLiteral("Q80_EMPTY"));
        auto s = make(QStringLiteral("Q80_S"));
        const auto list = fillSource(*s);
        s.reset();
        // The open project's side of the comparison: the same 2,000 lines.
        auto p = make(QStringLiteral("Q80_CMP"));
        p->beginTrans();
        p->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), listColumns(), list);
        p->commitTrans();
    }
    static QStringList listColumns()
    {
        return {QStringLiteral("キー１"),          QStringLiteral("区分"),          QStringLiteral("仕上表部位ｺｰﾄﾞ"),
                QStringLiteral("仕上表仕上ｺｰﾄﾞ"),  QStringLiteral("枝番"),          QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"),
                QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), QStringLiteral("仕上名称")};
    }
    // The source's rooms, lines, finish list and names; the finish-list rows.
    static std::vector<std::vector<Value>> fillSource(Connection& c)
    {
        Connection* s = &c;
        s->beginTrans();
        std::vector<std::vector<Value>> rooms, lines, list;
        for (int r = 1; r <= kRooms; ++r) {
            rooms.push_back({Value(QStringLiteral("D1")), Value(r), Value(r), Value(r), Value(QStringLiteral("01")),
                             Value(QStringLiteral("%1").arg(r, 3, 10, QChar(u'0'))), Value(QStringLiteral("事務室"))});
            for (int l = 1; l <= kLinesPerRoom; ++l)
                lines.push_back({Value(QStringLiteral("D9")), Value(r), Value(r), Value(1), Value(l), Value(l), Value(QStringLiteral("010")),
                                 Value(QStringLiteral("%1").arg(l, 10, 10, QChar(u'0'))), Value(QStringLiteral("ﾓﾙﾀﾙ金ｺﾞﾃ")),
                                 Value(QStringLiteral("(3.6+0.45)*2.7"))});
        }
        for (int k = 1; k <= kListLines; ++k)
            list.push_back({Value(k), Value(QStringLiteral("B1")), Value(QStringLiteral("010")),
                            Value(QStringLiteral("%1").arg((k + 1) / 2, 10, 10, QChar(u'0'))), Value(2 - k % 2),
                            Value(k % 2 ? QStringLiteral("010") : QString()),
                            Value(k % 2 ? QStringLiteral("%1").arg((k + 1) / 2, 10, 10, QChar(u'0')) : QString()),
                            Value(QStringLiteral("ﾓﾙﾀﾙ金ｺﾞﾃ"))});
        s->bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                      {QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                       QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("部屋ＮＯ"), QStringLiteral("部屋名称")},
                      rooms);
        s->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                      {QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                       QStringLiteral("キー３"), QStringLiteral("枝番"), QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"),
                       QStringLiteral("仕上名称"), QStringLiteral("増減式")},
                      lines);
        s->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), listColumns(), list);
        for (meisho::NameTable t : meisho::allTables()) {
            std::vector<std::vector<Value>> names;
            for (int n = 1; n <= kNames; ++n) {
                // 分類1 and 分類2 are two wide, 分類3 three.
                const QString code = QStringLiteral("%1").arg(n, 3, 10, QChar(u'0'));
                const QString c1 = QStringLiteral("%1").arg(n % 100, 2, 10, QChar(u'0'));
                const QString c2 = QStringLiteral("%1").arg(n / 100, 2, 10, QChar(u'0'));
                names.push_back({Value(QString(QChar(meisho::info(t).codeClass))), Value(c1), Value(c2), Value(code),
                                 Value(QStringLiteral("名称%1").arg(n))});
            }
            s->bulkInsert(meisho::tableName(t),
                          {QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                           QStringLiteral("分類名称")},
                          names);
        }
        s->commitTrans();
        return list;
    }
    // A fresh copy of the empty project as Q80_P.
    void freshProject() const
    {
        const QString target = dir.path() + QStringLiteral("/Q80_P.MDF");
        QFile::remove(target);
        QFile::copy(dir.path() + QStringLiteral("/Q80_EMPTY.MDF"), target);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_DockingRun(benchmark::State& state)
{
    Fixture& f = fixture();
    docking::Choice c;
    c.parts[docking::kSiageList] = c.parts[docking::kSiageHiroi] = true;
    c.names = true;
    c.listCheckOff = true;
    for (auto _ : state) {
        state.PauseTiming();
        f.freshProject();
        auto p = Connection::open(f.settings(QStringLiteral("Q80_P")));
        auto s = Connection::open(f.settings(QStringLiteral("Q80_S")));
        state.ResumeTiming();
        docking::DockingRun run(*p, QStringLiteral("Q80_S"), *s);
        const docking::Outcome o = run.run(c);
        if (!o.ok)
            state.SkipWithError(o.message.toStdString().c_str());
    }
}

void rawExec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
        sqlite3_free(err);
    }
}

// The rows the docking writes, copied bare: INSERT INTO t (<the columns
// the docking writes>) SELECT <the same, the keys moved by the offset> FROM
// <source>.t, one statement a table. A docked room cannot keep its source
// key when the open project has rooms of its own, so every key column the
// docking renumbers is moved past the open project's largest key, as the
// docking moves it; here the open project is empty, so the offset is its
// largest key, 0. A plain `SELECT *` into an empty table of the same layout
// would let SQLite copy the records and index entries page by page, a path
// no copy that renumbers a key or leaves a column to its default can take.
// `into` and `from` are the qualifiers of the two databases.
std::vector<QByteArray> bareCopies(long long offset, const QString& into, const QString& from)
{
    const auto tableColumns = [](const QString& table) {
        QStringList cols;
        for (const auto& t : schema::systemDatabase(schema::kProjectTemplate)->def.tables)
            if (t.name == table)
                for (const auto& c : t.columns)
                    cols << c.name;
        return cols;
    };
    const auto copy = [&](const QString& table, const QStringList& columns, const QStringList& keys) {
        QStringList target, exprs;
        for (const QString& c : columns) {
            target << QStringLiteral("\"%1\"").arg(c);
            exprs << (keys.contains(c) ? QStringLiteral("\"%1\" + %2").arg(c).arg(offset) : QStringLiteral("\"%1\"").arg(c));
        }
        return QStringLiteral("INSERT INTO %1\"%2\" (%3) SELECT %4 FROM \"%5\".\"%2\"")
            .arg(into.isEmpty() ? QString() : QStringLiteral("\"%1\".").arg(into), table, target.join(QStringLiteral(", ")),
                 exprs.join(QStringLiteral(", ")), from)
            .toUtf8();
    };
    std::vector<QByteArray> statements;
    // The rooms: every column but the record lock's; key and position moved.
    QStringList rooms = tableColumns(QStringLiteral("O_仕上拾Ｄ１"));
    rooms.removeAll(QStringLiteral("LOGIN"));
    rooms.removeAll(QStringLiteral("排他区分"));
    statements.push_back(copy(QStringLiteral("O_仕上拾Ｄ１"), rooms, {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("連番")}));
    // The lines: the line columns, the room's key in both its columns.
    QStringList lines = tableColumns(QStringLiteral("O_仕上拾Ｄ９"));
    lines.removeAll(QStringLiteral("ＳＥＱＮＯ"));
    lines.removeAll(QStringLiteral("ＳＥＱＮＯＳｕｂ"));
    statements.push_back(copy(QStringLiteral("O_仕上拾Ｄ９"), lines, {QStringLiteral("キー１"), QStringLiteral("連番Ｄ１")}));
    // The finish list: the current layout's columns, without the detail
    // codes and the summaries' edit flags; the key moved.
    QStringList list;
    for (const QString& c : tableColumns(QStringLiteral("O_仕上ﾘｽﾄB1")))
        if (!c.startsWith(QStringLiteral("細目")) && !c.endsWith(QStringLiteral("編集ﾌﾗｸﾞ")) && c != QStringLiteral("SEQNO"))
            list << c;
    statements.push_back(copy(QStringLiteral("O_仕上ﾘｽﾄB1"), list, {QStringLiteral("キー１")}));
    // The names: code class, codes and name.
    for (meisho::NameTable t : meisho::allTables())
        statements.push_back(copy(meisho::tableName(t),
                                  {QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                                   QStringLiteral("分類名称")},
                                  {}));
    return statements;
}

// The same tables by `SELECT *` into the empty ones (for reference only).
std::vector<QByteArray> selectStarCopies(const QString& into, const QString& from)
{
    QStringList tables{QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上ﾘｽﾄB1")};
    for (meisho::NameTable t : meisho::allTables())
        tables << meisho::tableName(t);
    std::vector<QByteArray> statements;
    for (const QString& t : tables)
        statements.push_back(QStringLiteral("INSERT INTO %1\"%2\" SELECT * FROM \"%3\".\"%2\"")
                                 .arg(into.isEmpty() ? QString() : QStringLiteral("\"%1\".").arg(into), t, from)
                                 .toUtf8());
    return statements;
}

// The statements in one raw sqlite3 transaction on a fresh copy of the
// empty project with the source attached (the copy and the attach untimed).
void timeRawCopies(benchmark::State& state, const std::vector<QByteArray>& statements)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.freshProject();
        sqlite3* db = nullptr;
        sqlite3_open_v2((f.dir.path() + QStringLiteral("/Q80_P.MDF")).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        platform::db::registerSqliteFunctions(db);
        const QByteArray attach = "ATTACH DATABASE '" + (f.dir.path() + QStringLiteral("/Q80_S.MDF")).toUtf8() + "' AS s";
        rawExec(db, attach.constData());
        state.ResumeTiming();
        rawExec(db, "BEGIN IMMEDIATE");
        for (const QByteArray& sql : statements)
            rawExec(db, sql.constData());
        rawExec(db, "COMMIT");
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

void BM_BareInsertSelect(benchmark::State& state) { timeRawCopies(state, bareCopies(0, QString(), QStringLiteral("s"))); }

void BM_BareSelectStar(benchmark::State& state) { timeRawCopies(state, selectStarCopies(QString(), QStringLiteral("s"))); }

void BM_Comparison(benchmark::State& state)
{
    Fixture& f = fixture();
    auto p = Connection::open(f.settings(QStringLiteral("Q80_CMP")));
    auto s = Connection::open(f.settings(QStringLiteral("Q80_S")));
    docking::DockingRun run(*p, QStringLiteral("Q80_S"), *s);
    for (auto _ : state) {
        const auto rows = run.ChkD_SListCode_B1();
        benchmark::DoNotOptimize(rows.size());
    }
}

void BM_BareOrderedReads(benchmark::State& state)
{
    Fixture& f = fixture();
    sqlite3* db = nullptr;
    sqlite3_open_v2((f.dir.path() + QStringLiteral("/Q80_CMP.MDF")).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    const QByteArray attach = "ATTACH DATABASE '" + (f.dir.path() + QStringLiteral("/Q80_S.MDF")).toUtf8() + "' AS s";
    rawExec(db, attach.constData());
    for (auto _ : state) {
        long long n = 0;
        for (const char* sql : {"SELECT * FROM \"O_仕上ﾘｽﾄB1\" a LEFT JOIN \"O_仕上ﾘｽﾄB2\" b ON b.\"部位コード\" = a.\"仕上表部位ｺｰﾄﾞ\" "
                                "AND b.\"仕上コード\" = a.\"仕上表仕上ｺｰﾄﾞ\" AND b.\"枝番\" = a.\"枝番\" ORDER BY a.\"仕上表部位ｺｰﾄﾞ\", "
                                "a.\"仕上表仕上ｺｰﾄﾞ\", a.\"枝番\"",
                                "SELECT * FROM s.\"O_仕上ﾘｽﾄB1\" a LEFT JOIN s.\"O_仕上ﾘｽﾄB2\" b ON b.\"部位コード\" = a.\"仕上表部位ｺｰﾄﾞ\" "
                                "AND b.\"仕上コード\" = a.\"仕上表仕上ｺｰﾄﾞ\" AND b.\"枝番\" = a.\"枝番\" ORDER BY a.\"仕上表部位ｺｰﾄﾞ\", "
                                "a.\"仕上表仕上ｺｰﾄﾞ\", a.\"枝番\""}) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    n += sqlite3_column_bytes(st, i);
            sqlite3_finalize(st);
        }
        benchmark::DoNotOptimize(n);
    }
    sqlite3_close(db);
}

// The PostgreSQL half: source and open project are databases of the test
// server (schemas of its database); the open project is made empty again
// before each iteration (not timed).
struct PgFixture {
    QString pid = QString::number(QCoreApplication::applicationPid());
    QString source = QStringLiteral("dockbench_s_") + pid, target = QStringLiteral("dockbench_p_") + pid;
    PgFixture() { Fixture::fillSource(*fresh(source)); }
    ~PgFixture()
    {
        for (const QString& n : {source, target}) {
            try {
                platform::db::dropDatabase(bench::pgSettings(n));
            } catch (...) {
            }
        }
    }
    static std::unique_ptr<Connection> fresh(const QString& name)
    {
        auto c = Connection::open(bench::freshBenchDatabase(platform::db::Backend::Postgres, QString(), name));
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
        return c;
    }
};

PgFixture& pgFixture()
{
    static PgFixture f;
    return f;
}

void BM_DockingRunPg(benchmark::State& state)
{
    PgFixture& g = pgFixture();
    docking::Choice c;
    c.parts[docking::kSiageList] = c.parts[docking::kSiageHiroi] = true;
    c.names = true;
    c.listCheckOff = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto p = g.fresh(g.target);
        auto s = Connection::open(bench::pgSettings(g.source));
        state.ResumeTiming();
        docking::DockingRun run(*p, g.source, *s);
        const docking::Outcome o = run.run(c);
        if (!o.ok)
            state.SkipWithError(o.message.toStdString().c_str());
    }
}

// The statements in one raw libpq transaction into the emptied open
// project; `make` gives them from the two schemas' names.
template <typename Make> void timeRawCopiesPg(benchmark::State& state, Make make)
{
    PgFixture& g = pgFixture();
    for (auto _ : state) {
        state.PauseTiming();
        g.fresh(g.target).reset();
        auto pg = std::make_unique<bench::bare::RawPg>();
        const std::vector<QByteArray> statements = make(QString::fromUtf8(pg->schemaOf(g.target)), QString::fromUtf8(pg->schemaOf(g.source)));
        state.ResumeTiming();
        pg->exec("BEGIN");
        for (const QByteArray& sql : statements)
            pg->exec(sql);
        pg->exec("COMMIT");
        state.PauseTiming();
        pg.reset();
        state.ResumeTiming();
    }
}

void BM_BareInsertSelectPg(benchmark::State& state)
{
    timeRawCopiesPg(state, [](const QString& into, const QString& from) { return bareCopies(0, into, from); });
}

void BM_BareSelectStarPg(benchmark::State& state) { timeRawCopiesPg(state, selectStarCopies); }

} // namespace

BENCHMARK(BM_DockingRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareSelectStar)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Comparison)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareOrderedReads)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        benchmark::RegisterBenchmark("BM_DockingRunPg", BM_DockingRunPg)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_BareInsertSelectPg", BM_BareInsertSelectPg)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_BareSelectStarPg", BM_BareSelectStarPg)->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_DockingRun/iterations:3", "BM_BareInsertSelect/iterations:3");
    reporter.printRatio("BM_DockingRun/iterations:3", "BM_BareSelectStar/iterations:3");
    reporter.printRatio("BM_Comparison/iterations:5", "BM_BareOrderedReads/iterations:5");
    reporter.printRatio("BM_DockingRunPg/iterations:3", "BM_BareInsertSelectPg/iterations:3");
    reporter.printRatio("BM_DockingRunPg/iterations:3", "BM_BareSelectStarPg/iterations:3");
    benchmark::Shutdown();
    return 0;
}
