// The conversions of older data. The optical-reader text of 20,000 records
// (1,000 rooms of one D1 and twelve D9 lines, 4,000 finish-list lines, 3,000
// fittings) read into fresh work tables in one transaction, beside the bare
// operation it stands on: the decoding of the same bytes and a raw insert of
// the same work rows (sqlite3 prepared statements, one transaction). The
// making of the database and its work tables is not timed. Then the six
// steps of the conversion over those work rows (fittings into the flat
// table and into bodies and surroundings, finish list, rooms, take-off
// lines, outline with timber) in one transaction on a project made from the
// empty template, beside the raw insert of the rows they write (the same
// rows, taken from a converted project, into an empty one, one
// transaction). With TEV_TEST_PG set the same two on PostgreSQL, the bare
// operations there INSERT … SELECT of the same rows from a filled schema
// (libpq). The ratios are printed last.
//
// The conversions of files of versions 1 and 2, over the Ver.2 file of the
// calculation benchmark project (2,000 rooms x 60 lines) as the Ver.2
// output writes it:
// - JetCopy: that file as a Jet 3 database (the tests' writer) copied into
//   SQLite by the Jet reader (the copy program started as the program starts
//   it); bare: mdb-export of every table to /dev/null, one after the other.
//   Bar 2.
// - V2Conversion: the import steps of the Ver.2 conversion from the work
//   copy into a fresh project file from the template (twenty table copies,
//   the finish list, rooms, lines and timber with new keys, options,
//   cost-item structure, fittings into bodies and surroundings, master
//   names, version row, the exterior fix and the fittings' display
//   formulas with the finish list's detail items) in one transaction;
//   bare: raw sqlite3 ATTACH and one INSERT ... SELECT of the shared columns
//   per table of the same tables into another fresh copy, in one
//   transaction. Bar 3.
// - V2ConversionPg (with TEV_TEST_PG set): the same conversion into a
//   project on the PostgreSQL server; bare: raw libpq INSERT ... SELECT of
//   the same tables from a project converted before on that server, in one
//   transaction. Bar 3.
// Each pair runs in turns and keeps its best time; the ratio is the counter
// "ratio".

#include "app/schema/databases.h"
#include "app/schema/legacy_tables.h"
#include "bare_pg.h"
#include "bench_pg.h"
#include "bench_times.h"
#include "calc_bench_project.h"
#include "exchange/legacy/ocr_codes.h"
#include "exchange/legacy/ocr_finishlist.h"
#include "exchange/legacy/ocr_fittings.h"
#include "exchange/legacy/ocr_outline.h"
#include "exchange/legacy/ocr_takeoff.h"
#include "exchange/legacy/ocr_text.h"
#include "exchange/legacy/ocr_work.h"
#include "exchange/legacy/tategu_c1.h"
#include "exchange/legacy/tategu_rebuild.h"
#include "exchange/legacy/ver2_conversion.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/jet/jet_file.h"
#include "platform/messages.h"
#include "raw_sqlite.h"
#include "support/jet3_writer.h"
#include "worktransfer/table_move.h"
#include "worktransfer/v2_import.h"
#include "worktransfer/v2_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <sqlite3.h>


using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

constexpr int kRooms = 1000;
constexpr int kLinesPerRoom = 12;
constexpr int kFinishLines = 4000;
constexpr int kFittings = 3000;

QString ocrBenchLine(const QString& kind, std::initializer_list<std::pair<int, QString>> fields)
{
    QString l = kind + QString(78, u' ');
    for (const auto& [pos, text] : fields)
        l.replace(pos - 1, text.size(), text);
    return l;
}

