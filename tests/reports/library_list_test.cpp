// The list of a finish-list file: the rows of three lines worked by hand
// under each switch (separator rows, place-name rows, specification rows,
// codes printed once per page and finish, the rule under a part's end and
// under row 36), specification rows running on to the next page with the
// codes repeated, the cells of a line row, the cells the dialog builds, and
// the lines, name tables and part lists read from a library on both
// backends.
#include "reports/library_list.h"
#include "reports/ui/data_slist_print.h"

#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/report_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace library_list_test {

using namespace PrintSaglstf;
using platform::Value;
using platform::report::Report;

namespace {

constexpr int kLeft = 737, kFirstRow = 1134 + 1215, kRow = 225;

struct FormatOnly : testsupport::FakeReportServices {
    FormatOnly()
    {
        pagesFromPrint = true;
    }
};

// The text of the detail field at `left` on row `row` (from 1) of a page;
// "<none>" when the row prints nothing there.
QString cell(const platform::report::Page& page, int left, int row, int top = 15)
{
    for (const auto& op : page.ops)
        if (op.kind == platform::report::DrawOp::Kind::Text && int(op.box.left()) == kLeft + left
            && int(op.box.top()) == kFirstRow + (row - 1) * kRow + top)
            return op.lines.join(QString());
    return QStringLiteral("<none>");
}
QString finishName(const platform::report::Page& p, int row) { return cell(p, 3472, row); }
QString specName(const platform::report::Page& p, int row) { return cell(p, 6591, row); }
QString partCode(const platform::report::Page& p, int row) { return cell(p, 90, row, 10); }
QString finishCode(const platform::report::Page& p, int row) { return cell(p, 2510, row, 10); }

bool ruled(const platform::report::Page& page, int row)
{
    const int y = kFirstRow + (row - 1) * kRow + 217;
    for (const auto& op : page.ops)
        if (op.kind == platform::report::DrawOp::Kind::Line && int(op.points[0].y()) == y
            && int(op.points[1].y()) == y && int(op.points[0].x()) == kLeft && int(op.points[1].x()) == kLeft + 15188)
            return true;
    return false;
}

QString pad(const QString& s, int n) { return s.leftJustified(n, u' '); }

// Three lines: floor 001 finish 1 with two specification lines and a
// continuation line with a place name, then wall 002 finish 12 with one.
Data threeLines()
{
    Data d;
    d.tables.tani = {{"1", "m2  "}, {"2", pad(QStringLiteral("ｍ２本"), 4)}};
    d.tables.kamoku = {{"012", pad(QStringLiteral("内装工事"), 40)}, {"020", pad(QStringLiteral("金属工事"), 40)}};
    d.tables.bui = {{"001", pad(QStringLiteral("床"), 40)}, {"002", pad(QStringLiteral("壁"), 40)}};
    d.tables.kigo = {{"A", "020"}};
    Line l1;
    l1.listPart = QStringLiteral("001");
    l1.listFinish = QStringLiteral("0000000001");
    l1.tablePart = QStringLiteral("001");
    l1.finishName = QStringLiteral("フローリング");
    l1.specName = QStringLiteral("t=12");
    l1.unit = QStringLiteral("1");
    l1.factor = QStringLiteral("  1500");
    l1.breaks = 2;
    l1.kamoku = QStringLiteral("012");
    l1.shukei = QStringLiteral(" 1");
    l1.shiryo = QStringLiteral("1");
    l1.gosei = 1;
    l1.specNames[0] = QStringLiteral("規格2");
    l1.specNames[1] = QStringLiteral("規格3");
    Line l2;
    l2.listPart = QStringLiteral("   ");
    l2.listFinish = QStringLiteral("          ");
    l2.tablePart = QStringLiteral("001");
    l2.place = QStringLiteral("下地");
    l2.finishName = QStringLiteral("合板");
    l2.unit = QStringLiteral("2");
    l2.breaks = 0;
    l2.kamoku = QStringLiteral("A");
    Line l3;
    l3.listPart = QStringLiteral("002");
    l3.listFinish = QStringLiteral("0000000012");
    l3.tablePart = QStringLiteral("002");
    l3.place = QStringLiteral("北面");
    l3.finishName = QStringLiteral("塗装");
    l3.factor = QStringLiteral("   120");
    d.lines = {l1, l2, l3};
    return d;
}

struct ListRun {
    mdlACT::RunContext ctx;
    std::unique_ptr<clsPrintSaglstf> events;
    std::unique_ptr<Report> report;
    ListRun(const Request& r, const Data& d)
        : events(std::make_unique<clsPrintSaglstf>(ctx, r, d)), report(std::make_unique<Report>(apPrintSaglstf(), *events))
    {
        report->run();
    }
    const platform::report::Page& page(int i) const { return report->pages().page(i); }
};

} // namespace

