// The by-part summary set against a comparison project: the compared texts,
// the room order and the merge of the finish columns as tables of cases,
// and, on both backends, a pair of projects worked by hand (the fixture of
// buibet_fixture.h printed, a changed copy of it as the comparison project)
// to the preview against reviewed goldens of the PDF text of six and eight
// columns with the IPA fonts embedded, and to a workbook read back.
//
// The comparison project differs from the printed one in:
// - 001/0000000002 (the long name) missing: a column of the printed project;
// - 003/0000000002 クロス貼 added (room 1 on floor 1, 10.00): its own column;
// - ＥＰ塗 003/0000000001 of 40.00 in room 1 (45.25 printed): one column with
//   the arrow;
// - 外壁 030/0000000005: the twelfth finish-list row of its entry differs:
//   two columns, the comparison project's first;
// - room 4 給湯室 on floor 2 and a room on B1 (comparison only), a room on P1
//   (printed only);
// - classes 10 and 2 in both projects, class 2 printed first;
// - type 01 of 4 units (3 in the printed project).
#include "buibet_fixture.h"

#include "platform/messages.h"
#include "platform/report/paint.h"
#include "platform/test_data_root.h"
#include "reports/buibet/buibet_list_entry.h"
#include "reports/buibet/buibet_list_excel.h"
#include "support/dbtest.h"
#include "support/tools.h"
#include "support/xlsx_book.h"
#include "platform/cp932.h"
#include "platform/report/layout.h"
#include "support/report_services.h"

#include <QTemporaryDir>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace buibet_list_test {

using namespace Printbuibet;
using namespace buibettest;
using platform::Currency;

