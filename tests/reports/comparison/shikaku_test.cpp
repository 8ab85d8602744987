// The finish comparison table on a small take-off worked by hand: the rows
// of the query on both backends (each item of a room once, even two equal
// ones; exterior and miscellaneous rooms only by type), the part families
// of the document-quantity ranges (first ranges, then second, a code that
// is no number in none), the printed pages against a reviewed golden with
// the IPA fonts embedded, and the CSV files, one per finish class, as bytes
// equal to golden files; a class name with a character no file name holds.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/comparison/shikaku.h"
#include "support/dbtest.h"
#include "support/report_services.h"
#include "support/schema_check.h"
#include "support/tools.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace shikaku_test {

using namespace PrintSHikaku;
using platform::Value;
using platform::db::Connection;

namespace {

// Looks the work file's definition up by name, so the fixture creates its tables from the same
// schema list as the program. An unknown name throws, which fails the test at once instead of
// leaving it to run on another database's tables.
const platform::db::DatabaseDef& workDef()
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kWorkFileTemplate))
            return db.def;
    throw std::runtime_error("no work file template");
}

// One quantity line of a room. The room number counts from 1 and doubles as the room's キー１, while
// key becomes キー２ and must be unique within the room. siryo is the document flag of the item's
// first detail line only.
struct Item {
    int room, key;
    const char* part;
    double qty;
    const char* siryo;
};

// Rooms 1 事務室 and 2 会議室 (2 places) on floor 1, 1 on floor 2 (no
// places given), an exterior room and a class-12 room; their items by part
// code: 010 floor, 020 skirting, 030 wall, 040 ceiling, 050 cornice, 065 a
// ceiling of the second range, A1 no family; one item whose lines are all
// without documents.
void fill(Connection& c)
{
    testsupport::createTables(c, workDef().tables,
                              {u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_仕上拾D1TYPE", u"O_仕上拾D9TYPE", u"C_仕上拾D9", u"階構成",
                               u"O_建物ﾀｲﾌﾟA4", u"区分名称", u"資料数量設定"});
    // Each family has from/to pairs with both ends inside, as 019 counting as floor shows. The
    // ceiling alone gets a second pair, 060 to 069, and only through it does code 065 find a
    // family.
    c.execute(QStringLiteral("INSERT INTO 資料数量設定 (ID, 床１, 床２, 巾木１, 巾木２, 壁１, 壁２, 天井１, 天井２, 天井３, 天井４, 廻縁１, 廻縁２) "
                             "VALUES (1, '010', '019', '020', '029', '030', '039', '040', '049', '060', '069', '050', '059')"));
    // The class is stored with three digits, 011, but the rooms carry 11 and the names are looked
    // up under "11". The slash in the second name is there for the CSV test, where it cannot stay
    // in a file name.
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('C', '00', '000', '011', '一般')"));
    c.execute(QStringLiteral("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('C', '00', '000', '012', '倉庫/機械')"));
    int key = 1;
    // The codes are two characters wide with a leading blank, and the rooms below must use the
    // same spelling.
    for (const char* f : {" 1", " 2", "GG", "ZZ"})
        c.execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, 1)"), {key++, f});
    // The array order matters: an item finds its room by position, so room n has to stand at index
    // n - 1 and have key n.
    struct Room {
        int key, siage;
        const char *floor, *no, *name, *count;
        double area, perimeter, wall;
    } rooms[] = {{1, 11, " 1", "   1", "事務室", "1", 20, 18, 45}, {2, 11, " 1", "   2", "会議室", "2", 10, 13, 32.5},
                 {3, 11, " 2", "   1", "事務室", " ", 20, 18, 45}, {4, 11, "GG", "   1", "外壁", "1", 0, 0, 80},
                 {5, 12, " 1", "   5", "機械室", "1", 15, 16, 40}};
    for (const Room& r : rooms)
        c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, 個所, 床面積, 周長, "
                                 "壁面積) VALUES ('D1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {r.key, r.key, r.siage, r.floor, r.no, r.name, r.count, r.area, r.perimeter, r.wall});
    // Room 2 lists code 010 twice with quantity 5, so a query that merges equal rows would lose
    // one. It also has 065 before 020, so insertion order cannot pass for print order.
    const Item items[] = {{1, 1, "010", 20, "1"}, {1, 2, "020", 18, "1"}, {1, 3, "030", 45, "1"},  {1, 4, "040", 20, "1"},
                          {1, 5, "050", 18, "1"}, {2, 1, "010", 5, "1"},  {2, 2, "010", 5, "1"},   {2, 3, "065", 10, "1"},
                          {2, 4, "020", 13, "1"}, {2, 5, "A1", 99, "1"},  {2, 6, "030", 32.5, "0"}, {3, 1, "010", 20, "1"},
                          {4, 1, "030", 80, "1"}, {5, 1, "010", 15, "1"}, {5, 2, "030", 40, "1"}};
    int seq = 1;
    for (const Item& i : items) {
        const Room& r = rooms[i.room - 1];
        // キー１ and キー２ tie this row to its detail lines in O_仕上拾Ｄ９ written below. The running D9seq
        // keeps even the two equal items of room 2 apart.
        c.execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                 "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１, キー２) VALUES (0, ?, ?, ?, '  ', ?, ?, '0000000001', ?, ?, ?)"),
                  {seq++, r.siage, r.floor, r.no, i.part, i.qty, i.room, i.key});
        // Two detail lines per item make a plain join return every item twice, 30 rows for 15
        // items. The second line is flagged "0" throughout, so an item expected as "1" shows that
        // a single line with documents is enough. The 030 item of room 2 has "0" on both and must
        // come out as "0".
        for (int line = 1; line <= 2; ++line)
            c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 資料有無) VALUES ('D9', ?, ?, ?, ?)"),
                      {i.room, i.key, line, line == 1 ? i.siryo : "0"});
    }
}

