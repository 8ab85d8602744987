// The fittings summary by floor or type on a small project worked by hand:
// a make-up of B1 and three floors, a shared, an outside and an inside
// fitting; two bodies in one cell add up, a floor without a column counts
// nowhere, the shared group heads the pages under its own word. The grid on
// both backends; the pages and sides of the plan at their edges; the pages
// against a reviewed golden with the IPA fonts embedded; the CSV files of
// both column kinds byte for byte; a failing read as the entry's failure.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/fittings/tategu_kk.h"
#include "reports/runtime/print_csv_out.h"
#include "support/pdf_text.h"
#include "support/dbtest.h"
#include "support/report_services.h"
#include "support/schema_check.h"
#include "support/tools.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tategu_kk_test {

using namespace PrintTateguKK;
using platform::db::Connection;

namespace {

const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

void body(Connection& c, const char* table, int key, const char* symbol, const char* naigai, const char* floor, const char* count,
          const char* kamoku = "010", const char* shukei = "05")
{
    c.execute(QStringLiteral("INSERT INTO %1 (キー１, 建具記号, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 本体科目コード, 本体集計コード, 内外, 本体個所) "
                             "VALUES (?, ?, 11, ?, ?, ?, ?, ?)")
                  .arg(QString::fromUtf8(table)),
              {key, symbol, floor, kamoku, shukei, naigai, count});
}

void name(Connection& c, const char* table, const char* b2, const char* b3, const char* text)
{
    c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', ?, ?, ?)")
                  .arg(QString::fromUtf8(table)),
              {b2, b3, text});
}

// B1 and floors 1 to 3. AW1 outside: 2 on 1階, 1 (count blank) on 2階, 3
// on 3階; SD1 inside: 1 and 1 on B1, 2 on floor 7 (no column); KV1 shared
// (a blank mark): 4 on 2階. Type take-off: types A (3 units) and B (count
// blank, 1 unit), AW1 2 in A and 1 in B.
void fill(Connection& c)
{
    testsupport::createTables(c, workDef().tables,
                              {u"O_建具拾１", u"O_建具拾1TYPE", u"O_共通概要A12", u"O_建物ﾀｲﾌﾟA4", u"ﾀｲﾌﾟ名称", u"科目名称", u"集計名称",
                               u"区分名称", u"オプションＶ４", u"オプションＶ５"});
    c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (連番, 枝番, 階構成地下, 階構成一般, 階構成PH) VALUES (1, 0, 'B1', ' 3', '')"));
    body(c, "O_建具拾１", 1, "AW1     ", "1", " 1", "  2");
    body(c, "O_建具拾１", 2, "AW1     ", "1", " 2", "   ");
    body(c, "O_建具拾１", 3, "AW1     ", "1", " 3", "  3");
    body(c, "O_建具拾１", 4, "SD1     ", "0", "B1", "  1", "020", "07");
    body(c, "O_建具拾１", 5, "SD1     ", "0", "B1", "  1", "020", "07");
    body(c, "O_建具拾１", 6, "SD1     ", "0", " 7", "  2", "020", "07");
    body(c, "O_建具拾１", 7, "KV1     ", " ", " 2", "  4");
    body(c, "O_建具拾1TYPE", 1, "AW1     ", "1", "A ", "  2");
    body(c, "O_建具拾1TYPE", 2, "AW1     ", "1", "B ", "  1");
    c.execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES (1, 0, 'A', '001', '  3')"));
    c.execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES (2, 0, 'B', '002', '   ')"));
    name(c, "ﾀｲﾌﾟ名称", "000", "001", "Ａタイプ住戸");
    name(c, "ﾀｲﾌﾟ名称", "000", "002", "Ｂ型");
    name(c, "科目名称", "010", "000", "建具");
    name(c, "集計名称", "000", "005", "アルミ建具");
    name(c, "区分名称", "000", "011", "一般");
    c.execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES (1, '')"));
}

