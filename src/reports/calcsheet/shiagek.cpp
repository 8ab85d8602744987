/*
 * Puts out the finish calculation sheet as a printed report, a CSV file or an Excel workbook.
 * ActMain reads the arguments, opens the work file, sets up a reader, the room blocks and a pager,
 * and then takes one of the three ways. Print and CSV use the layout of apPrintPSiageK and the
 * same header and footer routines, which find controls by name, so a renamed control must be
 * changed in both places. The workbook is instead built from a finished list of pages at fixed
 * rows and columns. preStep is a separate entry that makes the print data in the work file through
 * SiageMain.
 */
#include "reports/calcsheet/shiagek.h"

#include "app/open_project.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/userstore.h"
#include "reports/runtime/field_helpers.h"
#include "reports/runtime/print_csv_out.h"
#include "worktransfer/jobs.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace PrintP_ShiageK {

using platform::report::Align;
using platform::report::Control;
using platform::report::Font;
using platform::report::Layout;
using platform::report::LayoutBuilder;
using platform::report::LineStyle;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;
namespace xlsx = platform::report::xlsx;

bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box)
{
    // The check for 7 comes first because cells 4, 5 and 6 are indexed below without a test of
    // their own. When it fails, `out` is left untouched.
    if (!mdlACT::CheckArgs(in, 7, box))
        return false;
    out.workFile = in.workFile;
    out.title = in.title;
    out.date = in.date;
    out.output = in.output;
    out.startPage = mdlACT::LeadingDigits(in.cells[4]);
    out.csvFile = in.cells[5].trimmed();
    out.typeKbn = mdlACT::LeadingDigits(in.cells[6]);
    return true;
}

namespace {

constexpr int kHeadTop = 360; // the room header below the page header
// The height of the detail section and also the length of its vertical rules, so that the rules of
// successive rows join into one line.
constexpr int kRowHeight = 195;

// The order is that of the footer's values: FillFooter puts value i into the control named at i,
// so a name moved here shows another total.
const char* const kFooterFields[11] = {"GFot床1", "GFot床2",   "GFot巾木1",   "GFot巾木2",   "GFot廻縁1",  "GFot廻縁2",
                                       "GFot天井1", "GFot天井2", "GFot壁面積1", "GFot壁面積2", "GFot壁面積3"};

} // namespace

