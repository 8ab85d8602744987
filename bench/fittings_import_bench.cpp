// The shell's fitting imports and the symbol replacement, on SQLite and,
// when TEV_TEST_PG names a server, on PostgreSQL. Beside each operation, in
// the same run, what it stands on:
// - 建具Excel取込 of 2,000 fittings x 5 rows from .xlsx (sheet list, sheet
//   read, import) against a bare libzip + QXmlStreamReader pass over the
//   sheet plus the same rows inserted raw in one transaction;
// - the same from .xls (made by /usr/bin/python3 with xlwt) against a bare
//   freexl loop over the cells plus the inserts;
// - 5,000 openings of a structural project against the raw read of the
//   opening list plus the inserts of the same bodies;
// - the replacement search over the calculation benchmark project (2,000
//   rooms x 60 lines, 1,000 lines using the symbol) against the bare
//   SELECT plus a QString::indexOf scan, and the replacement of those
//   1,000 lines against raw updates in one transaction.
// Prints the medians of five runs and the ratios.
#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "fittings_bench_project.h"
#include "calc_bench_project.h"
#include "fittings/commands/symbol_replace.h"
#include "fittings/imports/opening_import.h"
#include "fittings/imports/workbook_import.h"
#include "fittings/store/kind.h"
#include "platform/workbook/workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>
#include <freexl.h>
#include <functional>
#include <xlsxwriter.h>
#include <zip.h>

using platform::Value;
using platform::db::Connection;
namespace st = fittings::store;

namespace {

constexpr int kFittings = 2000;
constexpr int kOpenings = 5000;

double msOf(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void report(const char* what, const std::vector<double>& op, const std::vector<double>& bare)
{
    const double a = bench::medianOf(op), b = bench::medianOf(bare);
    std::printf("  %-48s %9.2f ms   bare %9.2f ms   ratio %.2f\n", what, a, b, b > 0 ? a / b : 0.0);
}

// One fitting is five rows: the body with its first line, then four lines.
void writeXlsx(const QString& path)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "建具");
    worksheet_write_string(ws, 4, 0, "C1", nullptr);
    for (int f = 0; f < kFittings; ++f) {
        const lxw_row_t r = lxw_row_t(4 + f * 5);
        worksheet_write_string(ws, r, 1, QStringLiteral("AW%1").arg(f + 1).toUtf8().constData(), nullptr);
        for (const auto& [c, v] : {std::pair{3, 190.0}, {6, 1.0}, {7, 1.0}, {8, 1800.0}, {9, 600.0}, {10, 1.0}, {11, 2.0}, {14, 1.0}})
            worksheet_write_number(ws, r, lxw_col_t(c), v, nullptr);
        for (const auto& [c, v] : {std::pair{8, 2100.0}, {9, 900.0}, {14, 2.0}, {24, 1200.0}, {25, 900.0}, {19, 1.0}, {20, 5.0}, {26, 2.0}})
            worksheet_write_number(ws, r + 1, lxw_col_t(c), v, nullptr);
        worksheet_write_number(ws, r + 2, 14, 4, nullptr);
        worksheet_write_string(ws, r + 2, 21, "A", nullptr);
        worksheet_write_number(ws, r + 3, 14, 1, nullptr);
        worksheet_write_number(ws, r + 4, 14, 4, nullptr);
    }
    workbook_close(wb);
}

bool writeXls(const QString& path)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, xlwt\n"
                             "b = xlwt.Workbook(encoding='utf-8')\n"
                             "s = b.add_sheet('建具')\n"
                             "s.write(4, 0, 'C1')\n"
                             "for f in range(%1):\n"
                             "    r = 4 + f * 5\n"
                             "    s.write(r, 1, 'AW%d' % (f + 1))\n"
                             "    for c, v in ((3, 190), (6, 1), (7, 1), (8, 1800), (9, 600), (10, 1), (11, 2), (14, 1)): s.write(r, c, v)\n"
                             "    for c, v in ((8, 2100), (9, 900), (14, 2), (24, 1200), (25, 900), (19, 1), (20, 5), (26, 2)): s.write(r + 1, c, v)\n"
                             "    s.write(r + 2, 14, 4); s.write(r + 2, 21, 'A'); s.write(r + 3, 14, 1); s.write(r + 4, 14, 4)\n"
                             "b.save(sys.argv[1])\n")
                  .arg(kFittings),
              path});
    return py.waitForFinished(120000) && py.exitCode() == 0;
}

