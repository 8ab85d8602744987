// The JX-Transfer import: a generated building-data file of 1,000 rooms ×
// 10 parts with 2,000 openings placed in rooms. The pre-read beside the bare
// decoding and byte split of the same file; the pre-read and the writer's
// ten steps into a fresh empty project beside the same rows copied by bare
// INSERT … SELECT from the written project in one raw transaction (sqlite3;
// on PostgreSQL libpq between the two databases' schemas), the making of the
// empty project not timed; and the making of the empty project (the
// database and its tables from the schema data) on its own, on PostgreSQL
// beside what it stands on: the text that makes the project's tables sent
// once by raw libpq into a new schema, in one transaction, and a bare
// CREATE SCHEMA. With TEV_TEST_PG set the PostgreSQL half runs too. The
// ratios are printed last.
#include "app/schema/databases.h"
#include "bench_times.h"
#include "exchange/outside/jx/jx_writer.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/db/pg_driver.h"
#include "platform/db/sqlite_driver.h"
#include "bare_pg.h"
#include "bench_pg.h"
#include "raw_sqlite.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>


using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

constexpr int kRooms = 1000;
constexpr int kPartsPerRoom = 10;
constexpr int kOpenings = 2000;

QByteArray generatedFile()
{
    QStringList l;
    l << QStringLiteral("[プロジェクト]") << QStringLiteral("1,P,本社ビル新築工事,,,,,,,") << QStringLiteral("[棟]")
      << QStringLiteral("1,A棟,RC,事務所,1,10,1,1500,15000") << QStringLiteral("[仕上下地リスト]");
    for (int f = 1; f <= 20; ++f)
        for (int k = 1; k <= 2; ++k)
            l << QStringLiteral("0,%1,%2,M%3").arg(f).arg(k).arg(f * 2 + k);
    l << QStringLiteral("[部屋情報]");
    for (int r = 1; r <= kRooms; ++r)
        l << QStringLiteral("1,%1,2,,,a,b,%2,事務室%1,2450,24000,36").arg(r).arg(r % 10 + 1, 2);
    l << QStringLiteral("[部位情報]");
    for (int r = 1; r <= kRooms; ++r)
        for (int p = 1; p <= kPartsPerRoom; ++p)
            l << QStringLiteral("1,%1,0,%2,部位%3,%4,%5,24000,2450,36,%6,3,0,0,0")
                     .arg(r)
                     .arg(p * 100, 4, 10, QChar(u'0'))
                     .arg(p)
                     .arg(p % 2)
                     .arg(p % 20 + 1)
                     .arg(p == 2 ? 1 : 0);
    l << QStringLiteral("[建具・開口]");
    for (int o = 1; o <= kOpenings; ++o)
        l << QStringLiteral("1,%1,0,x,%2,x,AW%3,1800,1200,1,M3,0,0,0,1").arg(o).arg(o % 3 ? 1 : 4).arg(o % 50);
    l << QStringLiteral("[建具・開口接続情報]");
    for (int o = 1; o <= kOpenings; ++o)
        l << QStringLiteral("1,x,%1,0,0,%2,0,0,0,x,0").arg(o % kRooms + 1).arg(o);
    l << QStringLiteral("[部材仕様]");
    for (int m = 1; m <= 42; ++m)
        l << QStringLiteral("0,M%1,x,x,仕上材%1,x,規格%1,x,x,㎡,0,x,x,%2,内装工事,,").arg(m).arg(100 + m % 5);
    QByteArray out;
    for (const QString& line : l) {
        out += platform::cp932::encode(line);
        out += "\r\n";
    }
    return out;
}

// With TEV_JX_DUMP set, every table the import writes, dumped to the file
// of that name and `suffix`: each row's columns in order, a table's rows
// sorted by their text (on SQLite with the rowid first, so the order rows
// were written in shows). For comparing what two builds store.
void dumpProject(Connection& c, const char* suffix)
{
    const QString out = qEnvironmentVariable("TEV_JX_DUMP");
    if (out.isEmpty())
        return;
    QFile f(out + QString::fromLatin1(suffix));
    if (!f.open(QIODevice::WriteOnly))
        return;
    const bool sqlite = c.backend() == platform::db::Backend::Sqlite;
    for (const char* t : {"O_共通概要A11", "O_共通概要A12", "O_概要２", "区分名称", "O_概要３", "部位名称", "オプションＶ４",
                          "O_建具拾１", "O_建具拾２", "O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "O_仕上拾Ｄ１", "O_部屋形状", "O_仕上拾Ｄ９"}) {
        auto rs = c.query((sqlite ? QStringLiteral("SELECT rowid, * FROM ") : QStringLiteral("SELECT * FROM ")) + QString::fromUtf8(t));
        QStringList rows;
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const platform::Value v = rs->value(i);
                cells << (v.isNull() ? QStringLiteral("<null>") : QString::number(int(v.type())) + QLatin1Char(':') + v.toDisplayText());
            }
            rows << cells.join(QChar(0x1f));
        }
        rows.sort();
        f.write(QByteArray(t) + " " + QByteArray::number(rows.size()) + "\n" + rows.join(QLatin1Char('\n')).toUtf8() + "\n");
    }
}

