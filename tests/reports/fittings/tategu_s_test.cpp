// The fittings summary by material class on a work file worked by hand
// (paint, class 1): an outside fitting AW_1 with two paints, an outside
// fitting without paint, an inside fitting with one; its material columns
// written by the pre-step itself. The rows on both backends; the parts and
// their lines; the perimeter formulas of mortar and caulking; the pages of
// a print (outside part first on two sides, then inside) against a reviewed
// golden; one CSV file per part, its sides joined, byte for byte; a short
// Tatehead record.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "fittings/calc/tatehead.h"
#include "platform/cp932.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/fittings/tategu_s.h"
#include "support/dbtest.h"
#include "support/pdf_text.h"
#include "support/report_services.h"
#include "support/schema_check.h"
#include "support/tools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tategu_s_test {

using namespace PrintTateguS;
using platform::Value;
using platform::db::Connection;
using platform::report::Report;

namespace {

const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

void body(Connection& c, int seq, const char* naigai, const char* symbol, const char* shukei, const char* count, double area,
          const char* formula)
{
    c.execute(QStringLiteral("INSERT INTO C_建具拾 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 建具記号, 振替科目, 集計, 形状, 建具巾, 建具高, 増減分巾, "
                             "増減分高, 内外指示, 建具個所, 建具面積, SEQNO, キー１, 計算式) "
                             "VALUES (0, 11, ' 1', ?, '010', ?, '5', 1.8, 2.1, 0, 0.3, ?, ?, ?, ?, ?, ?)"),
              {symbol, shukei, naigai, count, area, seq, seq, formula});
}

void item(Connection& c, int seq, const char* naigai, const char* symbol, const char* kind, const QString& name, double qty,
          const char* formula)
{
    c.execute(QStringLiteral("INSERT INTO C_建具廻 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 建具記号, 内外指示, 材料区分, 名称科目ｺｰﾄﾞ, 名称材料ｺｰﾄﾞ, "
                             "規格分類ｺｰﾄﾞ, 規格ｺｰﾄﾞ, 単位, 符号, 個所, 数量, SEQNO, 附属材料名称, 附属規格名称, キー１, キー２, 附属計算式) "
                             "VALUES (0, 11, ' 1', ?, ?, ?, '001', '002', '000', '000', '1', ' ', 1, ?, ?, ?, ?, ?, ?, ?)"),
              {symbol, naigai, kind, qty, seq, name, QStringLiteral("ＳＯＰ"), seq, seq, formula});
}

void fill(Connection& c)
{
    testsupport::createTables(c, workDef().tables,
                              {u"C_建具拾", u"C_建具廻", u"印刷情報", u"区分名称", u"オプション", u"オプションＶ２", u"階構成", u"材料名称", u"摘要名称", u"科目名称", u"集計名称"});
    body(c, 1, "1", "AW_1", "05", "  2", 3.78, "1.8*2.1");
    body(c, 2, "1", "SD_2", "05", "  1", 2.0, "1.0*2.0");
    body(c, 3, "0", "KV1", "06", "  1", 1.0, "1.0*1.0");
    item(c, 1, "1", "AW_1", "1", QStringLiteral("塗装Ａ"), 7.555, "3.78*2");
    item(c, 2, "1", "AW_1", "1", QStringLiteral("塗装Ｂ"), 1.5, "(1.8+2.1)*2_1");
    item(c, 3, "1", "AW_1", "2", QStringLiteral("ガラス"), 3.0, "");
    item(c, 4, "0", "KV1", "1", QStringLiteral("塗装Ａ"), 2.0, "1.0*2");
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', '000', '011', '一般')"));
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (建具記号変換) VALUES (1)"));
}

Args paintArgs(int mode = 0)
{
    Args a;
    a.floorMode = mode;
    a.materialClass = 1;
    return a;
}

QString describe(const Part& p)
{
    static const char* const kinds[] = {"D", "S", "F", "T", "G", "B"};
    QStringList out;
    for (const Line& l : p.lines) {
        QString t = QString::fromLatin1(kinds[int(l.kind)]);
        if (l.kind == LineKind::Detail)
            t += u':' + l.row->symbol + u'/' + QString::number(l.column) + u'/' + l.quantity.toString();
        else if (l.kind != LineKind::Blank)
            t += u':' + l.area.toString() + u'/' + l.count.toString();
        out << t;
    }
    return out.join(u' ');
}

// The material columns of paint as the pre-step writes them for the work
// file into `path`.
std::vector<Head> paintHeads(Connection& c, const QString& path)
{
    Tategu::TateheadRequest req;
    req.materialClass = 1;
    EXPECT_TRUE(Tategu::Tatehead_Create(c, nullptr, req, nullptr, path));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return ReadHeads(f.readAll(), path);
}

class TateguSRows : public testsupport::DbTest {};

TEST_P(TateguSRows, RowsPartsAndLinesOfAClass)
{
    auto c = newDatabase();
    fill(*c);
    const std::vector<Head> heads = paintHeads(*c, tempPath() + QStringLiteral("/Tatehead.txt"));
    ASSERT_EQ(heads.size(), 3u); // inside 塗装Ａ, outside 塗装Ａ and 塗装Ｂ
    EXPECT_FALSE(heads[0].outside);
    EXPECT_EQ(heads[2].name.trimmed(), QStringLiteral("塗装Ｂ"));

    const std::vector<Row> rows = ReadRows(*c, paintArgs());
    ASSERT_EQ(rows.size(), 4u); // the glass of AW_1 is another class
    const Options o = ReadOptions(*c);
    EXPECT_EQ(o.symbolConversion, 1);
    const std::vector<Part> parts = BuildParts(rows, heads, paintArgs(), o, ReadNames(*c, paintArgs()));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(parts[0].outside);
    // AW_1 counts once in the subtotal; SD_2 has no paint and no column.
    EXPECT_EQ(describe(parts[0]), QStringLiteral("D:AW_1/0/7.56 D:AW_1/1/1.5 D:SD_2/-1/0 S:5.78/3 B G:5.78/3"));
    EXPECT_EQ(describe(parts[1]), QStringLiteral("D:KV1/0/2 S:1/1 B G:1/1"));
    EXPECT_EQ(parts[0].pages(), 1);
    EXPECT_EQ(parts[0].sides(), 1);

    // The range: only the inside fittings.
    c->execute(QStringLiteral("INSERT INTO 印刷情報 (キー, 建具集計表範囲, 建具集計表範囲内外, 建具集計表範囲仕上区分) VALUES (1, 1, 1, 0)"));
    const std::vector<Row> inside = ReadRows(*c, paintArgs());
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].symbol, QStringLiteral("KV1"));
}

