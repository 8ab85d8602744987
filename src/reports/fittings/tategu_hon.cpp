/*
 * Prints the summary of fittings read from the work file, one line per row or per merged fitting,
 * with subtotals, and can write the same lines as CSV. ActMain parses the arguments, loads all
 * rows and names into memory, closes the database and runs the report through clsPrintTategu. The
 * rows must arrive sorted, because setDetailLine finds group ends by comparing each row with the
 * next. It then sets pending flags, which detailFormat works off one line at a time as total and
 * blank lines before it takes another row. Running sums pass from group to floor to grand total.
 */
#include "reports/fittings/tategu_hon.h"

#include "app/workfile.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/userstore.h"
#include "reports/cost_item/number_format.h"
#include "reports/runtime/field_helpers.h"
#include "reports/runtime/print_csv_out.h"
#include "reports/runtime/view_text_ids.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace PrintTategu {

using platform::Currency;
using platform::Value;
using platform::report::Align;
using platform::report::Font;
using platform::report::Layout;
using platform::report::LayoutBuilder;
using platform::report::LineWeight;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {


// A stored count ("  3") as a number; blanks or no number count 0.
Currency honCount(const QString& stored)
{
    Currency c;
    return Currency::parse(stored.trimmed(), c) ? c : Currency{};
}

// The detail line's fields, in the order of the handler's field slots (the
// CSV line writes the first ten).
const char* const kHonFields[] = {"fld階", "fld集計名称", "fld建具記号", "fld材料名称", "fld規格名称", "fldタイプ計",
                                  "fld形状", "fld計算式", "fld個所", "fld建具面積", "fld建具総面積"};
// Indexes both kHonFields and the fields_ array that initialize fills from it, so the names and
// these enumerators must keep the same order.
enum HonField { Floor, SummaryName, Symbol, Material, Spec, TypeTotal, Shape, Formula, Count, Area, TotalArea };
constexpr int kHonCsvFields = 10;
// The column rules; a left-aligned text starts at least 15 twips right of its rule.
constexpr int kHonBorders[] = {0, 345, 2235, 2895, 5940, 8995, 9190, 12990, 13364, 14471, 15585};

// Two fixed decimals, matching the rounding of LineArea, so 5.5 prints as 5.50.
const char16_t* const kAreaPattern = u"###,###,##0.00";

} // namespace

// Takes five report cells after the common arguments: finish class, start page, floor mode, CSV
// file name and type division. False means the common part was refused and the caller must stop.
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box)
{
    if (!mdlACT::TakeCommonArgs(in, 5, out, box))
        return false;
    // 0 selects every finish class; any other value narrows the query in ReadRows.
    out.siage = mdlACT::LeadingDigits(in.cells[0]);
    out.startPage = mdlACT::LeadingDigits(in.cells[1]);
    // 1 breaks by floor, or by type code when typeKbn is not 0; 2 breaks by type and weights each
    // type by its number of units. Any other value merges the floors into one line per fitting.
    out.floorMode = mdlACT::LeadingDigits(in.cells[2]);
    out.csvFile = in.cells[3].trimmed();
    out.typeKbn = mdlACT::LeadingDigits(in.cells[4]);
    return true;
}

// Count times unit area, rounded here for each line, so that subtotals add up the figures as
// printed. Example: count "  3" and area 1.675 give 5.025, which becomes 5.03.
Currency LineArea(const QString& count, const Value& area)
{
    return reports::RoundHalfUp(honCount(count) * reports::CurrencyOf(area), 2);
}

