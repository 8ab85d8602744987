/*
 * Builds the layout of a sample report and fills its bands from computed data, so the same
 * settings give the same texts. Detail drives the run: it prints one line, steps `line_` and
 * `group_`, and asks for another until the groups are used up. The group header and footer share
 * its state through `groupValue` and `total_`, the page footer that of the page header through
 * `lastPageNumber`. Controls are found by name, so a name changed in the layout must change in the
 * handler too.
 */
#include "report_sample.h"

using namespace platform::report;

namespace report_sample {

Layout layout()
{
    const Font m5{QStringLiteral("ＭＳ 明朝"), 5}, m7{QStringLiteral("ＭＳ 明朝"), 7},
        m9{QStringLiteral("ＭＳ 明朝"), 9}, m12{QStringLiteral("ＭＳ 明朝"), 12};
    // Call order matters: controls belong to the section opened before them and take the font set
    // before them. The columns at 1400, 6500 and 12000 recur in headings, details and partly the
    // group footer, so move them together.
    Layout l = LayoutBuilder(QStringLiteral("apPrintSample"))
        .margins(567, 567, 567, 567)
        .section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1200)
        .font(m9)
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3500, 240, QStringLiteral("（仕上　サンプル集計表）"))
        .font(m12)
        .field(QStringLiteral("Hedタイトル"), 3600, 160, 8000, 283, {}, Align::Center)
        .font(m9)
        .field(QStringLiteral("Hed日付"), 11800, 300, 1800, 212)
        .field(QStringLiteral("Hedページ"), 13800, 300, 1300, 212)
        // the box of lines around the column headings
        .line(QStringLiteral("Box上"), 0, 700, 15500, 700, LineStyle::Solid, LineWeight::Heavy)
        .line(QStringLiteral("Box下"), 0, 1150, 15500, 1150, LineStyle::Solid, LineWeight::Heavy)
        .line(QStringLiteral("Box左"), 0, 700, 0, 1150, LineStyle::Solid, LineWeight::Heavy)
        .line(QStringLiteral("Box右"), 15500, 700, 15500, 1150, LineStyle::Solid, LineWeight::Heavy)
        .label(QStringLiteral("Label名称"), 1400, 830, 3000, 212, QStringLiteral("名　　称"))
        .label(QStringLiteral("Label規格"), 6500, 830, 3000, 212, QStringLiteral("規　　格"))
        .label(QStringLiteral("Label数量"), 12000, 830, 2000, 212, QStringLiteral("数　量"), Align::Right)
        .section(SectionKind::GroupHeader, QStringLiteral("GrpHd_1"), 1100)
        .field(QStringLiteral("GHed部屋名"), 1400, 100, 5000, 212)
        .font(m7)
        .field(QStringLiteral("GHed寸法"), 1400, 400, 5000, 180)
        .picture(QStringLiteral("picRoom"), 100, 50, 1000, 1000)
        .line(QStringLiteral("GHedLine"), 0, 1090, 15500, 1090)
        .section(SectionKind::Detail, QStringLiteral("Detail"), 260)
        .font(m7)
        .field(QStringLiteral("fldNO"), 0, 40, 600, 180, {}, Align::Right)
        .field(QStringLiteral("fld名称"), 1400, 40, 4800, 180)
        .font(m5)
        .field(QStringLiteral("fld規格"), 6500, 0, 1500, 200)
        .font(m9)
        .field(QStringLiteral("fld数量"), 12000, 20, 2000, 212, {}, Align::Right)
        .line(QStringLiteral("LineLast"), 0, 250, 15500, 250)
        .section(SectionKind::GroupFooter, QStringLiteral("GrpFt_1"), 400)
        .field(QStringLiteral("GFot小計"), 1400, 100, 3000, 212)
        .field(QStringLiteral("GFot合計"), 12000, 100, 2000, 212, {}, Align::Right)
        .section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300)
        .field(QStringLiteral("Fot頁"), 7000, 80, 1500, 212, {}, Align::Center)
        .build();
    // The specification text runs onto a second line of its box.
    l.control(QStringLiteral("fld規格")).wordWrap = true;
    return l;
}

// The group shifts the start in the list: g = 1, i = 4 gives index 5 % 5 = 0, the first name,
// followed by "5". Both indexes must not be negative, or the remainder could be too.
QString Events::itemName(int g, int i)
{
    static const QStringList names = {QStringLiteral("ビニル床シート"), QStringLiteral("せっこうボード"),
                                      QStringLiteral("岩綿吸音板"), QStringLiteral("ソフト巾木"),
                                      QStringLiteral("塩ビ製廻縁")};
    return names[(g + i) % names.size()] + QStringLiteral("　%1").arg(i + 1);
}

