/*
 * Builds and prints a timber summary: rooms run down the page and the head file's item columns run
 * across it. Entry::ActMain reads the columns with ReadHeadFile, and DataOpen then turns the work
 * database into a finished list of rows. The layout, the report handler and the CSV map share one
 * set of control names, so a name must change in all of them together. The columns are split into
 * sides of kSlots, and the handler prints every page of one side before it starts the next.
 * Amounts travel as integers ×10⁴ and become text only in mkAmount.
 */
#include "reports/timber/mokzai.h"

#include "app/workfile.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/runtime/record_field_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace Printmokzai {

using platform::Value;
using platform::report::Font;
using platform::report::LayoutBuilder;
using platform::report::LineStyle;
using platform::report::LineWeight;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

namespace {

QString mkText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText(); }
// Trailing blanks go, both the ASCII space and the full-width one; leading ones stay. Names and
// codes compared through this still differ when their leading blanks differ.
QString mkRTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == u' ' || s[n - 1] == u'\u3000'))
        --n;
    return s.left(n);
}
// Null, empty and unreadable values all give 0, so a caller can't tell them from a real 0. Halves
// round away from zero: "2.5" gives 3 and "-2.5" gives -3.
long long mkWhole(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    bool ok = false;
    const double d = mkText(v).trimmed().toDouble(&ok);
    return ok ? static_cast<long long>(std::llround(d)) : 0;
}
// ×10⁴, half up.
std::int64_t mkScaled(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    // A currency value already holds its amount ×10⁴, so it is taken as it is and never passes
    // through a double.
    if (v.type() == Value::Type::Currency)
        return v.asCurrency().scaled;
    bool ok = false;
    const double d = mkText(v).trimmed().toDouble(&ok);
    if (!ok)
        return 0;
    // The rounding works on the absolute value, so negative amounts mirror positive ones:
    // "1.23456" gives 12346 and "-1.23456" gives -12346. The 1e-7 lifts a half that binary storage
    // left just below .5.
    const double a = std::floor(std::fabs(d) * 10000 + 0.5 + 1e-7);
    return static_cast<std::int64_t>(d < 0 ? -a : a);
}
// Example: mkRound(1.005, 2) multiplies to 100.49999999999999, which a bare +0.5 would floor to
// 100. With the 1e-7 it becomes 101, then 1.01, and the result is 10100. The result is ×10⁴
// whatever `digits` is, so a fifth decimal is rounded away in the second step.
std::int64_t mkRound(double d, int digits)
{
    // Half up on the absolute value to `digits` decimals, then ×10⁴.
    static constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const double f = digits >= 0 && digits < int(std::size(kPowersOfTen)) ? kPowersOfTen[digits] : std::pow(10.0, digits);
    const double a = std::floor(std::fabs(d) * f + 0.5 + 1e-7) / f;
    const double s = std::floor(a * 10000 + 0.5 + 1e-7);
    return static_cast<std::int64_t>(d < 0 ? -s : s);
}
// The amount with four decimals, without group separators, right-aligned
// in 15 (a longer one as it is).
QString mkAmount(std::int64_t scaled)
{
    const bool neg = scaled < 0;
    // The sign is dropped in unsigned arithmetic, because negating the smallest int64 as a signed
    // number would overflow.
    std::uint64_t whole = neg ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::uint64_t fraction = whole % 10000;
    whole /= 10000;
    char digits[32];
    int at = int(sizeof digits);
    // The digits are written from the end of the buffer backwards, with exactly four decimals. For
    // -12345 that gives "2345", then ".", "1" and "-", so the text is "-1.2345" behind eight
    // spaces.
    for (int i = 0; i < 4; ++i, fraction /= 10)
        digits[--at] = char('0' + fraction % 10);
    digits[--at] = '.';
    // The do-while writes at least one digit before the point, so 0 comes out as "0.0000". The
    // longest int64 amount takes 21 characters and fits the buffer.
    do
        digits[--at] = char('0' + whole % 10);
    while ((whole /= 10) != 0);
    if (neg)
        digits[--at] = '-';
    const int length = int(sizeof digits) - at;
    QString text(std::max(15, length), u' ');
    QChar* out = text.data() + (text.size() - length);
    for (int i = 0; i < length; ++i)
        out[i] = QLatin1Char(digits[at + i]);
    return text;
}
// Reads eight bytes with the lowest first, starting at the highest so that each step shifts the
// earlier ones up. The bytes 39 30 followed by six zeros (hex) give 12345. The caller must make
// sure that at + 7 lies inside the record.
std::int64_t mkInt64(QByteArrayView rec, int at)
{
    std::int64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(rec[at + i]);
    return v;
}
// The match is exact: a value outside the list, 0 included, leaves the code mode off.
bool mkCodeMode(long long v)
{
    static const long long modes[] = {10, 11, 12, 110, 111, 112, 1010, 1011, 1012, 1110, 1111, 1112};
    return std::find(std::begin(modes), std::end(modes), v) != std::end(modes);
}

const QString kSlotsOf[] = {QStringLiteral("場所"), QStringLiteral("材料"), QStringLiteral("規格")};

} // namespace

// The whole file is checked and read in one go, and any fault throws, so a caller never gets part
// of the columns. An empty file passes the length check and gives an empty list, which ActMain
// reports as no data. The order of the records is the order of the printed columns.
std::vector<HeadRec> ReadHeadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("%1 を開くことができません。").arg(QDir::toNativeSeparators(path)));
    const QByteArray all = f.readAll();
    // The whole length is checked first, so that each slice below stays inside the data. The row
    // named in the message is the incomplete one at the end: with three full records and a
    // remainder it is 4.
    if (all.size() % kHeadRecord != 0)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("%1 の %2 行目の長さが正しくありません。")
                                                             .arg(QDir::toNativeSeparators(path))
                                                             .arg(all.size() / kHeadRecord + 1));
    std::vector<HeadRec> out;
    out.reserve(size_t(all.size() / kHeadRecord));
    reports::RecordFieldTexts texts(10);
    for (qsizetype at = 0; at < all.size(); at += kHeadRecord) {
        const QByteArrayView rec = QByteArrayView(all).sliced(at, kHeadRecord);
        // A file can have the right total length and still have shifted rows, so each record must
        // also carry its line end at the fixed place.
        if (rec.at(313) != '\r' || rec.at(314) != '\n')
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("%1 の %2 行目の長さが正しくありません。")
                                                                 .arg(QDir::toNativeSeparators(path))
                                                                 .arg(at / kHeadRecord + 1));
        // The offsets count bytes, not characters. Bytes 75 to 106, 177 to 208 and 293 to 312 are
        // passed over. The first argument of text() numbers the text fields from 0 to 9, in step
        // with the 10 given to the constructor.
        HeadRec h;
        h.unit = texts.text(0, rec.sliced(0, 1));
        h.unitName = texts.text(1, rec.sliced(1, 4));
        h.finishCode = texts.text(2, rec.sliced(5, 6));
        h.material = texts.text(3, rec.sliced(11, 64));
        h.specCode = texts.text(4, rec.sliced(107, 6));
        h.spec = texts.text(5, rec.sliced(113, 64));
        // The totals are binary int64 amounts ×10⁴, the form mkAmount prints, and not digits in
        // text.
        h.total = mkInt64(rec, 209);
        h.size = texts.text(6, rec.sliced(217, 19));
        h.required = mkInt64(rec, 236);
        h.rate = texts.text(7, rec.sliced(244, 3));
        h.placeCode = texts.text(8, rec.sliced(247, 6));
        h.place = texts.text(9, rec.sliced(253, 40));
        out.push_back(std::move(h));
    }
    return out;
}

