// The by-part documents on two finish classes worked by hand: class 11 with
// 10 inside and 4 outside parts (one page, a remarks box of 11 slots),
// class 12 with 80 lines (pages of 29, 33 and 18 rows, remarks 7); the slot
// rule as a table; the rows on both backends; the pages of both classes in
// one document numbered on, against a reviewed golden with the IPA fonts
// embedded; a complete print from page 5.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/by_part_documents/bui_siryou.h"
#include "support/dbtest.h"
#include "support/report_services.h"
#include "support/schema_check.h"
#include "support/tools.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace bui_siryou_test {

using namespace PrintPBuiSiryou;
using platform::Value;
using platform::db::Connection;

namespace {

const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

void head(Connection& c, int kbn)
{
    c.execute(QStringLiteral("INSERT INTO 部位別資料 (区分, キー, 内外区分, 仕上区分ｺｰﾄﾞ, 部位ｺｰﾄﾞ, 工事NO, 工事名称, 建築面積m2, 建築面積坪, 延床面積m2, "
                             "延床面積坪, 延容積, 外壁面積, 用途名, 構造名, 階構成地下, 階構成一般, 階構成PH, 戸数, 部屋数, 内部数量, 内部個所, "
                             "内部延床当り, 外部数量, 外部個所, 外部延床当り, 外部面積当り, 内部塗装数量, 内部ｶﾞﾗｽ数量, 内部ﾓﾙﾀﾙ数量, 内部ｺｰｷﾝｸﾞ数量, "
                             "外部塗装数量, 外部ｶﾞﾗｽ数量, 外部ﾓﾙﾀﾙ数量, 外部ｺｰｷﾝｸﾞ数量) VALUES (0, 0, 0, ?, '   ', 'K-001', '池袋計画', "
                             "'250.5', '75.8', '1200', '363', '3600.25', '980.4', '事務所', 'ＲＣ造', '1', '5', '1', ' ', '48', 36.5, 12, 0.03, "
                             "24.25, 8, 0.02, 0.025, 120.5, 18.2, 40, 65.75, 300, 22.4, 12.5, 80.125)"),
              {kbn});
}

void part(Connection& c, int kbn, int side, int code, double qty)
{
    c.execute(QStringLiteral("INSERT INTO 部位別資料 (区分, キー, 内外区分, 仕上区分ｺｰﾄﾞ, 部位ｺｰﾄﾞ, 仕上数量, 延床当り, 部位当り, 建築面積当り) "
                             "VALUES (0, 1, ?, ?, ?, ?, ?, ?, ?)"),
              {side, kbn, QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0')), qty, qty / 1200, qty / 3600, qty / 250.5});
}

void fill(Connection& c)
{
    testsupport::createTables(c, workDef().tables, {u"部位別資料", u"部位名称", u"区分名称", u"O_共通概要A11"});
    head(c, 11);
    for (int i = 1; i <= 10; ++i)
        part(c, 11, 0, 10 * i, i == 3 ? 0 : 100.0 * i + 0.125);
    for (int i = 1; i <= 4; ++i)
        part(c, 11, 1, 200 + i, 50.0 * i);
    head(c, 12);
    for (int i = 1; i <= 50; ++i)
        part(c, 12, 0, 300 + i, 10.0 * i);
    for (int i = 1; i <= 80; ++i)
        part(c, 12, 1, 500 + i, 5.0 * i);
    for (int code : {10, 20, 40, 201, 301, 501})
        c.execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', ?, ?)"),
                  {QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0')), QStringLiteral("部位%1").arg(code)});
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '011', '一般')"));
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '012', '倉庫')"));
    c.execute(QStringLiteral("INSERT INTO O_共通概要A11 (工事名称, タイトル１, コメント１) VALUES ('池袋計画', '設計', '第一版')"));
}

TEST(BuiSiryouSlots, PartRowsAndRemarksPerPage)
{
    struct Case {
        bool first;
        int lines, current;
        int S, N;
        bool last;
    } cases[] = {{true, 10, 1, 10, 11, true},  {true, 15, 1, 15, 6, true},   {true, 16, 1, 29, 29, false},
                 {false, 16, 17, 0, 25, true}, {true, 80, 1, 29, 21, false}, {false, 80, 30, 33, 29, false},
                 {false, 80, 63, 18, 7, true}, {true, 0, 1, 0, 21, true}};
    for (const Case& c : cases) {
        const Slots s = PageSlots(c.first, c.lines, c.current);
        EXPECT_EQ(s.S, c.S) << c.lines << " " << c.current;
        EXPECT_EQ(s.N, c.N) << c.lines << " " << c.current;
        EXPECT_EQ(s.lastPage, c.last) << c.lines << " " << c.current;
    }
    EXPECT_EQ(Figure(Value(QStringLiteral("250.5")), 2, u"##,##0.00", 9, QStringLiteral(" ㎡")), QStringLiteral("   250.50 ㎡"));
    EXPECT_EQ(Figure(Value(QStringLiteral("abc")), 2, u"##,##0.00", 9), QStringLiteral("abc"));
    EXPECT_EQ(Figure(Value(1234.125), 2, u"###,##0.00", 10), QStringLiteral("  1,234.13"));
}

class BuiSiryouRows : public testsupport::DbTest {};

TEST_P(BuiSiryouRows, ClassesInOrderWithTheirSides)
{
    auto c = newDatabase();
    fill(*c);
    Args a;
    std::vector<ClassData> classes = ReadClasses(*c, a);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0].siageKbn, 11);
    EXPECT_EQ(classes[0].name, QStringLiteral("一般"));
    EXPECT_EQ(classes[0].inside.size(), 10u);
    EXPECT_EQ(classes[0].outside.size(), 4u);
    EXPECT_EQ(classes[0].inside[1].buiCode, QStringLiteral("020"));
    EXPECT_EQ(classes[1].lineCount(), 80);
    a.oneClass = true;
    a.siageKbn = 12;
    classes = ReadClasses(*c, a);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].name, QStringLiteral("倉庫"));
    EXPECT_EQ(ReadTitles(*c).comment[0], QStringLiteral("第一版"));
}

