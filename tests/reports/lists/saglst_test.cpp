// The project's finish list over a small print copy: the finishes the
// part range chooses (by the list part code of their first line), the
// rows of a finish (place name, line, specification lines), the codes
// where they change, the rules, 36 rows a page, character finish codes,
// the PDF as pdftotext reads it and the CSV file byte for byte.
#include "app/name_kinds.h"
#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/report/paint.h"
#include "reports/lists/saglst.h"
#include "reports/runtime/runtime.h"
#include "support/pdf_text.h"
#include "support/report_services.h"
#include "support/scripted_messages.h"
#include "support/tools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace saglst_test {

using namespace PrintSaglstB1;
using platform::report::DrawOp;

namespace {

struct Services : testsupport::FakeReportServices {
    Services()
    {
        currentMessages = true;
    }
};

struct LineRow {
    int renban, edaban;
    const char* listPart; // nullptr: Null
    const char* listFinish;
    const char* tablePart;
    const char* tableFinish;
    const char* sumPart;
    const char* place;
    const char* name;
    const char* spec;
    const char* unit;
    const char* factor;
    int breaks;
    const char* furikae;
    const char* kamoku;
};

QString u8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }
platform::Value nullable(const char* s) { return s ? platform::Value(QString::fromUtf8(s)) : platform::Value::null(); }

// A work file with the print copy, the specification lines, the part and
// cost-item names, and a unit master beside it.
class Fixture {
public:
    Fixture()
    {
        path = dir.filePath(QStringLiteral("WKQ80_一覧.Q80"));
        units = dir.filePath(QStringLiteral("Q80_単位ﾏｽﾀｰ.Q80"));
        auto open = [](const QString& file) {
            platform::db::ConnectionSettings cs = app::JetSettings(file);
            cs.createIfMissing = true;
            return platform::db::Connection::open(cs);
        };
        c = open(path);
        for (const auto& t : schema::finishListWorkTables())
            c->createTable(t);
        c->createTable(schema::nameTable(meisho::tableNumber(meisho::NameTable::Bui)));
        c->createTable(schema::nameTable(meisho::tableNumber(meisho::NameTable::Kamoku)));
        for (const auto& t : schema::projectOptionTables())
            if (t.name == QStringLiteral("オプションＶ５"))
                c->createTable(t);
        for (auto [code, name] : {std::pair{"101", "床"}, {"201", "壁"}, {"301", "天井"}})
            c->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', ?, ?)"),
                       {u8(code), u8(name)});
        for (auto [code, name] : {std::pair{"011", "床仕上"}, {"012", "壁仕上"}})
            c->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '00', ?, '000', ?)"),
                       {u8(code), u8(name)});
        auto u = open(units);
        for (const auto& t : schema::unitMasterTables())
            u->createTable(t);
        for (auto [code, name] : {std::pair{"1", "㎡"}, {"2", "ｍ"}})
            u->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES (?, ?)"), {u8(code), u8(name)});
        u->close();
    }
    void lines(const std::vector<LineRow>& rows)
    {
        c->execute(QStringLiteral("DELETE FROM P_仕上ﾘｽﾄB1"));
        int key = 0;
        for (const LineRow& r : rows)
            c->execute(QStringLiteral("INSERT INTO P_仕上ﾘｽﾄB1 (キー１, 連番, 枝番, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上表部位ｺｰﾄﾞ, "
                                      "仕上表仕上ｺｰﾄﾞ, 集計先部位ｺｰﾄﾞ, 場所名称, 仕上名称, 規格名称, 単位, 変換係数, 改行数, 振替科目, "
                                      "仕上名称ｺｰﾄﾞ科目, 集計ｺｰﾄﾞ, 資料有無, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {++key, r.renban, r.edaban, nullable(r.listPart), nullable(r.listFinish), u8(r.tablePart),
                        u8(r.tableFinish), nullable(r.sumPart), u8(r.place), u8(r.name), u8(r.spec), u8(r.unit),
                        nullable(r.factor), r.breaks, u8(r.furikae), u8(r.kamoku), QStringLiteral("01"), QStringLiteral("1"),
                        r.edaban == 1 ? 1 : 0, 0});
    }
    void spec(const QString& part, const QString& finish, int edaban, const QStringList& names)
    {
        QStringList cols{QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番")};
        QStringList marks{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
        std::vector<platform::Value> values{part, finish, edaban};
        static const char16_t* digits[] = {u"２", u"３", u"４", u"５", u"６", u"７"};
        for (int i = 0; i < names.size(); ++i) {
            cols << QStringLiteral("規格名称") + QString::fromUtf16(digits[i]);
            marks << QStringLiteral("?");
            values.push_back(names[i]);
        }
        c->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')), values);
    }
    void characterCodes()
    {
        c->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES (?, ?)"),
                   {QStringLiteral("SIAGE_SIAGECODE_SORT"), QStringLiteral("1")});
    }
    mdlACT::ReportArgs args(const QString& from, const QString& to, int kikaku, int basyo, const QString& csv = {},
                            const QString& output = QStringLiteral("1")) const
    {
        return {path, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), output,
                {from, to, QString::number(kikaku), QString::number(basyo), QStringLiteral("0"), csv}};
    }
    QTemporaryDir dir;
    QString path, units;
    std::unique_ptr<platform::db::Connection> c;
};