// Loads the rows in print order. Texts are swapped for integer ids while reading, the ids then
// serve for merging and ranking, and the final order must keep equal groups adjacent for the break
// test in setDetailLine.
std::vector<Row> ReadRows(platform::db::Connection& work, const Args& a, Csv_Create::NaigaiSort sort)
{
    // The floor order: the calculation's floor table, the type codes, or
    // the order of the types; a floor without an entry sorts first.
    QHash<QString, std::tuple<double, double, QString>> floorOrder;
    // The three sources fill different parts of one tuple (number, number, text), so a single
    // comparison serves them all. The unused parts stay equal and do not affect the order.
    if (a.floorMode == 1 && a.typeKbn == 0) {
        for (auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ, キー FROM 階構成")); !rs->eof(); rs->moveNext()) {
            const QString code = mdlACT::FieldText(rs->value(0));
            // For a code listed more than once the first entry read counts.
            if (!floorOrder.contains(code))
                floorOrder.insert(code, {rs->value(1).isNumeric() ? rs->value(1).toDouble() : 0.0, 0.0, QString()});
        }
    } else if (a.floorMode == 1 || a.floorMode == 2) {
        for (auto rs = work.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, 連番, 枝番 FROM O_建物ﾀｲﾌﾟA4")); !rs->eof(); rs->moveNext()) {
            const QString code = mdlACT::FieldText(rs->value(0));
            if (floorOrder.contains(code))
                continue;
            // The code itself is the key here, so types sort as text.
            if (a.floorMode == 1)
                floorOrder.insert(code, {0.0, 0.0, code});
            else
                floorOrder.insert(code, {rs->value(1).isNumeric() ? rs->value(1).toDouble() : 0.0,
                                         rs->value(2).isNumeric() ? rs->value(2).toDouble() : 0.0, QString()});
        }
    }

    QString sql = QStringLiteral("SELECT 内外指示, 仕上区分ｺｰﾄﾞ, 振替科目, 集計, 建具記号, 計算式, 形状, 建具個所, 建具面積, 材料名称, "
                                 "規格名称, 階ｺｰﾄﾞ1, SEQNO, 名称, 規格, 建具巾, 建具高, 増減分巾, 増減分高 FROM C_建具拾 WHERE タイプ区分 = ?");
    platform::db::Params params{Value(a.typeKbn)};
    if (a.siage != 0) {
        sql += QStringLiteral(" AND 仕上区分ｺｰﾄﾞ = ?");
        params.push_back(Value(a.siage));
    }
    // The merge below depends on this order: the first row met for a key supplies the values and
    // the position of the merged line.
    sql += QStringLiteral(" ORDER BY SEQNO");
    // The fields are read as views of the stored texts; equal texts share
    // one string, and the merge key of a line is the numbers of its texts.
    using MergeKey = std::array<int, 14>;
    // A row with its sorting and merging data. Only row leaves the function; the ranks are filled
    // in a second pass, once every text and floor has been seen.
    struct Read {
        Row row;
        int rank = 0;
        bool floorKnown = false;
        std::tuple<double, double, QString> floorKey;
        int seq = 0;
        MergeKey mergeKey{};
        int furikaeRank = 0, shukeiRank = 0, floorRank = 0;
    };
    reports::ViewTextIds texts;
    std::vector<Read> read;
    for (auto rs = work.query(sql, params); !rs->eof(); rs->moveNext()) {
        Read r;
        // Stores the shared string in the row and returns its id, so that equal texts give equal
        // numbers in the merge key.
        auto take = [&texts](QStringView v, QString& into) {
            const int id = texts.id(v);
            into = texts.text(id);
            return id;
        };
        const QStringView mark = rs->textView(0).trimmed();
        // A null mark becomes "0", a blank but non-null one "2". setClassHead later prints these
        // as 内部建具 and 共用建具.
        r.mergeKey[0] = take(!mark.isEmpty() ? mark : rs->value(0).isNull() ? u"0" : u"2", r.row.naigai);
        std::int64_t number = 0;
        // The direct numeric read is tried first; a field that does not give one goes through
        // Value, and a non-numeric one counts as 0.
        if (rs->numberAt(1, number)) {
            r.row.siage = int(number);
        } else {
            const Value v = rs->value(1);
            r.row.siage = v.isNumeric() ? int(v.toInt()) : 0;
        }
        r.mergeKey[2] = take(rs->textView(2), r.row.furikae);
        r.mergeKey[3] = take(rs->textView(3), r.row.shukei);
        r.mergeKey[4] = take(rs->textView(4), r.row.symbol);
        // The formula's id is left out of the merge key, as is the area, so fittings that differ
        // in just these still merge and keep the first row's formula and area.
        take(rs->textView(5), r.row.formula);
        r.mergeKey[13] = take(rs->textView(6), r.row.shape);
        take(rs->textView(7), r.row.count);
        r.row.area = rs->value(8);
        r.mergeKey[11] = take(rs->textView(9), r.row.material);
        r.mergeKey[12] = take(rs->textView(10), r.row.spec);
        take(rs->textView(11), r.row.floor);
        if (rs->numberAt(12, number)) {
            r.seq = int(number);
        } else {
            const Value v = rs->value(12);
            r.seq = v.isNumeric() ? int(v.toInt()) : 0;
        }
        // A mark that is not a whole number counts as 9 and so sorts behind 0, 1 and 2 in both
        // orders.
        const int n = mdlACT::WholeNumber(r.row.naigai).value_or(9);
        // Plain order is 0, 1, 2. Otherwise 2 gets rank 0, 1 gets rank 1 and 0 gets rank 2, which
        // reverses them; an unreadable mark gets 11.
        r.rank = sort.order == Csv_Create::NaigaiOrder::Plain ? n : n == 2 ? 0 : n == 1 ? 1 : 2 + n;
        const auto f = floorOrder.constFind(r.row.floor);
        r.floorKnown = f != floorOrder.constEnd();
        if (r.floorKnown)
            r.floorKey = *f;
        // The merge key: inside/outside, finish class, cost item, summary
        // code and symbol (0-4), name, specification and the sizes (5-10),
        // material, specification name and shape (11-13).
        r.mergeKey[1] = r.row.siage;
        // Columns 13 to 18 go to slots 5 to 10: name, specification, width, height and the two
        // size adjustments.
        for (int i = 13; i <= 18; ++i)
            r.mergeKey[size_t(i - 8)] = texts.id(rs->textView(i));
        read.push_back(std::move(r));
    }

    // The sort keys as numbers: each distinct cost item and summary text,
    // and each distinct floor order, numbered in its own order (a floor
    // without an entry before every other), so that the sort compares
    // numbers where it compared the texts.
    std::vector<int> textRank(size_t(texts.size()), -1);
    {
        // Collects each cost item and summary id once. The 0 written to textRank marks an id as
        // seen, until the sorted position replaces it.
        std::vector<int> ids;
        for (const Read& r : read)
            for (const int id : {r.mergeKey[2], r.mergeKey[3]})
                if (textRank[size_t(id)] < 0) {
                    textRank[size_t(id)] = 0;
                    ids.push_back(id);
                }
        // Ids are numbered by first appearance, so they must be sorted by their text before the
        // position can stand for the text's order.
        std::sort(ids.begin(), ids.end(), [&texts](int x, int y) { return texts.text(x) < texts.text(y); });
        for (size_t i = 0; i < ids.size(); ++i)
            textRank[size_t(ids[i])] = int(i);
    }
    std::vector<std::tuple<double, double, QString>> floorKeys(floorOrder.cbegin(), floorOrder.cend());
    std::sort(floorKeys.begin(), floorKeys.end());
    // Floors with equal keys share one rank. With keys 1, 2, 2 and 5 the distinct list is 1, 2, 5
    // and the ranks are 1, 2, 2 and 3.
    floorKeys.erase(std::unique(floorKeys.begin(), floorKeys.end()), floorKeys.end());
    for (Read& r : read) {
        r.furikaeRank = textRank[size_t(r.mergeKey[2])];
        r.shukeiRank = textRank[size_t(r.mergeKey[3])];
        // The 1 added keeps rank 0 free for floors without an entry. lower_bound finds the exact
        // position, because every known key is in the list.
        r.floorRank = r.floorKnown ? 1 + int(std::lower_bound(floorKeys.begin(), floorKeys.end(), r.floorKey) - floorKeys.begin()) : 0;
    }
    if (a.floorMode != 1 && a.floorMode != 2) {
        // One line per fitting over its floors: the first row's values, the
        // counts added, placed by its smallest SEQNO (the rows come in SEQNO
        // order, so the first row has it).
        std::vector<Read> merged;
        std::unordered_map<MergeKey, size_t, reports::IdKeyHash> at;
        for (Read& r : read) {
            // The map holds an index into merged, not a pointer, since push_back may move the
            // elements. A fresh key gets the index that the push_back below then fills.
            const auto [it, fresh] = at.try_emplace(r.mergeKey, merged.size());
            if (fresh) {
                merged.push_back(std::move(r));
                continue;
            }
            Read& m = merged[it->second];
            // The sum is kept as text, like a stored count: "  2" and "  3" become "5", and a
            // blank count adds 0.
            m.row.count = (honCount(m.row.count) + honCount(r.row.count)).toString();
        }
        read = std::move(merged);
        // Without floors the order is inside/outside, finish class, cost item, summary code, then
        // SEQNO. The first four are what setDetailLine breaks on.
        std::stable_sort(read.begin(), read.end(), [](const Read& x, const Read& y) {
            return std::tie(x.rank, x.row.siage, x.furikaeRank, x.shukeiRank, x.seq) <
                   std::tie(y.rank, y.row.siage, y.furikaeRank, y.shukeiRank, y.seq);
        });
    } else {
        // As above, but the floor comes before the cost item, so that all groups of a floor lie
        // together ahead of its total.
        std::stable_sort(read.begin(), read.end(), [](const Read& x, const Read& y) {
            return std::tie(x.rank, x.row.siage, x.floorRank, x.furikaeRank, x.shukeiRank, x.seq) <
                   std::tie(y.rank, y.row.siage, y.floorRank, y.furikaeRank, y.shukeiRank, y.seq);
        });
    }
    std::vector<Row> out;
    out.reserve(read.size());
    for (Read& r : read)
        out.push_back(std::move(r.row));
    return out;
}

