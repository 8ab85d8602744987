// The comparison form of the cost-item summary: HikakuText as a table; the
// merge of the worked fixture with a comparison copy of it (one row equal,
// one changed, one missing, one extra, a node only the comparison has),
// each comparison row printed once; the pages against a reviewed golden; a
// comparison file that cannot be opened.
#include "kamoku_fixture.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "platform/test_data_root.h"
#include "reports/cost_item/kamoku_compare.h"
#include "reports/cost_item/kamoku_entry.h"
#include "support/report_services.h"
#include "support/tools.h"
#include "support/xlsx_book.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kamoku_compare_test {

using namespace PrintPKamoku;
using platform::Value;
using platform::db::Connection;

namespace {

// The first argument is the current value and the second the one compared with. The text puts the
// compared value first: 12.5 against 10 gives 10.00↑12.50, the arrow telling that the current
// value is higher. Equal values appear once.
TEST(KamokuCompare, HikakuTextTable)
{
    // A side without a value counts as 0.00 but is marked by blanks before the arrow, two when the
    // compared value is missing and one when the current one is. A real 0 has no blanks, and two
    // missing values give an empty text.
    struct Case {
        Value a, b;
        const char* want;
    } cases[] = {{12.5, 12.5, "12.50"},          {12.5, 10.0, "10.00↑12.50"},   {10.0, 12.5, "12.50↓10.00"},
                 {12.5, 0, "0.00↑12.50"},        {0, 10.0, "10.00↓0.00"},       {12.5, Value::null(), "0.00  ↑12.50"},
                 {Value(), 10.0, "10.00 ↓0.00"},  {Value::null(), Value(), ""},   {1234.5, 1000, "1,000.00↑1,234.50"}};
    for (const Case& c : cases)
        EXPECT_EQ(HikakuText(c.a, c.b), QString::fromUtf8(c.want)) << c.want;
}

// The comparison copy: ＥＰ塗装 18 instead of 15, the window missing, a board
// row added under 壁仕上 and a node 天井仕上 the current project has not.
void fillComparison(Connection& c)
{
    using namespace kamoku_fixture;
    createWorkTables(c);
    insertNode(c, QStringLiteral("科目鑑"), 1, QStringLiteral("000"), 0, 0, 0, QStringLiteral("建築"), 1);
    insertNode(c, QStringLiteral("科目鑑"), 2, QStringLiteral("010"), 1, 1, 1, QStringLiteral("床仕上"), 2);
    insertNode(c, QStringLiteral("科目鑑"), 2, QStringLiteral("020"), 1, 0, 0, QStringLiteral("壁仕上"), 3);
    insertNode(c, QStringLiteral("科目鑑"), 2, QStringLiteral("030"), 1, 0, 0, QStringLiteral("天井仕上"), 4);
    // Stops before the window row, which makes it the row missing from the comparison. The rows 0
    // to 6 are taken over, and only row 5 gets another quantity.
    for (size_t i = 0; i < 7; ++i) {
        // A copy, so that changing conv does not alter the shared rows, which other tests also
        // use.
        SummaryRow r = kRows[i];
        if (i == 5)
            r.conv = 18;
        insertRow(c, QStringLiteral("科目別集計"), r);
    }
    // Starts from the last copied row and so keeps its node, which puts the board under 壁仕上. It
    // gets its own order, seq and codes so that it does not pass for the row it was copied from.
    SummaryRow board = kRows[6];
    board.order = 9;
    board.seq = 7;
    board.saimoku = "22";
    board.listCode = "0300000000009";
    board.name = "ＰＢ貼";
    board.conv = 20;
    board.biko = "";
    insertRow(c, QStringLiteral("科目別集計"), board);
    SummaryRow ceiling = kRows[6];
    // Moves the row to the node 030 inserted above. Both are needed for a page that only the
    // comparison has.
    ceiling.node2 = "030";
    ceiling.order = 10;
    ceiling.seq = 8;
    ceiling.saimoku = "30";
    ceiling.listCode = "0400000000001";
    ceiling.bui = "天井";
    ceiling.name = "岩綿吸音板";
    ceiling.conv = 30;
    ceiling.biko = "";
    insertRow(c, QStringLiteral("科目別集計"), ceiling);
    c.execute(QStringLiteral("INSERT INTO 印刷情報 (キー) VALUES (1)"));
}

using NoServices = testsupport::FakeReportServices;

// Each test gets two new work files, the current one and the comparison, and a report context with
// fake services that record previews, pages and message boxes in place of showing them.
class KamokuComparison : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pairs each path member with the function that fills its file. The member is passed by
        // pointer because the loop sets it, and the pointer also decides which file name is used.
        for (auto [file, fill] : {std::pair{&work, &kamoku_fixture::fill}, std::pair{&other, &fillComparison}}) {
            *file = dir.filePath(file == &work ? QStringLiteral("WKQ80_今回.Q80") : QStringLiteral("WKQ80_前回.Q80"));
            platform::db::ConnectionSettings cs = app::JetSettings(*file);
            // The folder is new and empty, so the file has to be created by opening it.
            cs.createIfMissing = true;
            auto c = Connection::open(cs);
            fill(*c);
        }
        ctx.services = &services;
        // Allows the warning about several candidates. The report clears it after warning once, so
        // it belongs to the context and not to a single run.
        ctx.KikakuWarnFlg = true;
    }
    mdlACT::ReportArgs args(const QString& comparison) const
    {
        // The report reads these by position, so their order must not change. Index 15 is the path
        // of a CSV file, empty for a preview, and index 16 the comparison file, empty for the
        // plain form.
        QStringList c = {QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("000"),
                         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("0"),
                         QString(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString(),
                         comparison, QStringLiteral("0")};
        return {work, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"), c};
    }
    QTemporaryDir dir;
    QString work, other;
    // Declared before ctx, which holds a pointer to it: members are destroyed in reverse order, so
    // the context goes first.
    NoServices services;
    mdlACT::RunContext ctx;
};

// One entry for each text drawn, trimmed, with blank ones left out. The checks on this list
// therefore match a whole drawn text and not a part of one.
QStringList pageTexts(const platform::report::Page& p)
{
    QStringList out;
    for (const auto& op : p.ops)
        if (op.kind == platform::report::DrawOp::Kind::Text && !op.lines.join(QString()).trimmed().isEmpty())
            out << op.lines.join(QString()).trimmed();
    return out;
}

TEST_F(KamokuComparison, EachRowOnceWithItsArrowsAndTheGolden)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    Entry().ActMain(ctx, args(other));
    ASSERT_EQ(services.previews, 1);
    EXPECT_TRUE(services.box.calls().empty());
    ASSERT_EQ(services.pages.count(), 3); // 床仕上, 壁仕上, and 天井仕上 of the comparison only
    const QStringList p1 = pageTexts(services.pages.page(0));
    EXPECT_TRUE(p1.contains(QStringLiteral("(12.50)")));
    EXPECT_TRUE(p1.contains(QStringLiteral("15.75"))); // equal in both: the value alone
    const QStringList p2 = pageTexts(services.pages.page(1));
    EXPECT_TRUE(p2.contains(QStringLiteral("18.00↓15.00")));  // changed
    EXPECT_TRUE(p2.contains(QStringLiteral("40.00")));        // equal
    // No blanks before the arrow: the missing side is shown as a 0, not in the form the HikakuText
    // table gives for a Null. The same holds for the rows only the comparison has.
    EXPECT_TRUE(p2.contains(QStringLiteral("0.00↑2.00")));    // missing in the comparison project
    EXPECT_TRUE(p2.contains(QStringLiteral("20.00↓0.00")));   // only in the comparison project
    const QStringList p3 = pageTexts(services.pages.page(2));
    EXPECT_TRUE(p3.contains(QStringLiteral("天井仕上")));
    EXPECT_TRUE(p3.contains(QStringLiteral("30.00↓0.00")));
    // Counts where the checks above only look for presence, since contains() would also accept a
    // row printed twice.
    EXPECT_EQ(p1.count(QStringLiteral("(12.50)")) + p2.count(QStringLiteral("20.00↓0.00")) + p3.count(QStringLiteral("30.00↓0.00")), 3);

    const QString pdf = dir.filePath(QStringLiteral("kamoku_compare.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, services.pages, QStringLiteral("科目別集計表")));
    // Keeps the PDF for looking at when the variable names a folder. QFile::copy does not replace
    // a file, so an earlier copy there stays as it is.
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/kamoku_compare.pdf"));
    // The text is compared rather than the PDF bytes. The last argument sends it to standard
    // output.
    const QByteArray text = testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).toUtf8();
    QFile g(QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QStringLiteral("/kamoku_compare_pdf.txt"));
    // With the variable set the golden is rewritten from this run and then compared with itself,
    // so such a run passes whatever the report contains. Read through the changed golden before
    // keeping it.
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && g.open(QIODevice::WriteOnly)) {
        g.write(text);
        // The same QFile is opened again for reading below, which fails while it is still open.
        g.close();
    }
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.toStdString(), g.readAll().toStdString());
}

