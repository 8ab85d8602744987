// The cost-item summary on a summary worked by hand: the rows and the range
// of the query on both backends; the lines of the plain form band by band
// (an item of two rows in parentheses with its 計, a 99998 row without one,
// the headings, a node on a new page, bands 43 and 44 at a page end); the
// texts of the columns; the pages against reviewed goldens with the IPA
// fonts embedded, overall and by floor; a complete print numbered on; the
// remarks linked to the by-part summary's pages.
#include "kamoku_fixture.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/cost_item/kamoku_entry.h"
#include "reports/cost_item/kamoku_format.h"
#include "reports/cost_item/kamoku_layout.h"
#include "reports/cost_item/number_format.h"
#include "support/dbtest.h"
#include "support/report_services.h"
#include "support/tools.h"

#include <QFile>
#include <gtest/gtest.h>

#include <optional>
#include <map>

namespace kamoku_test {

// Texts shown as they read in the failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace PrintPKamoku;
using platform::Value;
using platform::db::Connection;

namespace {

class KamokuRows : public testsupport::DbTest {};

// Arguments of the plain overall form: range open at both ends (-1), first quantity (0), remarks
// as stored (0). Tests change single fields from here.
Args overall()
{
    Args a;
    a.rangeFirst = a.rangeLast = QStringLiteral("-1");
    a.level = 7;
    a.quantityChoice = QStringLiteral("0");
    a.remarkMode = QStringLiteral("0");
    a.buiNameSiji = QStringLiteral("1");
    return a;
}

// One database serves the whole test, so each step builds on the UPDATEs before it: the row joined
// at 出力順 8 stays out of the later counts, and the range codes stay in 印刷情報 when only the arguments
// change.
TEST_P(KamokuRows, LeavesInOrderJoinedRowsOutAndTheRange)
{
    auto c = newDatabase();
    kamoku_fixture::fill(*c);
    Args a = overall();
    std::vector<Row> rows = ReadRows(*c, a, GetKamokuRange(*c, a));
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].code[1], QStringLiteral("010"));
    // insertRow() writes no split flags, so these values come from the row's node: 1 for 床仕上, 0
    // for 壁仕上.
    EXPECT_EQ(rows[0].naigaiSyukei, QStringLiteral("1"));
    EXPECT_EQ(rows[5].code[1], QStringLiteral("020"));
    EXPECT_EQ(rows[5].naigaiSyukei, QStringLiteral("0"));
    EXPECT_TRUE(rows[7].listCode.isNull());
    EXPECT_EQ(rows[3].specOrder, 1);
    EXPECT_EQ(ReadSymbolConversion(*c), 1);
    EXPECT_EQ(ReadNodes(*c, a).size(), 3u);

    // A joined finish's rows (結合フラグ 2) are left out.
    c->execute(QStringLiteral("UPDATE 科目別集計 SET 結合フラグ = 2 WHERE 出力順 = 8"));
    EXPECT_EQ(ReadRows(*c, a, {}).size(), 7u);

    // A range from 001/020: the second node only; codes of levels 1 and 2.
    a.rangeFirst = a.rangeLast = QStringLiteral("001");
    // The arguments say 001 alone; the 020 that narrows the range comes from 印刷情報.
    c->execute(QStringLiteral("UPDATE 印刷情報 SET 科目別集計表範囲科目S1 = '001', 科目別集計表範囲科目S2 = '020', "
                              "科目別集計表範囲科目E1 = '001', 科目別集計表範囲科目E2 = '020'"));
    OrderRange r = GetKamokuRange(*c, a);
    // The bounds are the 出力順 of nodes, not of rows: 壁仕上 is node 3. Its rows carry 6, 7 and 8, and
    // 8 is joined, which leaves two.
    EXPECT_EQ(r.start, 3);
    EXPECT_EQ(r.end, 3);
    EXPECT_EQ(ReadRows(*c, a, r).size(), 2u);
    // A code no node has leaves that bound open.
    c->execute(QStringLiteral("UPDATE 印刷情報 SET 科目別集計表範囲科目S2 = '999'"));
    r = GetKamokuRange(*c, a);
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.end, 3);
    // "-1": no bound.
    a.rangeFirst = QStringLiteral("-1");
    // rangeLast is still 001 and its end code still fits a node, yet end becomes 0: a -1 in
    // rangeFirst opens both ends.
    r = GetKamokuRange(*c, a);
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.end, 0);

    // By floor: the floor table under its own nodes.
    Args f = overall();
    f.byFloor = true;
    rows = ReadRows(*c, f, GetKamokuRange(*c, f));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].code[2], QStringLiteral("001"));
    // Rows follow their floor before their own 出力順: the 2F row has 2 and still comes after the 1F
    // row with 3.
    EXPECT_EQ(rows[2].code[2], QStringLiteral("002"));
}