// Loads the code-to-name tables used while formatting. In each of them the first entry for a code
// wins.
Names ReadNames(platform::db::Connection& work, const Args& a)
{
    Names n;
    auto list = [&](const QString& sql, QHash<QString, QString>& into) {
        for (auto rs = work.query(sql); !rs->eof(); rs->moveNext()) {
            const QString code = mdlACT::FieldText(rs->value(0)).trimmed();
            // The limit is 24 Shift_JIS bytes, which is 12 full-width characters. Trailing spaces
            // go first.
            if (!into.contains(code))
                into.insert(code, func::SjisCutB(mdlACT::RTrimSpace(mdlACT::FieldText(rs->value(1))), 24));
        }
    };
    list(QStringLiteral("SELECT DISTINCT 分類2, 分類名称 FROM 科目名称"), n.kamoku);
    list(QStringLiteral("SELECT DISTINCT 分類3, 分類名称 FROM 集計名称"), n.shukei);
    for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 区分名称 ORDER BY 分類3")); !rs->eof(); rs->moveNext()) {
        // The code is normalised through a number, so "05" is stored as "5", the form setClassHead
        // builds from the row's finish class. A code that is not a number is filed under "0".
        const QString code = QString::number(mdlACT::WholeNumber(mdlACT::FieldText(rs->value(0))).value_or(0));
        if (!n.kubun.contains(code))
            n.kubun.insert(code, mdlACT::RTrimSpace(func::SjisCutB(mdlACT::FieldText(rs->value(1)), 24)));
    }
    // Type names and unit counts are needed just for the weighted type totals of this mode.
    if (a.floorMode == 2) {
        QHash<int, QString> typeNames;
        for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM ﾀｲﾌﾟ名称")); !rs->eof(); rs->moveNext())
            if (const auto c = mdlACT::WholeNumber(mdlACT::FieldText(rs->value(0))); c && !typeNames.contains(*c))
                typeNames.insert(*c, func::SjisCutB(mdlACT::RTrimSpace(mdlACT::FieldText(rs->value(1))), 24));
        for (auto rs = work.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4")); !rs->eof(); rs->moveNext()) {
            const auto c = mdlACT::WholeNumber(mdlACT::FieldText(rs->value(1)));
            const QString code = mdlACT::FieldText(rs->value(0));
            // A type whose name code is unreadable or has no name gets no entry; setTotalLine then
            // falls back to an empty name and one unit.
            if (!c || !typeNames.contains(*c) || n.types.contains(code))
                continue;
            n.types.insert(code, {typeNames.value(*c), mdlACT::WholeNumber(mdlACT::FieldText(rs->value(2))).value_or(1)});
        }
    }
    // A failing query on this option counts as 0, no conversion, so it does not stop the report.
    // Errors from the other queries go up to ActMain.
    try {
        auto rs = work.query(QStringLiteral("SELECT 建具記号変換 FROM オプションＶ２"));
        n.symbolConversion = rs->eof() || !rs->value(0).isNumeric() ? 0 : int(rs->value(0).toInt());
    } catch (const platform::Error&) {
        n.symbolConversion = 0;
    }
    return n;
}

