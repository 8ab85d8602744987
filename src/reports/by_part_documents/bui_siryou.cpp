/*
 * Prints or previews the by-part finish data of a work file, one report for each finish class, or
 * writes it as CSV. Entry::ActMain reads everything into ClassData and Titles, closes the work
 * file and runs a clsPrintBuiSiryou over the layout of apPrintBuiSiryou for each class. Page by
 * page, headFormat has PageSlots share out the rows, detailFormat fills them one line at a time,
 * and footFormat stretches the remarks box over what is left. These methods share currentLine_,
 * slot_ and slots_, so the page header must be formatted before the rows of its page. The finished
 * pages are gathered in one combined report or handed to the collector of a complete print.
 */
#include "reports/by_part_documents/bui_siryou.h"

#include "app/open_project.h"
#include "app/workfile.h"
#include "common/code_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/comparison/shikaku.h"
#include "reports/cost_item/number_format.h"
#include "reports/cost_item/report_names.h"
#include "reports/runtime/field_helpers.h"
#include "platform/value_text.h"

#include <QFileInfo>

namespace PrintPBuiSiryou {

using platform::Currency;
using platform::Value;
using platform::report::Align;
using platform::report::Font;
using platform::report::Layout;
using platform::report::LayoutBuilder;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {

// Height of a detail row in twips. PageSlots counts in these rows and footFormat turns its count
// back into a height, so a change here shifts the page arithmetic of both.
constexpr int kSlot = 222;
constexpr int kWidth = 15536;

using platform::fieldtext::text;

// Reads a number from a numeric value or from trimmed text. False means that the value is null or
// empty or that its text does not parse; Figure then prints the text as it is, and detailLine
// leaves the figures out.
bool numberOf(const Value& v, Currency& out)
{
    if (v.isNull() || v.isEmpty())
        return false;
    if (v.isNumeric()) {
        out = v.toCurrency();
        return true;
    }
    return Currency::parse(v.toDisplayText().trimmed(), out);
}

// detailLine addresses these by index: code, name, quantity, then the two ratios. Both lists must
// keep this order.
const char* const kInside[] = {"fld内コード", "fld内部位名称", "fld内数量", "fld内延床当り", "fld内延容積当り"};
const char* const kOutside[] = {"fld外コード", "fld外部位名称", "fld外数量", "fld外延床当り", "fld外外壁面積当り"};

// One column of the part table, used twice: for the caption in GrpHd_Page and for the field in
// Detail, which therefore stand at the same left edge and width.
struct Col {
    const char* field;
    const char* caption;
    const char* label;
    int left, width;
};
const Col kCols[] = {{"fld内コード", "ｺｰﾄﾞ", "Label6", 60, 600},          {"fld内部位名称", "部位名称", "Label9", 840, 2700},
                     {"fld内数量", "数量", "Label10", 3660, 1440},         {"fld内延床当り", "延床当り", "Label11", 5220, 1020},
                     {"fld内延容積当り", "延容積当り", "Label12", 6360, 1380}, {"fld外コード", "ｺｰﾄﾞ", "Label13", 7860, 600},
                     {"fld外部位名称", "部位名称", "Label14", 8640, 2700},  {"fld外数量", "数量", "Label15", 11460, 1440},
                     {"fld外延床当り", "延床当り", "Label16", 13020, 1020}, {"fld外外壁面積当り", "外壁面積当り", "Label17", 14160, 1320}};
const int kDetailRules[] = {0, 675, 3570, 5160, 6294, 7770, 8475, 11370, 12960, 14100, 15536};

// The footer's fitting figures: the column, the field, decimals, pattern,
// width and suffix.
struct FootFigure {
    // The name of the column in the class's head record, which ReadClasses stores under the names
    // of the table 部位別資料. footFormat looks the value up by it, so the half-width spelling has to
    // match the table.
    const char* column;
    const char* field;
    int decimals;
    const char16_t* pattern;
    int width;
    const char* suffix;
};
const FootFigure kFoot[] = {
    {"内部数量", "fld内部数量", 2, u"###,##0.00", 10, "㎡"},
    {"外部数量", "fld外部数量", 2, u"###,##0.00", 10, "㎡"},
    {"内部塗装数量", "fld内部塗装数量", 2, u"###,##0.00", 10, "㎡"},
    {"内部ｶﾞﾗｽ数量", "fld内部ガラス数量", 2, u"###,##0.00", 10, "㎡"},
    {"外部塗装数量", "fld外部塗装数量", 2, u"###,##0.00", 10, "㎡"},
    {"外部ｶﾞﾗｽ数量", "fld外部ガラス数量", 2, u"###,##0.00", 10, "㎡"},
    {"内部ﾓﾙﾀﾙ数量", "fld内部モルタル数量", 2, u"###,##0.00", 10, "ｍ"},
    {"内部ｺｰｷﾝｸﾞ数量", "fld内部コーキング数量", 2, u"###,##0.00", 10, "ｍ"},
    {"外部ﾓﾙﾀﾙ数量", "fld外部モルタル数量", 2, u"###,##0.00", 10, "ｍ"},
    {"外部ｺｰｷﾝｸﾞ数量", "fld外部コーキング数量", 2, u"###,##0.00", 10, "ｍ"},
    {"内部個所", "fld内部個所", 0, u"##,##0", 6, "　"},
    {"外部個所", "fld外部個所", 0, u"##,##0", 6, "　"},
    {"内部延床当り", "fld内部延床当り", 2, u"##,##0.00", 9, "　"},
    {"外部延床当り", "fld外部延床当り", 2, u"##,##0.00", 9, "　"},
    {"外部面積当り", "fld外部面積当り", 2, u"##,##0.00", 9, "　"},
};

} // namespace

// Takes the common arguments first and reads the class, the one-class switch and the CSV file only
// when TakeCommonArgs accepts the call. Any number other than 0 in the fourth cell limits the run
// to the class in the third.
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box)
{
    if (!mdlACT::TakeCommonArgs(in, 5, out, box))
        return false;
    out.siageKbn = mdlACT::LeadingDigits(in.cells[2]);
    out.oneClass = mdlACT::LeadingDigits(in.cells[3]) != 0;
    out.csvFile = in.cells[4].trimmed();
    return true;
}