namespace {

std::optional<Currency> amountOf(const char* t)
{
    if (!t)
        return std::nullopt;
    Currency c;
    EXPECT_TRUE(Currency::parse(QString::fromUtf8(t), c));
    return c;
}

TEST(BuibetListTexts, PairTextAndItsFontSize)
{
    struct Case {
        int cols;
        const char* cmp;
        const char* prj;
        const char* text;
    };
    const Case cases[] = {
        {6, "1234.5", "1234.5", "1,234.50"},           // equal: one value
        {6, nullptr, nullptr, ""},                      // neither
        {6, nullptr, "12.5", "0.00   ↑12.50"},          // printed only
        {6, "3", nullptr, "3.00    ↓0.00"},             // comparison only
        {6, "100", "2500", "100.00↑2,500.00"},          // no blanks left
        {6, "1", "12345.67", "1.00 ↑12,345.67"},        // widened by the long value
        {6, nullptr, "100000", "0.00↑100,000.00"},      // widened once more
        {8, nullptr, "12.5", "0.00    ↑12.50"},         // eight columns: half width 9
        {6, "-2", "-5", "-2.00   ↓-5.00"},              // smaller is down, whatever the sign
        {6, "0", "0", "0.00"},                          // two zeros of rows
    };
    for (const Case& c : cases)
        EXPECT_EQ(PairText(c.cols, amountOf(c.cmp), amountOf(c.prj)).toStdString(), std::string(c.text))
            << c.cmp << " " << c.prj;
    // The amounts themselves: hundredths half away from zero, a comma
    // before every third whole digit, no sign on a value that rounds to 0.
    struct Amount {
        qint64 scaled; // ten-thousandths
        const char* text;
    };
    for (const Amount& a : {Amount{0, "0.00"}, Amount{123450, "12.35"}, Amount{123449, "12.34"}, Amount{-40, "0.00"},
                            Amount{-50, "-0.01"}, Amount{9999950, "1,000.00"}, Amount{1000000, "100.00"},
                            Amount{-12345678912, "-1,234,567.89"}, Amount{1234567890123450, "123,456,789,012.35"}})
        EXPECT_EQ(FormatAmount(Currency::fromScaled(a.scaled)).toStdString(), std::string(a.text)) << a.scaled;
    // A sum of 0 is no value.
    EXPECT_EQ(SumPairText(6, Currency{}, Currency{}), QString());
    EXPECT_EQ(SumPairText(6, Currency{}, *amountOf("12.5")), QStringLiteral("0.00   ↑12.50"));

    struct Size {
        int cols;
        int bytes;
        double points;
    };
    for (const Size& z : {Size{6, 19, 9}, Size{6, 20, 8}, Size{6, 22, 8}, Size{6, 23, 7}, Size{6, 25, 7}, Size{6, 26, 6.5},
                          Size{8, 21, 6}, Size{8, 22, 5}, Size{8, 27, 5}, Size{8, 28, 4.5}})
        EXPECT_EQ(PairFontSize(z.cols, QString(z.bytes, QLatin1Char('9')) + QStringLiteral("  ")), z.points)
            << z.cols << " " << z.bytes;
}

TEST(BuibetListTexts, FloorsAndRoomsOrderAsBuildingsStack)
{
    const QStringList floors = {"B2", "B1", "X", " 1", "2", "99", "P1", "P2", "GG", "ZZ"};
    for (int i = 0; i + 1 < floors.size(); ++i)
        EXPECT_LT(ListFloorKey(floors[i]), ListFloorKey(floors[i + 1])) << floors[i].toStdString();
    EXPECT_EQ(ListFloorKey(QStringLiteral("B10")), ListFloorKey(QStringLiteral("B1")));
    EXPECT_LT(ListRoomKey(QStringLiteral("   9")), ListRoomKey(QStringLiteral("  10")));
    EXPECT_EQ(ListRoomKey(QStringLiteral("12A")), 12);
}

// ---- the merge, on column rows in memory ----

ColumnRow column(const char* naigai, int kbn, const char* bui, const char* siage, const char* name, double total,
                 int renban = 1)
{
    ColumnRow r;
    r.naigai = QString::fromUtf8(naigai);
    r.siageKbn = kbn;
    r.buiCd = QString::fromUtf8(bui);
    r.siageCd = QString::fromUtf8(siage);
    r.renban = renban;
    r.name[0] = QString::fromUtf8(name);
    r.unitName = QStringLiteral("㎡");
    r.total = total;
    return r;
}

struct Merged {
    std::string key;
    int diff;
};

std::vector<Merged> mergedOf(const ListSide& a, const ListSide& b, bool zeros = false)
{
    Settings s;
    s.SiageCodeSort = zeros;
    std::vector<Merged> out;
    for (const ColumnRow& r : MergeColumns(a, b, s))
        out.push_back({(r.naigai + QLatin1Char('/') + QString::number(r.siageKbn) + QLatin1Char('/') + r.buiCd +
                        QLatin1Char('/') + r.siageCd + QLatin1Char('/') + QString::number(r.renban))
                           .toStdString(),
                       r.diff});
    return out;
}

bool operator==(const Merged& a, const Merged& b) { return a.key == b.key && a.diff == b.diff; }
void PrintTo(const Merged& m, std::ostream* os) { *os << m.key << ":" << m.diff; }

TEST(BuibetListMerge, ColumnsMeetByOneKeyAndContent)
{
    ListSide cmp, prj;
    // Database order differs from the key order (class 10 before 2); the
    // merge sorts both by the same key.
    cmp.data.columns = {column("1", 10, "001", "0000000001", "床A", 5), column("1", 2, "001", "0000000001", "床", 1),
                        column("1", 2, "002", "0000000001", "巾木", 2), column("1", 2, "003", "0000000001", "壁", 3)};
    prj.data.columns = {column("1", 2, "001", "0000000001", "床", 1.5), column("1", 2, "002", "0000000001", "巾木改", 2),
                        column("1", 2, "004", "0000000001", "天井", 4), column("1", 10, "001", "0000000001", "床A", 5)};
    const std::vector<Merged> expect = {
        {"1/2/001/0000000001/1", 0},  // alike: one column
        {"1/2/002/0000000001/1", 1},  // names differ: the comparison project's first
        {"1/2/002/0000000001/1", 2},
        {"1/2/003/0000000001/1", 1},  // only in the comparison project
        {"1/2/004/0000000001/1", 2},  // only in the printed one
        {"1/10/001/0000000001/1", 0}, // class 10 after class 2
    };
    EXPECT_EQ(mergedOf(cmp, prj), expect);
    const std::vector<ColumnRow> rows = MergeColumns(cmp, prj, Settings{});
    EXPECT_EQ(rows[0].cmpTotal.toDouble(), 1.0);
    EXPECT_EQ(rows[0].prjTotal.toDouble(), 1.5);
    EXPECT_TRUE(rows[1].prjTotal.isNull());
    EXPECT_TRUE(rows[2].cmpTotal.isNull());
}

TEST(BuibetListMerge, CodesWithoutLeadingZerosAndFinishesOfSeveralRows)
{
    ListSide cmp, prj;
    // Codes sorted without their leading zeros ("1" before "02"), whatever
    // order each list came in: equal finishes meet.
    cmp.data.columns = {column("1", 1, "001", "1", "一", 1), column("1", 1, "001", "02", "二", 1)};
    prj.data.columns = {column("1", 1, "001", "02", "二", 1), column("1", 1, "001", "1", "一", 1)};
    EXPECT_EQ(mergedOf(cmp, prj, true), (std::vector<Merged>{{"1/1/001/1/1", 0}, {"1/1/001/02/1", 0}}));
    // With the codes as they stand, 02 comes first.
    EXPECT_EQ(mergedOf(cmp, prj, false), (std::vector<Merged>{{"1/1/001/02/1", 0}, {"1/1/001/1/1", 0}}));
    // A finish of two rows whose second row differs: all of it apart.
    cmp.data.columns = {column("1", 1, "001", "01", "床", 1), column("1", 1, "001", "01", "下地", 1, 2)};
    prj.data.columns = {column("1", 1, "001", "01", "床", 1), column("1", 1, "001", "01", "下地改", 1, 2)};
    EXPECT_EQ(mergedOf(cmp, prj), (std::vector<Merged>{{"1/1/001/01/1", 1}, {"1/1/001/01/2", 1},
                                                        {"1/1/001/01/1", 2}, {"1/1/001/01/2", 2}}));
}

TEST(BuibetListMerge, TheFinishListRowsOfTheWholeEntryAreCompared)
{
    auto rows = [](int n, int changed) {
        FinishListRows r;
        for (int e = 1; e <= n; ++e) {
            FinishListRow row;
            row.edaban = e;
            row.texts.assign(49, QString());
            row.texts[0] = e == changed ? QStringLiteral("変更") : QStringLiteral("規格%1").arg(e);
            r.add(QStringLiteral("001"), QStringLiteral("01"), row);
        }
        return r;
    };
    const ColumnRow a = column("1", 1, "001", "01", "床", 1);
    const std::vector<const ColumnRow*> f{&a};
    struct Case {
        int rowsA, changedA, rowsB;
        bool differ;
    };
    for (const Case& c : {Case{12, 0, 12, false}, Case{12, 12, 12, true}, Case{12, 10, 12, true}, Case{13, 0, 12, true}}) {
        EXPECT_EQ(IsColDiff(f, f, rows(c.rowsA, c.changedA), rows(c.rowsB, 0)), c.differ)
            << c.rowsA << " " << c.changedA << " " << c.rowsB;
    }
    // An extra row whose names are all blank is no difference.
    FinishListRows blankExtra = rows(12, 0);
    FinishListRow blank;
    blank.edaban = 13;
    blank.texts.assign(49, QString());
    blankExtra.add(QStringLiteral("001"), QStringLiteral("01"), blank);
    EXPECT_FALSE(IsColDiff(f, f, blankExtra, rows(12, 0)));
    // Rows paired by position: line 1 missing on one side differs.
    FinishListRows onlyTwo;
    FinishListRow two;
    two.edaban = 2;
    two.texts.assign(49, QString());
    onlyTwo.add(QStringLiteral("001"), QStringLiteral("01"), two);
    FinishListRows oneTwo;
    FinishListRow one = two;
    one.edaban = 1;
    oneTwo.add(QStringLiteral("001"), QStringLiteral("01"), one);
    oneTwo.add(QStringLiteral("001"), QStringLiteral("01"), two);
    EXPECT_TRUE(IsColDiff(f, f, oneTwo, onlyTwo));
}

// ---- the two projects ----

struct Services : testsupport::FakeReportServices {
    Services()
    {
        pagesFromPrint = true;
    }
};

void insertFinishListRows(Connection& c, const char* bui, const char* siage, int rows, const QString& twelfth)
{
    for (int e = 1; e <= rows; ++e)
        c.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES (?, ?, ?, ?)"),
                  {bui, siage, e, e == 12 ? twelfth : QStringLiteral("規格行%1").arg(e)});
}