// Builds the landscape A4 layout in twips. The handler finds the controls by name, so a name
// changed here must also change in kHonFields, in the CSV map and in the setText calls.
platform::report::Layout apPrintTategu()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintTategu"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(624, 1049, 0, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1075)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3500, 240, QStringLiteral("（仕上　建具本体集計表）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 660, 180, 10771, 270, {}, Align::Center)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 11732, 270, 1590, 270)
        .font(font(10))
        .field(QStringLiteral("Hedページ"), 14550, 270, 1020, 270)
        .font(font(9))
        .label(QStringLiteral("Hed内外"), 0, 420, 3898, 180, {})
        .font(font(7.5))
        .label(QStringLiteral("Lbl階"), 30, 855, 315, 195, {}, Align::Center)
        .label(QStringLiteral("Label53"), 345, 855, 1890, 195, QStringLiteral("集計名称"), Align::Center)
        .label(QStringLiteral("Label44"), 2235, 855, 660, 195, QStringLiteral("建具記号"), Align::Center)
        .label(QStringLiteral("Label54"), 2895, 855, 3045, 195, QStringLiteral("材料名称"), Align::Center)
        .label(QStringLiteral("Label55"), 5940, 840, 3055, 195, QStringLiteral("規格名称"), Align::Center)
        .label(QStringLiteral("Label45"), 9010, 675, 180, 195, QStringLiteral("形状"))
        .label(QStringLiteral("Label59"), 9010, 840, 180, 195, QStringLiteral("状"))
        .label(QStringLiteral("Label58"), 10395, 840, 1200, 195, QStringLiteral("寸法"))
        .label(QStringLiteral("Label47"), 12990, 855, 374, 195, QStringLiteral("個所"), Align::Center)
        .label(QStringLiteral("Label46"), 13364, 855, 1107, 195, QStringLiteral("建具面積"), Align::Center)
        .label(QStringLiteral("Label60"), 14471, 855, 1114, 195, QStringLiteral("建具総面積"), Align::Center);
    // Line43 lies above the column captions and Line45 below them.
    b.line(QStringLiteral("Line43"), 0, 630, 15585, 630).line(QStringLiteral("Line45"), 0, 1065, 15585, 1065);
    // The column rules reach the band's bottom edge and join those of the
    // first line.
    for (int x : kHonBorders)
        b.line(QStringLiteral("LineH%1").arg(x), x, 630, x, 1075);

    b.section(SectionKind::Detail, QStringLiteral("Detail"), 213).font(font(7.5));
    // fldタイプ計 lies inside the right part of the 規格名称 column, without a rule of its own. It is
    // filled on type total lines, where the type's name stands to its left.
    b.field(QStringLiteral("fld階"), 75, 15, 195, 195)
        .field(QStringLiteral("fld集計名称"), 360, 15, 1875, 195)
        .field(QStringLiteral("fld建具記号"), 2250, 15, 645, 195)
        .field(QStringLiteral("fld材料名称"), 2910, 15, 3045, 195)
        .field(QStringLiteral("fld規格名称"), 5955, 15, 3045, 195)
        .field(QStringLiteral("fldタイプ計"), 7980, 15, 1020, 195)
        .field(QStringLiteral("fld形状"), 9015, 15, 180, 195)
        .field(QStringLiteral("fld計算式"), 9205, 15, 3785, 195)
        .field(QStringLiteral("fld個所"), 13005, 15, 345, 195, {}, Align::Right)
        .field(QStringLiteral("fld建具面積"), 13365, 15, 1080, 195, {}, Align::Right)
        .field(QStringLiteral("fld建具総面積"), 14490, 15, 1080, 195, {}, Align::Right);
    for (int x : kHonBorders)
        b.line(QStringLiteral("LineD%1").arg(x), x, 0, x, 213);
    // Bottom rule of each line. detailFormat hides it, thins it or makes it heavy line by line.
    b.line(QStringLiteral("LineLast"), 0, 208, 15585, 208);
    // The footer takes no space; format uses its turn to close the CSV file after the last data.
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    Layout l = b.build();
    // "形状" wraps in a box of one character and one line: only 形 shows
    // (the CSV reads the whole caption).
    l.control(QStringLiteral("Label45")).wordWrap = true;
    return l;
}

