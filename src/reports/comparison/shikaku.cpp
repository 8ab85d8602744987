/*
 * Reads the rooms and their calculated items from the work file, folds the items into one table
 * line per room and prints the lines with floor or type subtotals and group totals on pages of
 * thirty rows, or as CSV. Entry::ActMain runs the stages in order: arguments, rows, names and part
 * families, then the report, whose events clsPrintSHikaku handles. The handler compares only
 * neighbouring rows, so it relies on the order ReadRows gives them. Its pending flags carry
 * unwritten totals from one detail call to the next, across a page break too.
 */
#include "reports/comparison/shikaku.h"
#include "reports/runtime/field_helpers.h"

#include "app/workfile.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value_text.h"

#include <QFileInfo>
#include <algorithm>
#include <map>

namespace PrintSHikaku {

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

using platform::fieldtext::text;

// The key of an item (キー１, キー２; whole numbers in the work file), a null
// key apart from every number.
quint64 itemKey(const Value& k1, const Value& k2)
{
    // Each key takes 32 bits, the first one the upper half: (3, 7) gives 3 * 2^32 + 7. ReadRows
    // uses this number both to find an item's 資料有無 and to drop repeated items, so both uses must
    // build it here.
    const auto n = [](const Value& v) { return v.isNull() ? quint64(0xffffffffu) : quint64(quint32(v.toInt())); };
    return n(k1) << 32 | n(k2);
}

// Null, empty text and text that does not parse all count as zero, so one bad cell leaves the sums
// unchanged instead of stopping the report.
Currency amountOf(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    if (v.isNumeric())
        return v.toCurrency();
    Currency c;
    return Currency::parse(v.toDisplayText().trimmed(), c) ? c : Currency{};
}

// "#,0.00", half away from zero.
QString amountText(Currency value)
{
    // scaled counts ten-thousandths. 12345678 (1234.5678) becomes 123457 hundredths and prints
    // "1,234.57".
    std::int64_t s = value.scaled;
    const bool minus = s < 0;
    if (minus)
        s = -s;
    const std::int64_t hundredths = (s + 50) / 100;
    QString whole = QString::number(hundredths / 100);
    // Works from the right end towards the left, so a comma already inserted never shifts a
    // position still to come.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    const QString out = whole + QLatin1Char('.') + QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    // The sign is dropped when the rounded value is zero: -40 (-0.0040) prints "0.00", not
    // "-0.00".
    return minus && hundredths != 0 ? QLatin1Char('-') + out : out;
}

// a / b rounded half up to hundredths (b not 0).
Currency ratio(Currency a, Currency b)
{
    // The sign is taken off first and put back at the end, so a half rounds away from zero on both
    // sides. For 1 / 8, num is 1000000 and den 80000, h is 2080000 / 160000 = 13, and the result
    // is 0.13.
    const bool minus = (a.scaled < 0) != (b.scaled < 0);
    const std::int64_t num = (a.scaled < 0 ? -a.scaled : a.scaled) * 100;
    const std::int64_t den = b.scaled < 0 ? -b.scaled : b.scaled;
    const std::int64_t h = (2 * num + den) / (2 * den);
    return Currency::fromScaled((minus ? -h : h) * 100);
}

// A count: 0, Null or no number counts 1.
int countOf(const Value& v)
{
    // Text is read by its leading digits. The result is used as a factor, and a factor of 0 would
    // wipe the room's quantities out of the subtotals.
    const int n = v.isNumeric() ? int(v.toInt()) : mdlACT::LeadingDigits(text(v));
    return n == 0 ? 1 : n;
}

// The column of a part family.
int columnOf(reports::PartFamily f)
{
    switch (f) {
    case reports::PartFamily::Floor: return F;
    case reports::PartFamily::Skirting: return B;
    case reports::PartFamily::Cornice: return M;
    case reports::PartFamily::Wall: return W;
    case reports::PartFamily::Ceiling: return C;
    }
    return F;
}

// Both name lists are indexed by the column constants F, B, M, W, C. Their order must follow those
// constants, or quantities land under the wrong heading.
const char* const kPartFields[kCols] = {"fldF", "fldB", "fldM", "fldW", "fldC"};
const char* const kRatioFields[kCols] = {"fldFF", "fldBF", "fldMF", "fldWF", "fldCF"};

} // namespace

// The 5 passed to TakeCommonArgs is the number of cells read below. When it returns false no cell
// is touched and the caller stops without printing.
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box)
{
    if (!mdlACT::TakeCommonArgs(in, 5, out, box))
        return false;
    out.siageKbn = mdlACT::LeadingDigits(in.cells[0]);
    out.startPage = mdlACT::LeadingDigits(in.cells[1]);
    out.floorMode = mdlACT::LeadingDigits(in.cells[2]);
    out.csvFile = in.cells[3].trimmed();
    out.typeKbn = mdlACT::LeadingDigits(in.cells[4]);
    return true;
}

