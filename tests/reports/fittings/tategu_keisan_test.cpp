// The fittings calculation sheet on a calculated project worked by hand:
// an outside window with a specification line and two surroundings (a
// paint with a memo and a specification line, a glass), a shared door
// without surroundings in the same class, a door of a second class. The
// sheet read on both backends; its lines (headings, body, specification,
// surroundings, memo, the class's page filled with empty ruled lines); the
// paging edges of 40 lines as a table; the pages against a reviewed golden;
// one CSV file per class byte for byte.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/fittings/tategu_keisan.h"
#include "support/dbtest.h"
#include "support/pdf_text.h"
#include "support/report_services.h"
#include "support/schema_check.h"
#include "support/tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace tategu_keisan_test {

using namespace PrintTateguK;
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

void body(Connection& c, int key, int siage, const char* kamoku, const char* shukei, const char* symbol, const char* naigai,
          const char* material, const char* multiple, const char* total, const Value& area, const char* formula, const char* memo)
{
    c.execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号, 本体科目コード, 本体集計コード, 本体巾, 本体高さ, 本体増減巾, "
                             "本体増減高さ, 内外, 本体個所, 本体材料名称, 本体規格名称, 単位, 計算式, 倍数, 数量, 合計数量, 巾木指示, 階ｺｰﾄﾞ1, 表示計算式) "
                             "VALUES (?, ?, ?, ?, ?, '  1800', '  2100', '      ', '   300', ?, ?, ?, '引違い', '1', ?, ?, '', ?, '1', ' 1', ?)"),
              {key, key, symbol, kamoku, shukei, naigai, multiple, material, formula, multiple, total, memo});
    c.execute(QStringLiteral("INSERT INTO C_建具拾 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 建具記号, 内外指示, SEQNO, キー１, 建具面積) "
                             "VALUES (0, ?, ' 1', ?, ?, ?, ?, ?)"),
              {siage, symbol, naigai, key, key, area});
}

void item(Connection& c, int key1, int key2, const char* material, const char* spec, const char* formula, const char* fittings,
          const char* total, const char* memo)
{
    c.execute(QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２, 附属材料名称, 附属規格名称, 単位, 附属計算式, 附属個所, 数量, 附属倍数, "
                             "附属合計数量, 附属科目コード, 附属集計コード, 表示計算式) VALUES (?, ?, ?, ?, '2', ?, '  1', '3.6', ?, ?, '010', '05', ?)"),
              {key1, key2, material, spec, formula, fittings, total, memo});
}

void spec(Connection& c, int key1, int key2, const char* second, const char* third, const char* fourth)
{
    c.execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称2, 規格名称3, 規格名称4) VALUES (?, ?, ?, ?, ?)"),
              {key1, key2, second, third, fourth});
}

void name(Connection& c, const char* table, const char* b2, const char* b3, const char* text)
{
    c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', ?, ?, ?)")
                  .arg(QString::fromUtf8(table)),
              {b2, b3, text});
}

void fill(Connection& c)
{
    testsupport::createTables(c, workDef().tables,
                              {u"O_建具拾１", u"O_建具拾２", u"O_建具拾３", u"C_建具拾", u"科目名称", u"集計名称", u"区分名称", u"オプションＶ２"});
    body(c, 1, 11, "010", "05", "AW_1", "1", "アルミサッシ", "  2", "3.78", 1.89, "(1.8+2.1)*2+0.3*2", "1.80*2.10");
    body(c, 2, 11, "020", "  ", "SD1", " ", "鋼製扉", "   ", "2.10", Value::null(), "", "");
    body(c, 3, 12, "010", "05", "KV1", "0", "木製扉", "  1", "1.60", 1.6, "0.8*2", "");
    spec(c, 1, 0, "網戸付", "", "読まれない");
    item(c, 1, 1, "塗装", "ＳＯＰ", "1.8*2", "", "7.2", "枠のみ");
    spec(c, 1, 1, "二回塗り", "", "");
    item(c, 1, 2, "ガラス", "ＦＬ５", "1.8*2.1", "3", "11.34", "");
    name(c, "科目名称", "010", "000", "アルミ建具工事");
    name(c, "科目名称", "020", "000", "木製建具");
    name(c, "集計名称", "000", "005", "アルミ建具");
    name(c, "区分名称", "000", "011", "一般");
    name(c, "区分名称", "000", "012", "店舗");
    c.execute(QStringLiteral("INSERT INTO オプションＶ２ (建具記号変換) VALUES (1)"));
}

