// Report output: the sample report as PDF (its text laid out as printed and
// its fonts the IPA fonts, embedded), the CSV walk and the Excel workbook.
#include "platform/cp932.h"
#include "platform/report/csv.h"
#include "platform/report/paint.h"
#include "platform/report/xlsx.h"
#include "support/report_sample.h"
#include "support/tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace report_output_test {

using namespace platform::report;

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString goldenPath(const char* name)
{
    return QStringLiteral(TEV_REPORT_GOLDEN_DIR "/") + QLatin1String(name);
}

} // namespace

TEST(ReportPdf, SampleTextAndEmbeddedIpaFonts)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    QTemporaryDir dir;
    report_sample::Events events(3, 12);
    Report report(report_sample::layout(), events);
    report.run();
    ASSERT_EQ(report.pages().count(), 2);
    const QString pdf = dir.filePath(QStringLiteral("sample.pdf"));
    ASSERT_TRUE(writePdf(pdf, report.pages(), QStringLiteral("サンプル")));

    const QString text = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QFile golden(goldenPath("sample_pdf.txt"));
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && golden.open(QIODevice::WriteOnly))
        golden.write(text.toUtf8()), golden.close();
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());

    // name, type, encoding, emb, sub, uni, object ID: every font an IPA font, embedded.
    const QStringList fonts = run(pdffonts, {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
        const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        EXPECT_TRUE(cols[0].contains(QStringLiteral("IPAMincho"))) << line.toStdString();
        EXPECT_TRUE(cols.contains(QStringLiteral("yes"))) << line.toStdString();
    }
    // A page range writes only those pages; a file that cannot be made fails.
    ASSERT_TRUE(writePdf(pdf, report.pages(), {}, 1, 1));
    EXPECT_TRUE(run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).contains(QStringLiteral("PAGE-   2")));
    EXPECT_FALSE(run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).contains(QStringLiteral("PAGE-   1")));
    EXPECT_FALSE(writePdf(dir.filePath(QStringLiteral("no/such/folder.pdf")), report.pages(), {}));
}

TEST(ReportPdf, PreviewImageIsPaintedAtTheZoom)
{
    report_sample::Events events(1, 3);
    Report report(report_sample::layout(), events);
    report.run();
    const QImage at100 = renderPage(report.pages().page(0), 100);
    const QImage at50 = renderPage(report.pages().page(0), 50);
    EXPECT_EQ(at100.width(), 16838 * 96 / 1440);
    EXPECT_NEAR(at50.width(), at100.width() / 2, 1);
    // The heavy top rule of the heading box is drawn where the layout puts it.
    const int y = (567 + 700) * 96 / 1440;
    EXPECT_EQ(QColor(at100.pixel(at100.width() / 2, y)).lightness() < 128, true);
}