// Makes a class name usable as a file name: control characters and the characters Windows forbids
// become "_", so "A/B" gives "A_B". "." and ".." are replaced whole because they name directories.
// An empty name stays empty.
QString FileNamePart(const QString& name)
{
    QString out = name;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    if (out == QStringLiteral(".") || out == QStringLiteral(".."))
        out = QStringLiteral("_");
    return out;
}

// The code is turned into a number and back, which gives the key the same form headFormat uses for
// its lookup. Of several rows with one code the first wins. Trailing spaces are removed after the
// cut, since the cut itself can expose some.
QHash<QString, QString> ReadClassNames(platform::db::Connection& work)
{
    QHash<QString, QString> names;
    for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 区分名称 ORDER BY 分類3")); !rs->eof(); rs->moveNext()) {
        const QString key = QString::number(mdlACT::LeadingDigits(text(rs->value(0))));
        if (!names.contains(key))
            names.insert(key, mdlACT::RTrimSpace(func::SjisCutB(text(rs->value(1)), 24)));
    }
    return names;
}

// Returns one row per item and floor, ordered so that the rows of a room stand together and rooms
// follow by class, then by floor or type. roomLine and its look-ahead depend on that order.
// Database errors are passed on to the caller.
std::vector<Row> ReadRows(platform::db::Connection& work, const Args& a)
{
    const QString room = a.typeKbn == 0 ? QStringLiteral("O_仕上拾Ｄ１") : QStringLiteral("O_仕上拾D1TYPE");
    const QString lines = a.typeKbn == 0 ? QStringLiteral("O_仕上拾Ｄ９") : QStringLiteral("O_仕上拾D9TYPE");
    QString sql = QStringLiteral("SELECT R.仕上区分ｺｰﾄﾞ, R.部屋ＮＯ, R.部屋名称, R.個所, C.数量, C.階ｺｰﾄﾞ1, R.床面積, R.周長, R.壁面積, "
                                 "C.仕上ﾘｽﾄｺｰﾄﾞ部位, C.仕上ﾘｽﾄｺｰﾄﾞ仕上, R.キー２, C.キー１, C.キー２ FROM %1 R INNER JOIN C_仕上拾D9 C "
                                 "ON R.キー１ = C.キー１ WHERE C.タイプ区分 = ?")
                      .arg(room);
    // The values are bound by position: タイプ区分 first, then 仕上区分 if its condition is added. A
    // further condition needs its value appended in the same order.
    std::vector<Value> values = {Value(a.typeKbn)};
    // 0 selects every class.
    if (a.siageKbn != 0) {
        sql += QStringLiteral(" AND R.仕上区分ｺｰﾄﾞ = ?");
        values.emplace_back(a.siageKbn);
    }
    const bool byType = a.typeGrouping();
    if (!byType)
        sql += QStringLiteral(" AND R.階ｺｰﾄﾞ1 <> 'GG' AND R.階ｺｰﾄﾞ1 <> 'ZZ'");

    // The greatest 資料有無 of each item's formula lines.
    QHash<quint64, QString> siryo;
    // roomLine adds an item's quantity only when this value is "1". An item without any line here
    // gets an empty text and so adds nothing to the part columns.
    for (auto rs = work.query(QStringLiteral("SELECT キー１, キー２, MAX(資料有無) FROM %1 GROUP BY キー１, キー２").arg(lines));
         !rs->eof(); rs->moveNext())
        siryo.insert(itemKey(rs->value(0), rs->value(1)), text(rs->value(2)));
    // The floors' order, or the types' codes and counts.
    struct Key {
        // Stays false for a floor or type that its table does not hold. As false sorts before
        // true, such rows come first within their class.
        bool known = false;
        // Floors are ordered by this number. Types all have 0 here and are ordered by the text
        // below.
        qint64 number = 0;
        QString text;
        Value count;
    };
    QHash<QString, Key> keys;
    if (byType) {
        // The first row of a repeated code is kept, so ORDER BY 連番 decides which count is used. It
        // does not set the print order, which comes from the code.
        for (auto rs = work.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番")); !rs->eof();
             rs->moveNext()) {
            const QString code = text(rs->value(0));
            if (!keys.contains(mdlACT::RTrimSpace(code)))
                keys.insert(mdlACT::RTrimSpace(code), Key{true, 0, code, rs->value(1)});
        }
    } else {
        for (auto rs = work.query(QStringLiteral("SELECT キー, 階ｺｰﾄﾞ FROM 階構成")); !rs->eof(); rs->moveNext())
            if (!rs->value(0).isNull() && !keys.contains(mdlACT::RTrimSpace(text(rs->value(1)))))
                keys.insert(mdlACT::RTrimSpace(text(rs->value(1))), Key{true, rs->value(0).toInt(), QString(), Value::null()});
    }

    // Keeps the sort keys beside the row, as the floor's position and the room's キー２ are not part
    // of Row.
    struct Sorted {
        Row row;
        Key key;
        qint64 roomOrder;
    };
    std::vector<Sorted> out;
    // The pair is the item's key and its trimmed floor, so the same item on two floors is kept
    // twice, while a repeat that the join yields on one floor is dropped and cannot be added up
    // twice.
    QSet<std::pair<quint64, QString>> seen;
    for (auto rs = work.query(sql, values); !rs->eof(); rs->moveNext()) {
        // Each item of a room on a floor once (equal items stay apart).
        const quint64 key = itemKey(rs->value(12), rs->value(13));
        std::pair<quint64, QString> item{key, mdlACT::RTrimSpace(text(rs->value(5)))};
        if (seen.contains(item))
            continue;
        seen.insert(std::move(item));
        Row r;
        r.siageKbn = mdlACT::LeadingDigits(text(rs->value(0)));
        r.roomNo = text(rs->value(1));
        r.roomName = text(rs->value(2));
        r.roomCount = rs->value(3);
        r.quantity = rs->value(4);
        r.floor = text(rs->value(5));
        r.floorArea = rs->value(6);
        r.perimeter = rs->value(7);
        r.wallArea = rs->value(8);
        r.partCode = text(rs->value(9));
        r.finishCode = text(rs->value(10));
        r.siryo = siryo.value(key);
        const Key k = keys.value(mdlACT::RTrimSpace(r.floor));
        // Left Null without type grouping. In roomLine a Null count never multiplies the room
        // count.
        r.typeCount = byType ? k.count : Value::null();
        out.push_back(Sorted{std::move(r), k, rs->value(11).isNull() ? 0 : rs->value(11).toInt()});
    }
    // The class leads, then floor or type, room, part and finish. The sort is stable, so rows
    // equal in all of these keep the order in which the query gave them.
    std::stable_sort(out.begin(), out.end(), [](const Sorted& a, const Sorted& b) {
        return std::tie(a.row.siageKbn, a.key.known, a.key.number, a.key.text, a.roomOrder, a.row.partCode, a.row.finishCode) <
               std::tie(b.row.siageKbn, b.key.known, b.key.number, b.key.text, b.roomOrder, b.row.partCode, b.row.finishCode);
    });
    std::vector<Row> rows;
    rows.reserve(out.size());
    for (Sorted& s : out)
        rows.push_back(std::move(s.row));
    return rows;
}

