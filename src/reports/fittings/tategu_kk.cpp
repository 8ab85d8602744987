#include "reports/fittings/tategu_kk.h"

#include "app/workfile.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/userstore.h"
#include "reports/runtime/field_helpers.h"
#include "reports/runtime/print_csv_out.h"
#include "reports/runtime/view_text_ids.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

namespace PrintTateguKK {

using platform::Value;
using platform::report::Align;
using platform::report::Control;
using platform::report::Font;
using platform::report::Layout;
using platform::report::LayoutBuilder;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {


int kkNumber(const Value& v)
{
    if (v.isNull())
        return 0;
    if (v.isNumeric())
        return int(v.toInt());
    return mdlACT::LeadingDigits(v.toDisplayText());
}

// The count columns' left borders and the right edge (twips from the left
// margin): 22 columns from 1498 to 15874.
int kkColumnLeft(int k) // k from 1 to 23
{
    if (k == 1)
        return 1498;
    if (k == 23)
        return 15874;
    return 2159 + 652 * (k - 2);
}

constexpr int kSymbolRight = 850;
constexpr int kTotalRight = 1498;
constexpr int kRight = 15874;

// The shared text of a small count (0 to 999), else null.
const QString* kkSmallNum(int n)
{
    static const std::vector<QString> small = [] {
        std::vector<QString> v;
        for (int i = 0; i < 1000; ++i)
            v.push_back(QString::number(i));
        return v;
    }();
    return n >= 0 && n < int(small.size()) ? &small[size_t(n)] : nullptr;
}

// A count's text; the small counts of a grid's cells share their strings.
QString kkNum(int n)
{
    const QString* shared = kkSmallNum(n);
    return shared ? *shared : QString::number(n);
}

// The counts 0 to 999 as the CSV file holds them ("0" to "999" in
// quotes), made once: each cell's bytes and length in one flat record, read
// without a string's indirection.
struct KkQuotedCell {
    char bytes[6];
    char size;
};
const std::array<KkQuotedCell, 1000>& kkQuotedSmall()
{
    static const std::array<KkQuotedCell, 1000> small = [] {
        std::array<KkQuotedCell, 1000> v{};
        for (int i = 0; i < 1000; ++i) {
            const QByteArray cell = '"' + QByteArray::number(i) + '"';
            std::copy(cell.cbegin(), cell.cend(), v[size_t(i)].bytes);
            v[size_t(i)].size = char(cell.size());
        }
        return v;
    }();
    return small;
}

// A count as the CSV file holds it: a small count's shared cell, else
// `keep` made its cell.
Q_ALWAYS_INLINE QByteArrayView kkQuotedNum(const std::array<KkQuotedCell, 1000>& small, int n, QByteArray& keep)
{
    if (unsigned(n) < small.size())
        return QByteArrayView(small[size_t(n)].bytes, small[size_t(n)].size);
    platform::report::CsvWriter::quoteCell(QString::number(n), keep);
    return keep;
}

// The grid row of detail line `line` of a page (from 0), null on a filler line.
const GridRow* kkLineRow(const Grid& g, const PagePlan& p, int line)
{
    return line < p.rowCount ? &g.rows[size_t(p.firstRow + line)] : nullptr;
}

// The count a detail line shows in count column k of its side (from 1),
// none where the column has no count (or is past the grid's columns).
const std::optional<int>* kkLineCell(const GridRow& row, const PagePlan& p, int k)
{
    const size_t c = size_t((p.side - 1) * kColumnsPerSide + k - 1);
    return c < row.cells.size() && row.cells[c] ? &row.cells[c] : nullptr;
}

// The names of the side controls ("fld値1" to "fld値22" and the rest), made once.
struct KkNames {
    std::vector<QString> floor, count, value, total, weighted;
};
const KkNames& kkNames()
{
    static const KkNames names = [] {
        KkNames n;
        for (int i = 1; i <= kColumnsPerSide; ++i) {
            const QString k = QString::number(i);
            n.floor.push_back(QStringLiteral("fld階") + k);
            n.count.push_back(QStringLiteral("fldタイプ計") + k);
            n.value.push_back(QStringLiteral("fld値") + k);
            n.total.push_back(QStringLiteral("fld計") + k);
            n.weighted.push_back(QStringLiteral("fld合計") + k);
        }
        return n;
    }();
    return names;
}
QString kkNumOrEmpty(long long n) { return n == 0 ? QString() : QString::number(n); }


} // namespace

bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box)
{
    if (!mdlACT::TakeCommonArgs(in, 5, out, box))
        return false;
    out.naigai = mdlACT::LeadingDigits(in.cells[0]);
    out.siage = mdlACT::LeadingDigits(in.cells[1]);
    out.startPage = mdlACT::LeadingDigits(in.cells[2]);
    out.csvFile = in.cells[3].trimmed();
    out.typeFlag = in.cells[4].trimmed();
    return true;
}

QString NaigaiWord(const QString& code)
{
    if (code == QStringLiteral("0"))
        return QStringLiteral("内部");
    if (code == QStringLiteral("1"))
        return QStringLiteral("外部");
    if (code == QStringLiteral("2"))
        return QStringLiteral("共用");
    return QString();
}

QString Grid::heading(const GridRow& row) const
{
    QString h = NaigaiWord(code(row.naigai));
    auto add = [&h](const QHash<QString, QString>& names, const QString& code) {
        const auto it = names.constFind(code);
        if (it != names.constEnd())
            h += QStringLiteral(" ") + *it;
    };
    add(kubunNames, QString::number(row.siage));
    add(kamokuNames, code(row.kamoku));
    if (const auto n = mdlACT::WholeNumber(code(row.shukei)))
        add(shukeiNames, QStringLiteral("%1").arg(*n, 3, 10, QLatin1Char('0')));
    return h;
}