QString text(const Line& l)
{
    QStringList parts;
    for (const QString& f : l.fields)
        parts << f;
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(u'|');
}

const QHash<QString, QString> kUnits{{QStringLiteral("1"), QStringLiteral("箇所")}, {QStringLiteral("2"), QStringLiteral("m2")}};

class TateguKeisanSheet : public testsupport::DbTest {};

TEST_P(TateguKeisanSheet, LinesOfBodiesSurroundingsAndClasses)
{
    auto c = newDatabase();
    fill(*c);
    Sheet s = ReadSheet(*c, Args{});
    ASSERT_EQ(s.bodies.size(), 3u);
    s.units = kUnits;
    const std::vector<SheetPage> pages = LayOutPages(s);
    ASSERT_EQ(pages.size(), 2u); // each class on a page of its own
    EXPECT_EQ(pages[0].heading, QStringLiteral("一般"));
    // 一般 holds an outside and a shared body: its file is named for the class alone.
    EXPECT_EQ(pages[0].csvKey, QStringLiteral("一般"));
    EXPECT_EQ(pages[1].csvKey, QStringLiteral("店舗_内部建具"));
    const std::vector<std::pair<LineKind, QString>> expect = {
        {LineKind::Heading, QStringLiteral("アルミ建具")},
        {LineKind::Body, QStringLiteral("AW-1|外|1800|2100||300|1.89|2|3.78|アルミサッシ|引違い|箇所|1.80*2.10+(1.8+2.1)*2+0.3*2|||||||あり|1")},
        {LineKind::BodySpec, QStringLiteral("||||||||||網戸付")},
        {LineKind::Item, QStringLiteral("|||||||||塗装|ＳＯＰ|m2|1.8*2|1|3.6|2|7.2|アルミ建|アルミ建")},
        {LineKind::Memo, QStringLiteral("|||||||||枠のみ")},
        {LineKind::Item, QStringLiteral("||||||||||二回塗り")},
        {LineKind::Item, QStringLiteral("|||||||||ガラス|ＦＬ５|m2|1.8*2.1|1|3.6|3|11.34|アルミ建|アルミ建")},
        {LineKind::Heading, QStringLiteral("木製建具")},
        {LineKind::Body, QStringLiteral("SD1|共|1800|2100||300||1|2.10|鋼製扉|引違い|箇所||||||||あり|1")},
    };
    ASSERT_EQ(pages[0].lines.size(), size_t(kLinesPerPage));
    for (size_t i = 0; i < expect.size(); ++i) {
        EXPECT_EQ(pages[0].lines[i].kind, expect[i].first) << i;
        EXPECT_EQ(text(pages[0].lines[i]).toStdString(), expect[i].second.toStdString()) << i;
    }
    EXPECT_EQ(pages[0].lines[4].rules, Rules::Memo);
    EXPECT_EQ(pages[0].lines[0].rules, Rules::None);
    for (size_t i = expect.size(); i < size_t(kLinesPerPage); ++i)
        EXPECT_EQ(pages[0].lines[i].kind, LineKind::EmptyRuled) << i;
    EXPECT_EQ(text(pages[1].lines[1]), QStringLiteral("KV1|内|1800|2100||300|1.60|1|1.60|木製扉|引違い|箇所|0.8*2|||||||あり|1"));
    // A summary name whose 8-byte cut falls inside a character loses it whole.
    c->execute(QStringLiteral("UPDATE 集計名称 SET 分類名称 = 'aアルミ建具' WHERE 分類3 = '005'"));
    Sheet cut = ReadSheet(*c, Args{});
    cut.units = kUnits;
    EXPECT_EQ(text(LayOutPages(cut)[0].lines[3]), QStringLiteral("|||||||||塗装|ＳＯＰ|m2|1.8*2|1|3.6|2|7.2|アルミ建|aアルミ"));

    Args only12;
    only12.siage = 12;
    EXPECT_EQ(ReadSheet(*c, only12).bodies.size(), 1u);
    Args type;
    type.typeKbn = 1;
    testsupport::createTables(*c, workDef().tables, {u"O_建具拾1TYPE"});
    EXPECT_TRUE(ReadSheet(*c, type).bodies.empty());

    // A body met through two calculated rows of its class and area (two
    // floors) is one line, its items too; a row of another area is a line
    // of its own.
    const size_t items = ReadSheet(*c, Args{}).items.size();
    const QString calc = QStringLiteral("INSERT INTO C_建具拾 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 建具記号, 内外指示, SEQNO, キー１, "
                                        "建具面積) VALUES (0, 11, ?, 'AW_1', '1', 1, 1, ?)");
    c->execute(calc, {QStringLiteral(" 2"), 1.89});
    const Sheet twice = ReadSheet(*c, Args{});
    EXPECT_EQ(twice.bodies.size(), 3u);
    EXPECT_EQ(twice.items.size(), items);
    c->execute(calc, {QStringLiteral(" 3"), 2.5});
    const Sheet other = ReadSheet(*c, Args{});
    ASSERT_EQ(other.bodies.size(), 4u);
    QStringList areas;
    for (const Body& b : other.bodies)
        if (b.key1 == 1)
            areas << b.area.toDisplayText();
    areas.sort();
    EXPECT_EQ(areas.join(u' ').toStdString(), "1.89 2.5");
    EXPECT_EQ(other.items.size(), items);
}