struct Fixture {
    QTemporaryDir dir;
    QByteArray file = generatedFile();
    exchange::jx::JxPreRead data;
    exchange::jx::JxCodeConversions codes;
    ConnectionSettings settings(const QString& db) const
    {
        ConnectionSettings s;
        s.database = db;
        s.file = dir.path() + QStringLiteral("/") + db + QStringLiteral(".MDF");
        return s;
    }
    Fixture()
    {
        auto e = make(QStringLiteral("Q80_EMPTY"));
        e.reset();
        exchange::jx::JxReadBytes(file, QStringLiteral("g.csv"), data, nullptr);
        for (const auto& w : data.workTypes)
            codes.workTypes.insert(exchange::jx::JxWorkTypeKey(w.code, w.detailCode), {"01", "010", "101"});
        for (const auto& p : data.partCodes)
            codes.parts.insert(p.code, QStringLiteral("001"));
        for (const QString& u : data.units)
            codes.units.insert(u, QStringLiteral("1"));
        // The written project the bare copy reads.
        QFile::copy(dir.path() + QStringLiteral("/Q80_EMPTY.MDF"), dir.path() + QStringLiteral("/Q80_W.MDF"));
        auto w = Connection::open(settings(QStringLiteral("Q80_W")));
        exchange::jx::Data_Write(*w, data, codes, {true, QDate(2026, 1, 1)});
        dumpProject(*w, ".sqlite");
    }
    std::unique_ptr<Connection> make(const QString& db)
    {
        const ConnectionSettings cs = settings(db);
        platform::db::createDatabase(cs);
        auto c = Connection::open(cs);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, db));
        return c;
    }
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

const char* const kTables[] = {"O_共通概要A11", "O_共通概要A12", "O_概要２", "区分名称",
                               "O_建具拾１", "O_建具拾２", "O_仕上ﾘｽﾄB1", "O_仕上拾Ｄ１", "O_部屋形状", "O_仕上拾Ｄ９"};

void BM_PreRead(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        exchange::jx::JxPreRead d;
        exchange::jx::JxReadBytes(f.file, QStringLiteral("g.csv"), d, nullptr);
        benchmark::DoNotOptimize(d.parts.size());
    }
}

void BM_BareDecodeSplit(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        qsizetype fields = 0;
        for (const QByteArray& line : f.file.split('\n')) {
            const QString text = platform::cp932::decode(line);
            fields += text.split(QLatin1Char(',')).size();
        }
        benchmark::DoNotOptimize(fields);
    }
}

void BM_Import(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.freshProject();
        auto p = Connection::open(f.settings(QStringLiteral("Q80_P")));
        state.ResumeTiming();
        exchange::jx::JxPreRead d;
        exchange::jx::JxReadBytes(f.file, QStringLiteral("g.csv"), d, nullptr);
        exchange::jx::Data_Write(*p, d, f.codes, {true, QDate(2026, 1, 1)});
    }
}

void BM_BareInsertSelect(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.freshProject();
        sqlite3* db = bench::raw::open(f.dir.path() + QStringLiteral("/Q80_P.MDF"));
        bench::raw::exec(db, QStringLiteral("ATTACH DATABASE '") + f.dir.path() + QStringLiteral("/Q80_W.MDF' AS w"));
        state.ResumeTiming();
        bench::raw::exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        for (const char* t : kTables)
            bench::raw::exec(db, QStringLiteral("INSERT INTO \"%1\" SELECT * FROM w.\"%1\" WHERE 1 = 1").arg(QString::fromUtf8(t)));
        bench::raw::exec(db, QStringLiteral("COMMIT"));
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

void BM_CreateEmpty(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(f.dir.path() + QStringLiteral("/Q80_C.MDF"));
        state.ResumeTiming();
        f.make(QStringLiteral("Q80_C")).reset();
    }
}

