// The name-master list: the detail line (codes, groups, name splits), the
// paging of one table and of all tables, the arguments, and the rows read
// from a name master on both backends.
#include "reports/name_master_list.h"

#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "common/progress.h"
#include "common/sjis_text.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "projects/run_window_recorder.h"
#include "support/dbtest.h"
#include "support/report_services.h"
#include "support/tools.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace name_master_list_test {

using namespace modMeisho;
using platform::report::Report;

namespace {

// The services of a run that formats the list instead of showing it.
using FormatOnly = testsupport::FakeReportServices;

// A line of a one-level table: the group codes and names are three blanks, the same value the
// tests give the previous codes at the start of a table.
NameLine plain(const QString& code, const QString& name)
{
    const QString b = QStringLiteral("   ");
    return {b, b, b, b, QStringLiteral("000"), code, name, name};
}

// A line of a table with groups. The 科目 code k is passed twice, once for the group and once as the
// first part of the item's own code.
NameLine item(const QString& s, const QString& k, const QString& code, const QString& name)
{
    return {s, QStringLiteral("種目") + s, k, QStringLiteral("科目") + k, k, code, name, name};
}

// The texts printed on a page in the column that starts at `left` (twips
// from the control's left edge in its section), top to bottom.
QStringList column(const platform::report::Page& page, int left)
{
    // Positions on the page include the 1020 twips at which the section starts, so they are added
    // to `left`. The match is exact: a control moved by one twip gives an empty list.
    QStringList out;
    for (const auto& op : page.ops)
        if (op.kind == platform::report::DrawOp::Kind::Text && int(op.box.left()) == 1020 + left)
            out << op.lines.join(QString());
    return out;
}

// The left of the upper name (fld名称3): inside the rule at 5107.
constexpr int kName3 = 5107 + 15;

// The detail lines of a page: the name column (fld名称3).
QStringList names(const platform::report::Page& page) { return column(page, kName3); }

// The ruled detail lines of a page (the rule under each line, empty or not).
int lines(const platform::report::Page& page)
{
    // Only the two x positions are compared, start 1020 and end 11405, so vertical rules and
    // shorter lines are not counted.
    int n = 0;
    for (const auto& op : page.ops)
        if (op.kind == platform::report::DrawOp::Kind::Line && int(op.points[0].x()) == 1020 &&
            int(op.points[1].x()) == 1020 + 10385)
            ++n;
    return n;
}

QString title(const platform::report::Page& page)
{
    // value(0) gives an empty string when the page has no text in this column, so a missing title
    // fails the comparison instead of reading past the list.
    return column(page, 213).value(0);
}

// The order of the members matters: they are built from top to bottom and destroyed in reverse.
// The report works on *events, so events has to exist before it and outlive it.
struct ListRun {
    mdlACT::RunContext ctx;
    std::unique_ptr<clsPrintMeisho> events;
    std::unique_ptr<Report> report;
    ListRun(const Request& r, std::array<std::vector<NameLine>, 12> kinds)
        : events(std::make_unique<clsPrintMeisho>(ctx, r, std::move(kinds))),
          report(std::make_unique<Report>(apPrintMeisho(), *events))
    {
        // The whole list is formatted in the constructor, so page() and count() can be used as
        // soon as the object exists. No services are set in ctx for this.
        report->run();
    }
    const platform::report::Page& page(int i) const { return report->pages().page(i); }
    int count() const { return report->pages().count(); }
};

} // namespace