// The tables both projects share, and the classes 2 and 10.
void createProject(Connection& c, bool comparison)
{
    createFixture(c);
    testsupport::createTables(c, databaseDef(schema::kProjectTemplate).tables, {u"O_仕上ﾘｽﾄB2"});
    insertFinishListRows(c, "030", "0000000005", 12, comparison ? QStringLiteral("変更後") : QStringLiteral("変更前"));
    for (int k : {10, 2}) {
        insertBlock(c, {0, "1", k, "001", "0000000001", "床", 1, 1, "2", 7.0, {{QString(), QStringLiteral("タイル"), QString()}}});
        insertRoom(c, 0, k, " 1", "   7", "玄関", 1);
        insertCell(c, 0, "1", k, " 1", "   7", "玄関", 1, "001", "0000000001", comparison ? (k == 2 ? 7.0 : 8.0) : 6.5);
    }
    if (comparison) {
        c.execute(QStringLiteral("DELETE FROM 部位別集計横軸 WHERE 仕上コード = '0000000002' AND 部位コード = '001'"));
        c.execute(QStringLiteral("DELETE FROM 部位別集計縦軸 WHERE 仕上コード = '0000000002' AND 部位コード = '001'"));
        insertBlock(c, {0, "1", 11, "003", "0000000002", "壁", 1, 5, "2", 10.0, {{QString(), QStringLiteral("クロス貼"), QString()}}});
        insertCell(c, 0, "1", 11, " 1", "   1", "事務室", 1, "003", "0000000002", 10.0);
        c.execute(QStringLiteral("UPDATE 部位別集計横軸 SET 合計数量 = 40 WHERE 部位コード = '003' AND 仕上コード = '0000000001'"));
        c.execute(QStringLiteral("UPDATE 部位別集計縦軸 SET 数量 = 40 WHERE 部位コード = '003' AND 仕上コード = '0000000001'"));
        insertRoom(c, 0, 11, " 2", "   4", "給湯室", 1);
        insertCell(c, 0, "1", 11, " 2", "   4", "給湯室", 1, "001", "0000000001", 5.0);
        insertRoom(c, 0, 11, "B1", "   1", "機械室", 1);
        insertCell(c, 0, "1", 11, "B1", "   1", "機械室", 1, "001", "0000000001", 9.0);
        c.execute(QStringLiteral("UPDATE O_建物ﾀｲﾌﾟA4 SET ﾀｲﾌﾟ個数 = '4'"));
        c.execute(QStringLiteral("UPDATE O_共通概要A11 SET 工事名称 = '比較計画'"));
    } else {
        insertRoom(c, 0, 11, "P1", "   1", "塔屋", 2);
        insertCell(c, 0, "1", 11, "P1", "   1", "塔屋", 2, "001", "0000000001", 3.0);
    }
}