Layout apPrintPSiageK()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintPSiageK"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(850, 1134, 510, 0);
    const int t = kHeadTop;
    // The room header belongs to the page header section and so comes again on each page. Its
    // lowest rule lies at 360 + 950 = 1310, inside the section's height of 1320.
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), t + 960)
        .font(font(9))
        .field(QStringLiteral("Hed帳表名"), 0, 0, 3000, 200)
        .font(font(11))
        .field(QStringLiteral("Hedタイトル"), 3000, 0, 9000, 240, QString(), Align::Center)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 12000, 0, 1800, 200)
        .field(QStringLiteral("Hedページ"), 14000, 0, 1400, 200, QString(), Align::Right)
        .font(font(7));
    // One entry of the control tables below. Fields use the same shape with an empty caption, and
    // the height is given where the table is walked.
    struct L {
        const char* name;
        int left, top, width;
        const char* caption;
    };
    // The tops count from the start of the room header, so 220 lands at 580 in the section.
    // Several captions are only defaults: FillHeader overwrites Label2, Label4, Label6, Label33
    // and the Lbl_ controls for the page at hand.
    const L labels[] = {
        {"Label1", 1775, 20, 496, ""},           {"Label4", 2832, 20, 2268, "ﾀｲﾌﾟ名称"},   {"Label6", 5595, 20, 390, "戸数"},
        {"Label8", 6073, 20, 425, "部屋"},       {"Lbl_Saidai_Mei", 6911, 20, 921, "最大寸法"}, {"Lbl_Zogen_MEI", 8614, 20, 921, "増減寸法"},
        {"Lbl_E_Mei", 9970, 20, 700, "天井(E)"}, {"Lbl_F_Mei", 10750, 20, 700, "巾木(F)"}, {"Lbl_S_Mei", 11535, 15, 915, "面積(S)"},
        {"Lbl_L_Mei", 12495, 15, 870, "周長(L)"}, {"Lbl_M_Mei", 13395, 15, 975, "壁面積(M)"}, {"Lbl_N_Mei", 14430, 15, 960, "壁巾木減(N)"},
        {"Label33", 540, 220, 638, "仕上区分"},  {"Label2", 1820, 220, 426, "階"},         {"Label3", 2284, 220, 496, "部屋№"},
        {"Label5", 2832, 220, 2268, "部屋名称"}, {"Label7", 5596, 220, 354, "個所"},       {"Label9", 6073, 220, 425, "ﾀｲﾌﾟ"},
        {"Lbl_Saidai_X", 6555, 220, 750, "Ｘ方向(A)"}, {"Lbl_Saidai_Y", 7426, 220, 750, "Ｙ方向(B)"},
        {"Lbl_Zogen_X", 8283, 220, 750, "Ｘ方向(C)"},  {"Lbl_Zogen_Y", 9144, 220, 750, "Ｙ方向(D)"},
        {"Lbl_E_Tan", 10206, 220, 425, "ｍ"},     {"Lbl_F_Tan", 11011, 220, 425, "㎜"},      {"Lbl_S_Tan", 11992, 220, 425, "㎡"},
        {"Lbl_L_Tan", 12875, 220, 425, "ｍ"},     {"Lbl_M_Tan", 13896, 220, 425, "㎡"},      {"Lbl_N_Tan", 14910, 220, 425, "㎡"},
        {"Label26", 50, 770, 660, "部位名称"},   {"Label27", 1000, 770, 2000, "ｺｰﾄﾞ　     仕　上　名　称"},
        {"Label28", 4300, 770, 1300, "規　格　名　称"}, {"Label36", 7230, 780, 660, "変換係数"}, {"Label29", 7860, 765, 705, "メ　モ"},
        {"Label30", 9220, 765, 1005, "計　算　式"}, {"Label35", 12450, 780, 1185, "ﾏｲﾅｽ部位名称"}, {"Label31", 14000, 780, 700, "数　量"},
        {"Label32", 15060, 780, 350, "単位"}};
    for (const L& l : labels)
        b.label(QString::fromUtf8(l.name), l.left, t + l.top, l.width, 170, QString::fromUtf8(l.caption));
    const L fields[] = {{"GHedタイプ名称", 2835, 410, 2700, ""}, {"GHed戸数", 5596, 410, 354, ""},
                        {"GHed仕上区分", 0, 585, 1740, ""},    {"GHedタイプ階", 1740, 585, 510, ""},
                        {"GHed部屋NO", 2325, 585, 420, ""},    {"GHed部屋名称", 2832, 580, 2693, ""},
                        {"GHed個所", 5596, 580, 354, ""},      {"GHed部屋タイプ", 6000, 580, 450, ""},
                        {"GHed最大寸法X", 6591, 580, 708, ""}, {"GHed最大寸法Y", 7452, 580, 708, ""},
                        {"GHed増減寸法X", 8324, 580, 709, ""}, {"GHed増減寸法Y", 9185, 580, 709, ""},
                        {"GHed天井", 9971, 580, 709, ""},      {"GHed巾木", 10949, 580, 496, ""},
                        {"GHed面積", 11503, 580, 921, ""},     {"GHed周長", 12495, 585, 840, ""},
                        {"GHed壁面積", 13445, 580, 921, ""},   {"GHed壁巾木減", 14475, 580, 921, ""}};
    b.font(font(8));
    for (const L& f : fields)
        b.field(QString::fromUtf8(f.name), f.left, t + f.top, f.width, 180);
    // The rules part the room header into captions (0 to 390), the room's values (390 to 750) and
    // the titles of the line columns (750 to 950). The names carry the offset, not the final
    // place: GhRule390 lies at 750.
    for (int y : {0, 390, 750, 950})
        b.line(QStringLiteral("GhRule%1").arg(y), 0, t + y, 15422, t + y);
    b.line(QStringLiteral("GhLeft"), 0, t, 0, t + 950).line(QStringLiteral("GhRight"), 15422, t, 15422, t + 950);
    // Stands at the same x as Line45 in the detail section, so the rule left of the minus column
    // runs on from the titles into the rows. FillHeader and the row fill switch the two by the
    // same option.
    b.line(QStringLiteral("Line46"), 12430, t + 750, 12430, t + 950);
    // Called while the page header is the section being built, because format places the
    // room-shape block in that section.
    AddBlockControls(b);

    b.section(SectionKind::Detail, QStringLiteral("Detail"), kRowHeight).font(font(6));
    // The formula field is laid out at its full width and reaches over the minus column. The row
    // fill narrows it whenever that column is shown.
    const L detail[] = {{"fld部位名称", 30, 15, 930, ""},  {"fld仕上コード", 975, 15, 810, ""}, {"fld仕上名称", 1845, 15, 2400, ""},
                        {"fld規格名称", 4275, 15, 2895, ""}, {"fld変換係数", 7250, 15, 560, ""}, {"fldメモ", 7860, 15, 1320, ""},
                        {"fld計算式", 9220, 15, 4620, ""},  {"fldマイナス部位", 12450, 15, 1185, ""}, {"fld計", 13660, 15, 210, ""}};
    for (const L& f : detail)
        b.field(QString::fromUtf8(f.name), f.left, f.top, f.width, 170);
    b.field(QStringLiteral("fld数量"), 13820, 15, 1190, 170, QString(), Align::Right)
        .field(QStringLiteral("fld単位"), 15060, 15, 300, 170);
    // The CSV's own code and name, below the printed row.
    b.field(QStringLiteral("fld仕上CD_CSVOUT"), 975, 240, 380, 10).field(QStringLiteral("fld仕上NM_CSVOUT"), 1350, 240, 380, 10);
    b.line(QStringLiteral("Line_Jissen"), 0, 120, 15420, 120)
        .line(QStringLiteral("Line_Tensen"), 975, 165, 15435, 165, LineStyle::Dotted);
    for (int x : {0, 15422, 1735, 12430, 13650})
        b.line(QStringLiteral("DRule%1").arg(x), x, 0, x, kRowHeight);
    b.line(QStringLiteral("Line45"), 12430, 0, 12430, kRowHeight);

    // The section prints as a page footer but bears the name GroupFooter, the name WriteCsv also
    // passes to CsvPut at the end of a room.
    b.section(SectionKind::PageFooter, QStringLiteral("GroupFooter"), 525).font(font(7));
    // The labels are numbered 1 to 16 without a gap because FillFooter makes their names by
    // counting. A label added here needs that loop and its array enlarged too.
    const L flabels[] = {{"GFotLabel1", 1305, 20, 315, "床"},      {"GFotLabel2", 3405, 20, 360, "㎡"},
                         {"GFotLabel3", 4710, 20, 720, "㎡／Ｓ"},  {"GFotLabel4", 5784, 20, 510, "巾木"},
                         {"GFotLabel5", 7881, 20, 285, "ｍ"},      {"GFotLabel6", 9185, 20, 600, "ｍ／Ｌ"},
                         {"GFotLabel7", 10140, 20, 600, "廻縁"},   {"GFotLabel8", 12195, 20, 285, "ｍ"},
                         {"GFotLabel9", 13494, 20, 600, "ｍ／Ｌ"},  {"GFotLabel10", 1305, 220, 495, "天井"},
                         {"GFotLabel11", 3405, 220, 210, "㎡"},    {"GFotLabel12", 4710, 220, 750, "㎡／Ｓ"},
                         {"GFotLabel13", 5784, 220, 720, "壁面積"}, {"GFotLabel14", 7881, 220, 285, "㎡"},
                         {"GFotLabel15", 9185, 220, 600, "㎡／Ｍ"}, {"GFotLabel16", 10773, 220, 600, "㎡／Ｓ"}};
    for (const L& l : flabels)
        b.label(QString::fromUtf8(l.name), l.left, l.top, l.width, 170, QString::fromUtf8(l.caption));
    const L ffields[] = {{"GFot床1", 1620, 20, 1680, ""},    {"GFot床2", 3780, 20, 860, ""},     {"GFot巾木1", 6480, 20, 1305, ""},
                         {"GFot巾木2", 8220, 20, 880, ""},   {"GFot廻縁1", 10800, 20, 1305, ""}, {"GFot廻縁2", 12540, 20, 885, ""},
                         {"GFot天井1", 1920, 220, 1380, ""}, {"GFot天井2", 3780, 220, 860, ""},  {"GFot壁面積1", 6540, 220, 1245, ""},
                         {"GFot壁面積2", 8220, 220, 880, ""}, {"GFot壁面積3", 10050, 220, 700, ""}};
    for (const L& f : ffields)
        b.field(QString::fromUtf8(f.name), f.left, f.top, f.width, 170, QString(), Align::Right);
    // The first four lines frame the totals and stay on every page. The three GFot lines inside
    // the frame are hidden by FillFooter along with the totals.
    b.line(QStringLiteral("Line27"), 0, 0, 15422, 0)
        .line(QStringLiteral("Line30"), 0, 390, 15422, 390)
        .line(QStringLiteral("Line28"), 0, 0, 0, 390)
        .line(QStringLiteral("Line33"), 15422, 0, 15422, 390)
        .line(QStringLiteral("GFotline3"), 0, 190, 15422, 190)
        .line(QStringLiteral("GFotLine1"), 5727, 0, 5727, 390)
        .line(QStringLiteral("GFotLine2"), 10036, 0, 10036, 390);
    return b.build();
}

