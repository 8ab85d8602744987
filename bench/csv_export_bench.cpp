// The by-part summary CSV files of the CSV export, straight from the summary
// tables, on a project of the calculation benchmark's size (2,000 rooms on
// nine floors, 20 finish items a room out of 300 finish columns of one
// finish class, a cell per room and item in 部位別集計縦軸: 40,000), with
// the inside file written whole. Beside it, in the same run, the bare
// operation it stands on: raw sqlite3 stepping the rows of the column and
// cell tables, plus QFile writing the same bytes. SQLite always, PostgreSQL
// as well when TEV_TEST_PG names a server (its bare figure reads the SQLite
// copy). Times are the fastest of three runs in ms; "ratio" is CSV / bare.
#include "bench_pg.h"
#include "project_schema.h"
#include "report_bare.h"

#include "app/name_caches.h"
#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "reports/csv/bui_sum_csv.h"

#include <QCoreApplication>
#include <QFile>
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
    platform::db::ConnectionSettings cs =
        bench::benchDatabase(backend, dir, QStringLiteral("bench_csv_%1").arg(QCoreApplication::applicationPid()));
    if (backend == Backend::Postgres) {
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
        platform::db::createDatabase(cs);
    }
    auto c = Connection::open(cs);
    fill(*c);
    modMstBuf::MstBuf names;
    Csv_Create::BuiSumCsvSettings settings;
    const QString base = dir + QStringLiteral("/bench_内部集計.csv");
    QByteArray bytes;
    const double tCsv = bench::bare::best(3, [&] {
        const auto files = Csv_Create::MakeBuiSumCsv(*c, 1, 0, base, settings, names, {});
        bytes = files.at(0).bytes;
        QFile f(files.at(0).path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    });
    const QStringList sqls = {
        QStringLiteral("SELECT * FROM 部位別集計横軸 WHERE 内外区分 = '1' AND 仕上区分ｺｰﾄﾞ = 11 AND タイプ区分 = 0"),
        QStringLiteral("SELECT v.階コード, v.部屋コード, v.部屋名称, v.個所, v.数量, v.横軸ＮＯ, v.仕上コード, f.キー FROM 部位別集計縦軸 v "
                       "INNER JOIN 階構成 f ON f.階ｺｰﾄﾞ = v.階コード WHERE v.内外区分 = '1' AND v.仕上区分コード = 11 AND v.タイプ区分 = 0")};
    if (backend == Backend::Sqlite)
        c->close();
    const double tBare = bench::bare::best(3, [&] {
        bench::bare::rawRead(sqliteFile, sqls);
        QFile f(dir + QStringLiteral("/bare.csv"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    });
    std::printf("[%s] %-40s %9.1f ms   bare %9.1f ms   ratio %.2f   (%lld bytes)\n", name, "by-part CSV, 300 columns", tCsv, tBare,
                tCsv / tBare, static_cast<long long>(bytes.size()));
    if (backend == Backend::Postgres)
        platform::db::dropDatabase(cs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString sqliteFile = dir.filePath(QStringLiteral("bench_csv_%1.db").arg(QCoreApplication::applicationPid()));
    run(Backend::Sqlite, dir.path(), sqliteFile);
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        run(Backend::Postgres, dir.path(), sqliteFile);
    return 0;
}