namespace {

// The texts read, each kept once under a number: equal texts have equal
// numbers, so lines are grouped and rooms found by comparing numbers. A
// column's text is often the one of the row before; that one is known
// without a look-up. A text is read as a view of the row and becomes a
// string of its own only the first time it is met.
class MkTexts {
public:
    // Remembers the number last returned for one column; -1 means none yet. It is only a shortcut,
    // so sharing one between two queries changes the speed and not the result.
    struct Column {
        int id = -1;
    };
    int id(QStringView text, Column& column)
    {
        if (column.id >= 0 && text == QStringView(texts_[size_t(column.id)]))
            return column.id;
        const auto it = ids_.constFind(text);
        if (it != ids_.cend()) {
            column.id = *it;
        } else {
            column.id = int(texts_.size());
            texts_.push_back(text.toString());
            // The key views the kept string, whose characters stay where
            // they are while the vector grows.
            ids_.insert(QStringView(texts_.back()), column.id);
        }
        return column.id;
    }
    // The id must be one that id() returned, as there is no range check. The reference may dangle
    // once another id() call makes the vector grow.
    const QString& operator[](int id) const { return texts_[size_t(id)]; }
    size_t size() const { return texts_.size(); }
    // Each text's rank in the order of all the texts.
    std::vector<std::int64_t> ranks() const
    {
        // Sorts the numbers by their texts and then inverts the result. The texts "C", "A", "B"
        // with numbers 0, 1, 2 sort to 1, 2, 0 and so get the ranks 2, 0, 1. The kept texts are
        // all different, so two ranks are equal only for the same text.
        std::vector<int> order(texts_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return texts_[size_t(a)] < texts_[size_t(b)]; });
        std::vector<std::int64_t> rank(texts_.size());
        for (size_t i = 0; i < order.size(); ++i)
            rank[size_t(order[i])] = std::int64_t(i);
        return rank;
    }

private:
    QHash<QStringView, int> ids_;
    std::vector<QString> texts_;
};

// A whole number of a field: an integer field as it is, anything else
// through its text.
long long mkWholeOf(const Value& v) { return v.type() == Value::Type::Int ? v.toInt() : mkWhole(v); }

// The numbers of a query's fields read without making their values where
// the layer reads them as numbers: an integer field's number is what
// mkWholeOf gives, a money field's amount ×10⁴ what mkScaled gives. Other
// fields (and other stored forms) are read through their values.
class MkNumbers {
public:
    // Sorts the fields into kinds once per query, so the row loop doesn't ask for the type again.
    // An object fits only the recordset it was built from, or one with the same fields.
    explicit MkNumbers(const platform::db::Recordset& rs)
    {
        for (int i = 0; i < rs.fieldCount() && i < int(kind_.size()); ++i) {
            const platform::db::SqlType t = rs.field(i).type;
            kind_[size_t(i)] = t == platform::db::SqlType::Money || t == platform::db::SqlType::SmallMoney ? Kind::Money
                               : t == platform::db::SqlType::TinyInt || t == platform::db::SqlType::SmallInt ||
                                       t == platform::db::SqlType::Int || t == platform::db::SqlType::BigInt
                                   ? Kind::Whole
                                   : Kind::Other;
        }
    }
    long long whole(const platform::db::Recordset& rs, int i) const
    {
        std::int64_t n = 0;
        // When numberAt gives no number, the value itself is read, and mkWhole then turns a null
        // into 0.
        if (kind_[size_t(i)] == Kind::Whole && rs.numberAt(i, n))
            return n;
        return mkWholeOf(rs.value(i));
    }
    std::int64_t scaled(const platform::db::Recordset& rs, int i) const
    {
        std::int64_t n = 0;
        if (kind_[size_t(i)] == Kind::Money && rs.numberAt(i, n))
            return n;
        return mkScaled(rs.value(i));
    }

private:
    enum class Kind : unsigned char { Other, Whole, Money };
    // Holds 17 fields, as many as the longest query here selects. A query that reads numbers from
    // a later field needs a larger array, because whole() and scaled() index it without a check.
    std::array<Kind, 17> kind_{};
};

// One line of the timber query, grouped as the summary groups it; its texts
// are numbers of the run's MkTexts.
struct MkLine {
    // The order is the result of mkOrder, and naigai is 1 for order 4 and 0 otherwise.
    int naigai = 0, order = 0, cls = 0;
    int floor1 = 0, floor2 = 0, roomNo = 0, roomName = 0, placeCode = 0, place = 0, material = 0, spec = 0, finishCode = 0,
        specCode = 0, unit = 0;
    // How many times the room occurs, taken from its room record. Each quantity of the line is
    // multiplied by it when the rows are built.
    int count = 1;
    // Sizes ×10⁴ as read. They are part of the sort key, so lines of different sizes are not
    // merged.
    std::int64_t tate = 0, yoko = 0, length = 0;
    long long pieces = 0;
    std::int64_t volume = 0; // Σ round4(材積計)
    // These two are plain numbers, not ×10⁴; quantity() rounds them only after all lines of one
    // key are summed.
    double area = 0, lengthSum = 0;
};

// Sort position of a floor code; 0 means that its lines are not summed at all. "B1" gives 1, a
// blank code or "3" gives 2, "P1" gives 3 and "GG" gives 4. "0", "100" and "R" match no case and
// give 0.
int mkOrder(const QString& floor)
{
    const QString f = floor.trimmed();
    if (f.startsWith(u'B') || f.startsWith(u'b'))
        return 1;
    bool ok = false;
    const double n = f.toDouble(&ok);
    if (f.isEmpty() || (ok && n > 0 && n < 100))
        return 2;
    if (f.startsWith(u'P') || f.startsWith(u'p'))
        return 3;
    if (f.compare(QLatin1String("GG"), Qt::CaseInsensitive) == 0)
        return 4;
    return 0;
}

} // namespace