// Sets every header control that depends on the page, empty texts included, because one layout
// serves page after page and a control left out would keep the last room's text. Both format and
// WriteCsv call it.
void clsPrintPSiageK::FillHeader(Layout& l, const SheetPage& p, const SheetArgs& a, bool minus)
{
    const SheetHeader& h = p.header;
    l.setText(QStringLiteral("Hed帳表名"), QStringLiteral("（仕上　仕上計算書）"));
    l.setText(QStringLiteral("Hedタイトル"), QStringLiteral("*** ") + a.title + QStringLiteral(" ***"));
    l.setText(QStringLiteral("Hed日付"), a.date);
    l.setText(QStringLiteral("Hedページ"), PageText(p.number));
    // For the measure captions: an empty text also hides the control, so a measure the sheet does
    // not use leaves no title behind.
    auto caption = [&](const QString& name, const QString& text) {
        Control& c = l.control(name);
        c.text = text;
        c.visible = !text.isEmpty();
    };
    l.setText(QStringLiteral("Label2"), h.label2);
    l.setText(QStringLiteral("Label4"), h.label4);
    l.setText(QStringLiteral("Label6"), h.label6);
    l.setText(QStringLiteral("Label33"), h.label33);
    l.setText(QStringLiteral("GHed仕上区分"), h.className);
    l.setText(QStringLiteral("GHedタイプ名称"), h.typeName);
    l.setText(QStringLiteral("GHed戸数"), h.typeCount);
    l.setText(QStringLiteral("GHedタイプ階"), h.floor);
    l.setText(QStringLiteral("GHed部屋NO"), h.roomNo);
    l.setText(QStringLiteral("GHed部屋名称"), h.roomName);
    l.setText(QStringLiteral("GHed個所"), h.count);
    caption(QStringLiteral("Lbl_Saidai_Mei"), h.saidaiMei);
    caption(QStringLiteral("Lbl_Saidai_X"), h.saidaiX);
    caption(QStringLiteral("Lbl_Saidai_Y"), h.saidaiY);
    caption(QStringLiteral("Lbl_Zogen_MEI"), h.zogenMei);
    caption(QStringLiteral("Lbl_Zogen_X"), h.zogenX);
    caption(QStringLiteral("Lbl_Zogen_Y"), h.zogenY);
    caption(QStringLiteral("Lbl_E_Mei"), h.eMei);
    caption(QStringLiteral("Lbl_E_Tan"), h.eTan);
    caption(QStringLiteral("Lbl_F_Mei"), h.fMei);
    caption(QStringLiteral("Lbl_F_Tan"), h.fTan);
    caption(QStringLiteral("Lbl_S_Mei"), h.sMei);
    caption(QStringLiteral("Lbl_S_Tan"), h.sTan);
    caption(QStringLiteral("Lbl_L_Mei"), h.lMei);
    caption(QStringLiteral("Lbl_L_Tan"), h.lTan);
    caption(QStringLiteral("Lbl_M_Mei"), h.mMei);
    caption(QStringLiteral("Lbl_M_Tan"), h.mTan);
    caption(QStringLiteral("Lbl_N_Mei"), h.nMei);
    caption(QStringLiteral("Lbl_N_Tan"), h.nTan);
    l.setText(QStringLiteral("GHed部屋タイプ"), h.kind);
    l.setText(QStringLiteral("GHed最大寸法X"), h.maxX);
    l.setText(QStringLiteral("GHed最大寸法Y"), h.maxY);
    l.setText(QStringLiteral("GHed増減寸法X"), h.zogenXv);
    l.setText(QStringLiteral("GHed増減寸法Y"), h.zogenYv);
    l.setText(QStringLiteral("GHed天井"), h.ceiling);
    l.setText(QStringLiteral("GHed巾木"), h.skirting);
    // From here on the value and its visibility are set apart: the text is filled even when the
    // flag hides the control. ExcelBook reads the same flags and leaves the cell out instead.
    l.setVisible(QStringLiteral("GHed巾木"), h.showSkirting);
    l.setText(QStringLiteral("GHed面積"), h.area);
    l.setVisible(QStringLiteral("GHed面積"), h.showArea);
    l.setText(QStringLiteral("GHed周長"), h.perimeter);
    l.setVisible(QStringLiteral("GHed周長"), h.showPerimeter);
    l.setText(QStringLiteral("GHed壁面積"), h.wall);
    l.setVisible(QStringLiteral("GHed壁面積"), h.showWall);
    l.setText(QStringLiteral("GHed壁巾木減"), h.wallNoSkirting);
    l.setVisible(QStringLiteral("GHed壁巾木減"), h.showWallN);
    l.setVisible(QStringLiteral("Label35"), minus);
    l.setVisible(QStringLiteral("Line46"), minus);
}

namespace {

// The controls of a line row, looked up once for a run of rows.
struct RowFields {
    // Keeps pointers to the controls inside the layout, so it may be used only while that layout
    // lives and its controls stay where they are.
    explicit RowFields(Layout& l)
        : bui(&l.control(QStringLiteral("fld部位名称"))), code(&l.control(QStringLiteral("fld仕上コード"))),
          name(&l.control(QStringLiteral("fld仕上名称"))), spec(&l.control(QStringLiteral("fld規格名称"))),
          factor(&l.control(QStringLiteral("fld変換係数"))), memo(&l.control(QStringLiteral("fldメモ"))),
          formula(&l.control(QStringLiteral("fld計算式"))), minus(&l.control(QStringLiteral("fldマイナス部位"))),
          kei(&l.control(QStringLiteral("fld計"))), qty(&l.control(QStringLiteral("fld数量"))),
          unit(&l.control(QStringLiteral("fld単位"))), csvCode(&l.control(QStringLiteral("fld仕上CD_CSVOUT"))),
          csvName(&l.control(QStringLiteral("fld仕上NM_CSVOUT"))), minusRule(&l.control(QStringLiteral("Line45"))),
          solid(&l.control(QStringLiteral("Line_Jissen"))), dotted(&l.control(QStringLiteral("Line_Tensen")))
    {
    }
    // Sets text, place, font size and visibility for every row, because the same controls serve
    // the next row and anything skipped would carry over.
    void fill(const SheetRow& r, bool minusShown, bool csv) const
    {
        bui->text = r.buiName;
        code->text = r.code;
        name->text = r.name;
        spec->text = r.spec;
        factor->text = r.factor;
        memo->text = r.memo;
        formula->text = r.formula;
        minus->text = r.minus;
        kei->text = r.kei;
        qty->text = r.qty;
        unit->text = r.unit;
        // A row without data shows no CSV code or name, whatever its fields hold; WriteCsv applies
        // the same rule when it fills its cells.
        csvCode->text = r.data ? r.csvCode : QString();
        csvName->text = r.data ? r.csvName : QString();
        // The CSV's own code and name are never printed.
        csvCode->visible = csv;
        csvName->visible = csv;
        // A place row's name begins 135 further left and is 500 wider. It ends at 1710 + 2900 =
        // 4610 instead of 4245, past the start of the specification column at 4275.
        name->left = r.placeRow ? 1710 : 1845;
        name->width = r.placeRow ? 2900 : 2400;
        name->font.size = r.nameSize;
        spec->font.size = r.specSize;
        // With the minus column shown the formula ends at 9220 + 3195 = 12415, just short of the
        // rule at 12430. Without it the formula may use that column's room.
        formula->width = minusShown ? 3195 : 4620;
        minus->visible = minusShown;
        minusRule->visible = minusShown;
        // A row holds one rule kind, so at most one of the two lines shows; any other kind hides
        // both.
        solid->visible = r.rule == SheetRow::Rule::Solid;
        dotted->visible = r.rule == SheetRow::Rule::Dotted;
    }
    Control *bui, *code, *name, *spec, *factor, *memo, *formula, *minus, *kei, *qty, *unit, *csvCode, *csvName, *minusRule,
        *solid, *dotted;
};

} // namespace