void setTypeCoexist(Connection& c, int on)
{
    c.execute(QStringLiteral("DELETE FROM オプションＶ５"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', ?)"), {on});
}

Args floorArgs()
{
    Args a;
    a.typeFlag = QStringLiteral("0");
    return a;
}

QString cells(const GridRow& r)
{
    QStringList out;
    for (const auto& c : r.cells)
        out << (c ? QString::number(*c) : QStringLiteral("-"));
    return r.symbol.toString() + u':' + out.join(u',') + u'=' + QString::number(r.total);
}

class TateguKKGrid : public testsupport::DbTest {};

TEST_P(TateguKKGrid, CountsBodiesPerFloorOrTypeInGroupOrder)
{
    auto c = newDatabase();
    fill(*c);
    Grid g = ReadGrid(*c, floorArgs(), {});
    ASSERT_FALSE(g.typeColumns);
    ASSERT_EQ(g.columns.size(), 4u);
    EXPECT_EQ(g.columns[0].title, QStringLiteral("B1"));
    EXPECT_EQ(g.columns[3].title, QStringLiteral("3階"));
    ASSERT_EQ(g.rows.size(), 3u);
    // Shared first, then outside, then inside; two bodies of B1 add up and
    // floor 7 is in no cell and not in the total.
    EXPECT_EQ(cells(g.rows[0]), QStringLiteral("KV1:-,-,4,-=4"));
    EXPECT_EQ(cells(g.rows[1]), QStringLiteral("AW1:-,2,1,3=6"));
    EXPECT_EQ(cells(g.rows[2]), QStringLiteral("SD1:2,-,-,-=2"));
    EXPECT_EQ(g.heading(g.rows[0]), QStringLiteral("共用 一般 建具 アルミ建具"));
    EXPECT_EQ(g.heading(g.rows[1]), QStringLiteral("外部 一般 建具 アルミ建具"));
    EXPECT_EQ(g.heading(g.rows[2]), QStringLiteral("内部 一般"));

    // The plain order, and the range of cells 5 and 6.
    Csv_Create::NaigaiSort plain;
    plain.order = Csv_Create::NaigaiOrder::Plain;
    g = ReadGrid(*c, floorArgs(), plain);
    ASSERT_EQ(g.rows.size(), 3u);
    EXPECT_EQ(g.rows[0].symbol.toString(), QStringLiteral("SD1"));
    Args outside = floorArgs();
    outside.naigai = 2;
    g = ReadGrid(*c, outside, {});
    ASSERT_EQ(g.rows.size(), 1u);
    EXPECT_EQ(g.rows[0].symbol.toString(), QStringLiteral("AW1"));
    outside.naigai = 0;
    outside.siage = 12;
    EXPECT_TRUE(ReadGrid(*c, outside, {}).rows.empty());

    // Type columns: from the separate type take-off when it coexists, and
    // from the floor column when the project keeps types there.
    setTypeCoexist(*c, 1);
    Args type = floorArgs();
    type.typeFlag = QStringLiteral("1");
    g = ReadGrid(*c, type, {});
    ASSERT_TRUE(g.typeColumns);
    ASSERT_EQ(g.columns.size(), 2u);
    EXPECT_EQ(g.columns[0].title, QStringLiteral("Ａタイプ住戸"));
    EXPECT_EQ(g.columns[0].typeCount, 3);
    EXPECT_EQ(g.columns[1].typeCount, 1);
    ASSERT_EQ(g.rows.size(), 1u);
    EXPECT_EQ(cells(g.rows[0]), QStringLiteral("AW1:2,1=3"));
    EXPECT_FALSE(ReadGrid(*c, floorArgs(), {}).typeColumns);
    setTypeCoexist(*c, 0);
    c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2'"));
    g = ReadGrid(*c, floorArgs(), {});
    EXPECT_TRUE(g.typeColumns);
    EXPECT_TRUE(g.rows.empty()); // the floor codes of O_建具拾１ are no type codes
}

// Within the inside group the rows follow the cost item's, summary code's
// and symbol's texts (SD1, SD10, SD2: as texts; SD1-A before SD1-B, which
// share their first four characters, and the two bodies of SD1-B one row);
// a body without a mark (Null) is inside; a count with a word after its
// digits counts its digits.
TEST_P(TateguKKGrid, RowsOfAGroupFollowTheirTextsAndNoMarkIsInside)
{
    auto c = newDatabase();
    fill(*c);
    c->execute(QStringLiteral("DELETE FROM O_建具拾１"));
    body(*c, "O_建具拾１", 1, "SD2", "0", " 1", "  1");
    body(*c, "O_建具拾１", 2, "SD10", "0", " 1", "  5");
    body(*c, "O_建具拾１", 3, "SD1", "0", " 2", "2ヶ");
    body(*c, "O_建具拾１", 4, "SD1", "0", "1", "  1", "010", "04");
    body(*c, "O_建具拾１", 5, "SD2", "0", " 3", "  1", "009", "05");
    body(*c, "O_建具拾１", 6, "SD1", "0", " 3", "  3");
    body(*c, "O_建具拾１", 7, "SD1-B", "0", " 1", "  1");
    body(*c, "O_建具拾１", 8, "SD1-A", "0", " 1", "  1");
    body(*c, "O_建具拾１", 9, "SD1-B", "0", " 2", "  2");
    c->execute(QStringLiteral("UPDATE O_建具拾１ SET 内外 = NULL WHERE キー１ = 6"));
    const Grid g = ReadGrid(*c, floorArgs(), {});
    QStringList got;
    for (const GridRow& r : g.rows)
        got << g.code(r.naigai) + u'/' + g.code(r.kamoku) + u'/' + g.code(r.shukei) + u' ' + cells(r);
    EXPECT_EQ(got.join(u' '), QStringLiteral("0/009/05 SD2:-,-,-,1=1 0/010/04 SD1:-,1,-,-=1 0/010/05 SD1:-,-,2,3=5 "
                                             "0/010/05 SD1-A:-,1,-,-=1 0/010/05 SD1-B:-,1,2,-=3 "
                                             "0/010/05 SD10:-,5,-,-=5 0/010/05 SD2:-,1,-,-=1"));
}

// The finish class of each body, whatever the bodies read before it held:
// Null (no class: 0) and numbers, in runs and one by one.
TEST_P(TateguKKGrid, EachBodyKeepsItsOwnFinishClass)
{
    auto c = newDatabase();
    fill(*c);
    c->execute(QStringLiteral("DELETE FROM O_建具拾１"));
    const std::vector<std::optional<int>> classes{11, std::nullopt, std::nullopt, 12, 12, std::nullopt, 11, std::nullopt, 13, 0};
    for (size_t i = 0; i < classes.size(); ++i)
        c->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, 建具記号, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 本体科目コード, 本体集計コード, 内外, 本体個所) "
                                  "VALUES (?, ?, ?, ' 1', '010', '05', '0', '  1')"),
                   {int(i + 1), QStringLiteral("D%1").arg(i + 1), classes[i] ? platform::Value(*classes[i]) : platform::Value::null()});
    const Grid g = ReadGrid(*c, floorArgs(), {});
    QStringList got;
    for (const GridRow& r : g.rows)
        got << r.symbol.toString() + u':' + QString::number(r.siage);
    EXPECT_EQ(got.join(u' '), QStringLiteral("D10:0 D2:0 D3:0 D6:0 D8:0 D1:11 D7:11 D4:12 D5:12 D9:13"));
}