// The tests of this class take the database as their parameter, and newDatabase() gives each run
// one to fill.
class ShikakuRows : public testsupport::DbTest {};

TEST_P(ShikakuRows, EachItemOfARoomOnceInPrintOrder)
{
    auto c = newDatabase();
    fill(*c);
    Args a;
    std::vector<Row> rows = ReadRows(*c, a);
    QStringList got;
    // The single arg() fills %1 with the class, then the call with several strings fills %2 to %6
    // in one pass, so a percent sign in the data would not be taken for a placeholder.
    for (const Row& r : rows)
        got << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(r.siageKbn).arg(r.floor.trimmed(), r.roomNo.trimmed(), r.partCode,
                                                                        Value(r.quantity.toDouble()).toDisplayText(), r.siryo);
    // Fourteen of the 15 items: the wall of exterior room GG is left out. The order is class,
    // floor, room, part code, which moves 065 of room 2 behind its 030 and puts A1 last.
    EXPECT_EQ(got, (QStringList{"11 1 1 010 20 1", "11 1 1 020 18 1", "11 1 1 030 45 1", "11 1 1 040 20 1", "11 1 1 050 18 1",
                                "11 1 2 010 5 1", "11 1 2 010 5 1", "11 1 2 020 13 1", "11 1 2 030 32.5 0", "11 1 2 065 10 1",
                                "11 1 2 A1 99 1", "11 2 1 010 20 1", "12 1 5 010 15 1", "12 1 5 030 40 1"}));
    // By type (floor mode 2) the exterior room is there too.
    a.floorMode = 2;
    rows = ReadRows(*c, a);
    EXPECT_EQ(rows.size(), 15u);
    // One class.
    a = Args{};
    // The fresh Args drops floor mode 2 from the step before, so only the class filter acts. Class
    // 12 holds just the floor and the wall of the machine room.
    a.siageKbn = 12;
    EXPECT_EQ(ReadRows(*c, a).size(), 2u);
    // The class names.
    const auto names = ReadClassNames(*c);
    EXPECT_EQ(names.value(QStringLiteral("11")), QStringLiteral("一般"));
    EXPECT_EQ(names.value(QStringLiteral("12")), QStringLiteral("倉庫/機械"));
}