TEST_F(KamokuComparison, TheCsvFileEqualsItsGolden)
{
    const QString csv = dir.filePath(QStringLiteral("科目別.csv"));
    mdlACT::ReportArgs a = args(other);
    // A path in this cell sends the report to the file, so no preview may appear.
    a.cells[15] = csv;
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.previews, 0);
    EXPECT_TRUE(services.box.calls().empty());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QFile g(QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QStringLiteral("/kamoku_compare.csv"));
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && g.open(QIODevice::WriteOnly)) {
        g.write(bytes);
        g.close();
    }
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // Compared byte by byte, so the encoding and line ends are part of what the golden fixes.
    EXPECT_EQ(bytes.toStdString(), g.readAll().toStdString());
}

TEST_F(KamokuComparison, AComparisonFileThatCannotBeOpenedSkipsTheReport)
{
    // The name lies in an existing folder but no such file was made. The current project's file is
    // fine, and still no plain report is shown in its place.
    Entry().ActMain(ctx, args(dir.filePath(QStringLiteral("WKQ80_無い.Q80"))));
    EXPECT_EQ(services.previews, 0);
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, kComparisonOpenFailed);
}

TEST_F(KamokuComparison, SeveralCandidatesWarnOncePerRun)
{
    {
        // The inner block closes this connection before the report opens the same file.
        auto c = Connection::open(app::JetSettings(other));
        kamoku_fixture::SummaryRow twin = kamoku_fixture::kRows[6];
        // Differs from the copied row only in its order, so one current row now has two candidates
        // in the comparison. The first is matched as equal; the second is left over.
        twin.order = 11;
        kamoku_fixture::insertRow(*c, QStringLiteral("科目別集計"), twin);
    }
    Entry().ActMain(ctx, args(other));
    // Both runs use the same ctx. The first clears the flag along with its warning, so the second
    // stays quiet and there is one box in total.
    Entry().ActMain(ctx, args(other));
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, kSpecWarning);
    EXPECT_FALSE(ctx.KikakuWarnFlg);
    // The second twin is listed on its own, once.
    const QStringList p2 = pageTexts(services.pages.page(1));
    EXPECT_EQ(p2.count(QStringLiteral("40.00↓0.00")), 1);
}

} // namespace