TEST(NameMasterListLine, CodesGroupsAndNameSplits)
{
    // Numeric codes lose their leading zeros and are filled with blanks on the left: 05 at width 2
    // gives " 5". Letters keep a blank in front even when that cuts them, so AB at width 2 gives "
    // A".
    struct Case {
        const char* what;
        QString code;
        int width;
        QString printed;
    } codes[] = {
        {"numeric 種目 code", QStringLiteral("05"), 2, QStringLiteral(" 5")},
        {"letters", QStringLiteral("AB"), 3, QStringLiteral(" AB")},
        {"letters cut to the width", QStringLiteral("AB"), 2, QStringLiteral(" A")},
        {"zeros dropped", QStringLiteral("007"), 3, QStringLiteral("  7")},
        {"longer code keeps its first three", QStringLiteral("1234"), 3, QStringLiteral("123")},
        {"blanks", QStringLiteral("   "), 3, QStringLiteral("   ")},
    };
    for (const auto& c : codes)
        EXPECT_EQ(printedCode(c.code, c.width), c.printed) << c.what;

    // 材料 and 摘要: the split after byte 32 moves left over a double-byte character.
    const QString a31 = QString(31, u'a');
    QString left, right;
    // s3 and k3 carry the group codes of the line before from call to call. MeiM_MeisaiSet
    // compares the new line with them and updates them, so the same two variables must be passed
    // for consecutive lines.
    QString s3 = QStringLiteral("   "), k3 = s3;
    // The name has 31 single-byte letters, four double-byte characters and a z, 40 bytes in all.
    // Byte 32 would be the first half of あ, so the upper part ends after 31 bytes and あ starts the
    // lower one.
    Detail d = MeiM_MeisaiSet(item(QStringLiteral("01"), QStringLiteral("101"), QStringLiteral("001"),
                                   a31 + QStringLiteral("あいうえ") + QStringLiteral("z")),
                              NameTable::Zairyo, s3, k3);
    EXPECT_EQ(d.name3, a31);
    EXPECT_EQ(d.name4, QStringLiteral("あいうえz"));
    EXPECT_EQ(d.code1, QStringLiteral(" 1"));
    EXPECT_EQ(d.name1, QStringLiteral("種目01"));
    EXPECT_EQ(d.code2, QStringLiteral("101"));
    EXPECT_EQ(d.code3, QStringLiteral("  1"));
    // The same 種目 and 科目 on the next line: both left empty.
    d = MeiM_MeisaiSet(item(QStringLiteral("01"), QStringLiteral("101"), QStringLiteral("002"), QStringLiteral("b")),
                       NameTable::Zairyo, s3, k3);
    EXPECT_TRUE(d.code1.isEmpty() && d.name1.isEmpty() && d.code2.isEmpty() && d.name2.isEmpty());
    // A name that fits the upper part leaves the lower part empty.
    EXPECT_EQ(d.name3, QStringLiteral("b"));
    EXPECT_TRUE(d.name4.isEmpty());

    // Other tables: 20 and 20 bytes, never a broken character.
    struct Split {
        QString name, upper, lower;
    } splits[] = {
        {QString(25, u'x'), QString(20, u'x'), QString(5, u'x')},
        {QString(19, u'x') + QStringLiteral("あ") + QString(30, u'y'), QString(19, u'x'),
         QStringLiteral("あ") + QString(18, u'y')},
        {QStringLiteral("壁"), QStringLiteral("壁"), QString()},
    };
    s3 = k3 = QStringLiteral("   "); // a new table starts with the codes cleared
    // In the second case あ would take bytes 20 and 21, so the upper part stops at 19. The lower
    // part then holds あ and 18 y, which is 20 bytes, and the last 12 y are not printed.
    for (const auto& c : splits) {
        d = MeiM_MeisaiSet(plain(QStringLiteral("010"), c.name), NameTable::Bui, s3, k3);
        EXPECT_EQ(d.name3, c.upper) << c.name.toStdString();
        EXPECT_EQ(d.name4, c.lower) << c.name.toStdString();
        // The limit counts Shift-JIS bytes, where a double-byte character takes two, not the
        // characters of the QString.
        EXPECT_LE(kyotu::SjisLenB(d.name4), 20);
        EXPECT_TRUE(d.code1.isEmpty() && d.code2.isEmpty()); // one-level tables print no groups
    }
}