// The fields of a body are taken as QStringView::trimmed trims them: a
// symbol of white space only (or Null) makes no row, tab to carriage
// return and the full-width blank are taken off both ends of a symbol, a
// floor and a count, and a control character that is not white space
// stays.
TEST_P(TateguKKGrid, ABodysFieldsAreTrimmedOfWhiteSpaceOnly)
{
    auto c = newDatabase();
    fill(*c);
    c->execute(QStringLiteral("DELETE FROM O_建具拾１"));
    struct Case {
        std::optional<QString> symbol;
        QString floor, count;
    };
    const std::vector<Case> cases{
        {std::nullopt, QStringLiteral(" 1"), QStringLiteral("  1")},
        {QStringLiteral("  \t \r "), QStringLiteral(" 1"), QStringLiteral("  1")},
        {QStringLiteral("\tAW2\r\n"), QStringLiteral("\t2"), QStringLiteral("\v3\f")},
        {QStringLiteral("\v\fAW3 "), QStringLiteral("3\r"), QStringLiteral(" 2\t")},
        {QStringLiteral("　SD3　"), QStringLiteral("1\f"), QStringLiteral("4　")},
        {QStringLiteral("AW4\x1f"), QStringLiteral("1"), QStringLiteral("\x1f" "5")},
        {QStringLiteral("\x1c\x1d"), QStringLiteral("1"), QStringLiteral("1")},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        c->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, 建具記号, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 本体科目コード, 本体集計コード, 内外, 本体個所) "
                                  "VALUES (?, ?, 11, ?, '010', '05', '0', ?)"),
                   {int(i + 1), cases[i].symbol ? platform::Value(*cases[i].symbol) : platform::Value::null(), cases[i].floor,
                    cases[i].count});
    const Grid g = ReadGrid(*c, floorArgs(), {});
    QStringList got;
    for (const GridRow& r : g.rows)
        got << cells(r);
    // A count that does not start with a digit after the trim counts 0.
    EXPECT_EQ(got.join(u' '), QStringLiteral("\x1c\x1d:-,1,-,-=1 AW2:-,-,3,-=3 AW3:-,-,-,2=2 AW4\x1f:-,0,-,-=0 SD3:-,4,-,-=4"));
}