// Looks up all sixteen controls on each call and so depends on no earlier one.
void clsPrintPSiageK::FillRow(Layout& l, const SheetRow& r, bool minus, bool csv) { RowFields(l).fill(r, minus, csv); }

void clsPrintPSiageK::FillFooter(Layout& l, const SheetFooter& f)
{
    // The names made once: the footer is filled on every page.
    static const std::array<QString, 11> fields = [] {
        std::array<QString, 11> n;
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = QString::fromUtf8(kFooterFields[i]);
        return n;
    }();
    // Sixteen labels and the three inner rules make up the 19 names, which have no text to fill
    // and only follow the footer's visibility.
    static const std::array<QString, 19> shownWith = [] {
        std::array<QString, 19> n;
        for (int i = 1; i <= 16; ++i)
            n[size_t(i - 1)] = QStringLiteral("GFotLabel%1").arg(i);
        n[16] = QStringLiteral("GFotline3");
        n[17] = QStringLiteral("GFotLine1");
        n[18] = QStringLiteral("GFotLine2");
        return n;
    }();
    for (size_t i = 0; i < fields.size(); ++i) {
        Control& c = l.control(fields[i]);
        // The value is written even when the totals are hidden, so no figure of an earlier page is
        // left in the control.
        c.text = f.values[i];
        c.visible = f.shown;
    }
    for (const QString& n : shownWith)
        l.setVisible(n, f.shown);
}

clsPrintPSiageK::clsPrintPSiageK(mdlACT::RunContext& ctx, SheetPager& pages, const SheetArgs& args, const SheetOptions& o)
    : ReportHandler(ctx), pages_(pages), args_(args), o_(o)
{
}

void clsPrintPSiageK::initialize(Report&)
{
    // A zoom already set in the context is kept; the stored one is read only when there is none.
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
    ctx_.PrnStopFlg = 0;
    // Headers and rows are counted apart because they move on at different moments: headerPage_
    // with each header, rowPage_ once the last row of a page is placed.
    headerPage_ = rowPage_ = row_ = 0;
}

// Fills whichever section the report is about to place. For a detail it gives out one row and asks
// for the section again, so the rows of the pager's pages, not a record set, decide how long the
// report runs.
void clsPrintPSiageK::format(Report& r, Section& s)
{
    Layout& l = r.layout();
    if (s.kind == SectionKind::PageHeader) {
        if (const SheetPage* p = pageAt(r, headerPage_)) {
            FillHeader(l, *p, args_, o_.minusPrint != 0);
            // A page without a shape block still calls the placer, with a null block, as the
            // controls of the block are part of every header.
            if (blocks_)
                placer_.place(l, s, p->shapeBlock ? &blocks_->block(p->room) : nullptr);
        }
        ++headerPage_;
        return;
    }
    if (s.kind == SectionKind::PageFooter) {
        // The footer closes the page whose last row was just placed.
        const size_t at = row_ == 0 && rowPage_ > 0 ? rowPage_ - 1 : rowPage_;
        const SheetPage* p = pageAt(r, at);
        // When no page stands at that index, the footer falls back to the one before it, if there
        // is one.
        if (!p && at > 0)
            p = pageAt(r, at - 1);
        if (p)
            FillFooter(l, p->footer);
        return;
    }
    if (s.kind != SectionKind::Detail)
        return;
    // Clears the break that the last row of the page before may have set on this same section.
    s.newPageAfter = false;
    // The user's stop counts only for output kind 1. endOnce comes before the cancel, so the page
    // count is settled first, and the abort flag later keeps ActMain from running the shot-outline
    // sheet.
    if (ctx_.PrnOutFlg == 1 && ctx_.PrnCancelFlg == 1) {
        ctx_.PrnAbortFlg = -1;
        endOnce(r);
        r.cancel();
        return;
    }
    const SheetPage* p = pageAt(r, rowPage_);
    // Leaving without repeatDetail is what ends the run of rows, both after the last page and
    // after a failed read.
    if (!p)
        return; // the sheet is complete
    // The row is read before its index is tested, so each page the pager gives must hold at least
    // one row.
    FillRow(l, p->rows[row_], o_.minusPrint != 0, false);
    r.repeatDetail();
    if (++row_ >= p->rows.size()) {
        row_ = 0;
        ++rowPage_;
        // The break is set only when a further page exists; otherwise the report would close with
        // an empty page. The pager is therefore asked one page ahead of the rows.
        s.newPageAfter = pageAt(r, rowPage_) != nullptr;
    }
}

const SheetPage* clsPrintPSiageK::pageAt(Report& r, size_t i)
{
    // After a failure the pager is not asked again: every later call gives null, which format
    // takes as the end of the sheet.
    if (failed_)
        return nullptr;
    try {
        return pages_.page(i);
    } catch (const platform::Error& e) {
        // The lines could not be read on: the message once, the sheet ends.
        failed_ = true;
        // The same mark as a stop by the user, so ActMain does not go on to the shot-outline sheet
        // after a sheet that broke off.
        ctx_.PrnAbortFlg = -1;
        if (ctx_.services)
            ctx_.services->messages().msgBox(e.description(), platform::mb::Critical,
                                              QStringLiteral("PrintP_ShiageK(Open_ShiageH)"));
        r.cancel();
        return nullptr;
    }
}

void clsPrintPSiageK::endOnce(Report& r)
{
    if (ended_)
        return;
    // Set before the work below, so a second call, even one made from within it, does nothing.
    ended_ = true;
    ReportHandler::reportEnd(r);
    try {
        // The count comes from running the pager to its end, not from the pages shown so far.
        // After a failed read that is not tried, and the count is 0.
        PrnPageCount = failed_ ? 0 : int(pages_.finish());
    } catch (const platform::Error&) {
        PrnPageCount = 0; // the references stop at the page the sheet reached
    }
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(QStringLiteral("仕上計算書　印刷中"), PrnPageCount);
}