// Reads the table in two passes: rows with キー 0 give a class and its head values, rows with キー 1
// its part lines. An empty result means that there is nothing to print, and ActMain then ends
// without a message.
std::vector<ClassData> ReadClasses(platform::db::Connection& work, const Args& a)
{
    std::vector<ClassData> out;
    platform::db::Params params;
    QString where = QStringLiteral(" WHERE キー = 0");
    if (a.oneClass) {
        where += QStringLiteral(" AND 仕上区分ｺｰﾄﾞ = ?");
        params.emplace_back(a.siageKbn);
    }
    auto rs = work.query(QStringLiteral("SELECT * FROM 部位別資料%1 ORDER BY 仕上区分ｺｰﾄﾞ").arg(where), params);
    const int kbnField = rs->fieldIndex(QStringLiteral("仕上区分ｺｰﾄﾞ"));
    for (; !rs->eof(); rs->moveNext()) {
        ClassData c;
        // A class code that is not numeric counts as class 0. As the rows come sorted by class,
        // comparing with the last entry is enough to drop a second head row of the same class; the
        // first one stays.
        c.siageKbn = int(rs->value(kbnField).isNumeric() ? rs->value(kbnField).toInt() : 0);
        if (!out.empty() && out.back().siageKbn == c.siageKbn)
            continue;
        for (int i = 0; i < rs->fieldCount(); ++i)
            c.head.insert(rs->field(i).name, rs->value(i));
        out.push_back(std::move(c));
    }
    for (ClassData& c : out) {
        auto lines = work.query(QStringLiteral("SELECT 内外区分, 部位ｺｰﾄﾞ, 仕上数量, 延床当り, 部位当り, 建築面積当り FROM 部位別資料 "
                                               "WHERE キー = 1 AND 仕上区分ｺｰﾄﾞ = ? ORDER BY 内外区分, 部位ｺｰﾄﾞ"),
                                {Value(c.siageKbn)});
        for (; !lines->eof(); lines->moveNext()) {
            PartLine l{text(lines->value(1)), lines->value(2), lines->value(3), lines->value(4), lines->value(5)};
            const Value side = lines->value(0);
            (side.isNumeric() && side.toInt() == 0 ? c.inside : c.outside).push_back(std::move(l));
        }
        if (c.siageKbn != 0) {
            // The name table is searched with the code as three digits, so class 5 looks for
            // "005". Class 0 is not looked up, and its name stays empty.
            auto name = work.query(QStringLiteral("SELECT 分類名称 FROM 区分名称 WHERE 分類3 = ?"),
                                   {Value(QStringLiteral("%1").arg(c.siageKbn, 3, 10, QLatin1Char('0')))});
            if (!name->eof())
                c.name = mdlACT::RTrimSpace(text(name->value(0)));
        }
    }
    return out;
}

// Reads the remarks from the first row of the table: the first five columns are the titles and the
// next five the comments, hence i + 5. Without a row all ten stay empty.
Titles ReadTitles(platform::db::Connection& work)
{
    Titles t;
    auto rs = work.query(QStringLiteral("SELECT タイトル１, タイトル２, タイトル３, タイトル４, タイトル５, コメント１, コメント２, コメント３, "
                                        "コメント４, コメント５ FROM O_共通概要A11"));
    if (rs->eof())
        return t;
    for (int i = 0; i < 5; ++i) {
        t.title[size_t(i)] = text(rs->value(i));
        t.comment[size_t(i)] = text(rs->value(i + 5));
    }
    return t;
}

Slots PageSlots(bool firstPage, int lineCount, int currentLine)
{
    Slots s;
    s.R = firstPage ? 29 : 33;
    const int remaining = lineCount - currentLine + 1;
    // A last page keeps 14 rows free: 8 for the fitting table and 6 for remarks, 3108 twips
    // together, which covers the footer's smallest height of 2970. A first page with 20 lines
    // misses this, since 20 is more than 15, so the footer goes to the next page.
    s.lastPage = remaining <= s.R - 14;
    s.S = s.R;
    if (s.lastPage)
        s.S = std::min(s.R - 14, std::max(remaining, 0));
    if (firstPage && lineCount < 15)
        s.S = lineCount;
    s.N = s.R - s.S - 8;
    // N falls below 0 when S equals R, which is the case on a page that is not the last.
    // footFormat does not use this N but works out that of the following page.
    if (s.N < 0)
        s.N = firstPage && remaining > s.S ? 21 : 29;
    return s;
}

QString Figure(const Value& v, int decimals, QStringView pattern, int width, const QString& suffix)
{
    Currency c;
    if (!numberOf(v, c))
        return text(v);
    return reports::RightIn(reports::FormatNumber(reports::RoundHalfUp(c, decimals), pattern), width) + suffix;
}