TEV_DB_TEST_SUITE(KamokuRows);

// ---------------------------------------------------------------- lines

class StaticNames : public HeadingNames {
public:
    // Compares the code as a number, so 1 and 001 give the same name. An unknown code gives no
    // name rather than an empty one.
    std::optional<QString> naigai(const QString& code) const override
    {
        const int n = code.trimmed().toInt();
        if (n == 1)
            return QStringLiteral("内部");
        if (n == 2)
            return QStringLiteral("外部");
        return std::nullopt;
    }
    std::optional<QString> kubun(const QString& code) const override
    {
        return code.trimmed().toInt() == 11 ? std::optional<QString>(QStringLiteral("一般")) : std::nullopt;
    }
};

// Builds in memory the kind of row ReadRows() delivers, so the lines can be tested without a
// database. It must keep in step with insertRow() and with the nodes of fill(): conv2 is twice
// conv, and of the two nodes 010 is the split one.
Row rowOf(const kamoku_fixture::SummaryRow& s)
{
    Row r;
    r.code = {QStringLiteral("001"), QString::fromUtf8(s.node2), QStringLiteral("000"), QStringLiteral("000"),
              QStringLiteral("000"), QStringLiteral("000")};
    r.order = s.order;
    r.seq = s.seq;
    r.saimoku = QString::fromUtf8(s.saimoku);
    r.specOrder = s.specOrder;
    r.dataKind = s.dataKind;
    // Null and an empty code print differently in CodeText(), so nullptr must not turn into an
    // empty string.
    r.listCode = s.listCode ? Value(QString::fromUtf8(s.listCode)) : Value::null();
    r.siageKbn = QString::fromUtf8(s.siage);
    r.tateguKigo = QString::fromUtf8(s.kigo);
    r.buiName = QString::fromUtf8(s.bui);
    r.bashoName = QString::fromUtf8(s.basho);
    r.siageName = QString::fromUtf8(s.name);
    r.kikakuName = QString::fromUtf8(s.spec);
    r.unitCode = QString::fromUtf8(s.unitCd);
    r.unitName = QString::fromUtf8(s.unit);
    r.biko = QString::fromUtf8(s.biko);
    r.qty = s.qty;
    r.factor = s.factor;
    r.conv = s.conv;
    r.qty2 = s.qty;
    r.factor2 = s.factor;
    r.conv2 = s.conv * 2;
    r.naigaiSy = QString::fromUtf8(s.naigai);
    r.siageSy = QString::fromUtf8(s.siage);
    const bool split = QString::fromUtf8(s.node2) == QStringLiteral("010");
    r.naigaiSyukei = r.siageSyukei = split ? QStringLiteral("1") : QStringLiteral("0");
    return r;
}

std::vector<Node> nodes()
{
    auto node = [](const char* c2, const char* name) {
        Node n;
        n.code = {QStringLiteral("001"), QString::fromUtf8(c2), QStringLiteral("000"), QStringLiteral("000"),
                  QStringLiteral("000"), QStringLiteral("000")};
        n.name = QString::fromUtf8(name);
        return n;
    };
    return {node("000", "建築"), node("010", "床仕上"), node("020", "壁仕上")};
}

using NoServices = testsupport::FakeReportServices;