TEV_DB_TEST_SUITE(BuiSiryouRows);

struct Services : testsupport::FakeReportServices {
    Services()
    {
        preview = Preview::RunUnlessFinished;
    }
};

QStringList texts(const platform::report::Page& p)
{
    QStringList out;
    for (const auto& op : p.ops)
        if (op.kind == platform::report::DrawOp::Kind::Text)
            out << op.lines.join(QString());
    return out;
}

class BuiSiryouReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = dir.filePath(QStringLiteral("WKQ80_部位.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fill(*c);
        c->close();
        ctx.services = &services;
    }
    mdlACT::ReportArgs args() const
    {
        return {work, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                {QStringLiteral("   "), QStringLiteral("999"), QStringLiteral("0"), QStringLiteral("0"), QString()}};
    }
    QTemporaryDir dir;
    QString work;
    Services services;
    mdlACT::RunContext ctx;
};

void expectGoldenBytes(const QByteArray& bytes, const QString& name)
{
    QFile g(QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QLatin1Char('/') + name);
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && g.open(QIODevice::WriteOnly)) {
        g.write(bytes);
        g.close();
    }
    ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(bytes.toStdString(), g.readAll().toStdString()) << name.toStdString();
}

// The part rows of a page: the outside codes printed on it.
int partRows(const platform::report::Page& p)
{
    int n = 0;
    for (const auto& op : p.ops)
        if (op.kind == platform::report::DrawOp::Kind::Text && std::abs(op.box.left() - (779 + 7860)) < 1 &&
            op.lines.join(QString()).trimmed().toInt() > 0)
            ++n;
    return n;
}

