// The fittings reports on a work file of the calculation benchmark's size:
// 5,000 calculated fittings on five floors, inside and outside, under five
// summary codes, each with 4 surroundings items. Beside each measure, in the
// same run, the bare operation it stands on:
// - each report to PDF (read, pages, PDF) against raw sqlite3 reading its
//   rows plus a bare QPdfWriter loop drawing the same page texts and rules;
// - its CSV files against the same raw read plus QFile writing the same bytes;
// - its first preview page (read, the first page formatted, its image)
//   against the raw read plus the bare image of that page.
// The fittings summary by material class (建具集計表, the painting class)
// reads Tatehead.txt, written once by its pre-step; reading that file into
// its material columns is measured against a QFile read of the same bytes.
// The PDF and Tatehead.txt times are the fastest of three runs in ms. The
// CSV and the first page are measured in rounds (nine; fifteen with "kind N"),
// each the report and its bare one right after the other with the first
// alternating, after one untimed run that gives the bare its bytes and page:
// the median times, the median of the rounds' ratios and their range.
// "ratio" is report / bare. The reports read the local work file, which is
// SQLite whatever the server.
// With the argument "csv" only the CSV runs are made, with "first" only the
// first preview pages (for a profiler; "csv N", "first N": kind N alone,
// "csv N R": R runs instead of five; "bare N R" the CSV's bare read alone);
// with "kind N" the measures of kind N alone.
// Beside the CSV's bare, a second line measures the same read with each of
// the report's files written as the report writes it (a temporary file made
// durable, then renamed over the file): the sync and the rename that the
// first bare leaves out.
// TEV_BENCH_CSV_OUT names a folder that keeps each kind's CSV files.
// TEV_BENCH_MODE=N runs 建具集計表 and 建具本体集計表 in floor mode N
// (else 0 and 1) and 建具階別集計表 with inside/outside cell N (else 0), to
// compare the bytes of two builds in every mode; TEV_BENCH_SPLIT=N gives
// 建具集計表 the split count N (else 0).
#include "bench_rounds.h"
#include "cost_item_bench_project.h"
#include "report_bare.h"

#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "fittings/calc/tatehead.h"
#include "platform/report/paint.h"
#include "reports/fittings/tategu_hon.h"
#include "reports/fittings/tategu_keisan.h"
#include "reports/fittings/tategu_kk.h"
#include "reports/fittings/tategu_s.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>

using platform::Value;
using platform::db::Connection;
using namespace bench::bare;