TEST(LibraryListRows, ThreeLinesUnderEachSwitch)
{
    const Data d = threeLines();
    const struct {
        std::uint8_t kikaku, basyo;
        QStringList names; // the finish-name column of rows 1 to 8
    } cases[] = {
        {1, 0, {"　フローリング", " ", " ", "　合板", " ", "北面", "　塗装", " "}},
        {0, 0, {"　フローリング", "　合板", " ", "北面", "　塗装", " ", " ", " "}},
        {1, 1, {"　フローリング", " ", " ", "下地", "　合板", " ", "北面", "　塗装"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kikaku) * 10 + c.basyo);
        Request r;
        r.kikaku = c.kikaku;
        r.basyo = c.basyo;
        r.date = QStringLiteral("2026年12月19日");
        r.startPage = 3;
        ListRun run(r, d);
        ASSERT_EQ(run.report->pages().count(), 1);
        const auto& p = run.page(0);
        QStringList names;
        for (int row = 1; row <= 8; ++row)
            names << finishName(p, row);
        EXPECT_EQ(names, c.names);
        // Every row of the page is printed; the last page is filled to 36.
        EXPECT_EQ(finishName(p, 36), QStringLiteral(" "));
        EXPECT_TRUE(ruled(p, 36));
    }

    // Specification lines and base-material place names only on the main line.
    Request r;
    r.kikaku = 1;
    r.date = QStringLiteral("2026年12月19日");
    r.startPage = 3;
    ListRun run(r, d);
    const auto& p = run.page(0);
    // The header: report name, date, page from the first page number.
    const auto header = [&](int left) {
        for (const auto& op : p.ops)
            if (op.kind == platform::report::DrawOp::Kind::Text && int(op.box.left()) == kLeft + left && op.box.top() < kFirstRow)
                return op.lines.join(QString());
        return QString();
    };
    EXPECT_EQ(header(0), QStringLiteral("（仕上　仕上リスト）"));
    EXPECT_EQ(header(11680), QStringLiteral("2026年12月19日"));
    EXPECT_EQ(header(14402), QStringLiteral("PAGE-   3"));
    // Row 1: the line with every cell.
    EXPECT_EQ(partCode(p, 1), QStringLiteral("001   "));
    EXPECT_EQ(cell(p, 496, 1).trimmed(), QStringLiteral("床"));
    EXPECT_EQ(finishCode(p, 1), QStringLiteral("         1"));
    EXPECT_EQ(specName(p, 1), QStringLiteral("t=12"));
    EXPECT_EQ(cell(p, 1913, 1), QStringLiteral("合成"));
    EXPECT_EQ(cell(p, 13976, 1), QStringLiteral(" "));
    EXPECT_EQ(cell(p, 9709, 1), QStringLiteral("m2"));
    EXPECT_EQ(cell(p, 10346, 1), QStringLiteral("1.500"));
    EXPECT_EQ(cell(p, 11319, 1), QStringLiteral("2"));
    EXPECT_EQ(cell(p, 11835, 1).trimmed(), QStringLiteral("内装工事"));
    EXPECT_EQ(cell(p, 14805, 1), QStringLiteral("1"));
    EXPECT_EQ(cell(p, 14415, 1), QStringLiteral("1"));
    // Rows 2 and 3: its specification lines, nothing else.
    EXPECT_EQ(specName(p, 2), QStringLiteral("規格2"));
    EXPECT_EQ(specName(p, 3), QStringLiteral("規格3"));
    EXPECT_EQ(partCode(p, 2), QStringLiteral(" "));
    EXPECT_EQ(finishCode(p, 3), QStringLiteral(" "));
    // Row 4: the continuation line, its codes not repeated; the unit's name
    // cut to two characters, the cost item through its symbol.
    EXPECT_EQ(partCode(p, 4), QStringLiteral(" "));
    EXPECT_EQ(finishCode(p, 4), QStringLiteral(" "));
    EXPECT_EQ(cell(p, 9709, 4), QStringLiteral("ｍ２"));
    EXPECT_EQ(cell(p, 10346, 4), QStringLiteral(" "));
    EXPECT_EQ(cell(p, 11319, 4), QStringLiteral(" "));
    EXPECT_EQ(cell(p, 11835, 4).trimmed(), QStringLiteral("金属工事"));
    // Row 5: the separator before the next part, ruled; row 6 the place
    // name with the new codes; row 7 the line.
    EXPECT_EQ(finishName(p, 5), QStringLiteral(" "));
    EXPECT_TRUE(ruled(p, 5));
    EXPECT_EQ(partCode(p, 6), QStringLiteral("002   "));
    EXPECT_EQ(finishCode(p, 6), QStringLiteral("        12"));
    EXPECT_EQ(finishCode(p, 7), QStringLiteral(" "));
    EXPECT_EQ(cell(p, 9709, 7), QStringLiteral("  "));
    EXPECT_EQ(cell(p, 10346, 7), QStringLiteral("0.120"));
    EXPECT_EQ(cell(p, 11835, 7), QStringLiteral(" "));
    // Row 8 follows the data: blank and not ruled.
    EXPECT_FALSE(ruled(p, 4));
    EXPECT_FALSE(ruled(p, 8));
}

