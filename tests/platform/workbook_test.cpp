// The workbook reader: a table of cell kinds from a package put together
// part by part (strings shared and inline, runs, numbers, booleans,
// errors, cached formula values, hidden sheets), the same sheet written
// by libxlsxwriter and as `.xls` (python3-xlwt) read alike, the numbers'
// shown form, and the refusals of what is no workbook.
#include "platform/error.h"
#include "platform/workbook/workbook.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <xlsxwriter.h>
#include <zip.h>

namespace workbook_test {

using namespace platform::workbook;

namespace {

// A package of the given parts at `path`.
void writePackage(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& parts)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // The ASSERT macros return from the function they stand in, so this helper has to return void.
    ASSERT_NE(z, nullptr);
    std::vector<QByteArray> keep;
    keep.reserve(parts.size());
    for (const auto& [name, data] : parts) {
        keep.push_back(data);
        // The source keeps only a pointer, and the final 0 leaves freeing the bytes to the caller.
        // They are read when the archive is closed, so they must stay alive until then.
        zip_source_t* src = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_OVERWRITE), 0);
    }
    // Closing is what writes the package to disk; the readers can open it only after this.
    ASSERT_EQ(zip_close(z), 0);
}

// The two targets take different forms: the first is relative to the workbook part's folder, the
// second starts at the package root. Both must lead to their sheet.
const char* const kRels = R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="x" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="x" Target="/xl/worksheets/sheet2.xml"/></Relationships>)";
// The order here gives the sheet index passed to ReadSheet: 0 is the visible sheet, 1 the hidden
// one. Each r:id is looked up in the relationships above.
const char* const kWorkbook = R"(<?xml version="1.0"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>
<sheet name="建具" sheetId="1" r:id="rId1"/><sheet name="隠し" sheetId="2" state="hidden" r:id="rId2"/></sheets></workbook>)";
// The second string is split into runs that join to "AW1 ", with the trailing blank preserved. The
// rPh element holds a phonetic reading and must stay out of the text.
const char* const kStrings = R"(<?xml version="1.0"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>C1</t></si>
<si><r><t>AW</t></r><r><t xml:space="preserve">1 </t></r><rPh><t>ｴｲ</t></rPh></si></sst>)";
// The rows start at 5 and the columns have gaps, such as C5, so a cell's place has to come from
// its r attribute and not from counting elements. L5 and O5 hold a formula beside its stored
// result, and the result is what is read.
const char* const kSheet1 = R"(<?xml version="1.0"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="5"><c r="A5" t="s"><v>0</v></c><c r="B5" t="s"><v>1</v></c><c r="D5"><v>190</v></c>
<c r="I5"><v>1800</v></c><c r="J5"><v>1.5</v></c><c r="K5"><v>0.30000000000000004</v></c>
<c r="L5"><f>1/3</f><v>0.33333333333333331</v></c><c r="M5" t="b"><v>1</v></c><c r="N5" t="e"><v>#DIV/0!</v></c>
<c r="O5" t="str"><f>"A"&amp;"B"</f><v>AB</v></c><c r="P5" t="inlineStr"><is><t>ＡＷ１</t></is></c>
<c r="Q5"><v>-2.5E-3</v></c><c r="AB5"><v>123456789012345678</v></c></row>
<row r="6"><c r="I6"><v>2100</v></c></row></sheetData></worksheet>)";
const char* const kSheet2 = R"(<?xml version="1.0"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)";

// Row and column are zero-based and lastColumn is included. Empty cells still get their separator,
// so a value in the wrong column changes the text.
std::string rowText(const SheetCells& s, int row, int lastColumn)
{
    QStringList cells;
    for (int c = 0; c <= lastColumn; ++c)
        cells << s.text(row, c);
    return cells.join(u'|').toStdString();
}

} // namespace