// The column kind of a work file without one option table or both (an
// older work file): a missing setting takes its fallback (no type
// take-off, no type columns), the other is still read.
TEST_P(TateguKKGrid, AWorkFileWithoutAnOptionTableKeepsTheOther)
{
    struct Case {
        bool hasV4, hasV5;
        int coexist;
        const char* mode;
        bool typeColumns;
    } cases[] = {
        {true, true, 1, "", true},   // type take-off: the run's type flag
        {true, true, 0, "2", true},  // types kept in the floor column
        {false, true, 1, "", true},  // without V4 the type take-off still
        {false, true, 0, "", false},
        {true, false, 0, "2", true}, // without V5 the floor column's mode still
        {true, false, 0, "", false},
        {false, false, 0, "", false},
    };
    auto c = newDatabase();
    fill(*c);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.hasV4 << k.hasV5 << k.coexist << k.mode);
        for (const char16_t* t : {u"オプションＶ４", u"オプションＶ５"})
            if (c->tableExists(QString::fromUtf16(t)))
                c->dropTable(QString::fromUtf16(t));
        testsupport::createTables(*c, workDef().tables, {u"オプションＶ４", u"オプションＶ５"});
        setTypeCoexist(*c, k.coexist);
        c->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES (1, ?)"), {QString::fromUtf8(k.mode)});
        if (!k.hasV4)
            c->dropTable(QStringLiteral("オプションＶ４"));
        if (!k.hasV5)
            c->dropTable(QStringLiteral("オプションＶ５"));
        Args type = floorArgs();
        type.typeFlag = QStringLiteral("1");
        EXPECT_EQ(ReadGrid(*c, type, {}).typeColumns, k.typeColumns);
    }
}

TEV_DB_TEST_SUITE(TateguKKGrid);

// The plan of a grid of `rows` rows in groups of `groupSize` and `columns`
// columns: the pages as "first+count/side of sides" with "E" when the group ends.
QString planOf(int rows, int groupSize, int columns)
{
    Grid g;
    g.columns.assign(size_t(columns), Column{});
    for (int i = 0; i < rows; ++i) {
        GridRow r;
        r.naigai = i / groupSize;
        g.rows.push_back(r);
    }
    QStringList out;
    for (const PagePlan& p : PlanPages(g))
        out << QStringLiteral("%1+%2/%3of%4%5").arg(p.firstRow).arg(p.rowCount).arg(p.side).arg(p.sides).arg(p.groupEnds ? "E" : "");
    return out.join(u' ');
}