QByteArray ocrBenchFile()
{
    QByteArray out;
    auto add = [&](const QString& l) {
        out += platform::cp932::encode(l);
        out += "\r\n";
    };
    add(ocrBenchLine(QStringLiteral("A1"), {{3, QStringLiteral("1")}, {11, QStringLiteral("本社ビル新築工事")}}));
    for (int i = 0; i < kFinishLines; ++i)
        add(ocrBenchLine(QStringLiteral("B1"), {{3, QStringLiteral("%1%2").arg(i % 6 + 1, 3).arg(i / 6 + 1, 3)},
                                                {15, QStringLiteral("010%1").arg(i % 100, 3, 10, QChar(u'0'))},
                                                {31, QStringLiteral("ﾌﾛｰﾘﾝｸﾞ")},
                                                {58, QStringLiteral("  1.50")}}));
    for (int i = 0; i < kFittings; ++i)
        add(ocrBenchLine(QStringLiteral("C1"), {{3, QStringLiteral("AW-%1").arg(i)},
                                                {24, QStringLiteral("1")},
                                                {25, QStringLiteral("   900")},
                                                {42, QStringLiteral("0101001")}}));
    for (int r = 0; r < kRooms; ++r) {
        add(ocrBenchLine(QStringLiteral("D1"), {{3, QStringLiteral(" 1")},
                                                {7, QStringLiteral("%1").arg(r % 1000, 3)},
                                                {15, QStringLiteral("001")},
                                                {21, QStringLiteral("  350  400")},
                                                {42, QStringLiteral("  250 60")}}));
        for (int l = 0; l < kLinesPerRoom; ++l)
            add(ocrBenchLine(QStringLiteral("D9"), {{3, l % 3 ? QStringLiteral("      ") : QStringLiteral("  1  1")},
                                                    {10, QStringLiteral("ﾒﾓ")},
                                                    {20, QStringLiteral("A*B-1.5*%1").arg(l)}}));
    }
    return out;
}

const QByteArray& benchFile()
{
    static const QByteArray bytes = ocrBenchFile();
    return bytes;
}

struct OcrBenchDb {
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> c;
    QString textPath;
    explicit OcrBenchDb(int n)
    {
        settings.backend = platform::db::Backend::Sqlite;
        settings.database = QStringLiteral("Q80_OCR");
        settings.file = dir.filePath(QStringLiteral("ocr%1.db").arg(n));
        settings.createIfMissing = true;
        c = Connection::open(settings);
        exchange::legacy::CreateTableOCR_Main(*c, exchange::legacy::OcrWorkTables::Create);
        textPath = dir.filePath(QStringLiteral("OCRDATA.TXT"));
        QFile f(textPath);
        f.open(QIODevice::WriteOnly);
        f.write(benchFile());
    }
};

void BM_OcrRead(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<OcrBenchDb>(++n);
        state.ResumeTiming();
        db->c->beginWriteTrans();
        const auto out = TransferModule::OcrText_Read(*db->c, db->textPath, exchange::legacy::OcrEmptying::Keep,
                                                      exchange::legacy::OcrSource::ReaderText);
        db->c->commitTrans();
        state.PauseTiming();
        if (!out.ok || out.rows != 1 + kFinishLines + kFittings + kRooms * (1 + kLinesPerRoom))
            state.SkipWithError("read failed");
        db.reset();
        state.ResumeTiming();
    }
}

// The bare operation: the decoding of the file's bytes and the raw insert
// of the same work rows.
void BM_OcrBareDecodeInsert(benchmark::State& state)
{
    const TransferModule::OcrReadResult parsed = TransferModule::OcrText_Parse(benchFile());
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<OcrBenchDb>(++n);
        db->c.reset();
        sqlite3* h = bench::raw::open(db->settings.file);
        state.ResumeTiming();
        QFile f(db->textPath);
        f.open(QIODevice::ReadOnly);
        const QString text = platform::cp932::decode(f.readAll());
        benchmark::DoNotOptimize(text.size());
        bench::raw::exec(h, QStringLiteral("BEGIN IMMEDIATE"));
        for (const auto& t : parsed.tables) {
            if (t.rows.empty())
                continue;
            QStringList q, marks;
            for (const QString& c : t.columns) {
                q << u'"' + c + u'"';
                marks << QStringLiteral("?");
            }
            bench::raw::Stmt st(h, QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(t.table, q.join(u','), marks.join(u',')));
            for (const auto& row : t.rows) {
                for (size_t i = 0; i < row.size(); ++i) {
                    if (row[i].isText()) {
                        const QString& s = row[i].asText();
                        sqlite3_bind_text16(st.st, int(i + 1), s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                    } else {
                        sqlite3_bind_int64(st.st, int(i + 1), row[i].toInt());
                    }
                }
                bench::raw::check(h, sqlite3_step(st.st), SQLITE_DONE, "insert");
                sqlite3_reset(st.st);
            }
        }
        bench::raw::exec(h, QStringLiteral("COMMIT"));
        state.PauseTiming();
        sqlite3_close(h);
        db.reset();
        state.ResumeTiming();
    }
}

