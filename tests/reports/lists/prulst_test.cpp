// The proof list over a small work file holding a record of every input
// area: the records of each area code and of a SEQ range, the card images
// (the outline's title padded to 80 bytes, a Null memo as five blanks, the
// three finish-list lines tagged B1, the second outline tagged A5), the
// rows of names, 36 data rows and two blank rows a page, the PDF text.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/report/paint.h"
#include "reports/lists/prulst.h"
#include "reports/runtime/runtime.h"
#include "support/report_services.h"
#include "support/scripted_messages.h"
#include "support/tools.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace prulst_test {

using namespace PrintPrulst;
using platform::Value;
using platform::report::DrawOp;

namespace {

struct Services : testsupport::FakeReportServices {
    Services()
    {
        currentMessages = true;
    }
};

// Fixture creates exactly these twelve tables, so a row for another table needs its name added
// here. Each name is looked up in the work file definition and the result dereferenced, so it must
// match that definition to the character, full-width and half-width forms included.
const QStringList kTables = {"O_共通概要A11", "O_共通概要A12", "O_概要３",   "O_建物部分別A3", "O_建物ﾀｲﾌﾟA4", "O_概要２",
                             "O_建具拾C1",    "O_仕上ﾘｽﾄB1",   "O_仕上拾Ｄ１", "O_仕上拾Ｄ９",     "O_木材拾E1",   "O_木材拾E9"};

// The SEQ numbers are picked for the range cases: 1 and 5 for the two fittings, 3 for the
// finish-list row, and 1 and 2 for the head and line of the rooms and of the timber. Changing one
// changes the expected tags in AreasAndSeqRange.
class Fixture {
public:
    Fixture()
    {
        path = dir.filePath(QStringLiteral("WKQ80_一覧.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(path);
        // The temporary directory starts empty, so the open has to create the work file.
        cs.createIfMissing = true;
        c = platform::db::Connection::open(cs);
        const auto def = schema::databaseLike(schema::kWorkFileTemplate, QString());
        for (const QString& t : kTables)
            c->createTable(*def.table(t));
        // Both outline heads carry SEQ 9 and the second outline SEQ 1, yet the heads are expected
        // first: the outline is not sorted by SEQ across its tables.
        insert("O_共通概要A11", {{"区分", "A1"}, {"指示", "1"}, {"工事NO年", "26"}, {"工事NO月", "01"}, {"工事名称", "池袋計画"},
                                 {"資料用途ｺｰﾄﾞ", "05"}, {"SEQNO", 9}});
        insert("O_共通概要A12", {{"区分", "A1"}, {"指示", "2"}, {"階構成地下", "1"}, {"階構成一般", "5"}, {"SEQNO", 9}});
        // The stored area is XX while the test expects the tag A5, so the tag cannot come from
        // this column.
        insert("O_概要２", {{"区分", "XX"}, {"仕上区分コード", 1}, {"資料建築面積", "1200.5"}, {"SEQNO", 1}});
        // The finish class 0 here and 2 in the next row make a pair: zero must print as blanks in
        // the card image, 2 as a digit.
        insert("O_建具拾C1", {{"区分", "C1"}, {"建具記号", "AW1"}, {"仕上区分ｺｰﾄﾞ", 0}, {"SEQNO", 1}, {"建具本体名称", "アルミ窓"},
                              {"附属規格名称", "W1800"}});
        insert("O_建具拾C1", {{"区分", "C1"}, {"建具記号", "SD2"}, {"仕上区分ｺｰﾄﾞ", 2}, {"階ｺｰﾄﾞ1", "1"}, {"SEQNO", 5}});
        // This single row yields three records, all tagged B1 with SEQ 3. Their card images begin
        // with B1, B2 and B3; A01 lands in the second and Z09 in the third.
        insert("O_仕上ﾘｽﾄB1", {{"キー１", 1}, {"仕上ﾘｽﾄ部位ｺｰﾄﾞ", "101"}, {"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", "0001"}, {"単位", "1"},
                               {"仕上名称", "ビニル床タイル"}, {"規格名称", "300角"}, {"細目内１", "A01"}, {"細目無９", "Z09"},
                               {"SEQNO", 3}});
        insert("O_仕上拾Ｄ１", {{"区分", "D1"}, {"キー１", 1}, {"仕上区分ｺｰﾄﾞ", 1}, {"階ｺｰﾄﾞ1", "1F"}, {"部屋NO", "001"},
                              {"巾木", "12"}, {"部屋名称", "事務室"}, {"SEQNO", 1}});
        insert("O_仕上拾Ｄ９", {{"区分", "D9"}, {"キー１", 1}, {"キー２", 1}, {"キー３", 1}, {"仕上ﾘｽﾄｺｰﾄﾞ部位", "101"}, {"増減式", "3.6*2"},
                              {"仕上名称", "ビニル床タイル"}, {"規格名称", "300角"}, {"SEQNO", 2}});
        insert("O_木材拾E1", {{"区分", "E1"}, {"キー１", 1}, {"部屋NO", "002"}, {"部屋名称", "和室"}, {"SEQNO", 1}});
        insert("O_木材拾E9", {{"区分", "E9"}, {"キー１", 1}, {"キー２", 1}, {"木材場所ｺｰﾄﾞ", "7"}, {"木材単位", "m"},
                              {"木材材料名称", "杉"}, {"塗装名称", "OS"}, {"SEQNO", 2}});
    }
    // Columns, marks and values grow in the same pass, so the nth mark binds the nth value. Table
    // and column names go into the SQL text as written, and their spelling differs between tables
    // (仕上区分コード in one, 仕上区分ｺｰﾄﾞ in another). Columns not named here are left unset, which gives
    // the blank parts of the card images.
    void insert(const char* table, const std::vector<std::pair<const char*, Value>>& values)
    {
        QStringList cols, marks;
        std::vector<Value> v;
        for (const auto& [col, value] : values) {
            cols << QString::fromUtf8(col);
            marks << QStringLiteral("?");
            v.push_back(value);
        }
        c->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(QString::fromUtf8(table), cols.join(u','), marks.join(u',')),
                   v);
    }
    // The last three cells are the area number and the two SEQ bounds, all as text; a bound left
    // out is a null string and leaves that end open.
    mdlACT::ReportArgs args(const QString& area, const QString& from = {}, const QString& to = {}) const
    {
        return {path, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), QStringLiteral("1"), {area, from, to}};
    }
    // Declared before the connection and so destroyed after it: the database is closed before its
    // directory is removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<platform::db::Connection> c;
};

// Writes each record as area/SEQ, such as C1/5, in the order read, so comparing the lists checks
// the order as well as the selection.
QStringList tags(const std::vector<Record>& rs)
{
    QStringList out;
    for (const Record& r : rs)
        out << r.area + QLatin1Char('/') + r.seq;
    return out;
}

struct Page {
    QStringList texts;
    int rows = 0, closingRules = 0;
};

// Recovers the page's structure from its line drawings. A row is known by vertical rules 228 high
// drawn downward, a full-width rule by its length of 14572, each within 1 unit; a change to the
// form's row height or width must be repeated here.
std::vector<Page> pagesOf(const platform::report::PageList& pages)
{
    std::vector<Page> out;
    for (int p = 0; p < pages.count(); ++p) {
        Page v;
        for (const DrawOp& op : pages.page(p).ops) {
            if (op.kind == DrawOp::Kind::Text) {
                v.texts << op.lines.join(u' ');
            } else if (op.kind == DrawOp::Kind::Line && op.points.size() == 2) {
                const QPointF a = op.points[0], b = op.points[1];
                if (a.x() == b.x() && std::abs(b.y() - a.y() - 228) < 1)
                    ++v.rows; // two side rules a row
                if (a.y() == b.y() && std::abs(b.x() - a.x() - 14572) < 1)
                    ++v.closingRules; // the heading's top rule and the closing rule
            }
        }
        // For a full page, 76 side rules give 38 rows, and two full-width rules less the heading's
        // leave one closing rule.
        v.rows /= 2;
        v.closingRules -= 1;
        out.push_back(v);
    }
    return out;
}

} // namespace

