// The finish calculation sheet on a small take-off worked by hand: the
// pairing of an item's names and formula lines as a table of cases (the
// minus totals and the spec part a line total would have used up among
// them), the print data of a run on both backends (the room list, the
// other kind's rows kept, a failure mid-build leaving the table as it was), the
// paging (38 and 39 lines, 26 under a room-shape block, a room over three
// pages), the printed pages against a reviewed golden with the IPA fonts
// embedded, the CSV bytes, the workbook read back, and the page references
// the by-part summary prints.
#include "calc_sheet_fixture.h"

#include "app/workfile.h"
#include "platform/cp932.h"
#include "platform/messages.h"
#include "platform/report/paint.h"
#include "reports/calcsheet/shiagek.h"
#include "support/dbtest.h"
#include "support/report_services.h"
#include "support/scripted_messages.h"
#include "support/tools.h"
#include "support/xlsx_book.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace calc_sheet_test {

using namespace calcsheettest;
using namespace PrintP_ShiageK;
using platform::Value;

namespace {

// A null reads as ~ and an empty text as nothing, so the expected rows can tell a column left null
// from one written blank.
QString text(const Value& v) { return v.isNull() ? QStringLiteral("~") : v.toDisplayText(); }

// A row as one text: name | spec | place | memo | qty unit | formula | siryo | minus total.
QString describe(const Siage::PrintRow& r)
{
    using namespace Siage;
    // The arg overload with several texts fills all markers in one pass, so a % in a value cannot
    // be taken for a marker. Spaces in the unit become underscores because its padding is part of
    // the expectation: ㎡ with two spaces reads ㎡__. Quantity and siryo are not trimmed either.
    return QStringLiteral("%1|%2|%3|%4|%5 %6|%7|%8|%9")
        .arg(text(r[cName]).trimmed(), text(r[cSpec]).trimmed(), text(r[cPlace]).trimmed(), text(r[cMemo]).trimmed(),
             text(r[cQty]), QString(text(r[cUnit])).replace(QLatin1Char(' '), QLatin1Char('_')),
             text(r[cFormula]).trimmed(), text(r[cSiryo]),
             r[cMinusTotal].isNull() ? QString() : r[cMinusTotal].toDisplayText().trimmed());
}

// One finish list line with the code pair 010 and 0000000001 fixed. It gets a place code only when
// a place is given.
Siage::ListLine line(const char* name, const char* place = "", int specs = 0)
{
    Siage::ListLine l;
    l.partCode = QStringLiteral("010");
    l.finishCode = QStringLiteral("0000000001");
    l.renban = 1;
    l.name = QString::fromUtf8(name);
    l.spec = QStringLiteral("S");
    l.place = QString::fromUtf8(place);
    l.placeCode = *place ? QStringLiteral("001") : QString();
    l.siryo = QStringLiteral("1");
    l.factor = QStringLiteral("001000");
    // The further spec parts count from 2, since the first is the line's own spec S: specs = 2
    // gives k2 and k3.
    for (int i = 0; i < specs; ++i)
        l.specs << QStringLiteral("k%1").arg(i + 2);
    l.hasSpecRow = specs > 0;
    return l;
}
// The memo m marks the rows made from a formula line; an expected row without it comes from a
// name, a minus total or an item total alone. The second form ends in [v], so a plain f1 in the
// result shows that the first form was taken.
Siage::FormulaLine formula(const char* f, double total, const char* minus = "")
{
    Siage::FormulaLine z;
    z.formula = QString::fromUtf8(f);
    z.formula2 = z.formula + QStringLiteral("[v]");
    z.lineTotal = Value(total);
    z.memo = QStringLiteral("m");
    z.minusTotal = QString::fromUtf8(minus);
    return z;
}

// rows holds the expected rows as describe writes them, with 計 standing for the item total's text.
// lineTotals, minus and specLines go into the options and arguments of the case's run.
struct PairCase {
    const char* what;
    std::vector<Siage::ListLine> lines;
    std::vector<Siage::FormulaLine> formulas;
    int lineTotals, minus, specLines;
    std::vector<const char*> rows;
};

// Each case sends one item of quantity 30 through ItemRows. Names and formulas pair row by row,
// and the longer list goes on alone. The 30 may stand on one row at most. With line totals off
// that is the last formula row, unless a minus total follows several formulas; then, and with line
// totals on, it is an item total, which takes the first name left without a formula or else a row
// of its own.
TEST(CalcSheetPairing, NamesBesideFormulaLinesByTheRules)
{
    const QString T = Siage::kItemTotalText.trimmed();
    // A row with no quantity of its own has 0 and a unit of one space, which QuantityText prints
    // as a blank. A line total has an empty unit, so in the second case 12 is followed by a space
    // and nothing more.
    const std::vector<PairCase> cases = {
        {"three names, five formulas: a place row, three paired rows, two formula-only; the quantity on the last",
         {line("A", "廊下"), line("B"), line("C")},
         {formula("f1", 1), formula("f2", 2), formula("f3", 3), formula("f4", 4), formula("f5", 5)},
         0, 0, 0,
         {"||廊下|~|~ ~|~|~|", "A|S||m|0 _|f1|1|", "B|S||m|0 _|f2|1|", "C|S||m|0 _|f3|1|", "|||m|0 _|f4|0|",
          "|||m|30 ㎡__|f5|0|"}},
        {"four names, two formulas, line totals: the first finish without formula is the item total",
         {line("A"), line("B"), line("C"), line("D")},
         {formula("f1", 12), formula("f2", 18)},
         1, 0, 0,
         {"A|S||m|12 |f1|1|", "B|S||m|18 |f2|1|", "C|S|||30 ㎡__|計||", "D|S|||0 _||1|"}},
        {"a formula-only item: its quantity, no unit",
         {}, {formula("f1", 30)}, 0, 0, 0, {"|||m|30 _|f1|0|"}},
        {"no formula line: finish rows without quantity, no total",
         {line("A"), line("B")}, {}, 1, 0, 0, {"A|S|||0 _||1|", "B|S|||0 _||1|"}},
        {"a minus total with line totals: the minus row, then the item total with its unit",
         {line("A", "", 1)}, {formula("f1", 20, "-3.5")}, 1, 1, 1,
         {"A|S||m|20 |f1|1|", "|k2|||-3.5 _||0|-3.5", "||||30 ㎡__|計||"}},
        {"a minus total, one printed line, line totals off: the spec part after the minus row still printed",
         {line("A", "", 2)}, {formula("", 20, "-3.5")}, 0, 1, 1,
         {"A|S||m|30 ㎡__||1|", "|k2|||-3.5 _||0|-3.5", "|k3|||0 _||0|"}},
        {"a minus total on the last formula, line totals off: the quantity once, on an item total",
         {line("A")}, {formula("f1", 10), formula("f2", 20, "-1")}, 0, 1, 0,
         {"A|S||m|0 _|f1|1|", "|||m|0 _|f2|0|", "||||-1 _||0|-1", "||||30 ㎡__|計||"}},
        {"minus printing off: a minus total prints nowhere and the quantity stands on the last formula",
         {line("A")}, {formula("f1", 10), formula("f2", 20, "-1")}, 0, 0, 0,
         {"A|S||m|0 _|f1|1|", "|||m|30 ㎡__|f2|0|"}},
        {"line totals on, minus printing off: the item total keeps its unit",
         {line("A")}, {formula("f1", 10), formula("f2", 20, "-1")}, 1, 0, 0,
         {"A|S||m|10 |f1|1|", "|||m|20 |f2|0|", "||||30 ㎡__|計||"}},
    };
    for (const PairCase& c : cases) {
        Siage::BuildArgs a;
        a.specLines = c.specLines;
        Siage::RunOptions o;
        o.lineTotals = c.lineTotals;
        o.minusPrint = c.minus;
        // A new state for each case: it remembers the place already printed, so a shared one would
        // let one case change the rows of the next.
        Siage::RunState st;
        Siage::RoomInput room;
        room.kai1 = QStringLiteral(" 1");
        room.roomNo = QStringLiteral("   1");
        Siage::ItemInput item;
        item.partCode = QStringLiteral("010");
        item.finishCode = QStringLiteral("0000000001");
        item.quantity = Value(30.0);
        item.unitFound = !c.lines.empty(); // an item without list lines has no unit
        item.unitName = QStringLiteral("㎡");
        item.lines = c.lines;
        item.formulas = c.formulas;
        std::vector<Siage::PrintRow> rows;
        Siage::ItemRows(a, o, st, room, item, rows);
        QStringList got, want;
        for (const auto& r : rows)
            got << describe(r);
        // The placeholder is replaced wherever it stands, so no name or memo in the table of cases
        // may contain 計.
        for (const char* r : c.rows)
            want << QString::fromUtf8(r).replace(QStringLiteral("計"), T);
        // The joined texts are compared at once, so a missing or extra row fails as well and the
        // message shows both tables whole.
        EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(), want.join(QLatin1Char('\n')).toStdString()) << c.what;
        // Every row numbered on.
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i][Siage::cSeq].toInt(), qint64(i + 1)) << c.what;
    }
}

