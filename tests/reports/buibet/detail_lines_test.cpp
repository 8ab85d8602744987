// The detail lines of the by-part summary on the hand-worked project, on
// both backends: the floor-wise and the type-wise sequences of room rows,
// sub-totals, type totals × the number of units and blank lines, page by
// page; the rooms of form A and B; the missing type told once; the page
// references of the finish calculation sheet and the pages recorded for the
// cost-item summary; the six-column page's line counts; the fields of the
// argument list and the messages of a missing, short or CSV list.
#include "buibet_fixture.h"

#include "platform/messages.h"
#include "reports/buibet/buibet_format.h"
#include "support/dbtest.h"

#include <gtest/gtest.h>

namespace detail_lines_test {

using namespace Printbuibet;
using namespace buibettest;

namespace {

// The lines of a run as "page: kind|floor|room|name|count|values" per line,
// blank lines as "-", through the engine's order: a page header, then lines
// until one ends the page or nothing is printed.
struct Lines {
    QStringList pages;    // the heading of each page: "PAGE- n SIDE- m caption"
    QStringList lines;    // every line printed, with its page's index
    std::vector<int> perPage;
};

Lines formatAll(BuibetFormat& f)
{
    Lines out;
    f.ReportStart();
    for (int page = 0; page < 200; ++page) {
        if (f.HeadFormat() == BuibetFormat::Head::NothingLeft)
            break;
        out.pages << (f.pageText() + QLatin1Char(' ') + f.sideText() + QLatin1Char(' ') + f.caption()).simplified();
        int count = 0;
        bool more = false;
        for (;;) {
            const DetailLine l = f.DetailFormat();
            if (l.result == DetailLine::Result::Nothing)
                break;
            ++count;
            QStringList cells = {QString::number(l.kind), l.floor.trimmed(), l.roomNo.trimmed(), l.roomName.trimmed(),
                                 l.kasho};
            for (int n = 0; n < f.settings().SideCols; ++n)
                cells << l.values[size_t(n)];
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            out.lines << QString::number(page + 1) + QStringLiteral(": ") + (cells.join(u'|') == QStringLiteral("0") ? QStringLiteral("-") : cells.join(u'|'));
            if (l.newPageAfter) {
                more = true;
                break;
            }
        }
        out.perPage.push_back(count);
        if (!more)
            break;
    }
    return out;
}

// The lines of a page without its trailing blank lines.
QStringList printedOf(const Lines& r, int page)
{
    QStringList out;
    const QString p = QString::number(page) + QStringLiteral(": ");
    for (const QString& l : r.lines)
        if (l.startsWith(p))
            out << l.mid(p.size());
    while (!out.isEmpty() && out.last() == QStringLiteral("-"))
        out.removeLast();
    return out;
}

class BuibetLines : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's tables and rows, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("buibet-lines"), [this] { createFixture(*newDatabase()); }))
            return;
        db = connect();
    }
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }
    Lines run(Settings s)
    {
        s_ = std::move(s);
        OptRead(*db, names, s_);
        data_ = ReadRunData(*db, names, s_);
        format_ = std::make_unique<BuibetFormat>(ctx, s_, data_, names, box, BuibetFormat::Form::Print);
        return formatAll(*format_);
    }

    std::unique_ptr<platform::db::Connection> db;
    mdlACT::RunContext ctx;
    FixtureNames names;
    platform::ScriptedMessages box;
    Settings s_;
    RunData data_;
    std::unique_ptr<BuibetFormat> format_;
};

