// The portion summary on two portions worked by hand: the rows and the
// range of the query on both backends; the lines (a place line before its
// row, a continuation line with the second half of a long specification, a
// spacer between items, each portion on its own page named in the header);
// the pages against a reviewed golden with the IPA fonts embedded; a
// complete print numbered on.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/portion/bubun.h"
#include "support/dbtest.h"
#include "support/report_services.h"
#include "support/schema_check.h"
#include "support/tools.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace bubun_test {

using namespace PrintP_Bubun;
using platform::Value;
using platform::db::Connection;

namespace {

// Finds the definition by comparing names, so a template missing from the system databases stops
// the test with an exception instead of filling tables from a wrong definition.
const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

// 25 double-byte characters, 50 bytes: the first 16 (up to 工法) fill a 32-byte line exactly, and
// the other 9, beginning with a wide space, go to the second half.
const char* const kLongSpec = "ＰＢ　ｔ＝１２．５　＋　ＧＬ工法　下地共　端部処理";

// Portion 001 (外構): a paving with a place, a long specification and its
// continuation, an item of one row; portion 002 (内装): a fitting with a
// symbol.
void fill(Connection& c)
{
    // The list names just the tables the inserts below fill; a further table used in this fixture
    // has to be added here as well.
    testsupport::createTables(c, workDef().tables, {u"部分別集計", u"部分名称", u"オプションＶ２"});
    struct R {
        const char* portion;
        int kind, seq, seqNo;
        const char* sub;
        int dataKind;
        const char *bui, *list, *basho, *kigo, *buiName, *name, *spec, *unit;
        double qty, factor, conv;
    } rows[] = {
        {"001", 1, 1, 1, "0", 0, "010", "0100000000012", "駐車場", "", "床", "アスファルト舗装", kLongSpec, "m2", 120, 0, 120},
        {"001", 1, 1, 2, "1", 0, "010", "0100000000012", "", "", "", "", "追加規格　二行目", "", 0, 0, 0},
        {"001", 1, 2, 3, "0", 0, "030", "0300000000002", "", "", "壁", "吹付タイル", "", "m2", 12.5, 1.2, 15},
        {"002", 2, 3, 4, "0", 2, "TAT", "TAT0000000001", "", "AW_1", "", "アルミ窓", "W1800", "箇所", 2, 0, 2},
    };
    // The values are bound in column order, which starts with kind and then portion, while the
    // struct starts with portion. 種目ｺｰﾄﾞ '01' and ｻﾌﾞSEQ 0 are the same for all rows and stand in
    // the statement itself.
    for (const R& r : rows)
        c.execute(QStringLiteral("INSERT INTO 部分別集計 (ﾘｽﾄ区分, 種目ｺｰﾄﾞ, 部分別ｺｰﾄﾞ, SEQ, ｻﾌﾞSEQ, SEQNO, 細目サブ, データ種別コード, 部位ｺｰﾄﾞ, "
                                 "仕上ﾘｽﾄｺｰﾄﾞ, 場所名称, 建具記号, 部位名称, 仕上名称, 規格名称, 単位名称, 数量, 変換係数, 変換後数量) "
                                 "VALUES (?, '01', ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {r.kind, r.portion, r.seq, r.seqNo, r.sub, r.dataKind, r.bui, r.list, r.basho, r.kigo, r.buiName, r.name, r.spec,
                   r.unit, r.qty, r.factor, r.conv});
    // 分類3 holds the portion code of the rows above; 分類名称 is the text the header of that portion's
    // page is expected to show.
    c.execute(QStringLiteral("INSERT INTO 部分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('2', '00', '000', '001', '外構')"));
    c.execute(QStringLiteral("INSERT INTO 部分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('2', '00', '000', '002', '内装')"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (建具記号変換) VALUES (1)"));
}

class BubunRows : public testsupport::DbTest {};

TEST_P(BubunRows, PrintOrderAndTheRange)
{
    auto c = newDatabase();
    fill(*c);
    Args a;
    // Three spaces sort before "001", so this lower bound cuts nothing off and all four rows come
    // back, the continuation row directly after its item.
    a.first = QStringLiteral("   ");
    std::vector<Row> rows = ReadRows(*c, a);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].bashoName, QStringLiteral("駐車場"));
    EXPECT_EQ(rows[1].saimokuSub, QStringLiteral("1"));
    EXPECT_EQ(rows[3].bubunCode, QStringLiteral("002"));
    a.first = QStringLiteral("002");
    // "zzz" sorts after every portion code used here and leaves the range open upwards: from "002"
    // one row remains, from "005" none.
    a.last = QStringLiteral("zzz");
    EXPECT_EQ(ReadRows(*c, a).size(), 1u);
    a.first = QStringLiteral("005");
    EXPECT_TRUE(ReadRows(*c, a).empty());
}

TEV_DB_TEST_SUITE(BubunRows);

using Services = testsupport::FakeReportServices;

// Turns the drawn texts below the header into 44 strings, one per line of the page. Within a band
// the map sorts by left edge, so the cells come out from left to right whatever the drawing order.
// Blank texts are dropped, so a cell's place in the joined string does not tell its column; a band
// without text gives an empty string.
std::vector<QString> bands(const platform::report::Page& p)
{
    std::vector<std::map<double, QString>> cells(44);
    const double top = 1134 + 1080;
    for (const auto& op : p.ops) {
        if (op.kind != platform::report::DrawOp::Kind::Text || op.box.top() < top)
            continue;
        // A band is 202 high and counted from 2214: a text with its top at 2618 gives 404 / 202 =
        // band 2. Texts from 11102 downwards would be band 44 or more and are left out.
        const int band = int((op.box.top() - top) / 202);
        const QString t = op.lines.join(QString()).trimmed();
        if (band >= 0 && band < 44 && !t.isEmpty())
            cells[size_t(band)][op.box.left()] = t;
    }
    std::vector<QString> out;
    for (const auto& c : cells) {
        QStringList parts;
        for (const auto& [x, t] : c)
            parts << t;
        out.push_back(parts.join(u'|'));
    }
    return out;
}

// Gives the first text above the detail area whose left edge is within 1 of the given one, since
// the positions are floating-point. With no match the result is empty, which fails the caller's
// comparison.
QString headerText(const platform::report::Page& p, double left)
{
    for (const auto& op : p.ops)
        if (op.kind == platform::report::DrawOp::Kind::Text && op.box.top() < 1134 + 737 && std::abs(op.box.left() - left) < 1)
            return op.lines.join(QString());
    return QString();
}

class BubunReport : public ::testing::Test {
protected:
    // The report gets only the path of the work file, so the file is filled and the connection
    // closed before a test runs the report.
    void SetUp() override
    {
        work = dir.filePath(QStringLiteral("WKQ80_部分.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fill(*c);
        c->close();
        ctx.services = &services;
    }
    // Cells 0 and 1 are the first and last portion; cell 5 is the CSV file name, and left empty it
    // gives a preview. The tests change single cells of this set.
    mdlACT::ReportArgs args() const
    {
        return {work, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                {QStringLiteral("   "), QStringLiteral("zzz"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString()}};
    }
    QTemporaryDir dir;
    QString work;
    Services services;
    mdlACT::RunContext ctx;
};

void expectGoldenBytes(const QByteArray& bytes, const QString& name)
{
    QFile g(QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QLatin1Char('/') + name);
    // With the variable set the golden is rewritten first and then read back, so such a run passes
    // by itself and the new file has to be checked by eye. The ASSERT below leaves only this
    // helper, not the calling test.
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && g.open(QIODevice::WriteOnly)) {
        g.write(bytes);
        g.close();
    }
    ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(bytes.toStdString(), g.readAll().toStdString()) << name.toStdString();
}

TEST_F(BubunReport, LinesAndPagesMatchTheGolden)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    Entry().ActMain(ctx, args());
    ASSERT_EQ(services.previews, 1);
    ASSERT_EQ(services.pages.count(), 2); // a page per portion
    EXPECT_TRUE(services.box.calls().empty());
    const auto p1 = bands(services.pages.page(0));
    EXPECT_EQ(p1[0], QString()); // every page begins with a spacer
    // The code is printed with its leading zeros as spaces: "010" and "0000000012" become " 10"
    // and eight spaces with "12", and bands() trims the space in front.
    EXPECT_EQ(p1[1], QStringLiteral("10        12|駐車場"));
    // Both halves of the specification share the band of the item. The last cell agrees with SEQ
    // (1, 2, 3 over both pages), not with SEQNO (1, 3, 4).
    EXPECT_EQ(p1[2], QStringLiteral("床|アスファルト舗装|ＰＢ　ｔ＝１２．５　＋　ＧＬ工法|下地共　端部処理|120.00|m2|1"));
    EXPECT_EQ(p1[3], QStringLiteral("追加規格　二行目"));
    EXPECT_EQ(p1[4], QString());
    // The quantity shown is the converted one, 12.5 × 1.2 = 15, with the calculation beside it;
    // items with factor 0 show no calculation.
    EXPECT_EQ(p1[5], QStringLiteral("30         2|壁|吹付タイル|15.00|m2|12.500×  1.200|2"));
    for (size_t i = 6; i < 44; ++i)
        EXPECT_EQ(p1[i], QString()) << i;
    EXPECT_EQ(headerText(services.pages.page(0), 135 + 793), QStringLiteral("外構"));
    EXPECT_EQ(headerText(services.pages.page(1), 135 + 793), QStringLiteral("内装"));
    const auto p2 = bands(services.pages.page(1));
    // The symbol is stored as AW_1 and expected as AW-1, with 建具記号変換 set to 1 by fill().
    EXPECT_EQ(p2[1], QStringLiteral("TAT         1|AW-1|アルミ窓|W1800|2.00|箇所|3"));

    const QString pdf = dir.filePath(QStringLiteral("bubun.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, services.pages, kDocumentName));
    // QFile::copy does not overwrite, so an older bubun.pdf in that folder stays as it is.
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/bubun.pdf"));
    expectGoldenBytes(testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).toUtf8(),
                      QStringLiteral("bubun_pdf.txt"));
    // pdffonts prints a heading and a line of dashes first; mid(2) leaves one line per font. An
    // empty list would pass the loop unchecked, hence the assert before it.
    const QStringList fonts = testsupport::runTool(pdffonts, {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts)
        EXPECT_TRUE(line.contains(QStringLiteral("IPA")) && line.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes")))
            << line.toStdString();
}

// A specification whose 32-byte line ends inside a character: the first
// line stops before it, the second starts with it.
TEST_F(BubunReport, ASpecificationSplitInsideACharacterKeepsWholeLines)
{
    {
        auto c = Connection::open(app::JetSettings(work));
        // The "a" moves everything by one byte: with 15 wide characters the line reaches byte 31,
        // and 法 would need bytes 32 and 33, so it opens the second half. SEQNO 1 is the paving
        // alone, not its continuation.
        c->execute(QStringLiteral("UPDATE 部分別集計 SET 規格名称 = ? WHERE SEQNO = 1"), {QStringLiteral("a") + QString::fromUtf8(kLongSpec)});
    }
    Entry().ActMain(ctx, args());
    ASSERT_EQ(services.previews, 1);
    EXPECT_EQ(bands(services.pages.page(0))[2],
              QStringLiteral("床|アスファルト舗装|aＰＢ　ｔ＝１２．５　＋　ＧＬ工|法　下地共　端部処理|120.00|m2|1"));
}

TEST_F(BubunReport, TheCsvFileEqualsItsGolden)
{
    const QString csv = dir.filePath(QStringLiteral("部分.csv"));
    mdlACT::ReportArgs a = args();
    a.cells[5] = csv;
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.previews, 0);
    EXPECT_TRUE(services.box.calls().empty());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so the encoding and the line ends count too.
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    expectGoldenBytes(bytes, QStringLiteral("bubun.csv"));
}

TEST_F(BubunReport, ACompletePrintNumbersOnAndNoRowsGiveNothing)
{
    mdlACT::ActPrintRpt_Template collector(ctx);
    ctx.collector = &collector;
    ctx.IssikiFlg = 1;
    ctx.IssikiStartPage = 5;
    // Pages 5 and 6 count as already printed, so this report begins at 7. The run is expected to
    // leave IssikiLastPage at 6.
    ctx.IssikiLastPage = 6;
    Entry().ActMain(ctx, args());
    ASSERT_EQ(collector.pages().count(), 2);
    EXPECT_EQ(ctx.IssikiLastPage, 6);
    EXPECT_EQ(headerText(collector.pages().page(0), 14288 + 793), QStringLiteral("PAGE-   7"));
    // Without the collector the run would go to the preview again, so the zero previews below show
    // that an empty range ends before any output, and without a message.
    ctx.collector = nullptr;
    ctx.IssikiFlg = 0;
    mdlACT::ReportArgs a = args();
    a.cells[0] = QStringLiteral("005");
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.previews, 0);
    EXPECT_TRUE(services.box.calls().empty());
    // Five cells instead of six: the arguments are refused with one message. The box was empty
    // until here, so the single call comes from this run.
    a.cells.removeLast();
    Entry().ActMain(ctx, a);
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, mdlACT::kBadParameters);
}

} // namespace

} // namespace bubun_test