TEST(CalcSheetPairing, FortyNineSpecLinesAndThePlaceOncePerCode)
{
    Siage::BuildArgs a;
    a.specLines = 1;
    Siage::RunOptions o;
    Siage::RunState st;
    Siage::RoomInput room;
    Siage::ItemInput item;
    item.partCode = QStringLiteral("030");
    item.finishCode = QStringLiteral("0000000003");
    item.quantity = Value(5.0);
    // One name with 49 further spec parts and one formula gives 1 + 49 = 50 rows. The parts count
    // from k2, so the last row has k50.
    item.lines = {line("W", "", 49)};
    item.formulas = {formula("f1", 5)};
    std::vector<Siage::PrintRow> rows;
    Siage::ItemRows(a, o, st, room, item, rows);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(text(rows[49][Siage::cSpec]), QStringLiteral("k50"));
    // A blank 規格名称２ ends the spec parts even when later ones are filled.
    item.lines[0].specs[0].clear();
    // ItemRows appends to the vector, so it has to be emptied before a new count.
    rows.clear();
    Siage::ItemRows(a, o, st, room, item, rows);
    EXPECT_EQ(rows.size(), 1u);
    // The place: a place row for the first item of a code, none for the next
    // item of the same code; with the place on every line, both.
    item.lines = {line("A", "廊下")};
    rows.clear();
    // No place has been printed in this state yet. The two calls below share it, which is how the
    // second knows the place of the first: 2 rows, then 1, make 3.
    Siage::RunState fresh;
    Siage::ItemRows(a, o, fresh, room, item, rows);
    Siage::ItemRows(a, o, fresh, room, item, rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(text(rows[0][Siage::cPlace]), QStringLiteral("廊下"));
    EXPECT_EQ(text(rows[1][Siage::cPlace]).trimmed(), QString());
    EXPECT_EQ(text(rows[2][Siage::cPlace]).trimmed(), QString());
    a.placeEvery = 1;
    rows.clear();
    // The state is new again, so the place row is due. One name gives two rows, and the second has
    // name and place together.
    Siage::RunState every;
    Siage::ItemRows(a, o, every, room, item, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(text(rows[1][Siage::cPlace]), QStringLiteral("廊下"));
    EXPECT_EQ(text(rows[1][Siage::cName]), QStringLiteral("A"));
}

// The print data of a run, on both backends.
class CalcSheetBuild : public testsupport::DbTest {};

// Reads the stored print rows of one take-off kind back in their printing order, eight columns to
// a text. Nulls show as ~, which is how a place row is told from a finish row with blanks.
QStringList sheetRows(Connection& c, int kind)
{
    QStringList out;
    for (auto rs = c.query(QStringLiteral("SELECT 階１, 部屋No, 部位コード, 仕上名称, 規格名称, 数量, 単位, 計算式 FROM 仕上計算書 "
                                          "WHERE タイプ区分 = ? ORDER BY ＳＥＱ"),
                           {kind});
         !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < 8; ++i)
            cells << text(rs->value(i)).trimmed();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// One sequence on the same database: a run of the normal rooms, a run of the type rooms, then a
// failing run. The later steps check that the rows of the earlier ones still stand, so their order
// matters.
TEST_P(CalcSheetBuild, RowsOfARunInOneTransaction)
{
    auto c = newDatabase();
    // Line totals and minus totals are on. Formula form 2 takes the second formula column, so the
    // formulas read back end in [v].
    fill(*c, Options{1, 1, 2});
    platform::ScriptedMessages box;
    Siage::BuildArgs a;
    a.specLines = 1;
    ASSERT_TRUE(Siage::SiageMain(*c, a, units(), box));
    EXPECT_TRUE(box.calls().empty());
    const QStringList rows = sheetRows(*c, 0);
    // Room 1 of floor 1: the place row, 3 + 2 formula-only, the total;
    // 4 + 2 skirting rows; the formula-only item; the wall 1 + 49; the
    // ceiling with its minus total and total.
    const QStringList room = rows.filter(QRegularExpression(QStringLiteral("^1\\|1\\|")));
    ASSERT_GT(room.size(), 2);
    EXPECT_EQ(room[0], QStringLiteral("1|1|0100000000001|||~|~|~")); // the place row
    // The code is part 010 followed by finish 0000000001. The 20 is the line total of 5.00*4.00
    // and so has no unit; the item's own quantity, also 20, would carry one.
    EXPECT_EQ(room[1], QStringLiteral("1|1|0100000000001|長尺塩ビシート|t=2.0|20||5.00*4.00[v]"));
    EXPECT_TRUE(room.contains(QStringLiteral("1|1|0300000000003||下地50|0||")));
    EXPECT_TRUE(room.contains(QStringLiteral("1|1|0400000000004|||-1||"))) << room.join(QLatin1Char('\n')).toStdString();
    // The exterior wall comes first (outside before inside).
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("GG|1|")));
    // Every room in order: outside first, then the floors by key.
    QStringList rooms;
    // DISTINCT promises no order, so the names are sorted and this checks which rooms have rows.
    // The order of the rooms is tested in TheRoomRange.
    for (auto rs = c->query(QStringLiteral("SELECT DISTINCT 階１, 部屋No FROM 仕上計算書 WHERE タイプ区分 = 0")); !rs->eof(); rs->moveNext())
        rooms << text(rs->value(0)).trimmed() + QLatin1Char('/') + text(rs->value(1)).trimmed();
    rooms.sort();
    EXPECT_EQ(rooms, (QStringList{"1/1", "2/1", "2/2", "GG/1"}));
    // The room list gives rooms without a class the default of their area.
    QHash<QString, int> cls;
    // Both rooms looked up below were stored with class 0: GG lies outside and gets 12, floor 2
    // room 1 lies inside and gets 11.
    for (const SheetRoom& r : ReadSheetRooms(*c, 0))
        cls.insert(r.floor1.trimmed() + r.roomNo.trimmed(), r.recClass);
    EXPECT_EQ(cls.value(QStringLiteral("GG1")), 12);
    EXPECT_EQ(cls.value(QStringLiteral("21")), 11);

    // The type take-off's run keeps the normal rows.
    Siage::BuildArgs t;
    t.kind = 1;
    // The type room has one formula against three names. The item total falls on the second name,
    // so line totals add no row to the four expected.
    ASSERT_TRUE(Siage::SiageMain(*c, t, units(), box));
    EXPECT_EQ(sheetRows(*c, 0), rows);
    EXPECT_EQ(sheetRows(*c, 1).size(), 4); // the place row and three names

    // A failure while the rows are made leaves the table as it was, shown
    // once; the sheet is not printed.
    c->dropTable(QStringLiteral("P_仕上ﾘｽﾄB2"));
    // With specLines on, the run reads the dropped table and fails. That the rows of both kinds
    // are still there afterwards means the old rows go and the new ones come in one transaction.
    EXPECT_FALSE(Siage::SiageMain(*c, a, units(), box));
    // Messages add up over the test, so a single call here also means that the type rooms' run
    // gave none.
    ASSERT_EQ(box.calls().size(), 1u);
    EXPECT_EQ(box.calls()[0].title, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    EXPECT_EQ(sheetRows(*c, 0), rows);
    EXPECT_EQ(sheetRows(*c, 1).size(), 4); // the place row and three names
}

TEST_P(CalcSheetBuild, TheRoomRange)
{
    auto c = newDatabase();
    fill(*c);
    platform::ScriptedMessages box;
    // The rooms are read anew at each call, so an UPDATE of 印刷情報 between two calls is enough to
    // change the range.
    auto roomsOf = [&] {
        QStringList out;
        for (const SheetRoom& r : ReadSheetRooms(*c, 0))
            out << r.floor1.trimmed() + QLatin1Char('/') + r.roomNo.trimmed();
        return out;
    };
    Siage::BuildArgs a;
    // This run leaves print rows behind, which the end of the test needs: the empty run there must
    // have removed them.
    ASSERT_TRUE(Siage::SiageMain(*c, a, units(), box));
    EXPECT_EQ(roomsOf(), (QStringList{"GG/1", "1/1", "2/1", "2/2"}));
    // Floor 1 room 1 to floor 2 room 1.
    c->execute(QStringLiteral("UPDATE 印刷情報 SET 仕上計算書範囲 = 1, 仕上計算書範囲階S = ' 1', 仕上計算書範囲階E = ' 2', "
                              "仕上計算書範囲部屋S = '   1', 仕上計算書範囲部屋E = '   1'"));
    EXPECT_EQ(roomsOf(), (QStringList{"2/1"})); // equal rooms: that room of the end floor
    // With different rooms the two ends count as floor and room together, from 1/1 to 2/2, so 2/1
    // between them belongs to the range too.
    c->execute(QStringLiteral("UPDATE 印刷情報 SET 仕上計算書範囲部屋E = '   2'"));
    EXPECT_EQ(roomsOf(), (QStringList{"1/1", "2/1", "2/2"}));
    // The exterior only.
    c->execute(QStringLiteral("UPDATE 印刷情報 SET 仕上計算書範囲階S = NULL, 仕上計算書範囲内外 = 2, 仕上計算書範囲部屋S = NULL"));
    EXPECT_EQ(roomsOf(), (QStringList{"GG/1"}));
    // No room in range: no print data, no message.
    c->execute(QStringLiteral("UPDATE 印刷情報 SET 仕上計算書範囲内外 = 0, 仕上計算書範囲仕上区分 = 99"));
    // False without a message means that there is nothing to print, while a failure brings a
    // message. The old rows are gone in this case; a failed run keeps them.
    EXPECT_FALSE(Siage::SiageMain(*c, a, units(), box));
    EXPECT_TRUE(sheetRows(*c, 0).isEmpty());
    EXPECT_TRUE(box.calls().empty());
}

// Runs the TEST_P cases of CalcSheetBuild once for each backend in the list, so what they expect
// must hold on both.
INSTANTIATE_TEST_SUITE_P(Backends, CalcSheetBuild,
                         ::testing::Values(testsupport::Backend::Sqlite, testsupport::Backend::Postgres),
                         testsupport::backendName);

// Paging of a room of n lines of one part and code.
SheetData roomOfLines(int rooms, int lines)
{
    // The sheet data are built in memory, so paging is tested without a database. Each line has
    // quantity 1.0, which makes a room's total equal to its number of lines.
    SheetData d;
    for (int r = 1; r <= rooms; ++r) {
        SheetRoom room;
        room.floor1 = QStringLiteral(" 1");
        // This gives the usual four characters for rooms 1 to 9; a tenth room would make the text
        // one longer.
        room.roomNo = QStringLiteral("   %1").arg(r);
        room.recClass = 11;
        room.naigai = 1;
        room.key = 1;
        d.rooms.push_back(room);
        for (int i = 0; i < lines; ++i) {
            SheetLine l;
            l.partName = QStringLiteral("床");
            l.partCode = QStringLiteral("0100000000001");
            l.name = QStringLiteral("L%1").arg(i + 1);
            l.formula = QStringLiteral("1.00");
            l.quantity = Value(1.0);
            l.unit = QStringLiteral("㎡");
            l.siryo = QStringLiteral("1");
            l.factor = QStringLiteral("001000");
            // The line's key repeats the values given to the room above, so a change to one of
            // them has to be made in both places.
            l.key = RoomKey(1, 11, 1, room.roomNo);
            d.lines.push_back(l);
        }
    }
    d.classNames.insert(QStringLiteral("11"), QStringLiteral("一般"));
    return d;
}

// Forces the room-shape block on whatever the room's values and the options are, so that a first
// page with less space for lines can be tested.
class AlwaysShape : public ShapeBlock {
public:
    bool shown(const SheetRoom&, const SheetOptions&) const override { return true; }
};

TEST(CalcSheetPages, LinesRowsAndPages)
{
    // A full page has 40 rows: a blank row, up to 38 lines and a closing row. The shape block
    // takes 12 of them, which leaves 28 rows and 26 lines. So 100 lines go 38 + 38 + 24 on three
    // pages, and 27 lines under a block need a second page.
    struct Case {
        int lines;
        bool shape;
        int pages;
        int lastRowOfFirst; // the number of data rows on the first page
    } cases[] = {{38, false, 1, 38}, {39, false, 2, 38}, {26, true, 1, 26}, {27, true, 2, 26}, {100, false, 3, 38}};
    for (const Case& c : cases) {
        const SheetData d = roomOfLines(1, c.lines);
        SheetOptions o;
        SheetArgs a;
        AlwaysShape shape;
        mdlACT::PageRefMap refs;
        // The start page 12 would expose numbers counted from 0 or 1. refs is filled along the way
        // with the page on which the room begins.
        const std::vector<SheetPage> pages = MakePages(d, o, a, 12, &refs, c.shape ? &shape : nullptr);
        ASSERT_EQ(int(pages.size()), c.pages) << c.lines;
        int data = 0;
        for (const SheetRow& r : pages[0].rows)
            data += r.data ? 1 : 0;
        EXPECT_EQ(data, c.lastRowOfFirst) << c.lines;
        EXPECT_FALSE(pages[0].rows[0].data);
        EXPECT_EQ(pages[0].rows.size(), c.shape ? 28u : 40u);
        // Every page has the room's header; the block only on the first; the
        // totals only on the last page; the page numbers from the start page.
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].header.roomNo, QStringLiteral("1"));
            EXPECT_EQ(pages[i].number, 12 + int(i));
            EXPECT_EQ(pages[i].footer.shown, i + 1 == pages.size());
            EXPECT_EQ(pages[i].shapeBlock, c.shape && i == 0);
        }
        if (pages.size() > 1) {
            EXPECT_FALSE(pages[1].rows[0].data);
            // Row 0 is blank on the new page too, so the next line stands in row 1. With 39 lines
            // that is L39: no line is lost or printed twice at the break.
            EXPECT_EQ(pages[1].rows[1].name, QStringLiteral("L%1").arg(c.lastRowOfFirst + 1));
            EXPECT_EQ(pages[1].rows[1].buiName, QStringLiteral("床")); // the part name again on a new page
        }
        // The total covers the whole room and not just its last page: 100 lines of 1.0 on three
        // pages give 100.00.
        EXPECT_EQ(pages.back().footer.values[0].trimmed(), QStringLiteral("%1.00").arg(c.lines)) << c.lines;
        ASSERT_EQ(refs.size(), 1u);
        // A room of several pages has one entry, and it holds the first of them.
        EXPECT_EQ(refs.begin()->second, 12);
        EXPECT_EQ(refs.begin()->first.finishClass, QStringLiteral("一般"));
    }
    // The number is right-aligned in four places; a longer one is printed whole and not cut.
    EXPECT_EQ(PageText(7), QStringLiteral("PAGE-   7"));
    EXPECT_EQ(PageText(12345), QStringLiteral("PAGE-12345"));
    // The six digits hold three decimals, so 001500 is 1.500. A factor of exactly 1 prints blank.
    EXPECT_EQ(FmtHenkanKeisu(QStringLiteral("001500")), QStringLiteral("1.500"));
    EXPECT_EQ(FmtHenkanKeisu(QStringLiteral("001000")), QStringLiteral(" "));
    // The text is 14 characters wide. A zero is blank only when the unit is blank as well; with a
    // unit it prints as 0.00.
    EXPECT_EQ(QuantityText(Value(1234.5), QStringLiteral("㎡")), QStringLiteral("      1,234.50"));
    EXPECT_EQ(QuantityText(Value(0.0), QStringLiteral(" ")), QStringLiteral(" "));
    EXPECT_EQ(QuantityText(Value(0.0), QStringLiteral("㎡")), QStringLiteral("          0.00"));
}