TEST_P(BuibetLines, FloorWiseSequenceWithSubTotals)
{
    const Lines r = run(settings());
    EXPECT_EQ(r.pages, (QStringList{"PAGE- 1 SIDE- 1 外部集計 一般", "PAGE- 1 SIDE- 1 内部集計 一般", "PAGE- 2 SIDE- 1 内部集計 一般",
                                    "PAGE- 3 SIDE- 2 内部集計 一般", "PAGE- 1 SIDE- 1 内部集計 共用"}));
    // Outside: the room, its sub-total, no floor column.
    EXPECT_EQ(printedOf(r, 1), (QStringList{"1||1|外壁面|1|100.00", "2|||小　計|1|100.00"}));
    // Inside side 1: 38 heading lines leave two lines on its first page;
    // 12.345 prints 12.35 and the sub-total adds the printed values.
    EXPECT_EQ(printedOf(r, 2), (QStringList{"1|1|1|事務室|1|20.50", "1||2|会議室|2|12.35|3.00||14.00"}));
    EXPECT_EQ(r.perPage[1], 2);
    // Its second page shows six heading lines: 34 lines.
    EXPECT_EQ(printedOf(r, 3), (QStringList{"2|||小　計|3|32.85|3.00||14.00", "-", "1|2|1|事務室|1|20.50|||18.20",
                                            "1||3|倉庫|1", "2|||小　計|2|20.50|||18.20"}));
    EXPECT_EQ(r.perPage[2], 34);
    // Side 2: every room of the group (form B), also without quantity.
    EXPECT_EQ(printedOf(r, 4), (QStringList{"1|1|1|事務室|1|45.25", "1||2|会議室|2", "2|||小　計|3|45.25", "-",
                                            "1|2|1|事務室|1", "1||3|倉庫|1", "2|||小　計|2"}));
    EXPECT_EQ(r.perPage[3], 34); // six heading lines of the main finish line
    EXPECT_EQ(r.perPage[4], 34); // the last page too is filled with blank lines
    EXPECT_EQ(printedOf(r, 5), (QStringList{"1|1|5|廊下|1|30.00", "2|||小　計|1|30.00"}));
    EXPECT_TRUE(box.calls().empty());
}

TEST_P(BuibetLines, RoomsWithoutQuantityAreLeftOutAfterTheFirstSide)
{
    db->execute(QStringLiteral("UPDATE オプションＶ３ SET 部位別集計表空白行出力 = 1"));
    const Lines r = run(settings());
    // The first side of the group still lists every room (倉庫 without quantity).
    EXPECT_TRUE(printedOf(r, 3).contains(QStringLiteral("1||3|倉庫|1")));
    // Side 2 lists only the rooms with a cell in its columns (form A).
    EXPECT_EQ(printedOf(r, 4), (QStringList{"1|1|1|事務室|1|45.25", "2|||小　計|1|45.25"}));
}

TEST_P(BuibetLines, TypeWiseTotalsTimesTheUnitsAndAMissingTypeToldOnce)
{
    const Lines r = run(settings(1));
    EXPECT_EQ(s_.kaiSiji(), QStringLiteral("2"));
    EXPECT_EQ(printedOf(r, 1), (QStringList{"1||1|外壁面|1|10.00", "2|||計|1|10.00", "3|||合計|1戸|10.00"}));
    // Type 02 has no type row: first (no order key), "1戸"; type 01 of 3 units.
    EXPECT_EQ(printedOf(r, 2), (QStringList{"1|02|1|居間|1|2.00", "2|||計|1|2.00", "3|||合計|1戸|2.00", "-",
                                            "1|01|1|居間|1|8.00", "1||2|寝室|1|4.13", "2|||計|2|12.13",
                                            QStringLiteral("3|||Ａタイプ") + QString(12, u' ') + QStringLiteral("合計|3戸|36.39")}));
    ASSERT_EQ(box.calls().size(), 1u);
    EXPECT_EQ(box.calls()[0].text, kMissingType + QStringLiteral("\r　　ﾀｲﾌﾟｺｰﾄﾞ = 02"));
    EXPECT_EQ(box.calls()[0].icon, platform::mb::Critical);
}

