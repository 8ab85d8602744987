// The page buffer of the by-part summary: heading lines of a column row by
// the options, the spill of a 38-line column into a continuation column and
// into the carry-over list with its "続き", the blank column between parts,
// the two-line splits of the eight-column layout (58/6, 54/10, 32/32), the
// indented specification lines, the part name's cut, the marks and the
// carried columns of a next side; a side without any heading line printed
// as one of a single line.
#include "common/sjis_text.h"
#include "platform/messages.h"
#include "reports/buibet/buibet_format.h"
#include "reports/buibet/page_buffer.h"

#include <gtest/gtest.h>

namespace page_buffer_test {

// Readable failures: texts as UTF-8.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace Printbuibet;

namespace {

// A column row of an item; `groups` name groups (place, name, spec).
ColumnRow row(const char* bui, const char* finish, int renban, std::vector<std::array<QString, 3>> groups,
              const char* naigai = "1", int siage = 11)
{
    ColumnRow r;
    r.naigai = QString::fromUtf8(naigai);
    r.siageKbn = siage;
    r.buiCd = QString::fromUtf8(bui);
    r.siageCd = QString::fromUtf8(finish);
    r.buiName = QStringLiteral("床");
    r.renban = renban;
    r.total = platform::Value(10.0);
    r.unitName = QStringLiteral("㎡");
    for (size_t k = 0; k < groups.size() && k < 10; ++k) {
        r.place[k] = groups[k][0];
        r.name[k] = groups[k][1];
        r.spec[k] = groups[k][2];
    }
    return r;
}

std::vector<std::array<QString, 3>> full(int n)
{
    std::vector<std::array<QString, 3>> g;
    for (int k = 1; k <= n; ++k)
        g.push_back({QStringLiteral("場所%1").arg(k), QStringLiteral("名称%1").arg(k), QStringLiteral("規格%1").arg(k)});
    return g;
}

BufferOptions options(int sideCols, int kikaku, int tume = 0, int basyo = 0, int space = 1)
{
    BufferOptions o;
    o.SideCols = sideCols;
    o.KikakuOutKbn = kikaku;
    o.TumeFlg = tume;
    o.BasyoAllFlg = basyo;
    o.SpaceColFlg = space;
    return o;
}

QStringList lines(const BuiColBuf& c)
{
    QStringList out;
    for (int i = 0; i < c.LineCount; ++i)
        out << c.LineText[size_t(i)];
    return out;
}

} // namespace

TEST(BuibetPageBuffer, HeadingLinesByTheOptions)
{
    const auto g = std::vector<std::array<QString, 3>>{{QStringLiteral("廊下"), QStringLiteral("ビニル床シート"), QStringLiteral("t2.0")},
                                                       {QStringLiteral("下地場所"), QStringLiteral("モルタル"), QString()},
                                                       {QStringLiteral("場所だけ"), QString(), QString()}};
    struct Case {
        const char* what;
        int kikaku, tume, basyo;
        QStringList expected;
        int mainLines;
    } cases[] = {
        {"0: main in two lines, substrate in one, places of substrate lines left out", 0, 0, 0,
         {"廊下", "", "ビニル床シート", "", "t2.0", "", "モルタル", ""}, 6},
        {"1: every text in one line", 1, 0, 0, {"廊下", "ビニル床シート", "t2.0", "モルタル", ""}, 3},
        {"2 with the places: every text in two lines, a group of a place only too", 2, 0, 1,
         {"廊下", "", "ビニル床シート", "", "t2.0", "", "下地場所", "", "モルタル", "", "", "", "場所だけ", "", "", "", "", ""}, 6},
        {"1 closed up: blank lines dropped, a specification indented", 1, 1, 0, {"廊下", "ビニル床シート", "  t2.0", "モルタル"}, 3},
        {"another value: no lines", 7, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        const std::vector<ColumnRow> rows = {row("001", "0000000001", 1, g)};
        PageBuffer b(options(6, c.kikaku, c.tume, c.basyo), rows, nullptr);
        b.MakePageBuf();
        EXPECT_EQ(lines(b.col(1)), c.expected) << c.what;
        int main = 0;
        for (int i = 0; i < b.col(1).LineCount; ++i)
            main += b.col(1).LineMain[size_t(i)];
        EXPECT_EQ(main, c.mainLines) << c.what;
        EXPECT_EQ(b.col(1).ColKind, 1) << c.what;
        EXPECT_TRUE(b.col(1).ItemTop) << c.what;
        EXPECT_TRUE(b.ColEnd);
    }
}

TEST(BuibetPageBuffer, ABlankMainLineKeepsItsColumn)
{
    const std::vector<ColumnRow> rows = {row("001", "0000000001", 1, {{QString(), QString(), QString()}})};
    PageBuffer open(options(6, 0), rows, nullptr);
    open.MakePageBuf();
    EXPECT_EQ(open.col(1).LineCount, 6);
    EXPECT_EQ(open.HeadLines, (std::array<int, 2>{6, 6}));
    PageBuffer closed(options(6, 0, 1), rows, nullptr);
    closed.MakePageBuf();
    EXPECT_EQ(closed.col(1).LineCount, 0);
    EXPECT_EQ(closed.col(1).ColKind, 1);
    EXPECT_EQ(closed.col(1).TotalQty, QStringLiteral("10"));
    EXPECT_EQ(closed.HeadLines, (std::array<int, 2>{0, 1}));

    // Such a side, the only one, is printed as a side of one heading line:
    // 39 detail lines a page, its room with its quantity.
    struct NoNames : Names {
        QString className(int) const override { return {}; }
        QString typeName(const QString&) const override { return {}; }
        QString unitName(const QString&) const override { return {}; }
    } names;
    RunData data;
    data.columns = rows;
    RoomRow room;
    room.floor = QStringLiteral("1");
    room.roomNo = QStringLiteral("1");
    room.roomName = QStringLiteral("事務室");
    room.cells = {Cell{QStringLiteral("001"), QStringLiteral("0000000001"), platform::Value(5.0)}};
    data.groups[{QStringLiteral("1"), 11}].all = {room};
    Settings s;
    s.TumeFlg = 1;
    mdlACT::RunContext ctx;
    platform::ScriptedMessages box;
    BuibetFormat f(ctx, s, data, names, box, BuibetFormat::Form::Print);
    f.ReportStart();
    ASSERT_EQ(f.HeadFormat(), BuibetFormat::Head::Page);
    EXPECT_EQ(f.RowsPerPage, 39);
    const DetailLine first = f.DetailFormat();
    EXPECT_EQ(first.kind, RoomLine);
    EXPECT_EQ(first.values[0], QStringLiteral("5.00"));
}

TEST(BuibetPageBuffer, A60LineItemSpillsIntoAContinuationColumnAndIntoTheCarryOver)
{
    // Option 2, places printed, ten full groups: 60 lines.
    const std::vector<ColumnRow> rows = {row("001", "0000000001", 1, full(10))};
    PageBuffer b(options(6, 2, 0, 1), rows, nullptr);
    b.MakePageBuf();
    EXPECT_EQ(b.col(1).LineCount, 38);
    EXPECT_EQ(b.col(2).ColKind, 2);
    EXPECT_FALSE(b.col(2).ItemTop);
    EXPECT_EQ(b.col(2).BuiCd, QStringLiteral("001"));
    EXPECT_EQ(b.col(2).LineCount, 22);
    EXPECT_EQ(b.col(2).LineText[0], QStringLiteral("名称7"));
    EXPECT_EQ(b.HeadLines[0], 38);
    EXPECT_EQ(b.CarryCount(), 0);

    // The same item in the last column: lines 39 to 60 wait in the carry-over
    // entry, which begins with "続き" and opens the next side.
    std::vector<ColumnRow> six;
    for (int i = 1; i <= 5; ++i)
        six.push_back(row("001", QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')).toUtf8().constData(), 1, full(1)));
    six.push_back(row("001", "0000000009", 1, full(10)));
    six.push_back(row("001", "0000000010", 1, full(1)));
    PageBuffer c(options(6, 2, 0, 1), six, nullptr);
    c.MakePageBuf();
    EXPECT_EQ(c.col(6).LineCount, 38);
    ASSERT_EQ(c.CarryCount(), 1);
    EXPECT_EQ(c.CarryBuf[0].LineText[0], kContinued);
    EXPECT_EQ(c.CarryBuf[0].LineMain[0], 1);
    EXPECT_EQ(c.CarryBuf[0].LineCount, 23);
    EXPECT_FALSE(c.ColEnd); // the last item waits, unread
    c.MakePageBuf();
    EXPECT_EQ(c.col(1).ColKind, 2);
    EXPECT_FALSE(c.col(1).ItemTop);
    EXPECT_TRUE(c.col(1).TotalQty.isEmpty());
    EXPECT_EQ(c.col(1).LineText[0], kContinued);
    EXPECT_EQ(c.col(2).SiageCd, QStringLiteral("0000000010"));
    EXPECT_TRUE(c.col(2).ItemTop);
    EXPECT_TRUE(c.ColEnd);
    EXPECT_TRUE(c.CarryWaiting() == false);
}

TEST(BuibetPageBuffer, TheSecondRowOfASpilledItemContinuesInTheLastCarriedColumn)
{
    std::vector<ColumnRow> rows;
    for (int i = 1; i <= 5; ++i)
        rows.push_back(row("001", QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')).toUtf8().constData(), 1, full(1)));
    rows.push_back(row("001", "0000000009", 1, full(10)));
    rows.push_back(row("001", "0000000009", 2, full(2)));
    PageBuffer b(options(6, 2, 0, 1), rows, nullptr);
    b.MakePageBuf();
    ASSERT_EQ(b.CarryCount(), 1);
    b.MakePageBuf();
    // The carried entry is column 1 and the item's second row goes on in it.
    EXPECT_EQ(b.col(1).ColKind, 1);
    EXPECT_EQ(b.col(1).LineCount, 23 + 12);
    EXPECT_EQ(b.col(1).LineText[23], QStringLiteral("場所1"));
    EXPECT_TRUE(b.ColEnd);
}

TEST(BuibetPageBuffer, SevenWaitingCarryOversFillSixColumnsThenOne)
{
    // Item 6 of a side: 104 + 102 + 84 = 290 lines with its specification-only
    // lines, 38 in column 6 and seven carry-over entries ("続き" and 37, five
    // of 38, 25).
    SpecLines spec;
    for (int edaban = 1; edaban <= 3; ++edaban) {
        std::vector<QString> texts;
        for (int i = 0; i < (edaban == 3 ? 40 : 49); ++i)
            texts.push_back(QStringLiteral("規格のみ%1").arg(i));
        spec.add(QStringLiteral("001"), QStringLiteral("0000000006"), edaban, texts);
    }
    std::vector<ColumnRow> rows;
    for (int i = 1; i <= 5; ++i)
        rows.push_back(row("001", QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')).toUtf8().constData(), 1, full(1)));
    rows.push_back(row("001", "0000000006", 1, full(3)));
    rows.push_back(row("001", "0000000007", 1, full(1)));
    PageBuffer b(options(6, 3), rows, &spec);
    b.MakePageBuf();
    ASSERT_EQ(b.CarryCount(), 7);
    EXPECT_EQ(b.CarryBuf[0].LineCount, 38);
    EXPECT_EQ(b.CarryBuf[6].LineCount, 25);
    EXPECT_EQ(b.CarryBuf[0].LineText[0], kContinued);
    EXPECT_NE(b.CarryBuf[1].LineText[0], kContinued); // only the first entry begins with 続き
    b.MakePageBuf();
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(b.col(n).ColKind, 2) << n;
    EXPECT_EQ(b.currentRow()->siageCd, QStringLiteral("0000000007")); // no row read
    EXPECT_TRUE(b.CarryWaiting());
    b.MakePageBuf();
    EXPECT_EQ(b.col(1).LineCount, 25);
    EXPECT_EQ(b.col(2).SiageCd, QStringLiteral("0000000007"));
    EXPECT_TRUE(b.ColEnd);
    EXPECT_FALSE(b.CarryWaiting());
    EXPECT_EQ(b.CarryCount(), 7); // placed entries stay until the next build
    b.MakePageBuf();
    EXPECT_EQ(b.CarryCount(), 0);
    EXPECT_FALSE(b.anyPlaced());
    EXPECT_EQ(b.HeadLines, (std::array<int, 2>{0, 0}));
}

TEST(BuibetPageBuffer, ABlankColumnBetweenPartsNeverFirst)
{
    const std::vector<ColumnRow> rows = {row("001", "0000000001", 1, full(1)), row("002", "0000000001", 1, full(1)),
                                         row("002", "0000000002", 1, full(1)), row("002", "0000000003", 1, full(1)),
                                         row("003", "0000000001", 1, full(1)), row("004", "0000000001", 1, full(1))};
    PageBuffer b(options(6, 1, 0, 0, 0), rows, nullptr);
    b.MakePageBuf();
    const std::vector<int> kinds = {b.col(1).ColKind, b.col(2).ColKind, b.col(3).ColKind,
                                    b.col(4).ColKind, b.col(5).ColKind, b.col(6).ColKind};
    EXPECT_EQ(kinds, (std::vector<int>{1, 0, 1, 1, 1, 0})); // 003 would need column 7
    b.MakePageBuf();
    EXPECT_EQ(b.col(1).BuiCd, QStringLiteral("003"));
    EXPECT_EQ(b.col(2).ColKind, 0);
    EXPECT_EQ(b.col(3).BuiCd, QStringLiteral("004"));
    // Without the option no blank columns.
    PageBuffer none(options(6, 1, 0, 0, 1), rows, nullptr);
    none.MakePageBuf();
    EXPECT_EQ(none.col(2).BuiCd, QStringLiteral("002"));
    EXPECT_EQ(none.col(6).BuiCd, QStringLiteral("004"));
}

TEST(BuibetPageBuffer, AnotherGroupEndsTheSideUnlessAtColumnOne)
{
    const std::vector<ColumnRow> rows = {row("001", "0000000001", 1, full(1), "2", 11),
                                         row("001", "0000000001", 1, full(1), "1", 11),
                                         row("001", "0000000002", 1, full(1), "1", 11)};
    PageBuffer b(options(6, 1), rows, nullptr);
    b.MakePageBuf();
    EXPECT_EQ(b.col(1).NaigaiKbn, QStringLiteral("2"));
    EXPECT_EQ(b.col(2).ColKind, 0);
    b.MakePageBuf();
    EXPECT_EQ(b.col(1).NaigaiKbn, QStringLiteral("1"));
    EXPECT_EQ(b.col(2).SiageCd, QStringLiteral("0000000002"));
}

TEST(BuibetPageBuffer, TwoLineSplitsOfTheEightColumnLayout)
{
    const QString sixtyFour(64, QLatin1Char('a'));
    struct Case {
        const char* what;
        int kind;
        QString text;
        int first, second; // bytes of the two lines
    } cases[] = {
        {"finish name 58 + 6", 0, sixtyFour, 58, 6},
        {"specification 54 + 10", 1, sixtyFour, 54, 10},
        {"place 32 + 32", 2, sixtyFour, 32, 32},
        {"a double-byte character across byte 58 goes right", 0, QString(57, QLatin1Char('a')) + QStringLiteral("あいう"), 57, 6},
        {"short text, empty second line", 0, QStringLiteral("ビニル床シート"), 14, 0},
    };
    for (const Case& c : cases) {
        const std::vector<ColumnRow> rows = {row("001", "0000000001", 1, {})};
        PageBuffer b(options(8, 2), rows, nullptr);
        b.MakePageBuf();
        int col = 1;
        BuiColBuf& target = b.col(1);
        target = BuiColBuf{};
        b.AddNameText(col, c.text, c.kind, 1, 0);
        ASSERT_EQ(target.LineCount, 2) << c.what;
        EXPECT_EQ(kyotu::SjisLenB(target.LineText[0]), c.first) << c.what;
        EXPECT_EQ(kyotu::SjisLenB(target.LineText[1]), c.second) << c.what;
    }
    // Six columns: 32 + 32 for every kind.
    const std::vector<ColumnRow> rows = {row("001", "0000000001", 1, {})};
    PageBuffer six(options(6, 2), rows, nullptr);
    six.MakePageBuf();
    six.col(1) = BuiColBuf{};
    int col = 1;
    six.AddNameText(col, sixtyFour + QStringLiteral("bbbb"), 0, 1, 0);
    EXPECT_EQ(six.col(1).LineText[0], QString(32, QLatin1Char('a')));
    EXPECT_EQ(six.col(1).LineText[1], QString(32, QLatin1Char('a')));
}

TEST(BuibetPageBuffer, IndentedSpecificationLinesWhenClosedUp)
{
    const std::vector<ColumnRow> rows = {row("001", "0000000001", 1, {})};
    // Two-line mode (the specification-only lines): the text whole; one-line
    // mode: cut to 32 bytes first.
    struct Case {
        int sideCols, twoLines;
        QString text, expected;
    } cases[] = {
        {8, 1, QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD"),
         QStringLiteral("  abcdefghijklmnopqrstuvwxyz0") + QStringLiteral("　") + QStringLiteral("123456789ABCD")},
        {8, 1, QString(29, QLatin1Char('x')), QStringLiteral("  ") + QString(29, QLatin1Char('x'))},
        {6, 0, QString(40, QLatin1Char('x')), QStringLiteral("  ") + QString(32, QLatin1Char('x'))},
    };
    for (const Case& c : cases) {
        PageBuffer b(options(c.sideCols, 1, 1), rows, nullptr);
        b.MakePageBuf();
        b.col(1) = BuiColBuf{};
        int col = 1;
        b.AddNameText(col, c.text, 1, c.twoLines, 0);
        EXPECT_EQ(b.col(1).LineText[0], c.expected);
        EXPECT_EQ(b.col(1).LineCount, 1); // the empty second line is dropped
    }
    // 40 half-width characters: two spaces, 27, a full-width space, 13: 44 bytes.
    PageBuffer b(options(8, 1, 1), rows, nullptr);
    b.MakePageBuf();
    b.col(1) = BuiColBuf{};
    int col = 1;
    b.PutBufLine(col, QString(40, QLatin1Char('y')), 1, 0);
    EXPECT_EQ(kyotu::SjisLenB(b.col(1).LineText[0]), 44);
}

TEST(BuibetPageBuffer, PartNamesAreCutAndMarksStripped)
{
    ColumnRow r = row("001", "0000000001", 1, {{QString(), QStringLiteral("★ビニル床シート"), QStringLiteral("◎t2.0")}});
    r.buiName = QStringLiteral("ａｂｃｄｅｆｇ");
    ColumnRow h = row("002", "0000000001", 1, {{QString(), QStringLiteral("★"), QString()}});
    h.buiName = QStringLiteral("Aｂｃｄｅｆｇ");
    const std::vector<ColumnRow> rows = {r, h};
    BufferOptions o = options(6, 1);
    o.marks.meishoSiji = QStringLiteral("1");
    o.marks.meishoKigo = QStringLiteral("★");
    o.marks.kikakuSiji = QStringLiteral("1");
    o.marks.kikakuKigo = QStringLiteral("◎");
    PageBuffer b(o, rows, nullptr);
    b.MakePageBuf();
    EXPECT_EQ(b.col(1).BuiName, QStringLiteral("ａｂｃｄｅｆ"));
    EXPECT_EQ(b.col(2).BuiName, QStringLiteral("Aｂｃｄｅｆ")); // 11 bytes
    EXPECT_EQ(b.col(1).LineText[1], QStringLiteral("ビニル床シート"));
    EXPECT_EQ(b.col(1).LineText[2], QStringLiteral("t2.0"));
    // A name that is the mark itself becomes a blank line.
    EXPECT_EQ(b.col(2).LineCount, 3);
    EXPECT_EQ(b.col(2).LineText[1], QString());
}

TEST(BuibetPageBuffer, SpecificationOnlyLinesFromTheFinishList)
{
    SpecLines spec;
    spec.add(QStringLiteral("001"), QStringLiteral("0000000001"), 1, {QStringLiteral("防滑"), QStringLiteral("抗菌")});
    spec.add(QStringLiteral("001"), QStringLiteral("0000000001"), 2, {QStringLiteral("接着剤")});
    const std::vector<ColumnRow> rows = {
        row("001", "0000000001", 1, {{QString(), QStringLiteral("シート"), QString()}, {QString(), QStringLiteral("下地"), QString()}})};
    PageBuffer b(options(6, 3), rows, &spec);
    b.MakePageBuf();
    EXPECT_EQ(lines(b.col(1)), (QStringList{"", "", "シート", "", "", "", "防滑", "", "抗菌", "", "下地", "", "", "", "接着剤", ""}));
    EXPECT_TRUE(SpecLines{}.empty());
}

} // namespace page_buffer_test