TEV_DB_TEST_SUITE(TateguSRows);

TEST(TateguSLines, PerimeterSidesAndShortRecords)
{
    const Perimeter p = PerimeterCalc(Value(1.8), Value(2.1), Value(0), Value(0.3), QStringLiteral("5"));
    EXPECT_EQ(p.formula, QStringLiteral("(1.8+2.1)*2+0.3*2"));
    EXPECT_EQ(p.length.toString(), QStringLiteral("8.4"));
    EXPECT_EQ(PerimeterCalc(Value(1.8), Value(2.1), Value(0.2), Value(0), QStringLiteral("6")).formula, QStringLiteral("(1.8+2.1)*2+0.2*2"));
    EXPECT_EQ(PerimeterCalc(Value(1), Value(0), Value(0), Value(0), QStringLiteral("13")).length.toString(), QStringLiteral("6.28"));
    EXPECT_TRUE(PerimeterCalc(Value(1), Value(1), Value(0), Value(0), QStringLiteral("14")).formula.isEmpty());
    // Pages and sides: 35 lines one page, 36 two; 3 columns one side, 4 two, 10 two, 11 three.
    for (const auto& [lines, heads, pages, sides] : std::vector<std::tuple<int, int, int, int>>{
             {35, 3, 1, 1}, {36, 4, 2, 2}, {1, 10, 1, 2}, {1, 11, 1, 3}, {5, 0, 0, 0}}) {
        Part part;
        part.lines.resize(size_t(lines));
        part.heads = heads;
        EXPECT_EQ(part.pages(), pages) << lines << " " << heads;
        EXPECT_EQ(part.sides(), sides) << lines << " " << heads;
    }
    EXPECT_THROW(ReadHeads(QByteArray(Tategu::kTateheadRecord + 150, ' '), QStringLiteral("/x/Tatehead.txt")), platform::Error);
    EXPECT_EQ(TitleLabel(4), QStringLiteral("（仕上　建具ﾓﾙﾀﾙ･ｺｰｷﾝｸﾞ集計表）"));
}