// The bare .xlsx pass: the shared strings and the sheet's cells, read with libzip and QXmlStreamReader.
long long bareXlsx(const QString& path)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    long long cells = 0;
    QStringList strings;
    for (const char* name : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        zip_stat_t stat;
        zip_stat(z, name, 0, &stat);
        QByteArray bytes(qsizetype(stat.size), '\0');
        zip_file_t* f = zip_fopen(z, name, 0);
        zip_fread(f, bytes.data(), stat.size);
        zip_fclose(f);
        QXmlStreamReader x(bytes);
        QString text;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == QLatin1String("t"))
                strings << x.readElementText();
            else if (x.name() == QLatin1String("v")) {
                text = x.readElementText();
                ++cells;
            }
        }
    }
    zip_close(z);
    return cells + strings.size();
}

long long bareXls(const QString& path)
{
    const void* h = nullptr;
    freexl_open(QFile::encodeName(path).constData(), &h);
    freexl_select_active_worksheet(h, 0);
    unsigned int rows = 0;
    unsigned short cols = 0;
    freexl_worksheet_dimensions(h, &rows, &cols);
    long long n = 0;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) == FREEXL_OK && v.type != FREEXL_CELL_NULL) {
                if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT)
                    n += QString::fromUtf8(v.value.text_value).size();
                ++n;
            }
        }
    freexl_close(h);
    return n;
}

// Every row of a table above a key, with its column names, and the rows deleted.
struct TakenRows {
    QStringList columns;
    std::vector<std::vector<Value>> rows;
};
TakenRows takeRows(Connection& db, const QString& table, long long above)
{
    TakenRows t;
    auto rs = db.query(QStringLiteral("SELECT * FROM %1 WHERE キー１ > ?").arg(table), {above});
    for (int i = 0; i < rs->fieldCount(); ++i)
        t.columns << rs->field(i).name;
    for (; !rs->eof(); rs->moveNext()) {
        std::vector<Value> r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r.push_back(rs->value(i));
        t.rows.push_back(std::move(r));
    }
    rs.reset();
    db.execute(QStringLiteral("DELETE FROM %1 WHERE キー１ > ?").arg(table), {above});
    return t;
}

void clearFittings(Connection& db)
{
    const st::Kind& kind = st::Kind::normal();
    for (const QString& t : {kind.body, kind.items, kind.specs, QStringLiteral("細目")})
        db.execute(QStringLiteral("DELETE FROM %1").arg(t));
}

// The import of one workbook against its bare pass plus the raw inserts of what it wrote.
void workbookRuns(Connection& db, const QString& path, long long (*bare)(const QString&), const char* what)
{
    const st::Kind& kind = st::Kind::normal();
    fittings::imports::WorkbookNames names;
    names.load(db, nullptr);
    std::vector<double> op, raw;
    for (int run = 0; run < 5; ++run) {
        clearFittings(db);
        op.push_back(msOf([&] {
            const auto sheets = platform::workbook::SheetList(path);
            const platform::workbook::SheetCells cells = platform::workbook::ReadSheet(path, 0);
            fittings::imports::ImportWorkbookSheet(cells, sheets.front().name, db, kind, names, {});
        }));
        TakenRows bodies = takeRows(db, kind.body, 0), items = takeRows(db, kind.items, 0);
        raw.push_back(msOf([&] {
            bare(path);
            db.beginTransWithUpdateLock(kind.body);
            db.bulkInsert(kind.body, bodies.columns, bodies.rows);
            db.bulkInsert(kind.items, items.columns, items.rows);
            db.commitTrans();
        }));
        if (run == 0)
            std::printf("  (%zu bodies, %zu lines)\n", bodies.rows.size(), items.rows.size());
    }
    report(what, op, raw);
}