// ---------------------------------------------------------------- Excel

namespace {

class KamokuExcel : public KamokuComparison {
protected:
    void SetUp() override
    {
        // The base class makes the work files and the context. The folder for the workbook is
        // added afterwards, since target() lies in it.
        KamokuComparison::SetUp();
        QDir().mkpath(root.root() + QStringLiteral("/TEV8"));
    }
    QString target() const { return root.root() + QStringLiteral("/TEV8/科目別集計表.xlsx"); }
    mdlACT::ReportArgs excelArgs(const QString& comparison) const
    {
        mdlACT::ReportArgs a = args(comparison);
        // Chooses the workbook instead of the preview, which args() asks for with 1.
        a.output = QStringLiteral("2");
        return a;
    }
    TestDataRoot root;
};

// Takes one letter, so it reaches the columns A to Z: J and 3 give J3.
QString cell(char col, int row) { return QString(QLatin1Char(col)) + QString::number(row); }

TEST_F(KamokuExcel, BothFormsWriteABlockPerPage)
{
    TEV_REQUIRE_TOOL(unzip, "unzip", "unzip");
    // The plain form.
    services.box.answerText(target());
    Entry().ActMain(ctx, excelArgs(QString()));
    EXPECT_EQ(services.previews, 0);
    testsupport::Book b = testsupport::readBook(unzip, target());
    EXPECT_EQ(b.sheets, QStringList{QStringLiteral("科目別集計表")});
    EXPECT_EQ(b.paper, QStringLiteral("9"));
    EXPECT_EQ(b.orientation, QStringLiteral("landscape"));
    // A page takes 49 rows, with the break after its last. Row 4 of the first page, the node name,
    // is thus found at 4 + 49 = 53 on the second and 53 + 49 = 102 on the third.
    EXPECT_EQ(b.breaks, (QList<int>{49}));
    EXPECT_EQ(b.cells.value(cell('A', 1)), QStringLiteral("（仕上　科目別集計表）"));
    EXPECT_EQ(b.cells.value(cell('D', 2)), QStringLiteral("*** 池袋計画 ***"));
    EXPECT_EQ(b.cells.value(cell('J', 3)), QStringLiteral("PAGE-   1"));
    EXPECT_EQ(b.cells.value(cell('A', 4)), QStringLiteral("床仕上"));
    EXPECT_EQ(b.cells.value(cell('G', 5)), QStringLiteral("数量"));
    EXPECT_EQ(b.cells.value(cell('C', 6)), QStringLiteral("( 内部 )"));
    EXPECT_EQ(b.cells.value(cell('B', 7)), QStringLiteral("< 一般 >"));
    EXPECT_EQ(b.cells.value(cell('C', 8)), QStringLiteral("事務室"));
    EXPECT_EQ(b.cells.value(cell('G', 9)), QStringLiteral("(12.50)"));
    EXPECT_EQ(b.cells.value(cell('G', 10)), QStringLiteral("(3.25)"));
    EXPECT_EQ(b.cells.value(cell('F', 11)), QStringLiteral("＊＊　計　＊＊"));
    // The sum of the two rows above it, 12.50 + 3.25.
    EXPECT_EQ(b.cells.value(cell('G', 11)).trimmed(), QStringLiteral("15.75"));
    // The second page: its header from row 50, the conversion text in K.
    EXPECT_EQ(b.cells.value(cell('A', 53)), QStringLiteral("壁仕上"));
    EXPECT_EQ(b.cells.value(cell('K', 55)), QStringLiteral("12.500×  1.200"));
    EXPECT_EQ(b.cells.value(cell('J', 57)), QStringLiteral("下地共"));

    // The comparison form, over the file (OK to the question).
    services.box.answerText(target());
    // Queued after the file name, in the order the questions come: the file of the first run
    // already exists.
    services.box.answer(platform::mb::OK);
    Entry().ActMain(ctx, excelArgs(other));
    b = testsupport::readBook(unzip, target());
    EXPECT_EQ(b.breaks, (QList<int>{49, 98}));
    // Row 6 of the second block, 49 + 6. Row 104 below is the same row of the third block, 98 + 6.
    EXPECT_EQ(b.cells.value(cell('G', 55)), QStringLiteral("18.00↓15.00"));
    EXPECT_EQ(b.cells.value(cell('A', 102)), QStringLiteral("天井仕上"));
    EXPECT_EQ(b.cells.value(cell('G', 104)), QStringLiteral("30.00↓0.00"));
    // Hidden files are counted too, so replacing the workbook must leave no temporary or backup
    // file beside it.
    EXPECT_EQ(QDir(root.root() + QStringLiteral("/TEV8")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace

} // namespace kamoku_compare_test
