// The fittings body summary on a calculated project worked by hand: a
// shared, an outside and an inside group; an outside fitting on two floors
// (3 × 1.255 m² gives 3.77), a summary code without a name, a material name
// of 40 bytes and a specification of 41. The rows of each floor mode on both
// backends (the floors of a fitting merged without floors); the lines of
// floor mode 1 with their totals, rules and sizes; the pages against a
// reviewed golden; one CSV file per group byte for byte.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/fittings/tategu_hon.h"
#include "support/dbtest.h"
#include "support/pdf_text.h"
#include "support/report_services.h"
#include "support/schema_check.h"
#include "support/tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace tategu_hon_test {

using namespace PrintTategu;
using platform::Value;
using platform::db::Connection;

namespace {

// Takes one small set of fittings through reading, page layout and CSV output. TateguHonRows calls
// ReadRows and ReadNames on a database of its own, while the tests of TateguHonReport share one
// work file, written once, and run the whole report through Entry().ActMain. Both get their data
// from fill, so a changed row there moves the expected row strings, the totals and the golden
// files together. The drawn pages are turned back into text by lines, which relies on the position
// of each drawing operation and so also notices a shifted line.
const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

// Twenty wide characters of two bytes each make 40; the single-byte A in the next constant brings
// that one to 41.
const QString kMaterial40 = QString(20, u'ア');
const QString kSpec41 = QString(20, u'規') + u'A';

// Adds one fitting of type 0 with fixed shape and measurements. The area is passed in and not
// worked out from width, height or formula, so the totals depend on the area argument alone.
void body(Connection& c, int seq, const char* naigai, int siage, const char* floor, const char* furikae, const char* shukei,
          const char* symbol, const QString& material, const QString& spec, const char* count, const Value& area,
          const char* formula = "")
{
    // The values follow the column list, not the order of the parameters, and seq is bound twice,
    // for SEQNO and for キー１. A new column needs its place in all three lists.
    c.execute(QStringLiteral("INSERT INTO C_建具拾 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 建具記号, 振替科目, 集計, 形状, 建具巾, 建具高, 増減分巾, "
                             "増減分高, 内外指示, 建具個所, 建具面積, SEQNO, 材料名称, 規格名称, キー１, 計算式) "
                             "VALUES (0, ?, ?, ?, ?, ?, '5', 1.8, 2.1, 0, 0.3, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {siage, floor, symbol, furikae, shukei, naigai, count, area, seq, material, spec, seq, formula});
}

// The table name is put into the text because SQL cannot bind an identifier; the codes and the
// name itself are bound.
void name(Connection& c, const char* table, const char* b2, const char* b3, const char* text)
{
    c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', ?, ?, ?)")
                  .arg(QString::fromUtf8(table)),
              {b2, b3, text});
}

void fill(Connection& c)
{
    testsupport::createTables(c, workDef().tables,
                              {u"C_建具拾", u"階構成", u"O_建物ﾀｲﾌﾟA4", u"ﾀｲﾌﾟ名称", u"科目名称", u"集計名称", u"区分名称", u"オプションＶ２"});
    const char* f = "(1.8+2.1)*2+0.3*2";
    // The first two rows differ only in sequence, floor and count, which is what lets them merge
    // when floors are left out. Floor and count are text padded with leading blanks, so the
    // readers must accept such values.
    body(c, 1, "1", 11, " 1", "010", "05", "AW_1", kMaterial40, kSpec41, "  3", 1.255, f);
    body(c, 2, "1", 11, " 2", "010", "05", "AW_1", kMaterial40, kSpec41, "  2", 1.255, f);
    body(c, 3, "1", 11, " 2", "010", "06", "SD_2", QStringLiteral("鋼製扉"), QString(), "  1", 2.0);
    // Has no area and a blank summary code, so the inside group covers both empty values.
    body(c, 4, "0", 11, " 1", "020", "  ", "KV1", QStringLiteral("木製扉"), QString(), "  4", Value::null());
    body(c, 5, " ", 12, " 1", "010", "05", "SH1", QStringLiteral("シャッター"), QString(), "  1", 0.5);
    for (int k = 1; k <= 2; ++k)
        c.execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, 0)"), {k, QStringLiteral(" %1").arg(k)});
    name(c, "科目名称", "020", "000", "木製建具");
    name(c, "集計名称", "000", "005", "アルミ建具");
    // The name table holds three digits where the fittings hold two: 011 here is looked up as 11
    // in the result of ReadNames.
    name(c, "区分名称", "000", "011", "一般");
    name(c, "区分名称", "000", "012", "店舗");
    // With this option at 1 the pages show AW_1 as AW-1. ReadRows still returns AW_1, so the
    // change belongs to the output and not to the reading.
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (建具記号変換) VALUES (1)"));
}

Args modeArgs(int mode)
{
    Args a;
    a.floorMode = mode;
    return a;
}

// Condenses the rows to symbol/floor/count in their given order, so one comparison covers order,
// merging and counts. The blanks that pad the stored codes are trimmed.
QString symbols(const std::vector<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << r.symbol.trimmed() + u'/' + r.floor.trimmed() + u'/' + r.count.trimmed();
    return out.join(u' ');
}

class TateguHonRows : public testsupport::DbTest {};

TEST_P(TateguHonRows, EachFloorModesOrderAndTheMergedFloors)
{
    auto c = newDatabase();
    fill(*c);
    // Shared first, then outside by floor, then inside.
    EXPECT_EQ(symbols(ReadRows(*c, modeArgs(1), {})), QStringLiteral("SH1/1/1 AW_1/1/3 AW_1/2/2 SD_2/2/1 KV1/1/4"));
    // Without floors the two floors of AW_1 are one line of 5.
    EXPECT_EQ(symbols(ReadRows(*c, modeArgs(0), {})), QStringLiteral("SH1/1/1 AW_1/1/5 SD_2/2/1 KV1/1/4"));
    // Mode 9 merges floors as mode 0 does: AW_1 counts 3 + 2 = 5 and keeps its first floor. The
    // plain order puts inside first and shared last, the reverse of the default.
    Csv_Create::NaigaiSort plain;
    plain.order = Csv_Create::NaigaiOrder::Plain;
    EXPECT_EQ(symbols(ReadRows(*c, modeArgs(9), plain)), QStringLiteral("KV1/1/4 AW_1/1/5 SD_2/2/1 SH1/1/1"));
    Args only12 = modeArgs(1);
    only12.siage = 12;
    EXPECT_EQ(symbols(ReadRows(*c, only12, {})), QStringLiteral("SH1/1/1"));
    // The stored rows have type 0, so asking for type 1 must give an empty list and no error.
    Args type = modeArgs(1);
    type.typeKbn = 1;
    EXPECT_TRUE(ReadRows(*c, type, {}).empty());
    const Names n = ReadNames(*c, modeArgs(1));
    EXPECT_EQ(n.kubun.value(QStringLiteral("11")), QStringLiteral("一般"));
    EXPECT_EQ(n.symbolConversion, 1);
    // The exact product is 3.765, a half that must round up. A double cannot hold 1.255 exactly,
    // so rounding a plain binary product could end at 3.76.
    EXPECT_EQ(LineArea(QStringLiteral("  3"), Value(1.255)).toString(), QStringLiteral("3.77"));
}

TEV_DB_TEST_SUITE(TateguHonRows);

using Services = testsupport::FakeReportServices;

// Upper edge of the first body line, 2124. Whatever is drawn above it, such as the headings, is
// left out by lines.
constexpr double kBodyTop = 1049 + 1075;

// The texts of each of the 42 lines of a page, joined by "|" from left to
// right, and the bottom rule of each line ("-" thin, "=" heavy, " " none).
std::vector<QString> lines(const platform::report::Page& p)
{
    // Keyed by the left edge, so the texts join from left to right whatever order they were drawn
    // in. Two texts with the same left edge in one line would leave only the later one.
    std::vector<std::map<double, QString>> cells(kLinesPerPage);
    std::vector<QChar> rules(kLinesPerPage, u' ');
    for (const auto& op : p.ops) {
        if (op.kind == platform::report::DrawOp::Kind::Text && op.box.top() >= kBodyTop) {
            // Each line is 213 high: a top of 2124 gives band 0, and 2337 gives (2337 - 2124) /
            // 213 = 1.
            const int band = int((op.box.top() - kBodyTop) / 213);
            const QString t = op.lines.join(QString()).trimmed();
            if (band >= 0 && band < kLinesPerPage && !t.isEmpty())
                cells[size_t(band)][op.box.left()] = t;
        } else if (op.kind == platform::report::DrawOp::Kind::Line && op.points.size() == 2 && op.points[0].y() == op.points[1].y() &&
                   op.points[0].y() > kBodyTop) {
            const int band = int((op.points[0].y() - kBodyTop) / 213);
            if (band >= 0 && band < kLinesPerPage)
                rules[size_t(band)] = op.weight == platform::report::LineWeight::Heavy ? u'=' : u'-';
        }
    }
    std::vector<QString> out;
    for (int i = 0; i < kLinesPerPage; ++i) {
        QStringList parts;
        for (const auto& [x, t] : cells[size_t(i)])
            parts << t;
        // The mark follows the last text without a separator: a thin rule after 0.50 reads
        // "0.50-", and a line with nothing on it is a single blank.
        out.push_back(parts.join(u'|') + rules[size_t(i)]);
    }
    return out;
}

// Finds the first text that matches exactly, blanks included. A text that is not on the page gives
// 0, which fails against the sizes expected.
int sizeOf(const platform::report::Page& p, const QString& text)
{
    for (const auto& op : p.ops)
        if (op.kind == platform::report::DrawOp::Kind::Text && op.lines.join(QString()) == text)
            return op.pixelSize;
    return 0;
}

// Compares the whole content, so line ends and encoding count too. The ASSERT leaves only this
// helper; the calling test carries on after it.
void expectGoldenBytes(const QByteArray& bytes, const QString& file)
{
    QFile g(QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QLatin1Char('/') + file);
    // When the variable is set, the file is written first and then compared with itself, so such a
    // run proves nothing about the output. A separate run without the variable is needed for that.
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && g.open(QIODevice::WriteOnly)) {
        g.write(bytes);
        g.close();
    }
    ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_EQ(bytes.toStdString(), g.readAll().toStdString()) << file.toStdString();
}

