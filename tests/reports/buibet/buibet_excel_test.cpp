// The Excel form of the by-part summary on the hand-worked project, on both
// backends, read back from the written workbook (unzip -p and
// QXmlStreamReader): one sheet 部位別集計表, a block of 48 (51) rows per
// page with a page break before each, the heading texts and quantities in
// their cells, the bottom borders, A4 landscape; the save dialog, the
// overwrite question and its cancel, a missing TEV8 folder.
#include "buibet_fixture.h"

#include "platform/messages.h"
#include "platform/test_data_root.h"
#include "reports/buibet/buibet_entry.h"
#include "reports/buibet/buibet_excel.h"
#include "support/dbtest.h"
#include "support/report_services.h"
#include "support/xlsx_book.h"
#include "support/tools.h"

#include <QDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace buibet_excel_test {

using namespace Printbuibet;
using namespace buibettest;
using testsupport::Book;
using testsupport::readBook;

namespace {

using Services = testsupport::FakeReportServices;

QString cell(char col, int row)
{
    return QString(QLatin1Char(col)) + QString::number(row);
}

class BuibetExcel : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's tables and rows, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("buibet-excel"), [this] { createFixture(*newDatabase()); }))
            return;
        db = connect();
        ctx.services = &services;
        QDir().mkpath(root.root() + QStringLiteral("/TEV8"));
    }
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }
    Printbuibet_Excel::Outcome excel(Settings s)
    {
        OptRead(*db, names, s);
        s_ = s;
        data_ = ReadRunData(*db, names, s_);
        return Printbuibet_Excel::ExcelMain(ctx, s_, data_, names, services.box);
    }
    QString target() const { return root.root() + QStringLiteral("/TEV8/部位別集計表.xlsx"); }

    TestDataRoot root;
    std::unique_ptr<platform::db::Connection> db;
    Services services;
    mdlACT::RunContext ctx;
    FixtureNames names;
    Settings s_;
    RunData data_;
};

TEST_P(BuibetExcel, OneSheetWithABlockPerPage)
{
    TEV_REQUIRE_TOOL(unzip, "unzip", "unzip");
    services.box.answerText(target());
    ASSERT_EQ(excel(settings()), Printbuibet_Excel::Outcome::Written) << services.box.calls().size();
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].file.title, QStringLiteral("部位別集計表Excel出力"));
    EXPECT_EQ(services.box.calls()[0].file.fileName, QStringLiteral("Q80_池袋計画.xlsx"));
    EXPECT_TRUE(services.box.calls()[0].file.save);
    EXPECT_GE(int(services.progressPages.size()), 4);

    const Book b = readBook(unzip, target());
    EXPECT_EQ(b.sheets, QStringList{QStringLiteral("部位別集計表")});
    EXPECT_EQ(b.paper, QStringLiteral("9"));
    EXPECT_EQ(b.orientation, QStringLiteral("landscape"));
    // Five pages: blocks at 48(p - 1) + 1.
    EXPECT_EQ(b.breaks, (QList<int>{48, 96, 144, 192}));
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(b.cells.value(cell('A', 48 * (p - 1) + 1)), QStringLiteral("（仕上　部位別集計表）")) << p;
    // Page 1 (outside): the heading rows, one heading line... the main line's six.
    EXPECT_EQ(b.cells.value(QStringLiteral("E2")), QStringLiteral("*** 池袋計画 ***"));
    EXPECT_EQ(b.cells.value(QStringLiteral("A3")), QStringLiteral("外部集計 一般"));
    EXPECT_EQ(b.cells.value(QStringLiteral("M3")), QStringLiteral("PAGE-    1"));
    EXPECT_EQ(b.cells.value(QStringLiteral("O3")), QStringLiteral("SIDE-    1"));
    EXPECT_EQ(b.cells.value(QStringLiteral("C4")), QStringLiteral("部位ｺｰﾄﾞ"));
    EXPECT_EQ(b.cells.value(QStringLiteral("E4")), QStringLiteral("外壁"));
    EXPECT_EQ(b.cells.value(QStringLiteral("F4")), QStringLiteral("         5"));
    EXPECT_EQ(b.cells.value(QStringLiteral("E7")), QStringLiteral("吹付タイル")); // line 3 of 6
    EXPECT_EQ(b.cells.value(QStringLiteral("C11")), QStringLiteral("単　位"));
    EXPECT_EQ(b.cells.value(QStringLiteral("E11")), QStringLiteral("㎡"));
    EXPECT_EQ(b.cells.value(QStringLiteral("E12")).toDouble(), 100.0);
    EXPECT_EQ(b.cells.value(QStringLiteral("B13")), QStringLiteral("部屋"));
    EXPECT_EQ(b.cells.value(QStringLiteral("D14")), QStringLiteral("個所"));
    EXPECT_TRUE(b.bordered.contains(QStringLiteral("A14")) && b.bordered.contains(QStringLiteral("P14")));
    EXPECT_TRUE(b.bordered.contains(QStringLiteral("A10"))); // under the last heading line
    EXPECT_TRUE(b.bordered.contains(QStringLiteral("P12"))); // under the total
    EXPECT_EQ(b.cells.value(QStringLiteral("B15")), QStringLiteral("   1 外壁面"));
    EXPECT_EQ(b.cells.value(QStringLiteral("E15")).toDouble(), 100.0);
    EXPECT_TRUE(b.bordered.contains(QStringLiteral("A15"))); // under a room line
    EXPECT_EQ(b.cells.value(QStringLiteral("B16")).trimmed(), QStringLiteral("小　計"));
    EXPECT_FALSE(b.bordered.contains(QStringLiteral("A16")));
    EXPECT_TRUE(b.bordered.contains(QStringLiteral("A17"))); // the first blank line after the side's end

    // Page 2 (inside, side 1): 38 heading lines, two room lines. Sheet rows
    // of the block from k + 1: title, project, caption, codes, 38 lines,
    // unit, total, two heading rows, the detail lines from k + 47.
    const int k = 48;
    EXPECT_EQ(b.cells.value(cell('A', k + 3)), QStringLiteral("内部集計 一般"));
    EXPECT_EQ(b.cells.value(cell('K', k + 4)), QStringLiteral("巾木"));
    EXPECT_EQ(b.cells.value(cell('M', k + 4)), QString()); // no name above the continuation column
    EXPECT_EQ(b.cells.value(cell('M', k + 5)), QStringLiteral("下地材料18"));
    EXPECT_EQ(b.cells.value(cell('C', k + 43)), QStringLiteral("単　位"));
    EXPECT_EQ(b.cells.value(cell('K', k + 44)).toDouble(), 32.2);
    EXPECT_EQ(b.cells.value(cell('E', k + 44)), QStringLiteral("53.35")); // 53.345 as printed
    EXPECT_EQ(b.cells.value(cell('A', k + 47)), QStringLiteral(" 1"));
    EXPECT_EQ(b.cells.value(cell('E', k + 47)).toDouble(), 20.5);
    EXPECT_EQ(b.cells.value(cell('E', k + 48)).toDouble(), 12.35);
    EXPECT_EQ(b.cells.value(cell('K', k + 48)).toDouble(), 14.0);
    EXPECT_EQ(b.cells.value(cell('D', k + 48)).toDouble(), 2.0);
    EXPECT_TRUE(b.bordered.contains(cell('P', k + 48))); // the page's last line
    // The last page (class 12) ends after its lines: a bordered row below.
    const int last = 4 * 48;
    EXPECT_EQ(b.cells.value(cell('A', last + 3)), QStringLiteral("内部集計 共用"));
    EXPECT_EQ(b.cells.value(cell('E', last + 15)).toDouble(), 30.0);
}