// Records whose fields repeat, differ from the record before in their last
// byte only, or come back after another text: each read as written; the
// last record without its line end still counts.
TEST(TateguSLines, HeadRecordsReadAsWrittenWhereFieldsRepeat)
{
    auto field = [](const QString& text, int bytes) {
        QByteArray b = platform::cp932::encode(text);
        b.resize(bytes, ' ');
        return b;
    };
    struct Rec {
        QString key, naigai, unit, unitName, nameCodes, name, specCodes, spec;
    };
    const std::vector<Rec> written = {
        {"011", "0", "2", "ｍ2", "001001", "塗装Ａ", "000000", "ＳＯＰ"},
        {"011", "1", "2", "ｍ2", "001001", "塗装Ａ", "000000", "ＳＯＰ"},
        {"011", "1", "2", "ｍ2", "001002", "塗装Ａ", "000001", "ＳＯＰ"},
        {"012", "1", "1", "ｍ", "001001", "塗装Ｂ", "000000", "ＳＯＰ２"},
        {"011", "0", "2", "ｍ2", "001001", "塗装Ａ", "000000", "ＳＯＰ"},
        {"012", "2", "1", "ｍ", "001001", "塗装Ｂ", "000000", "ＳＯＰ２"},
        {"012", " ", "1", "ｍ", "001001", "塗装Ｂ", "000000", "ＳＯＰ２"}, // a blank byte is shared
    };
    QByteArray bytes;
    for (const Rec& r : written) {
        QByteArray rec = field(r.key, 3) + field(r.naigai, 1) + field(r.unit, 1) + field(r.unitName, 4) + field(r.nameCodes, 6)
                         + field(r.name, 64) + field(QString(), 32) + field(r.specCodes, 6) + field(r.spec, 64);
        rec.resize(Tategu::kTateheadRecord - 2, ' ');
        bytes += rec + "\r\n";
    }
    bytes.chop(2);
    const std::vector<Head> read = ReadHeads(bytes, QStringLiteral("Tatehead.txt"));
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        const Rec& w = written[i];
        EXPECT_EQ(read[i].key, w.key) << i;
        EXPECT_EQ(read[i].naigai, w.naigai == QStringLiteral(" ") ? QStringLiteral("2") : w.naigai) << i;
        EXPECT_EQ(read[i].outside, w.naigai != QStringLiteral("0")) << i;
        EXPECT_EQ(read[i].unit, w.unit) << i;
        EXPECT_EQ(read[i].unitName.trimmed(), w.unitName) << i;
        EXPECT_EQ(read[i].nameCodes, w.nameCodes) << i;
        EXPECT_EQ(read[i].name.trimmed(), w.name) << i;
        EXPECT_EQ(read[i].specCodes, w.specCodes) << i;
        EXPECT_EQ(read[i].spec.trimmed(), w.spec) << i;
    }
}

using Services = testsupport::FakeReportServices;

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

class TateguSReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = dir.filePath(QStringLiteral("WKQ80_集計.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fill(*c);
        // Four more paints of AW_1: six outside columns, on two sides.
        const QString more[] = {QStringLiteral("塗装Ｃ"), QStringLiteral("塗装Ｄ"), QStringLiteral("塗装Ｅ"), QString(21, u'長')};
        for (int k = 0; k < 4; ++k)
            item(*c, 5 + k, "1", "AW_1", "1", more[k], 1.0 + k, "1*1");
        head = dir.filePath(QStringLiteral("Tatehead.txt"));
        Tategu::TateheadRequest req;
        req.materialClass = 1;
        ASSERT_TRUE(Tategu::Tatehead_Create(*c, nullptr, req, nullptr, head));
        c->close();
        ctx.services = &services;
    }
    mdlACT::ReportArgs args(const QString& csv = {}, const QString& split = QStringLiteral("0")) const
    {
        return {work, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                {QString(), QStringLiteral("0"), QStringLiteral("0"), csv, split, QString(), QStringLiteral("1"),
                 QStringLiteral("0")}};
    }
    QTemporaryDir dir;
    QString work, head;
    Services services;
    mdlACT::RunContext ctx;
};

// A fitting whose 内外 is blank is shared: its material columns are written
// with the code "2", it prints in the outside phase after the outside part
// of its finish class, headed 共用建具, and its CSV file is keyed by that
// word. Both backends, from the rows read to the pages and files.
class TateguSShared : public testsupport::DbTest {};

TEST_P(TateguSShared, BlankMarkPrintsInTheOutsidePhaseUnderItsOwnWord)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    auto c = newDatabase();
    fill(*c);
    body(*c, 4, " ", "SW_3", "05", "  1", 1.5, "1.0*1.5");
    item(*c, 9, " ", "SW_3", "1", QStringLiteral("塗装Ａ"), 3.0, "1.5*2");
    const std::vector<Head> heads = paintHeads(*c, tempPath() + QStringLiteral("/Tatehead.txt"));
    QStringList codes;
    for (const Head& h : heads)
        codes << h.naigai + (h.outside ? u'o' : u'i');
    EXPECT_EQ(codes.join(u' '), QStringLiteral("0i 1o 1o 2o")); // inside 塗装Ａ, outside 塗装Ａ/Ｂ, shared 塗装Ａ

    const Args a = paintArgs();
    const std::vector<Row> rows = ReadRows(*c, a);
    const Options o = ReadOptions(*c);
    const std::vector<Part> parts = BuildParts(rows, heads, a, o, ReadNames(*c, a));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].naigai, QStringLiteral("1"));
    EXPECT_EQ(parts[1].naigai, QStringLiteral("2"));
    EXPECT_TRUE(parts[1].outside);
    EXPECT_EQ(describe(parts[1]), QStringLiteral("D:SW_3/0/3 S:1.5/1 B G:1.5/1"));
    EXPECT_EQ(describe(parts[0]), QStringLiteral("D:AW_1/0/7.56 D:AW_1/1/1.5 D:SD_2/-1/0 S:5.78/3 B G:5.78/3"));
    EXPECT_EQ(parts[2].naigai, QStringLiteral("0"));

    // On paper: a page per part, headed by its word, the shared one between
    // the outside and the inside part.
    Services services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    PrintRows(ctx, a, heads, rows, o, ReadNames(*c, a));
    ASSERT_EQ(services.previews, 1);
    EXPECT_TRUE(services.box.calls().empty());
    const QString pdf = tempPath() + QStringLiteral("/shared.pdf");
    ASSERT_TRUE(platform::report::writePdf(pdf, services.pages, ReportName(1)));
    const QStringList pages = testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                  .split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    const QRegularExpression word(QStringLiteral("(内部|外部|共用)建具"));
    QStringList words;
    for (const QString& page : pages)
        words << word.match(page).captured(1);
    EXPECT_EQ(words.join(u' '), QStringLiteral("外部 共用 内部"));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("SW-3")) && !pages[1].contains(QStringLiteral("AW-1"))) << pages[1].toStdString();
    EXPECT_FALSE(pages[0].contains(QStringLiteral("SW-3")));

    // In CSV: the shared part's own file, keyed by its word.
    Args csv = a;
    const QString csvDir = tempPath() + QStringLiteral("/csv");
    QDir().mkpath(csvDir);
    csv.csvFile = csvDir + QStringLiteral("/塗装.csv");
    PrintRows(ctx, csv, heads, rows, o, ReadNames(*c, a));
    EXPECT_TRUE(services.box.calls().empty());
    const QStringList files = QDir(csvDir).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files, (QStringList{QStringLiteral("塗装_共用建具_一般.csv"), QStringLiteral("塗装_内部建具_一般.csv"),
                                  QStringLiteral("塗装_外部建具_一般.csv")}))
        << files.join(u'|').toStdString();
    QFile shared(csvDir + u'/' + files[0]);
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    const QString sharedText = platform::cp932::decode(shared.readAll());
    EXPECT_TRUE(sharedText.startsWith(QStringLiteral("\"共用建具"))) << sharedText.toStdString();
    EXPECT_TRUE(sharedText.contains(QStringLiteral("SW-3")) && !sharedText.contains(QStringLiteral("AW-1"))) << sharedText.toStdString();
}