namespace {

// field, head1 and head2 are control names, not captions. They tie the layout, the detail texts
// and the CSV map together, so a renamed control must change here as well. A null head2 means a
// heading of one line.
struct Column {
    const char *field, *head1, *head2;
    int left, width;
    Align align;
};
// The table's columns, left to right.
const Column kColumns[] = {
    {"fld階", "Lbl階", nullptr, 90, 240, Align::Right},
    {"fld部屋No", "Label58", "Label59", 425, 425, Align::Right},
    {"fld部屋名称", "Label44", nullptr, 910, 2268, Align::Left},
    {"fld部屋床面積", "Label77", nullptr, 3279, 945, Align::Right},
    {"fld部屋周長", "Label75", nullptr, 4342, 945, Align::Right},
    {"fld部屋壁面積", "Label76", nullptr, 5405, 945, Align::Right},
    {"fld部屋数", "Label54", nullptr, 6591, 354, Align::Right},
    {"fldF", "Label55", "Label67", 7247, 945, Align::Right},
    {"fldB", "Label60", "Label68", 8310, 945, Align::Right},
    {"fldM", "Label71", "Label72", 9373, 945, Align::Right},
    {"fldW", "Label61", "Label69", 10436, 945, Align::Right},
    {"fldC", "Label62", "Label70", 11499, 945, Align::Right},
    {"fldFF", "Label50", "Label65", 12502, 600, Align::Right},
    {"fldBF", "Label51", "Label66", 13140, 600, Align::Right},
    {"fldMF", "Label73", "Label74", 13778, 600, Align::Right},
    {"fldWF", "Label49", "Label64", 14416, 600, Align::Right},
    {"fldCF", "Label48", "Label63", 15054, 600, Align::Right},
};
// The captions belong to kColumns by index: entry 1, "部屋" over "No", heads fld部屋No. A column added
// or moved there needs the same change here and in the rules below, which hold one x more than
// there are columns, for the right edge.
const char* const kHeads[][2] = {{"階", nullptr},         {"部屋", "No"},     {"部屋名称", nullptr}, {"床面積", nullptr},
                                 {"周長", nullptr},       {"壁面積", nullptr}, {"部屋数", nullptr},   {"床＝Ｆ", "㎡"},
                                 {"巾木＝Ｂ", "ｍ"},      {"廻縁＝M", "ｍ"},   {"壁＝Ｗ", "㎡"},      {"天井＝Ｃ", "㎡"},
                                 {"床", "Ｆ/Ｆ"},          {"巾木", "Ｂ/Ｆ"},   {"廻縁", "M/Ｆ"},      {"壁", "Ｗ/Ｆ"},
                                 {"天井", "Ｃ/Ｆ"}};
// The rules between the columns.
const int kRules[] = {0, 395, 880, 3230, 4293, 5356, 6419, 7000, 8253, 9316, 10379, 11442, 12472, 13110, 13748, 14386, 15024, 15661};
constexpr int kHeaderHeight = 1430;
constexpr int kDetailHeight = 283;
// 30 rows of 283 below a heading of 1430 need a height of 9920. detailFormat always fills a page
// up to this count, so raising it also requires room on the short side of the paper.
constexpr int kRowsPerPage = 30;

} // namespace

