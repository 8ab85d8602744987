// The by-part summary CSV files of the CSV export, straight from the summary
// tables, on a project of the calculation benchmark's size (2,000 rooms on
// nine floors, 20 finish items a room out of 300 finish columns of one
// finish class, a cell per room and item in 部位別集計縦軸: 40,000), with
// the inside file written whole. Beside it, in the same run, the bare
// operation it stands on: the rows of the column and cell tables read by
// the same statements, plus QFile writing the same bytes. SQLite always,
// PostgreSQL as well when TEV_TEST_PG names a server. The bare read is raw
// sqlite3 stepping the rows on SQLite; on PostgreSQL it is raw libpq
// fetching them from the same database on the same server, the statements
// in the text the server is sent (text comparisons through rtrim()) with
// the same values bound. Times are the fastest of three runs in ms;
// "ratio" is CSV / bare. Then, the same way, the cost-item file
// (科目別集計形式) of a summary of 20,000 rows against the raw read of its
// nodes and rows plus QFile writing the same bytes; and, SQLite only (work
// files are local), the
// cost-item summary against a comparison project through the CSV run of
// the reports (CsvPrintMain) against raw reads of both projects' rows plus
// QFile writing the same bytes.
#include "bare_pg.h"
#include "bench_pg.h"
#include "cost_item_bench_project.h"
#include "project_schema.h"
#include "report_bare.h"

#include "app/name_caches.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "reports/cost_item/kamoku_entry.h"
#include "reports/csv/bui_sum_csv.h"
#include "reports/csv/kamoku_sum_csv.h"
#include "reports/runtime/dispatch.h"
#include "reports/selection/csv_print_main.h"
#include "reports/selection/print_dispatch.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;