// The CSV map (PrintCsvOut_TatHontai): the group heading, an empty line
// and the column captions at the head of each file, one line of ten cells
// per line of the report (the total area not written).
class clsPrintTategu::CsvMap : public PrintCsvOut::CsvMap {
public:
    CsvMap(mdlACT::RunContext& ctx, platform::Messages& box) : PrintCsvOut::CsvMap(ctx, box, KeyStore::Own) {}

protected:
    // Maps controls to CSV cells. The column restarts at 1 for every row, and all rows below the
    // heading have ten cells, so captions and values stay aligned.
    void RegisterItems(platform::report::CsvWriter& w) override
    {
        const QString ph = QStringLiteral("PageHeader");
        int col = 1;
        w.addItem(1, col, ph, QStringLiteral("Hed内外"));
        col = 1;
        for (int i = 0; i < 10; ++i)
            w.addItem(2, col, ph, QString());
        col = 1;
        // The empty sixth name keeps a captionless column for fldタイプ計.
        for (const char* c : {"Lbl階", "Label53", "Label44", "Label54", "Label55", "", "Label45", "Label58", "Label47", "Label46"})
            w.addItem(3, col, ph, QString::fromUtf8(c));
        col = 1;
        // These are the first ten names of kHonFields in the same order, which is also the order
        // in which printed passes the texts.
        for (const char* c : {"fld階", "fld集計名称", "fld建具記号", "fld材料名称", "fld規格名称", "fldタイプ計", "fld形状", "fld計算式",
                              "fld個所", "fld建具面積"})
            w.addItem(1, col, QStringLiteral("Detail"), QString::fromUtf8(c));
    }
};

clsPrintTategu::clsPrintTategu(mdlACT::RunContext& ctx, const Args& args, std::vector<Row> rows, Names names)
    : ReportHandler(ctx), args_(args), rows_(std::move(rows)), names_(std::move(names))
{
}

// Defined here because the owning pointer csv_ needs the complete CsvMap to delete it.
clsPrintTategu::~clsPrintTategu() = default;

bool clsPrintTategu::csvRun() const { return csv_ && csv_->IsCsvOut(); }

// Looks up the controls once and keeps pointers to them, so that formatting a line needs no search
// by name. The CSV side is created when a file name and services are present.
void clsPrintTategu::initialize(Report& r)
{
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
    lines_ = 0;
    Layout& l = r.layout();
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i] = &l.control(QString::fromUtf8(kHonFields[i]));
    last_ = &l.control(QStringLiteral("LineLast"));
    if (!ctx_.CsvFileName.isEmpty() && ctx_.services) {
        csv_ = std::make_unique<CsvMap>(ctx_, ctx_.services->messages());
        csv_->CsvItemSet(l);
        QStringList names;
        for (int i = 0; i < kHonCsvFields; ++i)
            names << fields_[size_t(i)]->name;
        detailCsv_ = csv_->writer().bind(QStringLiteral("Detail"), names);
        // All three start as broken, so the first CSV line carries its floor and its summary name.
        classBreak_ = floorBreak_ = groupBreak_ = true;
        csvFirst_ = true;
        prevDetailEnd_ = false;
    }
}

void clsPrintTategu::reportStart(Report& r)
{
    pageNo_ = mdlACT::FirstPageNumber(ctx_, args_.startPage);
    pos_ = 0;
    // The heading class of the first page. Later setDetailLine moves it on at each class change.
    curNaigai_ = rows_.empty() ? QStringLiteral("0") : rows_.front().naigai;
    // Stays empty in the merged mode, where the floor column has no values.
    QString floorHeading;
    if (args_.floorMode == 1)
        floorHeading = args_.typeKbn == 1 ? QStringLiteral("ﾀｲﾌﾟ") : QStringLiteral("階");
    else if (args_.floorMode == 2)
        floorHeading = QStringLiteral("ﾀｲﾌﾟ");
    r.layout().setText(QStringLiteral("Lbl階"), floorHeading);
    dataEnd_ = false;
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(QStringLiteral("仕上建具本体集計表　印刷中"), ctx_.PrnMaxPage);
}

// csvFirst_ is true while no CSV file is open, so its negation says whether one is left to close.
void clsPrintTategu::reportEnd(Report& r) { endCsvReport(r, ended_, csv_.get(), !csvFirst_); }