// The PostgreSQL half: the written project and the fresh targets are
// databases of the test server (schemas of its database).
struct PgFixture {
    QString pid = QString::number(QCoreApplication::applicationPid());
    QString written = QStringLiteral("jxbench_w_") + pid, target = QStringLiteral("jxbench_p_") + pid;
    PgFixture()
    {
        Fixture& f = fixture();
        auto w = fresh(written);
        exchange::jx::Data_Write(*w, f.data, f.codes, {true, QDate(2026, 1, 1)});
        dumpProject(*w, ".pg");
    }
    ~PgFixture()
    {
        for (const QString& n : {written, target}) {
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

void BM_ImportPg(benchmark::State& state)
{
    Fixture& f = fixture();
    PgFixture& g = pgFixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto p = g.fresh(g.target);
        state.ResumeTiming();
        exchange::jx::JxPreRead d;
        exchange::jx::JxReadBytes(f.file, QStringLiteral("g.csv"), d, nullptr);
        exchange::jx::Data_Write(*p, d, f.codes, {true, QDate(2026, 1, 1)});
    }
}

void BM_BareInsertSelectPg(benchmark::State& state)
{
    PgFixture& g = pgFixture();
    for (auto _ : state) {
        state.PauseTiming();
        g.fresh(g.target).reset();
        auto pg = std::make_unique<bench::bare::RawPg>();
        const QByteArray from = pg->schemaOf(g.written), to = pg->schemaOf(g.target);
        state.ResumeTiming();
        pg->exec("BEGIN");
        for (const char* t : kTables)
            pg->exec("INSERT INTO \"" + to + "\".\"" + t + "\" SELECT * FROM \"" + from + "\".\"" + t + "\"");
        pg->exec("COMMIT");
        state.PauseTiming();
        pg.reset();
        state.ResumeTiming();
    }
}

void BM_CreateEmptyPg(benchmark::State& state)
{
    PgFixture& g = pgFixture();
    for (auto _ : state) {
        state.PauseTiming();
        try {
            platform::db::dropDatabase(bench::pgSettings(g.target));
        } catch (...) {
        }
        state.ResumeTiming();
        g.fresh(g.target).reset();
    }
}

// The bare making of the project's tables: their text, as the layer sends
// it, into a new schema by raw libpq in one transaction (the schema's drop
// and making not timed).
void BM_BareTablesPg(benchmark::State& state)
{
    pgFixture();
    const QByteArray schema = "jxbench_bare_" + QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray text = "BEGIN;\n"
                            + platform::db::pgCreateTablesText(schema::databaseLike(schema::kProjectTemplate, QStringLiteral("bare")),
                                                               QString::fromUtf8(schema))
                                  .toUtf8()
                            + "COMMIT";
    bench::bare::RawPg pg;
    pg.exec("SET client_min_messages = warning");
    for (auto _ : state) {
        state.PauseTiming();
        pg.exec("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
        pg.exec("CREATE SCHEMA \"" + schema + "\"");
        state.ResumeTiming();
        pg.exec(text);
    }
    pg.exec("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
}

// The client's share of the making: the text of the project's tables made
// from the schema data, nothing sent.
void BM_TablesTextPg(benchmark::State& state)
{
    const platform::db::DatabaseDef def = schema::databaseLike(schema::kProjectTemplate, QStringLiteral("bare"));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::db::pgCreateTablesText(def, QStringLiteral("jxbench_text")).size());
}

// A bare CREATE SCHEMA (its drop not timed).
void BM_BareCreateSchemaPg(benchmark::State& state)
{
    const QByteArray schema = "jxbench_bare_" + QByteArray::number(QCoreApplication::applicationPid());
    bench::bare::RawPg pg;
    pg.exec("SET client_min_messages = warning");
    for (auto _ : state) {
        state.PauseTiming();
        pg.exec("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
        state.ResumeTiming();
        pg.exec("CREATE SCHEMA \"" + schema + "\"");
    }
    pg.exec("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
}

} // namespace

BENCHMARK(BM_PreRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareDecodeSplit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreateEmpty)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        benchmark::RegisterBenchmark("BM_ImportPg", BM_ImportPg)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_BareInsertSelectPg", BM_BareInsertSelectPg)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_CreateEmptyPg", BM_CreateEmptyPg)->Unit(benchmark::kMillisecond)->Iterations(8);
        benchmark::RegisterBenchmark("BM_BareTablesPg", BM_BareTablesPg)->Unit(benchmark::kMillisecond)->Iterations(8);
        benchmark::RegisterBenchmark("BM_TablesTextPg", BM_TablesTextPg)->Unit(benchmark::kMillisecond)->Iterations(8);
        benchmark::RegisterBenchmark("BM_BareCreateSchemaPg", BM_BareCreateSchemaPg)->Unit(benchmark::kMillisecond)->Iterations(8);
    }
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_PreRead/iterations:5", "BM_BareDecodeSplit/iterations:5");
    reporter.printRatio("BM_Import/iterations:3", "BM_BareInsertSelect/iterations:3");
    reporter.printRatio("BM_ImportPg/iterations:3", "BM_BareInsertSelectPg/iterations:3");
    reporter.printRatio("BM_CreateEmptyPg/iterations:8", "BM_CreateEmpty/iterations:3");
    reporter.printRatio("BM_CreateEmptyPg/iterations:8", "BM_BareTablesPg/iterations:8");
    reporter.printRatio("BM_BareTablesPg/iterations:8", "BM_BareCreateSchemaPg/iterations:8");
    benchmark::Shutdown();
    return 0;
}