TEST_P(ShikakuRows, PartFamiliesOfTheTableAndOfTheSheet)
{
    auto c = newDatabase();
    fill(*c);
    bool found = false;
    const reports::PartFamilies f = reports::PartFamilies::read(*c, &found);
    EXPECT_TRUE(found);
    using reports::PartFamily;
    // Both ends of a range, codes inside one, 070 beyond the last, and codes that are no number. "
    // 12" is read as 12 despite its leading blank and so falls in the floor range 010 to 019.
    struct Case {
        const char* part;
        std::optional<PartFamily> family;
    } cases[] = {{"010", PartFamily::Floor},   {"019", PartFamily::Floor},   {"020", PartFamily::Skirting},
                 {"035", PartFamily::Wall},    {"040", PartFamily::Ceiling}, {"065", PartFamily::Ceiling},
                 {"055", PartFamily::Cornice}, {"070", std::nullopt},        {"A1", std::nullopt},
                 {"", std::nullopt},           {" 12", PartFamily::Floor}};
    for (const Case& k : cases) {
        EXPECT_EQ(f.tableFamily(QString::fromUtf8(k.part)), k.family) << k.part;
        // The ranges of the fixture do not overlap, so here the sheet's list holds at most one
        // family and must agree with the table's answer.
        const std::vector<PartFamily> sheet = f.sheetFamilies(QString::fromUtf8(k.part));
        EXPECT_EQ(sheet.empty() ? std::nullopt : std::optional(sheet.front()), k.family) << k.part;
        EXPECT_LE(sheet.size(), 1u) << k.part;
    }
    // Overlapping ranges: the table tries each family's two ranges in the
    // order floor, skirting, wall, ceiling, cornice; the sheet takes the
    // first of the first ranges, else every second range that holds it.
    reports::PartFamilies overlap;
    // The index picks the range, 0 for the first and 1 for the second; ranges not set here keep
    // their defaults. Code 025 shows the difference: the table reaches Floor's second range, 25 to
    // 25, before it looks at Skirting, whereas the sheet goes through all first ranges beforehand
    // and stops at Skirting's. Code 076 is in no first range, so the sheet returns both second
    // ranges that hold it.
    overlap.setRange(PartFamily::Wall, 0, {15, 35});
    overlap.setRange(PartFamily::Floor, 1, {25, 25});
    overlap.setRange(PartFamily::Skirting, 1, {70, 79});
    overlap.setRange(PartFamily::Cornice, 1, {75, 79});
    struct Overlap {
        const char* part;
        std::optional<PartFamily> table;
        std::vector<PartFamily> sheet;
    } overlaps[] = {{"015", PartFamily::Floor, {PartFamily::Floor}},
                    {"025", PartFamily::Floor, {PartFamily::Skirting}},
                    {"032", PartFamily::Wall, {PartFamily::Wall}},
                    {"072", PartFamily::Skirting, {PartFamily::Skirting}},
                    {"076", PartFamily::Skirting, {PartFamily::Skirting, PartFamily::Cornice}},
                    {"080", std::nullopt, {}}};
    for (const Overlap& k : overlaps) {
        EXPECT_EQ(overlap.tableFamily(QString::fromUtf8(k.part)), k.table) << k.part;
        EXPECT_EQ(overlap.sheetFamilies(QString::fromUtf8(k.part)), k.sheet) << k.part;
    }
    // Without the row: the defaults.
    c->execute(QStringLiteral("DELETE FROM 資料数量設定"));
    // found is still true from the first read, so the call has to set it to false itself. The
    // defaults keep 055 as cornice but have no range for 065, which was a ceiling only through the
    // deleted row.
    const reports::PartFamilies d = reports::PartFamilies::read(*c, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(d.tableFamily(QStringLiteral("055")), PartFamily::Cornice);
    EXPECT_TRUE(d.sheetFamilies(QStringLiteral("065")).empty());
}

TEV_DB_TEST_SUITE(ShikakuRows);

// The services of a run that formats the report instead of showing it.
using Services = testsupport::FakeReportServices;

// Runs the whole report against a work file on disk. The report gets the file's path, not a
// connection, and its output lands in the fake services, where the tests inspect pages and
// messages.
class ShikakuReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = dir.filePath(QStringLiteral("WKQ80_比較.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fill(*c);
        // Closed before any test starts, because the report opens the file by itself from the path
        // in its arguments.
        c->close();
        ctx.services = &services;
    }
    // The cells are positional. Cell 0 is the class filter, with "0" for all classes, cell 1 the
    // start page and cell 3 the CSV path. All five must be present, or the run ends with the
    // bad-parameters message.
    mdlACT::ReportArgs args(const QString& csv = {}) const
    {
        return {work, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"),
                {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), csv, QStringLiteral("0")}};
    }
    QTemporaryDir dir;
    QString work;
    Services services;
    mdlACT::RunContext ctx;
};

QString golden(const QString& name) { return QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QLatin1Char('/') + name; }

// Compares raw bytes, with the files opened without text translation, so line ends count too. With
// TEV_REPORT_WRITE_GOLDEN set the golden is first rewritten from the bytes at hand, and the
// comparison then reads back what was just written.
void expectGoldenBytes(const QByteArray& bytes, const QString& name)
{
    QFile g(golden(name));
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && g.open(QIODevice::WriteOnly)) {
        g.write(bytes);
        g.close();
    }
    ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(bytes.toStdString(), g.readAll().toStdString()) << name.toStdString();
}