// The page header decides about CSV files because headFormat has just set key_, the class heading
// that also names the file. A further page with the same key goes on in the open file without
// repeating the captions.
void clsPrintTategu::format(Report& r, Section& s)
{
    if (s.kind == SectionKind::PageHeader) {
        headFormat(r);
        // After a cancel no further CSV file is opened.
        if (!csvRun() || r.cancelled())
            return;
        const QString part = func::ToSafeFileName(key_);
        if (csvFirst_) {
            csv_->ChkKeyBreak(key_, true);
            csv_->CsvOpen(part);
            csv_->CsvPut(QStringLiteral("PageHeader"));
            csvFirst_ = false;
        } else if (csv_->ChkKeyBreak(key_, false)) {
            csv_->CsvClose();
            csv_->CsvOpen(part);
            csv_->CsvPut(QStringLiteral("PageHeader"));
        }
    } else if (s.kind == SectionKind::Detail) {
        detailFormat(r, s);
    } else if (s.kind == SectionKind::PageFooter) {
        // dataEnd_ is set on the last grand total, so the file stays open across earlier page
        // ends.
        if (csvRun() && dataEnd_ && !csvFirst_) {
            csv_->CsvClose();
            csvFirst_ = true; // nothing left open
        }
    }
}

// Writes the CSV line after the detail line is done. Once IsDetailEnd has held for a line, the
// following ones are skipped until the key changes.
void clsPrintTategu::printed(Report&, const Section& s)
{
    if (s.kind != SectionKind::Detail || !csvRun())
        return;
    const bool fresh = csv_->ChkKeyBreak(key_, true);
    if (fresh || !prevDetailEnd_) {
        // The line's cells read from its fields in place (a hidden one empty).
        std::array<QStringView, kHonCsvFields> texts{};
        for (size_t i = 0; i < texts.size(); ++i)
            if (fields_[i]->visible)
                texts[i] = fields_[i]->text;
        csv_->CsvPut(detailCsv_, texts.data());
    }
    prevDetailEnd_ = IsDetailEnd();
}

// Fills the page heading and counts the page number on. A cancelled run leaves both unchanged.
void clsPrintTategu::headFormat(Report& r)
{
    if (cancelWhilePrinting(r))
        return;
    Layout& l = r.layout();
    l.setText(QStringLiteral("Hedタイトル"), QStringLiteral("*** ") + args_.title + QStringLiteral(" ***"));
    l.setText(QStringLiteral("Hed日付"), args_.date);
    l.setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-") + reports::RightIn(QString::number(pageNo_), 4));
    ++pageNo_;
    setClassHead(l);
}

// Sets the heading and the CSV key from inside/outside and finish class, for example 外部建具 followed
// by the class name, joined by a full-width space in the heading and by "_" in the key.
void clsPrintTategu::setClassHead(Layout& l)
{
    const QString word = curNaigai_ == QStringLiteral("1")   ? QStringLiteral("外部建具")
                         : curNaigai_ == QStringLiteral("2") ? QStringLiteral("共用建具")
                                                             : QStringLiteral("内部建具");
    QString className;
    if (const Row* c = current())
        className = names_.kubun.value(QString::number(c->siage));
    // While totals are pending, curNaigai_ and current() already belong to the next class. If
    // those totals run over to a new page, it must keep the old heading, so heading_ and key_ are
    // left alone.
    if (!totalPending()) {
        heading_ = className.isEmpty() ? word : word + QStringLiteral("　") + className;
        key_ = (className.isEmpty() ? word : word + QStringLiteral("_") + className).trimmed();
    }
    l.setText(QStringLiteral("Hed内外"), heading_);
    // A new page shows the floor and the summary name again.
    floorShown_ = false;
    nameShown_ = false;
    // A blank line due at the page end is dropped. Clearing grandDone_ as well ends the blank
    // filling that follows a grand total, so the next class starts at the top of this page.
    blankDue_ = false;
    grandDone_ = false;
    heavyDue_ = false;
}