TEST(CalcSheetPages, SeparatorsAndFormulaPieces)
{
    SheetData d = roomOfLines(1, 3);
    d.lines[1].partCode = QStringLiteral("0100000000002"); // a code change
    d.lines[2].partName = QStringLiteral("巾木");             // a part change
    d.lines[2].partCode = QStringLiteral("0200000000003");
    // One character over the 70 that fit in a row, so the formula goes on in a second row that
    // does not repeat the name.
    d.lines[2].formula = QString(71, QLatin1Char('1'));
    SheetOptions o;
    SheetArgs a;
    const auto pages = MakePages(d, o, a, 1, nullptr);
    ASSERT_EQ(pages.size(), 1u);
    // Row 0 is the blank one, 1 the first line, 2 its dotted separator, 3 the second line, 4 the
    // solid separator, 5 and 6 the two pieces of the last line.
    const auto& r = pages[0].rows;
    EXPECT_TRUE(r[1].data);
    EXPECT_FALSE(r[2].data);
    EXPECT_EQ(r[2].rule, SheetRow::Rule::Dotted);
    EXPECT_TRUE(r[3].data);
    EXPECT_EQ(r[4].rule, SheetRow::Rule::Solid);
    EXPECT_EQ(r[5].formula.size(), 70);
    EXPECT_EQ(r[6].formula, QStringLiteral("1"));
    EXPECT_EQ(r[6].name.trimmed(), QString());
    EXPECT_FALSE(r[7].data);
}

