// The list reports against the bare operations they stand on, in one run:
// - the proof error list of 10,000 findings to PDF (read, formatted, drawn)
//   beside a bare query of the same rows and a bare QPdfWriter loop that
//   draws the same texts and rules, 35 lines a page;
// - the finish list of 5,000 lines to PDF beside the bare query and a bare
//   QPdfWriter loop over the same texts, 36 rows a page;
// - the finish list's CSV file beside raw sqlite3 stepping the rows its
//   run reads and a QFile write of the same bytes;
// - the first preview page of the finish list beside the bare page image
//   and its query.
// The lists read the local work file, which is always a SQLite file.
#include "app/name_kinds.h"
#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/summary_tables.h"
#include "app/workfile.h"
#include "bench_rounds.h"
#include "bench_times.h"
#include "report_bare.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "platform/report/engine.h"
#include "platform/report/paint.h"
#include "reports/lists/peror.h"
#include "reports/lists/saglst.h"
#include "support/report_services.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kFindings = 10000;
// Four lines make a finish, so 5000 lines give 1250 finishes and their numbers fit the four-digit
// code.
constexpr int kLines = 5000;

// One directory holds the work file and the outputs of all the benchmarks until the process exits.
QTemporaryDir& tmp()
{
    static QTemporaryDir d;
    return d;
}

struct NoServices : testsupport::FakeReportServices {
    NoServices()
    {
        lastOnly = true;
        currentMessages = true;
    }
};