// Only builds controls. Most texts start empty and are set by name during the run, and LineLast
// changes weight and visibility from row to row.
Layout apPrintSHikaku()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintSHikaku"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(650, 1049, 0, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), kHeaderHeight)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3500, 240, QStringLiteral("（仕上　仕上部屋別数量比較表）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 850, 220, 10772, 283, QString(), Align::Center)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 11732, 425, 1629, 240)
        .font(font(10))
        .field(QStringLiteral("Hedページ"), 13950, 425, 1063, 270)
        .font(font(9))
        .label(QStringLiteral("Hed内外"), 0, 435, 4290, 240, QString())
        .font(font(8))
        .label(QStringLiteral("Label56"), 7157, 720, 5315, 200, QStringLiteral("部　位　別　数　量"), Align::Center)
        .label(QStringLiteral("Label57"), 12472, 720, 3189, 200, QStringLiteral("床数量当り部位別数量"), Align::Center);
    for (size_t i = 0; i < std::size(kColumns); ++i) {
        const Column& c = kColumns[i];
        b.label(QString::fromUtf8(c.head1), c.left, 992, c.width, 200, QString::fromUtf8(kHeads[i][0]), Align::Center);
        if (c.head2)
            b.label(QString::fromUtf8(c.head2), c.left, 1205, c.width, 200, QString::fromUtf8(kHeads[i][1]), Align::Center);
    }
    b.line(QStringLiteral("HLineTop"), 0, 680, 15661, 680)
        .line(QStringLiteral("HLineMid"), 7000, 950, 15661, 950)
        .line(QStringLiteral("HLineBottom"), 0, kHeaderHeight, 15661, kHeaderHeight);
    for (size_t i = 0; i < std::size(kRules); ++i) {
        const int x = kRules[i];
        // The two groups' captions span their columns: inner rules start below them.
        const bool inner = (x > 7000 && x < 12472) || (x > 12472 && x < 15661);
        // The rule at 8253 starts at 950, under the group caption. Those at 7000, 12472 and 15661
        // border the groups and start at 680.
        b.line(QStringLiteral("HLine%1").arg(i + 1), x, inner ? 950 : 680, x, kHeaderHeight);
    }

    b.section(SectionKind::Detail, QStringLiteral("Detail"), kDetailHeight);
    for (const Column& c : kColumns) {
        const bool name = QLatin1String(c.field) == QLatin1String("fld部屋名称");
        b.font(font(name ? 9 : 8)).field(QString::fromUtf8(c.field), c.left, 45, c.width, 200, QString(), c.align);
    }
    for (size_t i = 0; i < std::size(kRules); ++i)
        b.line(QStringLiteral("DLine%1").arg(i + 1), kRules[i], 0, kRules[i], kDetailHeight);
    b.line(QStringLiteral("LineLast"), 0, kDetailHeight, 15661, kDetailHeight);
    // Has no height, but is needed: format() closes the CSV file when this section comes up after
    // the end of the data.
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