TEST_F(ShikakuReport, PagesMatchTheGolden)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    Entry entry;
    entry.ActMain(ctx, args());
    ASSERT_EQ(services.previews, 1);
    ASSERT_EQ(services.pages.count(), 2); // a page per class
    const QString pdf = dir.filePath(QStringLiteral("shikaku.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, services.pages, kDocumentName));
    // Keeps a copy for viewing, since the temporary directory goes away with the fixture.
    // QFile::copy does not overwrite, so an older shikaku.pdf in that folder stays as it is.
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/shikaku.pdf"));
    const QString text = testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    expectGoldenBytes(text.toUtf8(), QStringLiteral("shikaku_pdf.txt"));
    // mid(2) drops the two heading lines pdffonts prints, leaving one line per font. The list must
    // not be empty, or the loop below would pass without checking a font.
    const QStringList fonts = testsupport::runTool(pdffonts, {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts)
        EXPECT_TRUE(line.contains(QStringLiteral("IPA")) && line.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes")))
            << line.toStdString();
    EXPECT_TRUE(services.box.calls().empty());
}

TEST_F(ShikakuReport, ACompletePrintAndAStartPageNumberThePages)
{
    // A start page.
    mdlACT::ReportArgs a = args();
    // The start page numbers the first page, so the two class pages become 7 and 8.
    a.cells[1] = QStringLiteral("7");
    Entry().ActMain(ctx, a);
    ASSERT_EQ(services.pages.count(), 2);
    // Returns the first drawn text that starts with PAGE-, or an empty string if the page has
    // none, which then fails the comparison.
    auto pageText = [](const platform::report::Page& p) {
        for (const auto& op : p.ops)
            if (op.lines.join(QString()).startsWith(QStringLiteral("PAGE-")))
                return op.lines.join(QString());
        return QString();
    };
    EXPECT_EQ(pageText(services.pages.page(0)), QStringLiteral("PAGE-   7"));
    EXPECT_EQ(pageText(services.pages.page(1)), QStringLiteral("PAGE-   8"));
    // A complete print from page 5.
    mdlACT::ActPrintRpt_Template collector(ctx);
    // With a collector set, the pages are gathered there. Numbering begins at IssikiStartPage, and
    // the run moves IssikiLastPage on by the pages it adds: 4 before, two pages numbered 5 and 6,
    // so 6 afterwards.
    ctx.collector = &collector;
    ctx.IssikiFlg = 1;
    ctx.IssikiStartPage = 5;
    ctx.IssikiLastPage = 4;
    Entry().ActMain(ctx, args());
    EXPECT_EQ(collector.pages().count(), 2);
    EXPECT_EQ(ctx.IssikiLastPage, 6);
    EXPECT_EQ(pageText(collector.pages().page(0)), QStringLiteral("PAGE-   5"));
    // The collector is local to this test while ctx belongs to the fixture and outlives it, so the
    // pointer is cleared before it would dangle.
    ctx.collector = nullptr;
}

TEST_F(ShikakuReport, OneCsvFilePerClass)
{
    const QString csv = dir.filePath(QStringLiteral("out/比較表.csv"));
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    // The path is given both in the context and in the argument cell.
    ctx.CsvFileName = csv;
    Entry().ActMain(ctx, args(csv));
    EXPECT_EQ(services.previews, 0);
    EXPECT_TRUE(services.box.calls().empty());
    const QStringList files = QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    // The class name goes between the base name and the extension, joined by an underscore, and
    // the slash in 倉庫/機械 turns into one as well. No file with the plain name 比較表.csv may appear.
    EXPECT_EQ(files, (QStringList{"比較表_一般.csv", "比較表_倉庫_機械.csv"}));
    for (const auto& [file, name] : {std::pair{"比較表_一般.csv", "shikaku_class11.csv"}, {"比較表_倉庫_機械.csv", "shikaku_class12.csv"}}) {
        QFile f(dir.filePath(QStringLiteral("out/") + QString::fromUtf8(file)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        expectGoldenBytes(bytes, QString::fromUtf8(name));
    }
}

TEST_F(ShikakuReport, NoRowsNoOutputAndBadArguments)
{
    mdlACT::ReportArgs a = args();
    // No room has class 99. An empty result ends the run quietly, with neither a preview nor a
    // message.
    a.cells[0] = QStringLiteral("99");
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.previews, 0);
    EXPECT_TRUE(services.box.calls().empty());
    // Four cells are left, one too few, and this time the user is told.
    a.cells.removeLast();
    Entry().ActMain(ctx, a);
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, mdlACT::kBadParameters);
    // Clears the message just checked, so that the count of one below belongs to the missing
    // database alone.
    services.box.clear();
    Entry().ActMain(ctx, {dir.filePath(QStringLiteral("none.Q80")), QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("1"),
                          {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("0")}});
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, QStringLiteral("データベースを開くことができません。"));
    // Each of the nine characters is replaced by an underscore of its own, so the length stays the
    // same. A name of dots only, which would mean a directory, collapses to a single underscore.
    EXPECT_EQ(FileNamePart(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")), QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
    EXPECT_EQ(FileNamePart(QStringLiteral("..")), QStringLiteral("_"));
}

} // namespace

} // namespace shikaku_test
