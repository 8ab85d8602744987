// The report runtime against the bare operations it stands on:
// - 1,000 A4 pages of 48 Japanese lines with a rule each through the whole
//   runtime (events, handler, page list, PDF) and through a bare QPdfWriter
//   loop drawing the same text;
// - the first preview page from the start of a run, and a page turn, beside
//   the bare painting of one page into an image;
// - the CSV walk of the same report;
// - an xlsx of 1,000 page blocks through the sheet model and through a bare
//   libxlsxwriter loop writing the same cells.
#include "platform/report/csv.h"
#include "platform/report/engine.h"
#include "platform/report/paint.h"
#include "platform/report/xlsx.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

using namespace platform::report;

namespace {

// 48 lines of 224 twips take 10752 of the 10772 left when two margins of 567 come off a landscape
// A4 height of 11906, so a 49th line does not fit. The bare loops count on this: they place 48
// lines on a page by arithmetic, without asking the layout.
constexpr int kPages = 1000;
constexpr int kLinesPerPage = 48;
constexpr int kLineHeight = 224;

QString lineText(int i)
{
    return QStringLiteral("%1　ビニル床シート　厚さ2.0mm　天井高2,400　数量 %2 ㎡")
        .arg(i + 1, 6)
        .arg((i % 997) / 10.0 + 1, 0, 'f', 2);
}

// The field top of 10 and the rule at 220 are repeated as plain numbers in drawBarePage(), and the
// 9 point font as 180 twips. A change here must be made there too, or the two sides no longer draw
// the same page.
Layout benchLayout()
{
    return LayoutBuilder(QStringLiteral("apBench"))
        .margins(567, 567, 567, 567)
        .section(SectionKind::Detail, QStringLiteral("Detail"), kLineHeight)
        .font({QStringLiteral("ＭＳ 明朝"), 9})
        .field(QStringLiteral("fld行"), 0, 10, 14000, 200)
        .line(QStringLiteral("Line"), 0, 220, 15700, 220)
        .build();
}

// Plays the part of a data source: the runtime asks format() for the next line, and the handler
// keeps the detail section going through repeatDetail() until count lines have been given. With a
// CsvWriter it also passes on the printed sections.
class Lines : public ReportEvents {
public:
    explicit Lines(int count, CsvWriter* csv = nullptr) : count_(count), csv_(csv) {}
    void reportStart(Report&) override { i_ = 0; }
    void format(Report& r, Section&) override
    {
        // Returning without repeatDetail() is what ends the repetition; a further request here
        // would keep the report going past its last line.
        if (i_ == count_)
            return;
        // The counter moves on with the text, so the next call to format() gets the next line. The
        // field name has to match the one given in benchLayout().
        r.layout().setText(QStringLiteral("fld行"), lineText(i_++));
        r.repeatDetail();
    }
    void printed(Report& r, const Section& s) override
    {
        // The layout still holds the text that format() set for this section, so the CSV row is
        // taken from there. Without a writer the callback does nothing, which keeps CSV work out
        // of the PDF and preview timings.
        if (csv_)
            csv_->put(s.name, r.layout());
    }

private:
    int count_, i_ = 0;
    // Borrowed, and null when no CSV is wanted; the writer has to outlive the run.
    CsvWriter* csv_;
};

QTemporaryDir& tmp()
{
    // Made on first use and kept until the process ends, when QTemporaryDir deletes the folder
    // with the files written to it.
    static QTemporaryDir d;
    return d;
}

void BM_RuntimePdf(benchmark::State& state)
{
    for (auto _ : state) {
        // 48,000 lines in total. Handler, layout and report are built afresh in each round, so
        // their construction is part of the measured time.
        Lines events(kPages * kLinesPerPage);
        Report report(benchLayout(), events);
        report.run();
        writePdf(tmp().filePath(QStringLiteral("runtime.pdf")), report.pages(), QStringLiteral("bench"));
        state.counters["pages"] = report.pages().count();
    }
}

// The bare drawing of one page of lines, in twips, as the runtime draws it.
void drawBarePage(QPainter& p, int& i)
{
    QFont f(QStringLiteral("IPAMincho"));
    // 9 points of 20 twips each, as the painter's unit here is the twip.
    f.setPixelSize(180);
    p.setFont(f);
    QPen pen(Qt::black);
    pen.setWidthF(10);
    for (int l = 0; l < kLinesPerPage; ++l) {
        const double y = 567 + l * kLineHeight;
        p.setPen(Qt::black);
        p.drawText(QRectF(567, y + 10, 14000, 225), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, lineText(i++));
        // A painter has one pen for both text colour and rules, so it is switched twice per line.
        p.setPen(pen);
        p.drawLine(QPointF(567, y + 220), QPointF(567 + 15700, y + 220));
    }
}

void BM_BareQPdfWriter(benchmark::State& state)
{
    for (auto _ : state) {
        QPdfWriter writer(tmp().filePath(QStringLiteral("bare.pdf")));
        // At 1440 dots per inch a device unit is one twip, and drawBarePage() needs no scaling.
        writer.setResolution(1440);
        // Zero margins put the origin at the paper's corner; drawBarePage() adds the 567 itself.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter p(&writer);
        int i = 0;
        for (int page = 0; page < kPages; ++page) {
            // The writer already stands on its first page, and a newPage() before it would leave a
            // blank one.
            if (page > 0)
                writer.newPage();
            drawBarePage(p, i);
        }
        p.end();
    }
}

void BM_FirstPreviewPage(benchmark::State& state)
{
    for (auto _ : state) {
        Lines events(kPages * kLinesPerPage);
        Report report(benchLayout(), events);
        // Formatting stops short of the whole 48,000 lines: the measure is the wait until page 0
        // can be shown, so run() must not take this call's place.
        report.formatSome(1);
        benchmark::DoNotOptimize(renderPage(report.pages().page(0), 85));
    }
}

void BM_PageTurn(benchmark::State& state)
{
    Lines events(20 * kLinesPerPage);
    Report report(benchLayout(), events);
    // The 20 pages are formatted before the timing starts, which leaves just the rendering in the
    // loop.
    report.run();
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderPage(report.pages().page(k++ % 20), 85));
}