TEV_DB_TEST_SUITE(TateguSShared);

TEST_F(TateguSReport, OutsidePartFirstThenInsideAgainstTheGoldens)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    Entry(head).ActMain(ctx, args());
    ASSERT_EQ(services.previews, 1);
    EXPECT_TRUE(services.box.calls().empty());
    ASSERT_EQ(services.pages.count(), 3); // the outside part on two sides
    // Names, total labels, shapes and sizes stand clear of the column rules.
    for (int i = 0; i < services.pages.count(); ++i)
        EXPECT_EQ(testsupport::textsOnRules(services.pages.page(i)).join(u'\n').toStdString(), "") << "page " << i + 1;
    // The column rules of consecutive lines join without a break.
    for (const char* band : {"GrpHd_P1", "GrpHd_P2", "Detail"})
        EXPECT_EQ(testsupport::rulesShortOfBand(apPrintTateguS().section(QString::fromLatin1(band))).join(u'|').toStdString(), "");
    const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, services.pages, ReportName(1)));
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/tategu_s.pdf"));
    expectGoldenBytes(testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).toUtf8(),
                      QStringLiteral("tategu_s_pdf.txt"));

    const QString csvDir = dir.filePath(QStringLiteral("csv"));
    QDir().mkpath(csvDir);
    Entry(head).ActMain(ctx, args(csvDir + QStringLiteral("/塗装.csv")));
    EXPECT_TRUE(services.box.calls().empty());
    const QStringList files = QDir(csvDir).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{QStringLiteral("塗装_内部建具_一般.csv"), QStringLiteral("塗装_外部建具_一般.csv")}));
    for (int i = 0; i < files.size(); ++i) {
        QFile in(csvDir + u'/' + files[i]);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        expectGoldenBytes(in.readAll(), QStringLiteral("tategu_s_%1.csv").arg(i + 1));
    }

    // Split by 3 data fields: side 1 is all titles, so the outside part's
    // second side (7 cells) makes three files, the inside part one.
    const QString splitDir = dir.filePath(QStringLiteral("split"));
    QDir().mkpath(splitDir);
    Entry(head).ActMain(ctx, args(splitDir + QStringLiteral("/塗装.csv"), QStringLiteral("3")));
    const QStringList split = QDir(splitDir).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(split.size(), 4) << split.join(u'|').toStdString();
    for (int i = 0; i < split.size(); ++i) {
        QFile in(splitDir + u'/' + split[i]);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        expectGoldenBytes(in.readAll(), QStringLiteral("tategu_s_split%1.csv").arg(i + 1));
    }
}

