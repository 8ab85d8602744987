// The optical-reader text: the ten layouts cut by character position into
// the columns of the work tables (which the reader must name in table
// order), padding and cutting to 80 characters, the skips (column 80 "X",
// blank data, unknown or lower-case kinds, counted), the numbering of items,
// rooms and running numbers, the outline tables keeping the last record,
// and the refusals naming the line; then the work tables created, filled
// and dropped on both backends.
#include "app/schema/legacy_tables.h"
#include "exchange/legacy/ocr_text.h"
#include "exchange/legacy/ocr_work.h"
#include "ocr_sheet.h"
#include "platform/cp932.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <QFile>
#include <gtest/gtest.h>

namespace ocr_text_test {

using namespace TransferModule;

namespace {

// Field positions count characters from 1. The kind fills 1 and 2, so the earliest field starts at
// 3, and position 80 is index 79 of the string.
QString ocrLine(const QString& kind, std::initializer_list<std::pair<int, QString>> fields, int width = 80)
{
    return ocr_sheet::line(kind, fields, width);
}

// The CR LF goes between the lines and not behind the last one, so a test that wants a closed last
// line appends its own. Encoding to code page 932 makes a full-width character two bytes, while
// the layouts are cut by character; the width checks below rest on that difference.
QByteArray ocrFile(const QStringList& lines) { return platform::cp932::encode(lines.join(QStringLiteral("\r\n"))); }

// Finds the column by name, so an expectation doesn't depend on where the column stands in the
// table. The table index is used unchecked and must be one of the kOcr constants.
QString cell(const OcrReadResult& r, int table, size_t row, const QString& column)
{
    const auto& t = r.tables[size_t(table)];
    const qsizetype at = t.columns.indexOf(column);
    // indexOf gives -1 for an unknown name. Answering with a marker text turns a missing column or
    // row into a readable mismatch instead of an access out of range.
    if (at < 0 || row >= t.rows.size())
        return QStringLiteral("<none>");
    return t.rows[row][size_t(at)].toDisplayText();
}

} // namespace

// Even empty input must yield the tables with their column lists. Cells are held by position, so a
// name out of order would put a value under the wrong column.
TEST(OcrTextParse, EveryLayoutNamesItsTableColumnsInOrder)
{
    const auto defs = schema::ocrWorkTables();
    const OcrReadResult r = OcrText_Parse(QByteArray());
    // Has to stop the test on a mismatch, because the loop indexes both lists with the count of
    // one.
    ASSERT_EQ(defs.size(), r.tables.size());
    for (size_t t = 0; t < defs.size(); ++t) {
        EXPECT_EQ(r.tables[t].table, defs[t].name);
        EXPECT_EQ(r.tables[t].columns, testsupport::columnNames(defs[t])) << defs[t].name.toStdString();
    }
}

TEST(OcrTextParse, CutsEachLayoutAtItsPositions)
{
    // Ten kinds make eleven lines because A1 appears twice: the character at position 3 selects
    // the sub-kind, "1" for the A11 table and "2" for A12. Positions not listed stay blank and
    // come back as spaces.
    const QStringList lines{
        ocrLine(QStringLiteral("A1"), {{3, QStringLiteral("1")}, {4, QStringLiteral("26")}, {10, QStringLiteral("3")},
                                       {11, QStringLiteral("新築工事")}, {54, QStringLiteral("  123.4")},
                                       {69, QStringLiteral("   999.9")}}),
        ocrLine(QStringLiteral("A1"), {{3, QStringLiteral("2")}, {4, QStringLiteral(" 1")}, {6, QStringLiteral(" 5")},
                                       {8, QStringLiteral(" 1")}}),
        ocrLine(QStringLiteral("A2"), {{4, QStringLiteral("01")}, {6, QStringLiteral("010")}, {47, QStringLiteral("99")}}),
        ocrLine(QStringLiteral("A3"), {{3, QStringLiteral("01")}, {13, QStringLiteral("100")}}),
        ocrLine(QStringLiteral("A4"), {{3, QStringLiteral("T1")}, {8, QStringLiteral(" 12")}}),
        ocrLine(QStringLiteral("B1"), {{3, QStringLiteral("  1")}, {6, QStringLiteral("  1")}, {31, QStringLiteral("ﾌﾛｰﾘﾝｸﾞ")},
                                       {64, QStringLiteral("12345")}}),
        ocrLine(QStringLiteral("C1"), {{3, QStringLiteral("AW-1")}, {78, QStringLiteral("07")}}),
        ocrLine(QStringLiteral("D1"), {{3, QStringLiteral(" 1")}, {21, QStringLiteral("  350")}, {50, QStringLiteral("001")}}),
        ocrLine(QStringLiteral("D9"), {{3, QStringLiteral("  1  1")}, {20, QStringLiteral("A*B")}, {73, QStringLiteral("Z")}}),
        ocrLine(QStringLiteral("E1"), {{21, QStringLiteral("002")}}),
        ocrLine(QStringLiteral("E9"), {{6, QStringLiteral("010")}, {69, QStringLiteral("  1.25")}}),
    };
    const OcrReadResult r = OcrText_Parse(ocrFile(lines));
    ASSERT_EQ(r.failedLine, 0) << r.message.toStdString();
    EXPECT_EQ(r.linesUsed, 11);
    // 40 characters of the sheet, cut to the column's 40 bytes.
    EXPECT_EQ(cell(r, kOcrA11, 0, QStringLiteral("工事名称")), QStringLiteral("新築工事") + QString(32, u' '));
    EXPECT_EQ(cell(r, kOcrA11, 0, QStringLiteral("工事ＮＯ棟")), QStringLiteral("3"));
    EXPECT_EQ(cell(r, kOcrA11, 0, QStringLiteral("資料建築面積")), QStringLiteral("  123.4"));
    EXPECT_EQ(cell(r, kOcrA11, 0, QStringLiteral("資料延容積")), QStringLiteral("   999.9"));
    // No field of the A1 line holds "100", so this value is supplied by the reader and not cut
    // from the text.
    EXPECT_EQ(cell(r, kOcrA11, 0, QStringLiteral("資料外壁面積")), QStringLiteral("100"));
    // A field left blank is kept as spaces in its full width, here two, and becomes neither empty
    // nor NULL.
    EXPECT_EQ(cell(r, kOcrA11, 0, QStringLiteral("資料用途ｺｰﾄﾞ")), QStringLiteral("  "));
    EXPECT_EQ(cell(r, kOcrA12, 0, QStringLiteral("階構成一般")), QStringLiteral(" 5"));
    EXPECT_EQ(cell(r, kOcrA2, 0, QStringLiteral("集計コード２０")), QStringLiteral("99"));
    EXPECT_EQ(cell(r, kOcrA2, 0, QStringLiteral("科目コード")), QStringLiteral("010"));
    EXPECT_EQ(cell(r, kOcrA3, 0, QStringLiteral("部位コード")), QStringLiteral("100"));
    EXPECT_EQ(cell(r, kOcrA4, 0, QStringLiteral("ﾀｲﾌﾟ個数")), QStringLiteral(" 12"));
    // Seven half-width characters, the voicing mark counting as one, plus three spaces give the
    // ten characters of this field. Each is one byte in code page 932, so the text just fits its
    // column.
    EXPECT_EQ(cell(r, kOcrB1, 0, QStringLiteral("仕上名称")), QStringLiteral("ﾌﾛｰﾘﾝｸﾞ   "));
    EXPECT_EQ(cell(r, kOcrB1, 0, QStringLiteral("内訳数量")), QStringLiteral("12345"));
    EXPECT_EQ(cell(r, kOcrC1, 0, QStringLiteral("建具記号")), QStringLiteral("AW-1    "));
    EXPECT_EQ(cell(r, kOcrC1, 0, QStringLiteral("材料集計")), QStringLiteral("07"));
    EXPECT_EQ(cell(r, kOcrD1, 0, QStringLiteral("最大寸法X")), QStringLiteral("  350"));
    EXPECT_EQ(cell(r, kOcrD1, 0, QStringLiteral("部分別ｺｰﾄﾞ")), QStringLiteral("001"));
    // The formula runs from position 20 to 73, 54 characters: "A*B" takes 20 to 22, fifty spaces
    // take 23 to 72, and "Z" sits on the last position. A cut one character short would lose the
    // "Z".
    EXPECT_EQ(cell(r, kOcrD9, 0, QStringLiteral("増減式")), QStringLiteral("A*B") + QString(50, u' ') + u'Z');
    EXPECT_EQ(cell(r, kOcrE1, 0, QStringLiteral("部分別ｺｰﾄﾞ")), QStringLiteral("002"));
    EXPECT_EQ(cell(r, kOcrE9, 0, QStringLiteral("塗装寸法高")), QStringLiteral("  1.25"));
    // The kind is stored as a column of its own as well as choosing the table.
    EXPECT_EQ(cell(r, kOcrE9, 0, QStringLiteral("区分")), QStringLiteral("E9"));
}

TEST(OcrTextParse, SkipsPadsCutsAndCounts)
{
    // Index 79 is position 80, the skip mark's place, and index 85 is position 86. The line is 100
    // wide so that an "X" can stand beyond the part that is read.
    QString longLine = ocrLine(QStringLiteral("D1"), {{3, QStringLiteral(" 1")}}, 100);
    longLine[79] = u' ';
    longLine[85] = u'X'; // behind column 80: does not skip
    const QStringList lines{
        QString(),                                                       // blank
        QStringLiteral("D1"),                                            // kind only
        ocrLine(QStringLiteral("D1"), {{3, QStringLiteral(" 1")}, {80, QStringLiteral("X")}}), // skipped
        QStringLiteral("D1 2 2 10"),                                     // 9 characters, padded
        longLine,
        ocrLine(QStringLiteral("d1"), {{3, QStringLiteral(" 1")}}),       // lower case: unknown
        ocrLine(QStringLiteral("Z9"), {{3, QStringLiteral(" 1")}}),       // unknown
        ocrLine(QStringLiteral("A1"), {{3, QStringLiteral("3")}}),        // unknown sub-kind
        ocrLine(QStringLiteral("D1"), {{3, QStringLiteral(" 3")}, {80, QStringLiteral("x")}}), // read
    };
    // The closing CR LF must not count as a further, empty line: nine entries give nine lines
    // read.
    const OcrReadResult r = OcrText_Parse(ocrFile(lines) + "\r\n");
    ASSERT_EQ(r.failedLine, 0);
    EXPECT_EQ(r.linesRead, 9);
    // The three are "d1", "Z9" and the A1 line whose sub-kind is "3". Blank lines and lines marked
    // with "X" are not counted here.
    EXPECT_EQ(r.unknownKinds, 3);
    // The kept rows are the padded line, the long line and the line with a lower-case "x" at
    // position 80, which is no skip mark.
    ASSERT_EQ(r.tables[kOcrD1].rows.size(), 3u);
    // In "D1 2 2 10" the characters 7 to 9 are " 10", the room number. The line ends there, so the
    // code at position 50 is read from the padding as three spaces.
    EXPECT_EQ(cell(r, kOcrD1, 0, QStringLiteral("部屋ＮＯ")), QStringLiteral(" 10"));
    EXPECT_EQ(cell(r, kOcrD1, 0, QStringLiteral("部分別ｺｰﾄﾞ")), QStringLiteral("   "));
    // The running number counts rows kept, not lines read: the third row has 3 although it comes
    // from the ninth line.
    EXPECT_EQ(cell(r, kOcrD1, 0, QStringLiteral("連番")), QStringLiteral("1"));
    EXPECT_EQ(cell(r, kOcrD1, 2, QStringLiteral("連番")), QStringLiteral("3"));
    // CR alone and LF alone end lines too.
    const OcrReadResult ends = OcrText_Parse("D1 1\rD1 2\nD1 3");
    EXPECT_EQ(ends.tables[kOcrD1].rows.size(), 3u);
}

TEST(OcrTextParse, NumbersItemsRoomsAndRunningRows)
{
    // The "1" at position 20 gives each line some data. Without it the line with a blank
    // six-character code would be skipped as blank and could not show how such a code is numbered.
    auto d9 = [](const char* code) { return ocrLine(QStringLiteral("D9"), {{3, QString::fromLatin1(code)}, {20, QStringLiteral("1")}}); };
    const QStringList lines{
        d9("  1  1"),                                                  // before any room
        ocrLine(QStringLiteral("D1"), {{3, QStringLiteral(" 1")}}), d9("  1  1"), d9("      "), d9("  1  2"),
        ocrLine(QStringLiteral("D1"), {{3, QStringLiteral(" 2")}}), d9("  1  1"),
        ocrLine(QStringLiteral("A1"), {{3, QStringLiteral("1")}, {11, QStringLiteral("一回目")}}),
        ocrLine(QStringLiteral("A1"), {{3, QStringLiteral("1")}, {11, QStringLiteral("二回目")}}),
        ocrLine(QStringLiteral("B1"), {{3, QStringLiteral("  1  1")}}), ocrLine(QStringLiteral("B1"), {{9, QStringLiteral("M")}}),
        ocrLine(QStringLiteral("B1"), {{3, QStringLiteral("  1  2")}}),
        ocrLine(QStringLiteral("E1"), {{3, QStringLiteral(" 1")}}),
        ocrLine(QStringLiteral("E9"), {{6, QStringLiteral("      ")}, {38, QStringLiteral("  1")}}),
        ocrLine(QStringLiteral("E9"), {{17, QStringLiteral("1")}}),
    };
    const OcrReadResult r = OcrText_Parse(ocrFile(lines));
    ASSERT_EQ(r.failedLine, 0);
    QStringList got;
    for (size_t i = 0; i < r.tables[kOcrD9].rows.size(); ++i)
        got << cell(r, kOcrD9, i, QStringLiteral("連番D1")) + u'/' + cell(r, kOcrD9, i, QStringLiteral("連番D9")) + u'/' +
                   cell(r, kOcrD9, i, QStringLiteral("枝番")) + u'/' + cell(r, kOcrD9, i, QStringLiteral("ＳＥＱＮＯ"));
    // Each group is room/item/branch/sequence. Before any D1 line the room is 0. A blank code
    // stays with the item before it (1/1/4/4), a changed code starts the next item (1/2/5/5), and
    // a new room starts again at item 1 (2/1/7/7). The sequence jumps over 2 and 6 because the two
    // D1 lines take those numbers from the same count.
    EXPECT_EQ(got.join(u' '), QStringLiteral("0/1/1/1 1/1/3/3 1/1/4/4 1/2/5/5 2/1/7/7"));
    EXPECT_EQ(cell(r, kOcrD1, 1, QStringLiteral("SEQNO")), QStringLiteral("6"));
    ASSERT_EQ(r.tables[kOcrA11].rows.size(), 1u);
    EXPECT_EQ(cell(r, kOcrA11, 0, QStringLiteral("工事名称")).trimmed(), QStringLiteral("二回目"));
    // The surviving row carries 2, so the replaced first line was counted too. The D lines before
    // it don't enter this count.
    EXPECT_EQ(cell(r, kOcrA11, 0, QStringLiteral("SEQNO")), QStringLiteral("2"));
    got.clear();
    for (size_t i = 0; i < 3; ++i)
        got << cell(r, kOcrB1, i, QStringLiteral("連番")) + u'/' + cell(r, kOcrB1, i, QStringLiteral("枝番"));
    // The second B1 line has no code and continues item 1 as branch 2. The new code then opens
    // item 2, while the branch runs on to 3.
    EXPECT_EQ(got.join(u' '), QStringLiteral("1/1 1/2 2/3"));
    got.clear();
    for (size_t i = 0; i < 2; ++i)
        got << cell(r, kOcrE9, i, QStringLiteral("連番E1")) + u'/' + cell(r, kOcrE9, i, QStringLiteral("連番E9")) + u'/' +
                   cell(r, kOcrE9, i, QStringLiteral("枝番"));
    // The room is 1 although two D1 rooms came before, so E1 counts its own. The branches start at
    // 2 because the E1 line took 1. With no code and no earlier item, the first E9 row gets item
    // 0.
    EXPECT_EQ(got.join(u' '), QStringLiteral("1/0/2 1/1/3"));
}

TEST(OcrTextParse, RefusesAnUnreadableLineByItsNumber)
{
    // Bytes the code page does not decode in the third line; bad bytes
    // behind character 80 do not matter.
    QByteArray bytes = ocrFile({ocrLine(QStringLiteral("D1"), {{3, QStringLiteral(" 1")}}),
                                ocrLine(QStringLiteral("D1"), {{3, QStringLiteral(" 2")}})}) +
                       "\r\n";
    // Keeps the two valid, closed lines, so that what is appended next is the third line in both
    // attempts.
    const QByteArray good = bytes;
    // 0x81 opens a two-byte character in code page 932 and 0x20 cannot be its second byte, so
    // decoding fails within the first 80 characters.
    bytes += "D1 3" + QByteArray("\x81\x20", 2) + "\r\n";
    OcrReadResult r = OcrText_Parse(bytes);
    EXPECT_EQ(r.failedLine, 3);
    EXPECT_EQ(r.message, OcrLineMessage(3, QStringLiteral("文字ｺｰﾄﾞ")));
    // The refusal covers the whole input: the two valid lines before the bad one leave no rows
    // either.
    for (const auto& t : r.tables)
        EXPECT_TRUE(t.rows.empty());
    r = OcrText_Parse(good + platform::cp932::encode(ocrLine(QStringLiteral("D1"), {{3, QStringLiteral(" 3")}})) +
                      QByteArray("\x81\x20", 2));
    EXPECT_EQ(r.failedLine, 0);
    EXPECT_EQ(r.tables[kOcrD1].rows.size(), 3u);
    // A field wider in bytes than its column names the line and the column;
    // the job name alone is cut at a character boundary instead.
    r = OcrText_Parse(ocrFile({ocrLine(QStringLiteral("B1"), {{3, QStringLiteral("  1")}, {31, QStringLiteral("床仕上")}})}));
    // Ten characters are cut for this field: three full-width ones and seven spaces, which makes
    // 13 bytes for a column that holds 10.
    EXPECT_EQ(r.failedLine, 1);
    EXPECT_EQ(r.message, OcrLineMessage(1, QStringLiteral("仕上名称")));
    r = OcrText_Parse(ocrFile({ocrLine(QStringLiteral("A1"), {{3, QStringLiteral("1")}, {11, QStringLiteral("a") + QString(39, u'工')}})}));
    EXPECT_EQ(r.failedLine, 0);
    // The input is 40 characters but 79 bytes. "a" and 19 full-width characters take 39 bytes, and
    // a twentieth would end at byte 41, so the cut falls at 39 and no space fills the last byte.
    EXPECT_EQ(cell(r, kOcrA11, 0, QStringLiteral("工事名称")), QStringLiteral("a") + QString(19, u'工'));
}

class OcrWorkTablesTest : public testsupport::DbTest {};

TEST_P(OcrWorkTablesTest, CreatedFilledAndDropped)
{
    auto c = newDatabase();
    QStringList messages;
    exchange::legacy::CreateTableOCR_Main(*c, exchange::legacy::OcrWorkTables::Create, &messages);
    EXPECT_TRUE(messages.isEmpty());
    for (const auto& t : schema::ocrWorkTables())
        EXPECT_TRUE(c->tableExists(t.name, true)) << t.name.toStdString();
    // This row must outlive the second Create. The count of 2 after the appending read below
    // depends on it.
    c->execute(QStringLiteral("INSERT INTO O_V1仕上拾D1 (区分, 連番) VALUES ('D1', 99)"));
    exchange::legacy::CreateTableOCR_Main(*c, exchange::legacy::OcrWorkTables::Create, &messages);
    // One message for each table that already exists. The ten layouts need eleven tables because
    // A1 fills two.
    EXPECT_EQ(messages.size(), 11);
    // A mode number outside the two used here adds no message and leaves the tables in place for
    // the read that follows.
    exchange::legacy::CreateTableOCR_Main(*c, static_cast<exchange::legacy::OcrWorkTables>(2), &messages);
    EXPECT_EQ(messages.size(), 11);

    const QString path = tempPath() + QStringLiteral("/OCRDATA.TXT");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ocrFile({ocrLine(QStringLiteral("D1"), {{3, QStringLiteral(" 1")}}),
                     ocrLine(QStringLiteral("D9"), {{3, QStringLiteral("  1  1")}, {20, QStringLiteral("A*B")}}),
                     ocrLine(QStringLiteral("A1"), {{3, QStringLiteral("1")}, {11, QStringLiteral("事務所")}}),
                     ocrLine(QStringLiteral("Q1"), {{3, QStringLiteral("1")}})}));
    // Closing writes out the buffered data, which has to be on disk before the reader opens the
    // path.
    f.close();
    // Switch 0 appends; the outline table keeps one row whatever it is.
    c->execute(QStringLiteral("INSERT INTO O_V1共通概要A11 (区分, 連番) VALUES ('A1', 7)"));
    auto out = OcrText_Read(*c, path, exchange::legacy::OcrEmptying::Keep, exchange::legacy::OcrSource::ReaderText);
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    // The D1, D9 and A1 lines give a row each; "Q1" is counted as unknown and doesn't fail the
    // read.
    EXPECT_EQ(out.rows, 3);
    EXPECT_EQ(out.unknownKinds, 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_V1仕上拾D1")).toInt(), 2);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 工事名称 FROM O_V1共通概要A11")).toDisplayText(),
              QStringLiteral("事務所") + QString(34, u' '));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 増減式 FROM O_V1仕上拾D9")).toDisplayText(),
              QStringLiteral("A*B") + QString(51, u' '));
    // Switch 1 empties each kind's table first.
    out = OcrText_Read(*c, path, exchange::legacy::OcrEmptying::EmptyFirst, exchange::legacy::OcrSource::ReaderText);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_V1仕上拾D1")).toInt(), 1);
    // The planted 99 and the row of the first read are gone, and numbering starts again at 1.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 連番 FROM O_V1仕上拾D1")).toInt(), 1);
    // A missing file and another source mode read nothing.
    EXPECT_FALSE(OcrText_Read(*c, path + QStringLiteral(".none"), exchange::legacy::OcrEmptying::Keep,
                              exchange::legacy::OcrSource::ReaderText)
                     .ok);
    EXPECT_FALSE(
        OcrText_Read(*c, path, exchange::legacy::OcrEmptying::Keep, static_cast<exchange::legacy::OcrSource>(3)).ok);

    exchange::legacy::CreateTableOCR_Main(*c, exchange::legacy::OcrWorkTables::Drop, &messages);
    for (const auto& t : schema::ocrWorkTables())
        EXPECT_FALSE(c->tableExists(t.name, true));
    // Messages are appended to the list, so it is cleared to count those of the second Drop alone,
    // one per missing table.
    messages.clear();
    exchange::legacy::CreateTableOCR_Main(*c, exchange::legacy::OcrWorkTables::Drop, &messages);
    EXPECT_EQ(messages.size(), 11);
}

TEV_DB_TEST_SUITE(OcrWorkTablesTest);

} // namespace ocr_text_test