TEST_P(BuibetLines, PageReferencesOfTheCalculationSheetAndTheColumnsPages)
{
    mdlACT::ClearBuiPageRef(ctx.BuiPageRef);
    ctx.PageRefDic[mdlACT::MakePageRefKey(QStringLiteral("一般"), QStringLiteral(" 1"), QStringLiteral("   1"))] = 12;
    ctx.PageRefDic[mdlACT::MakePageRefKey(QStringLiteral("一般"), QStringLiteral(" 2"), QStringLiteral("   1"))] = 13;
    ctx.PageRefDic[mdlACT::MakePageRefKey(QStringLiteral("一般"), QStringLiteral("GG"), QStringLiteral("   1"))] = 1000;
    Settings s = settings();
    s.pageRefs = true;
    s_ = s;
    OptRead(*db, names, s_);
    data_ = ReadRunData(*db, names, s_);
    BuibetFormat f(ctx, s_, data_, names, box, BuibetFormat::Form::Print);
    f.ReportStart();
    QStringList refs;
    for (int page = 0; page < 10 && f.HeadFormat() == BuibetFormat::Head::Page; ++page) {
        bool more = false;
        for (;;) {
            const DetailLine l = f.DetailFormat();
            if (l.result == DetailLine::Result::Nothing)
                break;
            if (l.kind == RoomLine)
                refs << l.floor.trimmed() + QLatin1Char('/') + l.roomNo.trimmed() + QLatin1Char('=') +
                            (l.refPage ? QString::number(*l.refPage) : QStringLiteral("none"));
            if ((more = l.newPageAfter))
                break;
        }
        if (!more)
            break;
    }
    EXPECT_EQ(refs, (QStringList{"/1=1000", "1/1=12", "/2=none", "2/1=13", "/3=none", "1/1=12", "/2=none", "2/1=13", "/3=none",
                                 "1/5=none"}));
    // One entry per printed column on the side's first page, with the page
    // counter one above the printed page.
    QStringList cols;
    for (size_t i = 1; i < ctx.BuiPageRef.size(); ++i) {
        const auto& e = ctx.BuiPageRef[i];
        cols << QStringLiteral("%1 %2/%3 c%4 p%5").arg(e.Heading, e.BuiCd, e.SiageCd).arg(e.ColNo).arg(e.RefPage - 1);
    }
    EXPECT_EQ(cols, (QStringList{"外部集計 一般 030/0000000005 c1 p1", "内部集計 一般 001/0000000001 c1 p1",
                                 "内部集計 一般 001/0000000002 c2 p1", "内部集計 一般 002/0000000001 c4 p1",
                                 "内部集計 一般 002/0000000001 c5 p1", "内部集計 一般 003/0000000001 c1 p3",
                                 "内部集計 共用 001/0000000001 c1 p1"}));
    EXPECT_TRUE(ctx.BuiPageRef[0].BuiCd.isEmpty());
}

TEST_P(BuibetLines, ACompletePrintNumbersOnFromThePagesBefore)
{
    ctx.IssikiFlg = 1;
    ctx.IssikiLastPage = 4;
    const Lines r = run(settings());
    EXPECT_EQ(r.pages, (QStringList{"PAGE- 5 SIDE- 1 外部集計 一般", "PAGE- 6 SIDE- 1 内部集計 一般", "PAGE- 7 SIDE- 1 内部集計 一般",
                                    "PAGE- 8 SIDE- 2 内部集計 一般", "PAGE- 9 SIDE- 1 内部集計 共用"}));
    // A start page without a complete print.
    ctx.IssikiFlg = 0;
    Settings s = settings();
    s.StartPage = 5;
    const Lines started = run(s);
    EXPECT_EQ(started.pages.first(), QStringLiteral("PAGE- 5 SIDE- 1 外部集計 一般"));
    EXPECT_EQ(started.pages[1], QStringLiteral("PAGE- 1 SIDE- 1 内部集計 一般")); // each group from 1
}

