// The run loop of the report engine: pages, sections per page and their
// positions for lines, group values, forced breaks, zero-height sections
// and stops; the handler's report end once per run.
#include "platform/report/engine.h"

#include <gtest/gtest.h>

#include <set>

namespace report_engine_test {

using namespace platform::report;

namespace {

// Page 1000 twips high, every section 100: eight body rows between the page
// header and the page footer.
Layout testLayout()
{
    return LayoutBuilder(QStringLiteral("apTest"))
        .page(2000, 1000)
        .section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 100)
        .field(QStringLiteral("fldP"), 0, 0, 1000, 100)
        .section(SectionKind::GroupHeader, QStringLiteral("GrpHd_1"), 100)
        .field(QStringLiteral("fldG"), 0, 0, 1000, 100)
        .section(SectionKind::Detail, QStringLiteral("Detail"), 100)
        .field(QStringLiteral("fldD"), 0, 0, 1000, 100)
        .section(SectionKind::GroupFooter, QStringLiteral("GrpFt_1"), 100)
        .field(QStringLiteral("fldF"), 0, 0, 1000, 100)
        .section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 100)
        .field(QStringLiteral("fldE"), 0, 0, 1000, 100)
        .build();
}

struct Case {
    const char* name;
    QString groups; // one group value per line
    std::set<int> breakAfter; // lines (from 1) with a new page after
    QString action; // a stop: "P2" in the header of page 2, "D3" in line 3; "N2": line 2 printed at once, then again
    bool footers = true;
    int groupHeaderHeight = 100;
    std::vector<QString> pages; // "text@y" of every section, per page
};

class Script : public ReportEvents {
public:
    explicit Script(const Case& c) : c_(c) {}
    int starts = 0, ends = 0, closes = 0, pageEnds = 0;
    int line = 0;
    QString group;

    void reportStart(Report&) override { ++starts; line = 0; }
    void format(Report& r, Section& s) override
    {
        Layout& l = r.layout();
        switch (s.kind) {
        case SectionKind::PageHeader:
            if (c_.action == QStringLiteral("P%1").arg(r.pageNumber()))
                return r.cancel();
            l.setText(QStringLiteral("fldP"), QStringLiteral("P%1").arg(r.pageNumber()));
            break;
        case SectionKind::GroupHeader:
            s.height = c_.groupHeaderHeight;
            l.setText(QStringLiteral("fldG"), QStringLiteral("G") + s.groupValue);
            group = s.groupValue;
            break;
        case SectionKind::Detail:
            if (line == c_.groups.size())
                return; // no request: the run ends
            ++line;
            if (c_.action == QStringLiteral("D%1").arg(line))
                return r.cancel();
            l.section(QStringLiteral("GrpHd_1")).groupValue = c_.groups.mid(line - 1, 1);
            if (c_.action == QStringLiteral("N%1").arg(line)) {
                l.setText(QStringLiteral("fldD"), QStringLiteral("D%1a").arg(line));
                r.printNow();
            }
            l.setText(QStringLiteral("fldD"), QStringLiteral("D%1").arg(line));
            s.newPageAfter = c_.breakAfter.count(line) > 0;
            r.repeatDetail();
            break;
        case SectionKind::GroupFooter:
            s.visible = c_.footers;
            l.setText(QStringLiteral("fldF"), QStringLiteral("F") + group);
            break;
        case SectionKind::PageFooter:
            l.setText(QStringLiteral("fldE"), QStringLiteral("E%1").arg(r.pageNumber()));
            break;
        }
    }
    void pageEnd(Report&) override { ++pageEnds; }
    QStringList printedOrder;
    void printed(Report& r, const Section& s) override
    {
        if (s.kind != SectionKind::PageHeader && s.kind != SectionKind::PageFooter)
            printedOrder << r.layout().control(s.controls.front().name).text;
    }
    void queryClose(Report&) override { ++closes; }
    void reportEnd(Report&) override { ++ends; }

private:
    const Case& c_;
};

QString describe(const Page& p)
{
    QStringList parts;
    for (const auto& op : p.ops)
        if (op.kind == DrawOp::Kind::Text)
            parts << QStringLiteral("%1@%2").arg(op.lines.join(QLatin1Char('/'))).arg(op.box.y());
    return parts.join(QLatin1Char(' '));
}

} // namespace