// The work file and its folder are static and shared by the tests, which therefore must not change
// its rows. Services and context are new for each test, so previews, pages and boxes start from
// nothing.
class TateguHonReport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        work = dir->filePath(QStringLiteral("WKQ80_本体.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        // The folder is new and the work file is not in it yet, so opening has to create it.
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fill(*c);
        // Closed here because the report is given only the path and opens the file itself.
        c->close();
    }
    static void TearDownTestSuite()
    {
        // Removes the folder with all that the tests put there, the work file, PDF and CSV files
        // included.
        delete dir;
        dir = nullptr;
    }
    void SetUp() override { ctx.services = &services; }
    // The inner list is read by position: the floor mode is third and the CSV path fourth. Without
    // a path the run ends in a preview; with one it writes files.
    static mdlACT::ReportArgs args(const QString& mode, const QString& csv = {})
    {
        return {work, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                {QStringLiteral("0"), QStringLiteral("5"), mode, csv, QStringLiteral("0")}};
    }
    static QTemporaryDir* dir;
    static QString work;
    Services services;
    mdlACT::RunContext ctx;
};

QTemporaryDir* TateguHonReport::dir = nullptr;
QString TateguHonReport::work;

TEST_F(TateguHonReport, FloorModeLinesTotalsRulesAndTheGolden)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    Entry().ActMain(ctx, args(QStringLiteral("1")));
    ASSERT_EQ(services.previews, 1);
    EXPECT_TRUE(services.box.calls().empty());
    ASSERT_EQ(services.pages.count(), 3); // each group ends its page
    // Headings, names and total labels stand clear of the column rules.
    for (int i = 0; i < services.pages.count(); ++i)
        EXPECT_EQ(testsupport::textsOnRules(services.pages.page(i)).join(u'\n').toStdString(), "") << "page " << i + 1;
    const auto p1 = lines(services.pages.page(0));
    // A total takes two lines, its text and then a line that holds only the rule: thin below a
    // subtotal, heavy below a floor total. The grand total has its heavy rule in the last line of
    // the page.
    const std::vector<QString> shared = {
        QStringLiteral("1|アルミ建具|SH1|シャッター|5|1|0.50|0.50-"),
        QStringLiteral("小  計|1|0.50 "),
        QStringLiteral("-"),
        QStringLiteral("1階  計|1|0.50 "),
        QStringLiteral("="),
        QStringLiteral("合  計|1|0.50 "),
    };
    for (size_t i = 0; i < shared.size(); ++i)
        EXPECT_EQ(p1[i], shared[i]) << i;
    // Stops one line early, because the last line carries the closing rule and is checked on its
    // own.
    for (size_t i = shared.size(); i + 1 < size_t(kLinesPerPage); ++i)
        EXPECT_EQ(p1[i], QStringLiteral(" ")) << i; // empty and unruled after the grand total
    EXPECT_EQ(p1[kLinesPerPage - 1], QStringLiteral("="));

    const auto p2 = lines(services.pages.page(1));
    const QString aw = QStringLiteral("|AW-1|") + kMaterial40 + u'|' + kSpec41 + QStringLiteral("|5|(1.8+2.1)*2+0.3*2|");
    // The unit area 1.255 prints as 1.26, but the amounts are taken from the exact value: 2 ×
    // 1.255 = 2.51, where 2 × 1.26 would give 2.52. Floor 2 is 2.51 + 2.00 = 4.51, and the group
    // 3.77 + 4.51 = 8.28. The floor is printed only on its first fitting, so the SD-2 line starts
    // with the symbol.
    const std::vector<QString> outside = {
        QStringLiteral("1|アルミ建具") + aw + QStringLiteral("3|1.26|3.77-"),
        QStringLiteral("小  計|3|3.77 "),
        QStringLiteral("-"),
        QStringLiteral("1階  計|3|3.77 "),
        QStringLiteral("="),
        QStringLiteral("2|アルミ建具") + aw + QStringLiteral("2|1.26|2.51-"),
        QStringLiteral("小  計|2|2.51 "),
        QStringLiteral("-"),
        QStringLiteral("SD-2|鋼製扉|5|1|2.00|2.00-"), // a summary code without a name: no name
        QStringLiteral("小  計|1|2.00 "),
        QStringLiteral("-"),
        QStringLiteral("2階  計|3|4.51 "),
        QStringLiteral("="),
        QStringLiteral("合  計|6|8.28 "),
    };
    for (size_t i = 0; i < outside.size(); ++i)
        EXPECT_EQ(p2[i], outside[i]) << i;
    // 40 bytes print at 7.5 pt, 41 at 4.5 pt, the total labels at 8 pt.
    EXPECT_EQ(sizeOf(services.pages.page(1), kMaterial40), 150);
    // Sizes count twenty pixels to the point: 4.5 × 20 = 90 here and 8 × 20 = 160 for the label.
    EXPECT_EQ(sizeOf(services.pages.page(1), kSpec41), 90);
    EXPECT_EQ(sizeOf(services.pages.page(1), QStringLiteral("小  計")), 160);
    // The column rules of the header and of the lines join without a break.
    EXPECT_EQ(testsupport::rulesShortOfBand(apPrintTategu().section(QStringLiteral("PageHeader")), false).join(u'|').toStdString(), "");
    EXPECT_EQ(testsupport::rulesShortOfBand(apPrintTategu().section(QStringLiteral("Detail"))).join(u'|').toStdString(), "");

    const QString pdf = dir->filePath(QStringLiteral("hon.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, services.pages, kDocumentName));
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/tategu_hon.pdf"));
    // The text taken from the PDF is compared, not the PDF itself. This is also where the content
    // of the third page, the inside group with the missing area, is checked.
    expectGoldenBytes(testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).toUtf8(),
                      QStringLiteral("tategu_hon_pdf.txt"));
}