// The map of the CSV form: the class name, the two captions and the two
// heading rows once per class, then a line per table row.
class clsPrintSHikaku::CsvMap : public PrintCsvOut::CsvMap {
public:
    using PrintCsvOut::CsvMap::CsvMap;

protected:
    // A null name still takes up a column, which keeps all rows aligned. In the second row nine
    // blanks put Label56 in column 10, the middle of the part quantities (8 to 12), and four more
    // put Label57 in column 15, the middle of the ratios (13 to 17).
    void RegisterItems(platform::report::CsvWriter& w) override
    {
        const QString ph = QStringLiteral("PageHeader");
        auto rowOf = [&](const QString& section, int rowNo, const std::vector<const char*>& cells) {
            int col = 1;
            for (const char* c : cells)
                w.addItem(rowNo, col, section, c ? QString::fromUtf8(c) : QString());
        };
        rowOf(ph, 1, {"Hed内外"});
        rowOf(ph, 2, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Label56", nullptr,
                      nullptr, nullptr, nullptr, "Label57", nullptr, nullptr});
        std::vector<const char*> heads, units, fields;
        for (const Column& c : kColumns) {
            heads.push_back(c.head1);
            units.push_back(c.head2);
            fields.push_back(c.field);
        }
        rowOf(ph, 3, heads);
        rowOf(ph, 4, units);
        rowOf(QStringLiteral("Detail"), 1, fields);
    }
};

clsPrintSHikaku::clsPrintSHikaku(mdlACT::RunContext& ctx, const Args& args, std::vector<Row> rows,
                                 QHash<QString, QString> classNames, reports::PartFamilies families, platform::Messages& box)
    : ReportHandler(ctx), args_(args), rows_(std::move(rows)), classNames_(std::move(classNames)),
      families_(std::move(families)), box_(box)
{
}

// Splits floors into three groups: GG, ZZ and all the rest. Passing from one group to another ends
// the page like a change of class, while going from one ordinary floor to the next only brings a
// subtotal.
QString clsPrintSHikaku::floorKind(const QString& floor)
{
    const QString f = mdlACT::RTrimSpace(floor);
    return f == QStringLiteral("GG") ? QStringLiteral("1") : f == QStringLiteral("ZZ") ? QStringLiteral("2") : QStringLiteral("0");
}

// Resets flags and sums, so that nothing pending from an earlier run can print a total here. The
// CSV object is created before anything else asks IsCsvOut(), and the class key held in the
// context is cleared so that the first heading counts as new.
void clsPrintSHikaku::initialize(Report& r)
{
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
    PrnPageCount = 0;
    rowNo_ = 0;
    sameFloor_ = subPending_ = totalPending_ = classBreak_ = blankRow_ = detailEnd_ = dataEnd_ = false;
    sub_ = total_ = Sums{};
    csv_ = std::make_unique<CsvMap>(ctx_, box_);
    csv_->ClrCsvErr();
    if (csv_->IsCsvOut()) {
        firstHeader_ = true;
        prevDetailEnd_ = false;
        ctx_.CsvBreakKey.reset();
        csv_->CsvItemSet(r.layout());
    }
}

void clsPrintSHikaku::reportStart(Report& r)
{
    ended_ = false;
    PrnPageCount = 0;
    page_ = mdlACT::FirstPageNumber(ctx_, args_.startPage);
    next_ = 0;
    // Loads the keys of the first room. roomLine collects rows for as long as they match these
    // keys, so they must describe the row at next_ before the first detail is formatted.
    if (const Row* first = current()) {
        kind_ = floorKind(first->floor);
        prevFloor_ = first->floor;
        prevClass_ = first->siageKbn;
        prevRoom_ = first->roomNo;
    }
    QString caption = args_.floorMode == 1 ? QString() : args_.floorMode == 2 ? QStringLiteral("ﾀｲﾌﾟ") : QStringLiteral("階");
    // The type take-off overrides whatever floorMode chose above.
    if (args_.typeKbn == 1)
        caption = QStringLiteral("ﾀｲﾌﾟ");
    r.layout().setText(QStringLiteral("Lbl階"), caption);
    dataEnd_ = false;
}

// Acts only on printer output. The report is finished through endOnce before it is cancelled, and
// as ended_ is then set, a later close or end event does not repeat that work.
bool clsPrintSHikaku::cancelWhilePrinting(Report& r)
{
    if (ctx_.PrnOutFlg != 1 || ctx_.PrnCancelFlg != 1)
        return false;
    ctx_.PrnAbortFlg = -1;
    endOnce(r);
    r.cancel();
    return true;
}

void clsPrintSHikaku::format(Report& r, Section& s)
{
    if (s.kind == SectionKind::PageHeader) {
        // The heading goes to the CSV directly after its texts are set, as printed() needs the
        // classKey_ that headFormat has just determined.
        headFormat(r);
        printed(r, s);
    }
    else if (s.kind == SectionKind::Detail)
        detailFormat(r, s);
    else if (s.kind == SectionKind::PageFooter && csv_ && csv_->IsCsvOut() && IsDataEnd())
        csv_->CsvClose();
}