// Ranges from 1.0 to 50.9. For g = 2, i = 3: 107 % 500 = 107, then 10.7 + 1 = 11.7.
double Events::quantity(int g, int i)
{
    return ((g * 37 + i * 11) % 500) / 10.0 + 1;
}

// Without this reset a second run would begin with `group_` at `groups_` and print no lines.
void Events::reportStart(Report&)
{
    group_ = line_ = 0;
    total_ = 0;
}

void Events::format(Report& r, Section& s)
{
    Layout& l = r.layout();
    switch (s.kind) {
    case SectionKind::PageHeader:
        // Numbering may start above 1: with `firstPage_` 5, page 1 prints as 5. The page footer
        // reuses this value, so the header has to be formatted before it.
        lastPageNumber = firstPage_ + r.pageNumber() - 1;
        l.setText(QStringLiteral("Hedタイトル"), title);
        l.setText(QStringLiteral("Hed日付"), date);
        l.setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-%1").arg(lastPageNumber, 4));
        break;
    case SectionKind::GroupHeader: {
        const int g = s.groupValue.toInt();
        l.setText(QStringLiteral("GHed部屋名"), QStringLiteral("%1階　部屋　%2").arg(g % 5 + 1).arg(g + 1, 3, 10, QLatin1Char('0')));
        // For g = 6 this gives w = 6000 and h = 2500.
        const int w = 3000 + (g % 7) * 500, h = 2500 + (g % 3) * 700;
        l.setText(QStringLiteral("GHed寸法"), QStringLiteral("%1 × %2").arg(w).arg(h));
        // An L-shaped room scaled into the picture's box, and its door swing.
        Control& pic = l.control(QStringLiteral("picRoom"));
        // The longer side becomes 900, which with the offset of 50 stays inside the box of 1000:
        // 6000 × 2500 gives k = 0.15, drawn as 900 × 375.
        const double k = 900.0 / std::max(w, h);
        pic.shapes = {
            Shape{{QPointF(50, 50), QPointF(50 + w * k, 50), QPointF(50 + w * k, 50 + h * k * 0.6),
                   QPointF(50 + w * k * 0.6, 50 + h * k * 0.6), QPointF(50 + w * k * 0.6, 50 + h * k),
                   QPointF(50, 50 + h * k)},
                  true, LineStyle::Solid, LineWeight::Heavy},
            Shape{{QPointF(50, 50 + h * k * 0.3), QPointF(50 + w * k * 0.3, 50 + h * k * 0.3)}, false,
                  LineStyle::Dotted, LineWeight::Thin},
        };
        total_ = 0;
        break;
    }
    case SectionKind::Detail: {
        // Returning without `repeatDetail` is what stops the run. The count reaches `groups_` only
        // if `lines_` is at least 1.
        if (group_ == groups_)
            return; // all lines printed: the run ends
        const double q = quantity(group_, line_);
        total_ += q;
        // Set before the counters move on, so a group's last line still carries its own index; the
        // group header reads it back as a number.
        l.section(QStringLiteral("GrpHd_1")).groupValue = QString::number(group_);
        l.setText(QStringLiteral("fldNO"), QString::number(line_ + 1));
        l.setText(QStringLiteral("fld名称"), itemName(group_, line_));
        l.setText(QStringLiteral("fld規格"), QStringLiteral("厚さ%1mm　幅%2mm　JIS規格品　サンプル規格").arg(line_ % 4 + 2).arg(900 + line_ * 10));
        l.setText(QStringLiteral("fld数量"), QString::number(q, 'f', 2));
        Control& rule = l.control(QStringLiteral("LineLast"));
        // Must be taken before `line_` is advanced below. With four lines the rules are thin
        // solid, thin dotted, thin solid and heavy solid.
        const bool lastOfGroup = line_ + 1 == lines_;
        rule.weight = lastOfGroup ? LineWeight::Heavy : LineWeight::Thin;
        rule.style = (!lastOfGroup && line_ % 2 == 1) ? LineStyle::Dotted : LineStyle::Solid;
        if (++line_ == lines_) {
            line_ = 0;
            ++group_;
        }
        // Requested after the very last line as well: two groups of three lines make six requests,
        // and the seventh call ends the run.
        r.repeatDetail();
        break;
    }
    case SectionKind::GroupFooter:
        l.setText(QStringLiteral("GFot小計"), QStringLiteral("小　計"));
        l.setText(QStringLiteral("GFot合計"), QString::number(total_, 'f', 2));
        break;
    case SectionKind::PageFooter:
        l.setText(QStringLiteral("Fot頁"), QStringLiteral("- %1 -").arg(lastPageNumber));
        break;
    }
}

} // namespace report_sample