// Part names of 25 bytes cut to 24 inside their last character: two names
// equal up to it are one part (no rule, no name again); another part is
// ruled off and named in 12 bytes, again before a character it would split.
TEST(CalcSheetPages, PartNamesCutInsideACharacter)
{
    SheetData d = roomOfLines(1, 3);
    // The letter is one byte and each of the 12 characters two, 25 together. A cut at 24 would
    // split the last character, so 11 remain, 23 bytes in all. The first two names differ only in
    // the character that is lost.
    const char* names[] = {"a部分名称長い名前試験用語", "a部分名称長い名前試験用言", "b部分名称長い名前試験用語"};
    // The part codes stay equal, so a rule between these lines can come only from the names.
    for (size_t i = 0; i < 3; ++i)
        d.lines[i].partName = QString::fromUtf8(names[i]);
    const auto pages = MakePages(d, SheetOptions{}, SheetArgs{}, 1, nullptr);
    ASSERT_EQ(pages.size(), 1u);
    const auto& r = pages[0].rows;
    // The part that begins lower on the page is cut at 12 bytes: b and five characters make 11,
    // and a sixth would end at 13.
    const struct {
        bool data;
        const char* buiName;
        SheetRow::Rule rule;
    } want[] = {{true, "a部分名称長い名前試験用", SheetRow::Rule::None},
                {true, " ", SheetRow::Rule::None},
                {false, "", SheetRow::Rule::Solid},
                {true, "b部分名称長", SheetRow::Rule::None}};
    // The index is shifted by one for the blank row at the top. The separator has no part name to
    // compare, so only its rule is checked.
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(r[i + 1].data, want[i].data) << i;
        if (want[i].data) {
            EXPECT_EQ(r[i + 1].buiName, QString::fromUtf8(want[i].buiName)) << i;
        }
        EXPECT_EQ(r[i + 1].rule, want[i].rule) << i;
    }
}