void clsPrintSHikaku::pageEnd(Report& r)
{
    ReportHandler::pageEnd(r);
    ++PrnPageCount;
}

void clsPrintSHikaku::headFormat(Report& r)
{
    if (cancelWhilePrinting(r))
        return;
    Layout& l = r.layout();
    l.setText(QStringLiteral("Hedタイトル"), QStringLiteral(" ***") + args_.title + QStringLiteral("*** "));
    l.setText(QStringLiteral("Hed日付"), args_.date);
    // Padded to four places, so page 7 reads "PAGE-   7". Of a longer number only the last four
    // digits remain.
    l.setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-") + QString::number(page_).rightJustified(4, QLatin1Char(' ')).right(4));
    ++page_;
    // After roomLine, current() is already the first row of the next room. While a subtotal or
    // total waits, this page still belongs to the old class, so its name is kept until both are
    // written.
    if (const Row* row = current(); row && !subPending_ && !totalPending_) {
        classKey_ = classNames_.value(QString::number(row->siageKbn));
        l.setText(QStringLiteral("Hed内外"), classKey_);
    }
    // Makes the first room line of each page show its floor again, even when the floor continues
    // from the page before.
    sameFloor_ = false;
    detailEnd_ = false;
}

void clsPrintSHikaku::clearDetail(Layout& l)
{
    for (const Column& c : kColumns)
        l.setText(QString::fromUtf8(c.field), QString());
}

// Every part is divided by the floor quantity, so the first ratio is 1.00 whenever there is one. A
// floor quantity of zero gives "0.00" in all five columns and keeps ratio() from dividing by zero.
void clsPrintSHikaku::ratios(Layout& l, const std::array<Currency, kCols>& parts)
{
    for (int c = 0; c < kCols; ++c)
        l.setText(QString::fromUtf8(kRatioFields[c]),
                  parts[F].scaled == 0 ? QStringLiteral("0.00") : amountText(ratio(parts[size_t(c)], parts[F])));
}

// Consumes all rows of one room, writes its line, adds it to the subtotal and then looks at the
// following row to decide what comes next. The prev keys always describe the row at next_, so at
// least one row is consumed on each call.
void clsPrintSHikaku::roomLine(Layout& l)
{
    std::array<Currency, kCols> parts{};
    QString floorText;
    const Row* first = current();
    if (!first)
        return;
    Currency area, perimeter, wall;
    int n = 1;
    bool counted = false;
    while (const Row* row = current()) {
        if (row->roomNo != prevRoom_ || row->siageKbn != prevClass_ || row->floor != prevFloor_)
            break;
        // An item counts only with 資料有無 "1" and a part code that belongs to a family. Other items
        // still move next_ on, and a room with none that count prints 0.00 in its part columns.
        if (row->siryo.trimmed() == QStringLiteral("1"))
            if (const auto f = families_.tableFamily(row->partCode))
                parts[size_t(columnOf(*f))] = parts[size_t(columnOf(*f))] + amountOf(row->quantity);
        const QString kind = mdlACT::RTrimSpace(row->floor);
        if (!sameFloor_ && kind != QStringLiteral("GG") && kind != QStringLiteral("ZZ"))
            floorText = row->floor;
        // The areas and counts are room values repeated on every item row. They are taken from the
        // first row only, or they would grow with the number of items.
        if (!counted) {
            area = amountOf(row->floorArea);
            perimeter = amountOf(row->perimeter);
            wall = amountOf(row->wallArea);
            if (args_.typeKbn != 0)
                n = countOf(row->typeCount);
            else if (args_.floorMode != 2)
                n = countOf(row->roomCount);
            else {
                // With floorMode 2 the two counts are multiplied: 2 places in a type that occurs 3
                // times give n = 6. A type count of 0 or Null leaves n at the room count.
                n = countOf(row->roomCount);
                const Value t = row->typeCount;
                const int types = t.isNumeric() ? int(t.toInt()) : mdlACT::LeadingDigits(text(t));
                if (types != 0)
                    n *= types;
            }
            counted = true;
        }
        l.setText(QStringLiteral("fld部屋No"), row->roomNo);
        l.setText(QStringLiteral("fld部屋名称"), row->roomName);
        ++next_;
    }
    l.setText(QStringLiteral("fld階"), floorText);
    l.setText(QStringLiteral("fld部屋床面積"), amountText(area));
    l.setText(QStringLiteral("fld部屋周長"), amountText(perimeter));
    l.setText(QStringLiteral("fld部屋壁面積"), amountText(wall));
    l.setText(QStringLiteral("fld部屋数"), QString::number(n));
    std::array<Currency, kCols> times{};
    for (int c = 0; c < kCols; ++c) {
        l.setText(QString::fromUtf8(kPartFields[c]), amountText(parts[size_t(c)]));
        // The line prints the quantity of a single room, while subtotal and ratios use it times n:
        // 12.50 with n = 6 prints 12.50 and adds 75.00. The three area sums take the printed value
        // once.
        times[size_t(c)] = Currency::fromScaled(parts[size_t(c)].scaled * n);
    }
    sub_.area = sub_.area + area;
    sub_.perimeter = sub_.perimeter + perimeter;
    sub_.wall = sub_.wall + wall;
    sub_.count += n;
    for (int c = 0; c < kCols; ++c)
        sub_.parts[size_t(c)] = sub_.parts[size_t(c)] + times[size_t(c)];
    ratios(l, times);

    // Look ahead at the next room.
    const Row* next = current();
    // The last room closes everything: subtotal, total and group.
    if (!next) {
        subPending_ = totalPending_ = classBreak_ = true;
        return;
    }
    if (next->floor == prevFloor_) {
        sameFloor_ = true;
    } else {
        sameFloor_ = false;
        subPending_ = true;
    }
    if (floorKind(next->floor) != kind_)
        classBreak_ = subPending_ = totalPending_ = true;
    // A change of floor group has priority over a change of class, and only it needs a new kind_.
    // Either one sets all three flags, so subtotal and total are written before the page is ended.
    if (classBreak_)
        kind_ = floorKind(next->floor);
    else if (next->siageKbn != prevClass_)
        classBreak_ = subPending_ = totalPending_ = true;
    prevFloor_ = next->floor;
    prevClass_ = next->siageKbn;
    prevRoom_ = next->roomNo;
}