TEST_F(TateguHonReport, WithoutFloorsOneLinePerFittingAndOneCsvFilePerGroup)
{
    Entry().ActMain(ctx, args(QStringLiteral("0")));
    ASSERT_EQ(services.pages.count(), 3);
    const auto p2 = lines(services.pages.page(1));
    // The merged line is calculated from the joined count: 5 × 1.255 = 6.275, printed as 6.28. It
    // has no floor in front, and the subtotal follows at once.
    EXPECT_EQ(p2[0], QStringLiteral("アルミ建具|AW-1|") + kMaterial40 + u'|' + kSpec41 + QStringLiteral("|5|(1.8+2.1)*2+0.3*2|5|1.26|6.28-"));
    EXPECT_EQ(p2[1], QStringLiteral("小  計|5|6.28 "));

    const QString csvDir = dir->filePath(QStringLiteral("csv"));
    QDir().mkpath(csvDir);
    const QString csv = csvDir + QStringLiteral("/本体.csv");
    Entry().ActMain(ctx, args(QStringLiteral("1"), csv));
    // Still 1 from the first run: the CSV run on the same services must not open a preview.
    EXPECT_EQ(services.previews, 1);
    EXPECT_TRUE(services.box.calls().empty());
    const QStringList files = QDir(csvDir).entryList(QDir::Files, QDir::Name);
    // The group and the finish name are added to the given file name, so 本体.csv becomes
    // 本体_共用建具_店舗.csv for the shared group.
    EXPECT_EQ(files, (QStringList{QStringLiteral("本体_共用建具_店舗.csv"), QStringLiteral("本体_内部建具_一般.csv"),
                                  QStringLiteral("本体_外部建具_一般.csv")}));
    // The golden number follows the sorted file names, not the pages: file 2 is the inside group,
    // which is page 3 in print. A renamed group could therefore change which golden file it is
    // compared with.
    for (int i = 0; i < files.size(); ++i) {
        QFile in(csvDir + u'/' + files[i]);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        expectGoldenBytes(in.readAll(), QStringLiteral("tategu_hon_%1.csv").arg(i + 1));
    }
}

} // namespace

} // namespace tategu_hon_test