// Produces exactly one line per call and asks for another through repeatDetail. The order of the
// tests is the order on paper: due blank line, group, floor, type and grand total, then the next
// row. A type's last group thus gives subtotal, blank, 計, type total and a blank with a heavy
// rule.
void clsPrintTategu::detailFormat(Report& r, Section& s)
{
    // The section and its controls are reused for every line, so page break, texts, rule and font
    // sizes are reset before each one.
    s.newPageAfter = false;
    for (platform::report::Control* f : fields_)
        f->text.clear();
    // Returning without repeatDetail ends the detail. Pending totals cannot be lost here, because
    // a full page without dataEnd_ has already set lines_ back to 0.
    if (lines_ >= kLinesPerPage && !current())
        return; // the last page is full: the report ends
    if (cancelWhilePrinting(r))
        return;
    ++lines_;
    auto& last = *last_;
    last.visible = true;
    last.weight = LineWeight::Thin;
    fields_[Material]->font.size = 8;
    fields_[Spec]->font.size = 8;
    // Recorded before the pending flags are cleared below, and kept until the next data line,
    // which uses them to decide whether floor and summary name are written.
    if (csvRun()) {
        classBreak_ = classBreak_ || grandPending_;
        floorBreak_ = floorBreak_ || floorPending_;
        groupBreak_ = groupBreak_ || subPending_;
    }
    if (blankDue_) {
        last.visible = false;
        // After a grand total blankDue_ stays set, so the rest of the page fills with blank lines
        // without rules. After any other total one blank line is enough.
        if (!grandDone_) {
            last.visible = true;
            blankDue_ = false;
        }
        nameShown_ = false;
        if (heavyDue_) {
            last.visible = true;
            last.weight = LineWeight::Heavy;
            heavyDue_ = false;
        }
    } else if (subPending_) {
        subPending_ = false;
        blankDue_ = true;
        last.visible = false;
        // With no floor total in between, the blank line before the grand total gets the heavy
        // rule.
        if (!floorPending_ && grandPending_)
            heavyDue_ = true;
        setTotalLine(TotalLine::Group);
    } else if (floorPending_) {
        floorPending_ = false;
        last.visible = false;
        // When a type total follows, it comes directly below, and the blank line and heavy rule
        // wait for it.
        if (!typePending_) {
            floorShown_ = false;
            blankDue_ = true;
            heavyDue_ = true;
        }
        setTotalLine(TotalLine::Floor);
    } else if (typePending_) {
        typePending_ = false;
        last.visible = false;
        floorShown_ = false;
        blankDue_ = true;
        setTotalLine(TotalLine::Type);
        heavyDue_ = true;
    } else if (grandPending_) {
        grandPending_ = false;
        last.visible = false;
        blankDue_ = true;
        grandDone_ = true;
        // No row is left after this total, so no new page is started once this one is full.
        if (!current())
            dataEnd_ = true;
        setTotalLine(TotalLine::Grand);
    } else if (current()) {
        setDetailLine();
        // setDetailLine shows floor and summary name again at the top of each page. The CSV has no
        // pages, so repeats that no total caused are blanked.
        if (csvRun()) {
            if (!floorBreak_ && !classBreak_)
                fields_[Floor]->text.clear();
            if (!groupBreak_ && !classBreak_)
                fields_[SummaryName]->text.clear();
            classBreak_ = floorBreak_ = groupBreak_ = false;
        }
    }
    r.repeatDetail();
    if (lines_ >= kLinesPerPage) {
        // The last line of a page closes the table with a heavy rule, even where a total or blank
        // line had hidden it.
        last.visible = true;
        last.weight = LineWeight::Heavy;
        if (!dataEnd_) {
            s.newPageAfter = true;
            lines_ = 0;
        }
    }
}

// Prints one row, adds it to the group and looks ahead to the next row to decide which totals must
// follow. curFloor_, curKey_ and curClass_ keep this row's values for that comparison and for the
// total lines.
void clsPrintTategu::setDetailLine()
{
    const Row& row = rows_[pos_];
    const bool floors = args_.floorMode == 1 || args_.floorMode == 2;
    if (floors && !floorShown_) {
        fields_[Floor]->text = row.floor;
        floorShown_ = true;
    }
    curFloor_ = row.floor;
    if (!nameShown_) {
        QString name;
        // A numeric summary code is looked up with three digits, so 5 becomes "005". Without one,
        // the cost item's name is shown.
        if (const auto n = mdlACT::WholeNumber(row.shukei))
            name = names_.shukei.value(QStringLiteral("%1").arg(*n, 3, 10, QLatin1Char('0')));
        else
            name = names_.kamoku.value(row.furikae.trimmed());
        fields_[SummaryName]->text = name;
        nameShown_ = true;
    }
    curKey_ = row.furikae + row.shukei;
    QString symbol = row.symbol;
    // With the option on, a symbol such as "A_1" prints as "A-1". The row itself is unchanged.
    if (names_.symbolConversion != 0)
        symbol.replace(u'_', u'-');
    fields_[Symbol]->text = symbol;
    auto named = [this](HonField field, const QString& text) {
        auto& c = *fields_[field];
        c.text = text;
        // Up to 40 Shift_JIS bytes, or 20 full-width characters, print at 7.5 points; longer texts
        // shrink to 4.5 to fit the column.
        c.font.size = kyotu::SjisLenB(mdlACT::RTrimSpace(text)) < 41 ? 7.5 : 4.5;
    };
    named(Material, row.material);
    named(Spec, row.spec);
    fields_[Shape]->text = row.shape;
    fields_[Formula]->text = row.formula;
    fields_[Count]->text = row.count;
    group_.count = group_.count + honCount(row.count);
    const Currency area = reports::CurrencyOf(row.area);
    // A null or zero area leaves both area cells blank, though the count is still added to the
    // group.
    if (!row.area.isNull() && area.scaled != 0) {
        const Currency lineArea = LineArea(row.count, row.area);
        fields_[Area]->text = reports::FormatNumber(area, kAreaPattern);
        fields_[TotalArea]->text = reports::FormatNumber(lineArea, kAreaPattern);
        group_.area = group_.area + lineArea;
    }
    curClass_ = row.siage;
    // From here current() is the following row, or null after the last one.
    ++pos_;

    // The break test on the next row.
    const Row* next = current();
    // A change of inside/outside or finish class ends everything: group, floor where one is shown,
    // and the grand total.
    if (!next || next->naigai != curNaigai_ || next->siage != curClass_) {
        // Moved on already now for the next heading; setClassHead holds the old one until the
        // totals are out.
        if (next)
            curNaigai_ = next->naigai;
        subPending_ = true;
        // A blank floor gets no floor or type total.
        if (floors && !curFloor_.trimmed().isEmpty()) {
            floorPending_ = true;
            typePending_ = args_.floorMode == 2;
        }
        // The grand total belongs to one combination of inside/outside and finish class;
        // setTotalLine clears it after printing.
        grandPending_ = true;
    } else if (!floors) {
        if (next->furikae + next->shukei != curKey_)
            subPending_ = true;
    } else if (next->floor != curFloor_) {
        // A floor change also ends the group, even if the next floor starts with the same cost
        // item and summary code.
        subPending_ = true;
        if (!curFloor_.trimmed().isEmpty()) {
            floorPending_ = true;
            typePending_ = args_.floorMode == 2;
        } else {
            floorShown_ = false; // the new floor is shown on its first line
        }
    } else if (next->furikae + next->shukei != curKey_) {
        subPending_ = true;
    }
}