const QString& workFile()
{
    // The lambda runs once, on the first call. It closes its connection before the path is handed
    // out, and the benchmarks then open connections of their own.
    static const QString path = [] {
        const QString p = tmp().filePath(QStringLiteral("WKQ80_bench.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(p);
        cs.createIfMissing = true;
        auto c = platform::db::Connection::open(cs);
        for (const auto& t : schema::summaryWorkTables())
            if (t.name == QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ"))
                c->createTable(t);
        for (const auto& t : schema::finishListWorkTables())
            c->createTable(t);
        // The two name tables stay empty: the list's name queries need them to exist but read no
        // rows from them.
        c->createTable(schema::nameTable(meisho::tableNumber(meisho::NameTable::Bui)));
        c->createTable(schema::nameTable(meisho::tableNumber(meisho::NameTable::Kamoku)));
        // One transaction spans all 15,000 inserts; otherwise each insert would be committed
        // separately.
        c->beginTrans();
        // Every third finding is a W, the others E. The parity of i picks the 区分 code and its name
        // together, so they agree: i = 6 gives W, C1 and 建具拾い.
        for (int i = 1; i <= kFindings; ++i)
            c->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, カラム位置, ｴﾗｰﾒｯｾｰｼﾞ, "
                                      "内容, ﾍﾟｱSEQ) VALUES (?, 'E0101', ?, ?, ?, '名称ｺｰﾄﾞ', '3', '名称が登録されていません', "
                                      "'名称を登録してください', 0)"),
                       {i, i % 3 ? QStringLiteral("E") : QStringLiteral("W"), i % 2 ? QStringLiteral("D9") : QStringLiteral("C1"),
                        i % 2 ? QStringLiteral("仕上拾い") : QStringLiteral("建具拾い")});
        for (int i = 1; i <= kLines; ++i) {
            const int finish = (i - 1) / 4 + 1, line = (i - 1) % 4 + 1;
            const QString code = QStringLiteral("%1").arg(finish, 4, 10, QLatin1Char('0'));
            c->execute(QStringLiteral("INSERT INTO P_仕上ﾘｽﾄB1 (キー１, 連番, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上表部位ｺｰﾄﾞ, "
                                      "仕上表仕上ｺｰﾄﾞ, 場所名称, 仕上名称, 規格名称, 単位, 変換係数, 改行数, 集計ｺｰﾄﾞ, 資料有無) "
                                      "VALUES (?, ?, ?, ?, ?, '101', ?, ?, ?, '厚2.0mm 300角', '1', '120', 0, '01', '1')"),
                       {i, finish, line, line == 1 ? QStringLiteral("101") : QString(), line == 1 ? code : QString(), code,
                        line == 1 ? QStringLiteral("事務室") : QString(), QStringLiteral("ビニル床タイル %1").arg(i)});
        }
        c->commitTrans();
        c->close();
        return p;
    }();
    return path;
}

// Both lists take these arguments. The first two texts of the inner list are the part range, blank
// to 999, and must stay in step with the bounds written into kListRunSql. The last is the CSV
// path, left empty for the page runs.
mdlACT::ReportArgs listArgs(const QString& csv = {})
{
    return {workFile(), QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
            {QStringLiteral("   "), QStringLiteral("999"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), csv}};
}

// ---- the proof error list ----

void BM_ProofErrorListPdf(benchmark::State& state)
{
    NoServices services;
    // Opening the file, reading, layout and PDF writing all fall inside the timed loop, as
    // opening, querying and drawing do in the bare run.
    for (auto _ : state) {
        mdlACT::RunContext ctx;
        ctx.services = &services;
        auto work = PrintPEror::OpenWorkFile(workFile());
        PrintPEror::clsPrintPEror events(ctx, listArgs(), PrintPEror::ReadFindings(*work));
        platform::report::Report report(PrintPEror::apPrintPEror(), events);
        report.run();
        platform::report::writePdf(tmp().filePath(QStringLiteral("peror.pdf")), report.pages(), QStringLiteral("bench"));
        state.counters["pages"] = report.pages().count();
    }
}

// Rows need not have equal lengths: bareQuery fills every column, but finishListRows also adds
// rows of no texts and of four. Code that draws them has to go by each row's own size.
struct BareRows {
    std::vector<QStringList> rows;
};

// Opens a connection per call, so the bare runs pay for opening the file too. `columns` must not
// exceed the number of columns selected. A null becomes an empty text; 振替科目, which workFile never
// fills, relies on that.
BareRows bareQuery(const QString& sql, int columns)
{
    BareRows out;
    auto c = platform::db::Connection::open(app::JetSettings(workFile()));
    for (auto rs = c->query(sql); !rs->eof(); rs->moveNext()) {
        QStringList r;
        for (int i = 0; i < columns; ++i)
            r << (rs->value(i).isNull() ? QString() : rs->value(i).toDisplayText());
        out.rows.push_back(std::move(r));
    }
    return out;
}

// A bare page loop: `perPage` rows of the given texts at their lefts, a
// rule under each row and the two side rules.
void barePdf(const QString& file, const BareRows& data, int perPage, const std::vector<int>& lefts, int rowHeight)
{
    QPdfWriter writer(tmp().filePath(file));
    // At 1440 dots per inch one unit is a twentieth of a point, so 1134 is 2 cm and the 180 pixel
    // font is 9 points. Resolution and layout are set before the painter opens the first page.
    writer.setResolution(1440);
    // With no margins the origin is the corner of the sheet, 16838 by 11906 units. The right rule
    // at 1134 + 15360 = 16494 still lies on it.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter p(&writer);
    QFont f(QStringLiteral("IPAMincho"));
    f.setPixelSize(180);
    p.setFont(f);
    QPen pen(Qt::black);
    pen.setWidthF(10);
    // i runs on across pages while l restarts on each. The painter starts on page one, so newPage
    // is called only from the second, and only when rows remain. 10,000 rows at 35 a page fill 285
    // pages and put 25 rows on page 286.
    size_t i = 0;
    for (int page = 0; i < data.rows.size(); ++page) {
        if (page > 0)
            writer.newPage();
        for (int l = 0; l < perPage && i < data.rows.size(); ++l, ++i) {
            const double y = 2000 + l * rowHeight;
            p.setPen(Qt::black);
            // Stops at the shorter of the two lists, so a row with fewer texts than lefts is drawn
            // as far as it goes.
            for (size_t k = 0; k < lefts.size() && k < size_t(data.rows[i].size()); ++k)
                p.drawText(QRectF(1134 + lefts[k], y, 2500, rowHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                           data.rows[i][int(k)]);
            p.setPen(pen);
            // The side rules are drawn in pieces one row high, which makes three lines a row and
            // 30,000 for the 10,000 findings.
            p.drawLine(QPointF(1134, y), QPointF(1134, y + rowHeight));
            p.drawLine(QPointF(1134 + 15360, y), QPointF(1134 + 15360, y + rowHeight));
            p.drawLine(QPointF(1134, y + rowHeight), QPointF(1134 + 15360, y + rowHeight));
        }
    }
    p.end();
}

void BM_BareProofErrorPdf(benchmark::State& state)
{
    for (auto _ : state) {
        // The count 7, the selected columns and the seven lefts passed to barePdf belong together;
        // a change to one needs the others.
        const BareRows rows = bareQuery(QStringLiteral("SELECT 区分名, SEQNO, 項目名, レベル, エラーＮＯ, ｴﾗｰﾒｯｾｰｼﾞ, 内容 FROM ﾌﾟﾙｰﾌｴﾗｰ "
                                                       "ORDER BY 区分, ﾍﾟｱSEQ, SEQNO, カラム位置"),
                                        7);
        barePdf(QStringLiteral("peror_bare.pdf"), rows, 35, {180, 1350, 1890, 4039, 4590, 5580, 9360}, 240);
    }
}

// ---- the finish list ----

const std::vector<int> kListLefts = {30, 375, 2000, 2775, 5775, 8685, 9180, 12135, 14445, 14805};
const QString kListSql = QStringLiteral("SELECT 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 場所名称, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, 変換係数, 振替科目, "
                                        "資料有無, 集計ｺｰﾄﾞ FROM P_仕上ﾘｽﾄB1 ORDER BY 連番, 枝番");

void BM_FinishListPdf(benchmark::State& state)
{
    NoServices services;
    for (auto _ : state) {
        mdlACT::RunContext ctx;
        ctx.services = &services;
        // The range and options are parsed again in each round, so a round covers the run from its
        // arguments to the finished PDF.
        const auto args = PrintSaglstB1::ParseArgs(listArgs(), services.messages());
        auto work = platform::db::Connection::open(app::JetSettings(workFile()));
        const PrintSaglstB1::Data data = PrintSaglstB1::DataOpen(*work, *args, {}, nullptr);
        PrintSaglstB1::clsPrintSaglstB1 events(ctx, *args, data);
        platform::report::Report report(PrintSaglstB1::apPrintSaglstB1(), events);
        report.run();
        platform::report::writePdf(tmp().filePath(QStringLiteral("saglst.pdf")), report.pages(), QStringLiteral("bench"));
        state.counters["pages"] = report.pages().count();
    }
}

// The rows the finish list prints for the query rows: a blank row before
// each finish but the first, its place-name row, then the line rows.
BareRows finishListRows(const BareRows& lines)
{
    BareRows out;
    for (const QStringList& r : lines.rows) {
        // A part code marks the first line of a finish. The 1250 finishes add 1250 heading rows
        // and 1249 blank ones to the 5000 lines: 7499 rows, or 209 pages at 36 a page.
        if (!r[0].isEmpty()) {
            if (!out.rows.empty())
                out.rows.push_back({});
            // The place name goes to position 3 so that it is drawn at the left of the finish name
            // column. The empty second text only holds its position.
            out.rows.push_back({r[0], QString(), r[2], r[1]});
        }
        // The first three texts stand in the heading row, so they are cleared here. The row keeps
        // its ten positions and the rest still meet their lefts.
        QStringList l = r;
        l[0].clear();
        l[1].clear();
        l[2].clear();
        out.rows.push_back(l);
    }
    return out;
}

// The finish list's bare page: its rows' texts and, per row, the column
// rules, 36 rows a page.
void BM_BareFinishListPdf(benchmark::State& state)
{
    // Offsets of the 13 vertical rules from the list's left edge at 737. Blank rows get them as
    // well, which comes to 97,487 short lines in all.
    static const int borders[] = {0, 1620, 1960, 5760, 8700, 9180, 9885, 11565, 12105, 13995, 14402, 14677, 15188};
    for (auto _ : state) {
        const BareRows rows = finishListRows(bareQuery(kListSql, 10));
        QPdfWriter writer(tmp().filePath(QStringLiteral("saglst_bare.pdf")));
        writer.setResolution(1440);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter p(&writer);
        QFont f(QStringLiteral("IPAMincho"));
        f.setPixelSize(140);
        p.setFont(f);
        QPen pen(Qt::black);
        pen.setWidthF(10);
        size_t i = 0;
        for (int page = 0; i < rows.rows.size(); ++page) {
            if (page > 0)
                writer.newPage();
            for (int l = 0; l < 36 && i < rows.rows.size(); ++l, ++i) {
                // Row 36 ends at 2349 + 36 * 225 = 10449, inside the sheet height of 11906.
                const double y = 2349 + l * 225;
                p.setPen(Qt::black);
                // A row holds 0, 4 or 10 texts, never more than kListLefts has entries, so the
                // index into it stays in range.
                for (int k = 0; k < rows.rows[i].size(); ++k)
                    if (!rows.rows[i][k].isEmpty())
                        p.drawText(QRectF(737 + kListLefts[size_t(k)], y, 2500, 225),
                                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, rows.rows[i][k]);
                p.setPen(pen);
                for (int b : borders)
                    p.drawLine(QPointF(737 + b, y), QPointF(737 + b, y + 225));
            }
        }
        p.end();
    }
}

QString finishListCsvFile() { return tmp().filePath(QStringLiteral("saglst.csv")); }

// Runs the list through its entry class, as one complete run with a CSV path. The benchmark,
// finishListCsvBytes and the rounds in main share it, so they measure the same work.
void finishListCsv()
{
    NoServices services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    PrintSaglstB1::Entry entry;
    entry.ActMain(ctx, listArgs(finishListCsvFile()));
}

void BM_FinishListCsv(benchmark::State& state)
{
    for (auto _ : state)
        finishListCsv();
    state.counters["bytes"] = double(QFile(finishListCsvFile()).size());
}

// The data step of the finish list alone: 仕上リスト連番 refilled, the
// lines read and ordered, the names read.
void BM_FinishListData(benchmark::State& state)
{
    // Set against BM_FinishListPdf, this shows how much of a run goes to data and how much to
    // layout and drawing.
    NoServices services;
    for (auto _ : state) {
        const auto args = PrintSaglstB1::ParseArgs(listArgs(), services.messages());
        auto work = platform::db::Connection::open(app::JetSettings(workFile()));
        benchmark::DoNotOptimize(PrintSaglstB1::DataOpen(*work, *args, {}, nullptr));
    }
}

// The rows the finish list's run reads, by its own statements with its
// range (all parts) in place of the bound values: the finishes of the
// range, the finishes kept, the lines, the part and cost-item names.
const QStringList kListRunSql = {
    QStringLiteral("SELECT DISTINCT 連番 FROM P_仕上ﾘｽﾄB1 WHERE 仕上ﾘｽﾄ部位ｺｰﾄﾞ >= '   ' AND 仕上ﾘｽﾄ部位ｺｰﾄﾞ <= '999'"),
    QStringLiteral("SELECT 連番 FROM 仕上リスト連番"),
    QStringLiteral("SELECT 連番, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 集計先部位ｺｰﾄﾞ, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 場所名称, "
                   "仕上名称, 規格名称, 単位, 振替科目, 仕上名称ｺｰﾄﾞ科目, 変換係数, 改行数, 集計ｺｰﾄﾞ, 資料有無, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ "
                   "FROM P_仕上ﾘｽﾄB1 WHERE 仕上表部位ｺｰﾄﾞ >= '   ' AND 仕上表部位ｺｰﾄﾞ <= '999'"),
    QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称"), QStringLiteral("SELECT 分類2, 分類名称 FROM 科目名称")};

// Raw sqlite3 stepping the rows the run reads, plus QFile writing the
// bytes the run wrote.
void bareFinishListCsv(const QByteArray& bytes)
{
    // 仕上リスト連番 is refilled by the list's own data step, so the second statement reads what the
    // latest list run left there. The callers fetch the CSV bytes first, which makes sure of at
    // least one run.
    benchmark::DoNotOptimize(bench::bare::rawRead(workFile(), kListRunSql));
    QFile f(tmp().filePath(QStringLiteral("saglst_bare.csv")));
    // Opening for writing truncates the file, so each round writes it anew.
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
}

QByteArray finishListCsvBytes()
{
    // When a filter leaves out the CSV benchmark, no file exists yet and one run makes it. Callers
    // do this before they start timing.
    if (!QFile::exists(finishListCsvFile()))
        finishListCsv();
    QFile made(finishListCsvFile());
    made.open(QIODevice::ReadOnly);
    return made.readAll();
}

void BM_BareFinishListCsv(benchmark::State& state)
{
    const QByteArray bytes = finishListCsvBytes();
    bench::bare::keepOutput(finishListCsvFile(), QStringLiteral("saglst.csv"));
    for (auto _ : state)
        bareFinishListCsv(bytes);
}

void BM_FinishListFirstPage(benchmark::State& state)
{
    NoServices services;
    for (auto _ : state) {
        mdlACT::RunContext ctx;
        ctx.services = &services;
        const auto args = PrintSaglstB1::ParseArgs(listArgs(), services.messages());
        auto work = platform::db::Connection::open(app::JetSettings(workFile()));
        const PrintSaglstB1::Data data = PrintSaglstB1::DataOpen(*work, *args, {}, nullptr);
        PrintSaglstB1::clsPrintSaglstB1 events(ctx, *args, data);
        platform::report::Report report(PrintSaglstB1::apPrintSaglstB1(), events);
        // Formats only as far as the first page, which has to exist before page(0) is asked for.
        // The data step before it still reads the whole list.
        report.formatSome(1);
        benchmark::DoNotOptimize(platform::report::renderPage(report.pages().page(0), 85));
    }
}

void BM_BareFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        const BareRows rows = bareQuery(kListSql, 10);
        // 85 percent of 96 dpi is 81.6, matching the 85 passed to renderPage. The A4 landscape
        // sheet becomes 954 by 674 pixels.
        const double dpi = 96 * 0.85;
        QImage img(int(16838 * dpi / 1440), int(11906 * dpi / 1440), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        // The scale lets the drawing keep page units of 1/1440 inch, so the lefts and row heights
        // of the PDF loops serve here too.
        p.scale(dpi / 1440, dpi / 1440);
        QFont f(QStringLiteral("IPAMincho"));
        f.setPixelSize(140);
        p.setFont(f);
        // The query reads all 5000 rows, but only the first 36 are drawn. They come straight from
        // bareQuery with ten texts each, so every index from kListLefts is valid.
        for (int l = 0; l < 36 && l < int(rows.rows.size()); ++l) {
            const double y = 2000 + l * 225;
            for (size_t k = 0; k < kListLefts.size(); ++k)
                p.drawText(QRectF(737 + kListLefts[k], y, 2500, 225), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                           rows.rows[size_t(l)][int(k)]);
            p.drawLine(QPointF(737, y + 225), QPointF(737 + 15188, y + 225));
        }
        // Painting has to end before the image is handed on as finished.
        p.end();
        benchmark::DoNotOptimize(img);
    }
}

} // namespace

// A fixed iteration count becomes part of the reported name, as in
// BM_ProofErrorListPdf/iterations:3. The names given to ratio in main must change with the counts
// here, or their lines are not printed.
BENCHMARK(BM_ProofErrorListPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareProofErrorPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FinishListPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareFinishListPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FinishListCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareFinishListCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FinishListData)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FinishListFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this comes
    // first. Offscreen lets fonts and images work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    workFile(); // made before any run is timed, whichever runs first
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Prints nothing if either benchmark did not run, for example under a filter, or if the
    // divisor is zero. Times of 300 and 150 print as 2.00, meaning the list takes twice as long as
    // its bare run.
    const auto ratio = [&](const char* a, const char* b) {
        const auto ta = reporter.times.find(a), tb = reporter.times.find(b);
        if (ta != reporter.times.end() && tb != reporter.times.end() && tb->second > 0)
            std::printf("%s / %s = %.2f\n", a, b, ta->second / tb->second);
    };
    ratio("BM_ProofErrorListPdf/iterations:3", "BM_BareProofErrorPdf/iterations:3");
    ratio("BM_FinishListPdf/iterations:3", "BM_BareFinishListPdf/iterations:3");
    ratio("BM_FinishListCsv/iterations:3", "BM_BareFinishListCsv/iterations:3");
    ratio("BM_FinishListFirstPage/iterations:5", "BM_BareFirstPage/iterations:5");
    // The CSV file again in alternated rounds against its bare.
    const QByteArray bytes = finishListCsvBytes();
    bench::Rounds rounds;
    // Here the list and its bare run are timed in turn within each of 15 rounds, so a slow spell
    // of the machine tends to touch both. The rounds run whatever filter was given.
    for (int i = 0; i < 15; ++i)
        rounds.measure(i, [] { return bench::ms(finishListCsv); }, [&] { return bench::ms([&] { bareFinishListCsv(bytes); }); });
    rounds.print("SQLite", "finish list CSV");
    return 0;
}