// On paper: floor mode 1 ends each floor with "<floor>階  計" (pdftotext
// spreads its letters); edition 6
// ("6" in the first cell) leaves out the area column and its heading;
// without the symbol conversion AW_1 prints as stored.
TEST_F(TateguSReport, FloorModeOneEditionSixAndSymbolsAsStoredOnPaper)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    {
        auto c = Connection::open(app::JetSettings(work));
        c->execute(QStringLiteral("UPDATE オプションＶ２ SET 建具記号変換 = 0"));
    }
    auto paper = [&](const QString& edition, const QString& floorMode) {
        mdlACT::ReportArgs in = args();
        in.cells[0] = edition;
        in.cells[1] = floorMode;
        services.previews = 0;
        Entry(head).ActMain(ctx, in);
        EXPECT_EQ(services.previews, 1);
        for (int i = 0; i < services.pages.count(); ++i)
            EXPECT_EQ(testsupport::textsOnRules(services.pages.page(i)).join(u'\n').toStdString(), "") << "page " << i + 1;
        const QString pdf = dir.filePath(QStringLiteral("m.pdf"));
        EXPECT_TRUE(platform::report::writePdf(pdf, services.pages, ReportName(1)));
        return testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    const QString plain = paper(QString(), QStringLiteral("0"));
    EXPECT_TRUE(plain.contains(QStringLiteral("建具面積"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("AW_1"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("AW-1")));
    const QRegularExpression floorTotal(QStringLiteral("1階 +計"));
    EXPECT_FALSE(plain.contains(floorTotal));
    const QString floors = paper(QStringLiteral("6"), QStringLiteral("1"));
    EXPECT_FALSE(floors.contains(QStringLiteral("建具面積"))) << floors.toStdString();
    EXPECT_FALSE(floors.contains(QStringLiteral("3.78   2"))) << floors.toStdString();
    EXPECT_TRUE(floors.contains(floorTotal)) << floors.toStdString();
    EXPECT_TRUE(floors.contains(QStringLiteral("AW_1"))) << floors.toStdString();
    EXPECT_TRUE(services.box.calls().empty());
}

// On paper: floor mode 2 reads the floor codes as building types; each
// type ends with its floor total headed "計" and a type total "合計 n戸"
// of the floor total times the type's count (3 here: 7.56 of 塗装Ａ is
// 22.68); the floor column is headed ﾀｲﾌﾟ.
TEST_F(TateguSReport, FloorModeTwoTotalsEachTypeTimesItsCountOnPaper)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    {
        auto c = Connection::open(app::JetSettings(work));
        testsupport::createTables(*c, workDef().tables, {u"O_建物ﾀｲﾌﾟA4", u"ﾀｲﾌﾟ名称"});
        c->execute(QStringLiteral("INSERT INTO ﾀｲﾌﾟ名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', '000', '001', 'Ａタイプ')"));
        c->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES (1, 0, ' 1', '001', '3')"));
    }
    mdlACT::ReportArgs in = args();
    in.cells[1] = QStringLiteral("2");
    Entry(head).ActMain(ctx, in);
    ASSERT_EQ(services.previews, 1);
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, services.pages, ReportName(1)));
    const QString text = testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("合 *計 +3 *戸")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("22.68"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ﾀｲﾌﾟ"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("1階 +計")))) << text.toStdString();
    EXPECT_TRUE(services.box.calls().empty());
}

// The page and side numbers on paper, in page order (every sheet, a later
// side too, takes the next page number): a report of its own starts each
// part at page 1; in a complete print the first part follows the pages
// printed before it (6 here) and the next part numbers on.
TEST_F(TateguSReport, PageNumbersOfItsOwnAndInACompletePrint)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    auto numbers = [&](const platform::report::PageList& pages) {
        const QString pdf = dir.filePath(QStringLiteral("n.pdf"));
        EXPECT_TRUE(platform::report::writePdf(pdf, pages, ReportName(1)));
        const QString text = testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QStringList out;
        const QRegularExpression at(QStringLiteral("PAGE- *(\\d+) +SIDE- *(\\d+)"));
        for (auto m = at.globalMatch(text); m.hasNext();) {
            const auto one = m.next();
            out << one.captured(1) + u'/' + one.captured(2);
        }
        return out.join(u' ');
    };
    Entry(head).ActMain(ctx, args());
    ASSERT_EQ(services.previews, 1);
    EXPECT_EQ(numbers(services.pages), QStringLiteral("1/1 2/2 1/1"));

    mdlACT::ActPrintRpt_Template collector(ctx);
    ctx.collector = &collector;
    ctx.IssikiFlg = 1;
    ctx.IssikiLastPage = 6;
    Entry(head).ActMain(ctx, args());
    ctx.collector = nullptr;
    ctx.IssikiFlg = 0;
    EXPECT_EQ(numbers(collector.pages()), QStringLiteral("7/1 8/2 9/1"));
    EXPECT_TRUE(services.box.calls().empty());
}