void clsPrintSHikaku::sumLine(Layout& l, const QString& name, Sums& sums)
{
    l.setText(QStringLiteral("fld部屋名称"), name);
    l.setText(QStringLiteral("fld部屋床面積"), amountText(sums.area));
    l.setText(QStringLiteral("fld部屋周長"), amountText(sums.perimeter));
    l.setText(QStringLiteral("fld部屋壁面積"), amountText(sums.wall));
    l.setText(QStringLiteral("fld部屋数"), QString::number(sums.count));
    for (int c = 0; c < kCols; ++c)
        l.setText(QString::fromUtf8(kPartFields[c]), amountText(sums.parts[size_t(c)]));
    ratios(l, sums.parts);
}

// Produces exactly one table row per call and asks for another through repeatDetail(). The order
// of the branches is the order on paper: room lines, subtotal, ruled blank row, total, ruled blank
// row, then empty rows to the foot of the page.
void clsPrintSHikaku::detailFormat(Report& r, Section& s)
{
    s.newPageAfter = false;
    Layout& l = r.layout();
    clearDetail(l);
    // Reached after a full page with no rows and no totals left, since a waiting total would have
    // set rowNo_ back to 0. Returning without repeatDetail() is what ends the report.
    if (rowNo_ >= kRowsPerPage && !current())
        return; // the report is complete
    if (cancelWhilePrinting(r))
        return;
    ++rowNo_;
    auto& last = l.control(QStringLiteral("LineLast"));
    last.weight = LineWeight::Thin;
    last.visible = true;
    if (detailEnd_) {
        last.visible = false;
    } else if (blankRow_) {
        last.weight = LineWeight::Heavy;
        blankRow_ = false;
    } else if (subPending_) {
        last.visible = false;
        // A subtotal is not placed on row 30, because the ruled blank row after it must fit on the
        // same page. Row 30 then stays empty, the flag stays set and the subtotal opens the next
        // page. The total follows the same rule.
        if (rowNo_ < kRowsPerPage) {
            sumLine(l, QStringLiteral("      小   計"), sub_);
            // The total is built from subtotals, not from rooms, so sub_ must be added before it
            // is cleared.
            for (int c = 0; c < kCols; ++c)
                total_.parts[size_t(c)] = total_.parts[size_t(c)] + sub_.parts[size_t(c)];
            total_.area = total_.area + sub_.area;
            total_.perimeter = total_.perimeter + sub_.perimeter;
            total_.wall = total_.wall + sub_.wall;
            total_.count += sub_.count;
            sub_ = Sums{};
            subPending_ = false;
            blankRow_ = true;
        }
    } else if (totalPending_) {
        last.visible = false;
        if (rowNo_ < kRowsPerPage) {
            sumLine(l, QStringLiteral("      合   計"), total_);
            total_ = Sums{};
            totalPending_ = false;
            blankRow_ = true;
        }
    } else if (classBreak_) {
        // Subtotal and total are out by now. From here on detailEnd_ leaves the rows blank and
        // without a line until the next page heading clears it.
        last.visible = false;
        detailEnd_ = true;
        if (!current())
            dataEnd_ = true;
    } else if (!current()) {
        // an empty row
    } else {
        roomLine(l);
    }
    r.repeatDetail();
    if (rowNo_ >= kRowsPerPage) {
        last.visible = true;
        last.weight = LineWeight::Heavy;
        // Without waiting totals or rows no page is requested and rowNo_ stays at 30, which the
        // check at the top of this method takes as the end.
        if (subPending_ || totalPending_ || current()) {
            s.newPageAfter = true;
            rowNo_ = 0;
            // The break is done only once both totals are written. If one moves to the next page,
            // the flag must survive so that the page is still closed after it.
            if (!subPending_ && !totalPending_)
                classBreak_ = false;
        }
    }
}