TEST(NameMasterListPages, OneTableOf49NamesAndItsGroupsAfterThePageBreak)
{
    std::array<std::vector<NameLine>, 12> kinds;
    // Table numbers start at 1 and the array at 0, hence the subtraction. All 49 names share one
    // 種目 and one 科目, so only the page break can make the group codes print again.
    for (int i = 1; i <= 49; ++i)
        kinds[size_t(meisho::tableNumber(NameTable::Zairyo) - 1)].push_back(
            item(QStringLiteral("05"), QStringLiteral("101"), QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')),
                 QStringLiteral("材料%1").arg(i)));
    Request r;
    r.table = NameTable::Zairyo;
    ListRun run(r, kinds);
    ASSERT_EQ(run.count(), 2);
    EXPECT_EQ(title(run.page(0)), QStringLiteral("名称マスターリスト　（材料名称）"));
    // A page holds 48 detail lines, so name 49 is alone on the second page.
    EXPECT_EQ(names(run.page(0)).size(), 48);
    EXPECT_EQ(names(run.page(1)), QStringList{QStringLiteral("材料49")});
    // With a single table the last page stops after its last name and is not filled up with empty
    // ruled lines.
    EXPECT_EQ(lines(run.page(1)), 1);
    // The 種目 (code 05 as " 5") and 科目 on the first line of each page only.
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(column(run.page(p), 15), QStringList{QStringLiteral(" 5")}) << p;
        EXPECT_EQ(column(run.page(p), 2400), QStringList{QStringLiteral("101")}) << p;
    }
    EXPECT_EQ(column(run.page(1), 8675).value(0), QStringLiteral("ＮＯ．      2"));
    const QDate today = QDate::currentDate();
    // Month and day are filled with a blank to two places, not with a zero: 5 January 2026 prints
    // as "2026年 1月 5日".
    EXPECT_EQ(column(run.page(0), 8051).value(0),
              QStringLiteral("%1年%2月%3日").arg(today.year(), 4).arg(today.month(), 2).arg(today.day(), 2));
}

TEST(NameMasterListPages, AllTablesInListOrderEachOnItsOwnPages)
{
    // Kind numbers of the all-tables list: 1 種目 ... 6 内外, 7 区分 (empty),
    // 11 材料, 12 摘要 (empty).
    std::array<std::vector<NameLine>, 12> kinds;
    kinds[0] = {item(QStringLiteral("01"), QStringLiteral("   "), QStringLiteral("   "), QString())};
    kinds[0][0].name1 = kinds[0][0].name2 = QString();
    // Kinds 7 and 12 are left out here and stay empty, one in the middle of the list and one at
    // its end, because the two are printed differently.
    for (int n : {2, 3, 4, 5, 6, 8, 9, 10})
        kinds[size_t(n - 1)] = {plain(QStringLiteral("001"), QStringLiteral("名%1").arg(n))};
    // A full page shows that no extra empty page follows when the names end exactly at the page
    // break.
    for (int i = 1; i <= 48; ++i) // exactly one page
        kinds[10].push_back(item(QStringLiteral("01"), QStringLiteral("101"), QStringLiteral("%1").arg(i),
                                 QStringLiteral("z%1").arg(i)));
    Request r; // no table: all of them
    ListRun run(r, kinds);
    QStringList titles;
    for (int p = 0; p < run.count(); ++p)
        titles << title(run.page(p)).mid(11).chopped(1);
    EXPECT_EQ(titles, QStringList({QStringLiteral("種目名称"), QStringLiteral("部分名称"), QStringLiteral("科目名称"),
                                   QStringLiteral("部位名称"), QStringLiteral("集計名称"), QStringLiteral("内外名称"),
                                   QStringLiteral("区分名称"), QStringLiteral("ﾀｲﾌﾟ名称"), QStringLiteral("部屋名称"),
                                   QStringLiteral("場所名称"), QStringLiteral("材料名称"), QStringLiteral("摘要名称")}));
    // A table's page runs to 48 ruled lines; an empty table prints a page of empty lines.
    EXPECT_EQ(lines(run.page(1)), 48);
    // Page index 1 is kind 2, whose single name stands on the first of the 48 ruled lines.
    EXPECT_EQ(names(run.page(1)), QStringList{QStringLiteral("名2")});
    EXPECT_TRUE(names(run.page(6)).isEmpty());
    EXPECT_EQ(lines(run.page(6)), 48);
    EXPECT_EQ(lines(run.page(10)), 48);
    EXPECT_EQ(names(run.page(10)).last(), QStringLiteral("z48"));
    // 摘要 is empty like 区分, but no table follows it, so its page is not filled up and has one ruled
    // line instead of 48.
    EXPECT_EQ(lines(run.page(11)), 1); // the list ends with the last table
    // The 8-point names of 材料 against the 9 points of the others.
    auto nameSize = [&](int p) {
        // Only the 材料 names of this test start with z, so the search finds a size on their page
        // and returns 0 on the others.
        for (const auto& op : run.page(p).ops)
            if (op.kind == platform::report::DrawOp::Kind::Text && int(op.box.left()) == 1020 + kName3 &&
                op.lines.join(QString()).startsWith(u'z'))
                return op.pixelSize;
        return 0;
    };
    // Sizes are in twips like the positions, 20 to the point, so 8 points are 160.
    EXPECT_EQ(nameSize(10), 8 * 20);
}