TEST(ReportRunLoop, PagesSectionsAndPositions)
{
    const std::vector<Case> cases = {
        {"three lines", "aaa", {}, {}, true, 100,
         {"P1@0 Ga@100 D1@200 D2@300 D3@400 Fa@500 E1@900"}},
        {"overflow onto a second page", "aaaaaaaa", {}, {}, true, 100,
         {"P1@0 Ga@100 D1@200 D2@300 D3@400 D4@500 D5@600 D6@700 D7@800 E1@900",
          "P2@0 D8@100 Fa@200 E2@900"}},
        {"group break", "aab", {}, {}, true, 100,
         {"P1@0 Ga@100 D1@200 D2@300 Fa@400 Gb@500 D3@600 Fb@700 E1@900"}},
        {"new page after a line", "aaa", {2}, {}, true, 100,
         {"P1@0 Ga@100 D1@200 D2@300 E1@900", "P2@0 D3@100 Fa@200 E2@900"}},
        {"new page after the last line: no empty page", "aa", {2}, {}, false, 100,
         {"P1@0 Ga@100 D1@200 D2@300 E1@900"}},
        {"zero-height group header", "ab", {}, {}, false, 0,
         {"P1@0 Ga@100 D1@100 Gb@200 D2@200 E1@900"}},
        {"no lines: no page", "", {}, {}, true, 100, {}},
        {"stop in the header of page 2", "aaaaaaaaaa", {}, "P2", true, 100,
         {"P1@0 Ga@100 D1@200 D2@300 D3@400 D4@500 D5@600 D6@700 D7@800 E1@900"}},
        {"stop in a line", "aaaa", {}, "D3", true, 100, {"P1@0 Ga@100 D1@200 D2@300"}},
        {"stop in the first header", "aaa", {}, "P1", true, 100, {}},
        {"a line printed at once, then formatted again", "aaa", {}, "N2", true, 100,
         {"P1@0 Ga@100 D1@200 D2a@300 D2@400 D3@500 Fa@600 E1@900"}},
        {"the first line printed at once opens its group first", "aa", {}, "N1", true, 100,
         {"P1@0 Ga@100 D1a@200 D1@300 D2@400 Fa@500 E1@900"}},
        {"a line of a new group printed at once closes the old group first", "aab", {}, "N3", true, 100,
         {"P1@0 Ga@100 D1@200 D2@300 Fa@400 Gb@500 D3a@600 D3@700 Fb@800 E1@900"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script script(c);
        Report report(testLayout(), script);
        report.run();
        std::vector<QString> pages;
        for (int i = 0; i < report.pages().count(); ++i)
            pages.push_back(describe(report.pages().page(i)));
        EXPECT_EQ(pages, c.pages);
        // The sections come to the CSV walk in the order of the printout.
        QStringList body;
        for (const auto& p : pages)
            for (const QString& part : p.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (!part.startsWith(QLatin1Char('P')) && !part.startsWith(QLatin1Char('E')))
                    body << part.section(QLatin1Char('@'), 0, 0);
        if (c.footers && (c.action.isEmpty() || c.action.startsWith(QLatin1Char('N')))) {
            EXPECT_EQ(script.printedOrder, body);
        }
        EXPECT_EQ(script.ends, 1);
        EXPECT_EQ(script.pageEnds, report.pages().count());
        EXPECT_TRUE(report.finished());
    }
}

TEST(ReportRunLoop, ReportEndRunsOnceWhicheverComesFirst)
{
    const Case c{"", "aaaaaaaaaaaaaaaaaaaaaaaa", {}, {}, true, 100, {}};
    { // run to the end, then the viewer closes
        Script s(c);
        Report r(testLayout(), s);
        r.run();
        r.close();
        EXPECT_EQ(s.ends, 1);
        EXPECT_EQ(s.closes, 1);
    }
    { // the viewer closes while later pages are still to be formatted
        Script s(c);
        Report r(testLayout(), s);
        EXPECT_FALSE(r.formatSome(1));
        EXPECT_EQ(r.pages().count(), 1);
        r.close();
        EXPECT_EQ(s.ends, 1);
        EXPECT_TRUE(r.finished());
        EXPECT_EQ(r.pages().count(), 1);
    }
    { // a second run of the same report object: start and end again
        Script s(c);
        Report r(testLayout(), s);
        r.run();
        r.run();
        EXPECT_EQ(s.starts, 2);
        EXPECT_EQ(s.ends, 2);
        EXPECT_EQ(r.pages().count(), 4);
    }
}

TEST(ReportLayout, NamesAreCheckedAtOnce)
{
    EXPECT_THROW(LayoutBuilder(QStringLiteral("x"))
                     .section(SectionKind::Detail, QStringLiteral("Detail"), 100)
                     .field(QStringLiteral("fld1"), 0, 0, 10, 10)
                     .section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 100)
                     .field(QStringLiteral("fld1"), 0, 0, 10, 10)
                     .build(),
                 std::invalid_argument);
    Layout l = LayoutBuilder(QStringLiteral("x"))
                   .section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 8850)
                   .font({QStringLiteral("ＭＳ 明朝"), 5})
                   .family(1, 6,
                           [](LayoutBuilder& b, int col) {
                               b.family(1, 38, [col](LayoutBuilder& b2, int ln) {
                                   b2.field(QStringLiteral("fld仕上名称%1%2").arg(col).arg(ln, 2, 10, QLatin1Char('0')),
                                            3570 + (col - 1) * 1980, 870 + 210 * (ln - 1), 1500, 200);
                                   b2.last().wordWrap = true;
                               });
                           })
                   .section(SectionKind::Detail, QStringLiteral("Detail"), 210)
                   .build();
    EXPECT_EQ(l.control(QStringLiteral("fld仕上名称638")).top, 870 + 210 * 37);
    EXPECT_THROW(l.control(QStringLiteral("fld仕上名称639")), std::invalid_argument);
    EXPECT_THROW(l.setText(QStringLiteral("fld仕上名称701"), {}), std::invalid_argument);
}

TEST(ReportLayout, WordWrapFillsTheBoxByBytesWithTheFixedWidthMincho)
{
    // 29 full-width characters (58 bytes) in a 1,500-twip box 200 high at 5 pt:
    // 15 characters a line, two lines kept.
    const QString text(29, QChar(0x4ED5));
    const Font mincho5{QStringLiteral("ＭＳ 明朝"), 5};
    const auto lines = wrapText(text, mincho5, 1500, 200, true);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 15);
    EXPECT_EQ(lines[1].size(), 14);
    // Half-width characters take half: 30 of them on one line.
    EXPECT_EQ(wrapText(QString(31, QLatin1Char('A')), mincho5, 1500, 200, true).first().size(), 30);
    // A box one line high keeps one line; without word wrap the text stays whole.
    EXPECT_EQ(wrapText(text, mincho5, 1500, 100, true).size(), 1);
    EXPECT_EQ(wrapText(text, mincho5, 1500, 200, false), QStringList{text});
}