TEST(ReportCsv, SectionsToShiftJisLinesOfTheirOwnCellsWithQuotesDoubled)
{
    Layout l = LayoutBuilder(QStringLiteral("apCsv"))
                   .section(SectionKind::GroupHeader, QStringLiteral("GroupHeader"), 100)
                   .field(QStringLiteral("GHed名称"), 0, 0, 10, 10)
                   .field(QStringLiteral("GHed隠し"), 0, 0, 10, 10)
                   .section(SectionKind::Detail, QStringLiteral("Detail"), 100)
                   .field(QStringLiteral("fld名称"), 0, 0, 10, 10)
                   .field(QStringLiteral("fld数量"), 0, 0, 10, 10)
                   .build();
    CsvWriter w;
    w.initialize();
    int col = 1;
    w.addItem(1, col, QStringLiteral("GroupHeader"), QStringLiteral("GHed名称"));
    w.addItem(1, col, QStringLiteral("GroupHeader"), QStringLiteral("GHed隠し"), QStringLiteral("前"), QStringLiteral("後"));
    col = 1;
    w.addItem(2, col, QStringLiteral("GroupHeader"), {}, QStringLiteral("ｺｰﾄﾞ"));
    col = 1;
    w.addItem(1, col, QStringLiteral("Detail"), QStringLiteral("fld名称"));
    w.addItem(1, col, QStringLiteral("Detail"), QStringLiteral("fld数量"), {}, QStringLiteral("㎡"));
    w.addItem(1, col, QStringLiteral("Detail"), {});
    w.addItem(1, col, QStringLiteral("Detail"), {}, QStringLiteral("固定"));
    col = 2; // a row that starts in column 2 begins with a bare comma
    w.addItem(2, col, QStringLiteral("Detail"), QStringLiteral("fld名称"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    ASSERT_TRUE(w.open(path));
    l.setText(QStringLiteral("GHed名称"), QStringLiteral("  1階　"));
    l.setVisible(QStringLiteral("GHed隠し"), false);
    EXPECT_TRUE(w.put(QStringLiteral("GroupHeader"), l));
    l.setText(QStringLiteral("fld名称"), QStringLiteral("ﾀｲﾙ \"300角\",目地\r\n共"));
    l.setText(QStringLiteral("fld数量"), QStringLiteral(" 12.50 "));
    EXPECT_TRUE(w.put(QStringLiteral("Detail"), l));
    EXPECT_FALSE(w.put(QStringLiteral("Nothing"), l));
    ASSERT_TRUE(w.close());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each line holds its own cells, no padding to the widest line; a double
    // quote inside a cell is doubled.
    const QString expected = QStringLiteral(
        "\"1階\",\"\"\r\n"
        "\"ｺｰﾄﾞ\"\r\n"
        "\"ﾀｲﾙ \"\"300角\"\",目地\n共\",\"12.50㎡\",\"\",\"固定\"\r\n"
        ",\"ﾀｲﾙ \"\"300角\"\",目地\n共\"\r\n");
    EXPECT_EQ(f.readAll(), platform::cp932::encode(expected));
    EXPECT_FALSE(w.open(dir.filePath(QStringLiteral("no/such/out.csv"))));
}

// A file written again over an earlier, longer one holds the new bytes
// alone, with no temporary file left beside it, while a reader that had the
// earlier file open still reads it whole.
TEST(ReportCsv, AFileWrittenAgainReplacesTheEarlierOneWhole)
{
    Layout l = LayoutBuilder(QStringLiteral("apCsv"))
                   .section(SectionKind::Detail, QStringLiteral("Detail"), 100)
                   .field(QStringLiteral("fld名称"), 0, 0, 10, 10)
                   .build();
    CsvWriter w;
    w.initialize();
    int col = 1;
    w.addItem(1, col, QStringLiteral("Detail"), QStringLiteral("fld名称"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    auto write = [&](const QString& text) {
        ASSERT_TRUE(w.open(path));
        l.setText(QStringLiteral("fld名称"), text);
        EXPECT_TRUE(w.put(QStringLiteral("Detail"), l));
        ASSERT_TRUE(w.close());
    };
    auto read = [](QFile& f) {
        f.close();
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray earlier = "\"" + QByteArray(300000, 'x') + "\"\r\n";
    write(QString(300000, u'x'));
    QFile reader(path), f(path);
    EXPECT_EQ(read(reader), earlier);
    write(QStringLiteral("新"));
    EXPECT_EQ(read(f), platform::cp932::encode(QStringLiteral("\"新\"\r\n")));
    EXPECT_EQ(reader.readAll(), QByteArray()); // at its end, still the earlier file's reader
    reader.seek(0);
    EXPECT_EQ(reader.readAll(), earlier);
    write(QString());
    EXPECT_EQ(read(f), QByteArrayLiteral("\"\"\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.csv")});
}

// Texts bound in place of the controls give the bytes the controls give:
// blanks of both widths trimmed, quotes doubled, carriage returns dropped,
// empty cells, a fixed text of a prefix and a suffix, and a row that starts
// in column 2; on one file, with the cells given quoted (only those not
// empty, in any order, a control in two cells of one line) and on the rows
// of page sides joined.
TEST(ReportCsv, BoundTextsWriteTheLinesTheControlsWould)
{
    Layout l = LayoutBuilder(QStringLiteral("apCsv"))
                   .section(SectionKind::Detail, QStringLiteral("Detail"), 100)
                   .field(QStringLiteral("fld名称"), 0, 0, 10, 10)
                   .field(QStringLiteral("fld数量"), 0, 0, 10, 10)
                   .field(QStringLiteral("fld隠し"), 0, 0, 10, 10)
                   .build();
    CsvWriter w;
    w.initialize();
    int col = 1;
    for (const char* c : {"fld数量", "", "fld名称", "fld隠し"})
        w.addItem(1, col, QStringLiteral("Detail"), QString::fromUtf8(c));
    w.addItem(1, col, QStringLiteral("Detail"), QString(), QStringLiteral(" 計\"1\" "), QStringLiteral("㎡　"));
    col = 2;
    w.addItem(2, col, QStringLiteral("Detail"), QStringLiteral("fld名称"));
    const QStringList controls{QStringLiteral("fld名称"), QStringLiteral("fld数量"), QStringLiteral("fld隠し")};
    const CsvWriter::Bound bound = w.bind(QStringLiteral("Detail"), controls);

    QTemporaryDir dir;
    const QString byControls = dir.filePath(QStringLiteral("controls.csv")), byTexts = dir.filePath(QStringLiteral("texts.csv"));
    QStringList names{QStringLiteral("　ﾀｲﾙ \"300角\",目地\r\n共 "), QString(), QStringLiteral("  ")};
    // Cells of every length up to 20 bytes and past it, in ASCII and in
    // two-byte characters.
    for (qsizetype n = 1; n <= 22; ++n)
        names << QStringLiteral("0123456789abcdefghijkl").left(n);
    for (qsizetype n = 1; n <= 11; ++n)
        names << QStringLiteral("一二三四五六七八九十百").left(n);
    ASSERT_TRUE(w.open(byControls));
    l.setVisible(QStringLiteral("fld隠し"), false);
    for (const QString& n : names) {
        l.setText(QStringLiteral("fld名称"), n);
        l.setText(QStringLiteral("fld数量"), QStringLiteral(" 12.50 "));
        w.put(QStringLiteral("Detail"), l);
    }
    ASSERT_TRUE(w.close());
    ASSERT_TRUE(w.open(byTexts));
    for (const QString& n : names) {
        const QStringView texts[] = {n, u" 12.50 ", QStringView()};
        w.put(bound, texts);
    }
    ASSERT_TRUE(w.close());
    QFile a(byControls), b(byTexts);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = b.readAll();
    EXPECT_EQ(bytes, a.readAll());
    EXPECT_TRUE(bytes.startsWith(platform::cp932::encode(QStringLiteral("\"12.50\",\"\",\"ﾀｲﾙ \"\"300角\"\",目地\n共\",\"\",\"計\"\"1\"\"㎡\"\r\n"))));
    auto quotedFile = [&](const CsvWriter::Bound& b, const QString& path) {
        EXPECT_TRUE(w.open(path));
        for (const QString& n : names) {
            QByteArray name, qty;
            CsvWriter::quoteCell(n, name);
            CsvWriter::quoteCell(u" 12.50 ", qty);
            std::vector<CsvWriter::QuotedCell> cells;
            if (!n.trimmed().isEmpty())
                cells.push_back({0, name});
            cells.push_back({1, qty});
            w.putQuoted(b, cells);
        }
        EXPECT_TRUE(w.close());
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(quotedFile(bound, dir.filePath(QStringLiteral("quoted.csv"))), bytes);
    // A section of one line written in place: the name quoted into the
    // line, the quantity given quoted, the hidden control left empty.
    col = 1;
    w.addItem(1, col, QStringLiteral("OneLine"), QStringLiteral("fld名称"));
    w.addItem(1, col, QStringLiteral("OneLine"), QString(), QStringLiteral(" 計\"1\" "));
    for (const char* c : {"fld数量", "fld隠し", ""})
        w.addItem(1, col, QStringLiteral("OneLine"), QString::fromUtf8(c));
    const CsvWriter::Bound oneLine = w.bind(QStringLiteral("OneLine"), controls);
    ASSERT_TRUE(oneLine.inPlace());
    EXPECT_FALSE(bound.inPlace());
    const auto oneLineFile = [&](bool inPlace) {
        EXPECT_TRUE(w.open(dir.filePath(QStringLiteral("oneline.csv"))));
        QByteArray qty;
        CsvWriter::quoteCell(u" 12.50 ", qty);
        const QStringView none[] = {QStringView(), QStringView(), QStringView()};
        if (!inPlace) {
            for (const QString& n : names) {
                const QStringView texts[] = {n, u" 12.50 ", QStringView()};
                w.put(oneLine, texts);
            }
            w.put(oneLine, none);
        } else {
            qsizetype room = qty.size();
            for (const QString& n : names)
                room += 2 + 2 * n.size() + qty.size();
            CsvWriter::LineOut out = w.openLines(oneLine, names.size() + 2, room);
            for (const QString& n : names) {
                out.text(0, n);
                out.quoted(1, qty);
                out.endLine();
            }
            // A blank line, and a cell given after the last line ended.
            out.endLine();
            out.quoted(1, qty);
            w.closeLines(out);
        }
        EXPECT_TRUE(w.close());
        QFile f(dir.filePath(QStringLiteral("oneline.csv")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray byPut = oneLineFile(false);
    EXPECT_TRUE(byPut.startsWith(platform::cp932::encode(QStringLiteral("\"ﾀｲﾙ \"\"300角\"\",目地\n共\",\"計\"\"1\"\"\",\"12.50\",\"\",\"\"\r\n"))));
    EXPECT_EQ(oneLineFile(true), byPut);
    // A cell before one already given, a slot without a cell, more bytes
    // than the room given, a line of a section that is not one line.
    ASSERT_TRUE(w.open(dir.filePath(QStringLiteral("misplaced.csv"))));
    CsvWriter::LineOut out = w.openLines(oneLine, 1, 8);
    out.quoted(1, "\"1\"");
    EXPECT_THROW(out.text(0, u"A"), std::logic_error);
    EXPECT_THROW(out.quoted(3, "\"1\""), std::logic_error);
    EXPECT_THROW(out.quoted(2, "\"123456\""), std::logic_error);
    out.endLine();
    EXPECT_THROW(out.endLine(), std::logic_error);
    EXPECT_THROW(out.quoted(1, "\"1\""), std::logic_error);
    w.closeLines(out);
    EXPECT_THROW(w.openLines(bound, 1, 8), std::logic_error);
    ASSERT_TRUE(w.close());
    col = 1;
    for (const char* c : {"fld名称", "fld数量", "", "fld名称"})
        w.addItem(1, col, QStringLiteral("Twice"), QString::fromUtf8(c));
    const CsvWriter::Bound twice = w.bind(QStringLiteral("Twice"), controls);
    const QString byTwice = dir.filePath(QStringLiteral("twice.csv"));
    ASSERT_TRUE(w.open(byTwice));
    for (const QString& n : names) {
        const QStringView texts[] = {n, u" 12.50 ", QStringView()};
        w.put(twice, texts);
    }
    ASSERT_TRUE(w.close());
    QFile t(byTwice);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(quotedFile(twice, dir.filePath(QStringLiteral("twice2.csv"))), t.readAll());

    // The same for the rows of page sides (the title column from side 1,
    // the data of both sides joined).
    w.setTitleInfo(0, 1, 1, 1, 1);
    auto wide = [&](bool bySection) {
        for (int side = 1; side <= 2; ++side) {
            w.openSide(side);
            for (const QString& n : names) {
                l.setText(QStringLiteral("fld名称"), n);
                const QStringView texts[] = {n, u" 12.50 ", QStringView()};
                if (bySection)
                    EXPECT_TRUE(w.putSide(QStringLiteral("Detail"), side, l));
                else
                    w.putSide(bound, side, texts);
            }
        }
        const QString path = dir.filePath(bySection ? QStringLiteral("wide1.csv") : QStringLiteral("wide2.csv"));
        EXPECT_TRUE(w.makeWide(path));
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray wideBytes = wide(true);
    EXPECT_FALSE(wideBytes.isEmpty());
    EXPECT_EQ(wide(false), wideBytes);

    // A control's cell keeps its trim when bound: the right-trimmed and the
    // kept cell as the controls give them; such a section takes no cells
    // quoted for blanks trimmed.
    col = 1;
    w.addItem(1, col, QStringLiteral("Trims"), QStringLiteral("fld名称"), {}, {}, {}, CsvWriter::Trim::Right);
    w.addItem(1, col, QStringLiteral("Trims"), QStringLiteral("fld数量"), {}, {}, {}, CsvWriter::Trim::Keep);
    const CsvWriter::Bound trims = w.bind(QStringLiteral("Trims"), controls);
    const QString trimsByControls = dir.filePath(QStringLiteral("trims1.csv")), trimsByTexts = dir.filePath(QStringLiteral("trims2.csv"));
    ASSERT_TRUE(w.open(trimsByControls));
    for (const QString& n : names) {
        l.setText(QStringLiteral("fld名称"), n);
        l.setText(QStringLiteral("fld数量"), QStringLiteral(" 12.50 "));
        w.put(QStringLiteral("Trims"), l);
    }
    ASSERT_TRUE(w.close());
    ASSERT_TRUE(w.open(trimsByTexts));
    for (const QString& n : names) {
        const QStringView texts[] = {n, u" 12.50 ", QStringView()};
        w.put(trims, texts);
    }
    EXPECT_THROW(w.putQuoted(trims, {}), std::logic_error);
    ASSERT_TRUE(w.close());
    QFile ta(trimsByControls), tb(trimsByTexts);
    ASSERT_TRUE(ta.open(QIODevice::ReadOnly) && tb.open(QIODevice::ReadOnly));
    const QByteArray trimBytes = tb.readAll();
    EXPECT_EQ(trimBytes, ta.readAll());
    EXPECT_TRUE(trimBytes.startsWith(platform::cp932::encode(QStringLiteral("\"　ﾀｲﾙ \"\"300角\"\",目地\n共\",\" 12.50 \"\r\n"))));

    // Only plain cells of bound controls can be bound.
    EXPECT_THROW(w.bind(QStringLiteral("Detail"), {QStringLiteral("fld名称")}), std::invalid_argument);
    col = 1;
    w.addItem(1, col, QStringLiteral("Footer"), QStringLiteral("fld数量"), {}, QStringLiteral("㎡"));
    EXPECT_THROW(w.bind(QStringLiteral("Footer"), controls), std::invalid_argument);
}

// A cell's bytes wherever in its text the first character that is not
// plain ASCII stands: in every place of texts of up to 19 characters (the
// cell is copied eight, then four characters at a time where it can),
// a double quote, a carriage return, a character of two bytes, one of one
// byte past ASCII and one past Latin-1's range give the bytes of the
// text quoted and encoded whole; DEL and a line feed stay plain.
TEST(ReportCsv, ACellsBytesWhereverItsFirstCharacterPastPlainAsciiStands)
{
    const auto expected = [](QString t) {
        t.remove(u'\r');
        t.replace(u'"', QStringLiteral("\"\""));
        return '"' + platform::cp932::encode(t) + '"';
    };
    const QString base = QStringLiteral("ABCDEFGHIJKLMNOPQRS");
    for (const QChar odd : {QChar(u'"'), QChar(u'\r'), QChar(u'一'), QChar(u'ｱ'), QChar(u'§'), QChar(u'Ā'), QChar(0x7F), QChar(u'\n')}) {
        for (qsizetype n = 0; n <= base.size(); ++n) {
            QByteArray cell;
            CsvWriter::quoteCell(base.left(n), cell);
            EXPECT_EQ(cell, expected(base.left(n))) << n;
            for (qsizetype at = 0; at < n; ++at) {
                QString t = base.left(n);
                t[at] = odd;
                CsvWriter::quoteCell(t, cell);
                EXPECT_EQ(cell, expected(t)) << "length " << n << ", U+" << QString::number(odd.unicode(), 16).toStdString() << " at " << at;
            }
        }
    }
}

TEST(ReportExcel, WorkbookReadBackWithPageBreaksAndA4Landscape)
{
    TEV_REQUIRE_TOOL(unzip, "unzip", "unzip");
    xlsx::Workbook book;
    const int boxed = book.addFormat({QStringLiteral("ＭＳ 明朝"), 9, false, Align::Right, xlsx::Border::Thin,
                                      xlsx::Border::Medium, xlsx::Border::None, xlsx::Border::None,
                                      QStringLiteral("#,##0.00")});
    xlsx::Block page; // the template: a title row and three value rows
    page.row(0).height = 18;
    page.row(0).set(0, QStringLiteral("部位別集計表"));
    for (int r = 1; r <= 3; ++r)
        page.row(r).cells.push_back({1, {}, boxed});
    xlsx::Sheet sheet;
    sheet.name = QStringLiteral("集計");
    sheet.columnWidths = {20, 12};
    for (int p = 0; p < 3; ++p) {
        auto& b = sheet.addBlock(page);
        for (int r = 1; r <= 3; ++r)
            b.row(r).set(1, p * 10.0 + r + 0.25);
    }
    book.sheets.push_back(sheet);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    QString error;
    ASSERT_TRUE(xlsx::write(book, path, &error)) << error.toStdString();

    const QString xml = run(unzip, {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    const QString strings = run(unzip, {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")});
    const QString wbxml = run(unzip, {QStringLiteral("-p"), path, QStringLiteral("xl/workbook.xml")});
    EXPECT_TRUE(wbxml.contains(QStringLiteral("name=\"集計\"")));
    EXPECT_EQ(strings.count(QStringLiteral("部位別集計表")), 1); // one shared string, used three times
    EXPECT_EQ(xml.count(QStringLiteral("<v>0</v>")), 3);
    EXPECT_TRUE(xml.contains(QStringLiteral("<v>23.25</v>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"4\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<brk id=\"8\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("paperSize=\"9\" orientation=\"landscape\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("customHeight=\"1\"")));

    book.sheets[0].name = QStringLiteral("bad[name]");
    EXPECT_FALSE(xlsx::write(book, dir.filePath(QStringLiteral("bad.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ReportCsv, PageSidesJoinedAfterTheRowTitlesAndSplitIntoFiles)
{
    Layout l = LayoutBuilder(QStringLiteral("apWide"))
                   .section(SectionKind::Detail, QStringLiteral("Detail"), 100)
                   .field(QStringLiteral("fld名称"), 0, 0, 10, 10)
                   .field(QStringLiteral("fldA"), 0, 0, 10, 10)
                   .field(QStringLiteral("fldB"), 0, 0, 10, 10)
                   .build();
    CsvWriter w;
    int col = 1;
    for (const char* c : {"fld名称", "fldA", "fldB"})
        w.addItem(1, col, QStringLiteral("Detail"), QString::fromUtf8(c));
    w.setTitleInfo(3, 1, 1, 1, 1); // title column 1 on every side; three data fields a file
    auto putRows = [&](int side, int rows) {
        w.openSide(side);
        for (int r = 0; r < rows; ++r) {
            l.setText(QStringLiteral("fld名称"), QStringLiteral("行%1").arg(r + 1));
            l.setText(QStringLiteral("fldA"), QStringLiteral("%1A%2").arg(side).arg(r + 1));
            l.setText(QStringLiteral("fldB"), QStringLiteral("%1B%2").arg(side).arg(r + 1));
            w.putSide(QStringLiteral("Detail"), side, l);
        }
    };
    putRows(1, 2);
    putRows(2, 3); // a side's rows beyond side 1's are ignored
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.csv"));
    ASSERT_TRUE(w.makeWide(path));
    auto read = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? platform::cp932::decode(f.readAll()) : QStringLiteral("(missing)");
    };
    EXPECT_EQ(read(dir.filePath(QStringLiteral("wide_1.csv"))),
              QStringLiteral("\"行1\",\"1A1\",\"1B1\",\"2A1\"\r\n\"行2\",\"1A2\",\"1B2\",\"2A2\"\r\n"));
    EXPECT_EQ(read(dir.filePath(QStringLiteral("wide_2.csv"))),
              QStringLiteral("\"行1\",\"2B1\"\r\n\"行2\",\"2B2\"\r\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("wide_3.csv"))));
    // A side with fewer rows than side 1 cannot be joined.
    putRows(1, 2);
    putRows(2, 1);
    EXPECT_FALSE(w.makeWide(path));
    EXPECT_EQ(CsvWriter::nameWithSuffix(QStringLiteral("/x/out.csv"), QStringLiteral("内部集計")),
              QStringLiteral("/x/out_内部集計.csv"));
}

// A row's joined data that starts with a comma (side 1 without data cells,
// or a row whose data starts past the first data column) loses that one
// comma after its titles; bound texts give the bytes the controls give.
TEST(ReportCsv, JoinedRowsStartingWithACommaLoseIt)
{
    Layout l = LayoutBuilder(QStringLiteral("apJoin"))
                   .section(SectionKind::Detail, QStringLiteral("Detail"), 100)
                   .field(QStringLiteral("t"), 0, 0, 10, 10)
                   .field(QStringLiteral("d"), 0, 0, 10, 10)
                   .build();
    CsvWriter w;
    int col = 1;
    w.addItem(1, col, QStringLiteral("TitleOnly"), QStringLiteral("t"));
    col = 1;
    w.addItem(1, col, QStringLiteral("Late"), QStringLiteral("t"));
    col = 3; // no cell in the first data column
    w.addItem(1, col, QStringLiteral("Late"), QStringLiteral("d"));
    col = 1;
    w.addItem(1, col, QStringLiteral("Detail"), QStringLiteral("t"));
    w.addItem(1, col, QStringLiteral("Detail"), QStringLiteral("d"));
    w.setTitleInfo(0, 1, 1, 1, 1);
    const QStringList controls{QStringLiteral("t"), QStringLiteral("d")};
    QTemporaryDir dir;
    auto run = [&](bool bound, const char* first) {
        l.setText(QStringLiteral("t"), QStringLiteral("行"));
        for (int side = 1; side <= 2; ++side) {
            const QString section = QString::fromLatin1(side == 1 ? first : "Detail");
            l.setText(QStringLiteral("d"), QStringLiteral("値%1").arg(side));
            const QString d = l.control(QStringLiteral("d")).text;
            const QStringView texts[] = {u"行", d};
            w.openSide(side);
            if (bound)
                w.putSide(w.bind(section, controls), side, texts);
            else
                EXPECT_TRUE(w.putSide(section, side, l));
        }
        const QString path = dir.filePath(QStringLiteral("j.csv"));
        EXPECT_TRUE(w.makeWide(path));
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? platform::cp932::decode(f.readAll()) : QStringLiteral("(missing)");
    };
    for (const bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "bound texts" : "controls");
        EXPECT_EQ(run(bound, "TitleOnly"), QStringLiteral("\"行\",\"値2\"\r\n"));
        EXPECT_EQ(run(bound, "Late"), QStringLiteral("\"行\",\"値1\",\"値2\"\r\n"));
    }
}

// The split write-out: rows of 12 or 3 data fields (one title column) in
// files of five fields; the last row decides whether a further file comes,
// and a row with fewer fields than a file's first gets its titles and a comma.
TEST(ReportCsv, SplitFilesFollowTheLastRow)
{
    LayoutBuilder b(QStringLiteral("apSplit"));
    b.section(SectionKind::Detail, QStringLiteral("Long"), 100).field(QStringLiteral("t"), 0, 0, 10, 10);
    for (int i = 1; i <= 12; ++i)
        b.field(QStringLiteral("d%1").arg(i), 0, 0, 10, 10);
    Layout l = b.build();
    CsvWriter w;
    for (const char* section : {"Long", "Short"}) {
        int col = 1;
        w.addItem(1, col, QString::fromLatin1(section), QStringLiteral("t"));
        for (int i = 1; i <= (section[0] == 'L' ? 12 : 3); ++i)
            w.addItem(1, col, QString::fromLatin1(section), QStringLiteral("d%1").arg(i));
    }
    w.setTitleInfo(5, 1, 1, 1, 1);
    for (int i = 1; i <= 12; ++i)
        l.setText(QStringLiteral("d%1").arg(i), QString::number(i));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.csv"));
    auto build = [&](std::initializer_list<const char*> rows) {
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
        w.openSide(1);
        int n = 0;
        for (const char* section : rows) {
            l.setText(QStringLiteral("t"), QStringLiteral("R%1").arg(++n));
            w.putSide(QString::fromLatin1(section), 1, l);
        }
        EXPECT_TRUE(w.makeWide(path));
        QStringList files;
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(f));
            file.open(QIODevice::ReadOnly);
            files << f + QLatin1Char(':') + platform::cp932::decode(file.readAll());
        }
        return files;
    };
    const auto fields = [](int a, int b) {
        QStringList f;
        for (int i = a; i <= b; ++i)
            f << QStringLiteral("\"%1\"").arg(i);
        return f.join(QLatin1Char(','));
    };
    EXPECT_EQ(build({"Long", "Long"}),
              (QStringList{"s_1.csv:\"R1\"," + fields(1, 5) + "\r\n\"R2\"," + fields(1, 5) + "\r\n",
                           "s_2.csv:\"R1\"," + fields(6, 10) + "\r\n\"R2\"," + fields(6, 10) + "\r\n",
                           "s_3.csv:\"R1\"," + fields(11, 12) + "\r\n\"R2\"," + fields(11, 12) + "\r\n"}));
    EXPECT_EQ(build({"Long", "Short"}),
              (QStringList{"s_1.csv:\"R1\"," + fields(1, 5) + "\r\n\"R2\"," + fields(1, 3) + "\r\n"}));
    EXPECT_EQ(build({"Short", "Long"}),
              (QStringList{"s_1.csv:\"R1\"," + fields(1, 3) + "\r\n\"R2\"," + fields(1, 5) + "\r\n",
                           "s_2.csv:\"R1\",\r\n\"R2\"," + fields(6, 10) + "\r\n",
                           "s_3.csv:\"R1\",\r\n\"R2\"," + fields(11, 12) + "\r\n"}));
    // No split count: one file under the given name.
    w.setTitleInfo(0, 1, 1, 1, 1);
    EXPECT_EQ(build({"Short"}), (QStringList{"s.csv:\"R1\"," + fields(1, 3) + "\r\n"}));
}

} // namespace report_output_test