// Works in stages that depend on each other: options, rooms, lines read and filtered, lines sorted
// and merged, rows built, then repeated texts cleared and rules set. The database is only read.
// The head records move into the result, and a row's values are indexed like them.
Data DataOpen(platform::db::Connection& work, std::vector<HeadRec> heads)
{
    Data d;
    d.heads = std::move(heads);
    bool codeMode = false;
    {
        auto rs = work.query(QStringLiteral("SELECT 細目設定 FROM オプション"));
        codeMode = !rs->eof() && mkCodeMode(mkWhole(rs->value(0)));
    }
    // Without a row in the settings table these stay 0, which means no print range.
    int range = 0, naigai = 0, cls = 0;
    QString floorS, floorE;
    {
        auto rs = work.query(QStringLiteral("SELECT 木材集計表範囲, 木材集計表範囲内外, 木材集計表範囲仕上区分, 木材集計表範囲階S, "
                                            "木材集計表範囲階E FROM 印刷情報"));
        if (!rs->eof()) {
            range = int(mkWhole(rs->value(0)));
            naigai = int(mkWhole(rs->value(1)));
            cls = int(mkWhole(rs->value(2)));
            floorS = mkText(rs->value(3));
            floorE = mkText(rs->value(4));
        }
    }
    QHash<QString, long long> floorKey;
    for (auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ, キー FROM 階構成 ORDER BY 階ｺｰﾄﾞ")); !rs->eof(); rs->moveNext()) {
        const QString code = mkRTrim(mkText(rs->value(0)));
        // The first row of a code wins. Codes are compared without trailing blanks, so "1" and "1
        // " count as one.
        if (!floorKey.contains(code))
            floorKey.insert(code, mkWhole(rs->value(1)));
    }
    // A floor range needs range 1 and a start floor that isn't blank; a blank start turns off the
    // end as well. A start or end that the floor table doesn't know falls back to the keys 1 and
    // 999.
    const bool byFloor = range == 1 && !floorS.trimmed().isEmpty();
    const long long keyS = floorKey.value(mkRTrim(floorS), 1), keyE = floorKey.value(mkRTrim(floorE), 999);
    {
        auto rs = work.query(QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４"));
        d.floorMode = rs->eof() ? QStringLiteral(" ") : mkText(rs->value(0));
        // A missing, null or blank setting becomes one space, so headFormat can compare with exact
        // strings.
        if (d.floorMode.trimmed().isEmpty())
            d.floorMode = QStringLiteral(" ");
    }
    const bool typeWise = d.floorMode == QLatin1String("2");
    QHash<QString, QString> kubun;
    for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 区分名称 ORDER BY 分類3")); !rs->eof(); rs->moveNext())
        kubun.insert(QString::number(mkWhole(rs->value(0))), mkRTrim(func::SjisCutB(mkText(rs->value(1)), 24)));

    // The rooms by key (floor codes 1 and 2, room, finish class).
    struct Room {
        int name = 0;
        int count = 0;
    };
    MkTexts texts;
    // The first three are shared by the room query and the line query, whose first three fields
    // are the same codes. The room name has its own, the last.
    MkTexts::Column col[11];
    using RoomKey = std::array<int, 4>;
    std::map<RoomKey, Room> rooms;
    {
        auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上区分ｺｰﾄﾞ, 部屋名称, 個所 FROM C_木材拾E1"));
        const MkNumbers numbers(*rs);
        // emplace keeps the first room of a key, so a repeated row changes neither the name nor
        // the count. Braces evaluate from left to right, so texts are numbered in field order.
        for (; !rs->eof(); rs->moveNext())
            rooms.emplace(RoomKey{texts.id(rs->textView(0), col[0]), texts.id(rs->textView(1), col[1]),
                                  texts.id(rs->textView(2), col[2]), int(numbers.whole(*rs, 3))},
                          Room{texts.id(rs->textView(4), col[10]), int(numbers.whole(*rs, 5))});
    }

    // What the lines' filters and order ask of a text, worked out once a
    // text: blank (no material or spec), and of a first floor code its
    // order (0: not summed) and whether the print range takes it.
    std::vector<signed char> blankOf, floorOf; // -1: not known yet; floorOf: the order, 0 when left out
    auto isBlank = [&](int id) {
        // Numbers are handed out while the lines are read, so the table grows to the current count
        // of texts whenever a new one turns up.
        if (size_t(id) >= blankOf.size())
            blankOf.resize(texts.size(), -1);
        if (blankOf[size_t(id)] < 0)
            blankOf[size_t(id)] = texts[id].trimmed().isEmpty() ? 1 : 0;
        return blankOf[size_t(id)] == 1;
    };
    auto floorOrder = [&](int id) -> int {
        if (size_t(id) >= floorOf.size())
            floorOf.resize(texts.size(), -1);
        if (floorOf[size_t(id)] >= 0)
            return floorOf[size_t(id)];
        const QString& floor1 = texts[id];
        const QString f1 = floor1.trimmed();
        bool taken = true;
        // The conditions of a print range add up: one that fails is enough to leave the floor out.
        // The class isn't tested here because this answer is kept per floor text, and a floor can
        // hold several classes.
        if (range == 1) {
            if (naigai == 1 && (f1 == QLatin1String("GG") || f1 == QLatin1String("ZZ")))
                taken = false;
            if (naigai == 2 && f1 != QLatin1String("GG"))
                taken = false;
            if (byFloor) {
                const auto k = floorKey.constFind(mkRTrim(floor1));
                // Both ends are included: with the keys 2 to 4, a floor with key 4 is taken and
                // one with key 5 is not. A floor that the table doesn't know is left out.
                if (k == floorKey.cend() || *k < keyS || *k > keyE)
                    taken = false;
            }
            if (naigai != 1 && naigai != 2 && cls == 0 && !byFloor && f1 == QLatin1String("ZZ"))
                taken = false;
        } else if (f1 == QLatin1String("ZZ")) {
            taken = false;
        }
        // The setting and the sort order share one number, so 0 covers both a floor outside the
        // range and a code that mkOrder doesn't place.
        floorOf[size_t(id)] = static_cast<signed char>(taken ? mkOrder(floor1) : 0);
        return floorOf[size_t(id)];
    };

    // The lines, summed by room and item: read in table order, then put in
    // the order of their key (内外, class, floor order, floors, room,
    // names, unit, sizes, codes, room name), lines of one key summed in
    // table order. The key's texts are compared through their ranks among
    // all the texts read.
    struct MkRead {
        MkLine line;
        long long pieces = 0;
        std::int64_t volume = 0;
        double area = 0, lengthSum = 0;
    };
    std::vector<MkRead> read;
    auto room = rooms.end();
    auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上区分ｺｰﾄﾞ, 木材場所名称ｺｰﾄﾞ, 木材場所名称, 木材材料名称, "
                                        "木材規格名称, 木材仕上名称ｺｰﾄﾞ, 木材規格名称ｺｰﾄﾞ, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, "
                                        "木材個所, 木材長さ計, 木材材積計 FROM C_木材拾E9"));
    const MkNumbers numbers(*rs);
    for (; !rs->eof(); rs->moveNext()) {
        MkLine l;
        l.material = texts.id(rs->textView(6), col[5]);
        l.spec = texts.id(rs->textView(7), col[6]);
        // A line is passed over only when both names are blank; one of them is enough to keep it.
        if (isBlank(l.material) && isBlank(l.spec))
            continue;
        l.floor1 = texts.id(rs->textView(0), col[0]);
        l.order = floorOrder(l.floor1);
        if (l.order == 0)
            continue;
        l.cls = int(numbers.whole(*rs, 3));
        if (range == 1 && cls != 0 && l.cls != cls)
            continue;
        l.floor2 = texts.id(rs->textView(1), col[1]);
        l.roomNo = texts.id(rs->textView(2), col[2]);
        const RoomKey key{l.floor1, l.floor2, l.roomNo, l.cls};
        // Lines of one room often follow each other, so the room found last is tried first. The
        // map no longer changes, so the iterator stays valid. After a failed search it is end(),
        // and the next line searches again.
        if (room == rooms.end() || room->first != key)
            room = rooms.find(key);
        // A line without a room record is dropped silently and doesn't appear among the skipped
        // ones.
        if (room == rooms.end())
            continue;
        l.placeCode = texts.id(rs->textView(4), col[3]);
        l.place = texts.id(rs->textView(5), col[4]);
        l.naigai = l.order == 4 ? 1 : 0;
        l.roomName = room->second.name;
        l.count = room->second.count;
        l.finishCode = texts.id(rs->textView(8), col[7]);
        l.specCode = texts.id(rs->textView(9), col[8]);
        l.unit = texts.id(rs->textView(10), col[9]);
        l.tate = numbers.scaled(*rs, 11);
        l.yoko = numbers.scaled(*rs, 12);
        l.length = numbers.scaled(*rs, 13);
        const long long pieces = numbers.whole(*rs, 14);
        const std::int64_t lengthSum = numbers.scaled(*rs, 15);
        const std::int64_t volume = numbers.scaled(*rs, 16);
        // Width times total length, both brought back from ×10⁴: 1050 and 120000 give 0.105 × 12 =
        // 1.26. It is kept unrounded so that rounding happens once, on the sum.
        const double area = double(l.yoko) / 10000 * (double(lengthSum) / 10000);
        // The amounts stand beside the line and its own sums stay 0. That lets the merge below
        // start from a copy of the first line and add every line, the first included.
        read.push_back(MkRead{l, pieces, volume, area, double(lengthSum) / 10000});
    }
    rs->close();
    // Ranks can be made only now, when the last text has its number; a text added later would have
    // no rank. Nothing below adds one.
    const std::vector<std::int64_t> rank = texts.ranks();
    using LineKey = std::array<std::int64_t, 17>;
    std::vector<LineKey> keys;
    keys.reserve(read.size());
    for (const MkRead& r : read) {
        const MkLine& l = r.line;
        const auto rk = [&](int id) { return rank[size_t(id)]; };
        // Floor codes, room number and class are all in the key, and together they name one room.
        // Lines with equal keys therefore share the room's count, and the first of them can stand
        // for all.
        keys.push_back({l.naigai, l.cls, l.order, rk(l.floor1), rk(l.floor2), rk(l.roomNo), rk(l.material), rk(l.spec), rk(l.unit),
                        l.tate, l.yoko, l.length, rk(l.placeCode), rk(l.place), rk(l.finishCode), rk(l.specCode), rk(l.roomName)});
    }
    std::vector<size_t> byKey(read.size());
    for (size_t i = 0; i < byKey.size(); ++i)
        byKey[i] = i;
    // The sort is on indexes, to avoid moving the large records. It has to be stable, because a
    // sum of doubles can change in its last digits with the order of adding.
    std::stable_sort(byKey.begin(), byKey.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<MkLine> lines;
    for (size_t k = 0; k < byKey.size(); ++k) {
        const size_t i = byKey[k];
        if (k == 0 || keys[byKey[k - 1]] != keys[i])
            lines.push_back(read[i].line);
        MkLine& m = lines.back();
        m.pieces += read[i].pieces;
        m.volume += read[i].volume;
        m.area += read[i].area;
        m.lengthSum += read[i].lengthSum;
    }
    read.clear();

    // The column of a line: the first column of the same names and unit,
    // and of the same size for the counted units and, in the code mode, the
    // same codes. The columns are indexed once by their names and unit, and
    // a line's answer is kept for the lines of the same texts and sizes.
    using ColumnKey = std::tuple<QString, QString, QString, QString>;
    std::map<ColumnKey, std::vector<int>> columnsByName;
    for (size_t c = 0; c < d.heads.size(); ++c) {
        const HeadRec& h = d.heads[c];
        // The indexes are added in head order, so the first candidate that fits is also the
        // leftmost column.
        columnsByName[ColumnKey(mkRTrim(h.place), mkRTrim(h.material), mkRTrim(h.spec), h.unit.trimmed())].push_back(int(c));
    }
    auto isCounted = [](const QString& unit) { return unit == u"4" || unit == u"5" || unit == u"6"; };
    auto findColumn = [&](const MkLine& l) -> int {
        const QString unit = texts[l.unit].trimmed();
        const auto candidates =
            columnsByName.find(ColumnKey(mkRTrim(texts[l.place]), mkRTrim(texts[l.material]), mkRTrim(texts[l.spec]), unit));
        if (candidates == columnsByName.end())
            return -1;
        const bool counted = isCounted(unit);
        QString size;
        if (counted) {
            // A size is ×10⁴, so a tenth of it is in thousandths. Sizes of 1050, 1050 and 40000
            // give " 105 X  105 X  4000", 19 characters like the size field of the head file. The
            // comparison includes the padding, so the widths 4, 4 and 5 must not change.
            auto part = [](std::int64_t v, int w) { return QString::number(std::llround(double(v) / 10)).rightJustified(w, u' '); };
            size = part(l.tate, 4) + QStringLiteral(" X ") + part(l.yoko, 4) + QStringLiteral(" X ") + part(l.length, 5);
        }
        for (const int c : candidates->second) {
            const HeadRec& h = d.heads[size_t(c)];
            if (counted && h.size != size)
                continue;
            if (codeMode && (h.finishCode.trimmed() != texts[l.finishCode].trimmed() ||
                             h.specCode.trimmed() != texts[l.specCode].trimmed() || h.placeCode.trimmed() != texts[l.placeCode].trimmed()))
                continue;
            return c;
        }
        return -1;
    };
    std::map<std::array<std::int64_t, 10>, int> columnOfKey;
    auto columnOf = [&](const MkLine& l) -> int {
        const bool sized = isCounted(texts[l.unit].trimmed());
        // Sizes and codes that don't affect the answer are set to 0, so that lines differing only
        // in them share one entry.
        const std::array<std::int64_t, 10> key{l.place,
                                               l.material,
                                               l.spec,
                                               l.unit,
                                               sized ? l.tate : 0,
                                               sized ? l.yoko : 0,
                                               sized ? l.length : 0,
                                               codeMode ? l.finishCode : 0,
                                               codeMode ? l.specCode : 0,
                                               codeMode ? l.placeCode : 0};
        const auto known = columnOfKey.find(key);
        if (known != columnOfKey.end())
            return known->second;
        const int c = findColumn(l);
        // A missing column is kept as -1 too, so lines that fit nowhere aren't searched for again.
        columnOfKey.emplace(key, c);
        return c;
    };
    // All results are ×10⁴: the counted units give the pieces, unit 1 the length, unit 2 the area,
    // and any other unit the summed volume. The room's count isn't applied yet.
    auto quantity = [&](const MkLine& l) -> std::int64_t {
        const QString unit = texts[l.unit].trimmed();
        if (isCounted(unit))
            return std::int64_t(l.pieces) * 10000;
        if (unit == u"1")
            return mkRound(l.lengthSum, 4);
        if (unit == u"2")
            return mkRound(double(mkRound(l.area, 5)) / 10000, 4);
        return l.volume;
    };

    // The type counts and names of the type-wise summary.
    QHash<QString, std::pair<int, QString>> types;
    if (typeWise) {
        QHash<long long, QString> typeNames;
        for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM ﾀｲﾌﾟ名称")); !rs->eof(); rs->moveNext())
            typeNames.insert(mkWhole(rs->value(0)), mkText(rs->value(1)));
        for (auto rs = work.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4")); !rs->eof();
             rs->moveNext()) {
            const long long n = mkWhole(rs->value(2));
            // A count of 0 or less is taken as 1, so the type total is never wiped out by a
            // missing number.
            types.insert(mkRTrim(mkText(rs->value(0))),
                         {n <= 0 ? 1 : int(n), rs->value(1).isNull() ? QString() : typeNames.value(mkWhole(rs->value(1)))});
        }
    }

    // The rows, by group (floor, finish class, 内外) and room.
    const int cols = int(d.heads.size());
    auto place = [&](Row row) {
        // A subtotal of the type-wise summary never stands on a page's last
        // row: it and its type total open the next page.
        if (row.kind == Row::Kind::SubTotal && typeWise && d.rows.size() % kRowsPerPage == kRowsPerPage - 1)
            d.rows.push_back(Row{});
        // A blank row that would open a page is left out.
        if (row.kind == Row::Kind::Blank && d.rows.size() % kRowsPerPage == 0)
            return;
        d.rows.push_back(std::move(row));
    };
    auto emptyRow = [&](Row::Kind kind) {
        Row r;
        r.kind = kind;
        r.values.assign(size_t(cols), 0);
        r.shown.assign(size_t(cols), false);
        return r;
    };
    // Subtotals of the current group, one per column, cleared at the start of each group.
    std::vector<std::int64_t> sub(size_t(cols), 0);
    auto it = lines.cbegin();
    while (it != lines.cend()) {
        const MkLine& g = *it;
        // A copy of the values, since `it` moves on below. Lines of one group stand together
        // because the sort key starts with 内外, class and floor; a different key order would split
        // groups into several subtotals.
        const auto groupKey = std::tuple(g.floor1, g.cls, g.naigai);
        int groupCount = 0;
        std::fill(sub.begin(), sub.end(), 0);
        Row last;
        MkLine lastLine = g;
        bool firstOfGroup = true;
        while (it != lines.cend() && std::tie(it->floor1, it->cls, it->naigai) == groupKey) {
            const MkLine& l = *it;
            const auto roomKey = std::tuple(l.naigai, l.cls, l.floor1, l.floor2, l.roomNo, l.roomName);
            Row r = emptyRow(Row::Kind::Room);
            while (it != lines.cend() &&
                   std::tie(it->naigai, it->cls, it->floor1, it->floor2, it->roomNo, it->roomName) == roomKey) {
                const MkLine& m = *it;
                const int c = columnOf(m);
                if (c < 0) {
                    // The line is listed for the warning in ActMain and adds nothing to the
                    // amounts. Its room still gets a row and still counts in the subtotal.
                    d.skipped << QStringLiteral("%1 %2 %3 %4")
                                     .arg(texts[m.roomNo].trimmed(), mkRTrim(texts[m.place]), mkRTrim(texts[m.material]),
                                          mkRTrim(texts[m.spec]));
                } else {
                    const std::int64_t v = quantity(m);
                    const __int128 p = static_cast<__int128>(v) * l.count;
                    // The room's count multiplies the amount: 2.5 in a room that occurs 3 times is
                    // 25000 × 3 = 75000. The subtotal takes the same product, so it agrees with
                    // the rows above it.
                    r.values[size_t(c)] += static_cast<std::int64_t>(p);
                    // A room shows its column even when the amount is 0, because a line exists for
                    // it; subtotals show only amounts above 0.
                    r.shown[size_t(c)] = true;
                    sub[size_t(c)] += static_cast<std::int64_t>(p);
                }
                ++it;
            }
            // Added once per room row, after its lines are used up, so the number of items in a
            // room doesn't matter.
            groupCount += l.count;
            r.roomNo = texts[l.roomNo].trimmed().rightJustified(4, u' ');
            r.roomName = func::SjisCutB(texts[l.roomName], 24);
            r.countText = QString::number(l.count).rightJustified(5, u' ');
            r.naigaiText = l.naigai == 0 ? QStringLiteral("内部") : QStringLiteral("外部");
            const auto k = kubun.constFind(QString::number(l.cls));
            r.kubunText = k == kubun.cend() ? QStringLiteral(" ") : func::SjisCutB(*k, 8);
            r.floorText = texts[l.floor1];
            (void)firstOfGroup;
            firstOfGroup = false;
            lastLine = l;
            place(std::move(r));
        }
        Row s = emptyRow(Row::Kind::SubTotal);
        s.caption = typeWise ? QStringLiteral("ﾀｲﾌﾟ計") : QStringLiteral("小  計");
        s.countText = QString::number(groupCount).rightJustified(5, u' ');
        for (int c = 0; c < cols; ++c) {
            s.values[size_t(c)] = sub[size_t(c)];
            s.shown[size_t(c)] = sub[size_t(c)] > 0;
        }
        place(s);
        if (typeWise) {
            // In this mode the first floor code serves as the type code. A type that isn't in the
            // table gets the count 1 and no name, and its total then equals the subtotal.
            const auto t = types.value(mkRTrim(texts[lastLine.floor1]), {1, QString()});
            Row tt = emptyRow(Row::Kind::TypeTotal);
            tt.caption = QStringLiteral("合計");
            tt.roomName = func::SjisCutB(t.second, 24).trimmed();
            tt.countText = QString::number(t.first).rightJustified(3, u' ') + QStringLiteral("戸");
            for (int c = 0; c < cols; ++c) {
                // The subtotal for one unit of the type times their number: 75000 with 4 units
                // gives 300000, printed as 30.0000.
                tt.values[size_t(c)] = sub[size_t(c)] * t.first;
                tt.shown[size_t(c)] = sub[size_t(c)] > 0;
            }
            // Added directly and not through place(), which has already kept a row free for it
            // under the subtotal.
            d.rows.push_back(std::move(tt));
        }
        if (it == lines.cend() && d.rows.size() % kRowsPerPage == 0)
            break;
        place(emptyRow(Row::Kind::Blank));
    }
    // The first room row of a page shows its 内外, class and floor; later
    // ones only what changed.
    // (Backwards, so that the row before is still whole.)
    for (size_t i = d.rows.size(); i-- > 0;) {
        Row& r = d.rows[i];
        if (r.kind != Row::Kind::Room)
            continue;
        const Row* prev = nullptr;
        // Looks for the nearest room row above on the same page. Subtotals and blank rows are
        // passed over, and the search ends at the page's first row, so nothing is compared across
        // a page break.
        for (size_t j = i; j > 0 && (j % kRowsPerPage) != 0; --j)
            if (d.rows[j - 1].kind == Row::Kind::Room) {
                prev = &d.rows[j - 1];
                break;
            }
        if (prev && prev->naigaiText == r.naigaiText)
            r.naigaiText.clear();
        if (prev && prev->kubunText == r.kubunText) {
            // The floor is cleared only when the class is the same too; a new class shows its
            // floor again even if that didn't change. The floor has to be compared before the
            // class text is cleared.
            if (prev->floorText == r.floorText)
                r.floorText.clear();
            r.kubunText.clear();
        }
    }
    // Rules: dotted under a room followed by another room or its subtotal,
    // solid under a blank row and under the last row of the data.
    for (size_t i = 0; i < d.rows.size(); ++i) {
        Row& r = d.rows[i];
        const Row* next = i + 1 < d.rows.size() ? &d.rows[i + 1] : nullptr;
        if (!next)
            r.rule = Row::Rule::Solid;
        else if (r.kind == Row::Kind::Room && (next->kind == Row::Kind::Room || next->kind == Row::Kind::SubTotal))
            r.rule = Row::Rule::Dotted;
        else if (r.kind == Row::Kind::Blank)
            r.rule = Row::Rule::Solid;
    }
    return d;
}