namespace {

// The setting of a work-file option; the fallback when the table or the
// row is missing (an older work file).
QString kkOption(platform::db::Connection& work, const QString& sql, const QString& fallback)
{
    try {
        auto rs = work.query(sql);
        return rs->eof() ? fallback : mdlACT::FieldText(rs->value(0)).trimmed();
    } catch (const platform::Error&) {
        return fallback;
    }
}

// A field's text trimmed (as QStringView::trimmed trims it): ASCII blanks
// and controls that are white space (tab to carriage return) are taken off
// in place, as codes and counts padded with blanks have them; an end at a
// character beyond ASCII goes through the call, which knows the other
// white space.
Q_ALWAYS_INLINE QStringView kkTrimmed(QStringView v)
{
    const char16_t* b = v.utf16();
    const char16_t* e = b + v.size();
    // Both ends printable ASCII (above the blank): nothing to take off.
    const auto printable = [](char16_t c) { return c > u' ' && c < 0x80; };
    if (b == e || (printable(*b) && printable(e[-1])))
        return v;
    // The blank and tab to carriage return, tested as one bit of a mask.
    const auto space = [](char16_t c) { return c <= u' ' && (0x100003E00ull >> c & 1) != 0; };
    while (b < e && space(*b))
        ++b;
    while (e > b && space(e[-1]))
        --e;
    if (b < e && (*b >= 0x80 || e[-1] >= 0x80))
        return QStringView(b, e).trimmed();
    return QStringView(b, e);
}

int kkNaigaiRank(QStringView code, Csv_Create::NaigaiOrder order)
{
    bool ok = false;
    const int whole = code.trimmed().toInt(&ok);
    const int n = ok ? whole : 9;
    if (order == Csv_Create::NaigaiOrder::Plain)
        return n;
    return n == 2 ? 0 : n == 1 ? 1 : 2 + n;
}

// A body's count: a whole number, else its leading digits. Short runs of
// digits, the usual form, are read without a conversion.
int kkCount(QStringView count)
{
    if (count.size() <= 9) {
        int n = 0;
        bool digits = true;
        for (const QChar c : count) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            n = n * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return n;
    }
    bool whole = false;
    const int asWhole = count.toInt(&whole);
    return whole ? asWhole : mdlACT::LeadingDigits(count.toString());
}

QHash<QString, QString> kkNames(platform::db::Connection& work, const QString& sql, bool wholeCode)
{
    QHash<QString, QString> out;
    for (auto rs = work.query(sql); !rs->eof(); rs->moveNext()) {
        QString code = mdlACT::FieldText(rs->value(0)).trimmed();
        if (wholeCode)
            code = QString::number(mdlACT::WholeNumber(code).value_or(0));
        if (!out.contains(code))
            out.insert(code, mdlACT::RTrimSpace(mdlACT::FieldText(rs->value(1))));
    }
    return out;
}

} // namespace