// The detail bands of a page as texts: the band's visible texts, trimmed,
// left to right, joined by "|".
std::vector<QString> bands(const platform::report::Page& p)
{
    // One map per band, keyed by the left edge, puts the texts in order from left to right however
    // they were drawn. Of two texts with the same left edge in one band, the later one stays.
    std::vector<std::map<double, QString>> cells(kBandsPerPage);
    // The detail starts at 2214 and a band is 202 high: a text with its top at 2640 lies 426 down,
    // which gives index 2, the third band. Texts above 2214 belong to the page head and are passed
    // over.
    const double top = 1134 + 1080;
    for (const auto& op : p.ops) {
        if (op.kind != platform::report::DrawOp::Kind::Text || op.box.top() < top)
            continue;
        const int band = int((op.box.top() - top) / 202);
        const QString t = op.lines.join(QString()).trimmed();
        if (band >= 0 && band < kBandsPerPage && !t.isEmpty())
            cells[size_t(band)][op.box.left()] = t;
    }
    std::vector<QString> out;
    for (const auto& c : cells) {
        QStringList parts;
        for (const auto& [x, t] : c)
            parts << t;
        out.push_back(parts.join(u'|'));
    }
    // Set the variable to see the bands as read, numbered from 1, when expected lines have to be
    // worked out anew.
    if (qEnvironmentVariableIsSet("TEV_DUMP_BANDS"))
        for (size_t i = 0; i < out.size(); ++i)
            fprintf(stderr, "%2zu [%s]\n", i + 1, qPrintable(out[i]));
    return out;
}

// Finds the first text in the page head whose left edge is within 1 of the one given. Tests name a
// heading by its position, such as 135 + 793 for the node's name, so moving one in the layout
// gives an empty string here and a failed comparison. The text is not trimmed.
QString headerText(const platform::report::Page& p, double left)
{
    for (const auto& op : p.ops)
        if (op.kind == platform::report::DrawOp::Kind::Text && op.box.top() < 1134 + 737 && std::abs(op.box.left() - left) < 1)
            return op.lines.join(QString());
    return QString();
}

// Runs the report on rows given in memory; the pages are complete when the constructor returns.
// services goes into ctx before the events object is made from it, and the pages are taken out
// before the local report is destroyed.
struct PlainRun {
    NoServices services;
    mdlACT::RunContext ctx;
    StaticNames names;
    platform::report::PageList pages;
    explicit PlainRun(std::vector<Row> rows, Args a = overall(), std::vector<Node> ns = nodes())
    {
        ctx.services = &services;
        clsPrintPKamoku events(ctx, a, std::move(rows), std::move(ns), 1, names, {});
        platform::report::Report report(apPrintPKamoku(), events);
        report.run();
        pages = report.pages();
    }
};

std::vector<Row> fixtureRows()
{
    std::vector<Row> rows;
    for (const auto& s : kamoku_fixture::kRows)
        rows.push_back(rowOf(s));
    return rows;
}

TEST(KamokuLines, TheFixtureBandByBand)
{
    PlainRun run(fixtureRows());
    ASSERT_EQ(run.pages.count(), 2); // a page per node
    const auto p1 = bands(run.pages.page(0));
    // A place line takes over the item's code, so the row below it starts with 床; the second row
    // has no place and shows the code itself. Quantities in parentheses are parts of the 計: 12.50
    // + 3.25 = 15.75. The 99998 item has two rows as well, but neither parentheses nor a 計. The
    // last text of a row is its seq.
    const std::vector<QString> want1 = {
        "( 内部 )",
        "< 一般 >",
        "10  10         1|事務室",
        "床|ビニル床タイル|t=2.0|(12.50)|m2|1",
        "10  10         1|床|ビニル床タイル|t=2.0|(3.25)|m2|1",
        "＊＊　計　＊＊|15.75|m2",
        "",
        "99998  10         2|床|フローリング|t=15|5.00|m2|2",
        "追加規格",
        "",
        "( 外部 )",
        "< 一般 >",
        "10  10         3|床|磁器質タイル|100角|8.00|m2|3",
    };
    for (size_t i = 0; i < want1.size(); ++i)
        EXPECT_EQ(p1[i], want1[i]) << "band " << i + 1;
    // The rest of the page must be blank, so surplus lines fail too.
    for (size_t i = want1.size(); i < p1.size(); ++i)
        EXPECT_EQ(p1[i], QString()) << "band " << i + 1;
    EXPECT_EQ(headerText(run.pages.page(0), 135 + 793), QStringLiteral("床仕上"));
    EXPECT_EQ(headerText(run.pages.page(1), 135 + 793), QStringLiteral("壁仕上"));
    const auto p2 = bands(run.pages.page(1));
    // 壁仕上 is not split, so its page opens with a row and no headings. The quantity is the
    // converted one, 12.5 × 1.2 = 15.00, with the factor and the calculation beside it.
    EXPECT_EQ(p2[0], QStringLiteral("20  30         1|壁|ＥＰ塗装|15.00|m2|1.200|12.500×  1.200|4"));
    EXPECT_EQ(p2[1], QString());
    EXPECT_EQ(p2[2], QStringLiteral("21  30         2|壁|クロス|40.00|m2|下地共|5"));
    EXPECT_EQ(p2[3], QString());
    // The code cell is blank because A1 is no number and the list code is Null. The symbol AW_1
    // comes out as AW-1.
    EXPECT_EQ(p2[4], QStringLiteral("AW-1|アルミ窓|W1800|2.00|箇所|6"));
}