// Two finishes of the range (floor with two lines, the second with two
// specification lines; wall) and a ceiling finish whose list part lies
// outside it although its lines' part lies inside; stored in list order or
// out of it (backwards, the wall's finish-table codes before the floor's:
// neither the table's order nor its index's is the list's).
void sample(Fixture& f, bool backwards = false)
{
    std::vector<LineRow> rows{
        {1, 1, "101", "0001", "101", "0001", "101", "事務室", "ビニル床タイル", "300角 厚2mm", "1", "120", 0, "", "011"},
        {1, 2, "", "", "101", "0001", "", "事務室", "モルタル下地", "金鏝押え", "1", nullptr, 2, "", "011"},
        {2, 1, "201", "0002", "201", "0002", "201", "", "ビニルクロス", "防火", "1", "1000", 0, "012", "011"},
        {3, 1, "301", "0003", "101", "0003", "", "", "岩綿吸音板", "", "1", "", 0, "", ""}};
    if (backwards) {
        std::reverse(rows.begin(), rows.end());
        rows[1].tablePart = "101";
        rows[1].tableFinish = "0000";
    }
    f.lines(rows);
    f.spec(QStringLiteral("101"), QStringLiteral("0001"), 2, {QStringLiteral("金鏝押え　厚30"), QStringLiteral("防塵塗装")});
}

QString opText(const DrawOp& op) { return op.lines.join(u' '); }

struct Rows {
    int pages = 0;
    QStringList texts;
};

Rows textsOf(const platform::report::PageList& pages)
{
    Rows r;
    r.pages = pages.count();
    for (int p = 0; p < pages.count(); ++p)
        for (const DrawOp& op : pages.page(p).ops)
            if (op.kind == DrawOp::Kind::Text)
                r.texts << opText(op);
    return r;
}

Services& run(Fixture& f, const mdlACT::ReportArgs& a, mdlACT::RunContext& ctx, Services& services)
{
    ctx.services = &services;
    Entry entry;
    entry.setUnitMaster(f.units);
    entry.ActMain(ctx, a);
    return services;
}

QString pdfText(const platform::report::PageList& pages, const QString& pdftotext)
{
    return testsupport::pdfLayoutText(pages, pdftotext, kDocumentName);
}

void expectGolden(const QByteArray& bytes, const char* file)
{
    testsupport::expectGoldenFile(bytes, QStringLiteral(TEV_REPORT_GOLDEN_DIR), file);
}

} // namespace