TEST_F(BuiSiryouReport, AllClassesInOneDocumentMatchTheGolden)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    Entry().ActMain(ctx, args());
    ASSERT_EQ(services.previews, 1);
    EXPECT_TRUE(services.box.calls().empty());
    ASSERT_EQ(services.pages.count(), 4); // class 11 on one page, class 12 on three
    EXPECT_TRUE(texts(services.pages.page(0)).contains(QStringLiteral("PAGE-   1")));
    EXPECT_TRUE(texts(services.pages.page(3)).contains(QStringLiteral("PAGE-   4")));
    EXPECT_TRUE(texts(services.pages.page(0)).contains(QStringLiteral("備考")));
    EXPECT_EQ(partRows(services.pages.page(0)), 4);
    EXPECT_EQ(partRows(services.pages.page(1)), 29);
    EXPECT_EQ(partRows(services.pages.page(2)), 33);
    EXPECT_EQ(partRows(services.pages.page(3)), 18);
    // A part without a quantity shows its code and name only.
    const QStringList p1 = texts(services.pages.page(0));
    EXPECT_TRUE(p1.contains(QStringLiteral("030")));
    EXPECT_TRUE(p1.contains(QStringLiteral("    500.13")));

    const QString pdf = dir.filePath(QStringLiteral("buisiryou.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, services.pages, kDocumentName));
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/buisiryou.pdf"));
    expectGoldenBytes(testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).toUtf8(),
                      QStringLiteral("buisiryou_pdf.txt"));
    const QStringList fonts = testsupport::runTool(pdffonts, {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts)
        EXPECT_TRUE(line.contains(QStringLiteral("IPA")) && line.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes")))
            << line.toStdString();
}

TEST_F(BuiSiryouReport, OneCsvFilePerFinishClass)
{
    {
        // A third class of 40 inside parts, without a name.
        auto c = Connection::open(app::JetSettings(work));
        head(*c, 13);
        for (int i = 1; i <= 40; ++i)
            part(*c, 13, 0, 600 + i, 3.0 * i);
    }
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    const QString csv = dir.filePath(QStringLiteral("out/部位.csv"));
    mdlACT::ReportArgs a = args();
    a.cells[4] = csv;
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.previews, 0);
    EXPECT_TRUE(services.box.calls().empty());
    const QStringList files = QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"部位.csv", "部位_一般.csv", "部位_倉庫.csv"}));
    auto lines = [&](const QString& name) {
        QFile f(dir.filePath(QStringLiteral("out/") + name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    };
    EXPECT_EQ(lines(QStringLiteral("部位.csv")).count("\r\n"), 2 + 4 + 3 + 40 + 7);
    EXPECT_EQ(lines(QStringLiteral("部位_倉庫.csv")).count("\r\n"), 2 + 4 + 3 + 80 + 7);
    expectGoldenBytes(lines(QStringLiteral("部位_一般.csv")), QStringLiteral("buisiryou_class11.csv"));
}

TEST_F(BuiSiryouReport, ACompletePrintFromPageFiveAndOneClass)
{
    mdlACT::ActPrintRpt_Template collector(ctx);
    ctx.collector = &collector;
    ctx.IssikiFlg = 1;
    ctx.IssikiStartPage = 5;
    ctx.IssikiLastPage = 4;
    Entry().ActMain(ctx, args());
    EXPECT_EQ(services.previews, 0);
    ASSERT_EQ(collector.pages().count(), 4);
    EXPECT_EQ(ctx.IssikiLastPage, 8);
    EXPECT_TRUE(texts(collector.pages().page(0)).contains(QStringLiteral("PAGE-   5")));
    EXPECT_TRUE(texts(collector.pages().page(3)).contains(QStringLiteral("PAGE-   8")));
    ctx.collector = nullptr;
    ctx.IssikiFlg = 0;
    mdlACT::ReportArgs a = args();
    a.cells[2] = QStringLiteral("11");
    a.cells[3] = QStringLiteral("1");
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.pages.count(), 1);
    a.cells[2] = QStringLiteral("99");
    services.previews = 0;
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.previews, 0);
    EXPECT_TRUE(services.box.calls().empty());
    a.cells.removeLast();
    Entry().ActMain(ctx, a);
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, mdlACT::kBadParameters);
}

} // namespace

} // namespace bui_siryou_test
