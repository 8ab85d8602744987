/*
 * Builds the printed page of two summaries through one shared function, with or without a factor
 * column. apPrintPKamoku passes its names and asks for the factor column; SummaryPageLayout then
 * gives a LayoutBuilder the page header, the detail band and an empty footer, in that order. Both
 * sections take their vertical rules from kRules, while the captions and fields carry positions of
 * their own, so a column is moved by changing all of them together. A font set on the builder
 * serves the fields after it until the next font call.
 */
#include "reports/cost_item/kamoku_layout.h"

namespace PrintPKamoku {

using platform::report::Align;
using platform::report::Font;
using platform::report::LayoutBuilder;
using platform::report::SectionKind;

namespace {

Font mincho(double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; }

// Positions of the vertical rules in twips. Entry 7, at 13455, separates factor and remark and is
// skipped without a factor column; both loops test for that index, so inserting an entry before it
// shifts the wrong rule out.
const int kRules[] = {0, 1620, 3151, 7100, 11020, 12380, 12820, 13455, 15090, 15536};
const char* const kDetailRules[] = {"Line11", "Line12", "Line13", "Line14", "Line15",
                                    "Line16", "Line17", "Line18", "Line20", "Line22"};

} // namespace

platform::report::Layout apPrintPKamoku()
{
    return SummaryPageLayout(QStringLiteral("apPrintPKamoku"), QStringLiteral("Hed科目名"), true);
}

platform::report::Layout SummaryPageLayout(const QString& name, const QString& headingField, bool factorColumn)
{
    LayoutBuilder b(name);
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(793, 1134, 283, 283);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1080)
        .font(mincho(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3300, 240, QString())
        .font(mincho(12))
        .field(QStringLiteral("Hedタイトル"), 502, 150, 10771, 300, QString(), Align::Center)
        .font(mincho(8.5))
        .field(QStringLiteral("Hed日付"), 11567, 240, 1755, 210)
        .field(QStringLiteral("Hedページ"), 14288, 240, 1185, 210)
        .field(headingField, 135, 500, 11715, 210)
        .label(QStringLiteral("Label1"), 0, 780, 3150, 180, QStringLiteral("  ｺｰﾄﾞ              場所 / 部位建具"))
        .label(QStringLiteral("Label2"), 3205, 780, 3880, 180, QStringLiteral("仕　上　名　称"))
        .label(QStringLiteral("Label3"), 7120, 780, 3880, 180, QStringLiteral("規　格　寸　法"))
        .label(QStringLiteral("Label4"), 11040, 780, 1320, 180, QStringLiteral("数　量"))
        .label(QStringLiteral("Label5"), 12400, 780, 420, 180, QStringLiteral("単位"));
    if (factorColumn)
        b.font(mincho(7)).label(QStringLiteral("Label8"), 12840, 790, 600, 170, QStringLiteral("変換係数")).font(mincho(8.5));
    // Without the factor column the remark starts further left but keeps its right edge: 13490 +
    // 1590 and 12880 + 2200 both give 15080, just short of the rule at 15090.
    b.label(QStringLiteral("Label6"), factorColumn ? 13490 : 12880, 780, factorColumn ? 1590 : 2200, 180, QStringLiteral("備　考"))
        .label(QStringLiteral("Label7"), 15100, 780, 436, 180, QStringLiteral("SEQ"))
        .line(QStringLiteral("Line19"), 0, 737, 15536, 737)
        .line(QStringLiteral("Line21"), 0, 964, 15536, 964);
    // These rules run past the line at 964 down to 1080, the bottom of the header, so that they
    // join the band rules, which start at 0.
    for (int i = 0; i < 10; ++i)
        if (factorColumn || i != 7)
            b.line(QStringLiteral("Line%1").arg(i + 1), kRules[i], 737, kRules[i], 1080);

    // Some fields share the same ground: the part name with fld内外, and fld規格寸法2, fld規格寸法3 and fld計
    // with the right half of fld規格寸法. A printed line therefore has to choose which of them carry
    // text.
    b.section(SectionKind::Detail, QStringLiteral("Detail"), 202)
        .font(mincho(8))
        .field(QStringLiteral("fldコード"), 0, 10, 1590, 190)
        .font(mincho(7))
        .field(QStringLiteral("fld部位建具名称"), 1680, 15, 1470, 185)
        .field(QStringLiteral("fld内外"), 1635, 15, 2100, 185)
        .font(mincho(8.5))
        .field(QStringLiteral("fld仕上名称"), 3205, 10, 3880, 190)
        .font(mincho(8))
        .field(QStringLiteral("fld規格寸法"), 7120, 10, 3880, 190)
        .field(QStringLiteral("fld規格寸法2"), 8940, 10, 2000, 190)
        .field(QStringLiteral("fld規格寸法3"), 9120, 10, 1880, 190)
        .field(QStringLiteral("fld計"), 8940, 10, 2000, 190, QStringLiteral("＊＊　計　＊＊"))
        .field(QStringLiteral("fld数量"), 10540, 10, 1815, 190, QString(), Align::Right)
        .field(QStringLiteral("fld単位"), 12400, 10, 420, 190);
    if (factorColumn)
        b.font(mincho(7)).field(QStringLiteral("fld変換係数"), 12855, 15, 590, 185, QString(), Align::Right).font(mincho(8));
    b.field(QStringLiteral("fld備考"), factorColumn ? 13490 : 12855, 10, factorColumn ? 1600 : 2235, 190)
        .field(QStringLiteral("fldSEQ"), 15100, 10, 436, 190, QString(), Align::Right)
        .line(QStringLiteral("Last_Line"), 0, 202, 15540, 202);
    for (int i = 0; i < 10; ++i)
        if (factorColumn || i != 7)
            b.line(QString::fromUtf8(kDetailRules[i]), kRules[i], 0, kRules[i], 202);
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

} // namespace PrintPKamoku