// A line with forty specification lines: rows 2 to 36 hold 規格2 to 規格36,
// the next page goes on with 規格37 under the repeated codes, and the data
// ends there on row 5.
TEST(LibraryListRows, SpecificationRowsRunOnToTheNextPage)
{
    Data d = threeLines();
    d.lines.resize(1);
    for (int n = 2; n <= 41; ++n)
        d.lines[0].specNames[size_t(n - 2)] = QStringLiteral("規格%1").arg(n);
    // A long name prints small beside its specification rows.
    d.lines[0].finishName = QString(21, QChar(0x3042)); // 42 bytes
    Request r;
    r.kikaku = 1;
    ListRun run(r, d);
    ASSERT_EQ(run.report->pages().count(), 2);
    const auto& first = run.page(0);
    EXPECT_EQ(specName(first, 2), QStringLiteral("規格2"));
    EXPECT_EQ(specName(first, 36), QStringLiteral("規格36"));
    EXPECT_TRUE(ruled(first, 36));
    const auto& second = run.page(1);
    EXPECT_EQ(specName(second, 1), QStringLiteral("規格37"));
    EXPECT_EQ(partCode(second, 1), QStringLiteral("001   "));
    EXPECT_EQ(finishCode(second, 1), QStringLiteral("         1"));
    EXPECT_EQ(partCode(second, 2), QStringLiteral(" "));
    EXPECT_EQ(specName(second, 5), QStringLiteral("規格41"));
    EXPECT_EQ(specName(second, 6), QStringLiteral(" "));
    EXPECT_EQ(specName(second, 36), QStringLiteral(" "));
    std::vector<int> sizes; // the finish name on rows 1 and 2, in twips
    for (const auto& op : first.ops)
        if (op.kind == platform::report::DrawOp::Kind::Text && int(op.box.left()) == kLeft + 3472
            && (int(op.box.top()) == kFirstRow + 15 || int(op.box.top()) == kFirstRow + kRow + 15))
            sizes.push_back(op.pixelSize);
    EXPECT_EQ(sizes, (std::vector<int>{4 * 20, 4 * 20}));
}