// A project from the empty template (and the masters the steps read), the
// work tables filled, and the list of the tables the steps write.
struct OcrStepsBench {
    QTemporaryDir dir;
    std::unique_ptr<Connection> names, symbols, settings;
    static inline const QStringList written{
        QStringLiteral("O_建具拾C1"),   QStringLiteral("O_建具拾１"),   QStringLiteral("O_建具拾２"),
        QStringLiteral("O_仕上ﾘｽﾄB1"),  QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９"),
        QStringLiteral("O_共通概要A11"), QStringLiteral("O_共通概要A12"), QStringLiteral("O_建物科目A2"),
        QStringLiteral("O_概要３"),     QStringLiteral("O_木材拾E1"),   QStringLiteral("O_木材拾E9"),
        QStringLiteral("科目設定")};
    ConnectionSettings settingsOf(const QString& db) const
    {
        ConnectionSettings cs;
        cs.database = db;
        cs.file = dir.filePath(db + QStringLiteral(".db"));
        cs.createIfMissing = true;
        return cs;
    }
    std::unique_ptr<Connection> make(const QString& db, const char16_t* like)
    {
        auto c = Connection::open(settingsOf(db));
        schema::createDatabase(*c, schema::databaseLike(like, db));
        return c;
    }
    OcrStepsBench()
    {
        make(QStringLiteral("Q80_EMPTY"), schema::kProjectTemplate).reset();
        names = make(QStringLiteral("names"), schema::kNameMasterTemplate);
        names->beginWriteTrans();
        for (int i = 1; i <= 999; ++i)
            names->execute(QStringLiteral("INSERT INTO 材料名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('8', '20', '010', ?, ?)"),
                           {QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("材料%1").arg(i)});
        names->commitTrans();
        symbols = make(QStringLiteral("symbols"), schema::kCostItemSymbols);
        settings = make(QStringLiteral("settings"), schema::kCostItemSettings);
    }
    // A copy of the empty project with the work tables filled.
    std::unique_ptr<Connection> project(const QString& name, bool withWork)
    {
        QFile::remove(dir.filePath(name + QStringLiteral(".db")));
        QFile::copy(dir.filePath(QStringLiteral("Q80_EMPTY.db")), dir.filePath(name + QStringLiteral(".db")));
        auto c = Connection::open(settingsOf(name));
        if (withWork) {
            exchange::legacy::CreateTableOCR_Main(*c, exchange::legacy::OcrWorkTables::Create);
            TransferModule::OcrText_Write(*c, TransferModule::OcrText_Parse(benchFile()),
                                          exchange::legacy::OcrEmptying::Keep);
        }
        return c;
    }
    void steps(Connection& c)
    {
        using namespace exchange::legacy;
        OcrKamokuCodes codes(*symbols);
        c.beginWriteTrans();
        OcrTrans_TateguCode(c, *names, codes, OcrRoad{});
        TateguC1_Rebuild(c, TateguC1Road::OpticalReader);
        OcrTrans_SiageList(c, *names, codes, OcrRoad{});
        OcrTrans_SiageD1(c, *names, OcrRoad{});
        OcrTrans_SiageD9(c);
        OcrTrans_Gaiyo(c, *names, *settings, codes, OcrRoad{});
        c.commitTrans();
    }
};

OcrStepsBench& stepsBench()
{
    static OcrStepsBench b;
    return b;
}