void runImportBench(platform::db::Backend backend, const QString& folder, const QString& xlsx, const QString& xls)
{
    const bool pg = backend == platform::db::Backend::Postgres;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const auto cs = bench::freshBenchDatabase(backend, folder, QStringLiteral("Q80_FIMP") + pid);
    auto db = Connection::open(cs);
    schema::createDatabase(*db, schema::databaseLike(schema::kProjectTemplate, cs.database));
    std::printf("%s\n", pg ? "PostgreSQL" : "SQLite");

    workbookRuns(*db, xlsx, &bareXlsx, "Excel import, .xlsx, 2,000 fittings x 5 rows");
    if (!xls.isEmpty())
        workbookRuns(*db, xls, &bareXls, "Excel import, .xls, 2,000 fittings x 5 rows");

    // The structural project's opening list.
    const auto ks = bench::freshBenchDatabase(backend, folder, QStringLiteral("K80_FIMP") + pid);
    auto kd = Connection::open(ks);
    kd->createTable(schema::Table(u"建具開口リスト")
                        .integer(u"キー")
                        .varchar(u"記号", 20)
                        .varchar(u"寸法Ｗ", 10)
                        .varchar(u"寸法Ｈ", 10)
                        .varchar(u"寸法Ａ", 10)
                        .varchar(u"寸法Ｂ", 10)
                        .varchar(u"建具形状", 4)
                        .def());
    {
        std::vector<std::vector<Value>> rows;
        for (int k = 1; k <= kOpenings; ++k)
            rows.push_back({k, QStringLiteral("W%1").arg(k), QStringLiteral("1800"), QStringLiteral("2100"),
                            k % 2 ? QStringLiteral("600") : QString(), k % 2 ? QStringLiteral("900") : QString(),
                            QString::number(1 + k % 13)});
        kd->beginTrans();
        kd->bulkInsert(QStringLiteral("建具開口リスト"),
                       QStringLiteral("キー,記号,寸法Ｗ,寸法Ｈ,寸法Ａ,寸法Ｂ,建具形状").split(u','), rows);
        kd->commitTrans();
    }
    std::vector<double> op, raw;
    for (int run = 0; run < 5; ++run) {
        clearFittings(*db);
        op.push_back(msOf([&] { fittings::imports::Exec_TateguKaiko(*kd, *db, st::Kind::normal()); }));
        TakenRows bodies = takeRows(*db, QStringLiteral("O_建具拾１"), 0);
        raw.push_back(msOf([&] {
            auto rs = kd->query(QStringLiteral("SELECT * FROM 建具開口リスト ORDER BY キー"));
            long long n = 0;
            for (; !rs->eof(); rs->moveNext())
                for (int i = 0; i < rs->fieldCount(); ++i)
                    n += rs->value(i).toText().size();
            rs.reset();
            db->beginTransWithUpdateLock(QStringLiteral("O_建具拾１"));
            db->bulkInsert(QStringLiteral("O_建具拾１"), bodies.columns, bodies.rows);
            db->commitTrans();
            (void)n;
        }));
    }
    report("KD import, 5,000 openings", op, raw);
    kd.reset();
    clearFittings(*db);

    // The replacement over the calculation benchmark project.
    bench::calcproject::fillProject(*db);
    db->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, 連番, 建具記号) VALUES (1, 1, 1, 'AW1')"));
    fittings::commands::ReplaceConditions q;
    q.symbol = QStringLiteral("AW1");
    std::vector<double> search, searchBare, replace, replaceBare;
    for (int run = 0; run < 5; ++run) {
        db->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'AB-AW1*2' WHERE キー３ = 5 AND キー１ <= 1000"));
        std::vector<fittings::commands::SymbolUse> uses;
        search.push_back(msOf([&] { uses = fittings::commands::FindSymbolUses(*db, q, false); }));
        searchBare.push_back(msOf([&] {
            auto rs = db->query(QStringLiteral("SELECT d.増減式, d.キー１, d.キー２, d.キー３, d.ＳＥＱＮＯ, r.部屋ＮＯ, r.部屋名称, r.階ｺｰﾄﾞ1 "
                                               "FROM O_仕上拾Ｄ９ d INNER JOIN O_仕上拾Ｄ１ r ON r.キー１ = d.キー１"));
            long long hits = 0;
            for (; !rs->eof(); rs->moveNext())
                if (rs->value(0).toText().indexOf(QLatin1String("AW1")) >= 0)
                    ++hits;
            (void)hits;
        }));
        if (run == 0)
            std::printf("  (%zu uses found)\n", uses.size());
        replace.push_back(msOf([&] { fittings::commands::ReplaceSymbolUses(*db, uses, q.symbol, QStringLiteral("AWD10"), false); }));
        db->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'AB-AW1*2' WHERE キー３ = 5 AND キー１ <= 1000"));
        replaceBare.push_back(msOf([&] {
            db->beginWriteTrans();
            for (const auto& u : uses)
                db->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = ? WHERE キー１ = ? AND キー２ = ? AND キー３ = ?"),
                            {QStringLiteral("AB-AWD10*2"), u.key1, u.key2, u.key3});
            db->commitTrans();
        }));
    }
    report("replacement search, 2,000 rooms x 60 lines", search, searchBare);
    report("replacement of 1,000 lines", replace, replaceBare);
    db.reset();
    if (pg) {
        for (const auto& c : {cs, ks}) {
            try {
                platform::db::dropDatabase(c);
            } catch (...) {
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("fittings.xlsx"));
    QString xls = dir.filePath(QStringLiteral("fittings.xls"));
    writeXlsx(xlsx);
    if (!writeXls(xls)) {
        std::printf("/usr/bin/python3 with xlwt could not write the .xls: its runs skipped.\n");
        xls.clear();
    }
    runImportBench(platform::db::Backend::Sqlite, dir.path(), xlsx, xls);
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        runImportBench(platform::db::Backend::Postgres, dir.path(), xlsx, xls);
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