bool WriteCsv(mdlACT::RunContext& ctx, SheetPager& pages, const SheetArgs& a, const SheetOptions& o, platform::Messages& box)
{
    PrintCsvOut::ShiageKCsvMap map(ctx, box);
    map.setMinusPrint(o.minusPrint == 1);
    // This layout is never printed. It tells the map which controls there are and holds the header
    // and footer texts while CsvPut writes them.
    Layout layout = apPrintPSiageK();
    map.ClrCsvErr();
    map.CsvItemSet(layout);
    // A line row's cells straight from the row's fields, in the slots of
    // these controls.
    enum Slot { Bui, Code, Name, Spec, Factor, Memo, Formula, Minus, Kei, Qty, Unit, Slots };
    // The order must match Slot entry by entry, as a cell's index is all that ties it to its
    // control. The code and name slots take the CSV controls, not the printed ones.
    const QStringList controls = {QStringLiteral("fld部位名称"), QStringLiteral("fld仕上CD_CSVOUT"),
                                  QStringLiteral("fld仕上NM_CSVOUT"), QStringLiteral("fld規格名称"),
                                  QStringLiteral("fld変換係数"), QStringLiteral("fldメモ"),
                                  QStringLiteral("fld計算式"), QStringLiteral("fldマイナス部位"),
                                  QStringLiteral("fld計"), QStringLiteral("fld数量"), QStringLiteral("fld単位")};
    const platform::report::CsvWriter::Bound detail = map.writer().bind(QStringLiteral("Detail"), controls);
    const bool minusShown = o.minusPrint != 0;
    // The cells are views and own no text. They point into the row at hand, so each row has to be
    // written before the next one is filled in.
    std::array<QStringView, Slots> cells{};
    bool opened = false;
    // Starts at -1 so that a first room with index 0 already counts as a change and gets its
    // header.
    int room = -1;
    for (size_t i = 0; map.IsCsvOut(); ++i) {
        // This page is still read after page i + 1 has been asked for below, so the pager has to
        // keep both valid at once.
        const SheetPage* at = pages.page(i);
        if (!at)
            break;
        const SheetPage& p = *at;
        // The header is written once a room and the footer at its end, so
        // only those pages fill them.
        if (p.room != room) {
            // The file is opened at the first page, not before the loop, so a sheet without pages
            // opens nothing and has nothing to close.
            if (!opened) {
                map.CsvOpen(QString());
                opened = true;
            }
            clsPrintPSiageK::FillHeader(layout, p, a, o.minusPrint != 0);
            map.CsvPut(QStringLiteral("GroupHeader"));
            room = p.room;
        }
        // Only rows marked for the CSV are written; the others exist for the printed page alone.
        for (const SheetRow& r : p.rows)
            if (r.csv) {
                // An empty row's fields are all empty.
                cells[Bui] = r.buiName;
                cells[Code] = r.data ? QStringView(r.csvCode) : QStringView();
                cells[Name] = r.data ? QStringView(r.csvName) : QStringView();
                cells[Spec] = r.spec;
                cells[Factor] = r.factor;
                cells[Memo] = r.memo;
                cells[Formula] = r.formula;
                // With the minus option off the cell stays empty but keeps its place, so the
                // columns do not shift.
                cells[Minus] = minusShown ? QStringView(r.minus) : QStringView();
                cells[Kei] = r.kei;
                cells[Qty] = r.qty;
                cells[Unit] = r.unit;
                map.CsvPut(detail, cells.data());
            }
        const SheetPage* next = pages.page(i + 1);
        // Pages of rooms 0, 0 and 1 get a header at the first and third page and a footer at the
        // second and third. A missing next page also ends the room.
        const bool roomEnds = !next || next->room != p.room;
        if (roomEnds) {
            // A footer that shows no totals gives empty value cells.
            clsPrintPSiageK::FillFooter(layout, p.footer);
            map.CsvPut(QStringLiteral("Detail_Space"));
            map.CsvPut(QStringLiteral("GroupFooter"));
        }
    }
    // Taken before the file is closed and the map reset. Success needs the state to be good both
    // here and after those calls.
    const bool ok = map.IsCsvOut();
    if (opened)
        map.CsvClose();
    map.CsvInit();
    return ok && map.IsCsvOut();
}

namespace {

// The template rows of the sheet 雛形: captions of rows 4 and 5 and the
// column titles of row 8 (columns A to X as 0 to 23).
std::array<QString, 24> templateRow(int row)
{
    std::array<QString, 24> r{};
    if (row == 4) {
        r[5] = QStringLiteral("ﾀｲﾌﾟ名称");
        r[7] = QStringLiteral("戸数");
        r[8] = QStringLiteral("部屋");
        r[9] = QStringLiteral("最大寸法");
        r[12] = QStringLiteral("増減寸法");
        r[15] = QStringLiteral("天井(E)");
        r[16] = QStringLiteral("巾木(F)");
        r[17] = QStringLiteral("面積(S)");
        r[18] = QStringLiteral("周長(L)");
        r[20] = QStringLiteral("壁巾木減(M)");
        r[22] = QStringLiteral("壁面積(N)");
    } else if (row == 5) {
        r[0] = QStringLiteral("仕上区分");
        r[3] = QStringLiteral("階");
        r[4] = QStringLiteral("部屋№");
        r[5] = QStringLiteral("部屋名称");
        r[7] = QStringLiteral("個所");
        r[8] = QStringLiteral("ﾀｲﾌﾟ");
        r[9] = QStringLiteral("Ｘ方向(A)");
        r[11] = QStringLiteral("Ｙ方向(B)");
        r[12] = QStringLiteral("Ｘ方向(C)");
        r[14] = QStringLiteral("Ｙ方向(D)");
        r[15] = QStringLiteral("ｍ");
        r[16] = QStringLiteral("㎜");
        r[17] = QStringLiteral("㎡");
        r[18] = QStringLiteral("ｍ");
        r[20] = QStringLiteral("㎡");
        r[22] = QStringLiteral("㎡");
    } else if (row == 8) {
        r[0] = QStringLiteral("部位名称");
        r[1] = QStringLiteral("ｺｰﾄﾞ");
        r[2] = QStringLiteral("仕　上　名　称");
        r[6] = QStringLiteral("規　格　名　称");
        r[10] = QStringLiteral("変換係数");
        r[12] = QStringLiteral("メ　モ");
        r[15] = QStringLiteral("計　算　式");
        r[19] = QStringLiteral("ﾏｲﾅｽ部位名称");
        r[21] = QStringLiteral("数　量");
        r[23] = QStringLiteral("単位");
    }
    return r;
}

void put(xlsx::Row& row, int col, const QString& text)
{
    // An empty text makes no cell at all, which leaves the row free of empty entries.
    if (!text.isEmpty())
        row.set(col, text);
}

} // namespace

namespace {

// The bordered formats of the workbook, made once each.
class ExcelBorders {
public:
    // Keeps a reference to the workbook that receives the formats, so the workbook must outlive
    // this object.
    explicit ExcelBorders(xlsx::Workbook& book) : book_(book) {}
    int format(xlsx::Border top, xlsx::Border bottom, xlsx::Border left, xlsx::Border right)
    {
        // Four bits for each side, which needs border values below 16. Sides with the values 1, 1,
        // 0 and 1 give 1 + 16 + 0 + 4096 = 4113, so two different sets of borders cannot share a
        // key.
        const int key = int(top) | int(bottom) << 4 | int(left) << 8 | int(right) << 12;
        if (auto it = made_.constFind(key); it != made_.cend())
            return *it;
        xlsx::CellFormat f;
        f.top = top;
        f.bottom = bottom;
        f.left = left;
        f.right = right;
        const int i = book_.addFormat(f);
        made_.insert(key, i);
        return i;
    }
    // A rule along the foot of row `row` from column `from` to the last.
    void rule(xlsx::Row& row, int from, xlsx::Border style)
    {
        for (int col = from; col < 24; ++col)
            setFormat(row, col, format(xlsx::Border::None, style, xlsx::Border::None, xlsx::Border::None));
    }
    // The totals' box over rows `first` and `second`: outer frame, the rule
    // between them and the column rules before 巾木 (I) and 廻縁 (P).
    void footer(xlsx::Row& first, xlsx::Row& second)
    {
        using B = xlsx::Border;
        // The second row gets no top border because the foot of the first already draws the rule
        // between them. Columns 0, 8 and 15 carry the left rules, and column 23 closes the frame.
        for (int col = 0; col < 24; ++col) {
            const B left = col == 0 || col == 8 || col == 15 ? B::Thin : B::None;
            const B right = col == 23 ? B::Thin : B::None;
            setFormat(first, col, format(B::Thin, B::Thin, left, right));
            setFormat(second, col, format(B::None, B::Thin, left, right));
        }
    }

private:
    static void setFormat(xlsx::Row& row, int col, int format)
    {
        // A cell already in the row keeps its value and changes only its format; otherwise an
        // empty cell is added to carry the border.
        for (xlsx::Cell& c : row.cells)
            if (c.col == col) {
                c.format = format;
                return;
            }
        row.cells.push_back(xlsx::Cell{col, xlsx::CellValue{}, format});
    }
    xlsx::Workbook& book_;
    QHash<int, int> made_;
};

} // namespace