// Prints one total and hands its sums on. The label goes into the specification column, and a zero
// count or area prints as blank.
void clsPrintTategu::setTotalLine(TotalLine kind)
{
    auto show = [this](const QString& label, const Acc& acc) {
        fields_[Spec]->text = label;
        fields_[Count]->text = acc.count.scaled == 0 ? QString() : acc.count.toString();
        fields_[TotalArea]->text = acc.area.scaled == 0 ? QString() : reports::FormatNumber(acc.area, kAreaPattern);
    };
    switch (kind) {
    case TotalLine::Group:
        show(QStringLiteral("小  計"), group_);
        // The group feeds the floor and the grand total here, so neither adds single rows itself.
        floorAcc_.add(group_);
        grand_.add(group_);
        group_ = {};
        break;
    case TotalLine::Floor:
        if (args_.floorMode == 1)
            show(curFloor_.trimmed().isEmpty() ? QStringLiteral("計") : curFloor_.trimmed() + QStringLiteral("階  計"), floorAcc_);
        else if (args_.floorMode == 2)
            show(QStringLiteral("計"), floorAcc_);
        // A pending type total still needs these sums for its weighting and clears them itself.
        if (!typePending_)
            floorAcc_ = {};
        break;
    case TotalLine::Type: {
        // A type without an entry in the type list counts once.
        const TypeEntry t = names_.types.value(curFloor_, TypeEntry{QString(), 1});
        // The whole unit count is scaled to a Currency so that it can multiply the sums.
        const Currency units = Currency::fromScaled(qint64(t.count) * Currency::Scale);
        const Acc weighted{floorAcc_.count * units, floorAcc_.area * units};
        show(t.name, weighted);
        fields_[TypeTotal]->text = QStringLiteral("合計") + reports::RightIn(QString::number(t.count), 6) + QStringLiteral("戸");
        // The grand total already holds the unweighted sum from the groups, so just the difference
        // is added. With a count of 12 and 5 units, the weighted count is 60, and 60 - 12 = 48 is
        // added to the 12 already there.
        grand_.count = grand_.count + weighted.count - floorAcc_.count;
        grand_.area = grand_.area + weighted.area - floorAcc_.area;
        floorAcc_ = {};
        break;
    }
    case TotalLine::Grand:
        show(QStringLiteral("合  計"), grand_);
        grand_ = {};
        break;
    default: break;
    }
}

// Runs the report from arguments to output. Every failure shows its message and returns before
// anything is printed; an empty result returns without one.
void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& in)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    Args a;
    if (!ParseArgs(in, a, box))
        return;
    // Must be set before the report runs, since initialize decides from it whether a CSV is
    // written.
    ctx.CsvFileName = a.csvFile;
    ctx.PrnOutFlg = a.printer ? 1 : 0;
    if (!QFileInfo::exists(a.workFile)) {
        box.msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation);
        return;
    }
    std::vector<Row> rows;
    Names names;
    {
        // The connection lives in this block alone. Rows and names are complete in memory, so the
        // work file is closed before the output starts.
        std::unique_ptr<platform::db::Connection> work;
        try {
            work = platform::db::Connection::open(app::JetSettings(a.workFile));
        } catch (const platform::Error&) {
            box.msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation);
            return;
        }
        try {
            rows = ReadRows(*work, a, Csv_Create::NaigaiSort::read(platform::UserStore()));
            // No rows means no report and no CSV file.
            if (rows.empty())
                return;
            names = ReadNames(*work, a);
        } catch (const platform::Error&) {
            box.msgBox(QStringLiteral("テーブルを開くことができません。"), platform::mb::Exclamation, QStringLiteral("PrintP_Tategu"));
            return;
        }
        work->close();
    }
    ctx.PrnMaxPage = 0;
    ctx.PrnCancelFlg = 0;
    // Declared before the report that refers to it, so that it is destroyed after it.
    clsPrintTategu events(ctx, a, std::move(rows), std::move(names));
    Report report(apPrintTategu(), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
}

} // namespace PrintTategu