namespace {

constexpr int kRooms = 2000, kFloors = 9, kColumns = 300, kItemsPerRoom = 20;

using bench::projectDef;

QString floorOf(int r) { return QString::number(1 + r % kFloors).rightJustified(2, QLatin1Char(' ')); }
QString roomNo(int r) { return QString::number(r).rightJustified(4, QLatin1Char('0')); }
int itemOf(int r, int k) { return (r * 7 + k * 15) % kColumns; }

void fill(Connection& c)
{
    for (const char16_t* t : {u"部位別集計横軸", u"部位別集計縦軸", u"部位名称", u"階構成", u"O_建物ﾀｲﾌﾟA4", u"O_概要２",
                              u"P_仕上ﾘｽﾄB2", u"オプションＶ２", u"オプションＶ３", u"オプションＶ４"})
        c.createTable(*projectDef().table(QString::fromUtf16(t)));
    c.beginTrans();
    std::vector<std::vector<Value>> rows;
    for (int f = 1; f <= kFloors; ++f)
        rows.push_back({f, floorOf(f), 1});
    c.bulkInsert(QStringLiteral("階構成"), {QStringLiteral("キー"), QStringLiteral("階ｺｰﾄﾞ"), QStringLiteral("内外")}, rows);
    rows.clear();
    for (int p = 1; p <= 5; ++p)
        rows.push_back({QStringLiteral("4"), QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("0%1").arg(p * 10),
                        QStringLiteral("部位%1").arg(p)});
    c.bulkInsert(QStringLiteral("部位名称"),
                 {QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                  QStringLiteral("分類名称")},
                 rows);
    rows.clear();
    for (int i = 0; i < kColumns; ++i)
        rows.push_back({0, QStringLiteral("1"), 11, QStringLiteral("0%1").arg(10 * (1 + i % 5)),
                        QString::number(i + 1).rightJustified(10, QLatin1Char('0')), 1, i + 1, QStringLiteral("2"),
                        QStringLiteral("室内"), QStringLiteral("ビニル床シート %1").arg(i + 1), QStringLiteral("t2.0"),
                        QStringLiteral("モルタル"), QStringLiteral("金ゴテ")});
    c.bulkInsert(QStringLiteral("部位別集計横軸"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("部位コード"),
                  QStringLiteral("仕上コード"), QStringLiteral("仕上リスト内連番"), QStringLiteral("横軸ＮＯ"), QStringLiteral("単位コード"),
                  QStringLiteral("場所名称1"), QStringLiteral("仕上名称1"), QStringLiteral("規格名称1"), QStringLiteral("仕上名称2"),
                  QStringLiteral("規格名称2")},
                 rows);
    rows.clear();
    for (int r = 1; r <= kRooms; ++r)
        for (int k = 0; k < kItemsPerRoom; ++k) {
            const int i = itemOf(r, k);
            rows.push_back({0, QStringLiteral("1"), 11, floorOf(r), roomNo(r), QStringLiteral("事務室"), 1,
                            QString::number(i + 1).rightJustified(10, QLatin1Char('0')), 5 + (r * 7 + i * 13) % 400 / 8.0, i + 1});
        }
    c.bulkInsert(QStringLiteral("部位別集計縦軸"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分コード"), QStringLiteral("階コード"),
                  QStringLiteral("部屋コード"), QStringLiteral("部屋名称"), QStringLiteral("個所"), QStringLiteral("仕上コード"),
                  QStringLiteral("数量"), QStringLiteral("横軸ＮＯ")},
                 rows);
    c.commitTrans();
}

void run(Backend backend, const QString& dir, const QString& sqliteFile)
{
    const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    const platform::db::ConnectionSettings cs =
        bench::freshBenchDatabase(backend, dir, QStringLiteral("bench_csv_%1").arg(QCoreApplication::applicationPid()));
    auto c = Connection::open(cs);
    fill(*c);
    modMstBuf::MstBuf names;
    Csv_Create::BuiSumCsvSettings settings;
    const QString base = dir + QStringLiteral("/bench_内部集計.csv");
    QByteArray bytes;
    QString written;
    const double tCsv = bench::bare::best(3, [&] {
        const auto files = Csv_Create::MakeBuiSumCsv(*c, 1, 0, base, settings, names, {});
        bytes = files.at(0).bytes;
        written = files.at(0).path;
        QFile f(written);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    });
    bench::bare::keepOutput(written, QStringLiteral("by_part_%1.csv").arg(QLatin1String(name)));
    auto writeBare = [&] {
        QFile f(dir + QStringLiteral("/bare.csv"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    double tBare = 0;
    if (backend == Backend::Sqlite) {
        const QStringList sqls = {
            QStringLiteral("SELECT * FROM 部位別集計横軸 WHERE 内外区分 = '1' AND 仕上区分ｺｰﾄﾞ = 11 AND タイプ区分 = 0"),
            QStringLiteral("SELECT v.階コード, v.部屋コード, v.部屋名称, v.個所, v.数量, v.横軸ＮＯ, v.仕上コード, f.キー FROM 部位別集計縦軸 v "
                           "INNER JOIN 階構成 f ON f.階ｺｰﾄﾞ = v.階コード WHERE v.内外区分 = '1' AND v.仕上区分コード = 11 AND v.タイプ区分 = 0")};
        c->close();
        tBare = bench::bare::best(3, [&] {
            bench::bare::rawRead(sqliteFile, sqls);
            writeBare();
        });
    } else {
        const QStringList sqls = {
            QStringLiteral("SELECT * FROM \"部位別集計横軸\" WHERE rtrim(\"内外区分\") = rtrim($1) AND \"仕上区分ｺｰﾄﾞ\" = $2 AND "
                           "\"タイプ区分\" = $3"),
            QStringLiteral("SELECT \"v\".\"階コード\", \"v\".\"部屋コード\", \"v\".\"部屋名称\", \"v\".\"個所\", \"v\".\"数量\", "
                           "\"v\".\"横軸ＮＯ\", \"v\".\"仕上コード\", \"v\".\"内外区分\", \"f\".\"キー\" AS \"順\" FROM \"部位別集計縦軸\" AS \"v\" "
                           "INNER JOIN \"階構成\" AS \"f\" ON rtrim(\"f\".\"階ｺｰﾄﾞ\") = rtrim(\"v\".\"階コード\") WHERE "
                           "rtrim(\"v\".\"内外区分\") = rtrim($1) AND \"v\".\"仕上区分コード\" = $2 AND \"v\".\"タイプ区分\" = $3")};
        const QStringList values = {QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("0")};
        bench::bare::RawPg pg;
        pg.use(cs.database);
        tBare = bench::bare::best(3, [&] {
            pg.read(sqls, values);
            writeBare();
        });
    }
    std::printf("[%s] %-40s %9.1f ms   bare %9.1f ms   ratio %.2f   (%lld bytes)\n", name, "by-part CSV, 300 columns", tCsv, tBare,
                tCsv / tBare, static_cast<long long>(bytes.size()));
    if (backend == Backend::Postgres)
        platform::db::dropDatabase(cs);
}

void printRatio(Backend backend, const char* what, double t, double bare, qint64 bytes)
{
    std::printf("[%s] %-40s %9.1f ms   bare %9.1f ms   ratio %.2f   (%lld bytes)\n",
                backend == Backend::Sqlite ? "SQLite" : "PostgreSQL", what, t, bare, t / bare, static_cast<long long>(bytes));
}

// The nodes' and rows' reads of the cost-item file.
QStringList costItemFileSql()
{
    QStringList sql = bench::costItemRawSql();
    sql << QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 集計名称 FROM 科目鑑 ORDER BY 出力順")
        << QStringLiteral("SELECT 分類3, 分類名称 FROM 内外名称 ORDER BY 分類3");
    return sql;
}

// The same reads as the server is sent them: the file's own columns of the
// rows, its text comparisons through rtrim().
QStringList costItemFilePgSql()
{
    QString columns;
    for (const char* c : {"集計ｺｰﾄﾞ1", "集計ｺｰﾄﾞ2", "集計ｺｰﾄﾞ3", "集計ｺｰﾄﾞ4", "集計ｺｰﾄﾞ5", "集計ｺｰﾄﾞ6", "SEQ", "細目", "細目規格出力順",
                          "仕上区分ｺｰﾄﾞ", "内外区分ｺｰﾄﾞ集計用", "仕上ﾘｽﾄｺｰﾄﾞ", "データ種別コード", "場所名称", "建具記号", "科目ｺｰﾄﾞ",
                          "部位名称", "仕上名称", "規格名称", "建具寸法前", "単位ｺｰﾄﾞ", "単位名称", "変換係数", "備考", "変換後数量", "数量"})
        columns += QStringLiteral("\"S\".\"%1\", ").arg(QString::fromUtf8(c));
    QString on;
    for (int i = 1; i <= 6; ++i)
        on += QStringLiteral("%1rtrim(\"K\".\"集計ｺｰﾄﾞ%2\") = rtrim(\"S\".\"集計ｺｰﾄﾞ%2\")").arg(i == 1 ? "" : " AND ").arg(i);
    return {QStringLiteral("SELECT %1\"K\".\"内外集計\" AS \"K内外集計\", \"K\".\"仕上区分集計\" AS \"K仕上区分集計\" FROM \"科目別集計\" AS \"S\" "
                           "INNER JOIN \"科目鑑\" AS \"K\" ON %2 WHERE \"K\".\"明細区分\" = 1 AND \"S\".\"結合フラグ\" <> 2 "
                           "ORDER BY \"K\".\"出力順\", \"S\".\"出力順\"")
                .arg(columns, on),
            QStringLiteral("SELECT \"集計ｺｰﾄﾞ1\", \"集計ｺｰﾄﾞ2\", \"集計ｺｰﾄﾞ3\", \"集計ｺｰﾄﾞ4\", \"集計ｺｰﾄﾞ5\", \"集計ｺｰﾄﾞ6\", \"集計名称\" "
                           "FROM \"科目鑑\" ORDER BY \"出力順\""),
            QStringLiteral("SELECT \"分類3\", \"分類名称\" FROM \"内外名称\" ORDER BY rtrim(\"分類3\")")};
}

void costItemFile(Backend backend, const QString& dir, const QString& sqliteFile)
{
    const platform::db::ConnectionSettings cs =
        bench::freshBenchDatabase(backend, dir, QStringLiteral("bench_csvk_%1").arg(QCoreApplication::applicationPid()));
    auto c = Connection::open(cs);
    bench::fillCostItemSummary(*c, false);
    const Csv_Create::KamokuSumCsvSettings settings = Csv_Create::ReadKamokuSumSettings(*c, false, 1);
    const QString path = dir + QStringLiteral("/bench_科目.csv");
    QByteArray bytes;
    const double t = bench::bare::best(3, [&] {
        bytes = Csv_Create::MakeKamokuSumCsv(*c, settings, {}, nullptr);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    });
    bench::bare::keepOutput(path, QStringLiteral("cost_item_%1.csv").arg(backend == Backend::Sqlite ? "SQLite" : "PostgreSQL"));
    auto writeBare = [&] {
        QFile f(dir + QStringLiteral("/bare.csv"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    double bare = 0;
    if (backend == Backend::Sqlite) {
        c->close();
        const QStringList sql = costItemFileSql();
        bare = bench::bare::best(3, [&] {
            bench::bare::rawRead(sqliteFile, sql);
            writeBare();
        });
    } else {
        bench::bare::RawPg pg;
        pg.use(cs.database);
        const QStringList sql = costItemFilePgSql();
        bare = bench::bare::best(3, [&] {
            pg.read(sql);
            writeBare();
        });
    }
    printRatio(backend, "cost-item CSV, 20,000 rows", t, bare, bytes.size());
    if (backend == Backend::Postgres) {
        c.reset();
        platform::db::dropDatabase(cs);
    }
}

// The cost-item summary against a comparison project through the reports'
// CSV run, as CSV出力 runs it with the comparison box ticked.
void costItemThroughTheReports(const QString& dir)
{
    const QString work = mdlACT::PrintWorkPath(QStringLiteral("Q80_BENCH"));
    const QString other = mdlACT::PrintWorkPath(QStringLiteral("Q80_BENCH2"));
    QDir().mkpath(QFileInfo(work).absolutePath());
    for (auto [file, changed] : {std::pair{work, false}, std::pair{other, true}}) {
        platform::db::ConnectionSettings cs = app::JetSettings(file);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        bench::fillCostItemSummary(*c, changed, true);
        c->execute(QStringLiteral("UPDATE 印刷情報 SET 出力先 = 1, 科目別集計表出力数量 = 1, 科目別集計表比較 = 1, 科目別集計表比較物件 = 'BENCH2'"));
    }
    PrintPKamoku::Entry entry;
    mdlACT::ReportRegistry registry;
    registry.add(mdlACT::ReportOfNumber(10)->program, entry);
    bench::QuietReportServices services;
    const QString path = dir + QStringLiteral("/bench_科目比較.csv");
    PrintmainM::CsvOutcome outcome = PrintmainM::CsvOutcome::NotRun;
    const double t = bench::bare::best(3, [&] {
        mdlACT::RunContext ctx;
        ctx.services = &services;
        PrintmainM::CsvRunValues values;
        values.fileName = path;
        values.tempDir = dir + QLatin1Char('/');
        outcome = PrintmainM::CsvPrintMain(registry, ctx, work, 91, values);
    });
    bench::bare::keepOutput(path, QStringLiteral("cost_item_comparison.csv"));
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    if (outcome != PrintmainM::CsvOutcome::Written || bytes.isEmpty()) {
        std::printf("the cost-item CSV run wrote nothing (%d)\n", int(outcome));
        for (const auto& call : services.box.calls())
            std::printf("  %s\n", qPrintable(call.text));
        return;
    }
    const double bare = bench::bare::best(3, [&] {
        bench::bare::rawRead(work, bench::costItemRawSql());
        bench::bare::rawRead(other, bench::costItemRawSql());
        QFile f(dir + QStringLiteral("/bare.csv"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    });
    printRatio(Backend::Sqlite, "cost-item comparison via CsvPrintMain", t, bare, bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("TEV_DATA_ROOT", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("TEV_CONFIG_ROOT", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    const bool pg = !qEnvironmentVariable("TEV_TEST_PG").isEmpty();
    const QString sqliteFile = dir.filePath(QStringLiteral("bench_csv_%1.db").arg(QCoreApplication::applicationPid()));
    run(Backend::Sqlite, dir.path(), sqliteFile);
    if (pg)
        run(Backend::Postgres, dir.path(), sqliteFile);
    const QString costItemsFile = dir.filePath(QStringLiteral("bench_csvk_%1.db").arg(QCoreApplication::applicationPid()));
    costItemFile(Backend::Sqlite, dir.path(), costItemsFile);
    if (pg)
        costItemFile(Backend::Postgres, dir.path(), costItemsFile);
    costItemThroughTheReports(dir.path());
    return 0;
}