TEST(WorkbookTest, ReadsEveryCellKindAsTheSheetShowsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kinds.xlsx"));
    writePackage(path, {{"xl/_rels/workbook.xml.rels", kRels},
                        {"xl/workbook.xml", kWorkbook},
                        {"xl/sharedStrings.xml", kStrings},
                        {"xl/worksheets/sheet1.xml", kSheet1},
                        {"xl/worksheets/sheet2.xml", kSheet2}});
    const std::vector<SheetInfo> sheets = SheetList(path);
    // Hidden sheets are listed too, only marked as not visible, so indexes do not shift.
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("建具"));
    EXPECT_TRUE(sheets[0].visible);
    EXPECT_FALSE(sheets[1].visible);

    const SheetCells s = ReadSheet(path, 0);
    struct Case {
        const char* ref;
        CellKind kind;
        const char16_t* text;
    };
    // K5 loses its binary noise at fifteen digits and shows 0.3. AB5 rounds to 123456789012346 and
    // is filled up with three zeros. C5 and A1 are not in the sheet at all and read as Empty
    // instead of failing.
    const Case cases[] = {
        {"A5", CellKind::Text, u"C1"},          {"B5", CellKind::Text, u"AW1 "},
        {"C5", CellKind::Empty, u""},           {"D5", CellKind::Number, u"190"},
        {"I5", CellKind::Number, u"1800"},      {"J5", CellKind::Number, u"1.5"},
        {"K5", CellKind::Number, u"0.3"},       {"L5", CellKind::Number, u"0.333333333333333"},
        {"M5", CellKind::Boolean, u"TRUE"},     {"N5", CellKind::Error, u"#DIV/0!"},
        {"O5", CellKind::Text, u"AB"},          {"P5", CellKind::Text, u"ＡＷ１"},
        {"Q5", CellKind::Number, u"-0.0025"},   {"AB5", CellKind::Number, u"123456789012346000"},
        {"I6", CellKind::Number, u"2100"},      {"A1", CellKind::Empty, u""},
    };
    for (const Case& c : cases) {
        const QString ref = QString::fromLatin1(c.ref);
        // "AB5" splits at its first digit: "AB" gives column 27, and "5" less one gives row 4.
        const int col = ColumnIndex(QStringView(ref).left(ref.indexOf(QRegularExpression(QStringLiteral("[0-9]")))));
        const int row = ref.mid(ref.indexOf(QRegularExpression(QStringLiteral("[0-9]")))).toInt() - 1;
        EXPECT_EQ(s.at(row, col).kind, c.kind) << c.ref;
        EXPECT_EQ(s.text(row, col), QString::fromUtf16(c.text)) << c.ref;
    }
    // The hidden sheet can be read by its index, and its empty sheetData gives no rows.
    EXPECT_EQ(ReadSheet(path, 1).rowCount(), 0);
}