void BM_BarePageImage(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        // 85 percent of 96 dpi is 81.6 dpi, the counterpart of the 85 given to renderPage(). The
        // image comes to 954 by 674 pixels, both cut down to whole numbers.
        const double dpi = 96 * 0.85;
        QImage img(int(16838 * dpi / 1440), int(11906 * dpi / 1440), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Twips become pixels here, so the same drawing code serves the PDF and the image.
        p.scale(dpi / 1440, dpi / 1440);
        drawBarePage(p, i);
        p.end();
        benchmark::DoNotOptimize(img);
    }
}

void BM_CsvWalk(benchmark::State& state)
{
    for (auto _ : state) {
        CsvWriter csv;
        int col = 1;
        // The section and field names must be those of benchLayout(), because Lines::printed()
        // hands over the section's own name.
        csv.addItem(1, col, QStringLiteral("Detail"), QStringLiteral("fld行"));
        // The file has to be open before run(), since rows are put while the sections are printed,
        // and is closed after it.
        csv.open(tmp().filePath(QStringLiteral("walk.csv")));
        Lines events(kPages * kLinesPerPage, &csv);
        Report report(benchLayout(), events);
        report.run();
        csv.close();
    }
}

void BM_XlsxModel(benchmark::State& state)
{
    for (auto _ : state) {
        xlsx::Workbook book;
        const int fmt = book.addFormat({QStringLiteral("ＭＳ 明朝"), 9, false, Align::Left, xlsx::Border::None,
                                        xlsx::Border::Thin});
        // The template's cells carry a format but no value; the copies made from it below receive
        // the values.
        xlsx::Block tmpl;
        for (int r = 0; r < kLinesPerPage; ++r) {
            tmpl.row(r).cells.push_back({0, {}, fmt});
            tmpl.row(r).cells.push_back({1, {}, fmt});
        }
        xlsx::Sheet sheet;
        sheet.name = QStringLiteral("bench");
        sheet.columnWidths = {60, 12};
        int i = 0;
        for (int p = 0; p < kPages; ++p) {
            // b refers to the block just added and is filled before the next one is added.
            auto& b = sheet.addBlock(tmpl);
            for (int r = 0; r < kLinesPerPage; ++r, ++i) {
                b.rows[size_t(r)].set(0, lineText(i));
                b.rows[size_t(r)].set(1, double(i % 997));
            }
        }
        book.sheets.push_back(std::move(sheet));
        xlsx::write(book, tmp().filePath(QStringLiteral("model.xlsx")));
    }
}

void BM_BareXlsx(benchmark::State& state)
{
    const QByteArray path = tmp().filePath(QStringLiteral("bare.xlsx")).toUtf8();
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(path.constData());
        lxw_format* fmt = workbook_add_format(wb);
        format_set_font_name(fmt, "ＭＳ 明朝");
        format_set_font_size(fmt, 9);
        format_set_bottom(fmt, LXW_BORDER_THIN);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "bench");
        worksheet_set_paper(ws, 9);
        worksheet_set_landscape(ws);
        worksheet_set_column(ws, 0, 0, 60, nullptr);
        worksheet_set_column(ws, 1, 1, 12, nullptr);
        std::vector<lxw_row_t> breaks;
        int i = 0;
        for (int p = 0; p < kPages; ++p) {
            // A break is set at the first row of each block but the first: 48, 96 and so on, 999
            // in all.
            if (p > 0)
                breaks.push_back(lxw_row_t(p * kLinesPerPage));
            for (int r = 0; r < kLinesPerPage; ++r, ++i) {
                const lxw_row_t row = lxw_row_t(p * kLinesPerPage + r);
                worksheet_write_string(ws, row, 0, lineText(i).toUtf8().constData(), fmt);
                worksheet_write_number(ws, row, 1, double(i % 997), fmt);
            }
        }
        // libxlsxwriter reads the breaks up to a zero, so the list must end with one and row 0
        // must not appear earlier.
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(ws, breaks.data());
        // Writes the file and frees the workbook with its formats and sheet, so wb, fmt and ws are
        // dead after this.
        workbook_close(wb);
    }
}

} // namespace

// Fixed counts keep the slow cases short; the library would otherwise repeat them until it had
// enough time.
BENCHMARK(BM_RuntimePdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareQPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BarePageImage)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CsvWalk)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_XlsxModel)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is built, so this has to come
    // first. The fonts and painters of the benchmarks in turn need that object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