// Two inside parts whose classes bear one name: each part its own CSV
// file, the later one numbered, none merged into the other.
TEST_F(TateguSReport, TwoPartsOfOneNameWriteTwoFiles)
{
    {
        auto c = Connection::open(app::JetSettings(work));
        c->execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', '000', '012', '一般')"));
        c->execute(QStringLiteral("INSERT INTO C_建具拾 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 建具記号, 振替科目, 集計, 形状, 建具巾, 建具高, 増減分巾, "
                                  "増減分高, 内外指示, 建具個所, 建具面積, SEQNO, キー１, 計算式) "
                                  "VALUES (0, 12, ' 1', 'WD9', '010', '06', '5', 1.0, 2.0, 0, 0, '0', '  1', 2.0, 20, 20, '1.0*2.0')"));
        c->execute(QStringLiteral("INSERT INTO C_建具廻 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 建具記号, 内外指示, 材料区分, 名称科目ｺｰﾄﾞ, 名称材料ｺｰﾄﾞ, "
                                  "規格分類ｺｰﾄﾞ, 規格ｺｰﾄﾞ, 単位, 符号, 個所, 数量, SEQNO, 附属材料名称, 附属規格名称, キー１, キー２, 附属計算式) "
                                  "VALUES (0, 12, ' 1', 'WD9', '0', '1', '001', '002', '000', '000', '1', ' ', 1, 4.0, 20, '塗装Ａ', 'ＳＯＰ', 20, 20, '2.0*2')"));
        Tategu::TateheadRequest req;
        req.materialClass = 1;
        ASSERT_TRUE(Tategu::Tatehead_Create(*c, nullptr, req, nullptr, head));
    }
    const QString csvDir = dir.filePath(QStringLiteral("two"));
    QDir().mkpath(csvDir);
    Entry(head).ActMain(ctx, args(csvDir + QStringLiteral("/塗装.csv")));
    EXPECT_TRUE(services.box.calls().empty());
    const QStringList files = QDir(csvDir).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files, (QStringList{QStringLiteral("塗装_内部建具_一般.csv"), QStringLiteral("塗装_内部建具_一般_2.csv"),
                                  QStringLiteral("塗装_外部建具_一般.csv")}))
        << files.join(u'|').toStdString();
    auto text = [&](const QString& name) {
        QFile in(csvDir + u'/' + name);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return platform::cp932::decode(in.readAll());
    };
    const QString first = text(files[0]), second = text(files[1]);
    EXPECT_TRUE(first.contains(QStringLiteral("KV1")) && !first.contains(QStringLiteral("WD9"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("WD9")) && !second.contains(QStringLiteral("KV1"))) << second.toStdString();
}