// The sample with specification lines, as the preview shows it and as
// pdftotext reads the PDF: the place-name row with the codes, the line
// rows, two specification rows, the wall after its separator row, the
// ceiling left out; the unit, factor and cost-item names looked up.
TEST(FinishList, RowsOfTheRangeAsPdfText)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    Fixture f;
    sample(f);
    testsupport::ScriptedMessagesScope messages;
    mdlACT::RunContext ctx;
    Services services;
    run(f, f.args(QStringLiteral("101"), QStringLiteral("201"), 1, 0), ctx, services);
    ASSERT_EQ(services.shown, kDocumentName);
    ASSERT_EQ(services.pages.count(), 1);
    EXPECT_TRUE(messages->calls().empty());
    const Rows rows = textsOf(services.pages);
    EXPECT_FALSE(rows.texts.contains(QStringLiteral("　岩綿吸音板")));
    EXPECT_EQ(rows.texts.count(QStringLiteral("事務室")), 1); // the second line of the finish has no place row
    for (const char* t : {"0.120", "1.000", "床仕上", "壁仕上", "㎡", "金鏝押え　厚30", "防塵塗装", "   1", "PAGE-   1"})
        EXPECT_TRUE(rows.texts.contains(QString::fromUtf8(t))) << t;
    expectGolden(pdfText(services.pages, pdftotext).toUtf8(), "saglst_pdf.txt");
    // Without specification lines none is printed; all lines of the range
    // from the default range on, the ceiling among them.
    Services plain;
    run(f, f.args(QStringLiteral("   "), QStringLiteral("999"), 0, 1), ctx, plain);
    const Rows all = textsOf(plain.pages);
    EXPECT_FALSE(all.texts.contains(QStringLiteral("防塵塗装")));
    EXPECT_TRUE(all.texts.contains(QStringLiteral("　岩綿吸音板")));
    EXPECT_EQ(all.texts.count(QStringLiteral("事務室")), 2); // every line with a place name
    // A range with no finish: nothing shown, no message.
    Services none;
    run(f, f.args(QStringLiteral("401"), QStringLiteral("499"), 0, 0), ctx, none);
    EXPECT_TRUE(none.shown.isEmpty());
    EXPECT_TRUE(messages->calls().empty());
    // A work file without 仕上リスト連番 gets it.
    f.c->dropTable(QStringLiteral("仕上リスト連番"));
    Services again;
    run(f, f.args(QStringLiteral("101"), QStringLiteral("201"), 1, 0), ctx, again);
    EXPECT_EQ(again.pages.count(), 1);
    EXPECT_EQ(f.c->scalar(QStringLiteral("SELECT COUNT(*) FROM 仕上リスト連番")).toInt(), 2);
    EXPECT_TRUE(messages->calls().empty());
}

// The CSV file of the sample byte for byte: one title line, a line per
// printed row (separator and blank rows empty), codes only where the part
// or finish begins, cell 12 always empty.
TEST(FinishList, CsvFileByteForByte)
{
    Fixture f;
    sample(f);
    testsupport::ScriptedMessagesScope messages;
    mdlACT::RunContext ctx;
    Services services;
    const QString csv = f.dir.filePath(QStringLiteral("仕上リスト.csv"));
    run(f, f.args(QStringLiteral("101"), QStringLiteral("201"), 1, 0, csv), ctx, services);
    EXPECT_TRUE(services.shown.isEmpty());
    EXPECT_TRUE(messages->calls().empty());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray inOrder = file.readAll();
    file.close();
    expectGolden(inOrder, "saglst.csv");
    // Lines stored out of list order give the same file.
    f.c->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB2"));
    sample(f, true);
    Services again;
    run(f, f.args(QStringLiteral("101"), QStringLiteral("201"), 1, 0, csv), ctx, again);
    EXPECT_TRUE(messages->calls().empty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), inOrder);
    file.close();
    // A Null breaks count prints as a zero one, an empty factor as a Null one.
    f.c->execute(QStringLiteral("UPDATE P_仕上ﾘｽﾄB1 SET 改行数 = NULL WHERE 改行数 = 0"));
    f.c->execute(QStringLiteral("UPDATE P_仕上ﾘｽﾄB1 SET 変換係数 = '' WHERE 変換係数 IS NULL"));
    Services stored;
    run(f, f.args(QStringLiteral("101"), QStringLiteral("201"), 1, 0, csv), ctx, stored);
    EXPECT_TRUE(messages->calls().empty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), inOrder);
}