// Lays each page out as one block of kExcelBlockRows rows, with row numbers inside a block counted
// from 0. A stop by the user gives back an empty workbook and sets `stopped`, which tells it apart
// from a sheet without pages.
xlsx::Workbook ExcelBook(const std::vector<SheetPage>& pages, const SheetArgs& a, const SheetOptions& o,
                         RoomBlocks* blocks, mdlACT::RunContext* progress, bool* stopped)
{
    if (stopped)
        *stopped = false;
    xlsx::Workbook book;
    ExcelBorders borders(book);
    xlsx::Sheet sheet;
    sheet.name = kDocumentName;
    sheet.landscape = true;
    // One width for each of the 24 columns A to X, the same count that the caption and border
    // loops run over.
    sheet.columnWidths = {10, 6, 6, 4, 4, 10, 6, 4, 4, 6, 4, 6, 6, 4, 6, 6, 6, 6, 6, 6, 4, 8, 4, 4};
    xlsx::Block pageTemplate;
    pageTemplate.rows.resize(kExcelBlockRows);
    int pageNo = 0;
    for (const SheetPage& p : pages) {
        if (progress && progress->services) {
            progress->services->showPrintProgress(*progress, ++pageNo);
            // Looked at once a page, right after the progress is shown, so a stop takes effect
            // before the next block is begun. Without a progress context or services the build
            // cannot be stopped.
            if (progress->PrnCancelFlg == 1) {
                if (stopped)
                    *stopped = true;
                return xlsx::Workbook{};
            }
        }
        xlsx::Block& b = sheet.addBlock(pageTemplate);
        const SheetHeader& h = p.header;
        put(b.row(0), 0, QStringLiteral("（仕上　仕上計算書）"));
        put(b.row(1), 5, QStringLiteral("*** ") + a.title + QStringLiteral(" ***"));
        put(b.row(1), 18, a.date.trimmed());
        put(b.row(2), 22, PageText(p.number));
        // Fetched anew for every page because the entries are overwritten and cleared below.
        std::array<QString, 24> c4 = templateRow(4), c5 = templateRow(5), c8 = templateRow(8);
        // The type name and unit count titles belong to the type take-off and to the "2" setting;
        // in other cases their cells stay empty.
        const bool typeHeads = o.kaibetuSiji == QStringLiteral("2") || a.typeKbn == 1;
        c4[5] = typeHeads ? QStringLiteral("ﾀｲﾌﾟ名称") : QString();
        c4[7] = typeHeads ? QStringLiteral("戸数") : QString();
        c4[9] = h.saidaiMei;
        c4[12] = h.zogenMei;
        c4[15] = h.eMei;
        c4[16] = h.fMei;
        c4[17] = h.sMei;
        c4[18] = h.lMei;
        c4[20] = h.mMei;
        c4[22] = h.nMei;
        c5[3] = h.label2.trimmed();
        c5[9] = h.saidaiX;
        c5[11] = h.saidaiY;
        c5[12] = h.zogenX;
        c5[14] = h.zogenY;
        c5[15] = h.eTan;
        c5[16] = h.fTan;
        c5[17] = h.sTan;
        c5[18] = h.lTan;
        c5[20] = h.mTan;
        c5[22] = h.nTan;
        // Takes away the title of the minus column, as FillHeader hides Label35 in print.
        if (o.minusPrint == 0)
            c8[19].clear();
        for (int col = 0; col < 24; ++col) {
            // Sheet rows 4, 5 and 8 are block rows 3, 4 and 7, since templateRow counts from 1 and
            // the block from 0.
            put(b.row(3), col, c4[size_t(col)]);
            put(b.row(4), col, c5[size_t(col)]);
            put(b.row(7), col, c8[size_t(col)]);
        }
        put(b.row(5), 5, h.typeName.trimmed());
        put(b.row(5), 7, h.typeCount);
        xlsx::Row& room = b.row(6);
        put(room, 0, h.className.trimmed());
        put(room, 3, h.floor.trimmed());
        put(room, 4, h.roomNo);
        put(room, 5, h.roomName);
        put(room, 7, h.count);
        put(room, 8, h.kind.trimmed());
        put(room, 9, h.maxX.trimmed());
        put(room, 11, h.maxY.trimmed());
        put(room, 12, h.zogenXv.trimmed());
        put(room, 14, h.zogenYv.trimmed());
        put(room, 15, h.ceiling.trimmed());
        // A measure that is not to be shown gets no cell, where the printed header fills the
        // control and hides it.
        if (h.showSkirting)
            put(room, 16, h.skirting.trimmed());
        if (h.showArea)
            put(room, 17, h.area.trimmed());
        if (h.showPerimeter)
            put(room, 18, h.perimeter.trimmed());
        if (h.showWall)
            put(room, 20, h.wall.trimmed());
        if (h.showWallN)
            put(room, 22, h.wallNoSkirting.trimmed());
        // The room-shape block's 14 rows, then the line rows: row 1 of the
        // page is block row 8 (22 under the block).
        int lineRow = 8;
        // Without a shape block, or when the caller gave no blocks, the line rows start at 8
        // directly under the titles.
        if (p.shapeBlock && blocks) {
            const auto rows = ExcelBlockRows(blocks->block(p.room));
            for (int i = 0; i < kExcelBlockRows14; ++i)
                for (int col = 0; col < 24; ++col)
                    put(b.row(lineRow + i), col, rows[size_t(i)][size_t(col)]);
            lineRow += kExcelBlockRows14;
        }
        // Goes by the row's place on the page, so a row without data still takes up its line. Rows
        // beyond kLineMax are not written.
        for (size_t i = 0; i < p.rows.size() && i < size_t(kLineMax); ++i) {
            const SheetRow& r = p.rows[i];
            // A row without data holds at most a rule and no text. The solid one runs from column
            // A, the dotted one from B, as in print, where the dotted line begins after the part
            // name.
            if (!r.data) {
                if (r.rule == SheetRow::Rule::Solid)
                    borders.rule(b.row(lineRow + int(i)), 0, xlsx::Border::Thin);
                else if (r.rule == SheetRow::Rule::Dotted)
                    borders.rule(b.row(lineRow + int(i)), 1, xlsx::Border::Dotted);
                continue;
            }
            xlsx::Row& x = b.row(lineRow + int(i));
            put(x, 0, r.buiName.trimmed());
            put(x, 1, r.code.trimmed());
            put(x, 2, r.name.trimmed());
            put(x, 6, r.spec.trimmed());
            put(x, 10, r.factor.trimmed());
            put(x, 12, r.memo.trimmed());
            put(x, 15, r.formula.trimmed());
            put(x, 19, r.minus.trimmed());
            put(x, 20, r.kei.trimmed());
            put(x, 21, r.qty.trimmed());
            put(x, 23, r.unit.trimmed());
        }
        // Block rows 47 and 48 are set aside for the totals. Without totals the frame is left out
        // too, whereas the printed footer keeps its outer frame.
        if (p.footer.shown) {
            const auto& v = p.footer.values;
            xlsx::Row& f1 = b.row(47);
            xlsx::Row& f2 = b.row(48);
            borders.footer(f1, f2);
            // Pairs of column and text. The values follow the order of kFooterFields: 0 to 5 are
            // floor, skirting and cornice here, 6 to 10 are ceiling and wall in the second row.
            const std::pair<int, QString> first[] = {{2, QStringLiteral("床")},     {4, v[0].trimmed()}, {5, QStringLiteral("㎡")},
                                                      {6, v[1].trimmed()},        {7, QStringLiteral("㎡／Ｓ")},
                                                      {8, QStringLiteral("巾木")}, {10, v[2].trimmed()}, {11, QStringLiteral("ｍ")},
                                                      {13, v[3].trimmed()},       {14, QStringLiteral("ｍ／Ｌ")},
                                                      {15, QStringLiteral("廻縁")}, {16, v[4].trimmed()}, {17, QStringLiteral("ｍ")},
                                                      {18, v[5].trimmed()},       {20, QStringLiteral("ｍ／Ｌ")}};
            for (const auto& [col, t] : first)
                put(f1, col, t);
            const std::pair<int, QString> second[] = {{2, QStringLiteral("天井")},   {4, v[6].trimmed()}, {5, QStringLiteral("㎡")},
                                                       {6, v[7].trimmed()},        {7, QStringLiteral("㎡／Ｓ")},
                                                       {8, QStringLiteral("壁面積")}, {10, v[8].trimmed()}, {11, QStringLiteral("㎡")},
                                                       {13, v[9].trimmed()},       {14, QStringLiteral("㎡／Ｍ")},
                                                       {15, v[10].trimmed()},      {16, QStringLiteral("㎡／Ｓ")}};
            for (const auto& [col, t] : second)
                put(f2, col, t);
        }
    }
    book.sheets.push_back(std::move(sheet));
    return book;
}