void BM_OcrSteps(benchmark::State& state)
{
    auto& b = stepsBench();
    for (auto _ : state) {
        state.PauseTiming();
        auto c = b.project(QStringLiteral("steps"), true);
        state.ResumeTiming();
        b.steps(*c);
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}

// The bare operation: the rows the steps write, inserted raw.
void BM_OcrStepsBareInsert(benchmark::State& state)
{
    auto& b = stepsBench();
    {
        auto c = b.project(QStringLiteral("done"), true);
        b.steps(*c);
    }
    sqlite3* from = bench::raw::open(b.dir.filePath(QStringLiteral("done.db")));
    std::vector<std::unique_ptr<bench::raw::Rows>> rows;
    long long n = 0;
    for (const QString& t : OcrStepsBench::written) {
        rows.push_back(bench::raw::take(from, t, QStringLiteral("1 = 1")));
        n += (long long)rows.back()->rows.size();
    }
    sqlite3_close(from);
    state.counters["rows"] = double(n);
    for (auto _ : state) {
        state.PauseTiming();
        b.project(QStringLiteral("bare"), false).reset();
        sqlite3* h = bench::raw::open(b.dir.filePath(QStringLiteral("bare.db")));
        state.ResumeTiming();
        bench::raw::exec(h, QStringLiteral("BEGIN IMMEDIATE"));
        for (const auto& r : rows) {
            bench::raw::Stmt st(h, r->insertSql());
            bench::raw::insertAll(h, *r, st.st);
        }
        bench::raw::exec(h, QStringLiteral("COMMIT"));
        state.PauseTiming();
        sqlite3_close(h);
        state.ResumeTiming();
    }
}

// PostgreSQL: fresh projects from the empty template on the test server;
// the read work rows and a converted project kept to copy from.
struct OcrPgBench {
    QString pid = QString::number(QCoreApplication::applicationPid());
    QString target = QStringLiteral("ocrbench_t_") + pid, filled = QStringLiteral("ocrbench_f_") + pid,
            done = QStringLiteral("ocrbench_d_") + pid;
    static std::unique_ptr<Connection> fresh(const QString& name)
    {
        auto c = Connection::open(bench::freshBenchDatabase(platform::db::Backend::Postgres, QString(), name));
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
        return c;
    }
    OcrPgBench()
    {
        auto f = fresh(filled);
        exchange::legacy::CreateTableOCR_Main(*f, exchange::legacy::OcrWorkTables::Create);
        TransferModule::OcrText_Write(*f, TransferModule::OcrText_Parse(benchFile()),
                                      exchange::legacy::OcrEmptying::Keep);
        auto d = fresh(done);
        exchange::legacy::CreateTableOCR_Main(*d, exchange::legacy::OcrWorkTables::Create);
        TransferModule::OcrText_Write(*d, TransferModule::OcrText_Parse(benchFile()),
                                      exchange::legacy::OcrEmptying::Keep);
        stepsBench().steps(*d);
    }
    ~OcrPgBench()
    {
        for (const QString& n : {target, filled, done}) {
            try {
                platform::db::dropDatabase(bench::pgSettings(n));
            } catch (...) {
            }
        }
    }
    // The rows of `tables`, copied raw from `from` into the target.
    void bareCopy(const QString& from, const QStringList& tables)
    {
        auto pg = std::make_unique<bench::bare::RawPg>();
        const QByteArray f = pg->schemaOf(from), t = pg->schemaOf(target);
        pg->exec("BEGIN");
        for (const QString& table : tables)
            pg->exec("INSERT INTO \"" + t + "\".\"" + table.toUtf8() + "\" SELECT * FROM \"" + f + "\".\"" + table.toUtf8() + "\"");
        pg->exec("COMMIT");
    }
};

OcrPgBench& pgBench()
{
    static OcrPgBench b;
    return b;
}

QStringList ocrWorkTableNames()
{
    QStringList out;
    for (const auto& t : schema::ocrWorkTables())
        out << t.name;
    return out;
}

void BM_OcrReadPg(benchmark::State& state)
{
    auto& g = pgBench();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OCRDATA.TXT"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(benchFile());
    f.close();
    for (auto _ : state) {
        state.PauseTiming();
        auto c = g.fresh(g.target);
        exchange::legacy::CreateTableOCR_Main(*c, exchange::legacy::OcrWorkTables::Create);
        state.ResumeTiming();
        c->beginWriteTrans();
        TransferModule::OcrText_Read(*c, path, exchange::legacy::OcrEmptying::Keep,
                                     exchange::legacy::OcrSource::ReaderText);
        c->commitTrans();
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}

void BM_OcrBareDecodeInsertPg(benchmark::State& state)
{
    auto& g = pgBench();
    const QStringList tables = ocrWorkTableNames();
    for (auto _ : state) {
        state.PauseTiming();
        auto c = g.fresh(g.target);
        exchange::legacy::CreateTableOCR_Main(*c, exchange::legacy::OcrWorkTables::Create);
        c.reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(platform::cp932::decode(benchFile()).size());
        g.bareCopy(g.filled, tables);
    }
}

void BM_OcrStepsPg(benchmark::State& state)
{
    auto& g = pgBench();
    for (auto _ : state) {
        state.PauseTiming();
        auto c = g.fresh(g.target);
        exchange::legacy::CreateTableOCR_Main(*c, exchange::legacy::OcrWorkTables::Create);
        TransferModule::OcrText_Write(*c, TransferModule::OcrText_Parse(benchFile()),
                                      exchange::legacy::OcrEmptying::Keep);
        state.ResumeTiming();
        stepsBench().steps(*c);
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}

void BM_OcrStepsBareInsertPg(benchmark::State& state)
{
    auto& g = pgBench();
    for (auto _ : state) {
        state.PauseTiming();
        g.fresh(g.target).reset();
        state.ResumeTiming();
        g.bareCopy(g.done, OcrStepsBench::written);
    }
}

} // namespace

BENCHMARK(BM_OcrSteps)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OcrStepsBareInsert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OcrRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OcrBareDecodeInsert)->Unit(benchmark::kMillisecond)->Iterations(5);

namespace {

using platform::db::Connection;

QTemporaryDir& legacyBenchDir()
{
    static QTemporaryDir d;
    return d;
}

double legacySeconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The empty project template as a file, made once; copies of it are the
// fresh projects.
const QString& templateFile()
{
    static const QString file = [] {
        const QString f = legacyBenchDir().path() + QStringLiteral("/template.db");
        auto cs = bench::benchDatabase(platform::db::Backend::Sqlite, legacyBenchDir().path(), QStringLiteral("template"));
        auto c = Connection::open(cs);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_BENCH")));
        c->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (0)"));
        c->close();
        return f;
    }();
    return file;
}

// The unit master as a file, made once from its template.
Connection& units()
{
    static const std::unique_ptr<Connection> c = [] {
        auto cs = bench::benchDatabase(platform::db::Backend::Sqlite, legacyBenchDir().path(), QStringLiteral("Q80_単位ﾏｽﾀｰ"));
        auto u = Connection::open(cs);
        schema::createDatabase(*u, schema::databaseLike(schema::kUnitMaster, QStringLiteral("Q80_単位ﾏｽﾀｰ")));
        return u;
    }();
    return *c;
}

QString freshProjectFile(const QString& name)
{
    const QString f = legacyBenchDir().path() + u'/' + name + QStringLiteral(".db");
    QFile::remove(f);
    QFile::remove(f + QStringLiteral("-wal"));
    QFile::remove(f + QStringLiteral("-shm"));
    QFile::copy(templateFile(), f);
    return f;
}

std::unique_ptr<Connection> openFile(const QString& file, const QString& name)
{
    platform::db::ConnectionSettings cs;
    cs.backend = platform::db::Backend::Sqlite;
    cs.file = file;
    cs.database = name;
    return Connection::open(cs);
}

// The Ver.2 file of the calculation benchmark project, written once.
const QString& v2File()
{
    static const QString file = [] {
        platform::Messages::install(std::make_shared<platform::ScriptedMessages>());
        const QString project = freshProjectFile(QStringLiteral("Q80_BENCH"));
        auto c = openFile(project, QStringLiteral("Q80_BENCH"));
        bench::calcproject::fillProject(*c);
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプション")).toInt() == 0)
            c->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ) VALUES ('Q80_名称ﾏｽﾀｰ', 'Q80_単位ﾏｽﾀｰ')"));
        const QString f = mdlConvert::Job_V2DataOut(*c, QStringLiteral("Q80_BENCH"), legacyBenchDir().path() + QStringLiteral("/v2"));
        c->close();
        if (f.isEmpty())
            std::fprintf(stderr, "the Ver.2 output failed\n");
        return f;
    }();
    return file;
}

const QString& jetFile()
{
    static const QString file = [] {
        const QString f = legacyBenchDir().path() + QStringLiteral("/v2.mdb");
        testsupport::jet3::WriteFile(f, testsupport::jet3::TablesOfSqlite(v2File()));
        return f;
    }();
    return file;
}

QStringList jetTables(const QString& jet)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP932"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), jet});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

double bareMdbExport(const QString& jet, const QStringList& tables)
{
    return legacySeconds([&] {
        for (const QString& t : tables) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP932"));
            p.setProcessEnvironment(env);
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(QStringLiteral("mdb-export"), {jet, t});
            p.waitForFinished(-1);
        }
    });
}

