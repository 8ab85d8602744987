/*
 * Builds the two print layouts with one routine, build, which takes the column count and picks the
 * six- or eight-column measure wherever the two forms differ. Measures are in twips; the tables at
 * the top hold those that are looked up by column or by rule. Sections go to the builder from top
 * to bottom, ending with two empty footers. Control names of the columns come from nameLine and
 * colField, and code that fills the fields asks the same functions, so both sides agree on a name
 * without spelling it twice. Names and measures are static and made once.
 */
#include "reports/buibet/buibet_layout.h"

#include "reports/buibet/page_buffer.h"

#include <array>
#include <cstring>

namespace Printbuibet {

using platform::report::Align;
using platform::report::Font;
using platform::report::LayoutBuilder;
using platform::report::SectionKind;

namespace {

Font mincho(double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; }

// Left edges of the texts in the finish columns, a little inside the rules: 3570 against the rule
// at 3515 with six columns, 3082 against 3062 with eight. columnLeft indexes them with n - 1, so
// each table needs one entry per column.
const std::vector<int> kLefts6 = {3570, 5565, 7545, 9525, 11505, 13485};
const std::vector<int> kLefts8 = {3082, 4613, 6144, 7675, 9206, 10737, 12268, 13799};
// The left edge of the table, the left edge of each finish column and the right end, so two
// entries more than there are columns. The finish columns are 1984 twips apart with six and 1531
// with eight. build takes the last entry as the right end of the header's horizontal rule.
const std::vector<int> kRules6 = {0, 3515, 5499, 7483, 9467, 11451, 13435, 15419};
const std::vector<int> kRules8 = {0, 3062, 4593, 6124, 7655, 9186, 10717, 12248, 13779, 15310};

struct Box {
    int left, top, width, height;
};
// fld部位名N and fld部位CDN.
const Box kPartName6[] = {{3543, 638, 1063, 212}, {5598, 638, 1063, 212}, {7545, 660, 1063, 180},
                          {9525, 660, 1063, 180}, {11505, 660, 1063, 180}, {13485, 660, 1063, 180}};
const Box kPartCode6[] = {{4606, 638, 851, 212}, {6591, 638, 851, 212}, {8575, 638, 850, 212},
                          {10559, 638, 850, 212}, {12543, 638, 851, 212}, {14528, 638, 850, 212}};
const Box kPartName8[] = {{3047, 638, 780, 212}, {4606, 638, 851, 212}, {6144, 638, 780, 212},
                          {7654, 638, 850, 212}, {9213, 638, 850, 212}, {10737, 638, 850, 212},
                          {12260, 638, 850, 212}, {13819, 638, 779, 212}};
const Box kPartCode8[] = {{3756, 638, 850, 212}, {5345, 638, 779, 212}, {6803, 638, 851, 212},
                          {8362, 638, 851, 212}, {9951, 638, 780, 212}, {11409, 638, 851, 212},
                          {12969, 638, 779, 212}, {14457, 638, 850, 212}};

// The names of the group header's vertical rules, in the order of their x.
QString groupRule(int i)
{
    // The six-column form has eight rules and uses 29 to 36; the eight-column form has ten and
    // goes on with 48 and 49. The index is not checked, so a longer rule table needs more numbers
    // here as well.
    static const int names[] = {29, 30, 31, 32, 33, 34, 35, 36, 48, 49};
    return QStringLiteral("Line%1").arg(names[i]);
}

// cols must be 6 or 8: any value but 6 takes the eight-column measures, while the column loops run
// to cols itself. A font call comes before the controls it applies to, which is why the loops set
// the font again for each column.
platform::report::Layout build(int cols)
{
    const bool six = cols == 6;
    const std::vector<int>& rules = six ? kRules6 : kRules8;
    const int right = rules.back();
    LayoutBuilder b(six ? QStringLiteral("apPrintBuibet6") : QStringLiteral("apPrintBuibet8"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(624, 1049, 0, 0);

    // ---- page header ----
    const int headerHeight = six ? 8850 : 8400;
    // Heights, rules and line pitch belong together. With 38 name lines the last one starts at 870
    // + 210 * 37 = 8640 with six columns and at 855 + 195 * 37 = 8070 with eight, and is 200 high,
    // which ends it close to the end of the rules.
    const int rulesBottom = six ? 8835 : 8265;
    const double titleCol = six ? 9 : 7;
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), headerHeight)
        .font(mincho(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, six ? 3500 : 3300, 240, QStringLiteral("（仕上　部位別集計表）"))
        .font(mincho(12))
        .field(QStringLiteral("Hedタイトル"), six ? 213 : 105, 160, 10771, six ? 283 : 270, QString(), Align::Center)
        .font(mincho(9))
        .field(QStringLiteral("Hed日付"), six ? 11221 : 11220, 270, six ? 1559 : 1590, six ? 212 : 270)
        .font(mincho(10))
        .field(QStringLiteral("Hedページ"), 13140, 270, 1140, 270)
        .field(QStringLiteral("Hedサイド"), 14280, 270, 1140, 270)
        .font(mincho(9))
        .label(QStringLiteral("Hed内外"), 0, 420, 3420, 180, QStringLiteral("内部集計"))
        .font(mincho(titleCol));
    const int lx = six ? 2580 : 2220;
    b.label(QStringLiteral("Label12"), lx, 660, six ? 840 : 830, 180, QStringLiteral("部位ｺｰﾄﾞ"))
        .label(QStringLiteral("Label31"), lx, six ? 870 : 855, six ? 851 : 830, 180, QStringLiteral("場　所"))
        .label(QStringLiteral("Label10"), lx, six ? 1290 : 1245, six ? 851 : 830, 180, QStringLiteral("主仕上"))
        .label(QStringLiteral("Label11"), lx, six ? 1710 : 1635, six ? 851 : 830, 180, QStringLiteral("規　格"))
        .label(QStringLiteral("Label30"), lx, six ? 2130 : 2025, six ? 780 : 830, 180, QStringLiteral("下地材"));
    for (int n = 1; n <= cols; ++n) {
        const Box nb = six ? kPartName6[n - 1] : kPartName8[n - 1];
        const Box cb = six ? kPartCode6[n - 1] : kPartCode8[n - 1];
        b.font(mincho(6)).field(colField("fld部位名", n), nb.left, nb.top, nb.width, nb.height);
        b.font(mincho(7)).field(colField("fld部位CD", n), cb.left, cb.top, cb.width, cb.height, QString(), Align::Right);
        b.font(mincho(5)).family(1, kHeadLines, [&](LayoutBuilder& lb, int line) {
            lb.field(nameLine(n, line), columnLeft(cols, n), (six ? 870 : 855) + (six ? 210 : 195) * (line - 1),
                     six ? 1860 : 1500, 200);
            lb.last().wordWrap = true;
        });
    }
    b.line(QStringLiteral("PHLine0"), 0, 630, right, 630);
    for (size_t i = 0; i < rules.size(); ++i)
        b.line(QStringLiteral("PHLine%1").arg(i + 1), rules[i], 630, rules[i], rulesBottom);

    // ---- group header ----
    const int groupHeight = six ? 840 : 750;
    b.section(SectionKind::GroupHeader, QStringLiteral("GrpHd_1"), groupHeight).font(mincho(titleCol));
    b.label(QStringLiteral("Label27"), lx, 15, 840, 180, QStringLiteral("単　位"))
        .label(QStringLiteral("Label28"), lx, six ? 225 : 195, 840, 180, QStringLiteral("合　計"));
    // With eight columns the fields move another 20 twips to the right: 3082 + 20 + 1410 = 4512,
    // still short of the next rule at 4593. The detail section gives fld値 the same left edge and
    // width as fld合計 here, so totals and quantities end at the same x.
    for (int n = 1; n <= cols; ++n) {
        const int left = columnLeft(cols, n) + (six ? 0 : 20);
        b.font(mincho(six ? 9 : 6))
            .field(colField("fld単位", n), left, 15, six ? 1860 : 1410, 180, QString(), Align::Center)
            .field(colField("fld合計", n), left, six ? (n == 1 ? 210 : 225) : (n == 1 ? 213 : 195), six ? 1815 : 1410,
                   180, QString(), Align::Right);
    }
    b.font(mincho(titleCol))
        .label(QStringLiteral("Label25"), six ? 80 : 90, six ? 435 : 390, 420, 180, QString())
        .label(QStringLiteral("Label26"), six ? 480 : 540, six ? 435 : 390, 840, 180, QStringLiteral("部屋"))
        .label(QStringLiteral("Label21"), six ? 80 : 90, six ? 645 : 570, 420, 180, QStringLiteral("階"))
        .label(QStringLiteral("Label23"), 360, six ? 645 : 570, 360, 180, QStringLiteral("№"), Align::Right)
        .label(QStringLiteral("Label22"), six ? 709 : 735, six ? 638 : 570, six ? 2267 : 1725, six ? 212 : 180,
               QStringLiteral("部屋名称"))
        .label(QStringLiteral("lbl頁番号"), six ? 2339 : 2085, six ? 645 : 570, six ? 637 : 1065, six ? 213 : 180,
               QStringLiteral("部屋頁"))
        .label(QStringLiteral("Label24"), six ? 2880 : 2400, six ? 645 : 570, 600, 180, QStringLiteral("個所"), Align::Right);
    const int grpRight = six ? 15420 : 15310;
    b.line(QStringLiteral("GHLine1"), 0, 0, grpRight, 0)
        .line(QStringLiteral("GHLine2"), 0, 0, grpRight, 0)
        .line(QStringLiteral("GHLine3"), 0, six ? 420 : 360, grpRight, six ? 420 : 360)
        .line(QStringLiteral("GHLine4"), 0, six ? 838 : 748, grpRight, six ? 838 : 748);
    // Drawn over the full height of the section and at the same x as in the page header; the
    // detail does the same, so the rules of successive lines join into one.
    for (size_t i = 0; i < rules.size(); ++i)
        b.line(groupRule(int(i)), rules[i], 0, rules[i], groupHeight);

    // ---- detail ----
    const int detailHeight = six ? 210 : 195;
    const double room = six ? 9 : 7;
    b.section(SectionKind::Detail, QStringLiteral("Detail"), detailHeight).font(mincho(room));
    b.field(QStringLiteral("fld階"), 0, six ? 30 : 15, 300, 180, QString(), Align::Right)
        // The room number ends where the room name begins: a four-digit
        // number must not run under the name.
        .field(QStringLiteral("fldNO"), six ? 330 : 360, six ? 30 : 15, six ? 379 : 360, 180, QString(), Align::Right)
        .field(QStringLiteral("fld部屋名"), six ? 709 : 735, six ? 0 : 15, six ? 2267 : 1725, six ? 213 : 180);
    if (six)
        b.font(mincho(7)).field(QStringLiteral("fld頁番号1"), 2430, 30, 567, 180, QString(), Align::Right);
    else
        b.font(Font{QStringLiteral("ＭＳ Ｐ明朝"), 7, false}).field(QStringLiteral("fld頁番号1"), 2197, 15, 567, 180);
    b.font(mincho(room)).field(QStringLiteral("fld個所"), six ? 2835 : 2520, six ? 0 : 15, six ? 637 : 480,
                               six ? 213 : 180, QString(), Align::Right);
    for (int n = 1; n <= cols; ++n)
        b.font(mincho(six ? 9 : 6))
            .field(colField("fld値", n), columnLeft(cols, n) + (six ? 0 : 20), six ? 30 : 15, six ? 1815 : 1410, 180,
                   QString(), Align::Right);
    // Lies two twips above the bottom of the line (208 of 210, 193 of 195), so it stays inside the
    // section.
    b.line(QStringLiteral("LineLast"), 0, six ? 208 : 193, six ? 15420 : 15315, six ? 208 : 193);
    for (size_t i = 0; i < rules.size(); ++i)
        b.line(QStringLiteral("DTLine%1").arg(i + 1), rules[i], 0, rules[i], detailHeight);

    b.section(SectionKind::GroupFooter, QStringLiteral("GrpFt_1"), 0);
    // No height and no controls, yet the handler of the list form answers a page footer by trying
    // to finish its CSV output.
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

} // namespace

// The names are asked for at every page header and detail line: those of
// the columns a layout has are made once and handed out shared.
QString nameLine(int col, int line)
{
    auto make = [](int c, int l) { return QStringLiteral("fld仕上名称%1%2").arg(c).arg(l, 2, 10, QLatin1Char('0')); };
    static const std::vector<QString> names = [&make] {
        std::vector<QString> all;
        for (int c = 1; c <= 8; ++c)
            for (int l = 1; l <= kHeadLines; ++l)
                all.push_back(make(c, l));
        return all;
    }();
    if (col < 1 || col > 8 || line < 1 || line > kHeadLines)
        return make(col, line);
    return names[size_t((col - 1) * kHeadLines + line - 1)];
}

QString colField(const char* stem, int col)
{
    struct Stem {
        const char* stem;
        std::array<QString, 8> names;
    };
    static const std::vector<Stem> stems = [] {
        std::vector<Stem> all;
        for (const char* s : {"fld部位名", "fld部位CD", "fld単位", "fld合計", "fld値"}) {
            Stem one{s, {}};
            for (int c = 1; c <= 8; ++c)
                one.names[size_t(c - 1)] = QString::fromUtf8(s) + QString::number(c);
            all.push_back(std::move(one));
        }
        return all;
    }();
    // Stems are compared by content, since equal literals in different source files may have
    // different addresses. A stem that is not in the list, or a column outside 1 to 8, falls
    // through to a name made on the spot; a new stem therefore works without an entry and only
    // costs building the string each time.
    if (col >= 1 && col <= 8)
        for (const Stem& s : stems)
            if (std::strcmp(s.stem, stem) == 0)
                return s.names[size_t(col - 1)];
    return QString::fromUtf8(stem) + QString::number(col);
}

int columnLeft(int sideCols, int n)
{
    // n must lie between 1 and the column count, as the index is not checked. Any sideCols but 8
    // means the six-column table.
    return (sideCols == 8 ? kLefts8 : kLefts6)[size_t(n - 1)];
}

const std::vector<int>& ruleXs(int sideCols)
{
    return sideCols == 8 ? kRules8 : kRules6;
}

platform::report::Layout apPrintBuibet6()
{
    return build(6);
}

platform::report::Layout apPrintBuibet8()
{
    return build(8);
}

} // namespace Printbuibet