// Builds the page in twips, A4 with the long side across. The texts set here are fixed titles;
// headFormat and detailFormat fill the fields through their names.
platform::report::Layout apPrintMokzai()
{
    auto font = [](double size) { return Font{QStringLiteral("ＭＳ 明朝"), size, false}; };
    LayoutBuilder b(QStringLiteral("apPrintMokzai"));
    b.page(platform::report::kA4LongTwips, platform::report::kA4ShortTwips).margins(624, 1049, 0, 0);
    b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 3240)
        .font(font(9))
        .label(QStringLiteral("Hed帳表名"), 0, 60, 3500, 240, QStringLiteral("（仕上　木材集計表）"))
        .font(font(12))
        .field(QStringLiteral("Hedタイトル"), 105, 300, 10771, 270)
        .font(font(9))
        .field(QStringLiteral("Hed日付"), 11025, 270, 1590, 270)
        .font(font(10))
        .field(QStringLiteral("Hedページ"), 12705, 270, 1140, 270)
        .field(QStringLiteral("Hedサイド"), 13830, 270, 990, 270)
        .font(font(9));
    static const struct {
        const char* name;
        int top;
        const char* text;
    } titles[] = {{"Label23", 650, "場　　所"}, {"Label10", 995, "材　　料"}, {"Label11", 1355, "規　　格"},
                  {"Label12", 1715, "寸　　法"}, {"Label13", 1922, "単　　位"}, {"Label14", 2145, "合　　計"},
                  {"Label15", 2374, "ロス率　"}, {"Label16", 2594, "所要数量"}};
    for (const auto& t : titles)
        b.label(QString::fromUtf8(t.name), 4665, t.top, 900, 240, QString::fromUtf8(t.text));
    static const int slotLeft[] = {5745, 7727, 9712, 11697, 13682};
    static const struct {
        const char* name;
        int top, width, height;
    } slotDefs[] = {{"fld場所%1a", 650, 1860, 360}, {"fld材料%1a", 995, 1860, 360}, {"fld規格%1a", 1355, 1860, 360},
                 {"fld寸法%1", 1715, 1860, 180},  {"fld単位%1", 1922, 1860, 240},  {"fld合計%1", 2145, 1650, 240},
                 {"fldロス率%1", 2374, 1860, 225}, {"fld所要数量%1", 2594, 1650, 240}};
    // Makes the same eight fields for every slot, numbered from 1: "fld場所%1a" becomes "fld場所1a"
    // and so on. Only the left edge differs between slots.
    for (const auto& s : slotDefs)
        for (int k = 0; k < kSlots; ++k)
            b.field(QString::fromUtf8(s.name).arg(k + 1), slotLeft[k], s.top, s.width, s.height);
    static const struct {
        const char* name;
        int left;
        const char* text;
    } columns[] = {{"Label21", 40, "内外"}, {"Label22", 495, "仕上区分"}, {"Label1", 1320, "階"},
                   {"Label17", 1680, "№"},   {"Label2", 2100, "部屋名称"},  {"Label18", 4920, "個所"}};
    for (const auto& c : columns)
        b.label(QString::fromUtf8(c.name), c.left, 3046, 600, 190, QString::fromUtf8(c.text));
    b.label(QStringLiteral("Label20"), 1800, 2820, 500, 190, QStringLiteral("部屋"));
    static const int hy[] = {630, 1892, 2334, 2786, 3238};
    static const char* hn[] = {"Line1", "Line18", "Line23", "Line24", "Line25"};
    for (int i = 0; i < 5; ++i)
        b.line(QString::fromUtf8(hn[i]), 0, hy[i], 15607, hy[i]);
    static const int vx[] = {0, 15607, 5682, 7667, 9652, 11637, 13622};
    static const char* vn[] = {"Line2", "Line3", "Line6", "Line7", "Line8", "Line15", "Line16"};
    for (int i = 0; i < 7; ++i)
        b.line(QString::fromUtf8(vn[i]), vx[i], 630, vx[i], 3255);

    b.section(SectionKind::Detail, QStringLiteral("Detail"), 226).font(font(9));
    b.field(QStringLiteral("fld内外"), 30, 0, 450, 240)
        .field(QStringLiteral("fld区分"), 495, 0, 780, 240)
        .field(QStringLiteral("fld階"), 1320, 0, 300, 240)
        .field(QStringLiteral("fldNO"), 1620, 0, 510, 240)
        .field(QStringLiteral("fld部屋名"), 2100, 0, 2295, 240)
        .field(QStringLiteral("fld計見出し"), 3960, 0, 960, 240)
        .field(QStringLiteral("fld個所"), 4920, 0, 600, 240);
    static const int valueLeft[] = {5745, 7725, 9705, 11700, 13680};
    for (int k = 0; k < kSlots; ++k)
        b.field(QStringLiteral("fld値%1").arg(k + 1), valueLeft[k], 0, 1650, 240);
    static const char* dn[] = {"Line9", "Line11", "Line12", "Line19", "Line20", "Line21", "Line22"};
    static const int dx[] = {0, 5682, 7667, 9652, 11637, 13622, 15607};
    // The row's rules reach its bottom edge, so that the rules of
    // consecutive rows join without a gap.
    for (int i = 0; i < 7; ++i)
        b.line(QString::fromUtf8(dn[i]), dx[i], 0, dx[i], 226);
    // One control serves as the bottom rule of every row; detailFormat shows, hides and restyles
    // it each time.
    b.line(QStringLiteral("LineLast"), 0, 223, 15607, 223);
    b.section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    return b.build();
}