// One page of the list as a PDF read back with `pdftotext -layout`: each
// code inside its column, clear of the rules, and each name of its full
// width beside it (the date of the header masked).
TEST(NameMasterListPages, OnePageAsPdfTextKeepsCodesAndNamesInTheirColumns)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    std::array<std::vector<NameLine>, 12> kinds;
    auto& zairyo = kinds[size_t(meisho::tableNumber(NameTable::Zairyo) - 1)];
    const QString shumoku = QStringLiteral("内装仕上工事（一般部）");   // 22 bytes
    const QString kamoku = QStringLiteral("床仕上げ・巾木・壁面工事");   // 24 bytes
    // The first name has 25 double-byte characters, 50 bytes. The upper line takes 16 of them,
    // ending between the two ｍ of ２ｍｍ, and the other nine go to the lower line.
    const QString names[] = {QStringLiteral("ビニル床タイル　３００角　厚２ｍｍ　ホモジニアス品"), // split after 32 bytes
                             QStringLiteral("ソフト巾木 H60"), QStringLiteral("石膏ボード 12.5mm")};
    for (int i = 0; i < 3; ++i)
        zairyo.push_back({QStringLiteral(" 05"), shumoku, QStringLiteral("101"), kamoku, QStringLiteral("101"),
                          QStringLiteral("%1").arg(i + 1, 3, 10, QChar(u'0')), names[i], names[i]});
    // The last row changes the 科目 from 101 to 102 under the same 種目, so one group code changes in
    // the middle of the page while the other stays.
    zairyo.push_back({QStringLiteral(" 05"), shumoku, QStringLiteral("102"), QStringLiteral("壁"), QStringLiteral("102"),
                      QStringLiteral("120"), QStringLiteral("クロス"), QStringLiteral("クロス")});
    Request r;
    r.table = NameTable::Zairyo;
    ListRun run(r, kinds);
    ASSERT_EQ(run.count(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("names.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, run.report->pages(), QStringLiteral("名称マスタリスト")));
    QProcess p;
    // The "-" as output file sends the text to standard output, from which it is read below.
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    const QDate today = QDate::currentDate();
    // The mask has as many characters as the printed date, so the text after it keeps its column
    // whatever the day of the run.
    text.replace(QStringLiteral("%1年%2月%3日").arg(today.year(), 4).arg(today.month(), 2).arg(today.day(), 2),
                 QStringLiteral("yyyy年mm月dd日"));
    // Only the first lines matter: the rest of the page is empty rules.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Lines of blanks only become empty strings, so their number of blanks does not count in the
    // comparison. The other lines keep their leading blanks, which show the columns.
    QStringList head;
    for (const QString& l : lines.mid(0, 12))
        head << (l.trimmed().isEmpty() ? QString() : l);
    text = head.join(QLatin1Char('\n'));
    QFile golden(QStringLiteral(TEV_REPORT_GOLDEN_DIR "/name_master_list_pdf.txt"));
    // With the variable set, the expected text is written anew from this run. The file is closed
    // at once because the same QFile is opened again for reading below, so such a run compares the
    // text with itself.
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && golden.open(QIODevice::WriteOnly))
        golden.write(text.toUtf8()), golden.close();
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());
}

TEST(NameMasterListArgs, MissingShortAndUnknownTable)
{
    platform::ScriptedMessages box;
    // Three refusals, each with one message: no fields at all, too few fields (four), and a table
    // number of 13, which is out of range although there are enough fields.
    EXPECT_FALSE(MeiM_Args({}, box));
    EXPECT_FALSE(MeiM_Args(QStringList{QStringLiteral("(local)"), {}, {}, QStringLiteral("3")}, box));
    EXPECT_FALSE(MeiM_Args(QStringList{QStringLiteral("(local)"), {}, {}, QStringLiteral("13"), {},
                                       QStringLiteral("0"), {}, {}},
                           box));
    ASSERT_EQ(box.calls().size(), 3u);
    EXPECT_EQ(box.calls()[0].text, mdlACT::kNoParameters);
    EXPECT_EQ(box.calls()[1].text, mdlACT::kBadParameters);
    EXPECT_EQ(box.calls()[2].text, mdlACT::kBadParameters);
    // The fourth field is the table number, the sixth the partial flag, then come the 種目 and 科目
    // codes. The numbering is not that of the list order: 摘要 is 9 here but the twelfth table of
    // the complete list.
    const auto r = MeiM_Args(QStringList{QStringLiteral("(local)"), {}, {}, QStringLiteral("9"), QStringLiteral("摘要名"),
                                         QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("101"), {}},
                             box);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->table, NameTable::Tekiyo);
    EXPECT_TRUE(r->partial);
    EXPECT_EQ(r->kamoku, QStringLiteral("101"));
    // A blank table number is accepted: the request comes back, but without a table, which stands
    // for all tables.
    EXPECT_FALSE(MeiM_Args(QStringList{QStringLiteral("(local)"), {}, {}, QStringLiteral(" "), {}, QStringLiteral("0"),
                                       {}, {}},
                           box)
                     ->table);
}