void clsPrintSHikaku::printed(Report& r, const Section& s)
{
    if (!csv_ || !csv_->IsCsvOut())
        return;
    if (s.kind == SectionKind::PageHeader) {
        // The page header is formatted and placed at once (format()).
        if (firstHeader_) {
            csv_->ChkKeyBreak(classKey_, true);
            csv_->CsvOpen(FileNamePart(classKey_));
            csv_->CsvPut(QStringLiteral("PageHeader"));
            firstHeader_ = false;
        } else if (csv_->ChkKeyBreak(classKey_, false)) {
            csv_->CsvClose();
            csv_->CsvOpen(FileNamePart(classKey_));
            csv_->CsvPut(QStringLiteral("PageHeader"));
        }
    } else if (s.kind == SectionKind::Detail) {
        // The first empty row after the totals still goes out, as prevDetailEnd_ lags one row
        // behind. The rest of the page's filler rows are held back unless ChkKeyBreak reports a
        // change.
        if (csv_->ChkKeyBreak(classKey_, true) || !prevDetailEnd_)
            csv_->CsvPut(QStringLiteral("Detail"));
        prevDetailEnd_ = detailEnd_;
    }
    (void)r;
}

// Cancel, close and normal end all lead here, and ended_ lets only the first one through.
// reportStart clears it again for the next pass. PrnPageCount is handed on as it stands at that
// moment.
void clsPrintSHikaku::endOnce(Report& r)
{
    if (ended_)
        return;
    ended_ = true;
    ReportHandler::reportEnd(r);
    if (csv_ && csv_->IsCsvOut())
        csv_->CsvInit();
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(QStringLiteral("仕上部屋別数量比較表　印刷中"), PrnPageCount);
}

void clsPrintSHikaku::queryClose(Report& r)
{
    endOnce(r);
}

void clsPrintSHikaku::reportEnd(Report& r)
{
    endOnce(r);
}

void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& in)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    Args a;
    if (!ParseArgs(in, a, box))
        return;
    ctx.CsvFileName = a.csvFile;
    ctx.PrnOutFlg = a.printer ? 1 : 0;
    if (!QFileInfo::exists(a.workFile)) {
        box.msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation);
        return;
    }
    std::unique_ptr<platform::db::Connection> work;
    try {
        work = platform::db::Connection::open(app::JetSettings(a.workFile));
    } catch (const platform::Error&) {
        box.msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation);
        return;
    }
    std::vector<Row> rows;
    try {
        rows = ReadRows(*work, a);
    } catch (const platform::Error&) {
        box.msgBox(QStringLiteral("テーブルを開くことができません。"), platform::mb::Exclamation, QStringLiteral("PrintP_SHikaku"));
        return;
    }
    // With no rows the run ends silently, before any report is created.
    if (rows.empty())
        return;
    QHash<QString, QString> names;
    reports::PartFamilies families;
    // A failure here is shown but does not stop the run: the sheet is made with whichever of names
    // and families was not yet read left empty.
    try {
        names = ReadClassNames(*work);
        families = reports::PartFamilies::read(*work);
    } catch (const platform::Error&) {
        box.msgBox(QStringLiteral("テーブルを開くことができません。"), platform::mb::Exclamation, QStringLiteral("PrintP_SHikaku"));
    }
    // Everything the report needs is in memory by now, so the work file is not kept open during
    // preview or printing.
    work->close();
    // Cleared just before output, or a cancel left over from an earlier run would stop this one at
    // its first heading.
    ctx.PrnCancelFlg = 0;
    clsPrintSHikaku events(ctx, a, std::move(rows), std::move(names), families, box);
    Report report(apPrintSHikaku(), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
    if (ctx.CsvFileName.isEmpty() && ctx.IssikiFlg != 1 && ctx.PrnOutFlg == 1 && ctx.services)
        ctx.services->endPrintProgress();
}

} // namespace PrintSHikaku