// Gives the CSV the same grid as the page: seven leading columns, then one per slot. Header and
// row items must both fill seven columns before the first slot, or the amounts no longer stand
// under their headings.
void MokuSyukeiCsvMap::RegisterItems(platform::report::CsvWriter& w)
{
    const QString head = QStringLiteral("PageHeader");
    auto blanks = [&](int row, int& col, int n) {
        for (int i = 0; i < n; ++i)
            w.addItem(row, col, head, QString());
    };
    static const char* rowTitle[] = {"Label23", nullptr, "Label10", nullptr, "Label11", nullptr,
                                     "Label12", "Label13", "Label14", "Label15", "Label16"};
    static const char* rowSlots[] = {"fld場所%1a", nullptr, "fld材料%1a", nullptr, "fld規格%1a", nullptr,
                                     "fld寸法%1",  "fld単位%1", "fld合計%1", "fldロス率%1", "fld所要数量%1"};
    for (int row = 1; row <= 11; ++row) {
        int col = 1;
        blanks(row, col, 6);
        // These rows hold only blanks, seven in all. They leave an empty row under the place,
        // material and spec rows.
        if (!rowTitle[row - 1]) {
            w.addItem(row, col, head, QString());
            continue;
        }
        w.addItem(row, col, head, QString::fromUtf8(rowTitle[row - 1]));
        for (int k = 1; k <= kSlots; ++k)
            w.addItem(row, col, head, QString::fromUtf8(rowSlots[row - 1]).arg(k));
    }
    int col = 1;
    for (const char* c : {"Label21", "Label22", "Label1"})
        w.addItem(12, col, head, QString::fromUtf8(c));
    w.addItem(12, col, head, QStringLiteral("Label17"), QStringLiteral("部屋"));
    w.addItem(12, col, head, QStringLiteral("Label2"));
    w.addItem(12, col, head, QString());
    w.addItem(12, col, head, QStringLiteral("Label18"));
    for (int k = 0; k < kSlots; ++k)
        w.addItem(12, col, head, QString());
    const QString d1 = QStringLiteral("Detail_1"), d2 = QStringLiteral("Detail_2");
    col = 1;
    for (const char* c : {"fld内外", "fld区分", "fld階", "fldNO", "fld部屋名"})
        w.addItem(1, col, d1, QString::fromUtf8(c));
    // A blank stands where the other row kind has its caption, so the count falls in the seventh
    // column in both.
    w.addItem(1, col, d1, QString());
    w.addItem(1, col, d1, QStringLiteral("fld個所"));
    for (int k = 1; k <= kSlots; ++k)
        w.addItem(1, col, d1, QStringLiteral("fld値%1").arg(k));
    // The second row form serves subtotals and type totals. Its first four columns are blank,
    // since those rows carry no 内外, class, floor or room number.
    col = 1;
    for (int i = 0; i < 4; ++i)
        w.addItem(1, col, d2, QString());
    w.addItem(1, col, d2, QStringLiteral("fld部屋名"));
    w.addItem(1, col, d2, QStringLiteral("fld計見出し"));
    w.addItem(1, col, d2, QStringLiteral("fld個所"));
    for (int k = 1; k <= kSlots; ++k)
        w.addItem(1, col, d2, QStringLiteral("fld値%1").arg(k));
}