TEST(LibraryListRows, CellsOfALineRow)
{
    const Data d = threeLines();
    mdlACT::RunContext ctx;
    clsPrintSaglstf rows(ctx, Request{}, d);
    const struct {
        const char* stored;
        const char* shown;
    } factors[] = {{"  1500", "1.500"}, {"   120", "0.120"}, {"      ", " "}, {"", " "}, {"999999", "999.999"}};
    for (const auto& f : factors)
        EXPECT_EQ(clsPrintSaglstf::factorText(QString::fromLatin1(f.stored)), QString::fromUtf8(f.shown)) << f.stored;
    EXPECT_EQ(clsPrintSaglstf::factorText(Value::null()), QStringLiteral(" "));
    EXPECT_EQ(clsPrintSaglstf::breaksText(Value::null()), QStringLiteral(" "));
    EXPECT_EQ(clsPrintSaglstf::breaksText(0), QStringLiteral(" "));
    EXPECT_EQ(clsPrintSaglstf::breaksText(3), QStringLiteral("3"));
    Line l;
    for (const auto& [stored, shown] : std::initializer_list<std::pair<const char*, const char*>>{
             {" 12", "内装工事"}, {"A", "金属工事"}, {"B", ""}, {"000", ""}, {"999", ""}}) {
        l.kamoku = QString::fromLatin1(stored);
        EXPECT_EQ(rows.kamokuText(l).trimmed(), QString::fromUtf8(shown)) << stored;
    }
    l.kamoku = Value::null();
    EXPECT_EQ(rows.kamokuText(l), QStringLiteral(" "));
    l.unit = QStringLiteral("9");
    EXPECT_EQ(rows.unitText(l), QStringLiteral("  "));

    // The dialog's cells.
    EXPECT_EQ(DateCell(true, "2026", "1", "5", 0), QStringLiteral("2026年 1月 5日"));
    EXPECT_EQ(DateCell(true, "2026", "12", "19", 1), QStringLiteral("2026／12／19"));
    EXPECT_EQ(DateCell(true, "2026", "2", "30", 2), QStringLiteral(" "));
    EXPECT_EQ(DateCell(false, "2026", "1", "5", 0), QStringLiteral(" "));
    EXPECT_EQ(RangeCell(std::nullopt, QStringLiteral("ZZZ")), QStringLiteral("ZZZ"));
    EXPECT_EQ(RangeCell(QStringLiteral("  1  床"), QStringLiteral("   ")), QStringLiteral("001"));
    EXPECT_EQ(RangeCell(QStringLiteral("     　　　"), QStringLiteral("ZZZ")), QStringLiteral("   "));
}

namespace {

class LibraryListDb : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        lib_ = newDatabase(QStringLiteral("Q80_仕上ﾘｽﾄﾌｧｲﾙ"));
        schema::createDatabase(*lib_, schema::systemDatabase(schema::kFinishListFileTemplate)->def);
        names_ = newDatabase(QStringLiteral("Q80_名称ﾏｽﾀｰ"));
        schema::createDatabase(*names_, schema::systemDatabase(schema::kNameMasterTemplate)->def);
        units_ = newDatabase(QStringLiteral("Q80_単位ﾏｽﾀｰ"));
        schema::createDatabase(*units_, schema::systemDatabase(schema::kUnitMaster)->def);
        symbols_ = newDatabase(QStringLiteral("Q80_科目記号"));
        schema::createDatabase(*symbols_, schema::systemDatabase(schema::kCostItemSymbols)->def);
        for (auto* c : {names_.get(), units_.get(), symbols_.get()})
            for (const char* t : {"部位名称", "科目名称", "単位ﾏｽﾀｰ", "科目記号"})
                if (c->tableExists(QString::fromUtf8(t)))
                    c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        names_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES "
                                       "('A', '00', '000', '001', '床'), ('A', '00', '000', '002', '壁')"));
        names_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES "
                                       "('A', '20', '012', '000', '内装工事')"));
        units_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'm2', '1')"));
        symbols_->execute(QStringLiteral("INSERT INTO 科目記号 (科目記号, 科目ｺｰﾄﾞ, 科目名称) VALUES ('A', '012', '内装')"));
        const QString line = QStringLiteral(
            "INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, "
            "仕上名称, 単位, 振替科目) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1', ?)");
        const struct {
            int key, eda;
            const char *part, *finish, *listPart, *listFinish, *name, *kamoku;
        } lines[] = {
            {1, 1, "002", "0000000001", "002", "0000000001", "壁仕上", "012"},
            {2, 2, "001", "0000000001", "   ", "          ", "下地", "A"},
            {3, 1, "001", "0000000001", "001", "0000000001", "床仕上", "012"},
            {4, 1, "003", "0000000001", "003", "0000000001", "天井", "012"},
        };
        for (const auto& l : lines)
            lib_->execute(line, {l.key, l.key, l.eda, l.part, l.finish, l.listPart, l.listFinish, QString::fromUtf8(l.name),
                                 l.kamoku});
        // The floor's first line has one extra specification line, stored twice.
        for (int i = 0; i < 2; ++i)
            lib_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) "
                                         "VALUES ('001', '0000000001', 1, '規格二')"));
    }
    Sources sources() { return {lib_.get(), names_.get(), units_.get(), symbols_.get()}; }
    std::unique_ptr<platform::db::Connection> lib_, names_, units_, symbols_;
};

} // namespace