TEST_P(BuibetLines, TheRangeOfTheArguments)
{
    Settings s = settings();
    s.NaigaiSel = QStringLiteral("1");
    s.SiageKbnSel = 12;
    EXPECT_TRUE(DataExists(*db, s));
    EXPECT_EQ(run(s).pages, (QStringList{"PAGE- 1 SIDE- 1 内部集計 共用"}));
    s.BuiCdFrom = QStringLiteral("002");
    s.BuiCdTo = QStringLiteral("003");
    EXPECT_FALSE(DataExists(*db, s));
    s.SiageKbnSel = 0;
    EXPECT_TRUE(DataExists(*db, s));
    s.SiageCodeSort = true; // the numeric order of the codes reads any code
    EXPECT_EQ(run(s).pages.size(), 2); // 002 (38 lines, two on its first page) and 003 on one side
}

TEV_DB_TEST_SUITE(BuibetLines);

// The report's fourteen fields: the output, the range, the start page and
// the type-wise form; the messages of a missing, a short and a CSV list.
TEST(BuibetArgs, TheFieldsAndTheirMessages)
{
    auto args = [](const QString& output, const QString& csv, const QString& hikaku, const QString& page,
                   const QString& type) {
        return mdlACT::ReportArgs{QStringLiteral("srv"), QStringLiteral("Q80_池袋計画"), QStringLiteral(" "), output,
                                  {QStringLiteral("2"), QStringLiteral("12"), QStringLiteral("001"), QStringLiteral("005"),
                                   page, csv, QStringLiteral(" 3 "), QStringLiteral(" tmp "), hikaku, type,
                                   QStringLiteral("-1"), QString(), QString()}};
    };
    struct Case {
        QString output, page, type;
        int prnOut, startPage, typeKbn;
    };
    const std::vector<Case> cases = {
        {"1", "0", "0", 0, 0, 0}, {"2", "5", "0", 2, 5, 0}, {"3", "x", "1", 1, 0, 1}, {"0", "7", "1", 1, 7, 1}};
    for (const Case& c : cases) {
        platform::ScriptedMessages box;
        Settings s;
        ASSERT_TRUE(ArgGet(args(c.output, QString(), QString(), c.page, c.type), s, box)) << c.output.toStdString();
        EXPECT_EQ(s.PrnOutFlg, c.prnOut) << c.output.toStdString();
        EXPECT_EQ(s.StartPage, c.startPage) << c.page.toStdString();
        EXPECT_EQ(s.TypeKbn, c.typeKbn);
        EXPECT_EQ(s.ServerName, QStringLiteral("srv"));
        EXPECT_EQ(s.BukkenDB, QStringLiteral("Q80_池袋計画"));
        EXPECT_EQ(s.NaigaiSel, QStringLiteral("2"));
        EXPECT_EQ(s.SiageKbnSel, 12);
        EXPECT_EQ(s.BuiCdFrom, QStringLiteral("001"));
        EXPECT_EQ(s.BuiCdTo, QStringLiteral("005"));
        EXPECT_EQ(s.CsvSplitCnt, 3);
        EXPECT_EQ(s.CsvTempDir, QStringLiteral("tmp"));
        EXPECT_TRUE(box.calls().empty());
    }
    struct Told {
        mdlACT::ReportArgs args;
        bool read;
        QString text;
    };
    mdlACT::ReportArgs shortList = args("1", QString(), QString(), "0", "0");
    shortList.cells = shortList.cells.mid(0, 9);
    const std::vector<Told> told = {
        {mdlACT::ReportArgs{}, false, mdlACT::kNoParameters},
        {shortList, false, mdlACT::kBadParameters},
        {args("1", "a.csv", QString(), "0", "0"), true, kNoParametersCsv},
    };
    for (const Told& t : told) {
        platform::ScriptedMessages box;
        Settings s;
        EXPECT_EQ(ArgGet(t.args, s, box), t.read) << t.text.toStdString();
        ASSERT_EQ(box.calls().size(), 1u);
        EXPECT_EQ(box.calls()[0].text, t.text);
    }
    EXPECT_EQ(kNoParametersCsv,
              QStringLiteral("パラメータの指定に誤りがあります。\nこのモジュールでのCSV出力は比較の場合のみです。"));
}

} // namespace

} // namespace detail_lines_test