clsPrintMokzai::clsPrintMokzai(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, const Data& data, int firstPage)
    : ReportHandler(ctx), args_(args), data_(data), csv_(ctx, ctx.services->messages()), firstPage_(firstPage)
{
}

void clsPrintMokzai::initialize(Report& r)
{
    auto& l = r.layout();
    static const char16_t* const rowFields[] = {u"fld内外", u"fld区分", u"fld階", u"fldNO", u"fld部屋名", u"fld計見出し", u"fld個所"};
    // The controls are looked up once here, because detailFormat writes them for every row. The
    // order of the names must match the list of texts there, as the two are paired by index.
    for (size_t i = 0; i < std::size(rowFields); ++i)
        rowFields_[i] = &l.control(QString::fromUtf16(rowFields[i]));
    for (int k = 0; k < kSlots; ++k)
        valueFields_[size_t(k)] = &l.control(QStringLiteral("fld値") + QString::number(k + 1));
    rowRule_ = &l.control(QStringLiteral("LineLast"));
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
    ctx_.PageEndCnt = 0;
    csv_.ClrCsvErr();
    if (csv_.IsCsvOut()) {
        csvFirst_ = true;
        csv_.CsvItemSet(r.layout());
        csv_.CsvSetTitle(ctx_.CsvTempDir, ctx_.CsvSplitCnt, 1, 7, 1, 7);
    }
}