// A label cut to its box shows the characters that fit (at 9 pt a full-width
// character is 180 twips: one in a 300-twip box, two in 360), where an uncut
// one is drawn whole past its right edge.
TEST(ReportLayout, ALabelCutToItsBoxShowsWhatFits)
{
    Control label;
    label.text = QStringLiteral("寸法");
    label.width = 300;
    label.height = 180;
    const auto linesOf = [&](int width, bool cut) {
        Control c = label;
        c.width = width;
        c.cutToBox = cut;
        Section s;
        s.controls = {c};
        Page page;
        snapshotSection(page, s, 0, 0);
        return page.ops.empty() ? QStringList() : page.ops.front().lines;
    };
    EXPECT_EQ(linesOf(300, true), QStringList{QStringLiteral("寸")});
    EXPECT_EQ(linesOf(360, true), QStringList{QStringLiteral("寸法")});
    EXPECT_EQ(linesOf(300, false), QStringList{QStringLiteral("寸法")});
    EXPECT_EQ(linesOf(100, true), QStringList{QString()});
}

TEST(ReportLayout, LayoutFacesMapToTheIpaFonts)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"ＭＳ 明朝", "IPAMincho"},   {"ＭＳ Ｐ明朝", "IPAPMincho"}, {"MS Mincho", "IPAMincho"},
        {"ＭＳ ゴシック", "IPAGothic"}, {"MS PGothic", "IPAPGothic"}, {"Arial", "IPAMincho"},
    };
    for (const auto& [face, installed] : cases)
        EXPECT_EQ(installedFace(face), installed) << face.toStdString();
}

} // namespace report_engine_test