namespace {

constexpr int kFittings = 5000;
constexpr int kItems = 4;

const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

void fill(Connection& c)
{
    for (const auto& t : workDef().tables)
        for (const char16_t* n : {u"O_建具拾１", u"O_建具拾２", u"O_建具拾３", u"C_建具拾", u"O_共通概要A12", u"階構成", u"科目名称",
                                  u"集計名称", u"区分名称", u"オプションＶ２", u"オプションＶ４", u"オプションＶ５", u"O_建物ﾀｲﾌﾟA4", u"ﾀｲﾌﾟ名称",
                                  u"C_建具廻", u"印刷情報", u"オプション", u"材料名称", u"摘要名称"})
            if (t.name == QString::fromUtf16(n))
                c.createTable(t);
    c.beginTrans();
    std::vector<std::vector<Value>> bodies, calc, items, around;
    for (int k = 1; k <= kFittings; ++k) {
        const QString symbol = QStringLiteral("W%1").arg(k);
        const QString floor = QStringLiteral("%1").arg(1 + k % 5, 2);
        const QString naigai = QString::number(k % 2);
        const QString shukei = QStringLiteral("%1").arg(1 + k % 5, 2, 10, QLatin1Char('0'));
        bodies.push_back({k, k, symbol, QStringLiteral("010"), shukei, QStringLiteral("  1800"), QStringLiteral("  1200"), naigai,
                          QStringLiteral("  2"), QStringLiteral("アルミサッシ"), QStringLiteral("1"), QStringLiteral("(1.8+1.2)*2"),
                          QStringLiteral("  2"), QStringLiteral("4.32"), floor});
        calc.push_back({0, 11, floor, symbol, QStringLiteral("010"), shukei, QStringLiteral("1"), 1.8, 1.2, 0.0, 0.0, naigai,
                        QStringLiteral("  2"), 2.16, k, QStringLiteral("アルミサッシ"), QStringLiteral("引違い"), k,
                        QStringLiteral("(1.8+1.2)*2")});
        for (int i = 1; i <= kItems; ++i)
            around.push_back({0, 11, floor, symbol, naigai, QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("00%1").arg(i),
                              QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("1"), QStringLiteral(" "), 1, 2.0 + i,
                              (k - 1) * kItems + i, QStringLiteral("材料%1").arg(i), QStringLiteral("ＳＯＰ"), k, i,
                              QStringLiteral("(1.8+1.2)*2")});
        for (int i = 1; i <= kItems; ++i)
            items.push_back({k, i, QStringLiteral("材料%1").arg(i), QStringLiteral("規格"), QStringLiteral("2"), QStringLiteral("(W+H)*2"),
                             QStringLiteral("  1"), QStringLiteral("6.0"), QStringLiteral("2"), QStringLiteral("12.0"),
                             QStringLiteral("010"), shukei});
    }
    c.bulkInsert(QStringLiteral("O_建具拾１"),
                 QStringLiteral("キー１,キー２,建具記号,本体科目コード,本体集計コード,本体巾,本体高さ,内外,本体個所,本体材料名称,単位,計算式,倍数,"
                                "合計数量,階ｺｰﾄﾞ1")
                     .split(u','),
                 bodies);
    c.bulkInsert(QStringLiteral("C_建具拾"),
                 QStringLiteral("タイプ区分,仕上区分ｺｰﾄﾞ,階ｺｰﾄﾞ1,建具記号,振替科目,集計,形状,建具巾,建具高,増減分巾,増減分高,内外指示,建具個所,"
                                "建具面積,SEQNO,材料名称,規格名称,キー１,計算式")
                     .split(u','),
                 calc);
    c.bulkInsert(QStringLiteral("O_建具拾２"),
                 QStringLiteral("キー１,キー２,附属材料名称,附属規格名称,単位,附属計算式,附属個所,数量,附属倍数,附属合計数量,附属科目コード,"
                                "附属集計コード")
                     .split(u','),
                 items);
    c.bulkInsert(QStringLiteral("C_建具廻"),
                 QStringLiteral("タイプ区分,仕上区分ｺｰﾄﾞ,階ｺｰﾄﾞ1,建具記号,内外指示,材料区分,名称科目ｺｰﾄﾞ,名称材料ｺｰﾄﾞ,規格分類ｺｰﾄﾞ,規格ｺｰﾄﾞ,単位,"
                                "符号,個所,数量,SEQNO,附属材料名称,附属規格名称,キー１,キー２,附属計算式")
                     .split(u','),
                 around);
    c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (連番, 枝番, 階構成地下, 階構成一般, 階構成PH) VALUES (1, 0, '', ' 5', '')"));
    for (int f = 1; f <= 5; ++f)
        c.execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, 0)"), {f, QStringLiteral("%1").arg(f, 2)});
    c.execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '00', '010', '000', '建具')"));
    for (int s = 1; s <= 5; ++s)
        c.execute(QStringLiteral("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', ?, ?)"),
                  {QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0')), QStringLiteral("集計%1").arg(s)});
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '011', '一般')"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (建具記号変換) VALUES (0)"));
    c.commitTrans();
}

void report(const char* what, double ms, double bare)
{
    std::printf("%-44s %9.1f ms   bare %9.1f ms   ratio %.2f\n", what, ms, bare, ms / bare);
}

QByteArray filesUnder(const QString& dir)
{
    QByteArray all;
    for (QDirIterator it(dir, QDir::Files); it.hasNext();) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        all += f.readAll();
    }
    return all;
}