void clsPrintMokzai::reportStart(Report&)
{
    // The counters start again with each run. Page numbers continue across the sides, while the
    // row counter starts again on each side.
    page_ = firstPage_;
    side_ = 1;
    rowInSide_ = 0;
    dataEnd_ = false;
}

void clsPrintMokzai::reportEnd(Report& r)
{
    ReportHandler::reportEnd(r);
    // headFormat raises the number after printing it, so the last page printed is one less:
    // starting at 5, three pages leave 8 here and 7 is stored.
    ctx_.LastPageCnt = page_ - 1;
    csv_.CsvTerm();
    // The pages are laid out: the progress window follows their printing
    // (closed once they are printed).
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(QStringLiteral("仕上木材集計表　印刷中"), data_.pages() * data_.sides());
}

bool clsPrintMokzai::cancelled(Report& r)
{
    // A cancel request counts only while PrnOutFlg is 1, which ActMain sets for every output other
    // than "1".
    if (ctx_.PrnOutFlg != 1 || ctx_.PrnCancelFlg != 1)
        return false;
    ctx_.PrnAbortFlg = -1;
    r.cancel();
    return true;
}

void clsPrintMokzai::format(Report& r, Section& s)
{
    // detailFormat sets this flag on a page's last row, and the section is used again for the next
    // row. It is cleared before the early return, so that no page break is left over after the end
    // or a cancel.
    if (s.kind == SectionKind::Detail)
        s.newPageAfter = false;
    // After the last row a header changes nothing, so it takes no page number.
    if (dataEnd_ || cancelled(r))
        return;
    if (s.kind == SectionKind::PageHeader)
        headFormat(r.layout());
    else if (s.kind == SectionKind::Detail)
        detailFormat(r, s);
}

void clsPrintMokzai::headFormat(platform::report::Layout& l)
{
    l.setText(QStringLiteral("Hed帳表名"), QStringLiteral("（仕上　木材集計表）"));
    l.setText(QStringLiteral("Hedタイトル"), QStringLiteral("*** ") + args_.title + QStringLiteral(" ***"));
    l.setText(QStringLiteral("Hed日付"), args_.date);
    l.setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-") + QString::number(page_).rightJustified(4, u' '));
    l.setText(QStringLiteral("Hedサイド"), QStringLiteral(" SIDE-") + QString::number(side_).rightJustified(3, u' '));
    ++page_;
    // The heading follows the floor mode, which DataOpen made a single space when none is set. An
    // unknown mode keeps the heading as it is.
    const QString floorTitle = data_.floorMode == u" "   ? QStringLiteral("階")
                               : data_.floorMode == u"1" ? QStringLiteral(" ")
                               : data_.floorMode == u"2" ? QStringLiteral("ﾀｲﾌﾟ")
                                                         : l.control(QStringLiteral("Label1")).text;
    l.setText(QStringLiteral("Label1"), floorTitle);
    // The side picks the columns: side 1 starts at column 0 and side 2 at kSlots. Slots past the
    // last column are emptied, since the controls still hold the texts of the page before.
    const int first = (side_ - 1) * kSlots;
    for (int k = 0; k < kSlots; ++k) {
        const int c = first + k;
        const bool has = c < int(data_.heads.size());
        const HeadRec h = has ? data_.heads[size_t(c)] : HeadRec{};
        const QString n = QString::number(k + 1);
        l.setText(QStringLiteral("fld場所") + n + u'a', has ? kyotu::PadSpaceRB(h.place, 40) : QString());
        l.setText(QStringLiteral("fld材料") + n + u'a', has ? kyotu::PadSpaceRB(h.material, 64) : QString());
        l.setText(QStringLiteral("fld規格") + n + u'a', has ? kyotu::PadSpaceRB(h.spec, 64) : QString());
        // Names of 41 bytes or more get the small font. The normal size has to be set again as
        // well, because the control keeps the font of an earlier side.
        l.control(QStringLiteral("fld材料") + n + u'a').font.size = kyotu::SjisLenB(mkRTrim(h.material)) >= 41 ? 6 : 9;
        l.control(QStringLiteral("fld規格") + n + u'a').font.size = kyotu::SjisLenB(mkRTrim(h.spec)) >= 41 ? 6 : 9;
        l.setText(QStringLiteral("fld寸法") + n, has ? h.size : QString());
        l.setText(QStringLiteral("fld単位") + n, has ? h.unitName : QString());
        l.setText(QStringLiteral("fld合計") + n, has ? mkAmount(h.total) : QString());
        bool numeric = false;
        const int rate = h.rate.trimmed().toInt(&numeric);
        // A rate that is 0 or not a number prints nothing; "5" prints as "  5%".
        l.setText(QStringLiteral("fldロス率") + n,
                  has && numeric && rate != 0 ? (h.rate.trimmed() + u'%').rightJustified(4, u' ') : QString());
        l.setText(QStringLiteral("fld所要数量") + n, has ? mkAmount(h.required) : QString());
    }
    if (!csv_.IsCsvOut())
        return;
    // The first header opens the CSV's temporary output for its side. Later headers write only
    // when the side changes, so the column heads don't repeat on every page.
    if (csvFirst_) {
        csv_.TempOpen(side_);
        csv_.ChkSideBreak(side_, true);
        csv_.TempPut(QStringLiteral("PageHeader"), side_);
        csvFirst_ = false;
    } else if (csv_.ChkSideBreak(side_, true)) {
        csv_.TempClose();
        csv_.TempOpen(side_);
        csv_.TempPut(QStringLiteral("PageHeader"), side_);
    }
}

