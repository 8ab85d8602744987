// The timber summary (木材集計表) on a work file of 2,000 timber rooms on
// five floors, 30 lines a room, one summary column per line (30 columns,
// six page sides). Beside each measure, in the same run, the bare operation
// it stands on:
// - to PDF (head file, read, grouping, pages, PDF) against raw sqlite3
//   reading the rooms and lines plus a bare QPdfWriter loop drawing the same
//   page texts and rules;
// - its CSV file against the same raw read plus QFile writing the same bytes;
// - its first preview page (read, the first page formatted, its image)
//   against the raw read plus the bare image of that page;
// - reading Mokuzaihead.txt (10,000 records) against a QFile read of it with
//   its bytes decoded from the code page (and, for reference, the bytes alone).
// Times are the fastest of five runs in ms; "ratio" is report / bare. The
// report reads the local work file, which is SQLite whatever the server.
// With the argument "csv" only the CSV runs are made (for a profiler).
#include "cost_item_bench_project.h"
#include "report_bare.h"

#include "app/workfile.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/report/paint.h"
#include "reports/timber/mokzai.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

using platform::Value;
using platform::db::Connection;
using namespace bench::bare;

namespace {

constexpr int kRooms = 2000;
constexpr int kLinesPerRoom = 30;
constexpr int kHeadReadRecords = 10000;

void put(QByteArray& rec, int at, int width, const QString& text)
{
    const QByteArray b = platform::cp932::encode(text).leftJustified(width, ' ', true);
    rec.replace(at, width, b);
}

void putCur(QByteArray& rec, int at, std::int64_t scaled)
{
    for (int i = 0; i < 8; ++i)
        rec[at + i] = char((scaled >> (8 * i)) & 0xFF);
}

QString material(int k) { return QStringLiteral("杉材%1").arg(k, 2, 10, QLatin1Char('0')); }

// One summary column of the length unit: place 床, material k, spec 30×40.
QByteArray headRecord(int k, std::int64_t total)
{
    QByteArray rec(Printmokzai::kHeadRecord, ' ');
    put(rec, 0, 1, QStringLiteral("1"));
    put(rec, 1, 4, QStringLiteral("ｍ"));
    put(rec, 11, 64, material(k));
    put(rec, 113, 64, QStringLiteral("30×40"));
    putCur(rec, 209, total);
    putCur(rec, 236, total + total / 10);
    put(rec, 244, 3, QStringLiteral("10"));
    put(rec, 253, 40, QStringLiteral("床"));
    rec[313] = '\r';
    rec[314] = '\n';
    return rec;
}

void writeHeads(const QString& path, int records)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int k = 0; k < records; ++k)
        f.write(headRecord(k % kLinesPerRoom, std::int64_t(kRooms) * 25000));
}

void fill(Connection& c)
{
    for (const auto& t : bench::workFileDef().tables)
        for (const char16_t* n : {u"オプション", u"印刷情報", u"階構成", u"オプションＶ４", u"区分名称", u"C_木材拾E1", u"C_木材拾E9",
                                  u"ﾀｲﾌﾟ名称", u"O_建物ﾀｲﾌﾟA4"})
            if (t.name == QString::fromUtf16(n))
                c.createTable(t);
    c.beginTrans();
    std::vector<std::vector<Value>> rooms, lines;
    int seq = 0;
    for (int r = 0; r < kRooms; ++r) {
        const QString floor = QString::number(1 + r % 5);
        const QString no = QStringLiteral("%1").arg(r + 1, 4, 10, QLatin1Char('0'));
        rooms.push_back({0, 1, floor, QStringLiteral(" "), no, QStringLiteral("事務室%1").arg(r + 1), 1 + r % 3});
        for (int k = 0; k < kLinesPerRoom; ++k)
            lines.push_back({0, 1, floor, QStringLiteral(" "), no, ++seq, QStringLiteral("床"), material(k), QStringLiteral("30×40"),
                             QStringLiteral("1"), 0, 0, 0, 1, 2.5, 0.0});
    }
    c.bulkInsert(QStringLiteral("C_木材拾E1"), QStringLiteral("タイプ区分,仕上区分ｺｰﾄﾞ,階ｺｰﾄﾞ1,階ｺｰﾄﾞ2,部屋NO,部屋名称,個所").split(u','),
                 rooms);
    c.bulkInsert(QStringLiteral("C_木材拾E9"),
                 QStringLiteral("タイプ区分,仕上区分ｺｰﾄﾞ,階ｺｰﾄﾞ1,階ｺｰﾄﾞ2,部屋NO,SEQNO,木材場所名称,木材材料名称,木材規格名称,木材単位,"
                                "木材寸法縦,木材寸法横,木材寸法長,木材個所,木材長さ計,木材材積計")
                     .split(u','),
                 lines);
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('2', '00', '000', '1', '一般')"));
    for (int f = 1; f <= 5; ++f)
        c.execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, 0)"), {f, QString::number(f)});
    c.commitTrans();
}

