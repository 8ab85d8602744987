// The export to the estimating program with its detail lines: the whole
// 科目別集計 export and the whole 部分別集計 export (summary read, statement,
// finishing, closing up, 内訳明細 and the Ver.7 file) of a project whose
// summaries hold 200 heads of 300 rows each (60,000 summary rows: finish
// lines with places, parts and specifications, fitting bodies to merge,
// further specification lines), on SQLite and on PostgreSQL. Beside each,
// in the same run, the bare operation it stands on: raw sqlite3 reading the
// summary table of the SQLite project, inserting the same 内訳明細 rows into
// a fresh copy of the template in one transaction, and QFile writing the
// same file bytes. Each pair runs in turns and keeps its best time; the ratio
// is the counter "ratio".
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "bench_pg.h"
#include "export/kamoku_meisai.h"
#include "platform/cp932.h"
#include "raw_sqlite.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <map>
#include <span>

namespace {

using platform::Currency;
using platform::Value;
using platform::db::Backend;
using platform::db::Connection;

// Up to 999 heads keep their codes distinct and three characters wide. Head 1000 would get the
// portion code "000", the last three characters of "A1000", which the top portion head already
// uses.
constexpr int kHeads = 200;
// With the tests in fillExportProject each head gets 30 further specification lines, 12 fittings
// and 258 plain finish lines.
constexpr int kRowsPerHead = 300;

// Made on the first call and shared by everything below. QTemporaryDir deletes the directory with
// its contents when the static is destroyed at exit, so no database or text file is left behind.
QTemporaryDir& benchDir()
{
    static QTemporaryDir d;
    return d;
}

// Wall time from a monotonic clock, so waiting for the disk or the PostgreSQL server counts, and a
// change of the system time cannot distort a result.
double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The project's tables the export reads, filled.
void fillExportProject(Connection& c)
{
    const auto& work = schema::systemDatabase(schema::kWorkFileTemplate)->def;
    const auto& project = schema::systemDatabase(schema::kProjectTemplate)->def;
    for (const char16_t* t : {u"オプションＶ２", u"オプションＶ４", u"O_仕上ﾘｽﾄB1", u"科目鑑", u"科目別集計", u"内外名称", u"区分名称",
                              u"部分鑑", u"部分別集計", u"O_共通概要A11"}) {
        // The work file's definition wins when both templates know a table; the project template
        // is asked only after a miss. A name added to the list must be in one of the two, because
        // d is dereferenced next.
        const platform::db::TableDef* d = work.table(t);
        if (!d)
            d = project.table(t);
        // A PostgreSQL database can still be there from an earlier run with its tables filled.
        // Dropping them first keeps the row counts the same from run to run and lets the
        // definitions follow the templates.
        if (c.tableExists(d->name))
            c.dropTable(d->name);
        c.createTable(*d);
    }
    // The unit master goes into the project's own database, which is why exportEnv can give the
    // same connection for project and units.
    const auto& unitDef = *schema::systemDatabase(schema::kUnitMaster)->def.table(u"単位ﾏｽﾀｰ");
    if (c.tableExists(unitDef.name))
        c.dropTable(unitDef.name);
    c.createTable(unitDef);
    // Codes 2 and 5 are the ones the summary rows below carry, with the same unit names.
    c.execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('2', '㎡', '3'), ('5', '箇所', '1')"));
    c.execute(QStringLiteral("INSERT INTO O_共通概要A11 (工事名称) VALUES ('ベンチマーク工事')"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (建具記号変換, 部位名称指示) VALUES (0, 1)"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_科目別集計要素1, V4_Opt_科目別集計要素2, "
                             "V4_Opt_科目別集計要素3) VALUES (1, 1, '1', '3', '5')"));
    for (const auto& [code, name] : {std::pair{"001", "内部"}, {"002", "外部"}})
        c.execute(QStringLiteral("INSERT INTO 内外名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('A', '00', '000', ?, ?)"),
                  {Value(code), Value(name)});
    // Each inner vector is one row, its values in the order of the column list given to bulkInsert
    // further down; a value added here needs its column at the same position there. The vectors
    // must live until the inserts end, since the callbacks hand out spans into them.
    std::vector<std::vector<Value>> heads, rows, portionHeads, portionRows;
    portionHeads.push_back({QStringLiteral("0"), QStringLiteral("01"), QStringLiteral("000"), QStringLiteral("000"),
                            QStringLiteral("000"), QStringLiteral("工事"), 1});
    // Runs on across all heads and is written to both summaries, so a row has the same SEQ in
    // each. It ends at 54,000: 270 steps for each of 200 heads.
    int seq = 0;
    for (int h = 1; h <= kHeads; ++h) {
        const QString code = QString::number(h).rightJustified(3, u'0');
        heads.push_back({1, code, QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("000"),
                         QStringLiteral("000"), 1, 0, QStringLiteral("科目") + code, h});
        // Head 1 gives "A01" and head 100 gives "A100", which right(3) cuts to "100"; the stored
        // code is three characters either way and stays unique.
        const QString portion = QStringLiteral("A") + QString::number(h).rightJustified(2, u'0');
        // The top portion head took key 1, so the keys here start at h + 1 and run from 2 to 201.
        portionHeads.push_back({QStringLiteral("1"), QStringLiteral("01"), portion.right(3), QStringLiteral("000"),
                                QStringLiteral("000"), QStringLiteral("部分") + code, h + 1});
        for (int i = 1; i <= kRowsPerHead; ++i) {
            // Row 10 keeps the SEQ of row 9, which ties it to that line. Row 1 of a head is never
            // such a line, so none continues a line of the head before.
            const bool spec = i % 10 == 0; // a further specification line of the row before
            // Rows 1, 26, 51 and so on to 276. They never meet a specification line, since i % 25
            // == 1 leaves 1 on division by 5. For the same reason they all get the place 事務室1, so
            // within one half of a head they differ in quantity and running numbers but not in
            // place, name or unit.
            const bool fitting = i % 25 == 1;
            if (!spec)
                ++seq;
            // Rows 1 to 150 get "1" and rows 151 to 300 get "2", so each head changes over once,
            // halfway.
            const QString naigai = i <= kRowsPerHead / 2 ? QStringLiteral("1") : QStringLiteral("2");
            const QString name = fitting ? QStringLiteral("アルミ製片開き戸") : QStringLiteral("ビニル床シート") + QString::number(i % 7);
            const QString specName = spec ? QStringLiteral("t2.0 幅1820 溶接工法") : QStringLiteral("ｔ2.0");
            // A specification line leaves place, part, name and unit empty and has quantity 0; the
            // specification text is what it adds. Other rows get 12.5, 13.5 or 14.5, so row 5 has
            // 12.5 + 2 = 14.5.
            rows.push_back({code, QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("000"),
                            QStringLiteral("000"), i, fitting ? 1 : 0, QStringLiteral("01"), QStringLiteral("010"),
                            QStringLiteral("001"), QStringLiteral("001"), naigai, QStringLiteral("001"), naigai,
                            spec ? 1 : 0, spec ? QString() : QStringLiteral("事務室") + QString::number(i % 5),
                            fitting ? QStringLiteral("TAT") : QStringLiteral("010"), spec ? QString() : QStringLiteral("床"),
                            spec ? QString() : name, specName, spec ? QString() : (fitting ? QStringLiteral("5") : QStringLiteral("2")),
                            spec ? QString() : (fitting ? QStringLiteral("箇所") : QStringLiteral("㎡")),
                            fitting ? QStringLiteral("AD1") : QString(), Currency::fromDouble(spec ? 0 : 12.5 + i % 3), seq,
                            fitting ? QStringLiteral("TAT") : QStringLiteral("010"), QString::number(i)});
            // Unlike the rows above, a specification line here repeats name, unit and quantity,
            // and is told apart by "1" in 細目サブ.
            portionRows.push_back({1, QStringLiteral("01"), portion.right(3), QStringLiteral("000"), portion.right(3),
                                   QStringLiteral("000"), naigai, spec ? QStringLiteral("1") : QStringLiteral("0"),
                                   QStringLiteral("010"), QStringLiteral("010001"), QStringLiteral("事務室"), name, specName,
                                   QStringLiteral("2"), 0, QStringLiteral("㎡"), QStringLiteral("床"),
                                   Currency::fromDouble(12.5 + i % 3), seq, 0});
        }
    }
    // One transaction takes in all four tables: 200 and 201 heads and twice 60,000 rows.
    c.beginTrans();
    c.bulkInsert(QStringLiteral("科目鑑"),
                 {QStringLiteral("階層ｺｰﾄﾞ"), QStringLiteral("集計ｺｰﾄﾞ1"), QStringLiteral("集計ｺｰﾄﾞ2"), QStringLiteral("集計ｺｰﾄﾞ3"),
                  QStringLiteral("集計ｺｰﾄﾞ4"), QStringLiteral("集計ｺｰﾄﾞ5"), QStringLiteral("集計ｺｰﾄﾞ6"), QStringLiteral("内外集計"),
                  QStringLiteral("仕上区分集計"), QStringLiteral("集計名称"), QStringLiteral("出力順")},
                 heads.size(), [&](size_t i) { return std::span<const Value>(heads[i]); });
    c.bulkInsert(QStringLiteral("科目別集計"),
                 {QStringLiteral("集計ｺｰﾄﾞ1"), QStringLiteral("集計ｺｰﾄﾞ2"), QStringLiteral("集計ｺｰﾄﾞ3"), QStringLiteral("集計ｺｰﾄﾞ4"),
                  QStringLiteral("集計ｺｰﾄﾞ5"), QStringLiteral("集計ｺｰﾄﾞ6"), QStringLiteral("出力順"), QStringLiteral("データ種別コード"),
                  QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("科目ｺｰﾄﾞ"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                  QStringLiteral("内外区分ｺｰﾄﾞ"), QStringLiteral("仕上区分ｺｰﾄﾞ集計用"), QStringLiteral("内外区分ｺｰﾄﾞ集計用"),
                  QStringLiteral("細目規格出力順"), QStringLiteral("場所名称"), QStringLiteral("部位ｺｰﾄﾞ"), QStringLiteral("部位名称"),
                  QStringLiteral("仕上名称"), QStringLiteral("規格名称"), QStringLiteral("単位ｺｰﾄﾞ"), QStringLiteral("単位名称"),
                  QStringLiteral("建具記号"), QStringLiteral("変換後数量"), QStringLiteral("SEQ"), QStringLiteral("仕上表部位ｺｰﾄﾞ"),
                  QStringLiteral("仕上表仕上ｺｰﾄﾞ")},
                 rows.size(), [&](size_t i) { return std::span<const Value>(rows[i]); });
    c.bulkInsert(QStringLiteral("部分鑑"),
                 {QStringLiteral("区分"), QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("部分1ｺｰﾄﾞ"), QStringLiteral("部分2ｺｰﾄﾞ"),
                  QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("名称"), QStringLiteral("キー")},
                 portionHeads.size(), [&](size_t i) { return std::span<const Value>(portionHeads[i]); });
    c.bulkInsert(QStringLiteral("部分別集計"),
                 {QStringLiteral("ﾘｽﾄ区分"), QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("部分別ｺｰﾄﾞ1"), QStringLiteral("部分別ｺｰﾄﾞ2"),
                  QStringLiteral("部分別ｺｰﾄﾞ"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("内外指示"), QStringLiteral("細目サブ"),
                  QStringLiteral("部位ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ"), QStringLiteral("場所名称"), QStringLiteral("仕上名称"),
                  QStringLiteral("規格名称"), QStringLiteral("単位ｺｰﾄﾞ"), QStringLiteral("データ種別コード"), QStringLiteral("単位名称"),
                  QStringLiteral("部位名称"), QStringLiteral("変換後数量"), QStringLiteral("SEQ"), QStringLiteral("改行数")},
                 portionRows.size(), [&](size_t i) { return std::span<const Value>(portionRows[i]); });
    c.commitTrans();
}

// The project of a backend, made once.
Connection& exportProject(Backend backend)
{
    // The connections stay open between benchmarks, so the filling is paid once for each backend
    // and falls outside the measured loop.
    static std::map<Backend, std::unique_ptr<Connection>> projects;
    auto& p = projects[backend];
    if (!p) {
        platform::db::ConnectionSettings s = bench::benchDatabase(backend, benchDir().path(), QStringLiteral("Q80_EXPORTBENCH"));
        // A PostgreSQL database has to exist on the server before a connection to it can be
        // opened, so it is created here when missing.
        if (backend == Backend::Postgres && !platform::db::databaseExists(s))
            platform::db::createDatabase(s);
        p = Connection::open(s);
        fillExportProject(*p);
    }
    return *p;
}

const QString& templateFile()
{
    // The lambda runs on the first call. Its connection is closed when it returns, so the template
    // is complete on disk before anyone copies it.
    static const QString f = [] {
        const QString t = benchDir().filePath(QStringLiteral("Create.ud2"));
        platform::db::ConnectionSettings cs = app::JetSettings(t);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        schema::createDatabase(*c, schema::systemDatabase(schema::kEstimateExportWork)->def);
        return t;
    }();
    return f;
}

// The struct holds plain pointers to the project, which must outlive it. The work file has the
// template's name but sits in TEMP, so a run does not write over the template.
modOutTrv::ExportEnv exportEnv(Connection& project)
{
    modOutTrv::ExportEnv e;
    e.project = &project;
    e.units = &project;
    e.templateFile = templateFile();
    e.workFile = benchDir().filePath(QStringLiteral("TEMP/Create.ud2"));
    return e;
}

// The bare operation: raw sqlite3 reading the summary table, inserting the
// rows the export stored (taken from its work database) into a fresh copy of
// the template in one transaction, and QFile writing the file's bytes.
double bareRun(const QString& summaryTable, const QString& workOfExport, const QByteArray& fileBytes)
{
    // Keyed by summary table, not by backend: the rows are read from the first export of a kind,
    // and later iterations and the other backend's benchmark insert the same ones. This loading
    // stays outside the timed part.
    static std::map<QString, std::vector<std::vector<sqlite3_value*>>> stored;
    auto& values = stored[summaryTable];
    // The same list builds the SELECT and the INSERT, so value i of a stored row always belongs to
    // column i.
    const QStringList cols = modOutTrv::statementColumns();
    if (values.empty()) {
        sqlite3* h = bench::raw::open(workOfExport);
        bench::raw::Stmt s(h, QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM 内訳明細"));
        while (sqlite3_step(s.st) == SQLITE_ROW) {
            std::vector<sqlite3_value*> row;
            // A column value is valid only until the next step of its statement, so each is
            // duplicated. The copies keep their SQLite type and are held for the whole process,
            // since every later call binds them again.
            for (int i = 0; i < cols.size(); ++i)
                row.push_back(sqlite3_value_dup(sqlite3_column_value(s.st, i)));
            values.push_back(std::move(row));
        }
        sqlite3_close(h);
    }
    // Has to be the file behind the SQLite project, so the name must match the one given in
    // exportProject.
    const QString projectFile = benchDir().filePath(QStringLiteral("Q80_EXPORTBENCH.db"));
    const QString fresh = benchDir().filePath(QStringLiteral("bare.ud2"));
    const QString out = benchDir().filePath(QStringLiteral("bare.txt"));
    return seconds([&] {
        sqlite3* p = bench::raw::open(projectFile);
        benchmark::DoNotOptimize(bench::raw::readAll(p, QStringLiteral("SELECT * FROM ") + summaryTable, 0));
        sqlite3_close(p);
        // QFile::copy does not overwrite, so the copy of the previous turn must go first;
        // otherwise the new rows would be added to the old ones. The template itself was already
        // made through exportEnv, so no time for building it is counted.
        QFile::remove(fresh);
        QFile::copy(templateFile(), fresh);
        sqlite3* h = bench::raw::open(fresh);
        // Without an explicit transaction SQLite would commit after each insert, and the time
        // would be mostly that of the commits.
        bench::raw::exec(h, QStringLiteral("BEGIN"));
        {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            bench::raw::Stmt ins(h, QStringLiteral("INSERT INTO 内訳明細 (") + cols.join(QStringLiteral(", "))
                                        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')');
            for (const auto& row : values) {
                // SQLite numbers parameters from 1, the row's values from 0.
                for (int i = 0; i < int(row.size()); ++i)
                    sqlite3_bind_value(ins.st, i + 1, row[size_t(i)]);
                bench::raw::check(h, sqlite3_step(ins.st), SQLITE_DONE, "insert");
                // A stepped statement must be reset before it takes new values. The old bindings
                // survive the reset, but the next row replaces every one.
                sqlite3_reset(ins.st);
            }
        }
        bench::raw::exec(h, QStringLiteral("COMMIT"));
        sqlite3_close(h);
        QFile f(out);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Blocks of 1,048,576 bytes, the last one shorter: 2,500,000 bytes go out as two full
        // blocks and one of 402,848.
        const qsizetype block = 1 << 20;
        for (qsizetype at = 0; at < fileBytes.size(); at += block)
            f.write(fileBytes.constData() + at, qMin(block, fileBytes.size() - at));
        // Closing inside the timed part counts the flush of whatever QFile still buffers.
        f.close();
    });
}

void BM_Export(benchmark::State& state, Backend backend, int kind)
{
    // An empty variable counts as unset. The return comes before any project is made, so a run
    // without a server still gives the SQLite results.
    if (backend == Backend::Postgres && qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        state.SkipWithError("TEV_TEST_PG is not set");
        return;
    }
    Connection& project = exportProject(backend);
    // The reference project survives this call: the map owns the connections through pointers, so
    // adding a backend does not move them.
    exportProject(Backend::Sqlite); // the bare operation reads the SQLite project
    modOutTrv::TrvOutArgs a;
    a.projectDb = QStringLiteral("Q80_EXPORTBENCH");
    a.outputPath = benchDir().filePath(QStringLiteral("XJSTDW7.TXT"));
    a.version = modOutTrv::Ver7;
    a.kind = kind;
    a.naigaiMarkL = QStringLiteral("【");
    a.naigaiMarkR = QStringLiteral("】");
    a.naigaiKei = 0;
    a.namePattern = 1;
    a.portionPattern = 1;
    modOutTrv::TrvChoices ch;
    ch.spaceCut = true;
    modOutTrv::CostItemSteps steps;
    modOutTrv::RunParts parts;
    // parts keeps a pointer, so steps must live as long as the loop uses it.
    parts.steps = &steps;
    const modOutTrv::ExportEnv env = exportEnv(project);
    // Start values far above any real time in seconds, so the first turn always replaces them.
    double best = 1e9, bestBare = 1e9;
    int result = 0;
    qsizetype lines = 0;
    for (auto _ : state) {
        best = std::min(best, seconds([&] { result = modOutTrv::TrvOut_Main(a, ch, env, parts); }));
        // Reading the file back and the bare run stay out of the library's own time; the counters
        // use the separate measurements of seconds().
        state.PauseTiming();
        QFile f(a.outputPath);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        // Whole division, so a rest shorter than 2818 bytes adds no line: 5,636 bytes give 2.
        lines = bytes.size() / 2818;
        // Must follow the export, because the first call for a table takes its rows from the work
        // file the export has just left. The table read raw is the one for this kind of export.
        bestBare = std::min(bestBare, bareRun(kind == modOutTrv::ByPortion ? QStringLiteral("部分別集計") : QStringLiteral("科目別集計"),
                                              env.workFile, bytes));
        state.ResumeTiming();
    }
    if (result != modOutTrv::RunDone)
        state.SkipWithError("the export failed");
    state.counters["export_ms"] = best * 1000;
    state.counters["bare_ms"] = bestBare * 1000;
    // An export of 600 ms beside a bare run of 200 ms gives 3. For PostgreSQL the divisor is still
    // the SQLite bare run, so the ratio includes the difference between the databases.
    state.counters["ratio"] = best / bestBare;
    state.counters["lines"] = double(lines);
}

} // namespace

// The count is fixed, so the library does not pick its own and the best time is always the best of
// three turns.
BENCHMARK_CAPTURE(BM_Export, cost_item_sqlite, Backend::Sqlite, modOutTrv::ByCostItem)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Export, portion_sqlite, Backend::Sqlite, modOutTrv::ByPortion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Export, cost_item_postgres, Backend::Postgres, modOutTrv::ByCostItem)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Export, portion_postgres, Backend::Postgres, modOutTrv::ByPortion)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Created before any benchmark runs and alive until the last has ended, so Qt code that needs
    // an application object finds one.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