TEST(KamokuLines, TheSecondQuantityAndTheRemarkModes)
{
    Args a = overall();
    a.quantityChoice = QStringLiteral("1");
    a.remarkMode = QStringLiteral("2");
    std::vector<Row> rows = fixtureRows();
    rows.erase(rows.begin(), rows.begin() + 5);
    PlainRun run(rows, a);
    // rowOf() doubles conv2 alone, so 30.00 and 80.00 show that the second quantity was used,
    // while the calculation 12.500×  1.200 stays the same.
    const auto p = bands(run.pages.page(0));
    // The remark is not printed in mode 2; the second quantity and factor.
    EXPECT_EQ(p[0], QStringLiteral("20  30         1|壁|ＥＰ塗装|30.00|m2|1.200|12.500×  1.200|4"));
    EXPECT_EQ(p[2], QStringLiteral("21  30         2|壁|クロス|80.00|m2|5"));
}

// Rows of one node, single rows numbered from `seq`, each its own item.
std::vector<Row> singles(int count, int seq = 1)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        // Entry 5 has no place and no split, so it fills one band. With a blank between items,
        // item n lies on band 2n - 1, the 21st on 41. The seq must differ, or the rows would merge
        // into one item.
        Row r = rowOf(kamoku_fixture::kRows[5]);
        r.seq = seq + i;
        rows.push_back(r);
    }
    return rows;
}