Grid ReadGrid(platform::db::Connection& work, const Args& a, Csv_Create::NaigaiSort sort)
{
    Grid g;
    const int coexist =
        mdlACT::WholeNumber(kkOption(work, QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"),
                         QStringLiteral("0")))
            .value_or(0);
    if (coexist == 0)
        g.typeColumns = kkOption(work, QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４"), QString()) == QStringLiteral("2");
    else
        g.typeColumns = a.typeFlag != QStringLiteral("0");

    // The columns, and for types the column of each type code.
    QHash<QString, int> typeColumn;
    if (g.typeColumns) {
        QHash<int, QString> typeNames;
        for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM ﾀｲﾌﾟ名称")); !rs->eof(); rs->moveNext())
            if (const auto n = mdlACT::WholeNumber(mdlACT::FieldText(rs->value(0))); n && !typeNames.contains(*n))
                typeNames.insert(*n, mdlACT::RTrimSpace(mdlACT::FieldText(rs->value(1))));
        for (auto rs = work.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番, 枝番"));
             !rs->eof(); rs->moveNext()) {
            const auto nameCode = mdlACT::WholeNumber(mdlACT::FieldText(rs->value(1)));
            const QString code = mdlACT::FieldText(rs->value(0)).trimmed();
            if (!nameCode || !typeNames.contains(*nameCode) || code.isEmpty() || typeColumn.contains(code))
                continue;
            typeColumn.insert(code, int(g.columns.size()));
            g.columns.push_back({typeNames.value(*nameCode), mdlACT::WholeNumber(mdlACT::FieldText(rs->value(2))).value_or(1)});
        }
    } else {
        auto rs = work.query(QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12 ORDER BY 連番, 枝番"));
        if (rs->eof())
            return g; // no floor make-up: no columns can be formed
        const QString under = mdlACT::FieldText(rs->value(0)).trimmed();
        const QString general = mdlACT::FieldText(rs->value(1)).trimmed();
        const QString ph = mdlACT::FieldText(rs->value(2)).trimmed();
        if (under.startsWith(u'B'))
            for (int n = mdlACT::LeadingDigits(under.mid(1)); n >= 1; --n)
                g.columns.push_back({QStringLiteral("B%1").arg(n), 0});
        for (int n = 1, last = mdlACT::WholeNumber(general).value_or(0); n <= last; ++n)
            g.columns.push_back({QStringLiteral("%1階").arg(n), 0});
        if (ph.startsWith(u'P'))
            for (int n = 1, last = mdlACT::LeadingDigits(ph.mid(1)); n <= last; ++n)
                g.columns.push_back({QStringLiteral("P%1").arg(n), 0});
    }
    if (g.columns.empty())
        return g;
    QHash<QString, int> floorColumn;
    for (int i = 0; i < int(g.columns.size()); ++i)
        if (!floorColumn.contains(g.columns[size_t(i)].title))
            floorColumn.insert(g.columns[size_t(i)].title, i);

    // The bodies counted into their rows. The fields are read as views of
    // the stored texts; each distinct code becomes a string once. Each body
    // is kept as a small record (its group by the codes' numbers, its
    // symbol's characters in one buffer, its column and count); the records
    // are put in the report's order and the runs of one group and symbol
    // made rows, their counts added.
    const QString table = g.typeColumns && coexist != 0 ? QStringLiteral("O_建具拾1TYPE") : QStringLiteral("O_建具拾１");
    // A body without a symbol (Null or blank) is left out by the loop, so
    // the statement takes every row.
    auto rs = work.query(QStringLiteral("SELECT 建具記号, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 本体科目コード, 本体集計コード, 内外, 本体個所 FROM %1").arg(table));
    reports::ViewTextIds texts;
    struct Body {
        // The inside/outside rank, the finish class, the cost item's and
        // the summary code's text numbers.
        std::array<int, 4> group;
        int naigai;      // the text number of the inside/outside code
        int symbolAt;    // the symbol's characters in `symbols`
        int symbolSize;
        quint64 prefix;  // the symbol's first four characters packed (a shorter one first)
        int column;
        int qty;
    };
    std::vector<Body> bodies;
    // The symbols' characters, where the rows' symbols are viewed.
    auto symbolStore = std::make_shared<std::u16string>();
    std::u16string& symbols = *symbolStore;
    // The column of each stored floor text, found once per distinct text.
    reports::ViewTextIds floors;
    std::vector<int> columnOfFloor;
    reports::LastTextId lastFloor, lastKamoku, lastShukei, lastNaigai;
    std::vector<std::optional<int>> rankOfText; // the inside/outside rank by text number, once known
    const QString wantedNaigai = a.naigai != 0 ? QString::number(a.naigai - 1) : QString();
    auto prefix = [](QStringView t) {
        quint64 p = 0;
        for (qsizetype i = 0; i < 4; ++i)
            p = p << 16 | (i < t.size() ? t[i].unicode() : 0u);
        return p;
    };
    // The text fields of a row, read in one call: the symbol, the floor,
    // the cost item's and the summary code, the inside/outside code and the
    // count; with the finish class too while the rows before did not hold
    // it as a number (most often Null: seen as an empty text in the same call).
    static constexpr std::array<int, 7> kTextFields{0, 2, 3, 4, 5, 6, 1};
    std::array<QStringView, kTextFields.size()> field;
    bool siageViewed = true;
    for (; !rs->eof(); rs->moveNext()) {
        const std::span<const int> fields(kTextFields.data(), siageViewed ? 7 : 6);
        rs->textViews(fields, field);
        const QStringView symbol = kkTrimmed(field[0]);
        if (symbol.isEmpty())
            continue;
        // The finish class: a whole-number field's number; a Null or an
        // empty text (no text to show) 0 without its value made; else its
        // value read.
        std::int64_t number = 0;
        int siage = 0;
        if (siageViewed) {
            if (!field[6].isEmpty()) {
                const bool whole = rs->numberAt(1, number);
                siage = whole ? int(number) : kkNumber(rs->value(1));
                siageViewed = !whole;
            }
        } else if (rs->numberAt(1, number)) {
            siage = int(number);
        } else {
            siage = rs->textView(1).isEmpty() ? 0 : kkNumber(rs->value(1));
            siageViewed = true;
        }
        // The inside/outside code: one blank is 共用 ("2"); Null (nothing
        // chosen) is inside.
        QStringView naigai = kkTrimmed(field[4]);
        if (naigai.isEmpty())
            naigai = rs->value(5).isNull() ? u"0" : u"2";
        if (a.naigai != 0 && naigai != wantedNaigai)
            continue;
        if (a.siage != 0 && siage != a.siage)
            continue;
        const QStringView floor = kkTrimmed(field[1]);
        if (floor.isEmpty())
            continue;
        const int floorId = lastFloor.id(floors, floor);
        if (size_t(floorId) == columnOfFloor.size()) {
            const QString& text = floors.text(floorId);
            int at = -1;
            if (g.typeColumns) {
                at = typeColumn.value(text, -1);
            } else {
                const auto n = mdlACT::WholeNumber(text);
                at = floorColumn.value(n ? QStringLiteral("%1階").arg(*n) : text, -1);
            }
            columnOfFloor.push_back(at);
        }
        const int column = columnOfFloor[size_t(floorId)];
        if (column < 0)
            continue; // a floor or type without a column: in no cell and no total
        const int naigaiId = lastNaigai.id(texts, naigai);
        if (size_t(naigaiId) >= rankOfText.size())
            rankOfText.resize(size_t(naigaiId) + 1);
        std::optional<int>& rankOf = rankOfText[size_t(naigaiId)];
        if (!rankOf)
            rankOf = kkNaigaiRank(naigai, sort.order);
        const int rank = *rankOf;
        const QStringView count = kkTrimmed(field[5]);
        const int qty = count.isEmpty() ? 1 : kkCount(count);
        bodies.push_back({{rank, siage, lastKamoku.id(texts, kkTrimmed(field[2])), lastShukei.id(texts, kkTrimmed(field[3]))},
                          naigaiId,
                          int(symbols.size()),
                          int(symbol.size()),
                          prefix(symbol),
                          column,
                          qty});
        symbols.append(reinterpret_cast<const char16_t*>(symbol.utf16()), size_t(symbol.size()));
    }
    // In the order of the inside/outside rank, finish class, then the cost
    // item's, summary code's and symbol's texts; the bodies of one row in
    // the order read. The code texts are ranked once; the symbols are
    // compared by their packed first characters, then, on a tie, whole.
    std::vector<int> textRank(size_t(texts.size()));
    {
        std::vector<int> byText(textRank.size());
        for (size_t i = 0; i < byText.size(); ++i)
            byText[i] = int(i);
        std::sort(byText.begin(), byText.end(), [&texts](int x, int y) { return texts.text(x) < texts.text(y); });
        for (size_t i = 0; i < byText.size(); ++i)
            textRank[size_t(byText[i])] = int(i);
    }
    // The bodies put in order by their keys: the group (the rank and the
    // finish class, then the two code ranks) made a number by its place
    // among the groups present, the symbol's packed first characters and
    // the body's place in the read. The groups are few and ranked once;
    // the keys are ordered by a stable radix sort (its passes over bytes
    // every key shares left out: for plain symbols the low bytes of four
    // characters and of the group number), then each run of one group and
    // packed start put in the order of the whole symbols.
    auto ordered = [](int x, int y) { return quint64(quint32(x) ^ 0x80000000u) << 32 | (quint32(y) ^ 0x80000000u); };
    struct Group {
        quint64 high, low;
        bool operator==(const Group&) const = default;
        bool operator<(const Group& o) const { return high != o.high ? high < o.high : low < o.low; }
    };
    std::vector<Group> groups; // the distinct groups, as first met
    std::vector<quint32> groupOf(bodies.size());
    {
        size_t capacity = 16;
        while (capacity < 2 * bodies.size())
            capacity *= 2;
        std::vector<int> places(capacity, -1); // open addressing into `groups`
        int last = -1;
        for (size_t i = 0; i < bodies.size(); ++i) {
            const Body& b = bodies[i];
            const Group key{ordered(b.group[0], b.group[1]), ordered(textRank[size_t(b.group[2])], textRank[size_t(b.group[3])])};
            if (last < 0 || !(groups[size_t(last)] == key)) {
                size_t at = (size_t((key.high * 0x9E3779B97F4A7C15ull) ^ (key.low * 0xC2B2AE3D27D4EB4Full)) >> 7) & (capacity - 1);
                while (places[at] >= 0 && !(groups[size_t(places[at])] == key))
                    at = (at + 1) & (capacity - 1);
                if (places[at] < 0) {
                    places[at] = int(groups.size());
                    groups.push_back(key);
                }
                last = places[at];
            }
            groupOf[i] = quint32(last);
        }
        std::vector<quint32> byGroup(groups.size());
        for (size_t i = 0; i < byGroup.size(); ++i)
            byGroup[i] = quint32(i);
        std::sort(byGroup.begin(), byGroup.end(), [&groups](quint32 x, quint32 y) { return groups[x] < groups[y]; });
        std::vector<quint32> rankOfGroup(groups.size());
        for (size_t i = 0; i < byGroup.size(); ++i)
            rankOfGroup[byGroup[i]] = quint32(i);
        for (quint32& gr : groupOf)
            gr = rankOfGroup[gr];
    }
    struct Key {
        quint64 prefix;
        quint32 group; // the group's rank
        quint32 at;
    };
    std::vector<Key> order(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i)
        order[i] = {bodies[i].prefix, groupOf[i], quint32(i)};
    {
        // Least significant byte first: the prefix's 8 bytes, then those of
        // the group's rank its largest needs.
        int kBytes = 9;
        while (kBytes < 12 && groups.size() > (size_t(1) << (8 * (kBytes - 8))))
            ++kBytes;
        auto byteOf = [](const Key& k, int d) {
            return d < 8 ? unsigned((k.prefix >> (8 * d)) & 0xff) : unsigned((k.group >> (8 * (d - 8))) & 0xff);
        };
        std::vector<std::array<quint32, 256>> counts(static_cast<size_t>(kBytes));
        for (auto& c : counts)
            c.fill(0);
        for (const Key& k : order)
            for (int d = 0; d < kBytes; ++d)
                ++counts[size_t(d)][byteOf(k, d)];
        std::vector<Key> spare(order.size());
        for (int d = 0; d < kBytes; ++d) {
            std::array<quint32, 256>& c = counts[size_t(d)];
            if (order.empty() || c[byteOf(order.front(), d)] == order.size())
                continue; // one byte for every key: nothing moves
            quint32 sum = 0;
            for (quint32& n : c)
                sum += std::exchange(n, sum);
            for (const Key& k : order)
                spare[c[byteOf(k, d)]++] = k;
            order.swap(spare);
        }
    }
    auto symbolOf = [&](const Key& k) {
        const Body& b = bodies[size_t(k.at)];
        return QStringView(symbols.data() + b.symbolAt, b.symbolSize);
    };
    for (size_t i = 0; i < order.size();) {
        size_t end = i + 1;
        while (end < order.size() && order[end].group == order[i].group && order[end].prefix == order[i].prefix)
            ++end;
        // Equal starts: the whole symbols decide, the read order on a tie
        // (a few keys moved in place, a longer run by a stable sort).
        const auto before = [&](const Key& x, const Key& y) { return symbolOf(x).compare(symbolOf(y)) < 0; };
        if (end - i > 16) {
            std::stable_sort(order.begin() + qsizetype(i), order.begin() + qsizetype(end), before);
        } else {
            for (size_t j = i + 1; j < end; ++j)
                for (size_t k = j; k > i && before(order[k], order[k - 1]); --k)
                    std::swap(order[k], order[k - 1]);
        }
        i = end;
    }
    auto sameRow = [&](const Key& x, const Key& y) {
        return x.group == y.group && x.prefix == y.prefix && symbolOf(x) == symbolOf(y);
    };
    // The rows' cells in one store, each row's columns in turn.
    auto store = std::make_shared<std::vector<std::optional<int>>>();
    const size_t width = g.columns.size();
    // The rows counted first: the store is sized (emptied) once.
    size_t rowCount = 0;
    for (size_t i = 0; i < order.size(); ++i)
        rowCount += i == 0 || !sameRow(order[i], order[i - 1]) ? 1 : 0;
    g.rows.reserve(rowCount);
    store->resize(rowCount * width);
    for (size_t i = 0; i < order.size();) {
        const Key& firstKey = order[i];
        const Body& first = bodies[size_t(firstKey.at)];
        GridRow row{first.naigai, first.group[1], first.group[2], first.group[3], symbolOf(firstKey), 0, {}};
        const size_t at = g.rows.size() * width;
        for (; i < order.size() && sameRow(order[i], firstKey); ++i) {
            const Body& b = bodies[size_t(order[i].at)];
            auto& cell = (*store)[at + size_t(b.column)];
            cell = cell.value_or(0) + b.qty; // two bodies of one cell add up
            row.total += b.qty;
        }
        g.rows.push_back(std::move(row));
    }
    for (size_t r = 0; r < g.rows.size(); ++r)
        g.rows[r].cells = std::span<const std::optional<int>>(store->data() + r * width, width);
    g.cellStore = std::move(store);
    g.symbolStore = std::move(symbolStore);
    g.codes.reserve(size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        g.codes.push_back(texts.text(i));
    if (g.rows.empty())
        return g;
    g.kamokuNames = kkNames(work, QStringLiteral("SELECT DISTINCT 分類2, 分類名称 FROM 科目名称"), false);
    g.shukeiNames = kkNames(work, QStringLiteral("SELECT DISTINCT 分類3, 分類名称 FROM 集計名称"), false);
    g.kubunNames = kkNames(work, QStringLiteral("SELECT 分類3, 分類名称 FROM 区分名称 ORDER BY 分類3"), true);
    return g;
}

std::vector<PagePlan> PlanPages(const Grid& grid)
{
    std::vector<PagePlan> out;
    const int sides = std::max(1, int((grid.columns.size() + kColumnsPerSide - 1) / kColumnsPerSide));
    const int n = int(grid.rows.size());
    out.reserve(size_t((n + kRowsPerPage - 1) / kRowsPerPage * sides)); // without groups ending early
    for (int first = 0; first < n;) {
        int end = first + 1;
        while (end < n && grid.rows[size_t(end)].sameGroup(grid.rows[size_t(first)]))
            ++end;
        for (int at = first; at < end; at += kRowsPerPage) {
            PagePlan p;
            p.firstRow = at;
            p.rowCount = std::min(kRowsPerPage, end - at);
            p.sides = sides;
            p.groupEnds = at + p.rowCount == end;
            p.groupFirstRow = first;
            p.firstRowPage = at == 0;
            for (int s = 1; s <= sides; ++s) {
                p.side = s;
                out.push_back(p);
            }
        }
        first = end;
    }
    return out;
}

QString PageText(int page) { return QStringLiteral("PAGE-") + QString::number(page).rightJustified(4, u' '); }
QString SideText(int side) { return QStringLiteral("SIDE-") + QString::number(side).rightJustified(3, u' '); }

platform::report::Layout apPrintTateguKK(bool typeColumns)
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    const double titleSize = typeColumns ? 7 : 8.5;
    LayoutBuilder b(QStringLiteral("apPrintTateguKK"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(624, 1049, 0, 0);

    // Page header: the report's name, title, date, page and side, the group
    // heading, the column titles and (type columns) the type counts.
    // The header's column rules reach its bottom edge and join those of
    // the first row.
    const int headBottom = typeColumns ? 1295 : 1005;
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), headBottom)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 0, 0, 3495, 240,
               typeColumns ? QStringLiteral("（仕上　建具ﾀｲﾌﾟ別集計表）") : QStringLiteral("（仕上　建具階別集計表）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 660, 180, 10771, 270, {}, Align::Center)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 11760, 270, 1590, 270)
        .field(QStringLiteral("Hedページ"), 13606, 283, 992, 270)
        .field(QStringLiteral("Hedサイド"), 15024, 283, 850, 270)
        .label(QStringLiteral("Hed内外"), 0, 425, 11409, 240, {})
        .font(font(typeColumns ? 7 : 7.5))
        .label(QStringLiteral("Lbl建具記号"), 0, 730, kSymbolRight, 240, QStringLiteral("建具記号"), Align::Center)
        .font(font(titleSize))
        .label(QStringLiteral("fld建具計"), 855, 730, kTotalRight - 855, 240, {}, Align::Center);
    b.family(1, kColumnsPerSide, [&](LayoutBuilder& lb, int k) {
        lb.field(QStringLiteral("fld階%1").arg(k), kkColumnLeft(k) + 15, 730, kkColumnLeft(k + 1) - kkColumnLeft(k) - 30, 240, {},
                 Align::Center);
    });
    b.font(font(7)).label(QStringLiteral("Lblタイプ個数"), 0, 1013, kSymbolRight, 240, {}, Align::Center).font(font(8.5));
    b.family(1, kColumnsPerSide, [&](LayoutBuilder& lb, int k) {
        lb.field(QStringLiteral("fldタイプ計%1").arg(k), kkColumnLeft(k) + 15, 1013, kkColumnLeft(k + 1) - kkColumnLeft(k) - 45, 240, {},
                 Align::Right);
    });
    b.line(QStringLiteral("LineH1"), 0, 709, kRight, 709).line(QStringLiteral("LineH2"), 0, 992, kRight, 992);
    if (typeColumns)
        b.line(QStringLiteral("LineH3"), 0, 1276, kRight, 1276);
    const std::vector<int> borders = [] {
        std::vector<int> v{0, kSymbolRight};
        for (int k = 1; k <= 23; ++k)
            v.push_back(kkColumnLeft(k));
        return v;
    }();
    for (size_t i = 0; i < borders.size(); ++i)
        b.line(QStringLiteral("LineHV%1").arg(i), borders[i], 709, borders[i], headBottom);

    // Detail: one grid row.
    b.section(SectionKind::Detail, QStringLiteral("Detail"), 300).font(font(8.5));
    b.field(QStringLiteral("fld名称"), 45, 30, kSymbolRight - 60, 240);
    b.field(QStringLiteral("fld計"), kSymbolRight + 15, 30, kTotalRight - kSymbolRight - 60, 240, {}, Align::Right);
    b.family(1, kColumnsPerSide, [&](LayoutBuilder& lb, int k) {
        lb.field(QStringLiteral("fld値%1").arg(k), kkColumnLeft(k) + 15, 30, kkColumnLeft(k + 1) - kkColumnLeft(k) - 45, 240, {},
                 Align::Right);
    });
    b.line(QStringLiteral("LineLast"), 0, 285, kRight, 285);
    for (size_t i = 0; i < borders.size(); ++i)
        b.line(QStringLiteral("LineDV%1").arg(i), borders[i], 0, borders[i], 300);

    // Page footer: the group's column totals; with type columns a second
    // row of totals weighted by the type counts.
    // The footer stands right under the 25th row (the page holds the
    // header, 25 rows and the footer exactly), so the grid's rules run on
    // into the totals without a break.
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"),
              platform::report::kA4ShortTwips - 1049 - headBottom - kRowsPerPage * 300)
        .font(font(8));
    b.label(QStringLiteral("Lbl合計"), 15, 30, kSymbolRight - 30, 240, {}, Align::Center).font(font(8.5));
    b.field(QStringLiteral("fld行計"), kSymbolRight + 15, 30, kTotalRight - kSymbolRight - 60, 240, {}, Align::Right);
    b.family(1, kColumnsPerSide, [&](LayoutBuilder& lb, int k) {
        lb.field(QStringLiteral("fld計%1").arg(k), kkColumnLeft(k) + 15, 30, kkColumnLeft(k + 1) - kkColumnLeft(k) - 45, 240, {},
                 Align::Right);
    });
    b.font(font(6)).label(QStringLiteral("Lbl数量合計"), 15, 315, kSymbolRight - 30, 240, {}, Align::Center).font(font(8.5));
    b.field(QStringLiteral("fld合計"), kSymbolRight + 15, 315, kTotalRight - kSymbolRight - 60, 240, {}, Align::Right);
    b.family(1, kColumnsPerSide, [&](LayoutBuilder& lb, int k) {
        lb.field(QStringLiteral("fld合計%1").arg(k), kkColumnLeft(k) + 15, 315, kkColumnLeft(k + 1) - kkColumnLeft(k) - 45, 240, {},
                 Align::Right);
    });
    b.line(QStringLiteral("Line110"), 0, 285, kRight, 285);
    b.line(QStringLiteral("Line111"), 0, 570, kRight, 570);
    for (size_t i = 0; i < borders.size(); ++i)
        b.line(QStringLiteral("LineFV%1").arg(i), borders[i], 0, borders[i], typeColumns ? 570 : 285);
    Layout l = b.build();
    if (!typeColumns) {
        l.setVisible(QStringLiteral("Lbl数量合計"), false);
        l.setVisible(QStringLiteral("fld合計"), false);
        for (int k = 1; k <= kColumnsPerSide; ++k)
            l.setVisible(QStringLiteral("fld合計%1").arg(k), false);
        l.setVisible(QStringLiteral("Line111"), false);
    }
    return l;
}

// The CSV map (PrintCsvOut_TateguKK): every band of every page; the rows
// of the type counts and of the weighted totals only with type columns.
class clsPrintTateguKK::CsvMap : public PrintCsvOut::CsvMap {
public:
    CsvMap(mdlACT::RunContext& ctx, platform::Messages& box, bool typeColumns)
        : PrintCsvOut::CsvMap(ctx, box, KeyStore::Own), type_(typeColumns)
    {
    }

protected:
    void RegisterItems(platform::report::CsvWriter& w) override
    {
        const QString ph = QStringLiteral("PageHeader"), d = QStringLiteral("Detail"), pf = QStringLiteral("PageFooter");
        int col = 1;
        w.addItem(1, col, ph, QStringLiteral("Hed内外"));
        col = 1;
        w.addItem(2, col, ph, QString(), QStringLiteral("建具記号"));
        w.addItem(2, col, ph, QString(), QStringLiteral("計"));
        for (int k = 1; k <= kColumnsPerSide; ++k)
            w.addItem(2, col, ph, QStringLiteral("fld階%1").arg(k));
        if (type_) {
            col = 1;
            w.addItem(3, col, ph, QString(), QStringLiteral("ﾀｲﾌﾟ計"));
            w.addItem(3, col, ph, QString());
            for (int k = 1; k <= kColumnsPerSide; ++k)
                w.addItem(3, col, ph, QStringLiteral("fldタイプ計%1").arg(k));
        }
        col = 1;
        w.addItem(1, col, d, QStringLiteral("fld名称"));
        w.addItem(1, col, d, QStringLiteral("fld計"));
        for (int k = 1; k <= kColumnsPerSide; ++k)
            w.addItem(1, col, d, QStringLiteral("fld値%1").arg(k));
        col = 1;
        w.addItem(1, col, pf, QString(), type_ ? QStringLiteral("1ﾀｲﾌﾟ数量") : QStringLiteral("計"));
        w.addItem(1, col, pf, QString());
        for (int k = 1; k <= kColumnsPerSide; ++k)
            w.addItem(1, col, pf, QStringLiteral("fld計%1").arg(k));
        if (type_) {
            col = 1;
            w.addItem(2, col, pf, QString(), QStringLiteral("数量×個数計"));
            w.addItem(2, col, pf, QStringLiteral("fld合計"));
            for (int k = 1; k <= kColumnsPerSide; ++k)
                w.addItem(2, col, pf, QStringLiteral("fld合計%1").arg(k));
        }
        col = 1;
        w.addItem(3, col, pf, QString());
    }

private:
    bool type_;
};

clsPrintTateguKK::clsPrintTateguKK(mdlACT::RunContext& ctx, const Args& args, Grid grid)
    : ReportHandler(ctx), args_(args), grid_(std::move(grid)), plan_(PlanPages(grid_))
{
}

clsPrintTateguKK::~clsPrintTateguKK() = default;

void clsPrintTateguKK::initialize(Report& r)
{
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
    Layout& l = r.layout();
    name_ = &l.control(QStringLiteral("fld名称"));
    total_ = &l.control(QStringLiteral("fld計"));
    values_.clear();
    for (int k = 1; k <= kColumnsPerSide; ++k)
        values_.push_back(&l.control(kkNames().value[size_t(k - 1)]));
    page_controls_.emplace(l);
}

void clsPrintTateguKK::reportStart(Report&)
{
    page_ = -1;
    rows_ = 0;
    ended_ = false;
    pageNo_ = mdlACT::FirstPageNumber(ctx_, args_.startPage);
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress((grid_.typeColumns ? kTypeName : kFloorName) + QStringLiteral("　印刷中"),
                                          ctx_.PrnMaxPage);
}

void clsPrintTateguKK::reportEnd(Report& r) { endCsvReport(r, ended_, nullptr, false); }

void clsPrintTateguKK::format(Report& r, Section& s)
{
    switch (s.kind) {
    case SectionKind::PageHeader:
        headFormat(r);
        break;
    case SectionKind::Detail: detailFormat(r, s); break;
    case SectionKind::PageFooter:
        footFormat(r);
        break;
    default: break;
    }
}

void clsPrintTateguKK::headFormat(Report& r)
{
    if (cancelWhilePrinting(r))
        return;
    ++page_;
    rows_ = 0;
    if (page_ >= int(plan_.size()))
        return;
    FillHeader(*page_controls_, args_, grid_, plan_[size_t(page_)], pageNo_++);
}

clsPrintTateguKK::PageControls::PageControls(Layout& l)
    : title(&l.control(QStringLiteral("Hedタイトル"))), date(&l.control(QStringLiteral("Hed日付"))),
      page(&l.control(QStringLiteral("Hedページ"))), side(&l.control(QStringLiteral("Hedサイド"))),
      naigai(&l.control(QStringLiteral("Hed内外"))), symbolTotal(&l.control(QStringLiteral("fld建具計"))),
      typeCount(&l.control(QStringLiteral("Lblタイプ個数"))), sumLabel(&l.control(QStringLiteral("Lbl合計"))),
      rowTotal(&l.control(QStringLiteral("fld行計"))), weightedLabel(&l.control(QStringLiteral("Lbl数量合計"))),
      weightedTotal(&l.control(QStringLiteral("fld合計")))
{
    for (size_t k = 0; k < size_t(kColumnsPerSide); ++k) {
        floor[k] = &l.control(kkNames().floor[k]);
        count[k] = &l.control(kkNames().count[k]);
        total[k] = &l.control(kkNames().total[k]);
        weighted[k] = &l.control(kkNames().weighted[k]);
    }
}

void clsPrintTateguKK::FillHeader(PageControls& c, const Args& a, const Grid& g, const PagePlan& p, int pageNo)
{
    if (!c.titled) {
        c.title->text = QStringLiteral("*** ") + a.title + QStringLiteral(" ***");
        c.date->text = a.date;
        c.titled = true;
    }
    if (c.numbered) {
        c.page->text = PageText(pageNo);
        c.side->text = SideText(p.side);
    }
    if (c.headingOf != p.groupFirstRow) {
        c.naigai->text = g.heading(g.rows[size_t(p.groupFirstRow)]);
        c.headingOf = p.groupFirstRow;
    }
    c.symbolTotal->text = p.side == 1 ? QStringLiteral("計") : QString();
    const bool counts = g.typeColumns && p.firstRowPage;
    c.typeCount->text = counts ? QStringLiteral("ﾀｲﾌﾟ個数") : QString();
    // The column titles and counts hold what they held unless the side or
    // the showing of the counts changed.
    if (c.columnsOf == p.side && c.countsShown == counts)
        return;
    c.columnsOf = p.side;
    c.countsShown = counts;
    for (int k = 1; k <= kColumnsPerSide; ++k) {
        const size_t col = size_t((p.side - 1) * kColumnsPerSide + k - 1);
        QString title, count;
        if (col < g.columns.size()) {
            title = g.columns[col].title;
            if (g.typeColumns)
                title = func::SjisCutB(title, 8);
            if (counts)
                count = kkNum(g.columns[col].typeCount);
        }
        c.floor[size_t(k - 1)]->text = title;
        c.count[size_t(k - 1)]->text = count;
    }
}

void clsPrintTateguKK::detailFormat(Report& r, Section& s)
{
    s.newPageAfter = false;
    if (page_ < 0 || page_ >= int(plan_.size()) || rows_ >= kRowsPerPage)
        return; // the last page is full: the report ends
    DetailTexts(grid_, plan_[size_t(page_)], rows_, line_);
    name_->text = line_[0];
    total_->text = line_[1];
    for (size_t k = 0; k < values_.size(); ++k)
        values_[k]->text = line_[k + 2];
    ++rows_;
    r.repeatDetail();
    if (rows_ == kRowsPerPage && page_ + 1 < int(plan_.size()))
        s.newPageAfter = true;
}

void clsPrintTateguKK::DetailTexts(const Grid& g, const PagePlan& p, int line, DetailLine& out)
{
    // The row's texts, or empty on a filler line, a later side's total and
    // a column without a count.
    const GridRow* row = kkLineRow(g, p, line);
    out[0] = row ? row->symbol.toString() : QString();
    out[1] = row && p.side == 1 ? kkNum(row->total) : QString();
    for (int k = 1; k <= kColumnsPerSide; ++k) {
        QString& text = out[size_t(k + 1)];
        if (const std::optional<int>* cell = row ? kkLineCell(*row, p, k) : nullptr)
            text = kkNum(**cell);
        else
            text.clear();
    }
}

void clsPrintTateguKK::DetailInPlace(platform::report::CsvWriter& w, const platform::report::CsvWriter::Bound& bound, const Grid& g,
                                     const PagePlan& p)
{
    // DetailTexts' texts that are not empty, each put in place as the file
    // holds it: each row's side of cells walked once, the counts up to 999
    // from their shared cells; the filler lines blank.
    const size_t from = size_t((p.side - 1) * kColumnsPerSide);
    const auto sideCells = [&](const GridRow& row) {
        return from < row.cells.size() ? std::min(row.cells.size() - from, size_t(kColumnsPerSide)) : 0;
    };
    constexpr qsizetype kCountRoom = 13; // "-2147483648" in quotes
    qsizetype room = 0;
    for (int i = 0; i < p.rowCount; ++i) {
        const GridRow& row = g.rows[size_t(p.firstRow + i)];
        room += 2 + 2 * row.symbol.size() + kCountRoom * qsizetype(sideCells(row) + 1);
    }
    platform::report::CsvWriter::LineOut out = w.openLines(bound, kRowsPerPage, room);
    const auto& small = kkQuotedSmall();
    QByteArray keep;
    for (int i = 0; i < kRowsPerPage; ++i) {
        if (const GridRow* row = kkLineRow(g, p, i)) {
            out.text(0, row->symbol);
            if (p.side == 1)
                out.quoted(1, kkQuotedNum(small, row->total, keep));
            const std::optional<int>* cells = row->cells.data() + from;
            for (size_t k = 0, n = sideCells(*row); k < n; ++k)
                if (cells[k])
                    out.quoted(int(k + 2), kkQuotedNum(small, *cells[k], keep));
        }
        out.endLine();
    }
    w.closeLines(out);
}

bool clsPrintTateguKK::WriteCsv(mdlACT::RunContext& ctx, const Args& a, const Grid& grid, const std::vector<PagePlan>& plan)
{
    if (!ctx.services)
        return false; // its messages need the run's services: without them nothing is written
    // The layout whose controls the map names and the page fills use,
    // made once for each column kind.
    static const Layout floorLayout = apPrintTateguKK(false), typeLayout = apPrintTateguKK(true);
    Layout layout = grid.typeColumns ? typeLayout : floorLayout;
    CsvMap map(ctx, ctx.services->messages(), grid.typeColumns);
    map.CsvItemSet(layout);
    QStringList controls{QStringLiteral("fld名称"), QStringLiteral("fld計")};
    for (const QString& v : kkNames().value)
        controls << v;
    const platform::report::CsvWriter::Bound detail = map.writer().bind(QStringLiteral("Detail"), controls);
    PageControls pageControls(layout);
    pageControls.numbered = false;
    // The page header's and footer's cells taken from their controls'
    // texts as the fill leaves them (none for a hidden control): only the
    // cells that hold a text are quoted and given, the others are the
    // lines' empty cells.
    struct Band {
        platform::report::CsvWriter::Bound bound;
        std::vector<const Control*> controls;
        // The controls shown (the layout's visibility stays for the run),
        // by their slots.
        std::vector<int> shown;
        // Each control's cell as last quoted, and the text it was quoted
        // from: the headings and titles stay from page to page, mostly as
        // the same string, which is known without a comparison.
        std::vector<QByteArray> keep;
        std::vector<QString> quoted;
        std::vector<platform::report::CsvWriter::QuotedCell> cells;
        void put(CsvMap& m)
        {
            cells.clear();
            for (const int k : shown) {
                const QString& text = controls[size_t(k)]->text;
                if (text.isEmpty())
                    continue;
                QString& from = quoted[size_t(k)];
                QByteArray& cell = keep[size_t(k)];
                const bool shared = text.constData() == from.constData() && text.size() == from.size();
                if (cell.isNull() || (!shared && text != from)) {
                    platform::report::CsvWriter::quoteCell(text, cell);
                    from = text;
                }
                if (cell.size() > 2)
                    cells.push_back({k, cell});
            }
            m.CsvPut(bound, std::span<const platform::report::CsvWriter::QuotedCell>(cells));
        }
    };
    auto band = [&](const QString& section, std::vector<const Control*> bandControls) {
        QStringList names;
        for (const Control* c : bandControls)
            names << c->name;
        Band b{map.writer().bind(section, names), std::move(bandControls), {}, {}, {}, {}};
        for (size_t k = 0; k < b.controls.size(); ++k)
            if (b.controls[k]->visible)
                b.shown.push_back(int(k));
        b.keep.resize(b.controls.size());
        b.quoted.resize(b.controls.size());
        b.cells.reserve(b.controls.size());
        return b;
    };
    std::vector<const Control*> headControls{pageControls.naigai}, footControls;
    for (size_t k = 0; k < size_t(kColumnsPerSide); ++k) {
        headControls.push_back(pageControls.floor[k]);
        headControls.push_back(pageControls.count[k]);
        footControls.push_back(pageControls.total[k]);
        footControls.push_back(pageControls.weighted[k]);
    }
    footControls.push_back(pageControls.weightedTotal);
    Band head = band(QStringLiteral("PageHeader"), std::move(headControls));
    Band foot = band(QStringLiteral("PageFooter"), std::move(footControls));
    // The detail lines in place where their section allows it (its one
    // line), else from their texts.
    const bool inPlace = detail.inPlace();
    DetailLine texts;
    std::array<QStringView, std::tuple_size_v<DetailLine>> views;
    bool opened = false;
    int pageNo = mdlACT::FirstPageNumber(ctx, a.startPage);
    for (const PagePlan& p : plan) {
        if (!map.IsCsvOut())
            break;
        FillHeader(pageControls, a, grid, p, pageNo++);
        if (!opened) {
            map.CsvOpen(QString());
            opened = true;
        }
        head.put(map);
        if (inPlace && map.IsCsvOut()) {
            DetailInPlace(map.writer(), detail, grid, p);
        } else if (!inPlace) {
            for (int i = 0; i < kRowsPerPage; ++i) {
                DetailTexts(grid, p, i, texts);
                for (size_t k = 0; k < texts.size(); ++k)
                    views[k] = texts[k];
                map.CsvPut(detail, views.data());
            }
        }
        FillFooter(pageControls, grid, &p);
        foot.put(map);
    }
    ctx.PageEndCnt += int(plan.size());
    ctx.LastPageCnt = int(plan.size());
    return map.CsvEnd(opened);
}

void clsPrintTateguKK::footFormat(Report& r)
{
    if (cancelWhilePrinting(r))
        return;
    page_controls_->footerBlank = false; // the printed page's controls cleared as they stand
    FillFooter(*page_controls_, grid_, page_ >= 0 && page_ < int(plan_.size()) ? &plan_[size_t(page_)] : nullptr);
}

void clsPrintTateguKK::FillFooter(PageControls& c, const Grid& g, const PagePlan* at)
{
    if (!c.footerBlank) {
        for (Control* f : {c.sumLabel, c.rowTotal, c.weightedLabel, c.weightedTotal})
            f->text.clear();
        for (size_t k = 0; k < size_t(kColumnsPerSide); ++k) {
            c.total[k]->text.clear();
            c.weighted[k]->text.clear();
        }
        c.footerBlank = true;
    }
    if (!at || !at->groupEnds)
        return;
    c.footerBlank = false;
    const PagePlan& p = *at;
    // The column sums over the whole group, on every row page it covers.
    std::vector<long long> sums(g.columns.size(), 0);
    for (int i = p.groupFirstRow; i < p.firstRow + p.rowCount; ++i)
        for (size_t col = 0; col < sums.size(); ++col)
            sums[col] += g.rows[size_t(i)].cells[col].value_or(0);
    c.sumLabel->text = g.typeColumns ? QStringLiteral("1ﾀｲﾌﾟ数量") : QStringLiteral("計");
    if (g.typeColumns)
        c.weightedLabel->text = QStringLiteral("数量×個数計");
    for (int k = 1; k <= kColumnsPerSide; ++k) {
        const size_t col = size_t((p.side - 1) * kColumnsPerSide + k - 1);
        if (col >= sums.size())
            break;
        c.total[size_t(k - 1)]->text = kkNumOrEmpty(sums[col]);
        c.weighted[size_t(k - 1)]->text = kkNumOrEmpty(sums[col] * g.columns[col].typeCount);
    }
    if (p.side == 1) {
        long long plain = 0, weighted = 0;
        for (size_t col = 0; col < sums.size(); ++col) {
            plain += sums[col];
            weighted += sums[col] * g.columns[col].typeCount;
        }
        if (g.typeColumns)
            c.weightedTotal->text = QString::number(weighted);
        else
            c.rowTotal->text = QString::number(plain);
    }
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
    if (!QFileInfo::exists(a.workFile))
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("ファイルが見つかりません: ") + a.workFile);
    Grid grid;
    {
        auto work = platform::db::openForReading(app::JetSettings(a.workFile));
        grid = ReadGrid(*work, a, Csv_Create::NaigaiSort::read(platform::UserStore()));
        work->close();
    }
    if (grid.rows.empty())
        return;
    const bool type = grid.typeColumns;
    if (!ctx.CsvFileName.isEmpty()) {
        // The files straight from the page plan: the lines are those of the
        // report's bands, without pages formatted.
        const std::vector<PagePlan> plan = PlanPages(grid);
        ctx.PrnMaxPage = int(plan.size());
        ctx.PrnCancelFlg = 0;
        clsPrintTateguKK::WriteCsv(ctx, a, grid, plan);
        return;
    }
    clsPrintTateguKK events(ctx, a, std::move(grid));
    ctx.PrnMaxPage = int(events.plan().size());
    ctx.PrnCancelFlg = 0;
    Report report(apPrintTateguKK(type), events);
    mdlACT::OutputReport(ctx, report, type ? kTypeName : kFloorName);
}

} // namespace PrintTateguKK