// The records of each area code and of a SEQ range: the outline heads are
// never bounded; other codes select nothing.
TEST(ProofList, AreasAndSeqRange)
{
    Fixture f;
    struct Case {
        // The area numbers do not follow the letters: 0 is A, 1 is C, 2 is B, 3 is D and 4 is E.
        int area;
        std::optional<qlonglong> from, to;
        QStringList tags;
    };
    const std::vector<Case> cases = {
        {0, {}, {}, {"A1/9", "A1/9", "A5/1"}},
        {0, 2, {}, {"A1/9", "A1/9"}},
        {1, {}, {}, {"C1/1", "C1/5"}},
        {1, 2, 9, {"C1/5"}},
        {2, {}, {}, {"B1/3", "B1/3", "B1/3"}},
        {2, 4, {}, {}},
        {3, {}, {}, {"D1/1", "D9/2"}},
        {4, {}, 1, {"E1/1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tags(ReadArea(*f.c, c.area, {c.from, c.to})), c.tags) << c.area;
    const auto outline = ReadArea(*f.c, 0, {});
    // The padding counts bytes, not characters: the four characters of the title take two bytes
    // each, and 80 - 8 leaves 72 blanks before the 05.
    EXPECT_EQ(outline[0].field, QStringLiteral("A112601") + QStringLiteral("池袋計画") + QString(72, u' ') + QStringLiteral("05"));
    // The class 1 fills three places as two blanks and a digit, and 1200.5 follows at once, hence
    // the run 11200.5.
    EXPECT_EQ(outline[2].field, QStringLiteral("A5  11200.5"));
    const auto fittings = ReadArea(*f.c, 1, {});
    EXPECT_EQ(fittings[0].field, QStringLiteral("C1AW1      "));
    EXPECT_EQ(fittings[1].field, QStringLiteral("C1SD2  2  1"));
    const auto list = ReadArea(*f.c, 2, {});
    EXPECT_TRUE(list[0].field.startsWith(QStringLiteral("B11010001      ")));
    EXPECT_EQ(list[1].field, QStringLiteral("B2A01"));
    EXPECT_EQ(list[2].field, QStringLiteral("B3Z09"));
    EXPECT_EQ(list[1].names[0], QStringLiteral("300角"));
    const auto timber = ReadArea(*f.c, 4, {});
    EXPECT_EQ(timber[1].field, QStringLiteral("E9  7     m"));
}

// Every page: 36 data rows and two blank rows, the closing rule on row 38;
// a record prints one row per name (a blank name left out), its tag, SEQ
// and card image on its first row only; the areas follow on one page.
TEST(ProofList, PagesRowsAndPdfText)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    Fixture f;
    testsupport::ScriptedMessagesScope messages;
    Services services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    Entry entry;
    // Area -1 prints all the areas in one list.
    entry.ActMain(ctx, f.args(QStringLiteral("-1")));
    ASSERT_EQ(services.shown, kDocumentName);
    auto pages = pagesOf(services.pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].rows, 38);
    EXPECT_EQ(pages[0].closingRules, 1);
    // The count matches whole texts only. Three records have this tag, so finding it once shows
    // that it is not repeated for following records of the same area.
    EXPECT_EQ(pages[0].texts.count(QStringLiteral("B1")), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, services.pages, kDocumentName));
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList lines;
    for (QString l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        while (l.endsWith(u' '))
            l.chop(1);
        lines << l;
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString text = lines.join(u'\n') + u'\n';
    QFile golden(QStringLiteral(TEV_REPORT_GOLDEN_DIR "/prulst_pdf.txt"));
    // With the variable set, the golden file is first overwritten with the current text, so the
    // comparison below then passes by construction. It must be closed before it can be opened
    // again for reading.
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && golden.open(QIODevice::WriteOnly))
        golden.write(text.toUtf8()), golden.close();
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.toStdString(), golden.readAll().toStdString());

    // 36 rooms without names fill one page; a 37th opens a second, its
    // tag repeated at the top.
    for (auto [rooms, count] : {std::pair{35, 1}, {36, 1}, {37, 2}}) {
        // Area 4 reads both timber tables, so both are emptied; a leftover E9 line would add rows
        // and shift the page break.
        f.c->execute(QStringLiteral("DELETE FROM O_木材拾E1"));
        f.c->execute(QStringLiteral("DELETE FROM O_木材拾E9"));
        for (int i = 1; i <= rooms; ++i)
            f.insert("O_木材拾E1", {{"区分", "E1"}, {"キー１", i}, {"部屋NO", "001"}, {"SEQNO", i}});
        // The context holds only a pointer to the services, and this object ends with the
        // iteration, so the pointer is set anew before each run.
        Services s;
        ctx.services = &s;
        entry.ActMain(ctx, f.args(QStringLiteral("4")));
        pages = pagesOf(s.pages);
        ASSERT_EQ(pages.size(), size_t(count)) << rooms;
        for (const Page& pg : pages) {
            EXPECT_EQ(pg.rows, 38) << rooms;
            EXPECT_EQ(pg.closingRules, 1) << rooms;
            EXPECT_EQ(pg.texts.count(QStringLiteral("E1")), 1) << rooms;
        }
    }
    // An area outside -1 to 4, or one without records: nothing, no message.
    Services none;
    ctx.services = &none;
    entry.ActMain(ctx, f.args(QStringLiteral("5")));
    entry.ActMain(ctx, f.args(QStringLiteral("2"), QStringLiteral("4")));
    EXPECT_TRUE(none.shown.isEmpty());
    // The message scope has been open since the start of the test, so this covers every run above,
    // not just the last two.
    EXPECT_TRUE(messages->calls().empty());
    // Unlike the calls through args(), this one passes a blank third argument and a single cell;
    // it must add exactly one message.
    entry.ActMain(ctx, {f.path, QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("1"), {QStringLiteral("-1")}});
    ASSERT_EQ(messages->calls().size(), 1u);
    EXPECT_EQ(messages->calls()[0].text, mdlACT::kBadParameters);
}

} // namespace prulst_test