TEST(TateguKKPlan, RowPagesOf25AndSidesOf22)
{
    struct Case {
        int rows, group, columns;
        const char* plan;
    } cases[] = {
        {25, 100, 4, "0+25/1of1E"},
        {26, 100, 4, "0+25/1of1 25+1/1of1E"},
        {30, 100, 10, "0+25/1of1 25+5/1of1E"},
        {6, 3, 22, "0+3/1of1E 3+3/1of1E"},
        {2, 100, 23, "0+2/1of2E 0+2/2of2E"},
        {1, 100, 44, "0+1/1of2E 0+1/2of2E"},
        {1, 100, 45, "0+1/1of3E 0+1/2of3E 0+1/3of3E"},
        {1, 100, 0, "0+1/1of1E"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(planOf(k.rows, k.group, k.columns), QString::fromUtf8(k.plan)) << k.rows << " " << k.columns;
    EXPECT_EQ(PageText(7), QStringLiteral("PAGE-   7"));
    EXPECT_EQ(PageText(12345), QStringLiteral("PAGE-12345"));
    EXPECT_EQ(SideText(2), QStringLiteral("SIDE-  2"));
}

struct Services : testsupport::FakeReportServices {
    Services()
    {
        printEachPage = true;
    }
};

void expectGoldenBytes(const QByteArray& bytes, const QString& file)
{
    QFile g(QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QLatin1Char('/') + file);
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && g.open(QIODevice::WriteOnly)) {
        g.write(bytes);
        g.close();
    }
    ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_EQ(bytes.toStdString(), g.readAll().toStdString()) << file.toStdString();
}

// One work file for the report runs of the suite.
class TateguKKReport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        work = dir->filePath(QStringLiteral("WKQ80_建具.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fill(*c);
        setTypeCoexist(*c, 0);
        c->close();
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override { ctx.services = &services; }
    static mdlACT::ReportArgs args(const QString& csv = {}, const QString& type = QStringLiteral("0"))
    {
        return {work, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), csv, type}};
    }
    static void withTypeCoexist(int on)
    {
        auto c = Connection::open(app::JetSettings(work));
        setTypeCoexist(*c, on);
        c->close();
    }
    QByteArray csvOf(const mdlACT::ReportArgs& a, const QString& file)
    {
        Entry().ActMain(ctx, a);
        EXPECT_EQ(services.previews, 0);
        EXPECT_TRUE(services.box.calls().empty());
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }
    static QTemporaryDir* dir;
    static QString work;
    Services services;
    mdlACT::RunContext ctx;
};

QTemporaryDir* TateguKKReport::dir = nullptr;
QString TateguKKReport::work;