QString goldenPath(const QString& name) { return QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QLatin1Char('/') + name; }

void expectGolden(const QString& text, const QString& name)
{
    QFile golden(goldenPath(name));
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && golden.open(QIODevice::WriteOnly)) {
        golden.write(text.toUtf8());
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString()) << name.toStdString();
}

class BuibetList : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The printed project and the one it is compared with, their tables
        // and rows made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("buibet-list"), [this] {
                createProject(*newDatabase(QStringLiteral("printed")), false);
                createProject(*newDatabase(QStringLiteral("other")), true);
            }))
            return;
        printed = connect(QStringLiteral("printed"));
        comparison = connect(QStringLiteral("other"));
        ctx.services = &services;
        QDir().mkpath(root.root() + QStringLiteral("/TEV8"));
    }
    void TearDown() override
    {
        printed.reset();
        comparison.reset();
        DbTest::TearDown();
    }
    Settings settingsOf(int output = 0)
    {
        Settings s = settings();
        s.HikakuDB = QStringLiteral("Q80_比較計画");
        s.PrnOutFlg = output;
        ctx.PrnOutFlg = std::uint8_t(output);
        return s;
    }
    void run(Settings s)
    {
        s_ = s;
        ListEntry::Run(ctx, s_, *printed, *comparison, names, names, services.box);
    }
    QString pdfText()
    {
        const QString pdf = tempPath() + QStringLiteral("/list.pdf");
        EXPECT_TRUE(platform::report::writePdf(pdf, services.pages, QStringLiteral("部位別集計表")));
        if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
            QFile::copy(pdf, keep + QStringLiteral("/buibet_list_%1.pdf").arg(services.pages.count()));
        const QStringList fonts = testsupport::runTool(QStringLiteral("pdffonts"), {pdf})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .mid(2);
        EXPECT_FALSE(fonts.isEmpty());
        for (const QString& line : fonts)
            EXPECT_TRUE(line.contains(QStringLiteral("IPA")) && line.contains(QStringLiteral(" yes "))) << line.toStdString();
        return testsupport::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }

    TestDataRoot root;
    std::unique_ptr<platform::db::Connection> printed, comparison;
    Services services;
    mdlACT::RunContext ctx;
    FixtureNames names;
    Settings s_;
};