TEST_P(BuibetExcel, EightColumnsMakeBlocksOf51Rows)
{
    TEV_REQUIRE_TOOL(unzip, "unzip", "unzip");
    db->execute(QStringLiteral("UPDATE オプションＶ２ SET 仕上ﾘｽﾄ出力列数 = 1"));
    services.box.answerText(target());
    ASSERT_EQ(excel(settings()), Printbuibet_Excel::Outcome::Written);
    const Book b = readBook(unzip, target());
    ASSERT_FALSE(b.breaks.isEmpty());
    for (int i = 0; i < b.breaks.size(); ++i)
        EXPECT_EQ(b.breaks[i], 51 * (i + 1));
    for (int p = 1; p <= b.breaks.size() + 1; ++p)
        EXPECT_EQ(b.cells.value(cell('A', 51 * (p - 1) + 1)), QStringLiteral("（仕上　部位別集計表）")) << p;
    EXPECT_EQ(b.cells.value(QStringLiteral("Q3")), QStringLiteral("PAGE-    1"));
    EXPECT_TRUE(b.bordered.contains(QStringLiteral("T14")));
}

TEST_P(BuibetExcel, TheDialogAndTheQuestionDecide)
{
    // No TEV8 folder: nothing, no dialog.
    QDir(root.root() + QStringLiteral("/TEV8")).removeRecursively();
    EXPECT_EQ(excel(settings()), Printbuibet_Excel::Outcome::NoFolder);
    EXPECT_TRUE(services.box.calls().empty());
    QDir().mkpath(root.root() + QStringLiteral("/TEV8"));
    // A cancelled dialog writes nothing.
    services.box.answerText(std::nullopt);
    EXPECT_EQ(excel(settings()), Printbuibet_Excel::Outcome::Cancelled);
    EXPECT_FALSE(QFile::exists(target()));
    // An existing file: Cancel keeps it, OK replaces it.
    QFile f(target());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    services.box.clear();
    services.box.answerText(target());
    services.box.answer(platform::mb::Cancel);
    EXPECT_EQ(excel(settings()), Printbuibet_Excel::Outcome::Cancelled);
    ASSERT_EQ(services.box.calls().size(), 2u);
    EXPECT_EQ(services.box.calls()[1].text, QStringLiteral("指定したファイルが存在します。上書きしてよろしいですか？"));
    EXPECT_EQ(QFileInfo(target()).size(), 3);
    services.box.answerText(target());
    services.box.answer(platform::mb::OK);
    EXPECT_EQ(excel(settings()), Printbuibet_Excel::Outcome::Written);
    EXPECT_GT(QFileInfo(target()).size(), 3);
    // A stop on the progress window: the file stays as it was.
    const qint64 size = QFileInfo(target()).size();
    services.stopAtPage = 1; // the first progress shown
    services.box.answerText(target());
    services.box.answer(platform::mb::OK);
    EXPECT_EQ(excel(settings()), Printbuibet_Excel::Outcome::Stopped);
    EXPECT_EQ(QFileInfo(target()).size(), size);
    // No work file is left beside the target.
    EXPECT_EQ(QDir(root.root() + QStringLiteral("/TEV8")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEV_DB_TEST_SUITE(BuibetExcel);

} // namespace

} // namespace buibet_excel_test