// Prints one row and asks for the next through repeatDetail. With 2 pages and 3 sides, the rows
// are gone through three times, each time with the next kSlots columns, which makes 6 pages.
void clsPrintMokzai::detailFormat(Report& r, Section& s)
{
    const size_t pageRows = size_t(data_.pages()) * kRowsPerPage;
    const Row blank;
    // Past the last data row an empty one is used, so that each side is filled to the end of its
    // last page. `blank` must live as long as the reference.
    const Row& row = size_t(rowInSide_) < data_.rows.size() ? data_.rows[size_t(rowInSide_)] : blank;
    ++rowInSide_;
    const int first = (side_ - 1) * kSlots;
    const QString* texts[] = {&row.naigaiText, &row.kubunText, &row.floorText, &row.roomNo, &row.roomName, &row.caption, &row.countText};
    for (size_t i = 0; i < std::size(texts); ++i)
        rowFields_[i]->text = *texts[i];
    for (int k = 0; k < kSlots; ++k) {
        const size_t c = size_t(first + k);
        // The index can lie past the values, on the last side or on an empty row, so the size is
        // tested before `shown` is read.
        const bool shown = c < row.values.size() && row.shown[c];
        valueFields_[size_t(k)]->text = shown ? mkAmount(row.values[c]) : QString();
    }
    const bool pageEnd = rowInSide_ % kRowsPerPage == 0;
    auto& rule = *rowRule_;
    // A page's last row always gets a solid rule to close the table, even if its own rule is
    // dotted or missing.
    rule.visible = row.rule != Row::Rule::None || pageEnd;
    rule.style = row.rule == Row::Rule::Dotted && !pageEnd ? LineStyle::Dotted : LineStyle::Solid;
    rule.weight = rule.style == LineStyle::Solid ? LineWeight::Heavy : LineWeight::Thin;
    // Comes before the change of side below, so the row goes to the side it belongs to. Blank rows
    // are left out of the CSV.
    if (csv_.IsCsvOut()) {
        if (row.kind == Row::Kind::Room)
            csv_.TempPut(QStringLiteral("Detail_1"), side_);
        else if (row.kind == Row::Kind::SubTotal || row.kind == Row::Kind::TypeTotal)
            csv_.TempPut(QStringLiteral("Detail_2"), side_);
    }
    // rowInSide_ is already one past the row just printed, so this holds on the last row itself.
    if (size_t(rowInSide_) >= pageRows) {
        // The side's last page is full: the next side, or the end.
        ++side_;
        rowInSide_ = 0;
        if (side_ > data_.sides()) {
            dataEnd_ = true;
            if (csv_.IsCsvOut()) {
                csv_.TempClose();
                csv_.CsvMake(QString(), ctx_.CsvSplitCnt);
            }
            // Returning without repeatDetail is what ends the detail rows.
            return;
        }
    }
    // pageEnd was worked out before the row counter was reset, so a change of side also starts a
    // new page.
    if (pageEnd)
        s.newPageAfter = true;
    r.repeatDetail();
}

// Runs the report from start to end: every failure before printing shows a message and returns, so
// nothing is printed from incomplete data. The cells hold the first page number, the CSV file
// name, the split count and the temporary folder, in that order.
void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    if (!mdlACT::CheckArgs(args, 4, box))
        return;
    ctx.CsvFileName = args.cells.value(1).trimmed();
    ctx.CsvSplitCnt = args.cells.value(2).trimmed().toInt();
    ctx.CsvTempDir = args.cells.value(3).trimmed();
    ctx.PrnOutFlg = args.output == QStringLiteral("1") ? 0 : 1;
    std::vector<HeadRec> heads;
    try {
        heads = ReadHeadFile(headPath_);
    } catch (const platform::Error& e) {
        box.msgBox(e.description(), platform::mb::Exclamation, QStringLiteral("PrintP_mokzai"));
        return;
    }
    if (!QFileInfo::exists(args.workFile)) {
        box.msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation);
        return;
    }
    Data data;
    try {
        auto work = platform::db::Connection::open(app::JetSettings(args.workFile));
        // The heads are moved away here; from now on they are read from data.heads.
        data = DataOpen(*work, std::move(heads));
        work->close();
    } catch (const platform::Error&) {
        box.msgBox(QStringLiteral("テーブルを開くことができません。"), platform::mb::Exclamation, QStringLiteral("PrintP_mokzai"));
        return;
    }
    // Must come before the page arithmetic and the report, which both expect at least one row and
    // one column.
    if (data.rows.empty() || data.heads.empty()) {
        ++ctx.ReportOutputs; // told here: not one the run says it left out
        box.msgBox(QStringLiteral("対象データがありません。"), platform::mb::OKOnly);
        return;
    }
    // Only a warning: the report goes on without these lines.
    if (!data.skipped.isEmpty())
        box.msgBox(QStringLiteral("集計列のない木材明細は印刷されません。\n") + data.skipped.join(u'\n'), platform::mb::Exclamation,
                   QStringLiteral("PrintP_mokzai"));
    bool numeric = false;
    const int asked = args.cells.value(0).trimmed().toInt(&numeric);
    // Within a set the numbering goes on from the last page of the report before. Otherwise the
    // number asked for is used if it is above 0: "12" starts at 12, and "", "0" or "abc" start at
    // 1.
    const int first = ctx.IssikiFlg == 1 ? ctx.IssikiLastPage + 1 : (numeric && asked > 0 ? asked : 1);
    ctx.PrnMaxPage = data.pages() * data.sides();
    ctx.PrnCancelFlg = 0;
    // Declared before the report that uses it, so it is destroyed after it.
    clsPrintMokzai events(ctx, args, data, first);
    Report report(apPrintMokzai(), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
}

} // namespace Printmokzai