TEST_P(BuibetList, SixColumnsMatchTheGolden)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    run(settingsOf());
    ASSERT_EQ(services.previews, 1);
    EXPECT_TRUE(services.box.calls().empty());
    const QString text = pdfText();
    expectGolden(text, QStringLiteral("buibet_list6_pdf.txt"));
    // The job name is the printed project's, the comparison's settings.
    EXPECT_TRUE(text.contains(QStringLiteral("*** 池袋計画 ***")));
    // Class 2 before class 10, and both before class 11.
    const QStringList pages = text.split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 4);
}

TEST_P(BuibetList, EightColumnsMatchTheGolden)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    // The layout follows the comparison project's settings.
    comparison->execute(QStringLiteral("UPDATE オプションＶ２ SET 仕上ﾘｽﾄ出力列数 = 1"));
    run(settingsOf());
    ASSERT_EQ(services.previews, 1);
    expectGolden(pdfText(), QStringLiteral("buibet_list8_pdf.txt"));
}

TEST_P(BuibetList, TheWorkbookHoldsTheComparedValues)
{
    TEV_REQUIRE_TOOL(unzip, "unzip", "unzip");
    const QString target = root.root() + QStringLiteral("/TEV8/比較.xlsx");
    services.box.answerText(target);
    run(settingsOf(2));
    const testsupport::Book b = testsupport::readBook(unzip, target);
    EXPECT_EQ(b.sheets, QStringList{QStringLiteral("部位別集計表")});
    EXPECT_EQ(b.paper, QStringLiteral("9"));
    EXPECT_EQ(b.orientation, QStringLiteral("landscape"));
    ASSERT_FALSE(b.breaks.isEmpty());
    for (int i = 0; i < b.breaks.size(); ++i)
        EXPECT_EQ(b.breaks[i], 48 * (i + 1));
    EXPECT_EQ(b.cells.value(QStringLiteral("A1")), QStringLiteral("（仕上　部位別集計表）"));
    EXPECT_EQ(b.cells.value(QStringLiteral("E2")), QStringLiteral("*** 池袋計画 ***"));
    QStringList all;
    for (auto it = b.cells.cbegin(); it != b.cells.cend(); ++it)
        all << it.value();
    // Compared values as the printed form shows them.
    EXPECT_TRUE(all.contains(QStringLiteral("45.25   ↓40.00")) || all.contains(QStringLiteral("40.00   ↑45.25")))
        << all.join(u'|').toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("10.00    ↓0.00")));
    EXPECT_TRUE(all.contains(QStringLiteral("頁")) == false);
}