bool ExcelOut(const std::vector<SheetPage>& pages, const SheetArgs& a, const SheetOptions& o, const QString& path,
              QString* error, RoomBlocks* blocks, mdlACT::RunContext* progress)
{
    // Checked before any block is built, so too long a sheet fails at once. The product is taken
    // in 64 bits so that a large page count cannot overflow.
    if (qint64(pages.size()) * kExcelBlockRows > kExcelMaxRows) {
        if (error)
            *error = QStringLiteral("行数が多すぎます（%1ページ）").arg(pages.size());
        return false;
    }
    bool stopped = false;
    const xlsx::Workbook book = ExcelBook(pages, a, o, blocks, progress, &stopped);
    if (stopped) {
        // False with an empty error means the user stopped it. ActMain relies on this to stay
        // silent instead of reporting a failure.
        if (error)
            error->clear();
        return false;
    }
    // The workbook goes to a work file first, so a write that fails leaves an existing file at the
    // chosen path as it was.
    const QString work = platform::paths::workFileFor(path, QStringLiteral("xlsx"));
    QString why;
    bool ok = xlsx::write(book, work, &why);
    // QFile::rename does not replace an existing file, so the old one has to go first, and it goes
    // only once the new one is written.
    if (ok && QFileInfo::exists(path) && !QFile::remove(path)) {
        ok = false;
        why = QStringLiteral("ファイルを置き換えられません: ") + platform::paths::shown(path);
    }
    if (ok && !QFile::rename(work, path)) {
        ok = false;
        why = QStringLiteral("ファイルを置き換えられません: ") + platform::paths::shown(path);
    }
    // On a failure the work file is removed, so no half-made workbook is left beside the target.
    if (!ok)
        QFile::remove(work);
    if (error)
        *error = why;
    return ok;
}

namespace {

// The print screen's bar and status line while the print data are made.
class ScreenProgress : public Siage::Progress {
public:
    ScreenProgress(mdlACT::RunContext& ctx) : ctx_(ctx) {}
    void rooms(int count) override
    {
        if (ctx_.screen)
            ctx_.screen->setProgress(0, count);
    }
    // Yields once for each room even without a screen. The screen and the services are tested
    // apart, since a run may have one and not the other.
    void room(int i, int count, const QString& text) override
    {
        if (ctx_.screen) {
            ctx_.screen->setProgress(i, count);
            ctx_.screen->setStatus(text);
        }
        if (ctx_.services)
            ctx_.services->yield();
    }

private:
    mdlACT::RunContext& ctx_;
};

QHash<QString, QString> readUnits(const QString& file)
{
    QHash<QString, QString> units;
    // No file is not an error: the map stays empty and the caller goes on without unit names. A
    // file that is there but cannot be opened throws.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return units;
    auto c = platform::db::Connection::open(app::JetSettings(file));
    for (auto rs = c->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ")); !rs->eof(); rs->moveNext()) {
        const QString k = rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText();
        // The first row of a unit code wins. A Null code is filed under the empty text, and codes
        // are not trimmed, so a look-up has to use them as stored.
        if (!units.contains(k))
            units.insert(k, rs->value(1).isNull() ? QString() : rs->value(1).toDisplayText());
    }
    return units;
}

} // namespace

// Makes the print data that ActMain later reads from the work file. False means that nothing was
// built because a database would not open, or is the answer of SiageMain itself.
bool Entry::preStep(mdlACT::RunContext& ctx, const mdlACT::PreStepArgs& args)
{
    platform::Messages& box = ctx.services->messages();
    std::unique_ptr<platform::db::Connection> work;
    QHash<QString, QString> units;
    try {
        work = platform::db::Connection::open(app::JetSettings(args.workFile));
        // A unit master set beforehand takes the place of the one in the local master folder. It
        // is read inside the same try as the work file, so a failure of either gives the same
        // message.
        units = readUnits(unitMaster_.isEmpty() ? worktransfer::LocalMasterFolder() + QStringLiteral("Q80_単位ﾏｽﾀｰ.Q80")
                                                : unitMaster_);
    } catch (const platform::Error& e) {
        box.msgBox(QStringLiteral("データベースを開くことができません。") + e.description(), platform::mb::Exclamation,
                   QStringLiteral("確認"));
        return false;
    }
    Siage::BuildArgs a;
    a.specLines = args.specLines;
    a.placeEvery = args.placePrint;
    a.kind = args.typeTakeoff;
    a.progress = args.mode == 0;
    ScreenProgress progress(ctx);
    return Siage::SiageMain(*work, a, units, box, &progress);
}