TEST(WorkbookTest, XlsxAndXlsOfOneSheetReadAlike)
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("g2.xlsx")), xls = dir.filePath(QStringLiteral("g2.xls"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(xlsx).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "建具");
    // The library counts from zero, so row 4, column 0 is A5.
    worksheet_write_string(ws, 4, 0, "C1", nullptr);
    worksheet_write_string(ws, 4, 1, "AW1", nullptr);
    worksheet_write_number(ws, 4, 3, 190, nullptr);
    worksheet_write_number(ws, 4, 8, 1800, nullptr);
    worksheet_write_number(ws, 4, 9, 1.5, nullptr);
    // The library does not calculate; 2100 is the result stored beside the formula. The .xls below
    // holds it as a plain number, and both must read the same.
    worksheet_write_formula_num(ws, 5, 8, "=2000+100", nullptr, 2100);
    workbook_add_worksheet(wb, "二枚目");
    // Closing writes the file and frees the workbook with its sheets, so neither wb nor ws may be
    // used afterwards.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    QProcess py;
    // The Debian interpreter, which the package python3-xlwt serves.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, xlwt\n"
                             "b = xlwt.Workbook(encoding='utf-8')\n"
                             "s = b.add_sheet('建具')\n"
                             "s.write(4, 0, 'C1'); s.write(4, 1, 'AW1'); s.write(4, 3, 190)\n"
                             "s.write(4, 8, 1800); s.write(4, 9, 1.5); s.write(5, 8, 2100)\n"
                             "b.add_sheet('二枚目')\n"
                             "b.save(sys.argv[1])\n"),
              xls});
    // This is also false when the interpreter cannot be started. The exit code means something
    // only once the process has finished.
    ASSERT_TRUE(py.waitForFinished(30000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();

    for (const QString& path : {xlsx, xls}) {
        const std::vector<SheetInfo> sheets = SheetList(path);
        ASSERT_EQ(sheets.size(), 2u) << path.toStdString();
        EXPECT_EQ(sheets[1].name, QStringLiteral("二枚目"));
        const SheetCells s = ReadSheet(path, 0);
        // Columns 4 to 7 are empty, hence the five separators between 190 and 1800.
        EXPECT_EQ(rowText(s, 4, 9), "C1|AW1||190|||||1800|1.5") << path.toStdString();
        EXPECT_EQ(rowText(s, 5, 8), "||||||||2100") << path.toStdString();
    }
}

TEST(WorkbookTest, RefusesWhatIsNoWorkbookWithAMessage)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("note.xlsx")), cut = dir.filePath(QStringLiteral("cut.xlsx")),
                  xls = dir.filePath(QStringLiteral("note.xls"));
    for (const QString& p : {text, xls}) {
        // The file object closes at the end of each pass, so the text is on disk before SheetList
        // opens it.
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook at all");
    }
    // A package whose sheet part is cut off in the middle of its XML.
    writePackage(cut, {{"xl/_rels/workbook.xml.rels", kRels},
                       {"xl/workbook.xml", kWorkbook},
                       {"xl/worksheets/sheet1.xml", QByteArray(kSheet1).left(200)}});
    // The last path was never created: a missing file must be refused like a file of the wrong
    // content.
    for (const QString& p : {text, xls, dir.filePath(QStringLiteral("none.xlsx"))}) {
        try {
            SheetList(p);
            // Unlike FAIL, this does not leave the test, so the remaining paths are still tried.
            ADD_FAILURE() << p.toStdString();
        } catch (const platform::Error& e) {
            // The message has to name the file that was refused.
            EXPECT_TRUE(e.description().contains(QFileInfo(p).fileName())) << e.description().toStdString();
        }
    }
    // The first cells stand whole before the cut, yet the read must throw and not return a partial
    // sheet.
    EXPECT_THROW(ReadSheet(cut, 0), platform::Error);
    // The workbook part lists two sheets, so index 5 is past the end and is an error, not an empty
    // sheet.
    EXPECT_THROW(ReadSheet(cut, 5), platform::Error);
}

TEST(WorkbookTest, NumbersShowAtMostFifteenSignificantDigits)
{
    // Small and large numbers are written out without an exponent, as 1e-10 and 1e15 show. 2.0 / 3
    // is rounded at the fifteenth digit, so it ends in 7.
    const std::pair<double, const char*> cases[] = {{1800, "1800"},         {1.5, "1.5"},       {0.1 + 0.2, "0.3"},
                                                    {-0.0025, "-0.0025"},   {1e-10, "0.0000000001"}, {0, "0"},
                                                    {2.0 / 3, "0.666666666666667"}, {1e15, "1000000000000000"},
                                                    {-2100, "-2100"}, {999999999999999, "999999999999999"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(NumberText(v), QString::fromLatin1(text)) << text;
    EXPECT_EQ(ColumnIndex(u"A"), 0);
    // With A counted as 1, "AB" is 1 * 26 + 2, less one for the zero base: 27.
    EXPECT_EQ(ColumnIndex(u"AB"), 27);
    // A reference without letters gives -1, not an exception.
    EXPECT_EQ(ColumnIndex(u"1"), -1);
}

} // namespace workbook_test