TEST_P(LibraryListDb, LinesOfTheRangeAndTheNameTables)
{
    platform::ScriptedMessages box;
    Request r;
    r.partFrom = QStringLiteral("001");
    r.partTo = QStringLiteral("002");
    const auto d = DataOpen(sources(), r, box);
    ASSERT_TRUE(d.has_value());
    QStringList got;
    for (const Line& l : d->lines)
        got << l.tablePart + u'|' + l.finishName + u'|' + l.specNames[0];
    EXPECT_EQ(got, (QStringList{"001|床仕上|規格二", "001|下地|", "002|壁仕上|"}));
    EXPECT_EQ(Tables::find(d->tables.bui, QStringLiteral("002")).value_or(QString()).trimmed(), QStringLiteral("壁"));
    EXPECT_EQ(Tables::find(d->tables.kigo, QStringLiteral("A")), QStringLiteral("012"));
    EXPECT_TRUE(box.calls().empty());

    // The dialog's part lists: the list parts and the blank entry.
    EXPECT_EQ(FillPartLists(*lib_, names_.get()),
              (QStringList{"  1  床", "  2  壁", "  3  　　　", "     　　　"}));
    EXPECT_EQ(Opt_Read(nullptr).kikaku, 0);

    // The print: shown once; a range with no line shows nothing and says nothing.
    FormatOnly services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    const QStringList cells = {"srv", "", " ", "1", "001", "002", "1", "0", "1"};
    EXPECT_TRUE(PrintMain(ctx, sources(), cells));
    EXPECT_EQ(services.previews, 1);
    ASSERT_EQ(services.pages.count(), 1);
    EXPECT_EQ(specName(services.pages.page(0), 2), QStringLiteral("規格二"));
    EXPECT_EQ(cell(services.pages.page(0), 11835, 3).trimmed(), QStringLiteral("内装工事")); // symbol A
    QStringList none = cells;
    none[4] = none[5] = QStringLiteral("009");
    EXPECT_TRUE(PrintMain(ctx, sources(), none));
    EXPECT_EQ(services.previews, 1);
    EXPECT_TRUE(services.box.calls().empty());
    // To the printer.
    QStringList printer = cells;
    printer[3] = QStringLiteral("0");
    EXPECT_TRUE(PrintMain(ctx, sources(), printer));
    EXPECT_EQ(services.printed.size(), 1u);
    // Its progress window opens for the page laid out and stays while it prints.
    EXPECT_EQ(services.progressStarts, QStringList{QStringLiteral("仕上リストファイル　印刷中 1")});
    EXPECT_EQ(services.progressOpenAtPrint, std::vector<bool>{true});
    EXPECT_EQ(services.progressEnds, 1);

    // Without the symbols' database the print says so and shows nothing.
    Sources missing = sources();
    missing.symbols = nullptr;
    EXPECT_FALSE(PrintMain(ctx, missing, cells));
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, QStringLiteral("データベースを開くことができません。"));
    EXPECT_FALSE(PrintMain(ctx, sources(), QStringList{"srv", ""}));
    EXPECT_EQ(services.box.calls().back().text, mdlACT::kBadParameters);
}