TEST_P(BuibetList, AProjectThatCannotBeReadIsTold)
{
    // A comparison database without the project's tables.
    comparison = newDatabase(QStringLiteral("empty"));
    run(settingsOf());
    EXPECT_EQ(services.previews, 0);
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, QStringLiteral("｢Q80_比較計画｣が開けません．処理を中止します．"));
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// CSV bytes against a golden file (Shift-JIS, CR LF as written).
void expectCsvGolden(const QString& path, const QString& name)
{
    const QByteArray bytes = fileBytes(path);
    QFile golden(goldenPath(name));
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && golden.open(QIODevice::WriteOnly)) {
        golden.write(bytes);
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(bytes, golden.readAll()) << name.toStdString();
}

TEST_P(BuibetList, CsvFilesOnePerGroupEqualTheGoldens)
{
    // An inner quote in a room name is doubled; a blank-row option of the
    // project does not hold in a CSV run.
    comparison->execute(QStringLiteral("UPDATE C_仕上拾D1 SET 部屋名称 = '給\"湯室' WHERE 部屋名称 = '給湯室'"));
    comparison->execute(QStringLiteral("UPDATE オプションＶ３ SET 部位別集計表空白行出力 = 1"));
    Settings s = settingsOf(1);
    s.CsvFileName = tempPath() + QStringLiteral("/buibet.csv");
    run(s);
    EXPECT_TRUE(services.box.calls().empty());
    EXPECT_EQ(services.previews, 0);
    const QStringList files = QDir(tempPath()).entryList({QStringLiteral("buibet*.csv")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"buibet_内部集計 一般.csv", "buibet_内部集計 二類.csv", "buibet_内部集計 共用.csv",
                                  "buibet_内部集計 十類.csv", "buibet_外部集計 一般.csv"}));
    expectCsvGolden(tempPath() + QStringLiteral("/buibet_内部集計 一般.csv"), QStringLiteral("buibet_list_class11.csv"));
    expectCsvGolden(tempPath() + QStringLiteral("/buibet_外部集計 一般.csv"), QStringLiteral("buibet_list_outside.csv"));
    const QString inside = platform::cp932::decode(fileBytes(tempPath() + QStringLiteral("/buibet_内部集計 一般.csv")));
    EXPECT_TRUE(inside.contains(QStringLiteral("\"給\"\"湯室\""))) << inside.toStdString();
    EXPECT_TRUE(inside.endsWith(QStringLiteral("\r\n")));
    // The two sides of class 11 are joined after the row titles: twelve
    // data fields (six a side) on every line.
    for (const QString& line : inside.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        EXPECT_EQ(line.count(QStringLiteral("\",\"")), 15) << line.toStdString();
}

TEST_P(BuibetList, CsvSplitByTheFieldCount)
{
    Settings s = settingsOf(1);
    s.CsvFileName = tempPath() + QStringLiteral("/split.csv");
    s.CsvSplitCnt = 6;
    run(s);
    EXPECT_TRUE(services.box.calls().empty());
    // Class 11 has twelve data fields: two files of six; the others one.
    const QStringList files = QDir(tempPath()).entryList({QStringLiteral("split*.csv")}, QDir::Files, QDir::Name);
    EXPECT_TRUE(files.contains(QStringLiteral("split_内部集計 一般_1.csv")));
    EXPECT_TRUE(files.contains(QStringLiteral("split_内部集計 一般_2.csv")));
    EXPECT_FALSE(files.contains(QStringLiteral("split_内部集計 一般_3.csv")));
    EXPECT_TRUE(files.contains(QStringLiteral("split_外部集計 一般_1.csv")));
    EXPECT_FALSE(files.contains(QStringLiteral("split_外部集計 一般_2.csv")));
    expectCsvGolden(tempPath() + QStringLiteral("/split_内部集計 一般_2.csv"), QStringLiteral("buibet_list_split2.csv"));
}