void report(const char* what, double ms, double bare)
{
    std::printf("%-44s %9.2f ms   bare %9.2f ms   ratio %.2f\n", what, ms, bare, ms / bare);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("WKQ80_BENCH.Q80"));
    const QString head = dir.filePath(QStringLiteral("Mokuzaihead.txt"));
    {
        auto cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fill(*c);
    }
    writeHeads(head, kLinesPerRoom);
    bench::QuietReportServices services;
    const auto run = [&](mdlACT::RunContext& ctx, const QString& csv) {
        Printmokzai::Entry(head).ActMain(ctx, mdlACT::ReportArgs{work, QStringLiteral("ベンチ"), QStringLiteral(" "), QStringLiteral("1"),
                                                                 {QStringLiteral("1"), csv, QStringLiteral("0"), dir.path()}});
    };
    const QStringList rawSql = {
        QStringLiteral("SELECT 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上区分ｺｰﾄﾞ, 部屋名称, 個所 FROM C_木材拾E1"),
        QStringLiteral("SELECT 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上区分ｺｰﾄﾞ, 木材場所名称ｺｰﾄﾞ, 木材場所名称, 木材材料名称, 木材規格名称, "
                       "木材仕上名称ｺｰﾄﾞ, 木材規格名称ｺｰﾄﾞ, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 木材個所, 木材長さ計, 木材材積計 "
                       "FROM C_木材拾E9")};
    const QString csvFile = dir.filePath(QStringLiteral("mokzai.csv"));
    if (argc > 1 && QByteArray(argv[1]) == "csv") {
        for (int i = 0; i < 5; ++i) {
            mdlACT::RunContext ctx;
            ctx.services = &services;
            run(ctx, csvFile);
        }
        return 0;
    }
    std::printf("%d rooms x %d lines\n", kRooms, kLinesPerRoom);

    const QString pdf = dir.filePath(QStringLiteral("r.pdf")), barePdfFile = dir.filePath(QStringLiteral("b.pdf"));
    const double toPdf = best(5, [&] {
        mdlACT::RunContext ctx;
        ctx.services = &services;
        run(ctx, QString());
        writePdf(pdf, services.pages, Printmokzai::kDocumentName);
    });
    const platform::report::PageList pages = services.pages;
    qint64 rows = 0;
    const double toPdfBare = best(5, [&] {
        rows = rawRead(work, rawSql);
        barePdf(pages, barePdfFile);
    });
    std::printf("木材集計表: %d pages, %lld rows\n", pages.count(), rows);
    report("木材集計表 to PDF", toPdf, toPdfBare);

    const double toCsv = best(5, [&] {
        mdlACT::RunContext ctx;
        ctx.services = &services;
        run(ctx, csvFile);
    });
    QFile made(csvFile);
    made.open(QIODevice::ReadOnly);
    const QByteArray bytes = made.readAll();
    made.close();
    const double toCsvBare = best(5, [&] {
        rawRead(work, rawSql);
        QFile out(dir.filePath(QStringLiteral("b.csv")));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
    });
    std::printf("木材集計表 CSV: %lld bytes\n", qint64(bytes.size()));
    report("木材集計表 to CSV", toCsv, toCsvBare);

    platform::report::Page first;
    const double preview = best(5, [&] {
        mdlACT::RunContext ctx;
        ctx.services = &services;
        auto c = Connection::open(app::JetSettings(work));
        const Printmokzai::Data data = Printmokzai::DataOpen(*c, Printmokzai::ReadHeadFile(head));
        mdlACT::ReportArgs args{work, QStringLiteral("ベンチ"), QStringLiteral(" "), QStringLiteral("1"), {}};
        Printmokzai::clsPrintMokzai events(ctx, args, data, 1);
        platform::report::Report r(Printmokzai::apPrintMokzai(), events);
        r.formatSome(1);
        first = r.pages().page(0);
        (void)platform::report::renderPage(first, 100);
    });
    const double previewBare = best(5, [&] {
        rawRead(work, rawSql);
        (void)bareImage(first);
    });
    report("木材集計表 first preview page", preview, previewBare);

    // The head file as the report reads it (30 records, read 1,000 times a
    // run) and one of 10,000 records read once.
    const QString bigHead = dir.filePath(QStringLiteral("Mokuzaihead_big.txt"));
    writeHeads(bigHead, kHeadReadRecords);
    for (const auto& [file, times] : {std::pair(head, 1000), std::pair(bigHead, 1)}) {
        size_t records = 0;
        const double headRead = best(5, [&] {
            for (int i = 0; i < times; ++i)
                records = Printmokzai::ReadHeadFile(file).size();
        });
        qint64 headBytes = 0;
        const double headReadBare = best(5, [&] {
            for (int i = 0; i < times; ++i) {
                QFile f(file);
                f.open(QIODevice::ReadOnly);
                headBytes = f.readAll().size();
            }
        });
        // The file is text in the code page: reading it means its bytes
        // decoded too. The bar is judged against this read plus one decode
        // of the whole file (the least any reader of its texts does).
        qint64 headChars = 0;
        const double headDecodeBare = best(5, [&] {
            for (int i = 0; i < times; ++i) {
                QFile f(file);
                f.open(QIODevice::ReadOnly);
                headChars = platform::cp932::decode(f.readAll()).size();
            }
        });
        std::printf("Mokuzaihead.txt: %zu records, %lld bytes, %lld characters, read %d times\n", records, headBytes,
                    headChars, times);
        report("Mokuzaihead.txt read (bytes only)", headRead, headReadBare);
        report("Mokuzaihead.txt read", headRead, headDecodeBare);
    }
    return 0;
}