TEV_DB_TEST_SUITE(TateguKeisanSheet);

// The pages of `groups` groups of bodies (each of its own summary code):
// "n" lines per page, "H" where a page begins with a heading.
QString pagesOf(std::initializer_list<int> groups)
{
    Sheet s;
    int key = 0, g = 0;
    for (int n : groups) {
        ++g;
        for (int i = 0; i < n; ++i) {
            Body b;
            b.key1 = ++key;
            b.siage = 11;
            b.shukei = QString::number(g);
            b.symbol = QStringLiteral("X%1").arg(key);
            s.bodies.push_back(b);
        }
    }
    QStringList out;
    for (const SheetPage& p : LayOutPages(s)) {
        int used = 0;
        for (const Line& l : p.lines)
            if (l.kind != LineKind::EmptyRuled && l.kind != LineKind::Empty)
                ++used;
        out << QString::number(used) + (p.lines.front().kind == LineKind::Heading ? QStringLiteral("H") : QString());
    }
    return out.join(u' ');
}

TEST(TateguKeisanPaging, FortyLinesAPageAndAHeadingNeverLast)
{
    EXPECT_EQ(pagesOf({39}), QStringLiteral("40H"));         // heading and 39 bodies end on line 40
    EXPECT_EQ(pagesOf({40}), QStringLiteral("40H 1"));       // one over
    EXPECT_EQ(pagesOf({38, 1}), QStringLiteral("39H 2H"));   // a heading due on line 40 opens the next page
    EXPECT_EQ(pagesOf({37, 1}), QStringLiteral("40H"));      // on line 39 it stays
    EXPECT_EQ(NameSize(QString(15, u'あ')), 8);
    EXPECT_EQ(NameSize(QString(15, u'あ') + u'A'), 6);
    EXPECT_EQ(NameSize(QString(20, u'あ')), 6);
    EXPECT_EQ(NameSize(QString(20, u'あ') + u'A'), 5);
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

// A run on a work file made by `fill` in a folder of its own.
struct SheetRun {
    QTemporaryDir dir;
    Services services;
    mdlACT::RunContext ctx;
    Args a;
    SheetRun(const QString& title, const std::function<void(Connection&)>& fill)
    {
        a.workFile = dir.filePath(QStringLiteral("WKQ80_計算書.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(a.workFile);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fill(*c);
        c->close();
        ctx.services = &services;
        a.title = title;
        a.date = QStringLiteral("2026年 1月 5日");
    }
    // The CSV files of a run, named `files`, each against its golden
    // "<golden>_<n>.csv"; no message and no preview.
    void expectCsvGoldens(const QStringList& files, const QString& golden)
    {
        const QString csvDir = dir.filePath(QStringLiteral("csv"));
        QDir().mkpath(csvDir);
        a.csvFile = csvDir + QStringLiteral("/計算書.csv");
        const int previews = services.previews;
        PrintSheet(ctx, a, kUnits);
        EXPECT_TRUE(services.box.calls().empty());
        EXPECT_EQ(services.previews, previews);
        ASSERT_EQ(QDir(csvDir).entryList(QDir::Files, QDir::Name), files);
        for (int i = 0; i < files.size(); ++i) {
            QFile in(csvDir + u'/' + files[i]);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            expectGoldenBytes(in.readAll(), QStringLiteral("%1_%2.csv").arg(golden).arg(i + 1));
        }
    }
};

// Each class's file key: the word its bodies share, none for a class of
// both sides, and a count after a key an earlier class took, so that no
// file replaces another's (the classes of a run are written in this order).
TEST(TateguKeisanKeys, EachClassGetsAFileOfItsOwn)
{
    struct Case {
        int siage;
        std::vector<const char*> sides;
        const char* key;
    };
    const std::vector<Case> cases = {
        {11, {"1", "0"}, "一般"},             // named, both sides
        {12, {"0", "0"}, "店舗_内部建具"},     // named, one side
        {13, {"1"}, "外部建具"},               // unnamed: the word alone
        {14, {"1", "0"}, ""},                  // unnamed, both sides: the chosen name itself
        {15, {"1", "1"}, "外部建具_2"},        // the key of 13 again
        {16, {"0", "1"}, "2"},                 // the key of 14 again
        {17, {" "}, "共用建具"},               // blank is shared
        {18, {"1"}, "外部建具_3"},
    };
    Sheet s;
    s.kubun.insert(QStringLiteral("11"), QStringLiteral("一般"));
    s.kubun.insert(QStringLiteral("12"), QStringLiteral("店舗"));
    for (const Case& c : cases)
        for (const char* side : c.sides) {
            Body b;
            b.siage = c.siage;
            b.naigai = QString::fromUtf8(side);
            s.bodies.push_back(b);
        }
    const QHash<int, QString> keys = ClassFileKeys(s);
    ASSERT_EQ(keys.size(), qsizetype(cases.size()));
    for (const Case& c : cases)
        EXPECT_EQ(keys.value(c.siage), QString::fromUtf8(c.key)) << c.siage;
}

const QStringList kClassFiles{QStringLiteral("計算書_一般.csv"), QStringLiteral("計算書_店舗_内部建具.csv")};

TEST(TateguKeisanReport, PagesAndCsvFilesMatchTheirGoldens)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    SheetRun run(QStringLiteral("池袋計画"), fill);
    run.a.startPage = 12345;
    PrintSheet(run.ctx, run.a, kUnits);
    ASSERT_EQ(run.services.previews, 1);
    const platform::report::PageList& pages = run.services.pages;
    ASSERT_EQ(pages.count(), 2);
    // Headings, symbols and the finish class word stand clear of the frame's rules.
    for (int i = 0; i < pages.count(); ++i)
        EXPECT_EQ(testsupport::textsOnRules(pages.page(i)).join(u'\n').toStdString(), "") << "page " << i + 1;
    // The column rules of the header and of the lines join without a break.
    EXPECT_EQ(testsupport::rulesShortOfBand(apPrintTateguK().section(QStringLiteral("PageHeader")), false).join(u'|').toStdString(), "");
    EXPECT_EQ(testsupport::rulesShortOfBand(apPrintTateguK().section(QStringLiteral("Detail"))).join(u'|').toStdString(), "");
    const QString pdf = run.dir.filePath(QStringLiteral("keisan.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, pages, kDocumentName));
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/tategu_keisan.pdf"));
    expectGoldenBytes(testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).toUtf8(),
                      QStringLiteral("tategu_keisan_pdf.txt"));
    run.expectCsvGoldens(kClassFiles, QStringLiteral("tategu_keisan"));
}

// A class over two pages (25 windows with a paint each) and a class of one
// door: two files, each with its heading lines once and every line of its
// pages.
TEST(TateguKeisanReport, AClassOverTwoPagesWritesOneFile)
{
    SheetRun run(QStringLiteral("長い計画"), [](Connection& c) {
        testsupport::createTables(c, workDef().tables,
                                  {u"O_建具拾１", u"O_建具拾２", u"O_建具拾３", u"C_建具拾", u"科目名称", u"集計名称", u"区分名称", u"オプションＶ２"});
        for (int k = 1; k <= 25; ++k) {
            const QByteArray symbol = QStringLiteral("W%1").arg(k, 2, 10, QLatin1Char('0')).toUtf8();
            body(c, k, 11, "010", "05", symbol.constData(), "1", "アルミサッシ", "  2", "3.78", 1.89, "(1.8+2.1)*2", "");
            item(c, k, 1, "塗装", "ＳＯＰ", "1.8*2", "", "7.2", "");
        }
        body(c, 26, 12, "020", "  ", "SD1", "0", "鋼製扉", "  1", "2.10", 2.1, "", "");
        name(c, "科目名称", "010", "000", "アルミ建具工事");
        name(c, "集計名称", "000", "005", "アルミ建具");
        name(c, "区分名称", "000", "011", "一般");
        name(c, "区分名称", "000", "012", "店舗");
        c.execute(QStringLiteral("INSERT INTO オプションＶ２ (建具記号変換) VALUES (0)"));
    });
    run.expectCsvGoldens({QStringLiteral("計算書_一般_外部建具.csv"), QStringLiteral("計算書_店舗_内部建具.csv")},
                         QStringLiteral("tategu_keisan_long"));
    EXPECT_EQ(run.ctx.PrnMaxPage, 3);
}

// A table that cannot be read is told in the sheet's box: without the
// bodies nothing prints; without the specification lines the bodies print
// with what was read before.
TEST(TateguKeisanReport, ATableThatCannotBeReadIsTold)
{
    const struct {
        const char* table;
        int previews;
    } cases[] = {{"O_建具拾１", 0}, {"O_建具拾３", 1}};
    for (const auto& c : cases) {
        SheetRun run(QStringLiteral("池袋計画"), [&c](Connection& w) {
            fill(w);
            w.dropTable(QString::fromUtf8(c.table));
        });
        PrintSheet(run.ctx, run.a, kUnits);
        ASSERT_EQ(run.services.box.calls().size(), 1u) << c.table;
        EXPECT_EQ(run.services.box.calls()[0].text, QStringLiteral("テーブルを開くことができません。")) << c.table;
        EXPECT_EQ(run.services.box.calls()[0].title, QStringLiteral("PrintP_TateguK")) << c.table;
        EXPECT_EQ(run.services.previews, c.previews) << c.table;
    }
}

// The printing progress window belongs to a print without a CSV file: it
// opens with the sheet's caption and page count and closes at the end. A
// CSV run to the printer output shows none, as the report's own formatted
// run with the same CSV file shows none.
TEST(TateguKeisanReport, OnlyAPrintWithoutCsvShowsTheProgressWindow)
{
    SheetRun run(QStringLiteral("池袋計画"), fill);
    run.a.printer = true;
    PrintSheet(run.ctx, run.a, kUnits);
    EXPECT_EQ(run.services.progressStarts, QStringList{QStringLiteral("仕上建具計算書　印刷中 2")});
    EXPECT_EQ(run.services.progressEnds, 1);

    run.services.progressStarts.clear();
    run.services.progressEnds = 0;
    const QString csvDir = run.dir.filePath(QStringLiteral("csv"));
    QDir().mkpath(csvDir);
    run.a.csvFile = csvDir + QStringLiteral("/計算書.csv");
    PrintSheet(run.ctx, run.a, kUnits);
    EXPECT_EQ(run.ctx.PrnOutFlg, 1);
    EXPECT_EQ(QDir(csvDir).entryList(QDir::Files, QDir::Name), kClassFiles);
    EXPECT_TRUE(run.services.progressStarts.isEmpty());
    EXPECT_EQ(run.services.progressEnds, 0);

    Sheet sheet;
    {
        auto work = Connection::open(app::JetSettings(run.a.workFile));
        sheet = ReadSheet(*work, run.a);
        work->close();
    }
    sheet.units = kUnits;
    std::vector<SheetPage> pages = LayOutPages(sheet);
    run.ctx.PrnMaxPage = int(pages.size());
    clsPrintTateguK events(run.ctx, run.a, std::move(pages), QStringLiteral("階"));
    platform::report::Report report(apPrintTateguK(), events);
    mdlACT::OutputReport(run.ctx, report, kDocumentName);
    EXPECT_TRUE(run.services.progressStarts.isEmpty());
    EXPECT_EQ(run.services.progressEnds, 0);
    EXPECT_EQ(run.services.previews, 0);
}

} // namespace

} // namespace tategu_keisan_test