TEST_F(TateguKKReport, PagesMatchTheGolden)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    Entry().ActMain(ctx, args());
    ASSERT_EQ(services.previews, 1);
    EXPECT_TRUE(services.box.calls().empty());
    ASSERT_EQ(services.pages.count(), 3); // a row page per group, one side each
    for (int i = 0; i < services.pages.count(); ++i)
        EXPECT_EQ(testsupport::textsOnRules(services.pages.page(i)).join(u'\n').toStdString(), "") << "page " << i + 1;
    // The rules of the grid's rows join: no break between one row and the next.
    // The rules of the header run into the first row, and the footer stands
    // right under the 25th row.
    for (const bool type : {false, true}) {
        const platform::report::Layout l = apPrintTateguKK(type);
        const platform::report::Section& head = l.section(QStringLiteral("PageHeader"));
        EXPECT_EQ(testsupport::rulesShortOfBand(l.section(QStringLiteral("Detail"))).join(u'|').toStdString(), "");
        EXPECT_EQ(testsupport::rulesShortOfBand(head, false).join(u'|').toStdString(), "");
        EXPECT_EQ(l.pageHeight - l.marginBottom - l.section(QStringLiteral("PageFooter")).height,
                  l.marginTop + head.height + kRowsPerPage * l.section(QStringLiteral("Detail")).height)
            << type;
    }
    const QString pdf = dir->filePath(QStringLiteral("kk.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, services.pages, kFloorName));
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/tategu_kk.pdf"));
    expectGoldenBytes(testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).toUtf8(),
                      QStringLiteral("tategu_kk_pdf.txt"));
    const QStringList fonts = testsupport::runTool(pdffonts, {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts)
        EXPECT_TRUE(line.contains(QStringLiteral("IPA")) && line.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes")))
            << line.toStdString();
}

TEST_F(TateguKKReport, CsvFilesOfBothColumnKindsEqualTheirGoldens)
{
    const QString floor = dir->filePath(QStringLiteral("階別.csv"));
    expectGoldenBytes(csvOf(args(floor), floor), QStringLiteral("tategu_kk_floor.csv"));
    withTypeCoexist(1);
    const QString type = dir->filePath(QStringLiteral("ﾀｲﾌﾟ別.csv"));
    const QByteArray bytes = csvOf(args(type, QStringLiteral("1")), type);
    withTypeCoexist(0);
    expectGoldenBytes(bytes, QStringLiteral("tategu_kk_type.csv"));
}

// A make-up of B1, 23 floors and P1 (25 columns: two sides) with 27
// outside fittings (two row pages) and one inside: six pages from page 9,
// each side's header, 25 lines and footer in turn in one file, the group's
// totals on its last row page only. A file that cannot be made: its
// message once and nothing written.
TEST(TateguKKWideCsv, PagesOfTwoSidesAndTwoRowPagesInTurn)
{
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("WKQ80_広.Q80"));
    {
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        testsupport::createTables(*c, workDef().tables,
                                  {u"O_建具拾１", u"O_共通概要A12", u"科目名称", u"集計名称", u"区分名称", u"オプションＶ４", u"オプションＶ５"});
        c->execute(QStringLiteral("INSERT INTO O_共通概要A12 (連番, 枝番, 階構成地下, 階構成一般, 階構成PH) VALUES (1, 0, 'B1', '23', 'P1')"));
        int key = 0;
        for (int k = 1; k <= 27; ++k) {
            const QByteArray symbol = QStringLiteral("AW%1").arg(k, 2, 10, QLatin1Char('0')).toUtf8();
            const QByteArray floor = QStringLiteral("%1").arg(k % 23 + 1, 2).toUtf8();
            body(*c, "O_建具拾１", ++key, symbol.constData(), "1", floor.constData(), "  2");
            if (k % 5 == 0)
                body(*c, "O_建具拾１", ++key, symbol.constData(), "1", "P1", "  1");
        }
        body(*c, "O_建具拾１", ++key, "SD1", "0", "B1", "  3", "020", "07");
        body(*c, "O_建具拾１", ++key, "SD1", "0", "23", "  1", "020", "07");
        name(*c, "科目名称", "010", "000", "建具");
        name(*c, "区分名称", "000", "011", "一般");
        c->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES (1, '')"));
        setTypeCoexist(*c, 0);
        c->close();
    }
    Services services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    const QString csv = dir.filePath(QStringLiteral("広.csv"));
    Entry().ActMain(ctx, {work, QStringLiteral("広い計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                          {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("9"), csv, QStringLiteral("0")}});
    EXPECT_EQ(services.previews, 0);
    EXPECT_TRUE(services.box.calls().empty());
    EXPECT_EQ(ctx.PrnMaxPage, 6);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    expectGoldenBytes(f.readAll(), QStringLiteral("tategu_kk_wide.csv"));

    const QString nowhere = dir.filePath(QStringLiteral("無い/広.csv"));
    Entry().ActMain(ctx, {work, QStringLiteral("広い計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                          {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), nowhere, QStringLiteral("0")}});
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, PrintCsvOut::kOpenFailed);
    EXPECT_TRUE(ctx.CsvFailed);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// The printing progress window belongs to a print without a CSV file: it
// opens with the kind's caption and page count and closes at the end. A
// CSV run to the printer output shows none, as the report's own formatted
// run with the same CSV file shows none. Both column kinds.
TEST_F(TateguKKReport, OnlyAPrintWithoutCsvShowsTheProgressWindow)
{
    struct Kind {
        int coexist;
        QString type, opened;
    };
    const Kind kinds[] = {{0, QStringLiteral("0"), QStringLiteral("建具階別集計表　印刷中 3")},
                          {1, QStringLiteral("1"), QStringLiteral("建具ﾀｲﾌﾟ別集計表　印刷中 1")}};
    for (const Kind& k : kinds) {
        withTypeCoexist(k.coexist);
        mdlACT::ReportArgs in = args({}, k.type);
        in.output = QStringLiteral("0");
        services.progressStarts.clear();
        services.progressEnds = 0;
        Entry().ActMain(ctx, in);
        EXPECT_EQ(services.progressStarts, QStringList{k.opened});
        EXPECT_EQ(services.progressEnds, 1);

        services.progressStarts.clear();
        services.progressEnds = 0;
        const QString csv = dir->filePath(QStringLiteral("進行%1.csv").arg(k.type));
        in.cells[3] = csv;
        Entry().ActMain(ctx, in);
        EXPECT_EQ(ctx.PrnOutFlg, 1);
        EXPECT_TRUE(QFileInfo::exists(csv));
        EXPECT_TRUE(services.progressStarts.isEmpty());
        EXPECT_EQ(services.progressEnds, 0);

        Args a;
        ASSERT_TRUE(ParseArgs(in, a, services.box));
        Grid grid;
        {
            auto c = Connection::open(app::JetSettings(work));
            grid = ReadGrid(*c, a, Csv_Create::NaigaiSort{});
            c->close();
        }
        const bool type = grid.typeColumns;
        clsPrintTateguKK events(ctx, a, std::move(grid));
        ctx.PrnMaxPage = int(events.plan().size());
        platform::report::Report report(apPrintTateguKK(type), events);
        mdlACT::OutputReport(ctx, report, kFloorName);
        EXPECT_TRUE(services.progressStarts.isEmpty());
        EXPECT_EQ(services.progressEnds, 0);
    }
    withTypeCoexist(0);
    EXPECT_TRUE(services.box.calls().empty());
}

TEST_F(TateguKKReport, ACompletePrintNumbersOnAndBadRunsGiveNothing)
{
    mdlACT::ActPrintRpt_Template collector(ctx);
    ctx.collector = &collector;
    ctx.IssikiFlg = 1;
    ctx.IssikiLastPage = 6;
    Entry().ActMain(ctx, args());
    ASSERT_EQ(collector.pages().count(), 3);
    ctx.collector = nullptr;
    ctx.IssikiFlg = 0;
    // No row in the range: nothing, no message.
    mdlACT::ReportArgs a = args();
    a.cells[1] = QStringLiteral("99");
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.previews, 0);
    EXPECT_TRUE(services.box.calls().empty());
    // A short argument list: the check's message.
    a.cells.removeLast();
    Entry().ActMain(ctx, a);
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, mdlACT::kBadParameters);
    // A work file that cannot be read fails the entry once, which the
    // dispatcher reports as the report's print error.
    const QString broken = dir->filePath(QStringLiteral("壊れ.Q80"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    mdlACT::ReportRegistry registry;
    Entry entry;
    registry.add(kProgram, entry);
    a = args();
    a.workFile = broken;
    EXPECT_EQ(registry.ActPrgCall(ctx, a, mdlACT::ReportRegistry::programPath(kProgram)), -1);
    EXPECT_EQ(services.previews, 0);
    // To the printer: the three pages under the progress title; the stop
    // pressed as printing starts ends the report before its first page.
    a = args();
    a.output = QStringLiteral("0");
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.printedPages, 3);
    EXPECT_EQ(services.progressStarts, QStringList{QStringLiteral("建具階別集計表　印刷中 3")});
    services.stopAtStart = &ctx;
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.printedPages, 3);
    EXPECT_EQ(ctx.PrnAbortFlg, -1);
    // The stop pressed while page 1 is shown: page 2, already under way,
    // comes out and page 3 does not; no failure is told.
    services.stopAtStart = nullptr;
    services.stopAtPage = 1;
    services.printedPages = 0;
    const size_t told = services.box.calls().size();
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.printedPages, 2);
    EXPECT_EQ(ctx.PrnAbortFlg, -1);
    EXPECT_EQ(services.box.calls().size(), told);
}

} // namespace

} // namespace tategu_kk_test