// Builds the landscape A4 form, measured in twips. The handler and the CSV map find the controls
// by name, so a control renamed here has to be renamed there as well. The heights of Detail,
// GrpHd_Key and GrpFt_Key are also built into the row counts of PageSlots.
platform::report::Layout apPrintBuiSiryou()
{
    const Font f9{QStringLiteral("ＭＳ 明朝"), 9, false};
    LayoutBuilder b(QStringLiteral("apPrintBuiSiryou"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(779, 1247, 0, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1065)
        .font(f9)
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3500, 240, QStringLiteral("（仕上　部位別資料）"))
        .font({f9.face, 12, false})
        .field(QStringLiteral("Hedタイトル"), 105, 200, 10771, 300, QString(), Align::Center)
        .font(f9)
        .field(QStringLiteral("Hed日付"), 11322, 270, 1590, 240)
        .font({f9.face, 10, false})
        .field(QStringLiteral("Hedページ"), 14474, 270, 1020, 240)
        .font(f9)
        .field(QStringLiteral("fld仕上区分"), 56, 455, 2693, 240)
        .label(QStringLiteral("Label1"), 71, 780, 900, 240, QStringLiteral("工事ＮＯ"))
        .field(QStringLiteral("fld工事NO"), 992, 780, 1250, 240)
        .label(QStringLiteral("Label3"), 2764, 780, 1100, 240, QStringLiteral("工事名称"))
        .field(QStringLiteral("fld工事名称"), 3900, 780, 11500, 240)
        .line(QStringLiteral("PHLine1"), 0, 709, kWidth, 709)
        .line(QStringLiteral("PHLine2"), 0, 1058, kWidth, 1058)
        .line(QStringLiteral("PHLine3"), 0, 709, 0, 1058)
        .line(QStringLiteral("PHLine4"), 2268, 709, 2268, 1058)
        .line(QStringLiteral("PHLine5"), kWidth, 709, kWidth, 1058);

    b.section(SectionKind::GroupHeader, QStringLiteral("GrpHd_Key"), 888).font(f9).label(QStringLiteral("Label4"), 60, 20, 1500, 200,
                                                                                          QStringLiteral("工事概要"));
    // A caption with its value and, where field2 is set, a second field for the same area in
    // tsubo. A null field2 adds no control.
    struct Pair {
        const char* label;
        const char* caption;
        int lx;
        const char* field;
        int fx, fw;
        const char* field2;
        int f2x;
    };
    const Pair pairs[3][3] = {{{"Label37", "建築面積", 60, "fld建築面積", 1644, 1700, "fld建築面積坪", 3405},
                               {"Label40", "延床面積", 5513, "fld延床面積", 7031, 1950, "fld延床面積坪", 9060},
                               {"Label43", "延容積", 10853, "fld延容積", 12473, 2500, nullptr, 0}},
                              {{"Label38", "外壁面積", 60, "fld外壁面積", 1644, 1700, nullptr, 0},
                               {"Label41", "用途", 5513, "fld用途", 7031, 3700, nullptr, 0},
                               {"Label44", "構造", 10853, "fld構造", 12473, 2900, nullptr, 0}},
                              {{"Label39", "階構成", 60, "fld階構成", 1644, 3750, nullptr, 0},
                               {"Label42", "戸数", 5513, "fld戸数", 7031, 1950, nullptr, 0},
                               {"Label45", "部屋数", 10853, "fld部屋数", 12473, 2400, nullptr, 0}}};
    const int rowTops[] = {250, 470, 690};
    for (int r = 0; r < 3; ++r)
        for (const Pair& p : pairs[r]) {
            b.label(QString::fromUtf8(p.label), p.lx, rowTops[r], 1400, 200, QString::fromUtf8(p.caption));
            b.field(QString::fromUtf8(p.field), p.fx, rowTops[r], p.fw, 200);
            if (p.field2)
                b.field(QString::fromUtf8(p.field2), p.f2x, rowTops[r], 1500, 200);
        }
    b.line(QStringLiteral("KHLine1"), 0, 0, kWidth, 0)
        .line(QStringLiteral("KHLine2"), 0, 222, kWidth, 222)
        .line(QStringLiteral("KHLine3"), 0, 0, 0, 888)
        .line(QStringLiteral("KHLine4"), kWidth, 0, kWidth, 888);
    // The counter goes on from the four rules named above, so that no name is given twice.
    int k = 5;
    for (int x : {907, 5443, 6350, 10772, 11679})
        b.line(QStringLiteral("KHLine%1").arg(k++), x, 222, x, 888);

    b.section(SectionKind::GroupHeader, QStringLiteral("GrpHd_Page"), 670)
        .font(f9)
        .label(QStringLiteral("Label5"), 60, 20, 1500, 200, QStringLiteral("部位別数量"))
        .label(QStringLiteral("Label7"), 3500, 242, 800, 200, QStringLiteral("内部"))
        .label(QStringLiteral("Label8"), 11300, 242, 800, 200, QStringLiteral("外部"));
    for (const Col& c : kCols)
        b.label(QString::fromUtf8(c.label), c.left, 464, c.width, 200, QString::fromUtf8(c.caption));
    b.line(QStringLiteral("GPLine1"), 0, 0, kWidth, 0)
        .line(QStringLiteral("GPLine2"), 0, 222, kWidth, 222)
        .line(QStringLiteral("GPLine3"), 0, 444, kWidth, 444)
        .line(QStringLiteral("GPLine4"), 0, 664, kWidth, 664)
        .line(QStringLiteral("GPLine5"), 7768, 222, 7768, 670);
    k = 6;
    for (int x : kDetailRules)
        b.line(QStringLiteral("GPLine%1").arg(k++), x, x == 0 || x == kWidth ? 0 : 444, x, 670);

    b.section(SectionKind::Detail, QStringLiteral("Detail"), kSlot).font(f9);
    for (const Col& c : kCols) {
        // The alignment follows from the field name: quantities and ratios go right, codes and
        // part names left. A new figure column needs one of these two words in its name to stand
        // right.
        const bool right = QString::fromUtf8(c.field).contains(QStringLiteral("数量")) ||
                           QString::fromUtf8(c.field).contains(QStringLiteral("当り"));
        b.field(QString::fromUtf8(c.field), c.left, 20, c.width, 200, QString(), right ? Align::Right : Align::Left);
    }
    k = 1;
    for (int x : kDetailRules)
        b.line(QStringLiteral("DLine%1").arg(k++), x, 0, x, kSlot);
    b.line(QStringLiteral("LineLast"), 0, 220, kWidth, 220);

    b.section(SectionKind::GroupFooter, QStringLiteral("GrpFt_Page"), 0);
    b.section(SectionKind::GroupFooter, QStringLiteral("GrpFt_Key"), 2970)
        .font(f9)
        .label(QStringLiteral("Label20"), 60, 20, 1500, 200, QStringLiteral("建具数量"))
        .label(QStringLiteral("Label18"), 3500, 242, 1200, 200, QStringLiteral("内部建具"))
        .label(QStringLiteral("Label19"), 11300, 242, 1200, 200, QStringLiteral("外部建具"));
    // One column of the fitting table with an upper and a lower caption and figure. The column for
    // コーキング on the inside has null in its upper half, and the loop below skips that half.
    struct FootCol {
        const char *cap1, *label1, *field1, *cap2, *label2, *field2;
        int cx, vx;
    };
    const FootCol fc[] = {{"数量", "Label21", "fld内部数量", "塗装", "Label24", "fld内部塗装数量", 60, 480},
                          {"個所", "Label22", "fld内部個所", "ガラス", "Label25", "fld内部ガラス数量", 2040, 2460},
                          {"延床当り", "Label23", "fld内部延床当り", "モルタル", "Label26", "fld内部モルタル数量", 3960, 4380},
                          {nullptr, nullptr, nullptr, "コーキング", "Label27", "fld内部コーキング数量", 5880, 6300},
                          {"数量", "Label28", "fld外部数量", "塗装", "Label31", "fld外部塗装数量", 7860, 8280},
                          {"個所", "Label29", "fld外部個所", "ガラス", "Label32", "fld外部ガラス数量", 9780, 10200},
                          {"延床当り", "Label30", "fld外部延床当り", "モルタル", "Label33", "fld外部モルタル数量", 11760, 12180},
                          {"外壁面積当り", "Label35", "fld外部面積当り", "コーキング", "Label34", "fld外部コーキング数量", 13680, 14100}};
    for (const FootCol& c : fc) {
        if (c.cap1) {
            b.label(QString::fromUtf8(c.label1), c.cx, 480, 1800, 200, QString::fromUtf8(c.cap1));
            b.field(QString::fromUtf8(c.field1), c.vx, 885, 1380, 200, QString(), Align::Right);
        }
        b.label(QString::fromUtf8(c.label2), c.cx == 9780 ? 9840 : c.cx, 1140, 1800, 200, QString::fromUtf8(c.cap2));
        b.field(QString::fromUtf8(c.field2), c.vx, 1545, 1380, 200, QString(), Align::Right);
    }
    // k runs on through the three groups of rules, which become FKLine1 to FKLine14.
    k = 1;
    for (int y : {0, 222, 444, 666, 1110, 1332, 1776})
        b.line(QStringLiteral("FKLine%1").arg(k++), 0, y, kWidth, y);
    b.line(QStringLiteral("FKLine%1").arg(k++), 7768, 222, 7768, 1776);
    for (int x : {1942, 3884, 5826, 9710, 11652, 13594})
        b.line(QStringLiteral("FKLine%1").arg(k++), x, 444, x, 1776);
    b.label(QStringLiteral("lbl備考"), 60, 1800, 1000, 200, QStringLiteral("備考"))
        .line(QStringLiteral("Line_Ft_Key_h1"), 0, 1998, kWidth, 1998)
        .line(QStringLiteral("Line_Ft_Key_h2"), 0, 2970, kWidth, 2970)
        .line(QStringLiteral("Line_Ft_Key_vL"), 0, 0, 0, 2970)
        .line(QStringLiteral("Line_Ft_Key_vR"), kWidth, 0, kWidth, 2970);
    for (int i = 1; i <= 5; ++i) {
        b.field(QStringLiteral("fldタイトル%1").arg(i), 60, 2010 + 200 * (i - 1), 1935, 200);
        b.field(QStringLiteral("fldコメント%1").arg(i), 2040, 2010 + 200 * (i - 1), 9390, 200);
    }
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

// Describes the CSV file as a grid. Each call of row gives a section, a line within it and the
// names of the controls in column order; a null becomes an empty cell, which keeps the cells after
// it in their columns. Captions are listed like fields, so they are written too.
class clsPrintBuiSiryou::CsvMap : public PrintCsvOut::CsvMap {
public:
    using PrintCsvOut::CsvMap::CsvMap;

protected:
    void RegisterItems(platform::report::CsvWriter& w) override
    {
        auto row = [&](const char* section, int r, std::initializer_list<const char*> cells) {
            int col = 1;
            for (const char* c : cells)
                w.addItem(r, col, QString::fromUtf8(section), c ? QString::fromUtf8(c) : QString());
        };
        const char* _ = nullptr;
        row("PageHeader", 1, {"fld仕上区分", _, _, _, _, _, _, _});
        row("PageHeader", 2, {"Label1", "fld工事NO", "Label3", "fld工事名称", _, _, _, _});
        row("GrpHd_Key", 1, {"Label4", _, _, _, _, _, _, _});
        row("GrpHd_Key", 2, {"Label37", "fld建築面積", "fld建築面積坪", "Label40", "fld延床面積", "fld延床面積坪", "Label43", "fld延容積"});
        row("GrpHd_Key", 3, {"Label38", "fld外壁面積", _, "Label41", "fld用途", _, "Label44", "fld構造"});
        row("GrpHd_Key", 4, {"Label39", "fld階構成", _, "Label42", "fld戸数", _, "Label45", "fld部屋数"});
        row("GrpHd_Page", 1, {"Label5", _, _, _, _, _, _, _, _, _});
        row("GrpHd_Page", 2, {"Label7", _, _, _, _, "Label8", _, _, _, _});
        row("GrpHd_Page", 3, {"Label6", "Label9", "Label10", "Label11", "Label12", "Label13", "Label14", "Label15", "Label16", "Label17"});
        row("Detail", 1, {"fld内コード", "fld内部位名称", "fld内数量", "fld内延床当り", "fld内延容積当り", "fld外コード", "fld外部位名称",
                          "fld外数量", "fld外延床当り", "fld外外壁面積当り"});
        row("GrpFt_Key", 1, {"Label20", _, _, _, _, _, _, _});
        row("GrpFt_Key", 2, {"Label18", _, _, _, "Label19", _, _, _});
        row("GrpFt_Key", 3, {"Label21", "Label22", "Label23", _, "Label28", "Label29", "Label30", "Label35"});
        row("GrpFt_Key", 4, {"fld内部数量", "fld内部個所", "fld内部延床当り", _, "fld外部数量", "fld外部個所", "fld外部延床当り", "fld外部面積当り"});
        row("GrpFt_Key", 5, {"Label24", "Label25", "Label26", "Label27", "Label31", "Label32", "Label33", "Label34"});
        row("GrpFt_Key", 6, {"fld内部塗装数量", "fld内部ガラス数量", "fld内部モルタル数量", "fld内部コーキング数量", "fld外部塗装数量",
                             "fld外部ガラス数量", "fld外部モルタル数量", "fld外部コーキング数量"});
        row("GrpFt_Key", 7, {"lbl備考", _, _, _, _, _, _, _});
    }
};

bool clsPrintBuiSiryou::csvRun() const { return csv_ && csv_->IsCsvOut(); }

// Writes a placed section to the CSV file. Detail rows go out unless they are blank filler.
// Headings and the footer go out while newPage_ is true, that is before the first part line and
// again after the last, so the headings of the pages between do not break up the list.
void clsPrintBuiSiryou::printed(Report&, const Section& s)
{
    if (!csvRun())
        return;
    if (s.kind == SectionKind::Detail) {
        if (!skipDetail_)
            csv_->CsvPut(QStringLiteral("Detail"));
    } else if (newPage_ && (s.name == QStringLiteral("PageHeader") || s.name == QStringLiteral("GrpHd_Key") ||
                            s.name == QStringLiteral("GrpHd_Page") || s.name == QStringLiteral("GrpFt_Key"))) {
        csv_->CsvPut(s.name);
    }
}

// pageNumber is taken by reference and raised by headFormat, so the pages of the next class count
// on from where this class ends.
clsPrintBuiSiryou::clsPrintBuiSiryou(mdlACT::RunContext& ctx, const Args& args, const ClassData& data, const Titles& titles,
                                     const PartNames& names, bool perBuildingArea, int& pageNumber)
    : ReportHandler(ctx), args_(args), data_(data), titles_(titles), names_(names), perBuildingArea_(perBuildingArea),
      pageNumber_(pageNumber)
{
}

void clsPrintBuiSiryou::initialize(Report&)
{
    // A zoom already set in the run is kept; the stored one is read when there is none yet.
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
}

// Puts the counters back to the start of a class. GrpHd_Key keeps one value for the whole report,
// while headFormat gives GrpHd_Page a new one on each page, which makes the part table's headings
// a new group there.
void clsPrintBuiSiryou::reportStart(Report& r)
{
    ended_ = false;
    runPage_ = 1;
    exhausted_ = false;
    currentLine_ = 1;
    r.layout().section(QStringLiteral("GrpHd_Key")).groupValue = QString();
    r.layout().section(QStringLiteral("GrpHd_Page")).groupValue = QStringLiteral("0");
    r.layout().section(QStringLiteral("GrpFt_Page")).visible = false;
    newPage_ = true;
    skipDetail_ = false;
    if (csvRun())
        csv_->CsvOpen(PrintSHikaku::FileNamePart(data_.name));
}

// Takes effect in a printer run: a cancel request stops the report and sets PrnAbortFlg to -1, by
// which ActMain drops the pages collected so far. In other runs the request is ignored here.
bool clsPrintBuiSiryou::cancelled(Report& r)
{
    if (ctx_.PrnOutFlg != 1 || ctx_.PrnCancelFlg != 1)
        return false;
    ctx_.PrnAbortFlg = -1;
    r.cancel();
    return true;
}

void clsPrintBuiSiryou::format(Report& r, Section& s)
{
    if (s.name == QStringLiteral("PageHeader")) {
        headFormat(r);
        printed(r, s); // the page header is placed as soon as it is formatted
    }
    else if (s.name == QStringLiteral("GrpHd_Key"))
        outline(r.layout());
    else if (s.name == QStringLiteral("GrpHd_Page"))
        r.layout().setText(QStringLiteral("Label16"), perBuildingArea_ ? QStringLiteral("建築面積当り") : QStringLiteral("延床当り"));
    else if (s.kind == SectionKind::Detail)
        detailFormat(r, s);
    else if (s.name == QStringLiteral("GrpFt_Key"))
        footFormat(r.layout(), s);
}

// Fixes the row plan of the page from the next part line, so it has to run before the page's
// detail rows. The page number is printed before it is raised. Setting slot_ to 0 makes the next
// detail row the blank one at the top.
void clsPrintBuiSiryou::headFormat(Report& r)
{
    firstPage_ = runPage_ == 1;
    slots_ = PageSlots(firstPage_, data_.lineCount(), currentLine_);
    if (cancelled(r))
        return;
    Layout& l = r.layout();
    l.setText(QStringLiteral("Hedタイトル"), QStringLiteral("*** ") + args_.title + QStringLiteral(" ***"));
    l.setText(QStringLiteral("Hed日付"), args_.date);
    l.setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-") + reports::RightIn(QString::number(pageNumber_), 4));
    l.setText(QStringLiteral("fld仕上区分"), data_.name);
    ++runPage_;
    ++pageNumber_;
    l.setText(QStringLiteral("fld工事NO"), text(data_.head.value(QStringLiteral("工事NO"))));
    l.setText(QStringLiteral("fld工事名称"), text(data_.head.value(QStringLiteral("工事名称"))));
    slot_ = 0;
    l.section(QStringLiteral("GrpHd_Page")).groupValue = QString::number(runPage_);
}

void clsPrintBuiSiryou::outline(Layout& l)
{
    const auto& h = data_.head;
    auto v = [&](const char* c) { return h.value(QString::fromUtf8(c)); };
    l.setText(QStringLiteral("fld建築面積"), Figure(v("建築面積m2"), 2, u"##,##0.00", 9, QStringLiteral(" ㎡")));
    l.setText(QStringLiteral("fld建築面積坪"), Figure(v("建築面積坪"), 0, u"##,##0", 6, QStringLiteral(" 坪")));
    l.setText(QStringLiteral("fld延床面積"), Figure(v("延床面積m2"), 2, u"###,##0.00", 10, QStringLiteral(" ㎡")));
    l.setText(QStringLiteral("fld延床面積坪"), Figure(v("延床面積坪"), 0, u"###,##0", 7, QStringLiteral(" 坪")));
    l.setText(QStringLiteral("fld延容積"), Figure(v("延容積"), 2, u"#,###,##0.00", 12, QStringLiteral(" m3")));
    l.setText(QStringLiteral("fld外壁面積"), Figure(v("外壁面積"), 2, u"##,##0.00", 9, QStringLiteral(" ㎡")));
    l.setText(QStringLiteral("fld用途"), text(v("用途名")));
    l.setText(QStringLiteral("fld構造"), text(v("構造名")));
    l.setText(QStringLiteral("fld戸数"), text(v("戸数")).trimmed().isEmpty() ? QString() : Figure(v("戸数"), 0, u"##,##0", 10, QStringLiteral(" 戸")));
    l.setText(QStringLiteral("fld部屋数"), Figure(v("部屋数"), 0, u"##,##0", 12, QStringLiteral(" 部屋")));
    // With 1 basement floor, 5 general floors and 1 PH the text reads "地下  1 階 地上  5 階 ＰＨ 1 階";
    // the first two numbers are set right in two places.
    l.setText(QStringLiteral("fld階構成"), QStringLiteral("地下 ") + reports::RightIn(text(v("階構成地下")), 2) + QStringLiteral(" 階 地上 ") +
                                               reports::RightIn(text(v("階構成一般")), 2) + QStringLiteral(" 階 ＰＨ ") +
                                               text(v("階構成PH")) + QStringLiteral(" 階"));
}

void clsPrintBuiSiryou::clearDetail(Layout& l)
{
    for (const char* f : kInside)
        l.setText(QString::fromUtf8(f), QString());
    for (const char* f : kOutside)
        l.setText(QString::fromUtf8(f), QString());
}

// Fills one row with the i-th inside line and the i-th outside line, which have nothing to do with
// each other. All ten fields are cleared first, because the shorter list sets nothing once it has
// run out and the texts of the row before would stay.
void clsPrintBuiSiryou::detailLine(Layout& l, int i)
{
    clearDetail(l);
    auto side = [&](const std::vector<PartLine>& lines, const char* const* f, bool outside) {
        if (i > int(lines.size()))
            return;
        const PartLine& p = lines[size_t(i - 1)];
        l.setText(QString::fromUtf8(f[0]), reports::RightIn(p.buiCode, 3));
        const auto name = names_.part(kyotu::LSpaceToZero(p.buiCode).toText());
        // A part code without a name prints a blank, and the code itself stays visible beside it.
        l.setText(QString::fromUtf8(f[1]), name ? *name : QStringLiteral(" "));
        Currency q;
        // Without a quantity above zero the row shows just code and name; the ratios are left out
        // as well.
        if (!numberOf(p.quantity, q) || q.scaled <= 0)
            return;
        l.setText(QString::fromUtf8(f[2]), Figure(p.quantity, 2, u"###,##0.00", 10));
        if (!outside) {
            l.setText(QString::fromUtf8(f[3]), Figure(p.perFloor, 2, u"##,##0.00", 9));
            // The ratio to the volume has three decimals, the one to the outer wall area below has
            // two.
            l.setText(QString::fromUtf8(f[4]), Figure(p.perPart, 3, u"##,##0.000", 10));
        } else {
            l.setText(QString::fromUtf8(f[3]), Figure(perBuildingArea_ ? p.perBuilding : p.perFloor, 2, u"##,##0.00", 9));
            l.setText(QString::fromUtf8(f[4]), Figure(p.perPart, 2, u"##,##0.00", 9));
        }
    };
    side(data_.inside, kInside, false);
    side(data_.outside, kOutside, true);
}

// Formats one row and asks for another through repeatDetail until the page's slots are used and
// the lines are exhausted. Slot 1 is a blank row, so line n of a page stands in slot n + 1 and the
// page closes at slot S + 1. With 20 lines on the first page, slots 2 to 21 hold the lines and
// slots 22 to 30 are blank, since S is 29.
void clsPrintBuiSiryou::detailFormat(Report& r, Section& s)
{
    s.newPageAfter = false;
    skipDetail_ = false;
    if (cancelled(r))
        return;
    // Returning without repeatDetail ends the detail rows, and the footer can follow.
    if (slot_ > slots_.S && exhausted_)
        return;
    Layout& l = r.layout();
    ++slot_;
    r.repeatDetail();
    // Must be set before exhausted_ is worked out again below: the row with the last part line
    // would otherwise count as filler and be missing from the CSV file.
    skipDetail_ = slot_ == 1 || exhausted_;
    if (slot_ == 1) {
        clearDetail(l);
        l.setVisible(QStringLiteral("LineLast"), false);
        return;
    }
    if (exhausted_)
        clearDetail(l);
    else
        detailLine(l, currentLine_);
    // Counts on through filler rows too; footFormat passes the result to PageSlots.
    ++currentLine_;
    exhausted_ = currentLine_ > data_.lineCount();
    newPage_ = exhausted_;
    const bool closes = slot_ > slots_.S || (exhausted_ && slots_.lastPage && !firstPage_);
    l.setVisible(QStringLiteral("LineLast"), closes);
    // The page is broken here while part lines remain. After the last line no break is asked for,
    // as the footer comes next.
    if (closes && !exhausted_) {
        s.newPageAfter = true;
        slot_ = 0;
    }
}

void clsPrintBuiSiryou::footFormat(Layout& l, Section& s)
{
    for (const FootFigure& f : kFoot)
        l.setText(QString::fromUtf8(f.field),
                  Figure(data_.head.value(QString::fromUtf8(f.column)), f.decimals, f.pattern, f.width, QString::fromUtf8(f.suffix)));
    for (int i = 0; i < 5; ++i) {
        l.setText(QStringLiteral("fldタイトル%1").arg(i + 1), titles_.title[size_t(i)]);
        l.setText(QStringLiteral("fldコメント%1").arg(i + 1), titles_.comment[size_t(i)]);
    }
    // The footer of a page that is not a last page goes to the next page,
    // whose remarks box fills what its part rows leave.
    const int n = slots_.lastPage ? slots_.N : PageSlots(false, data_.lineCount(), currentLine_).N;
    // Ten lines on a single page leave n = 11, so the footer is 1776 + 222 * 11 = 4218 twips high.
    // With the 11 detail rows above it this makes 6660 twips, the same as the 30 rows of a first
    // page without a footer.
    const int bottom = 1776 + kSlot * n;
    s.height = std::max(bottom, 2970);
    l.setVisible(QStringLiteral("lbl備考"), n >= 2);
    l.setVisible(QStringLiteral("Line_Ft_Key_h1"), n >= 1);
    l.setVisible(QStringLiteral("Line_Ft_Key_h2"), n >= 2);
    auto& h2 = l.control(QStringLiteral("Line_Ft_Key_h2"));
    // The closing rule and the two side rules are moved to the new bottom, because the layout drew
    // them for a height of 2970.
    h2.y1 = h2.y2 = bottom;
    for (const char* side : {"Line_Ft_Key_vL", "Line_Ft_Key_vR"})
        l.control(QString::fromUtf8(side)).y2 = bottom;
}

void clsPrintBuiSiryou::queryClose(Report& r) { reportEnd(r); }

// Can be reached through queryClose as well as at the end of the run. ended_ lets the first call
// through, so the CSV output is closed once; reportStart clears it.
void clsPrintBuiSiryou::reportEnd(Report& r)
{
    if (ended_)
        return;
    ended_ = true;
    ReportHandler::reportEnd(r);
    if (csvRun())
        csv_->CsvClose();
}

namespace {

// Gives the handler the part names from the summary names. It keeps a reference, so the
// SummaryNames object must outlive it, as it does in ActMain.
class Names : public PartNames {
public:
    explicit Names(const reports::SummaryNames& n) : n_(n) {}
    std::optional<QString> part(const QString& code) const override { return n_.name(meisho::NameTable::Bui, code); }

private:
    const reports::SummaryNames& n_;
};

// The collected pages of every class, shown or printed once.
class Combine : public mdlACT::ReportHandler {
public:
    using ReportHandler::ReportHandler;
};

// An empty form for the combined report, which is never run: ActMain marks it as formatted and
// draws the finished pages of the classes into it.
platform::report::Layout combineLayout()
{
    return LayoutBuilder(QStringLiteral("apPrintCombine")).section(SectionKind::Detail, QStringLiteral("Detail"), 0).build();
}

} // namespace

// Runs the whole call, from the arguments to preview, print or CSV. Problems with the work file
// are told in a message box and end the call.
void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& in)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    Args a;
    if (!ParseArgs(in, a, box))
        return;
    ctx.CsvFileName = a.csvFile;
    ctx.PrnOutFlg = a.printer ? 1 : 0;
    const QString failed = QStringLiteral("データベースを開くことができません。");
    if (!QFileInfo::exists(a.workFile)) {
        box.msgBox(failed, platform::mb::Exclamation);
        return;
    }
    std::vector<ClassData> classes;
    Titles titles;
    std::unique_ptr<reports::SummaryNames> names;
    std::unique_ptr<platform::db::Connection> work;
    // Everything is read before anything is formatted, so that a failure is
    // told once and nothing half made is shown.
    try {
        work = platform::db::Connection::open(app::JetSettings(a.workFile));
        classes = ReadClasses(*work, a);
        if (classes.empty())
            return;
        titles = ReadTitles(*work);
        // The part names come from the open project when there is one, otherwise from the work
        // file.
        names = ctx.project ? std::make_unique<reports::SummaryNames>(*ctx.project, std::initializer_list{meisho::NameTable::Bui})
                            : std::make_unique<reports::SummaryNames>(*work, std::initializer_list{meisho::NameTable::Bui});
    } catch (const platform::Error& e) {
        box.msgBox(failed + QLatin1Char('\n') + QString::fromStdString(e.what()), platform::mb::Exclamation);
        return;
    }
    work->close();
    const bool perBuilding = ctx.project && ctx.project->options().buibetsuSiryoSuuryo == 1;
    Names partNames(*names);
    // Within a complete print the numbering goes on after the last page already counted; otherwise
    // it starts at 1.
    int pageNumber = ctx.IssikiFlg == 1 ? ctx.IssikiLastPage + 1 : 1;
    Combine combineEvents(ctx);
    Report combine(combineLayout(), combineEvents);
    combine.setFormatted();
    std::unique_ptr<clsPrintBuiSiryou::CsvMap> csv;
    if (!ctx.CsvFileName.isEmpty()) {
        csv = std::make_unique<clsPrintBuiSiryou::CsvMap>(ctx, box);
        csv->ClrCsvErr();
    }
    for (const ClassData& c : classes) {
        ctx.PrnCancelFlg = 0;
        // The handler is declared before the report that works with it, so it is destroyed after
        // it.
        clsPrintBuiSiryou events(ctx, a, c, titles, partNames, perBuilding, pageNumber);
        Report report(apPrintBuiSiryou(), events);
        // The map is registered on each class's layout; after a failure the
        // rest of the call writes nothing.
        if (csv && csv->csvError() == 0) {
            csv->CsvItemSet(report.layout());
            events.setCsv(csv.get());
        }
        report.run();
        ++ctx.ReportOutputs;
        if (csv)
            continue; // a CSV run shows and prints nothing
        if (ctx.IssikiFlg == 1) {
            // A complete print needs a collector to take the pages. The exception is thrown
            // outside the try block above, so it goes up to the caller.
            if (!ctx.collector)
                throw std::logic_error("complete print without a collector");
            ctx.collector->appendReport(report.pages());
        } else {
            auto& pages = combine.pages();
            // Each page is copied onto a new page of its own size, since `report` ends with this
            // pass of the loop.
            for (int i = 0; i < report.pages().count(); ++i)
                pages.drawOnto(pages.appendEmpty(report.pages().page(i).width, report.pages().page(i).height),
                               report.pages().page(i));
        }
        if (ctx.PrnAbortFlg == -1)
            break;
        if (ctx.services)
            ctx.services->yield();
    }
    // Nothing is shown or printed here for a complete print, whose pages are already with the
    // collector, after a cancel, or for a CSV run, which leaves the combined report empty.
    if (ctx.IssikiFlg == 1 || ctx.PrnAbortFlg == -1 || combine.pages().count() == 0)
        return;
    combine.pages().commit();
    if (ctx.PrnOutFlg == 1) {
        ctx.services->startPrintProgress(QStringLiteral("仕上部位別資料　印刷中"), combine.pages().count());
        // A failed print is told to the user, and the progress display is ended in either case.
        if (ctx.services->printPages(ctx, combine, 1, combine.pages().count()) == mdlACT::ReportServices::PrintOutcome::Failed)
            box.msgBox(QStringLiteral("印刷できませんでした。"), platform::mb::Exclamation, QStringLiteral("印刷"));
        ctx.services->endPrintProgress();
    } else {
        ctx.services->showPreview(ctx, combine, kDocumentName);
    }
}

} // namespace PrintPBuiSiryou