TEST_P(BuibetList, TypeTotalsTakeTheComparisonProjectsUnits)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    Settings s = settingsOf();
    s.TypeKbn = 1;
    run(s);
    ASSERT_EQ(services.previews, 1);
    const QString text = pdfText();
    // Type 01 of 4 units in the comparison project: 8.00 + 4.125 a unit.
    EXPECT_TRUE(text.contains(QStringLiteral("4戸"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("48.50"))) << text.toStdString();
    // Type 02 has no type row: told once, the total as one unit.
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_TRUE(services.box.calls()[0].text.startsWith(kMissingType));
    EXPECT_TRUE(text.contains(QStringLiteral("1戸")));
}

TEST_P(BuibetList, RoomsCarryTheCalculationSheetsPages)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    // Keyed by the class of the group's caption: a room of both projects, a
    // room of the printed project only (four digits), a class-2 room, and a
    // key of another class that no room may take.
    ctx.PageRefDic[mdlACT::MakePageRefKey(QStringLiteral("一般"), QStringLiteral(" 1"), QStringLiteral("   1"))] = 12;
    ctx.PageRefDic[mdlACT::MakePageRefKey(QStringLiteral("一般"), QStringLiteral("P1"), QStringLiteral("   1"))] = 1000;
    ctx.PageRefDic[mdlACT::MakePageRefKey(QStringLiteral("二類"), QStringLiteral(" 1"), QStringLiteral("   7"))] = 5;
    ctx.PageRefDic[mdlACT::MakePageRefKey(QStringLiteral("十類"), QStringLiteral(" 2"), QStringLiteral("   4"))] = 77;
    Settings s = settingsOf();
    s.pageRefs = true;
    run(s);
    ASSERT_EQ(services.previews, 1);
    const QString text = pdfText();
    QStringList refs;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(QStringLiteral("(P."));
        if (at < 0)
            continue;
        const QString room = line.left(at).simplified().section(QLatin1Char(' '), 0, 1);
        refs << room + QLatin1Char('=') + line.mid(at, line.indexOf(QLatin1Char(')'), at) - at + 1);
    }
    // Class 2 on one page side, class 11 on two; 機械室 (comparison only)
    // and 給湯室 have no page.
    EXPECT_EQ(refs.join(u'|').toStdString(), "1 7玄関=(P.5)|1 1事務室=(P.12)|P1 1塔屋=(P.1000)|1 1事務室=(P.12)|P1 1塔屋=(P.1000)")
        << text.toStdString();
    // Without the switch no reference prints.
    run(settingsOf());
    EXPECT_FALSE(pdfText().contains(QStringLiteral("(P.")));
}

TEST_P(BuibetList, AStopOnThePrintingProgressEndsTheRunOnce)
{
    ctx.PrnCancelFlg = 1;
    run(settingsOf(1));
    EXPECT_EQ(ctx.PrnAbortFlg, -1);
    EXPECT_EQ(services.pages.count(), 0);
}

TEV_DB_TEST_SUITE(BuibetList);