namespace {

class NameMasterListDb : public testsupport::DbTest {
protected:
    std::unique_ptr<platform::db::Connection> c;
    // The block given to setUpMadeOnce fills the master database. When the call returns false the
    // test is left without a connection; otherwise c is opened on "master".
    void SetUp() override
    {
        // The name master's tables and rows, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("name-master-list"), [this] {
                c = newDatabase(QStringLiteral("master"));
                for (const auto& t : schema::nameMasterTables())
                    c->createTable(t);
                // The rows are inserted out of code order, so a sorted result comes from the query
                // and not from the insertion. Levels a table does not use hold zeros. 科目 101
                // exists under both 種目, with different names.
                const char* rows[][5] = {
                    {"種目名称", "02", "000", "000", "外装"}, {"種目名称", "01", "000", "000", "内装"},
                    {"科目名称", "01", "102", "000", "壁"},   {"科目名称", "01", "101", "000", "床"},
                    {"科目名称", "02", "101", "000", "屋根"}, {"材料名称", "01", "101", "002", "m2"},
                    {"材料名称", "01", "101", "001", "m1"},   {"材料名称", "01", "102", "001", "x"},
                    {"材料名称", "02", "101", "001", "r"},    {"部位名称", "00", "000", "020", "壁"},
                    {"部位名称", "00", "000", "010", "床"},
                };
                // The table name is put into the statement text, since a parameter cannot stand
                // for a table; the codes and the name are bound as values.
                for (const auto& r : rows)
                    c->execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', ?, ?, ?, ?)")
                                   .arg(QString::fromUtf8(r[0])),
                               {QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3]),
                                QString::fromUtf8(r[4])});
                // Closes the connection used for filling before the made database is copied; the
                // test opens its own below.
                c.reset();
            }))
            return;
        c = connect(QStringLiteral("master"));
    }
    // Puts a row into one string, "種目 code and name|科目 code and name|the two code parts|name", so
    // that a whole result can be compared as a list. Without `partial` the codes s and k stay
    // empty.
    QStringList read(NameTable t, bool partial = false, const QString& s = {}, const QString& k = {})
    {
        Request r;
        r.table = t;
        r.partial = partial;
        r.shumoku = s;
        r.kamoku = k;
        QStringList out;
        for (const auto& l : MeiM_KindOpen(*c, t, r))
            out << QStringLiteral("%1 %2|%3 %4|%5 %6|%7").arg(l.shumokuCode, l.shumokuName, l.kamokuCode, l.kamokuName,
                                                              l.code1, l.code2, l.name1);
        return out;
    }
};

} // namespace

TEST_P(NameMasterListDb, RowsOfEachKindOfTableAndThePartialPrints)
{
    // Seven blanks are a three-blank code, the separator of the format and a three-blank name.
    const QString none = QStringLiteral("       "); // a part the table does not have: two blank fields
    EXPECT_EQ(read(NameTable::Shumoku), QStringList({QStringLiteral("01 内装|") + none + u'|' + none + QStringLiteral("|   "),
                                                     QStringLiteral("02 外装|") + none + u'|' + none + QStringLiteral("|   ")}));
    // Only the 科目 of 種目 01 come back, 101 before 102 although 102 was inserted first. Without the
    // partial flag the next check gets all three.
    EXPECT_EQ(read(NameTable::Kamoku, true, QStringLiteral("01")),
              QStringList({QStringLiteral("01 内装|101 床|") + none + QStringLiteral("|   "),
                           QStringLiteral("01 内装|102 壁|") + none + QStringLiteral("|   ")}));
    EXPECT_EQ(read(NameTable::Kamoku).size(), 3);
    EXPECT_EQ(read(NameTable::Zairyo, true, QStringLiteral("01"), QStringLiteral("101")),
              QStringList({QStringLiteral("01 内装|101 床|101 001|m1"), QStringLiteral("01 内装|101 床|101 002|m2")}));
    // With an empty 科目 code the partial print is limited by the 種目 alone, so the items of both 101
    // and 102 are listed.
    EXPECT_EQ(read(NameTable::Zairyo, true, QStringLiteral("01")).size(), 3);
    // The name of a 科目 depends on both codes: 101 is 屋根 under 種目 02 but 床 under 01.
    EXPECT_EQ(read(NameTable::Zairyo).last(), QStringLiteral("02 外装|101 屋根|101 001|r"));
    EXPECT_EQ(read(NameTable::Bui), QStringList({none + u'|' + none + QStringLiteral("|000 010|床"),
                                                 none + u'|' + none + QStringLiteral("|000 020|壁")}));
    // A partial print's code is a value, never SQL.
    EXPECT_TRUE(read(NameTable::Kamoku, true, QStringLiteral("01' OR '1'='1")).isEmpty());
}