TEST(KamokuLines, BandsFortyThreeAndFortyFourAtAPageEnd)
{
    // 21 single items fill bands 1 to 41 (a blank between two); the 22nd
    // item's row on band 43 comes after the blank of band 42, and band 44
    // is blank with the bottom rule.
    {
        // Item 22 lands on 2 × 22 - 1 = 43, so item 23 has to open the second page.
        PlainRun run(singles(23));
        ASSERT_EQ(run.pages.count(), 2);
        const auto p = bands(run.pages.page(0));
        EXPECT_TRUE(p[40].endsWith(QStringLiteral("|21")));
        EXPECT_EQ(p[41], QString());
        EXPECT_TRUE(p[42].endsWith(QStringLiteral("|22")));
        EXPECT_EQ(p[43], QString());
        EXPECT_TRUE(bands(run.pages.page(1))[0].endsWith(QStringLiteral("|23")));
    }
    // An item of two rows ending on band 43: its 計 on band 44, the next
    // item on the next page. (A place line first puts the items on even
    // bands.)
    {
        std::vector<Row> rows = singles(20);
        // The place line moves the items down by one: item 20 lies on band 40, the blank on 41,
        // and the two rows added below on 42 and 43.
        rows[0].bashoName = QStringLiteral("廊下");
        Row a = rowOf(kamoku_fixture::kRows[0]);
        // The row joins node 020 with its flags off, because a change of node would start a new
        // page and a split would bring headings. The place is cleared as well, since its line
        // would shift the bands.
        a.code[1] = QStringLiteral("020");
        a.naigaiSyukei = a.siageSyukei = QStringLiteral("0");
        a.bashoName.clear();
        a.seq = 50;
        Row b = a;
        b.conv = 3.25;
        rows.push_back(a);
        rows.push_back(b);
        Row next = rowOf(kamoku_fixture::kRows[5]);
        next.seq = 60;
        rows.push_back(next);
        PlainRun run(rows);
        ASSERT_EQ(run.pages.count(), 2);
        const auto p = bands(run.pages.page(0));
        EXPECT_TRUE(p[39].endsWith(QStringLiteral("|20")));
        EXPECT_EQ(p[40], QString());
        EXPECT_EQ(p[41], QStringLiteral("10  10         1|床|ビニル床タイル|t=2.0|(12.50)|m2|50"));
        EXPECT_EQ(p[42], QStringLiteral("10  10         1|床|ビニル床タイル|t=2.0|(3.25)|m2|50"));
        EXPECT_EQ(p[43], QStringLiteral("＊＊　計　＊＊|15.75|m2"));
        EXPECT_TRUE(bands(run.pages.page(1))[0].endsWith(QStringLiteral("|60")));
    }
    // A heading due on band 43: bands 43 and 44 blank, the heading opens the
    // next page.
    {
        std::vector<Row> rows = singles(21);
        Row h = rowOf(kamoku_fixture::kRows[4]); // outside, split node
        // The row keeps the split flags rowOf() gave it for 010. Under the node of the singles it
        // calls for headings without the page break a new node would bring.
        h.code[1] = QStringLiteral("020");
        h.seq = 70;
        rows.push_back(h);
        PlainRun run(rows);
        ASSERT_EQ(run.pages.count(), 2);
        const auto p = bands(run.pages.page(0));
        // Item 21 is on band 41 and 42 is the blank after it. The two headings and their row take
        // three bands, more than the two left.
        EXPECT_EQ(p[41], QString());
        EXPECT_EQ(p[42], QString());
        EXPECT_EQ(p[43], QString());
        const auto q = bands(run.pages.page(1));
        EXPECT_EQ(q[0], QStringLiteral("( 外部 )"));
        EXPECT_EQ(q[1], QStringLiteral("< 一般 >"));
        EXPECT_TRUE(q[2].endsWith(QStringLiteral("|70")));
    }
}