// The report through its entry on a work file.
using Services = testsupport::FakeReportServices;

QString golden(const QString& name) { return QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QLatin1Char('/') + name; }

// Compares byte for byte, so encoding and line ends count too. With TEV_REPORT_WRITE_GOLDEN set
// the golden is overwritten first and then read back: the check passes on whatever was produced,
// and the new file has to be reviewed by hand.
void expectGoldenBytes(const QByteArray& bytes, const QString& name)
{
    QFile g(golden(name));
    if (qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN") && g.open(QIODevice::WriteOnly)) {
        g.write(bytes);
        g.close();
    }
    // A fatal failure leaves only this function; the test that called it goes on.
    ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(bytes.toStdString(), g.readAll().toStdString()) << name.toStdString();
}

// Runs the report as a caller does: build writes a work file with finished print rows, args makes
// the arguments, and the test starts Entry with ctx. services records the previews, pages and
// messages for the checks. dir is the first member and so is destroyed last, after everything that
// refers to its files.
class CalcSheetReport : public ::testing::Test {
protected:
    // Has to run before Entry, as it also connects ctx with services. It fills an empty work file,
    // so a second call in one test comes after the old file is removed.
    void build(const Options& o)
    {
        work = dir.filePath(QStringLiteral("WKQ80_計算書.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        fill(*c, o);
        Siage::BuildArgs a;
        // Without the 49 spec rows each room fits on one page. The page numbers and counts in the
        // tests below depend on that.
        a.specLines = 0;
        ASSERT_TRUE(Siage::SiageMain(*c, a, units(), services.box))
            << (services.box.calls().empty() ? std::string() : services.box.calls()[0].text.toStdString());
        // Closed before the report starts, which gets only the file's path and opens it for
        // itself.
        c->close();
        ctx.services = &services;
    }
    // An output of 1 gives the preview and 2 the workbook. Of the cells, the sixth is the CSV file
    // name and the seventh the take-off kind, 0 for the normal rooms. A call with fewer cells is
    // refused.
    mdlACT::ReportArgs args(const QString& csv = {}, const QString& output = QStringLiteral("1")) const
    {
        return {work, QStringLiteral("池袋計画"), QStringLiteral("2026年 1月 5日"), output,
                {QStringLiteral("  "), QStringLiteral("   "), QStringLiteral("ZZ"), QStringLiteral("999"), QStringLiteral("0"), csv,
                 QStringLiteral("0")}};
    }
    QTemporaryDir dir;
    QString work;
    Services services;
    mdlACT::RunContext ctx;
};

TEST_F(CalcSheetReport, PagesMatchTheGoldenWithTheStoredQuantities)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    build(Options{1, 1, 0});
    Entry entry;
    entry.ActMain(ctx, args());
    ASSERT_EQ(services.previews, 1);
    ASSERT_EQ(services.pages.count(), 4); // a page a room
    const QString pdf = dir.filePath(QStringLiteral("shiagek.pdf"));
    ASSERT_TRUE(platform::report::writePdf(pdf, services.pages, kDocumentName));
    // Keeps a copy for looking at the pages by eye. QFile::copy does not replace a file that is
    // already there.
    if (const QString keep = qEnvironmentVariable("TEV_REPORT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/shiagek.pdf"));
    const QString pdfText = testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    expectGoldenBytes(pdfText.toUtf8(), QStringLiteral("shiagek_pdf.txt"));
    // pdffonts prints a caption and a ruler before the fonts, so the first two lines are left out.
    const QStringList fonts = testsupport::runTool(pdffonts, {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& l : fonts)
        EXPECT_TRUE(l.contains(QStringLiteral("IPA")) && l.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes")))
            << l.toStdString();
    // The quantities of the items stand on the sheet as calculated.
    for (const char* q : {"20.00", "18.00", "48.60", "19.00", "108.00", "30.00"})
        EXPECT_TRUE(pdfText.contains(QString::fromUtf8(q))) << q;
    EXPECT_TRUE(services.box.calls().empty());
}

TEST_F(CalcSheetReport, CsvBytesWithAndWithoutTheMinusColumn)
{
    for (int minus : {0, 1}) {
        build(Options{0, minus, 0});
        const QString csv = dir.filePath(QStringLiteral("仕上計算書%1.csv").arg(minus));
        ctx.CsvFileName = csv;
        Entry().ActMain(ctx, args(csv));
        EXPECT_EQ(services.previews, 0);
        EXPECT_TRUE(services.box.calls().empty());
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        expectGoldenBytes(bytes, QStringLiteral("shiagek_minus%1.csv").arg(minus));
        const QString t = platform::cp932::decode(bytes);
        const QStringList lines = t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_GT(lines.size(), 6);
        // The fields are quoted, so the number of separators plus one is the number of columns:
        // 10, or 11 with the minus column.
        EXPECT_EQ(lines[4].count(QStringLiteral("\",\"")) + 1, 10 + minus) << lines[4].toStdString();
        EXPECT_EQ(lines[5].count(QStringLiteral("\",\"")) + 1, 10 + minus);
        // fill creates its tables and inserts fixed keys, so the next build needs a file that does
        // not exist yet.
        QDir(dir.path()).remove(work);
    }
    // A part code in no first range goes into every family whose second
    // range holds it: the office's skirting also counts as its ceiling.
    build(Options{0, 0, 0});
    {
        // The ranges are changed after the print rows were made. They are applied when the report
        // adds up its totals, so no new build is needed.
        auto c = Connection::open(app::JetSettings(work));
        c->execute(QStringLiteral("UPDATE 資料数量設定 SET 巾木１ = NULL, 巾木２ = NULL, 巾木３ = '020', 巾木４ = '029', "
                                  "天井３ = '020', 天井４ = '025'"));
        c->close();
    }
    const QString csv = dir.filePath(QStringLiteral("仕上計算書_範囲.csv"));
    ctx.CsvFileName = csv;
    Entry().ActMain(ctx, args(csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString t = platform::cp932::decode(f.readAll());
    // The skirting's 18.00 over the perimeter of 18 gives 1.00 per L.
    EXPECT_TRUE(t.contains(QStringLiteral("\"巾木\",\"18.00ｍ\",\"1.00ｍ／Ｌ\"")));
    // The ceiling's own 19.00 and the skirting's 18.00 make 37.00; over the floor area of 20 that
    // is 1.85 per S.
    EXPECT_TRUE(t.contains(QStringLiteral("\"天井\",\"37.00㎡\",\"1.85㎡／Ｓ\""))) << t.toStdString();
}

// unzip -p writes one entry of the archive to standard output. If it fails or needs more than 60
// seconds, the result is empty or cut short, and the checks on the parsed values are what shows
// it.
QByteArray part(const QString& unzip, const QString& file, const QString& name)
{
    QProcess p;
    p.start(unzip, {QStringLiteral("-p"), file, name});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

TEST_F(CalcSheetReport, WorkbookReadBack)
{
    TEV_REQUIRE_TOOL(unzip, "unzip", "unzip");
    build(Options{1, 0, 0});
    const QString xlsx = dir.filePath(QStringLiteral("計算書.xlsx"));
    // The answer is laid ready before the call, because the entry asks for the file name while it
    // runs.
    services.box.answerText(xlsx);
    Entry().ActMain(ctx, args({}, QStringLiteral("2")));
    ASSERT_TRUE(QFile::exists(xlsx));
    // A text cell holds only an index into the shared strings, so these are read first. A position
    // in this list equals that index as long as each entry has a single t element.
    QStringList strings;
    {
        QXmlStreamReader x(part(unzip, xlsx, QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("t"))
                strings << x.readElementText();
    }
    QHash<QString, QString> cells;
    QList<int> breaks;
    QString orientation, paper, sheetName;
    {
        QXmlStreamReader x(part(unzip, xlsx, QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
                sheetName = x.attributes().value(QStringLiteral("name")).toString();
    }
    QXmlStreamReader x(part(unzip, xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Both are kept from one turn of the loop to the next: reference and type come from the c
    // element, the value from the v element inside it.
    QString ref, type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("c")) {
            ref = a.value(QStringLiteral("r")).toString();
            type = a.value(QStringLiteral("t")).toString();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            cells.insert(ref, type == QLatin1String("s") ? strings.value(v.toInt()) : v);
        } else if (x.name() == QLatin1String("brk")) {
            breaks << a.value(QStringLiteral("id")).toInt();
        } else if (x.name() == QLatin1String("pageSetup")) {
            paper = a.value(QStringLiteral("paperSize")).toString();
            orientation = a.value(QStringLiteral("orientation")).toString();
        }
    }
    EXPECT_EQ(sheetName, kDocumentName);
    // Paper size 9 is A4 in the workbook format.
    EXPECT_EQ(paper, QStringLiteral("9"));
    EXPECT_EQ(orientation, QStringLiteral("landscape"));
    // A block of 49 rows a page: the title in row 1, the page in W3, the
    // captions in rows 4, 5 and 8, the room in row 7, the lines from row 9.
    for (int p = 1; p <= 4; ++p) {
        // The four blocks begin in rows 1, 50, 99 and 148.
        const int top = 49 * (p - 1) + 1;
        EXPECT_EQ(cells.value(QStringLiteral("A%1").arg(top)), QStringLiteral("（仕上　仕上計算書）")) << p;
        EXPECT_EQ(cells.value(QStringLiteral("W%1").arg(top + 2)).startsWith(QStringLiteral("PAGE-")), true) << p;
        EXPECT_EQ(cells.value(QStringLiteral("A%1").arg(top + 7)), QStringLiteral("部位名称")) << p;
        EXPECT_EQ(cells.value(QStringLiteral("E%1").arg(top + 4)), QStringLiteral("部屋№")) << p;
    }
    EXPECT_EQ(cells.value(QStringLiteral("J4")), QStringLiteral("壁寸法")); // the exterior wall comes first
    EXPECT_EQ(cells.value(QStringLiteral("F7")), QStringLiteral("外壁"));
    // Row 9 is the blank first row of the page, so the first line stands in row 10.
    EXPECT_EQ(cells.value(QStringLiteral("C10")), QStringLiteral("ビニルクロス"));
    EXPECT_EQ(breaks.size(), 3); // four pages
    // The break comes after row 49, the last row of the first block.
    EXPECT_EQ(breaks.value(0), 49);
}

TEST_F(CalcSheetReport, ArgumentsAndEmptyRuns)
{
    build(Options{});
    mdlACT::ReportArgs a = args();
    // Six cells in place of seven are bad parameters; the empty arguments further down have a
    // message of their own.
    a.cells.removeLast();
    Entry().ActMain(ctx, a);
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, mdlACT::kBadParameters);
    services.box.clear();
    Entry().ActMain(ctx, {});
    ASSERT_EQ(services.box.calls().size(), 1u);
    EXPECT_EQ(services.box.calls()[0].text, mdlACT::kNoParameters);
    services.box.clear();
    // No line of the kind: nothing, no message.
    a = args();
    // build made rows of kind 0 only, so a run for kind 1 finds no line to print.
    a.cells[6] = QStringLiteral("1");
    Entry().ActMain(ctx, a);
    EXPECT_EQ(services.previews, 0);
    EXPECT_TRUE(services.box.calls().empty());
}

TEST_F(CalcSheetReport, WorkbookRulesFooterBoxAndItsStop)
{
    TEV_REQUIRE_TOOL(unzip, "unzip", "unzip");
    build(Options{1, 0, 0});
    auto c = Connection::open(app::JetSettings(work));
    const SheetOptions o = ReadSheetOptions(*c);
    SheetReader reader(*c, 0);
    std::vector<SheetPage> pages = MakePages(reader, o, SheetArgs{}, 1, nullptr);
    c->close();
    ASSERT_EQ(pages.size(), 4u);
    // A code change within a part, as a dotted separator.
    for (size_t i = 2; i < pages[1].rows.size(); ++i)
        if (!pages[1].rows[i].data && pages[1].rows[i].rule == SheetRow::Rule::None) {
            pages[1].rows[i].rule = SheetRow::Rule::Dotted;
            break;
        }
    // The rows of every page's separators and footer carry their borders.
    const platform::report::xlsx::Workbook book = ExcelBook(pages, SheetArgs{}, o);
    ASSERT_EQ(book.sheets.size(), 1u);
    // row and col count from 0 within the page's block, so row 47 is sheet row 48 on the first
    // page. Null means that there is no cell or that the cell has no format, and either way no
    // border.
    auto formatAt = [&](size_t page, int row, int col) -> const platform::report::xlsx::CellFormat* {
        const auto& r = book.sheets[0].blocks[page].rows[size_t(row)];
        for (const auto& cell : r.cells)
            if (cell.col == col)
                return cell.format < 0 ? nullptr : &book.formats[size_t(cell.format)];
        return nullptr;
    };
    using platform::report::xlsx::Border;
    int solid = 0, dotted = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        // Line i of a page stands in block row 8 + i, below the headings. Columns 0 and 23 are the
        // two ends of a solid rule; a dotted one starts at column 1.
        for (size_t i = 0; i < size_t(kLineMax); ++i) {
            const SheetRow& r = pages[p].rows[i];
            const auto* first = formatAt(p, 8 + int(i), 0);
            const auto* code = formatAt(p, 8 + int(i), 1);
            const auto* last = formatAt(p, 8 + int(i), 23);
            if (!r.data && r.rule == SheetRow::Rule::Solid) {
                ++solid;
                ASSERT_TRUE(first && last) << p << " " << i;
                EXPECT_EQ(first->bottom, Border::Thin);
                EXPECT_EQ(last->bottom, Border::Thin);
            } else if (!r.data && r.rule == SheetRow::Rule::Dotted) {
                ++dotted;
                EXPECT_EQ(first, nullptr); // the part-name column stays open
                ASSERT_TRUE(code && last);
                EXPECT_EQ(code->bottom, Border::Dotted);
            } else {
                EXPECT_TRUE(!first || first->bottom == Border::None) << p << " " << i;
            }
        }
        // The footer box takes the last two of the 49 rows, block rows 47 and 48. Its outer edges
        // are columns 0 and 23; 8 and 12 lie inside it.
        const auto* box = formatAt(p, 47, 0);
        if (pages[p].footer.shown) {
            ASSERT_TRUE(box) << p;
            EXPECT_EQ(box->top, Border::Thin);
            EXPECT_EQ(box->left, Border::Thin);
            EXPECT_EQ(formatAt(p, 48, 23)->right, Border::Thin);
            EXPECT_EQ(formatAt(p, 48, 8)->left, Border::Thin);
            EXPECT_EQ(formatAt(p, 48, 12)->bottom, Border::Thin);
        } else {
            EXPECT_EQ(box, nullptr) << p;
        }
    }
    // The loop would also pass if it met no separator, so both kinds must have been seen.
    EXPECT_GT(solid, 0);
    EXPECT_GT(dotted, 0);

    // Through the entry: the progress window shows each page; the file
    // read back has the bordered cells. Its stop writes nothing.
    const QString xlsx = dir.filePath(QStringLiteral("罫線.xlsx"));
    // The entry reads the work file again for itself, so the dotted separator set by hand above is
    // not in this workbook.
    services.box.answerText(xlsx);
    Entry().ActMain(ctx, args({}, QStringLiteral("2")));
    ASSERT_TRUE(QFile::exists(xlsx));
    EXPECT_EQ(services.progressTitles, QStringList{QStringLiteral("仕上計算書　Ｅｘｃｅｌ出力中")});
    EXPECT_EQ(services.progressPages, (std::vector<int>{1, 2, 3, 4}));
    const testsupport::Book read = testsupport::readBook(unzip, xlsx);
    ASSERT_FALSE(pages[0].footer.shown); // the exterior wall has no totals
    ASSERT_TRUE(pages[1].footer.shown);
    // A48 belongs to the footer of page 1. A97 is 49 + 48 and X98 is 49 + 49, two corners of the
    // same box on page 2.
    EXPECT_FALSE(read.bordered.contains(QStringLiteral("A48")));
    EXPECT_TRUE(read.bordered.contains(QStringLiteral("A97")));
    EXPECT_TRUE(read.bordered.contains(QStringLiteral("X98")));

    const QString stopped = dir.filePath(QStringLiteral("中止.xlsx"));
    services.box.answerText(stopped);
    services.stopAtPage = 2;
    Entry().ActMain(ctx, args({}, QStringLiteral("2")));
    EXPECT_FALSE(QFile::exists(stopped));
    // A stop is not a failure, so the text for a workbook that could not be made must not be the
    // last message.
    EXPECT_TRUE(services.box.calls().empty() ||
                !services.box.calls().back().text.contains(QStringLiteral("作成できませんでした")));
}

TEST_F(CalcSheetReport, StreamedPagesEqualTheWholeReadInEitherOrder)
{
    build(Options{1, 1, 0});
    auto c = Connection::open(app::JetSettings(work));
    const SheetOptions o = ReadSheetOptions(*c);
    // The print data were written outside first; the plain order reads
    // them whole, the same order streams them.
    for (auto order : {Csv_Create::NaigaiOrder::OutsideFirst, Csv_Create::NaigaiOrder::Plain}) {
        Csv_Create::NaigaiSort sort;
        sort.order = order;
        mdlACT::PageRefMap wholeRefs, streamRefs;
        // The whole read serves as the reference: it has all rooms and lines in memory, and the
        // reader that streams them must lead to the same pages, totals and page references.
        const SheetData d = ReadSheetData(*c, 0, sort);
        const std::vector<SheetPage> whole = MakePages(d, o, SheetArgs{}, 3, &wholeRefs);
        SheetReader reader(*c, 0, sort);
        ASSERT_FALSE(reader.empty());
        const std::vector<SheetPage> streamed = MakePages(reader, o, SheetArgs{}, 3, &streamRefs);
        ASSERT_EQ(streamed.size(), whole.size());
        for (size_t p = 0; p < whole.size(); ++p) {
            EXPECT_EQ(streamed[p].number, whole[p].number);
            EXPECT_EQ(streamed[p].header.roomName, whole[p].header.roomName);
            EXPECT_EQ(streamed[p].footer.values, whole[p].footer.values);
            for (size_t r = 0; r < whole[p].rows.size(); ++r) {
                EXPECT_EQ(streamed[p].rows[r].name, whole[p].rows[r].name) << p << " " << r;
                EXPECT_EQ(streamed[p].rows[r].qty, whole[p].rows[r].qty) << p << " " << r;
                EXPECT_EQ(streamed[p].rows[r].rule, whole[p].rows[r].rule) << p << " " << r;
            }
        }
        EXPECT_EQ(wholeRefs.size(), 4u);
        ASSERT_EQ(streamRefs.size(), wholeRefs.size());
        for (const auto& [key, page] : wholeRefs) {
            auto it = streamRefs.find(key);
            ASSERT_NE(it, streamRefs.end());
            EXPECT_EQ(it->second, page);
        }
    }
    c->close();
}

TEST_F(CalcSheetReport, RoomsReadByTheirKeysFirstEqualTheWholeRead)
{
    build(Options{1, 1, 0});
    auto c = Connection::open(app::JetSettings(work));
    // Rooms enough for several batches, on two floors and both sorted before
    // and after the fixture's own.
    c->beginTrans();
    // The added rooms differ in what a read by keys could mix up: キー１ falls from 1000 to 851 while
    // 連番 rises, every third has no class, and the floors alternate. Room numbers start at 3 and so
    // do not meet the fixture's 1 and 2. With its four rooms there are 154.
    for (int i = 0; i < 150; ++i)
        c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, キー２, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, "
                                  "部屋名称, 個所, ﾀｲﾌﾟ, 最大寸法Ｘ, 床面積, 右上X, ショットコード, ｶﾃｺﾞﾘ, 控除区分, 新旧フラグ) "
                                  "VALUES ('D1', ?, 0, ?, 0, ?, ?, '  ', ?, ?, '2', '1', '450', ?, ?, 0, 0, 0, 1)"),
                   {100 + i, 1000 - i, i % 3 == 0 ? 0 : 11, i % 2 ? QStringLiteral(" 1") : QStringLiteral(" 2"),
                    QString::number(i + 3).rightJustified(4, QLatin1Char(' ')), QStringLiteral("室%1").arg(i), 10.5 + i, i * 0.25});
    c->commitTrans();
    for (auto order : {Csv_Create::NaigaiOrder::OutsideFirst, Csv_Create::NaigaiOrder::Plain}) {
        Csv_Create::NaigaiSort sort;
        sort.order = order;
        const std::vector<SheetRoom> whole = ReadSheetRooms(*c, 0, sort);
        // This first read fixes which rooms there are and their order. The remaining values are
        // filled in afterwards by CompleteSheetRooms, which addresses the rooms by their position
        // in this list.
        std::optional<std::vector<SheetRoom>> keyed = ReadSheetRoomKeys(*c, 0, sort);
        ASSERT_TRUE(keyed.has_value());
        ASSERT_EQ(keyed->size(), whole.size());
        ASSERT_EQ(whole.size(), 154u);
        // Completed out of order and in batches that overlap.
        CompleteSheetRooms(*c, 0, *keyed, 100, 64);
        CompleteSheetRooms(*c, 0, *keyed, 3, 64);
        for (size_t i = 0; i < keyed->size(); i += 10)
            CompleteSheetRooms(*c, 0, *keyed, i, 64);
        ASSERT_TRUE(whole[0].names);
        for (size_t r = 0; r < whole.size(); ++r) {
            const SheetRoom &a = whole[r], &b = (*keyed)[r];
            ASSERT_TRUE(b.complete) << r;
            EXPECT_EQ(b.floor1, a.floor1) << r;
            EXPECT_EQ(b.roomNo, a.roomNo) << r;
            EXPECT_EQ(b.recClass, a.recClass) << r;
            EXPECT_EQ(b.key, a.key) << r;
            EXPECT_EQ(b.naigai, a.naigai) << r;
            ASSERT_EQ(b.values.size(), a.values.size()) << r;
            // The values are compared by column name and not by position, so the two reads need
            // the same columns but not the same order of them.
            for (auto it = a.names->cbegin(); it != a.names->cend(); ++it)
                EXPECT_EQ(b.value(it.key()), a.value(it.key())) << r << " " << it.key().toStdString();
        }
    }
    // Through the sheet's own reader the pages are those of the whole read.
    const SheetOptions o = ReadSheetOptions(*c);
    // The print rows were made before the 150 rooms were added, so those have no lines. The pages
    // must still find the right room for each line among them.
    const std::vector<SheetPage> whole = MakePages(ReadSheetData(*c, 0), o, SheetArgs{}, 1, nullptr);
    SheetReader reader(*c, 0);
    const std::vector<SheetPage> streamed = MakePages(reader, o, SheetArgs{}, 1, nullptr);
    ASSERT_EQ(streamed.size(), whole.size());
    for (size_t p = 0; p < whole.size(); ++p) {
        EXPECT_EQ(streamed[p].header.roomName, whole[p].header.roomName) << p;
        EXPECT_EQ(streamed[p].header.maxX, whole[p].header.maxX) << p;
        EXPECT_EQ(streamed[p].header.area, whole[p].header.area) << p;
        EXPECT_EQ(streamed[p].header.count, whole[p].header.count) << p;
    }
}

TEST_F(CalcSheetReport, PreviewClosedAfterItsFirstPageKeepsEveryRoomsPage)
{
    build(Options{});
    ctx.BuibetsuPageOut = true;
    // The preview ends after one page, but the page references must be complete all the same,
    // because the by-part summary prints the page of each room.
    services.closeAfterPages = 1;
    Entry().ActMain(ctx, args());
    EXPECT_EQ(services.pages.count(), 1);
    EXPECT_EQ(ctx.PageRefDic.size(), 4u);
    auto it = ctx.PageRefDic.find(mdlACT::MakePageRefKey(QStringLiteral("一般"), QStringLiteral(" 2"), QStringLiteral("2")));
    ASSERT_NE(it, ctx.PageRefDic.end());
    // Outside comes first and a room takes one page: the wall, floor 1 room 1, floor 2 room 1,
    // then the roof on page 4.
    EXPECT_EQ(it->second, 4);
    EXPECT_TRUE(services.box.calls().empty());
}

TEST_F(CalcSheetReport, PageReferencesOfACompletePrintFromPageFive)
{
    build(Options{});
    // The collector receives the pages in place of the preview, so they are counted on it and not
    // on services.
    mdlACT::ActPrintRpt_Template collector(ctx);
    ctx.collector = &collector;
    ctx.IssikiFlg = 1;
    ctx.IssikiStartPage = 5;
    // Set to the page before the start. After four pages it has moved on to 4 + 4 = 8.
    ctx.IssikiLastPage = 4;
    ctx.BuibetsuPageOut = true;
    Entry().ActMain(ctx, args());
    // The collector is local and ctx outlives it, so the pointer is cleared before the test ends.
    ctx.collector = nullptr;
    EXPECT_EQ(collector.pages().count(), 4);
    EXPECT_EQ(ctx.IssikiLastPage, 8);
    // Each room's first page: the exterior wall on 5, room 1 of floor 1 on
    // 6, room 1 of floor 2 on 7, the roof on 8.
    const mdlACT::PageRefMap& m = ctx.PageRefDic;
    // A room that is not found gives -1, which fails the comparison with a readable value and
    // avoids reading past the map's end.
    auto at = [&](const char* cls, const char* floor, const char* room) {
        auto it = m.find(mdlACT::MakePageRefKey(QString::fromUtf8(cls), QString::fromUtf8(floor), QString::fromUtf8(room)));
        return it == m.end() ? -1 : it->second;
    };
    EXPECT_EQ(at("外部仕上", "GG", "1"), 5);
    // The room number is padded here and bare for the wall and the roof. Both forms find their
    // entry, so the key does not depend on the padding.
    EXPECT_EQ(at("一般", " 1", "   1"), 6);
    EXPECT_EQ(at("一般", " 2", "   1"), 7);
    EXPECT_EQ(at("一般", " 2", "2"), 8);
    EXPECT_EQ(m.size(), 4u);
}

} // namespace

} // namespace calc_sheet_test