// The dialog through its widgets: the switches the basic information sets,
// the part lists, a range from the blank entry to the end, a date, and the
// print run by Ｏ Ｋ with the dialog left open for the next one.
TEST_P(LibraryListDb, TheDialogBuildsTheCellsAndPrints)
{
    auto kihon = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
    schema::createDatabase(*kihon, schema::systemDatabase(schema::kBasicInfoDatabase)->def);
    kihon->execute(QStringLiteral("DELETE FROM オプションＶ３"));
    kihon->execute(QStringLiteral("INSERT INTO オプションＶ３ (キー, V3_Opt_2) VALUES (1, 1)"));
    FormatOnly services;
    Data_SList_Print dialog(QStringLiteral("srv"), sources(), kihon.get(), services);
    EXPECT_TRUE(dialog.Option8->isChecked()); // 規格行を出力する
    EXPECT_TRUE(dialog.Option5->isChecked()); // 主仕上行の場所名称のみ
    EXPECT_TRUE(dialog.Option4->isChecked()); // 画面
    EXPECT_EQ(dialog.Text11->text(), QStringLiteral("1"));
    EXPECT_FALSE(dialog.Combo1->isEnabled());
    ASSERT_EQ(dialog.Combo1->count(), 4);
    EXPECT_EQ(dialog.Combo1->itemText(0), QStringLiteral("  1  床"));
    QStringList expected = {"srv", "", " ", "1", "   ", "ZZZ", "1", "0", "1"};
    EXPECT_EQ(dialog.cells(), expected);

    dialog.Check1->setChecked(true);
    EXPECT_TRUE(dialog.Combo1->isEnabled());
    dialog.Combo2->setCurrentIndex(0);
    dialog.Combo1->setCurrentIndex(1);
    emit dialog.Combo1->activated(1); // the second part chosen: the last part follows it
    EXPECT_EQ(dialog.Combo2->currentIndex(), 1);
    dialog.Check19->setChecked(true);
    dialog.Text3->setText(QStringLiteral("2026"));
    dialog.Text7->setText(QStringLiteral(" 3"));
    dialog.Text8->setText(QStringLiteral(" 1"));
    dialog.Combo4->setCurrentIndex(2);
    dialog.Text11->setText(QStringLiteral("5"));
    expected = QStringList{"srv", "", "2026． 3． 1", "1", "002", "002", "1", "0", "5"};
    EXPECT_EQ(dialog.cells(), expected);
    dialog.Command1->click();
    EXPECT_EQ(services.previews, 1);
    ASSERT_EQ(services.pages.count(), 1);
    EXPECT_EQ(finishName(services.pages.page(0), 1), QStringLiteral("　壁仕上"));
    // The start page typed (5) numbers the first page.
    QStringList texts;
    for (const auto& op : services.pages.page(0).ops)
        if (op.kind == platform::report::DrawOp::Kind::Text)
            texts << op.lines.join(QString());
    EXPECT_TRUE(texts.contains(QStringLiteral("PAGE-   5"))) << texts.join(u'|').toStdString();
    dialog.Command1->click();
    EXPECT_EQ(services.previews, 2);

    // Without a server name nothing is printed.
    Data_SList_Print nameless(QString(), sources(), nullptr, services);
    nameless.Command1->click();
    EXPECT_EQ(services.previews, 2);
    ASSERT_FALSE(services.box.calls().empty());
    EXPECT_EQ(services.box.calls().back().text, QStringLiteral("サーバー名取得エラー"));
}

TEV_DB_TEST_SUITE(LibraryListDb);

} // namespace library_list_test