TEST(KamokuTexts, NumberPatternsCodesAndConversions)
{
    using platform::Currency;
    // Halves go away from zero: 1234567.125 ends in .13 and -2.005 gives -2.01. The double nearest
    // to 2.005 lies just below the half, so the step through Currency matters. A value that rounds
    // to zero loses its sign, as -0.001 gives 0.00, and # prints no leading zero, as in .50.
    struct Case {
        double value;
        const char16_t* pattern;
        const char* want;
    } cases[] = {{12.5, u"####,###,##0.00", "12.50"},     {1234567.125, u"####,###,##0.00", "1,234,567.13"},
                 {0, u"####,###,##0.00", "0.00"},         {-2.005, u"####,###,##0.00", "-2.01"},
                 {1.2, u"##,##0.000", "1.200"},           {12345.6789, u"##,##0.000", "12,345.679"},
                 {12.5, u"#######0.000", "12.500"},       {42, u"####0", "42"},
                 {0.4, u"##0.000", "0.400"},              {0, u"####0", "0"},
                 {-0.001, u"#,0.00", "0.00"},             {123456789.5, u"#,0.00", "123,456,789.50"},
                 {0.5, u"#.00", ".50"},                   {7, u"000,000.0000000", "000,007.0000000"},
                 {-4.9999, u"####0", "-5"}};
    for (const Case& c : cases)
        EXPECT_EQ(reports::FormatNumber(Currency::fromDouble(c.value), c.pattern), QString::fromUtf8(c.want)) << c.value;
    EXPECT_EQ(reports::FormatText(u"10", u"@@@@@"), QStringLiteral("   10"));
    EXPECT_EQ(reports::FormatText(u"123456", u"@@@@@"), QStringLiteral("123456"));
    // bands() trims its texts, so the leading blanks are checked here.
    EXPECT_EQ(QuantityText(Currency::fromDouble(15.75)), QStringLiteral("           15.75"));

    Row r;
    r.saimoku = QStringLiteral("10");
    r.listCode = QStringLiteral("0100000000012");
    // Five places for the 細目, a blank, three for the start of the list code and ten for the rest:
    // 010 becomes 10 after one blank, 0000000012 becomes 12 after eight.
    EXPECT_EQ(CodeText(r), QStringLiteral("   10  10        12"));
    r.saimoku = QStringLiteral("A1");
    r.listCode = Value::null();
    EXPECT_EQ(CodeText(r), QStringLiteral("           ")); // four blanks, one, six
    r.listCode = QStringLiteral("TAT0000000001");
    // TAT is no number and stays as it is. The 細目 A1 leaves four blanks instead of five places, so
    // the text is one shorter than for 10.
    EXPECT_EQ(CodeText(r), QStringLiteral("     TAT         1"));
    // The code cell's pieces are byte pieces of the Shift-JIS text: a
    // double-byte character takes two of the part's three.
    struct CodeCase {
        const char* saimoku;
        std::optional<const char*> list; // nullopt: Null
        const char* want;
    } codes[] = {{"00010", "0100000000012", "   10  10        12"}, {"000", std::nullopt, "    0       "},
                 {"123456", "", "123456 "},                      {" 10", " 10000000005", "   10  10        5"},
                 {"10", "-0100000003", "   10  -1       3"},          {"10", "床10000000001", "   10 床1         1"},
                 {"1A", "0100000000001", "      10         1"}};
    // What follows the first three bytes keeps its own length: the nine of 000000005 print as
    // eight blanks and a 5. 床1 fills three bytes and is no number, so it stays whole. A Null list
    // code gives seven blanks after the 細目, an empty one a single blank.
    for (const CodeCase& c : codes) {
        r.saimoku = QString::fromUtf8(c.saimoku);
        r.listCode = c.list ? Value(QString::fromUtf8(*c.list)) : Value::null();
        EXPECT_EQ(CodeText(r), QString::fromUtf8(c.want)) << c.saimoku << " " << c.list.value_or("Null");
    }

    Args a = overall();
    r.qty = 12.5;
    r.factor = 1.2;
    EXPECT_EQ(ConversionText(r, a), QStringLiteral("12.500×  1.200"));
    // A factor of 0 stands for no conversion. The cell gets one blank, which bands() drops.
    r.factor = 0;
    EXPECT_EQ(ConversionText(r, a), QStringLiteral(" "));
    // 細目 99998 never arms a 計; a 細目 that is no number is an ordinary item.
    EXPECT_TRUE(SaimokuAtMost99997(QStringLiteral("99997")));
    EXPECT_FALSE(SaimokuAtMost99997(QStringLiteral("99998")));
    EXPECT_TRUE(SaimokuAtMost99997(QStringLiteral("AB")));
    EXPECT_TRUE(SaimokuAtMost99997(QString()));
}

TEST(KamokuTexts, PageReferencesOfTheByPartSummary)
{
    Row r;
    r.listCode = QStringLiteral("0100000000001");
    r.siageKbn = QStringLiteral("011");
    mdlACT::BuiPageRefList floor(1), type(1);
    EXPECT_EQ(GetBuiPageRef(floor, type, r), QString());
    // The list code is matched in two pieces, 010 and 0000000001, and the class 011 against 11.
    // Blanks drop out of the heading, wide ones included. The last number is one above the page
    // printed: 6 gives 5頁, with 3 as the column.
    floor.push_back({QStringLiteral("内部集計 一般　　"), QStringLiteral("010"), QStringLiteral("0000000001"), QStringLiteral("11"), 3, 6});
    EXPECT_EQ(GetBuiPageRef(floor, type, r), QStringLiteral("内部集計一般 5頁 3列目"));
    // A match in both lists switches to the short form, floor before type: 6 - 1 with column 3
    // gives P5-3, and 9 - 1 with column 2 gives P8-2.
    type.push_back({QStringLiteral("x"), QStringLiteral("010"), QStringLiteral("0000000001"), QStringLiteral("11"), 2, 9});
    EXPECT_EQ(GetBuiPageRef(floor, type, r), QStringLiteral("(内)区分 P5-3  P8-2"));
    r.siageKbn = QStringLiteral("012");
    EXPECT_EQ(GetBuiPageRef(floor, type, r), QString());
}