// Pages of a part of n fittings (n + 3 lines: subtotal, blank, total) with
// `columns` material columns: 35 lines fill one page, 36 need two; a blank
// line that falls first on a page is left out; each further side repeats
// the pages.
TEST(TateguSPaging, LinesPerPageAndSides)
{
    for (const auto& [fittings, columns, pages] : std::vector<std::tuple<int, int, int>>{
             {32, 1, 1}, {33, 1, 2}, {32, 4, 2}, {33, 11, 6}}) {
        std::vector<Head> heads;
        for (int k = 0; k < columns; ++k)
            heads.push_back({QStringLiteral("011"), QStringLiteral("1"), true, QStringLiteral("1"), QString(), QString(), QString(),
                             QStringLiteral("塗装%1").arg(k), QString()});
        std::vector<Row> rows;
        for (int i = 0; i < fittings; ++i) {
            Row r;
            r.siage = 11;
            r.naigai = QStringLiteral("1");
            r.symbol = QStringLiteral("W%1").arg(i);
            r.count = platform::Currency::fromScaled(platform::Currency::Scale);
            r.area = Value(1.0);
            r.hasMaterial = true;
            r.material = QStringLiteral("塗装%1").arg(i % columns);
            r.quantity = platform::Currency::fromScaled(platform::Currency::Scale);
            rows.push_back(r);
        }
        Args a;
        a.materialClass = 1;
        std::vector<Part> parts = BuildParts(rows, heads, a, {}, {});
        ASSERT_EQ(parts.size(), 1u);
        Services services;
        mdlACT::RunContext ctx;
        ctx.services = &services;
        clsPrintTateguS events(ctx, a, heads, std::move(parts), {}, {});
        Report report(apPrintTateguS(), events);
        report.run();
        EXPECT_EQ(report.pages().count(), pages) << fittings << " " << columns;
    }
}

// A material of the work file without a record of Tatehead.txt (a file
// older than the fittings): its line is left out of the columns, named in
// one warning, and the rest prints.
TEST_F(TateguSReport, AMaterialWithoutAColumnIsNamedInAWarningAndTheRestPrints)
{
    QFile f(head);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const QByteArray gone = platform::cp932::encode(QStringLiteral("塗装Ｃ"));
    const qsizetype at = bytes.indexOf(gone);
    ASSERT_GE(at, 0);
    bytes.remove(at - at % Tategu::kTateheadRecord, Tategu::kTateheadRecord);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    Entry(head).ActMain(ctx, args());
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, QStringLiteral("集計列のない建具明細は印刷されません。\nAW_1 塗装Ｃ"));
    EXPECT_EQ(services.previews, 1);
    EXPECT_GE(services.pages.count(), 1);
}

// A material heading over two lines: a name of 40 bytes (lines of 20) and
// one of 41 (lines of 32), each splitting inside a character. The first
// line ends before it, the second starts with it and holds no more than its
// line's bytes: the 40-byte name loses its last letter, nothing is halved.
TEST_F(TateguSReport, MaterialHeadingsSplitInsideACharacterKeepWholeLines)
{
    const QString l(u'長');
    const QString names[] = {QStringLiteral("a") + l.repeated(19) + QStringLiteral("b"), QStringLiteral("a") + l.repeated(20)};
    {
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        auto c = Connection::open(cs);
        for (int k = 0; k < 2; ++k)
            item(*c, 9 + k, "1", "AW_1", "1", names[k], 1.0, "1*1");
        Tategu::TateheadRequest req;
        req.materialClass = 1;
        ASSERT_TRUE(Tategu::Tatehead_Create(*c, nullptr, req, nullptr, head));
    }
    Entry(head).ActMain(ctx, args());
    EXPECT_TRUE(services.box.calls().empty());
    QStringList texts;
    for (int p = 0; p < services.pages.count(); ++p)
        for (const auto& op : services.pages.page(p).ops)
            texts << op.lines.join(QString()).remove(u'\r');
    EXPECT_TRUE(texts.contains(QStringLiteral("a") + l.repeated(19))) << texts.filter(QStringLiteral("長")).join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(names[1]));
    EXPECT_FALSE(texts.join(QString()).contains(u'・'));
}

TEST_F(TateguSReport, AShortMaterialFileIsNamedAndNothingIsPrinted)
{
    QFile f(head);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(150, ' ')); // an eighth record of 150 bytes
    f.close();
    Entry(head).ActMain(ctx, args());
    EXPECT_EQ(services.previews, 0);
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, QStringLiteral("Tatehead.txt の 8 行目が短すぎます。"));
}

} // namespace

} // namespace tategu_s_test