TEST_P(NameMasterListDb, PrintShowsTheListOnlyWhenRowsWereFound)
{
    auto sys = newDatabase(QStringLiteral("sys"));
    for (const auto& t : schema::basicInfoOptionTables())
        if (t.name == QStringLiteral("オプション"))
            sys->createTable(t);
    // The option row names the database that holds the name master; MeiM_Print opens it through
    // s.openDatabase, which here connects to the one made in SetUp.
    sys->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ) VALUES ('master')"));
    app::AppState s;
    // AppState gets a plain pointer, so `sys` keeps the ownership and has to live as long as the
    // prints run.
    s.cnSystem = sys.get();
    s.serverName = QStringLiteral("(local)");
    s.openDatabase = [this](const QString& name) { return connect(name); };
    FormatOnly services;
    // Each print gets a new context but the same services, so the previews and messages add up
    // over the calls.
    auto print = [&](const QStringList& f) {
        mdlACT::RunContext ctx;
        ctx.services = &services;
        return MeiM_Print(ctx, s, f);
    };
    const QString server = QStringLiteral("(local)");
    // The wait window stands while the rows are read.
    auto wait = std::make_shared<RecordingRunWindow>();
    progress::installWindows({wait, nullptr, nullptr});
    EXPECT_TRUE(print({server, {}, {}, QStringLiteral("8"), QStringLiteral("材料名"), QStringLiteral("0"), {}, {}, {}}));
    // Takes the recording window out again before the next prints, so that `seen` holds the steps
    // of this one run.
    progress::installWindows({});
    EXPECT_EQ(wait->seen, (QStringList{QStringLiteral("印刷処理"), QStringLiteral("データ　抽出中"), QStringLiteral("closed")}));
    EXPECT_EQ(services.pages.count(), 1);
    EXPECT_EQ(services.toolbar, mdlACT::ReportServices::Toolbar::Exit);
    // 場所 has no rows: the print returns false and shows nothing, which is why the preview count
    // below is 2 after three calls.
    EXPECT_FALSE(print({server, {}, {}, QStringLiteral("10"), QStringLiteral("場所名"), QStringLiteral("0"), {}, {}, {}}));
    // The complete list counts as found when some of its tables have rows. Only four have here,
    // yet it prints 12 pages, one for each table.
    EXPECT_TRUE(print({server, {}, {}, QStringLiteral(" "), {}, QStringLiteral("0"), {}, {}, {}}));
    EXPECT_EQ(services.pages.count(), 12);
    EXPECT_EQ(services.previews, 2);
    // An empty table is no error, so up to here no message was shown, not even for 場所.
    EXPECT_TRUE(services.box.calls().empty());

    sys->execute(QStringLiteral("UPDATE オプション SET 名称ﾏｽﾀｰ = 'nowhere'"));
    // From here the opening fails with an exception. MeiM_Print has to catch it, show one message
    // and return false instead of passing it on to the caller.
    s.openDatabase = [](const QString&) -> std::unique_ptr<platform::db::Connection> {
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("no such database"));
    };
    EXPECT_FALSE(print({server, {}, {}, QStringLiteral("8"), {}, QStringLiteral("0"), {}, {}, {}}));
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, QStringLiteral("データベースを開くことが出来ません。"));
}

TEV_DB_TEST_SUITE(NameMasterListDb);

} // namespace name_master_list_test