// ---------------------------------------------------------------- the run

class KamokuReport : public ::testing::Test {
protected:
    // gtest makes a new fixture object for each test, so each has its own folder and work file and
    // may change the tables. The connection is closed here because a run gets just the path and
    // opens the file itself.
    void SetUp() override
    {
        work = dir.filePath(QStringLiteral("WKQ80_科目.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        kamoku_fixture::fill(*c);
        c->close();
        ctx.services = &services;
    }
    // Cells count by position, and tests overwrite them by index: 0 and 1 hold the range, 2 the
    // first page number, 9 and 10 the floor switch and its title, 15 the CSV path, 17 the remark
    // mode. There are 18, and one fewer is refused. The date is a fixed text, not the clock's, as
    // goldens need.
    mdlACT::ReportArgs args(bool byFloor = false, const QString& remark = QStringLiteral("0")) const
    {
        QStringList c = {QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("000"),
                         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("7"),
                         byFloor ? QStringLiteral("1") : QStringLiteral("0"),
                         byFloor ? QStringLiteral("階別科目別集計表") : QString(), QStringLiteral("1"), QStringLiteral("0"),
                         QStringLiteral("0"), QStringLiteral("0"), QString(), QString(), remark};
        return {work, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"), c};
    }
    QTemporaryDir dir;
    QString work;
    NoServices services;
    mdlACT::RunContext ctx;
};

QString golden(const QString& name) { return QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QLatin1Char('/') + name; }

// With the variable set, the golden is rewritten first and then read back, so the comparison
// passes; without it a missing golden fails. Comparing as std::string lets gtest show which lines
// differ.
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

// Compares the text of a written PDF, not the drawing operations, so the PDF writer and its fonts
// are covered as well. A failed ASSERT ends this helper and not the calling test, which goes on.
void expectPdfGolden(const platform::report::PageList& pages, const QString& dir, const QString& name)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    const QString pdf = dir + QLatin1Char('/') + name + QStringLiteral(".pdf");
    ASSERT_TRUE(platform::report::writePdf(pdf, pages, name));
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    const QString text = testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    expectGoldenBytes(text.toUtf8(), name + QStringLiteral("_pdf.txt"));
    // pdffonts prints two heading lines before its list; mid(2) drops them so they are not checked
    // as fonts.
    const QStringList fonts = testsupport::runTool(pdffonts, {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // With an empty list the loop below would check nothing and pass.
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts)
        EXPECT_TRUE(line.contains(QStringLiteral("IPA")) && line.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes")))
            << line.toStdString();
}

TEST_F(KamokuReport, PlainAndByFloorPagesMatchTheGoldens)
{
    Entry().ActMain(ctx, args());
    ASSERT_EQ(services.previews, 1);
    ASSERT_EQ(services.pages.count(), 2);
    EXPECT_TRUE(services.box.calls().empty());
    expectPdfGolden(services.pages, dir.path(), QStringLiteral("kamoku"));

    // The counter adds up over runs, so it starts again from 0.
    services.previews = 0;
    Entry().ActMain(ctx, args(true));
    ASSERT_EQ(services.previews, 1);
    ASSERT_EQ(services.pages.count(), 2); // a page per floor
    EXPECT_EQ(headerText(services.pages.page(0), 793), QStringLiteral("（仕上　階別科目別集計表）"));
    // Each page is headed by its own floor, the first one too.
    EXPECT_EQ(headerText(services.pages.page(0), 135 + 793), QStringLiteral("床仕上 ／ １階"));
    EXPECT_EQ(headerText(services.pages.page(1), 135 + 793), QStringLiteral("床仕上 ／ ２階"));
    expectPdfGolden(services.pages, dir.path(), QStringLiteral("kamoku_floor"));
}

TEST_F(KamokuReport, ACompletePrintFromPageFiveAndAStartPage)
{
    mdlACT::ReportArgs a = args();
    a.cells[2] = QStringLiteral("7");
    Entry().ActMain(ctx, a);
    ASSERT_EQ(services.pages.count(), 2);
    EXPECT_EQ(headerText(services.pages.page(0), 14288 + 793), QStringLiteral("PAGE-   7"));
    EXPECT_EQ(headerText(services.pages.page(1), 14288 + 793), QStringLiteral("PAGE-   8"));
    mdlACT::ActPrintRpt_Template collector(ctx);
    ctx.collector = &collector;
    // With a collector set, the pages go there and the numbering comes from ctx: args() has 0 in
    // cell 2, yet the first page is 5. IssikiLastPage starts one below that and moves on by the
    // pages added, 4 + 2 = 6.
    ctx.IssikiFlg = 1;
    ctx.IssikiStartPage = 5;
    ctx.IssikiLastPage = 4;
    Entry().ActMain(ctx, args());
    EXPECT_EQ(collector.pages().count(), 2);
    EXPECT_EQ(ctx.IssikiLastPage, 6);
    EXPECT_EQ(headerText(collector.pages().page(0), 14288 + 793), QStringLiteral("PAGE-   5"));
    EXPECT_EQ(headerText(collector.pages().page(1), 14288 + 793), QStringLiteral("PAGE-   6"));
    // collector is local and is destroyed before ctx, so ctx must not keep its address.
    ctx.collector = nullptr;
}

TEST_F(KamokuReport, LinkedRemarksNoRowsAndBadArguments)
{
    // 集計関連付け印刷: the by-part summary's page of the finish item.
    ctx.BuiPageRef.push_back({QStringLiteral("内部集計 一般"), QStringLiteral("010"), QStringLiteral("0000000003"), QStringLiteral("11"), 4, 3});
    // Remark mode 1 prints the links. The entry fits list code 0100000000003, the item with seq 3
    // on band 13, and its last two numbers, 4 and 3, read as column 4 and page 3 - 1 = 2.
    Entry().ActMain(ctx, args(false, QStringLiteral("1")));
    ASSERT_EQ(services.pages.count(), 2);
    EXPECT_TRUE(bands(services.pages.page(0))[12].endsWith(QStringLiteral("|内部集計一般 2頁 4列目|3")));
    EXPECT_TRUE(bands(services.pages.page(0))[3].endsWith(QStringLiteral("|m2|1"))); // no reference: nothing

    // A range without rows: no output, no message.
    {
        auto c = Connection::open(app::JetSettings(work));
        c->execute(QStringLiteral("UPDATE 印刷情報 SET 科目別集計表範囲科目S1 = '002', 科目別集計表範囲科目E1 = '002'"));
        // Node 002 has to exist: a code no node has would leave the bound open, and the rows of
        // 001 would print. With the node there, the range is closed around it and finds no rows.
        c->execute(QStringLiteral("INSERT INTO 科目鑑 (階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 明細区分, "
                                  "出力順) VALUES (1, '002', '000', '000', '000', '000', '000', 1, 9)"));
    }
    services.previews = 0;
    mdlACT::ReportArgs a = args();
    a.cells[0] = a.cells[1] = QStringLiteral("002");
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.previews, 0);
    EXPECT_TRUE(services.box.calls().empty());

    // A CSV file without a comparison project: the message, no file.
    a = args();
    // args() brings back -1, so the 002 still stored in 印刷情報 no longer limits the rows.
    a.cells[15] = dir.filePath(QStringLiteral("k.csv"));
    Entry().ActMain(ctx, a);
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, kCsvOnlyComparison);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("k.csv"))));
    // The calls pile up over runs; clearing them lets the next check expect exactly one.
    services.box.clear();
    // Too few cells; a work file that is not there.
    a = args();
    a.cells.removeLast();
    Entry().ActMain(ctx, a);
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, mdlACT::kBadParameters);
    services.box.clear();
    a = args();
    a.workFile = dir.filePath(QStringLiteral("none.Q80"));
    Entry().ActMain(ctx, a);
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, kDbOpenFailed);
}

} // namespace

} // namespace kamoku_test