struct Kind {
    const char* name;
    std::function<void(mdlACT::RunContext&, const QString& csv)> run;
    QStringList rawSql;
    // The first page of a preview: the report read and its first page formatted.
    std::function<platform::report::Page(mdlACT::RunContext&)> firstPage;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("TEV_DATA_ROOT", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("TEV_CONFIG_ROOT", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    const QString work = dir.filePath(QStringLiteral("WKQ80_BENCH.Q80"));
    {
        auto cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fill(*c);
    }
    auto head = [&](const QStringList& cells) {
        return mdlACT::ReportArgs{work, QStringLiteral("ベンチ"), QStringLiteral(" "), QStringLiteral("1"), cells};
    };
    const QString headFile = dir.filePath(QStringLiteral("Tatehead.txt"));
    {
        auto c = Connection::open(app::JetSettings(work));
        Tategu::TateheadRequest req;
        req.materialClass = 1;
        if (!Tategu::Tatehead_Create(*c, nullptr, req, nullptr, headFile))
            return 1;
    }
    auto readHeads = [&] {
        QFile f(headFile);
        f.open(QIODevice::ReadOnly);
        return PrintTateguS::ReadHeads(f.readAll(), headFile);
    };
    const QString mode = qEnvironmentVariable("TEV_BENCH_MODE");
    const auto modeOr = [&mode](const char* fallback) { return mode.isEmpty() ? QString::fromLatin1(fallback) : mode; };
    const QString split = qEnvironmentVariable("TEV_BENCH_SPLIT", QStringLiteral("0"));
    bench::QuietReportServices services;
    const std::vector<Kind> kinds = {
        {"建具階別集計表",
         [&](mdlACT::RunContext& ctx, const QString& csv) {
             PrintTateguKK::Entry().ActMain(ctx, head({modeOr("0"), QStringLiteral("0"), QStringLiteral("0"), csv,
                                                       QStringLiteral("0")}));
         },
         {QStringLiteral("SELECT 建具記号, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 本体科目コード, 本体集計コード, 内外, 本体個所 FROM O_建具拾１")},
         [&](mdlACT::RunContext& ctx) {
             auto c = Connection::open(app::JetSettings(work));
             PrintTateguKK::Args a;
             a.typeFlag = QStringLiteral("0");
             PrintTateguKK::Grid g = PrintTateguKK::ReadGrid(*c, a, {});
             const bool type = g.typeColumns;
             PrintTateguKK::clsPrintTateguKK events(ctx, a, std::move(g));
             platform::report::Report r(PrintTateguKK::apPrintTateguKK(type), events);
             r.formatSome(1);
             return r.pages().page(0);
         }},
        {"建具本体集計表",
         [&](mdlACT::RunContext& ctx, const QString& csv) {
             PrintTategu::Entry().ActMain(ctx, head({QStringLiteral("0"), QStringLiteral("0"), modeOr("1"), csv,
                                                     QStringLiteral("0")}));
         },
         {QStringLiteral("SELECT * FROM C_建具拾 WHERE タイプ区分 = 0 ORDER BY SEQNO"), QStringLiteral("SELECT * FROM 階構成")},
         [&](mdlACT::RunContext& ctx) {
             auto c = Connection::open(app::JetSettings(work));
             PrintTategu::Args a;
             a.floorMode = 1;
             auto rows = PrintTategu::ReadRows(*c, a, {});
             PrintTategu::clsPrintTategu events(ctx, a, std::move(rows), PrintTategu::ReadNames(*c, a));
             platform::report::Report r(PrintTategu::apPrintTategu(), events);
             r.formatSome(1);
             return r.pages().page(0);
         }},
        {"建具計算書",
         [&](mdlACT::RunContext& ctx, const QString& csv) {
             PrintTateguK::Args a;
             a.workFile = work;
             a.title = QStringLiteral("ベンチ");
             a.csvFile = csv;
             PrintTateguK::PrintSheet(ctx, a, {{QStringLiteral("1"), QStringLiteral("箇所")}, {QStringLiteral("2"), QStringLiteral("m2")}});
         },
         {QStringLiteral("SELECT * FROM O_建具拾１ LEFT JOIN C_建具拾 ON O_建具拾１.キー１ = C_建具拾.キー１"),
          QStringLiteral("SELECT * FROM O_建具拾２"), QStringLiteral("SELECT * FROM O_建具拾３")},
         [&](mdlACT::RunContext& ctx) {
             auto c = Connection::open(app::JetSettings(work));
             PrintTateguK::Args a;
             PrintTateguK::Sheet s = PrintTateguK::ReadSheet(*c, a);
             PrintTateguK::clsPrintTateguK events(ctx, a, PrintTateguK::LayOutPages(s), QStringLiteral("階"));
             platform::report::Report r(PrintTateguK::apPrintTateguK(), events);
             r.formatSome(1);
             return r.pages().page(0);
         }},
        {"建具集計表",
         [&](mdlACT::RunContext& ctx, const QString& csv) {
             PrintTateguS::Entry(headFile).ActMain(ctx, head({QStringLiteral("0"), modeOr("0"), QStringLiteral("0"), csv, split,
                                                               QString(), QStringLiteral("1"), QStringLiteral("0")}));
         },
         {QStringLiteral("SELECT * FROM C_建具廻 WHERE タイプ区分 = 0 ORDER BY SEQNO"),
          QStringLiteral("SELECT * FROM C_建具拾 WHERE タイプ区分 = 0")},
         [&](mdlACT::RunContext& ctx) {
             auto c = Connection::open(app::JetSettings(work));
             PrintTateguS::Args a;
             a.materialClass = 1;
             std::vector<PrintTateguS::Head> heads = readHeads();
             const PrintTateguS::Options options = PrintTateguS::ReadOptions(*c);
             const std::vector<PrintTateguS::Row> rows = PrintTateguS::ReadRows(*c, a);
             PrintTateguS::Names names = PrintTateguS::ReadNames(*c, a);
             std::vector<PrintTateguS::Part> parts = PrintTateguS::BuildParts(rows, heads, a, options, names);
             PrintTateguS::clsPrintTateguS events(ctx, a, std::move(heads), std::move(parts), options, std::move(names));
             platform::report::Report r(PrintTateguS::apPrintTateguS(), events);
             r.formatSome(1);
             return r.pages().page(0);
         }},
    };
    const QString pdf = dir.filePath(QStringLiteral("r.pdf")), barePdfFile = dir.filePath(QStringLiteral("b.pdf"));
    // With the argument "csv" only the CSV measures run, with "first" only
    // the first preview pages (for a profiler).
    const bool csvOnly = argc > 1 && QByteArray(argv[1]) == "csv";
    const bool bareOnly = argc > 1 && QByteArray(argv[1]) == "bare";
    const bool firstOnly = argc > 1 && QByteArray(argv[1]) == "first";
    const bool kindOnly = argc > 2 && QByteArray(argv[1]) == "kind";
    const int only = argc > 2 ? QByteArray(argv[2]).toInt() : -1; // "csv N": only kind N
    const int rounds = kindOnly ? 15 : 9;
    if (!csvOnly && !firstOnly && !kindOnly) {
        // Tatehead.txt read into its material columns, 1,000 times.
        std::size_t n = 0;
        const double toHeads = best(3, [&] {
            for (int i = 0; i < 1000; ++i)
                n += readHeads().size();
        });
        QByteArray bytes;
        const double bareRead = best(3, [&] {
            for (int i = 0; i < 1000; ++i) {
                QFile f(headFile);
                f.open(QIODevice::ReadOnly);
                bytes = f.readAll();
            }
        });
        std::printf("Tatehead.txt: %zu records, %lld bytes\n", n / 3000, qint64(bytes.size()));
        report("Tatehead.txt read x1000", toHeads, bareRead);
    }
    for (const Kind& k : kinds) {
        if (only >= 0 && &k != &kinds[size_t(only)])
            continue;
        mdlACT::RunContext ctx;
        ctx.services = &services;
        if (firstOnly) {
            for (int i = 0; i < 5; ++i)
                (void)platform::report::renderPage(k.firstPage(ctx), 100);
            continue;
        }
        if (bareOnly) {
            const int runs = argc > 3 ? std::max(1, QByteArray(argv[3]).toInt()) : 5;
            for (int i = 0; i < runs; ++i)
                rawRead(work, k.rawSql);
            continue;
        }
        if (csvOnly) {
            const int runs = argc > 3 ? std::max(1, QByteArray(argv[3]).toInt()) : 5;
            for (int i = 0; i < runs; ++i) {
                mdlACT::RunContext c;
                c.services = &services;
                k.run(c, dir.filePath(QStringLiteral("p.csv")));
            }
            continue;
        }
        const double toPdf = best(3, [&] {
            k.run(ctx, QString());
            writePdf(pdf, services.pages, QString::fromUtf8(k.name));
        });
        const platform::report::PageList pages = services.pages;
        qint64 rows = 0;
        const double toPdfBare = best(3, [&] {
            rows = rawRead(work, k.rawSql);
            barePdf(pages, barePdfFile);
        });
        std::printf("%s: %d pages, %lld rows\n", k.name, pages.count(), rows);
        report((std::string(k.name) + " to PDF").c_str(), toPdf, toPdfBare);

        const QString csvDir = dir.filePath(QStringLiteral("csv_") + QString::fromUtf8(k.name));
        QDir().mkpath(csvDir);
        const auto csvRun = [&] {
            mdlACT::RunContext c;
            c.services = &services;
            k.run(c, csvDir + QStringLiteral("/out.csv"));
        };
        csvRun(); // the bytes the bare writes
        const QByteArray bytes = filesUnder(csvDir);
        // TEV_BENCH_CSV_OUT=<folder>: the files kept there, to compare the
        // bytes of two builds.
        if (const QString keep = qEnvironmentVariable("TEV_BENCH_CSV_OUT"); !keep.isEmpty()) {
            QDir().mkpath(keep);
            for (QDirIterator it(csvDir, QDir::Files); it.hasNext();) {
                const QString from = it.next();
                QFile::remove(keep + u'/' + QString::fromUtf8(k.name) + u'_' + it.fileName());
                QFile::copy(from, keep + u'/' + QString::fromUtf8(k.name) + u'_' + it.fileName());
            }
        }
        const auto csvBare = [&] {
            rawRead(work, k.rawSql);
            QFile out(dir.filePath(QStringLiteral("b.csv")));
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
            out.close();
        };
        std::vector<QByteArray> files;
        for (QDirIterator it(csvDir, QDir::Files); it.hasNext();) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            files.push_back(f.readAll());
        }
        const auto csvBareDurable = [&] {
            rawRead(work, k.rawSql);
            for (size_t i = 0; i < files.size(); ++i) {
                QSaveFile out(dir.filePath(QStringLiteral("b%1.csv").arg(i)));
                out.open(QIODevice::WriteOnly);
                out.write(files[i]);
                out.commit();
            }
        };
        bench::Rounds csv, durable, preview;
        for (int round = 0; round < rounds; ++round)
            csv.measure(round, [&] { return best(1, csvRun); }, [&] { return best(1, csvBare); });
        std::printf("%s CSV: %lld bytes in %zu files\n", k.name, qint64(bytes.size()), files.size());
        csv.print("SQLite", (std::string(k.name) + " to CSV").c_str());
        for (int round = 0; round < rounds; ++round)
            durable.measure(round, [&] { return best(1, csvRun); }, [&] { return best(1, csvBareDurable); });
        durable.print("SQLite", (std::string(k.name) + " to CSV, bare durable").c_str());

        platform::report::Page first = k.firstPage(ctx); // the page the bare draws
        const auto previewRun = [&] {
            first = k.firstPage(ctx);
            (void)platform::report::renderPage(first, 100);
        };
        const auto previewBare = [&] {
            rawRead(work, k.rawSql);
            (void)bareImage(first);
        };
        for (int round = 0; round < rounds; ++round)
            preview.measure(round, [&] { return best(1, previewRun); }, [&] { return best(1, previewBare); });
        preview.print("SQLite", (std::string(k.name) + " first preview page").c_str());
    }
    return 0;
}