// Runs the whole output: arguments, work file, options and rooms first, then one of CSV, workbook
// or report, and last the shot-outline sheet. Each early return leaves out everything after it,
// the shot-outline sheet included.
void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& in)
{
    // Cleared at the start because a stop or failed read on the report's way sets it to -1, and
    // the test at the end must see only this run.
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    Args a;
    if (!ParseArgs(in, a, box))
        return;
    ctx.CsvFileName = a.csvFile;
    // "1" gives 0, "2" gives 2 and anything else 1. Kind 2 leads to the workbook; 0 and 1 share
    // the report, but only 1 heeds the stop button and closes the progress window.
    ctx.PrnOutFlg = a.output == QStringLiteral("1") ? 0 : a.output == QStringLiteral("2") ? 2 : 1;
    std::unique_ptr<platform::db::Connection> work;
    try {
        work = platform::db::Connection::open(app::JetSettings(a.workFile));
    } catch (const platform::Error&) {
        box.msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation);
        return;
    }
    SheetOptions o;
    std::unique_ptr<SheetReader> reader;
    try {
        o = ReadSheetOptions(*work);
        // The missing row is reported, but the run goes on with the options as they were read.
        if (!o.familiesFound)
            box.msgBox(kNoSiryoRow, platform::mb::Critical);
        reader = std::make_unique<SheetReader>(*work, a.typeKbn, Csv_Create::NaigaiSort::read(platform::UserStore()));
    } catch (const platform::Error& e) {
        box.msgBox(e.description(), platform::mb::Critical, QStringLiteral("PrintP_ShiageK(Open_ShiageH)"));
        return;
    }
    // With no room in range the run ends without a message and without any output.
    if (reader->empty())
        return;
    SheetArgs sa;
    sa.title = a.title;
    sa.date = a.date;
    sa.startPage = a.startPage;
    sa.typeKbn = a.typeKbn;
    // Without an open project the name marks keep the defaults of SheetArgs.
    if (ctx.project) {
        const app::NameMarks& m = ctx.project->state().nameMarks;
        sa.meishoSiji = m.meishoSiji;
        sa.meishoKigo = m.meishoKigo;
        sa.kikakuSiji = m.kikakuSiji;
        sa.kikakuKigo = m.kikakuKigo;
    }
    // With IssikiFlg at 1 the numbering goes on from the last page, so 12 is followed by 13 and
    // the start page is ignored. Otherwise the start page counts, and 0 or less becomes 1.
    const int first = ctx.IssikiFlg == 1 ? ctx.IssikiLastPage + 1 : (a.startPage > 0 ? a.startPage : 1);
    // Page references are gathered only when no CSV is written and the switch of this take-off
    // kind is on; otherwise the pager is given no map to fill.
    const bool refs = ctx.CsvFileName.isEmpty() && (a.typeKbn == 0 ? ctx.BuibetsuPageOut : ctx.BuibetsuPageOut_Type);
    mdlACT::PageRefMap& map = a.typeKbn == 0 ? ctx.PageRefDic : ctx.PageRefDicType;
    RoomBlocks blocks(*work, reader->data(), a.typeKbn, o);
    // This is the condition under which the workbook branch below is taken. The two must stay
    // alike, or the blocks would be made for the wrong output.
    blocks.setExcel(ctx.CsvFileName.isEmpty() && ctx.IssikiFlg != 1 && ctx.PrnOutFlg == 2);
    // The lines are read as the pages need them; a read that fails on the
    // way is shown once and ends the sheet.
    auto readFailed = [&](const platform::Error& e) {
        box.msgBox(e.description(), platform::mb::Critical, QStringLiteral("PrintP_ShiageK(Open_ShiageH)"));
    };
    // Works on the data of the reader and on the blocks, which are therefore declared before it
    // and outlive it.
    SheetPager pager(reader->data(), *reader, o, sa, first, refs ? &map : nullptr, &blocks);

    // A CSV file name goes before everything else: with one set, the output kind no longer
    // matters.
    if (!ctx.CsvFileName.isEmpty()) {
        ++ctx.ReportOutputs;
        try {
            WriteCsv(ctx, pager, sa, o, box);
        } catch (const platform::Error& e) {
            readFailed(e);
        }
        // Reached after a failed read as well, since the error has been caught and shown by then.
        ctx.PrnStopFlg = 0;
    } else if (ctx.IssikiFlg != 1 && ctx.PrnOutFlg == 2) {
        ++ctx.ReportOutputs;
        platform::FileDialogRequest req;
        req.title = QStringLiteral("仕上計算書Excel出力");
        req.folder = platform::paths::workstationPath();
        req.fileName = (ctx.project ? ctx.project->database() : QStringLiteral("仕上計算書")) + QStringLiteral(".xlsx");
        req.filter = QStringLiteral("仕上計算書ﾌｧｲﾙ (*.xlsx)");
        req.save = true;
        const std::optional<QString> chosen = box.fileDialog(req);
        // Leaving the dialog, or refusing the overwrite below, ends the whole run, so no page is
        // made and the shot-outline sheet does not follow.
        if (!chosen || chosen->isEmpty())
            return;
        if (QFileInfo::exists(*chosen) &&
            box.msgBox(QStringLiteral("指定したファイルが存在します。上書きしてよろしいですか？"),
                       platform::mb::OKCancel | platform::mb::Question, QStringLiteral("確認")) != platform::mb::OK)
            return;
        QString why;
        std::vector<SheetPage> pages;
        try {
            // The workbook needs all pages at hand, for the row limit and for the total of the
            // progress window, so they are made in one go instead of on demand.
            pages = MakePages(*reader, o, sa, first, refs ? &map : nullptr, &blocks);
        } catch (const platform::Error& e) {
            readFailed(e);
            return;
        }
        // The progress window with its stop while the workbook is made.
        ctx.PrnCancelFlg = 0;
        if (ctx.services)
            ctx.services->startPrintProgress(QStringLiteral("仕上計算書　Ｅｘｃｅｌ出力中"), int(pages.size()));
        const bool written = ExcelOut(pages, sa, o, *chosen, &why, &blocks, &ctx);
        if (ctx.services)
            ctx.services->endPrintProgress();
        // An empty reason stands for a stop by the user, which needs no message.
        if (!written && !why.isEmpty())
            box.msgBox(QStringLiteral("Ｅｘｃｅｌファイルを作成できませんでした。\n") + why, platform::mb::Exclamation,
                       QStringLiteral("確認"));
    } else {
        // A stop left over from an earlier run would otherwise end this one at its first row.
        ctx.PrnCancelFlg = 0;
        clsPrintPSiageK events(ctx, pager, sa, o);
        events.setBlocks(&blocks);
        Report report(apPrintPSiageK(), events);
        try {
            mdlACT::OutputReport(ctx, report, kDocumentName);
            // A preview left before its last page still records every room.
            pager.finish();
        } catch (const platform::Error& e) {
            readFailed(e);
        }
        // Closes the progress window of kind 1 after a failed read too. With IssikiFlg at 1 it is
        // left open here.
        if (ctx.IssikiFlg != 1 && ctx.PrnOutFlg == 1 && ctx.services)
            ctx.services->endPrintProgress();
    }
    // The shot-outline sheet follows when the project has shot rooms.
    if (shot_ && ctx.PrnAbortFlg != -1) {
        // A failed look-up counts as no shot rooms: the main sheet is already out, and the run
        // ends without a message. After a stop or a broken-off report the question is not asked at
        // all.
        bool has = false;
        try {
            has = shot_->hasShotRooms(*work, a.typeKbn);
        } catch (const platform::Error&) {
            has = false;
        }
        if (has)
            shot_->run(ctx, a);
    }
}

} // namespace PrintP_ShiageK