void BM_JetCopy(benchmark::State& state)
{
    const QString jet = jetFile();
    const QStringList tables = jetTables(jet);
    const QString out = legacyBenchDir().path() + QStringLiteral("/copy.db");
    double best = 1e9, bare = 1e9;
    for (auto _ : state) {
        best = std::min(best, legacySeconds([&] { platform::jet::CopyJetToSqlite(jet, out); }));
        bare = std::min(bare, bareMdbExport(jet, tables));
    }
    state.counters["copy_s"] = best;
    state.counters["bare_s"] = bare;
    state.counters["ratio"] = best / bare;
    state.counters["tables"] = double(tables.size());
    state.counters["jet_MB"] = double(QFileInfo(jet).size()) / 1e6;
}
BENCHMARK(BM_JetCopy)->Iterations(5)->Unit(benchmark::kMillisecond);

// The tables the conversion fills, those of the file it reads.
QStringList convertedTables(Connection& source)
{
    QStringList out;
    for (const QString& t : Frm_Ver2_T::V2TableList())
        if (source.tableExists(t))
            out << t;
    for (const char16_t* t : {u"O_仕上ﾘｽﾄB1", u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_木材拾E1", u"O_木材拾E9"})
        out << QString::fromUtf16(t);
    return out;
}

// A project on the PostgreSQL test server made from the empty template (as
// the SQLite template file, with its options row).
std::unique_ptr<Connection> freshPgProject(const QString& name)
{
    auto c = Connection::open(bench::freshBenchDatabase(platform::db::Backend::Postgres, QString(), name));
    schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
    c->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (0)"));
    return c;
}

// The conversion's steps from the work copy into `target`, one transaction.
void v2ConversionSteps(Connection& source, Connection& target)
{
    worktransfer::TableMover mover(source, target);
    target.beginWriteTrans();
    Frm_Ver2_T::OldData_Imp_Proc(source, target, mover, platform::Messages::current());
    Frm_Ver2_T::V2Trans_TateguC1(target);
    Frm_Ver2_T::V2Trans_MstName(target);
    Frm_Ver2_T::V2Trans_Version(target);
    QString exterior;
    modVer3Conv::GaibuKeijo_Clear(target, &exterior);
    modVer3Conv::Tategu_HyojiSikiSet(target, units());
    target.commitTrans();
}

double bareInsertSelect(const QString& work, const QStringList& tables)
{
    const QString target = freshProjectFile(QStringLiteral("Q80_BARE"));
    auto src = openFile(work, QStringLiteral("work"));
    auto dst = openFile(target, QStringLiteral("Q80_BARE"));
    std::vector<QString> statements;
    for (const QString& t : tables) {
        const auto [inSource, inTarget] = bench::calcproject::sharedColumns(*src, t, *dst, t);
        statements.push_back(QStringLiteral("DELETE FROM \"%1\"; INSERT INTO \"%1\" (%2) SELECT %3 FROM w.\"%1\"")
                                 .arg(t, QString::fromUtf8(bench::calcproject::quotedList(inTarget)),
                                      QString::fromUtf8(bench::calcproject::quotedList(inSource))));
    }
    src->close();
    dst->close();
    sqlite3* h = bench::raw::open(target);
    bench::raw::exec(h, QStringLiteral("ATTACH DATABASE '%1' AS w").arg(work));
    const double t = legacySeconds([&] {
        bench::raw::exec(h, QStringLiteral("BEGIN"));
        for (const QString& s : statements)
            bench::raw::exec(h, s);
        bench::raw::exec(h, QStringLiteral("COMMIT"));
    });
    sqlite3_close(h);
    return t;
}

void BM_V2Conversion(benchmark::State& state)
{
    const QString work = legacyBenchDir().path() + QStringLiteral("/WKQ80_CONV.QD2");
    platform::Messages::install(std::make_shared<platform::ScriptedMessages>());
    QStringList tables;
    {
        auto source = mdlConvert::OpenV2WorkCopy(v2File(), work);
        tables = convertedTables(*source);
    }
    double best = 1e9, bare = 1e9;
    long long lines = 0;
    for (auto _ : state) {
        auto source = openFile(work, QStringLiteral("work"));
        auto target = openFile(freshProjectFile(QStringLiteral("Q80_CONV")), QStringLiteral("Q80_CONV"));
        best = std::min(best, legacySeconds([&] { v2ConversionSteps(*source, *target); }));
        lines = target->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９")).toInt();
        source->close();
        target->close();
        bare = std::min(bare, bareInsertSelect(work, tables));
    }
    state.counters["conversion_s"] = best;
    state.counters["bare_s"] = bare;
    state.counters["ratio"] = best / bare;
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_V2Conversion)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same conversion into a project on the PostgreSQL server (the Ver.2
// file is read from its SQLite work copy as always). Bare: raw libpq, the
// tables the conversion fills emptied and filled by one INSERT ... SELECT
// each from a project converted before (the same rows, on that server),
// in one transaction. Bar 3.
void BM_V2ConversionPg(benchmark::State& state)
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString target = QStringLiteral("v2bench_t_") + pid, done = QStringLiteral("v2bench_d_") + pid;
    const QString work = legacyBenchDir().path() + QStringLiteral("/WKQ80_CONVPG.QD2");
    platform::Messages::install(std::make_shared<platform::ScriptedMessages>());
    QStringList tables;
    {
        auto source = mdlConvert::OpenV2WorkCopy(v2File(), work);
        auto d = freshPgProject(done);
        for (const QString& t : convertedTables(*source))
            if (d->tableExists(t))
                tables << t;
        v2ConversionSteps(*source, *d);
    }
    double best = 1e9, bare = 1e9;
    long long lines = 0;
    for (auto _ : state) {
        auto source = openFile(work, QStringLiteral("work"));
        auto t = freshPgProject(target);
        best = std::min(best, legacySeconds([&] { v2ConversionSteps(*source, *t); }));
        lines = t->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９")).toInt();
        source->close();
        t.reset();
        freshPgProject(target).reset();
        bench::bare::RawPg pg;
        const QByteArray from = pg.schemaOf(done), to = pg.schemaOf(target);
        bare = std::min(bare, legacySeconds([&] {
            pg.exec("BEGIN");
            for (const QString& table : tables) {
                const QByteArray n = "\"" + table.toUtf8() + "\"";
                pg.exec("DELETE FROM \"" + to + "\"." + n);
                pg.exec("INSERT INTO \"" + to + "\"." + n + " SELECT * FROM \"" + from + "\"." + n);
            }
            pg.exec("COMMIT");
        }));
    }
    for (const QString& n : {target, done}) {
        try {
            platform::db::dropDatabase(bench::pgSettings(n));
        } catch (...) {
        }
    }
    state.counters["conversion_s"] = best;
    state.counters["bare_s"] = bare;
    state.counters["ratio"] = best / bare;
    state.counters["lines"] = double(lines);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        benchmark::RegisterBenchmark("BM_OcrReadPg", BM_OcrReadPg)->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_OcrBareDecodeInsertPg", BM_OcrBareDecodeInsertPg)->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_OcrStepsPg", BM_OcrStepsPg)->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_OcrStepsBareInsertPg", BM_OcrStepsBareInsertPg)->Unit(benchmark::kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("BM_V2ConversionPg", BM_V2ConversionPg)->Iterations(5)->Unit(benchmark::kMillisecond);
    }
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_OcrRead/iterations:5", "BM_OcrBareDecodeInsert/iterations:5");
    reporter.printRatio("BM_OcrSteps/iterations:5", "BM_OcrStepsBareInsert/iterations:5");
    reporter.printRatio("BM_OcrReadPg/iterations:5", "BM_OcrBareDecodeInsertPg/iterations:5");
    reporter.printRatio("BM_OcrStepsPg/iterations:5", "BM_OcrStepsBareInsertPg/iterations:5");
    return 0;
}