// 36 rows a page: a finish of 36 lines fills one page exactly, 37 lines
// open a second with the codes repeated on its first row; a separator
// never opens a page; character finish codes order 0012 before 3 and
// stand left.
TEST(FinishList, PagesAndCharacterCodes)
{
    Fixture f;
    mdlACT::RunContext ctx;
    for (auto [count, pages] : {std::pair{10, 1}, {36, 1}, {37, 2}}) {
        std::vector<LineRow> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({1, i, i == 1 ? "101" : "", i == 1 ? "0001" : "", "101", "0001", "", "", "下地", "", "1", "", 0, "", ""});
        f.lines(rows);
        Services s;
        run(f, f.args(QStringLiteral("   "), QStringLiteral("999"), 0, 0), ctx, s);
        EXPECT_EQ(s.pages.count(), pages) << count;
        const QStringList texts = textsOf(s.pages).texts;
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const QString& t) { return t.trimmed() == QStringLiteral("101"); }),
                  pages)
            << count;
    }
    // 18 one-line finishes: 35 rows; 19: the separator falls on row 36 and the
    // 19th finish opens page 2 without one.
    for (auto [count, pages] : {std::pair{18, 1}, {19, 2}}) {
        std::vector<LineRow> rows;
        std::vector<QByteArray> codes;
        for (int i = 1; i <= count; ++i)
            codes.push_back(QByteArray::number(i).rightJustified(4, '0'));
        for (int i = 1; i <= count; ++i)
            rows.push_back({i, 1, "101", codes[size_t(i - 1)].constData(), "101", codes[size_t(i - 1)].constData(), "", "",
                            "仕上", "", "1", "", 0, "", ""});
        f.lines(rows);
        Services s;
        run(f, f.args(QStringLiteral("   "), QStringLiteral("999"), 0, 0), ctx, s);
        EXPECT_EQ(s.pages.count(), pages) << count;
    }
    f.lines({{1, 1, "101", "3", "101", "3", "", "", "三", "", "1", "", 0, "", ""},
             {2, 1, "101", "0012", "101", "0012", "", "", "十二", "", "1", "", 0, "", ""}});
    Services numeric;
    run(f, f.args(QStringLiteral("   "), QStringLiteral("999"), 0, 0), ctx, numeric);
    const QStringList n = textsOf(numeric.pages).texts;
    EXPECT_LT(n.indexOf(QStringLiteral("　三")), n.indexOf(QStringLiteral("　十二")));
    EXPECT_TRUE(n.contains(QStringLiteral("  12")));
    f.characterCodes();
    Services character;
    run(f, f.args(QStringLiteral("   "), QStringLiteral("999"), 0, 0), ctx, character);
    const QStringList c = textsOf(character.pages).texts;
    EXPECT_GT(c.indexOf(QStringLiteral("　三")), c.indexOf(QStringLiteral("　十二")));
    EXPECT_TRUE(c.contains(QStringLiteral("12")));
    EXPECT_FALSE(c.contains(QStringLiteral("  12")));
}

// A cost item's name of 25 bytes whose 24-byte cut falls inside its last
// character prints without that character, never half of it.
TEST(FinishList, ACostItemNameCutInsideACharacterPrintsWholeCharacters)
{
    Fixture f;
    f.c->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) "
                                "VALUES ('3', '00', '013', '000', 'a部分名称長い名前試験用語')"));
    f.lines({{1, 1, "101", "0001", "101", "0001", "", "", "下地", "", "1", "", 0, "", "013"}});
    mdlACT::RunContext ctx;
    Services s;
    run(f, f.args(QStringLiteral("   "), QStringLiteral("999"), 0, 0), ctx, s);
    const QStringList texts = textsOf(s.pages).texts;
    EXPECT_TRUE(texts.contains(QStringLiteral("a部分名称長い名前試験用"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.join(u'|').contains(u'・'));
}

// Short cells give the runtime's message; a work file without the print
// copy gives the table message; nothing is shown.
TEST(FinishList, BadArgumentsAndUnreadableWorkFile)
{
    Fixture f;
    f.c->dropTable(QStringLiteral("P_仕上ﾘｽﾄB1"));
    testsupport::ScriptedMessagesScope messages;
    mdlACT::RunContext ctx;
    Services services;
    mdlACT::ReportArgs shortArgs = f.args(QStringLiteral("   "), QStringLiteral("999"), 0, 0);
    shortArgs.cells.removeLast();
    run(f, shortArgs, ctx, services);
    run(f, f.args(QStringLiteral("   "), QStringLiteral("999"), 0, 0), ctx, services);
    EXPECT_TRUE(services.shown.isEmpty());
    ASSERT_EQ(messages->calls().size(), 2u);
    EXPECT_EQ(messages->calls()[0].text, mdlACT::kBadParameters);
    EXPECT_TRUE(messages->calls()[1].text.startsWith(QStringLiteral("テーブルを開くことができません。")));
}

} // namespace saglst_test