// The sheet's limits are checked before anything is written: a form of more
// pages than the sheet has page breaks for is told and leaves no file (nor
// an earlier one touched); within them the file is written.
TEST(BuibetListExcel, ASheetOverItsLimitsIsToldAndNoFileWritten)
{
    using namespace Printbuibet_Excel;
    struct Pages : SheetForm {
        explicit Pages(int n) : n_(n) {}
        void ReportStart() override {}
        void HeadFormat() override { pages = n_; }
        void DetailFormat() override {}
        bool IsDataEnd() const override { return true; }
        int progress() const override { return 0; }
        int n_;
    };
    TestDataRoot root;
    QDir().mkpath(root.root() + QStringLiteral("/TEV8"));
    Services services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    const Settings s = settings();
    const QString target = root.root() + QStringLiteral("/TEV8/大.xlsx");
    auto write = [&](int pages) {
        services.box.answerText(target);
        if (QFileInfo::exists(target))
            services.box.answer(platform::mb::OK); // replace it
        return WriteSheet(ctx, s, services.box, 1, [pages] { return std::make_unique<Pages>(pages); });
    };
    EXPECT_EQ(write(kMaxPageBreaks + 2), Outcome::TooLarge);
    EXPECT_FALSE(QFileInfo::exists(target));
    ASSERT_FALSE(services.box.calls().empty());
    EXPECT_TRUE(services.box.calls().back().text.startsWith(kTooLarge)) << services.box.calls().back().text.toStdString();
    EXPECT_EQ(write(2), Outcome::Written);
    ASSERT_TRUE(QFileInfo::exists(target));
    const qint64 size = QFileInfo(target).size();
    EXPECT_EQ(write(kMaxPageBreaks + 2), Outcome::TooLarge);
    EXPECT_EQ(QFileInfo(target).size(), size);
}

// The writer's options the by-part CSV uses: a side shorter than side 1 is
// padded and a longer one keeps its rows; blank rows are dropped by range;
// an extra control follows the text, trimmed; trailing blanks kept or cut.
TEST(BuibetListCsv, ATolerantJoinLosesNoRowAndDropsBlankRows)
{
    using platform::report::CsvWriter;
    using platform::report::LayoutBuilder;
    using platform::report::SectionKind;
    platform::report::Layout l = LayoutBuilder(QStringLiteral("apWide"))
                                     .section(SectionKind::Detail, QStringLiteral("Detail"), 100)
                                     .field(QStringLiteral("t"), 0, 0, 10, 10)
                                     .field(QStringLiteral("a"), 0, 0, 10, 10)
                                     .field(QStringLiteral("code"), 0, 0, 10, 10)
                                     .build();
    CsvWriter w;
    int col = 1;
    w.addItem(1, col, QStringLiteral("Detail"), QStringLiteral("t"), {}, {}, {}, CsvWriter::Trim::Keep);
    w.addItem(1, col, QStringLiteral("Detail"), QStringLiteral("a"), {}, {}, QStringLiteral("code"), CsvWriter::Trim::Right);
    w.setTitleInfo(0, 1, 1, 1, 1);
    w.setTolerantJoin(true);
    w.setDropRows({0, 0, 3, 0});
    auto put = [&](int side, const std::vector<std::pair<QString, QString>>& rows) {
        w.openSide(side);
        for (const auto& [title, value] : rows) {
            l.setText(QStringLiteral("t"), title);
            l.setText(QStringLiteral("a"), value);
            l.setText(QStringLiteral("code"), value.isEmpty() ? QString() : QStringLiteral("  7 "));
            w.putSide(QStringLiteral("Detail"), side, l);
        }
    };
    put(1, {{"行1 ", "1a  "}, {"行2", ""}, {"行3", ""}, {"行4", "4a"}});
    put(2, {{"", "x"}});                    // shorter than side 1
    put(3, {{"", "y1"}, {"", "y2"}, {"", ""}, {"", "y4"}, {"", "y5"}}); // longer
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.csv"));
    ASSERT_TRUE(w.makeWide(path));
    // Row 3 (a title, no data) is dropped; row 2 is outside the range;
    // side 3's fifth row comes with an empty title.
    EXPECT_EQ(platform::cp932::decode(fileBytes(path)),
              QStringLiteral("\"行1 \",\"1a7\",\"x7\",\"y17\"\r\n"
                             "\"行2\",\"\",\"\",\"y27\"\r\n"
                             "\"行4\",\"4a7\",\"\",\"y47\"\r\n"
                             "\"\",\"\",\"\",\"y57\"\r\n"));
}

} // namespace

} // namespace buibet_list_test
