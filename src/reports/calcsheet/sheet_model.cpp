/*
 * Turns the rooms of a run and their calculation lines into finished pages of header, rows and
 * footer texts. The lines come from memory, sorted by ReadSheetData, or from a database cursor in
 * SheetReader; both hand them out room by room through take(). Paginator walks the rooms in
 * ascending order, holds the lines of the current and the next room, and builds the pages of one
 * room per step. MakePages collects all the pages, while SheetPager keeps only a moving window of
 * them. For each room the header comes before the rows and the rows before the footer, because the
 * footer divides the sums of the rows by the header's dimensions.
 */
#include "reports/calcsheet/sheet_model.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "reports/calcsheet/sheet_values.h"
#include "platform/error.h"
#include "reports/runtime/field_helpers.h"
#include "takeoff/roomcalc/siryo.h"

#include <cmath>
#include <deque>

namespace PrintP_ShiageK {

using platform::Currency;
using platform::Value;

namespace {

using PrintP_ShiageK::values::blank;
using PrintP_ShiageK::values::number;
using PrintP_ShiageK::values::text;

// Null, empty and unreadable values all count as 0, so callers cannot tell a missing number from a
// stored zero.
double dbl(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isNumeric())
        return v.toDouble();
    bool ok = false;
    const double d = text(v).trimmed().toDouble(&ok);
    return ok ? d : 0;
}
// Half away from zero.
double round(double v, int digits)
{
    // The small push away from zero makes up for binary fractions: 1.005 times 100 is held as
    // 100.49999999999999, which would round to 1.00; with the push it gives 1.01.
    const double p = std::pow(10.0, digits);
    return std::round(v * p + (v >= 0 ? 1e-9 : -1e-9)) / p;
}
// A pattern of "#,##0.00" kind: grouped or not, with `decimals` places.
QString numberText(double v, int decimals, bool grouped)
{
    // The sign is taken from the rounded number, so -0.001 with two places prints "0.00" and not
    // "-0.00".
    const double r = round(v, decimals);
    QString t = QString::number(std::fabs(r), 'f', decimals);
    if (grouped) {
        qsizetype dot = t.indexOf(QLatin1Char('.'));
        if (dot < 0)
            dot = t.size();
        // Working from the right keeps the positions still to come valid: "1234567.00" gets commas
        // at 4 and then at 1, giving "1,234,567.00".
        for (qsizetype i = dot - 3; i > 0; i -= 3)
            t.insert(i, QLatin1Char(','));
    }
    return r < 0 ? QLatin1Char('-') + t : t;
}
// Right-aligned in n characters; a longer text keeps its first n.
QString rightIn(const QString& t, int n) { return t.size() > n ? t.left(n) : t.rightJustified(n, QLatin1Char(' ')); }
QString orBlank(const QString& t) { return t.isEmpty() ? QStringLiteral(" ") : t; }
// Takes the mark off once, and only at the start of the name; any switch other than "1" or an
// empty mark leaves the name as it is.
QString withoutMark(const QString& name, const QString& switchOn, const QString& mark)
{
    if (switchOn != QStringLiteral("1") || mark.isEmpty() || !name.startsWith(mark))
        return name;
    return name.mid(mark.size());
}

// A missing row and a null in the first column both return null; `found` tells them apart.
Value firstRowValue(platform::db::Connection& work, const QString& sql, bool* found = nullptr)
{
    auto rs = work.query(sql);
    if (found)
        *found = !rs->eof();
    return rs->eof() ? Value::null() : rs->value(0);
}

} // namespace

SheetOptions ReadSheetOptions(platform::db::Connection& work)
{
    SheetOptions o;
    bool v4 = false;
    // "0" and an empty setting are the same choice, and header() tests only for the empty text.
    o.kaibetuSiji = text(firstRowValue(work, QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４"), &v4)).trimmed();
    if (o.kaibetuSiji == QStringLiteral("0"))
        o.kaibetuSiji.clear();
    // A missing row leaves the defaults of SheetOptions in place, while a row with a null shape
    // setting counts as 1.
    if (auto rs = work.query(QStringLiteral("SELECT 建具記号変換, 形状表示, 部屋寸法出力設定 FROM オプションＶ２")); !rs->eof()) {
        o.tateguKigo = number(rs->value(0));
        o.keijoHyoji = rs->value(1).isNull() ? 1 : number(rs->value(1));
        o.heyaSunpoOut = number(rs->value(2));
    }
    o.minusPrint = number(firstRowValue(
        work, QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'MINUS_PRINT_OUT'")));
    if (auto rs = work.query(QStringLiteral("SELECT V4_Opt_資料数量出力設定, V4_Opt_屋根勾配小数桁 FROM オプションＶ４ WHERE キー = 1"));
        !rs->eof()) {
        o.siryoSuryoOut = number(rs->value(0));
        // A null number of places for the roof slope means 2; a stored 0 stays 0.
        o.kobaiKeta = rs->value(1).isNull() ? 2 : number(rs->value(1));
    }
    try {
        o.families = reports::PartFamilies::read(work, &o.familiesFound);
    } catch (const platform::Error&) {
        o.families = reports::PartFamilies();
        o.familiesFound = true; // an unreadable row takes the defaults without a message
    }
    return o;
}

namespace {

// The order of these columns is fixed by index elsewhere: lineOf() reads 0 to 13, placeOf() gets
// class, floor and room from 14 to 16, and ReadSheetData sorts by 17. A new column belongs at the
// end, or those indexes must move with it.
const QString kLineColumns = QStringLiteral("部位名称, 部位コード, 仕上名称, 規格名称, 場所名称, メモ, 変換係数, 計算式, 単位, 資料有無, "
                                            "ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上, ﾏｲﾅｽ仕上計, 数量, 仕上区分コード, 階１, 部屋No, ＳＥＱ");

// 階ｺｰﾄﾞ → 内外, キー of the floor table (the finish take-off only).
using FloorTable = QHash<QString, std::pair<int, qint64>>;
// The first row of a floor code wins over later ones. For the type take-off the table stays empty,
// since types take their key from their own code.
FloorTable readFloors(platform::db::Connection& work, int typeKbn)
{
    FloorTable floors;
    if (typeKbn == 0)
        for (auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ, 内外, キー FROM 階構成")); !rs->eof(); rs->moveNext())
            if (!floors.contains(text(rs->value(0)).trimmed()))
                floors.insert(text(rs->value(0)).trimmed(), {number(rs->value(1)), rs->value(2).isNull() ? 0 : rs->value(2).toInt()});
    return floors;
}

// Where a line stands in the sheet's order: its room's area, class, floor
// key and number, and its ＳＥＱ.
struct LinePlace {
    int area = 0, cls = 0;
    qint64 key = 0;
    QString floor, room;
    QString roomKey;
};
// Works out where a line belongs. The room key must be made of the same four parts as the key of a
// SheetRoom, or the line finds no room. A floor that is not in the table gets area 0 and key 0.
LinePlace placeOf(const FloorTable& floors, int typeKbn, const Value& cls, const Value& floor, const Value& room)
{
    LinePlace p;
    p.cls = number(cls);
    p.floor = text(floor);
    p.room = text(room);
    if (typeKbn == 0) {
        const auto f = floors.value(p.floor.trimmed(), {0, 0});
        p.area = f.first;
        p.key = f.second;
    } else {
        p.key = mdlACT::LeadingDigits(p.floor);
    }
    p.roomKey = RoomKey(p.area, p.cls, p.key, p.room);
    return p;
}

// The line of the record set's row (the columns of kLineColumns).
SheetLine lineOf(const platform::db::Recordset& rs, const QString& key)
{
    SheetLine l;
    l.partName = rs.text(0);
    l.partCode = rs.text(1);
    l.name = rs.text(2);
    l.spec = rs.text(3);
    l.place = rs.text(4);
    l.memo = rs.text(5);
    l.factor = rs.text(6);
    l.formula = rs.text(7);
    l.unit = rs.text(8);
    l.siryo = rs.text(9);
    l.minusBui = rs.text(10);
    l.minusSiage = rs.text(11);
    l.minusTotal = rs.text(12);
    l.quantity = rs.value(13);
    l.key = key;
    return l;
}

// Fills the name tables in memory so that no line needs a query. In each table the first row of a
// code wins.
void readNames(platform::db::Connection& work, SheetData& d)
{
    for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 区分名称")); !rs->eof(); rs->moveNext()) {
        // The class code is stored as the text of its number because header() looks it up with the
        // number of the room's class; a code stored as "01" is found as "1".
        const QString k = QString::number(number(rs->value(0)));
        if (!d.classNames.contains(k))
            d.classNames.insert(k, mdlACT::RTrimSpace(func::SjisCutB(text(rs->value(1)), 24)));
    }
    // These two tables are keyed by the code exactly as stored, spaces included, so a lookup has
    // to bring its code into that form first.
    for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称")); !rs->eof(); rs->moveNext())
        if (!d.partNames.contains(text(rs->value(0))))
            d.partNames.insert(text(rs->value(0)), text(rs->value(1)));
    for (auto rs = work.query(QStringLiteral("SELECT 分類3, 分類名称 FROM ﾀｲﾌﾟ名称")); !rs->eof(); rs->moveNext())
        if (!d.typeNames.contains(text(rs->value(0))))
            d.typeNames.insert(text(rs->value(0)), text(rs->value(1)));
    for (auto rs = work.query(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4")); !rs->eof(); rs->moveNext())
        if (!d.types.contains(text(rs->value(0)).trimmed()))
            d.types.insert(text(rs->value(0)).trimmed(), SheetData::Type{text(rs->value(1)), rs->value(2)});
}

} // namespace

// Reads the whole run into memory and sorts the lines here, because the order needs the area and
// key of the floor table. SheetReader does the same work without holding all the lines when the
// stored order allows it.
SheetData ReadSheetData(platform::db::Connection& work, int typeKbn, Csv_Create::NaigaiSort sort)
{
    SheetData d;
    d.rooms = ReadSheetRooms(work, typeKbn, sort);
    const FloorTable floors = readFloors(work, typeKbn);
    struct Ordered {
        SheetLine line;
        LinePlace at;
        qint64 seq;
    };
    std::vector<Ordered> lines;
    for (auto rs = work.query(QStringLiteral("SELECT ") + kLineColumns + QStringLiteral(" FROM 仕上計算書 WHERE タイプ区分 = ?"),
                              {typeKbn});
         !rs->eof(); rs->moveNext()) {
        LinePlace at = placeOf(floors, typeKbn, rs->value(14), rs->value(15), rs->value(16));
        SheetLine l = lineOf(*rs, at.roomKey);
        lines.push_back(Ordered{std::move(l), std::move(at), rs->value(17).isNull() ? 0 : rs->value(17).toInt()});
    }
    const bool outsideFirst = sort.order == Csv_Create::NaigaiOrder::OutsideFirst;
    std::stable_sort(lines.begin(), lines.end(), [&](const Ordered& x, const Ordered& y) {
        const LinePlace &a = x.at, &b = y.at;
        // Building types have no area, so class, type code, room and ＳＥＱ decide. The type code
        // compares as text here, not by its number.
        if (typeKbn != 0)
            return std::tie(a.cls, a.floor, a.room, x.seq) < std::tie(b.cls, b.floor, b.room, y.seq);
        // With outside first, the negated remainder turns the areas 1, 2 and 3 into -1, -2 and 0,
        // so they come in the order 2, 1, 3. Otherwise the area number itself gives the order.
        const int aa = outsideFirst ? -(a.area % 3) : a.area, ab = outsideFirst ? -(b.area % 3) : b.area;
        return std::tie(aa, a.cls, a.key, a.room, x.seq) < std::tie(ab, b.cls, b.key, b.room, y.seq);
    });
    for (Ordered& o : lines)
        d.lines.push_back(std::move(o.line));
    readNames(work, d);
    return d;
}

// The rooms whose columns are read in one query.
constexpr size_t kRoomBatch = 64;

// State of a forward-only pass over the lines. The cursor in `rs` stands on the next line not yet
// handed out or set aside, and the rooms in `data` get their remaining columns in batches as
// take() reaches them.
struct SheetReader::Impl {
    platform::db::Connection& work;
    int typeKbn = 0;
    SheetData data;
    FloorTable floors;
    QHash<QString, size_t> roomOf; // room key → the first room with it
    bool anyLine = false;
    bool ordered = true; // the lines in ＳＥＱ follow the rooms
    std::unique_ptr<platform::db::Recordset> rs;
    QHash<size_t, std::vector<SheetLine>> taken; // lines read ahead of their room's turn
    size_t lastCount = 0;                         // the lines of the room taken before

    Impl(platform::db::Connection& w, int kind) : work(w), typeKbn(kind) {}

    // The room of the line at the cursor; npos for a line of no room.
    size_t roomAt(LinePlace* at) const
    {
        *at = placeOf(floors, typeKbn, rs->value(14), rs->value(15), rs->value(16));
        // The largest size_t stands for a line whose key matches no room; take() passes over such
        // lines.
        const auto it = roomOf.constFind(at->roomKey);
        return it == roomOf.cend() ? size_t(-1) : *it;
    }
    // The last line's room, for the run of lines that follows it.
    struct Last {
        Value cls;
        QString floor, room;
        LinePlace at;
        // This starting value means that nothing is remembered yet, so the first line always does
        // a lookup.
        size_t of = size_t(-1);
    } last;
    // Neighbouring lines mostly share a room, so class, floor and room number are compared with
    // the line before, and the key is built only when one of them changes.
    size_t roomAtCached(LinePlace* at)
    {
        const Value cls = rs->value(14);
        const QString floor = rs->text(15), room = rs->text(16);
        if (last.of == size_t(-1) || cls != last.cls || floor != last.floor || room != last.room) {
            last.cls = cls;
            last.floor = floor;
            last.room = room;
            last.of = roomAt(&last.at);
            // "No room" needs a mark of its own, since the plain value already means that nothing
            // is remembered; without it each line in a run of such lines would be looked up again.
            // The return below turns the mark back into the plain value.
            if (last.of == size_t(-1))
                last.of = size_t(-2); // a line of no room: remembered as such
        }
        *at = last.at;
        return last.of == size_t(-2) ? size_t(-1) : last.of;
    }
};

// Sets up the rooms, floors and names, then opens the cursor on the lines without reading them
// all. The floor table has to be there before the first take(), because each line's room key
// depends on it.
SheetReader::SheetReader(platform::db::Connection& work, int typeKbn, Csv_Create::NaigaiSort sort)
    : impl_(std::make_unique<Impl>(work, typeKbn))
{
    // The rooms' places first; each room's other columns as the pages come to it.
    if (auto keys = ReadSheetRoomKeys(work, typeKbn, sort))
        impl_->data.rooms = std::move(*keys);
    else
        impl_->data.rooms = ReadSheetRooms(work, typeKbn, sort);
    for (size_t i = 0; i < impl_->data.rooms.size(); ++i) {
        const SheetRoom& r = impl_->data.rooms[i];
        impl_->roomOf.insert(RoomKey(r.naigai, r.recClass, r.key, r.roomNo), i); // the first room keeps its key
    }
    impl_->floors = readFloors(work, typeKbn);
    readNames(work, impl_->data);
    // The print data are written in the sheet's room order with outside
    // first; under the plain order the lines are read whole.
    impl_->ordered = sort.order == Csv_Create::NaigaiOrder::OutsideFirst;
    impl_->rs = work.query(QStringLiteral("SELECT ") + kLineColumns +
                               QStringLiteral(" FROM 仕上計算書 WHERE タイプ区分 = ? ORDER BY タイプ区分, ＳＥＱ"),
                           {typeKbn});
    // Noted while the cursor is still on the first line, so empty() gives the same answer after
    // the lines have been read.
    impl_->anyLine = !impl_->rs->eof();
}

SheetReader::~SheetReader() = default;

const SheetData& SheetReader::data() const { return impl_->data; }

bool SheetReader::empty() const { return impl_->data.rooms.empty() || !impl_->anyLine; }

// Returns the lines of one room and moves the cursor on. Rooms must be asked for in ascending
// order and once each: the lines are handed over, not kept, and the cursor does not go back.
std::vector<SheetLine> SheetReader::take(size_t room)
{
    Impl& m = *impl_;
    // Completes the columns of this room and of those after it in one query per batch, before the
    // room's header is built from them.
    if (room < m.data.rooms.size() && !m.data.rooms[room].complete)
        CompleteSheetRooms(m.work, m.typeKbn, m.data.rooms, room, kRoomBatch);
    // In order: up to the first line of a later room; otherwise all at once.
    // The room's own lines go straight into its list, after any read ahead.
    std::vector<SheetLine> out = m.taken.take(room);
    // The size of the room before serves as a guess for this one and affects only memory use.
    out.reserve(out.size() + m.lastCount);
    for (; m.rs && !m.rs->eof(); m.rs->moveNext()) {
        LinePlace at;
        const size_t of = m.roomAtCached(&at);
        if (of == size_t(-1))
            continue;
        // The cursor stays on the line that ends the search. If room 3 is asked for and the next
        // line belongs to room 5, the call for room 4 stops on it again and returns nothing, and
        // the call for room 5 takes it. Without the stored order the first call reads to the end
        // and sets the other rooms' lines aside.
        if (m.ordered && of > room)
            break;
        if (of == room)
            out.push_back(lineOf(*m.rs, at.roomKey));
        else
            m.taken[of].push_back(lineOf(*m.rs, at.roomKey));
    }
    m.lastCount = out.size();
    return out;
}

// Factors are stored in thousandths: "1500" prints "1.500". A factor of 1, a zero and a text that
// is not a number print as a blank, as they say nothing to the reader.
QString FmtHenkanKeisu(const QString& factor)
{
    bool ok = false;
    const double v = factor.trimmed().toDouble(&ok);
    if (!ok || v == 1000 || v == 0)
        return QStringLiteral(" ");
    return numberText(v / 1000, 3, false);
}

// A zero is left blank only when the line has no unit either; with a unit it prints "0.00". A
// quantity of 1234.5 becomes "1,234.50" with six spaces before it.
QString QuantityText(const Value& quantity, const QString& unit)
{
    const double q = dbl(quantity);
    if (q == 0 && blank(unit))
        return QStringLiteral(" ");
    return rightIn(numberText(q, 2, true), 14);
}

QString PageText(int page) { return QStringLiteral("PAGE-") + QString::number(page).rightJustified(4, QLatin1Char(' ')); }

namespace {

// The dimension texts of the header: hundredths as "##0.00" in 6.
QString dimension(const Value& v)
{
    // A stored "350" prints as "3.50" with two spaces in front, while a blank stays a blank and
    // does not become 0.00.
    const QString t = text(v);
    if (blank(t))
        return QStringLiteral(" ");
    return rightIn(numberText(dbl(Value(mdlACT::SpaceToZero(t))) / 100, 2, false), 6);
}

// The lines of an in-memory SheetData by room.
class MemoryLines : public SheetLines {
public:
    explicit MemoryLines(const SheetData& d) : d_(d)
    {
        // Holding indexes in the order of the lines keeps the sorted order within each room.
        for (size_t i = 0; i < d.lines.size(); ++i)
            byKey_[d.lines[i].key].push_back(i);
    }
    std::vector<SheetLine> take(size_t room) override
    {
        const SheetRoom& r = d_.rooms[room];
        std::vector<SheetLine> out;
        // The list is removed as it is handed out, so a second room with the same key gets no
        // lines instead of printing them twice.
        for (size_t i : byKey_.take(RoomKey(r.naigai, r.recClass, r.key, r.roomNo)))
            out.push_back(d_.lines[i]);
        return out;
    }

private:
    const SheetData& d_;
    QHash<QString, std::vector<size_t>> byKey_;
};

// Builds the pages room by room. It keeps references to the data, options and arguments, which
// must outlive it, and carries the page number and a few remembered texts from room to room, so
// one object serves one pass from the first room to the last.
class Paginator {
public:
    Paginator(const SheetData& d, SheetLines& lines, const SheetOptions& o, const SheetArgs& a, mdlACT::PageRefMap* refs,
              const ShapeBlock* shape, int firstPage)
        : d_(d), lines_(lines), o_(o), a_(a), refs_(refs), shape_(shape), page_(firstPage)
    {
    }

    // Appends the pages of the next room; false when every room is done.
    // The next room's lines are read with it: a line's document quantity
    // may come from a line after it.
    bool nextRoom(std::vector<SheetPage>& out)
    {
        if (ri_ >= d_.rooms.size())
            return false;
        // Lines read ahead for the last step become the current ones. Each room is thus taken
        // exactly once and in ascending order, which the line sources rely on.
        cur_ = ri_ == 0 ? lines_.take(0) : std::move(next_);
        next_ = ri_ + 1 < d_.rooms.size() ? lines_.take(ri_ + 1) : std::vector<SheetLine>{};
        roomPages(int(ri_), out);
        ++ri_;
        return true;
    }

private:
    const SheetData& d_;
    SheetLines& lines_;
    const SheetOptions& o_;
    const SheetArgs& a_;
    mdlACT::PageRefMap* refs_;
    const ShapeBlock* shape_;
    int page_ = 1;
    size_t ri_ = 0;
    std::vector<SheetLine> cur_, next_; // the lines of this room and the next
    // Document quantities of the room so far, by part family. They grow over all pages of the room
    // and footer() clears them when it ends.
    std::array<Currency, reports::kPartFamilies> sums_{};
    // Floor area, perimeter and wall area as printed in the header; footer() divides by them.
    Currency s_, l_, m_;

    // The document quantity of line i: its own with a unit, else that of
    // the next line of the same code that has one.
    double siryoSuryo(size_t i) const
    {
        const SheetLine& l = cur_[i];
        if (!blank(l.unit))
            return dbl(l.quantity);
        // The search goes on through the rest of this room and then from the first line of the
        // next one.
        for (const std::vector<SheetLine>* lines : {&cur_, &next_})
            for (size_t j = lines == &cur_ ? i + 1 : 0; j < lines->size(); ++j) {
                const SheetLine& n = (*lines)[j];
                // The first line with another part code ends the search, so a quantity is never
                // borrowed from a different part.
                if (n.partCode != l.partCode)
                    return 0;
                if (!blank(n.unit))
                    return dbl(n.quantity);
            }
        return 0;
    }
    // Adds one line to the sums of every family its part code belongs to; only lines marked "1"
    // count.
    void addSiryo(size_t i)
    {
        const SheetLine& l = cur_[i];
        if (l.siryo.trimmed() != QStringLiteral("1"))
            return;
        bool ok = false;
        const double f = l.factor.trimmed().toDouble(&ok);
        // Factor, quantity and product are each rounded, so the sums agree with the printed
        // figures: factor 1500 and quantity 12.34 give 1.500 × 12.34 = 18.51. An unreadable factor
        // counts as 0.
        const double amount = round(round(ok ? f / 1000 : 0, 3) * round(siryoSuryo(i), 2), 2);
        for (const reports::PartFamily fam : o_.families.sheetFamilies(l.partCode))
            sums_[size_t(fam)] = sums_[size_t(fam)] + Currency::fromDouble(amount);
    }

    // Builds the header texts of a room and, as a side effect, sets s_, l_ and m_ for the footer.
    // It therefore has to run before the first footer of the room.
    SheetHeader header(const SheetRoom& r)
    {
        SheetHeader h;
        // Floor and type headings.
        if (o_.kaibetuSiji.isEmpty()) {
            h.label2 = QStringLiteral("階");
            h.label4 = h.label6 = QStringLiteral(" ");
        } else if (o_.kaibetuSiji == QStringLiteral("2")) {
            h.label2 = QStringLiteral(" ");
            h.label4 = QStringLiteral("ﾀｲﾌﾟ名称");
            h.label6 = QStringLiteral("戸数");
        } else {
            h.label2 = h.label4 = h.label6 = QStringLiteral(" ");
        }
        // The type take-off always uses the type headings, whatever the setting above chose.
        if (a_.typeKbn == 1) {
            h.label2 = QStringLiteral(" ");
            h.label4 = QStringLiteral("ﾀｲﾌﾟ名称");
            h.label6 = QStringLiteral("戸数");
        }
        const auto cls = d_.classNames.constFind(QString::number(r.recClass));
        if (r.recClass != 0 && cls != d_.classNames.cend()) {
            h.label33 = QStringLiteral("仕上区分");
            h.className = *cls;
        } else {
            h.className = QStringLiteral(" ");
        }
        const QString f1 = r.floor1.trimmed();
        if (a_.typeKbn == 1 || (o_.kaibetuSiji == QStringLiteral("2") && f1 != QStringLiteral("GG") && f1 != QStringLiteral("ZZ"))) {
            h.typeName = QStringLiteral(" ");
            // A type that is not in the table, or whose count is null or 0, counts as one.
            int count = 1;
            if (auto t = d_.types.constFind(f1); t != d_.types.cend()) {
                h.typeName = orBlank(d_.typeNames.value(text(kyotu::LSpaceToZero(t->nameCode))));
                count = int(round(dbl(t->count), 0));
            }
            h.typeCount = QString::number(count == 0 ? 1 : count);
        }
        h.floor = r.floor1;
        if (!blank(r.floor2))
            h.floor = r.floor1 + QLatin1Char('-') + r.floor2;
        if (f1 == QStringLiteral("GG"))
            h.floor = QStringLiteral("外部");
        else if (f1 == QStringLiteral("ZZ"))
            h.floor = QStringLiteral("雑");
        if (h.floor == QStringLiteral("外部") || h.floor == QStringLiteral("雑"))
            h.label2 = QStringLiteral(" ");
        h.roomNo = QString::number(mdlACT::LeadingDigits(r.roomNo));
        h.roomName = text(r.value(QStringLiteral("部屋名称")));
        const int count = int(round(dbl(r.value(QStringLiteral("個所"))), 0));
        h.count = QString::number(count == 0 ? 1 : count);
        // Captions by room kind.
        const QString kind = text(r.value(QStringLiteral("ﾀｲﾌﾟ"))).trimmed();
        // These are the captions of an ordinary room. The branches below overwrite only what
        // differs, so a kind without a branch keeps this set.
        h.saidaiMei = QStringLiteral("最大寸法");
        h.saidaiX = QStringLiteral("Ｘ方向(A)");
        h.saidaiY = QStringLiteral("Ｙ方向(B)");
        h.zogenMei = QStringLiteral("増減寸法");
        h.zogenX = QStringLiteral("Ｘ方向(C)");
        h.zogenY = QStringLiteral("Ｙ方向(D)");
        h.eMei = QStringLiteral("天井(E)");
        h.eTan = QStringLiteral("ｍ");
        h.fMei = QStringLiteral("巾木(F)");
        h.fTan = QStringLiteral("㎜");
        h.sMei = QStringLiteral("面積(S)");
        h.sTan = QStringLiteral("㎡");
        h.lMei = QStringLiteral("周長(L)");
        h.lTan = QStringLiteral("ｍ");
        h.mMei = QStringLiteral("壁巾木減(M)");
        h.mTan = QStringLiteral("㎡");
        h.nMei = QStringLiteral("壁面積(N)");
        h.nTan = QStringLiteral("㎡");
        if (kind == QStringLiteral("4") || kind == QStringLiteral("5")) {
            h.eMei = QStringLiteral("立上り(E)");
            h.fMei.clear();
            h.fTan.clear();
            h.mMei = QStringLiteral("立上り面積(M)");
            h.nMei.clear();
            h.nTan.clear();
            h.showSkirting = true;
            h.showWallN = false;
        } else if (kind == QStringLiteral("6")) {
            h.saidaiMei = QStringLiteral("屋根寸法");
            h.zogenMei = QStringLiteral("軒寸法");
            h.eMei = QStringLiteral("勾配(E)");
            h.eTan.clear();
            h.fMei.clear();
            h.fTan.clear();
            h.mMei.clear();
            h.mTan.clear();
            h.nMei.clear();
            h.nTan.clear();
            h.showSkirting = h.showWall = h.showWallN = false;
        } else if (kind == QStringLiteral("7")) {
            h.saidaiMei = QStringLiteral("壁寸法");
            h.saidaiX = QStringLiteral("壁巾(A)");
            h.saidaiY = QStringLiteral("壁高(B)");
            h.zogenMei = QStringLiteral("手摺寸法");
            h.zogenX = QStringLiteral("手摺長(C)");
            h.zogenY = QStringLiteral("手摺高(D)");
            h.eMei.clear();
            h.eTan.clear();
            h.sMei.clear();
            h.sTan.clear();
            h.lMei.clear();
            h.lTan.clear();
            h.showArea = h.showPerimeter = false;
        }
        // Dimension values.
        s_ = l_ = m_ = Currency{};
        // With the dimensions switched off, s_, l_ and m_ stay at the zero just set, so that no
        // figures of the room before reach the footer.
        if (o_.heyaSunpoOut != 0) {
            h.kind = h.maxX = h.maxY = h.zogenXv = h.zogenYv = h.ceiling = h.skirting = h.area = h.perimeter = h.wall =
                h.wallNoSkirting = QStringLiteral(" ");
        } else {
            h.kind = text(r.value(QStringLiteral("ﾀｲﾌﾟ")));
            h.maxX = dimension(r.value(QStringLiteral("最大寸法Ｘ")));
            h.maxY = dimension(r.value(QStringLiteral("最大寸法Ｙ")));
            h.zogenXv = dimension(r.value(QStringLiteral("増減寸法Ｘ")));
            h.zogenYv = dimension(r.value(QStringLiteral("増減寸法Ｙ")));
            const QString e = text(r.value(QStringLiteral("天井"))), f = text(r.value(QStringLiteral("巾木")));
            // For kind 6 the two columns 天井 and 巾木 together give the slope, so both must be filled
            // in; either one blank leaves the slope blank.
            if (text(r.value(QStringLiteral("ﾀｲﾌﾟ"))) == QStringLiteral("6")) {
                if (!blank(e) && !blank(f)) {
                    QString t;
                    D9_Cal::Get_KobaiKeisu(Currency::fromDouble(dbl(Value(e)) / 100),
                                                     Currency::fromDouble(dbl(Value(f)) / 100), o_.kobaiKeta, &t);
                    h.ceiling = t.isEmpty() ? QStringLiteral(" ") : t;
                } else {
                    h.ceiling = QStringLiteral(" ");
                }
            } else {
                h.ceiling = blank(e) ? QStringLiteral("0.00") : dimension(Value(e));
            }
            bool ok = false;
            // A zero height prints as a blank. `ok` keeps a slope text that is not a plain number,
            // since that also reads as 0.
            if (h.ceiling.trimmed().toDouble(&ok) == 0 && ok)
                h.ceiling = QStringLiteral(" ");
            // This value prints as a whole number and is not divided by 100 like the other
            // dimensions.
            h.skirting = rightIn(QString::number(int(round(dbl(Value(f)), 0))), 3);
            auto area = [&](const char* column, Currency& keep, int width, bool grouped) {
                // The value is rounded before it is kept, so the footer divides by the same figure
                // the header prints.
                const double v = round(dbl(r.value(QString::fromUtf8(column))), 2);
                keep = Currency::fromDouble(v);
                return v == 0 ? QStringLiteral(" ") : rightIn(numberText(v, 2, grouped), width);
            };
            h.area = area("床面積", s_, 9, true);
            h.perimeter = area("周長", l_, 8, true);
            h.wall = area("壁面積", m_, 9, true);
            Currency unused;
            h.wallNoSkirting = area("壁巾木影響無", unused, 9, true);
        }
        h.minusColumn = o_.minusPrint != 0;
        return h;
    }

    // Builds the footer of one page. Its figures appear only on the last page of an ordinary
    // interior room; on other pages the fields hold spaces.
    SheetFooter footer(const SheetRoom& r, bool roomEnds)
    {
        SheetFooter f;
        const QString f1 = r.floor1.trimmed();
        const QString kind = text(r.value(QStringLiteral("ﾀｲﾌﾟ"))).trimmed();
        f.shown = roomEnds && o_.siryoSuryoOut != 1 && f1 != QStringLiteral("GG") && f1 != QStringLiteral("ZZ") &&
                  kind != QStringLiteral("4") && kind != QStringLiteral("5") && kind != QStringLiteral("6") &&
                  kind != QStringLiteral("7");
        if (f.shown) {
            using reports::PartFamily;
            auto total = [](Currency c) { return rightIn(numberText(c.toDouble(), 2, true), 13); };
            auto ratio = [](Currency c, Currency d) {
                // With nothing to divide by, the ratio field shows the sum itself instead of
                // dividing by zero.
                const double v = d.scaled == 0 ? c.toDouble() : c.toDouble() / d.toDouble();
                return rightIn(numberText(v, 2, false), 6);
            };
            const auto& s = sums_;
            const Currency floor = s[size_t(PartFamily::Floor)], skirt = s[size_t(PartFamily::Skirting)],
                           cornice = s[size_t(PartFamily::Cornice)], ceiling = s[size_t(PartFamily::Ceiling)],
                           wall = s[size_t(PartFamily::Wall)];
            // Floor and ceiling are set against the floor area, skirting and cornice against the
            // perimeter, and the wall against both the wall area and the floor area.
            f.values = {total(floor),   ratio(floor, s_),   total(skirt), ratio(skirt, l_),   total(cornice), ratio(cornice, l_),
                        total(ceiling), ratio(ceiling, s_), total(wall),  ratio(wall, m_), ratio(wall, s_)};
        } else {
            f.values.fill(QStringLiteral(" "));
        }
        // Cleared only when the room ends, so a room over several pages keeps adding up; this also
        // happens when no footer is shown, or the next room would inherit the sums.
        if (roomEnds)
            sums_ = {};
        return f;
    }

    // Lays out one room on as many pages as it needs. The loop runs at least once, so a room
    // without lines still gets a page with its header. `li` is the current line and `piece` the
    // part of its formula due next; both carry over a page break.
    void roomPages(int ri, std::vector<SheetPage>& pages)
    {
        const SheetRoom& room = d_.rooms[size_t(ri)];
        size_t li = 0;
        const size_t end = cur_.size();
        int piece = 0;
        bool firstPage = true;
        QString prevCode;
        SheetHeader roomHeader;
        do {
            SheetPage p;
            p.room = ri;
            p.number = page_++;
            p.firstOfRoom = firstPage;
            // Only the first page of a room can hold the shape block, which leaves fewer line rows
            // and units for that page.
            p.shapeBlock = firstPage && shape_ && shape_->shown(room, o_);
            p.lineMax = p.shapeBlock ? shape_->lineMax() : kLineMax;
            // A room's header is the same on each of its pages.
            if (firstPage)
                roomHeader = header(room);
            p.header = roomHeader;
            if (firstPage && refs_)
                refs_->emplace(mdlACT::MakePageRefKey(p.header.className, room.floor1, room.roomNo), p.number);
            const int units = p.shapeBlock ? kPageUnits - shape_->unitsTaken() : kPageUnits;
            p.rows.reserve(size_t(units));
            // Reset for each page, so the first data row prints the part name again and no rule is
            // carried over from the page before.
            QString prevName = kNoName;
            bool chg = true, nameChg = false, codeChg = false;
            for (int row = 1; row <= units; ++row) {
                SheetRow out;
                const bool ended = li >= end;
                if (ended) {
                    chg = true;
                    nameChg = codeChg = false;
                }
                // Row 1 of each page is blank, so the first line stands in row 2. Rows below
                // lineMax are kept blank in the same way.
                if (row == 1 || row > p.lineMax)
                    chg = true;
                // Separating blank rows between lines count for the CSV too; filler after the last
                // line and rows below lineMax do not.
                out.csv = !ended && row <= p.lineMax;
                if (!chg) {
                    dataRow(p, row, li, piece, prevName, prevCode, out);
                    // While pieces remain, the cursor stays and no separating row can fall inside
                    // a formula.
                    if (piece == 0) {
                        // The line is complete: the cursor moves on.
                        const size_t was = li++;
                        if (li < end) {
                            const SheetLine& n = cur_[li];
                            // Equal names need no cut to compare.
                            nameChg = n.partName != cur_[was].partName &&
                                      func::SjisCutB(n.partName, 24) != func::SjisCutB(cur_[was].partName, 24);
                            // A change of part name or code sets `chg`, so the next row becomes a
                            // blank one that carries the rule, and the new line follows in the row
                            // after it.
                            codeChg = n.partCode != cur_[was].partCode;
                            chg = nameChg || codeChg;
                        }
                    }
                } else {
                    out.data = false;
                    // No rule is drawn in the first or the last line row of the page. A change of
                    // name outranks a change of code.
                    if (row > 1 && row < p.lineMax) {
                        if (nameChg)
                            out.rule = SheetRow::Rule::Solid;
                        else if (codeChg)
                            out.rule = SheetRow::Rule::Dotted;
                    }
                    chg = false;
                }
                p.rows.push_back(std::move(out));
            }
            // Comes after the rows because dataRow() adds up the document quantities the footer
            // prints.
            p.footer = footer(room, li >= end);
            pages.push_back(std::move(p));
            firstPage = false;
        } while (li < end);
    }

    // Fills one row with one piece of line `li`. On return `piece` is 0 when the line is finished,
    // otherwise the number of the next piece.
    void dataRow(const SheetPage& p, int row, size_t li, int& piece, QString& prevName, QString& prevCode, SheetRow& out)
    {
        const SheetLine& l = cur_[li];
        out.data = true;
        if (l.partName != name24Of_) {
            name24Of_ = l.partName;
            name24_ = func::SjisCutB(l.partName, 24);
        }
        const QString name24 = name24_;
        // The first data row of a page shows the name cut to 24, a later change shows it cut to
        // 12, and a repeated name is left blank.
        if (prevName == kNoName)
            out.buiName = name24;
        else if (name24 == prevName)
            out.buiName = QStringLiteral(" ");
        else
            out.buiName = func::SjisCutB(l.partName, 12);
        prevName = name24;
        // The code prints when it changes and again in row 2, the first data row of each page, so
        // no page starts without it. Its first three characters are not printed.
        if (l.partCode != prevCode || row == 2) {
            prevCode = l.partCode;
            out.code = text(kyotu::LZeroToSpace(l.partCode.mid(3)));
        }
        out.memo = l.memo;
        // Place row or finish row (a place row is followed by its finish row).
        if (placeBefore_) {
            // The row after a place row is a finish row even when it carries a place name too;
            // without this flag it would print the place again.
            out.placeRow = false;
            placeBefore_ = false;
        } else if (!blank(l.place)) {
            out.placeRow = true;
            placeBefore_ = true;
        } else {
            out.placeRow = false;
        }
        if (out.placeRow) {
            out.name = mdlACT::RTrimSpace(l.place);
            out.spec = QStringLiteral(" ");
            out.csvName = out.name;
        } else {
            out.name = withoutMark(mdlACT::RTrimSpace(l.name), a_.meishoSiji, a_.meishoKigo);
            out.spec = withoutMark(l.spec, a_.kikakuSiji, a_.kikakuKigo);
            out.csvName = out.name;
        }
        out.csvCode = out.code.isEmpty() ? kNoCode : out.code;
        out.nameSize = nameFont_.of(out.name);
        out.specSize = specFont_.of(out.spec);
        // The name of the deducted part is cut to 8 and followed by the finish code. An unknown
        // part leaves the field empty, code included.
        if (o_.minusPrint == 1) {
            const QString found = d_.partNames.value(text(kyotu::LSpaceToZero(l.minusBui)));
            out.minus = found.isEmpty() ? QString()
                                        : func::SjisCutB(found, 8) + text(kyotu::LZeroToSpace(l.minusSiage.trimmed()));
        }
        if (blank(out.name)) {
            out.factor.clear();
        } else {
            // Most lines of a run share a handful of factors.
            if (l.factor != factorOf_) {
                factorOf_ = l.factor;
                factorText_ = FmtHenkanKeisu(l.factor);
            }
            out.factor = factorText_;
        }
        // A sum line has only "計" as its formula; the mark moves to its own field and the formula
        // field stays blank.
        const bool sumLine = QStringView(l.formula).trimmed() == u"計";
        // A deduction total takes the place of the quantity and is shown in brackets.
        if (!blank(l.minusTotal)) {
            out.qty = QStringLiteral("(") + l.minusTotal + QStringLiteral(")");
            out.kei = QStringLiteral(" ");
        } else {
            out.qty = quantity_.of(l.quantity, l.unit);
            out.kei = sumLine ? QStringLiteral("計") : QStringLiteral(" ");
        }
        QString formula = l.formula;
        if (o_.tateguKigo != 0)
            formula.replace(QLatin1Char('_'), QLatin1Char('-'));
        out.unit = l.unit.trimmed();
        // Only the first piece adds to the document sums; otherwise a formula over three rows
        // would count three times.
        if (piece == 0)
            addSiryo(li);
        const QString t = sumLine ? QStringLiteral(" ") : formula;
        const int len = o_.minusPrint != 0 ? 50 : 70;
        // Rounds up, with at least one piece so that a line without a formula still gets its row.
        // At 70 characters, a formula of 150 gives (150 + 69) / 70 = 3 pieces of 70, 70 and 10.
        const int pieces = std::max<int>(1, int((t.size() + len - 1) / len));
        out.formula = t.mid(piece * len, len);
        // Rows that continue a formula show nothing else, or the line's quantity and name would
        // appear again.
        if (piece != 0) {
            out.buiName = out.code = out.name = out.spec = out.memo = out.qty = out.factor = out.unit = out.minus = out.kei =
                QStringLiteral(" ");
            out.csvCode = kNoCode;
            out.csvName.clear();
        }
        ++piece;
        // Going back to 0 tells roomPages() that the line is complete and the next one may follow.
        if (piece >= pieces)
            piece = 0;
        (void)p;
    }
    bool placeBefore_ = false;
    // The starting character is not expected in a stored factor, so the first line always has its
    // text made, even when its factor is empty.
    QString factorOf_ = QStringLiteral("\x1f"), factorText_;
    // Texts that most lines share with the line before, made once for a run of them.
    const QString kNoName = QString(7, QLatin1Char(' '));
    const QString kNoCode = QString(10, QLatin1Char(' '));
    QString name24Of_ = QStringLiteral("\x1f"), name24_;
    // The font size of a name or spec field by its length in bytes.
    struct FontSize {
        QString of_ = QStringLiteral("\x1f");
        double size = 6.0;
        double of(const QString& t)
        {
            if (t != of_) {
                of_ = t;
                const int n = kyotu::SjisLenB(t);
                // A text of up to 46 bytes keeps 6.0, one of 47 to 56 gets 5.0 and a longer one
                // 4.4.
                size = n > 56 ? 4.4 : n > 46 ? 5.0 : 6.0;
            }
            return size;
        }
    } nameFont_, specFont_;
    // The quantity field by the number and whether a unit is given.
    struct Quantity {
        bool made = false;
        double q = 0;
        bool noUnit = false;
        QString text;
        const QString& of(const Value& quantity, const QString& unit)
        {
            const double v = dbl(quantity);
            const bool none = blank(unit);
            // The unit is part of the comparison because a zero prints differently with and
            // without one.
            if (!made || v != q || none != noUnit || std::isnan(v)) {
                made = true;
                q = v;
                noUnit = none;
                text = QuantityText(quantity, unit);
            }
            return text;
        }
    } quantity_;
};

} // namespace

// Makes all pages at once from lines held in memory; each call builds its own index of the lines,
// so the data can be used again.
std::vector<SheetPage> MakePages(const SheetData& data, const SheetOptions& o, const SheetArgs& a, int firstPage,
                                 mdlACT::PageRefMap* pageRefs, const ShapeBlock* shape)
{
    MemoryLines lines(data);
    Paginator p(data, lines, o, a, pageRefs, shape, firstPage);
    std::vector<SheetPage> pages;
    while (p.nextRoom(pages)) {
    }
    return pages;
}

std::vector<SheetPage> MakePages(SheetReader& reader, const SheetOptions& o, const SheetArgs& a, int firstPage,
                                 mdlACT::PageRefMap* pageRefs, const ShapeBlock* shape)
{
    // The reader is both the source of the lines and the owner of the rooms. The reference to its
    // data matters: take() completes the rooms in place, and the headers read them there. One
    // reader serves one pass.
    Paginator p(reader.data(), reader, o, a, pageRefs, shape, firstPage);
    std::vector<SheetPage> pages;
    while (p.nextRoom(pages)) {
    }
    return pages;
}

// Makes pages on demand and keeps only a few of them. `window_` holds the pages from index `base_`
// on, and more() adds a whole room at a time.
class SheetPager::Impl {
public:
    Impl(const SheetData& d, SheetLines& lines, const SheetOptions& o, const SheetArgs& a, int firstPage,
         mdlACT::PageRefMap* refs, const ShapeBlock* shape)
        : maker_(d, lines, o, a, refs, shape, firstPage), refs_(refs != nullptr)
    {
    }
    // Makes rooms until page i exists, then drops what lies before page i - 1. After page(7) page
    // 6 can still be had, but page 5 gives null, as does an index past the end. A returned pointer
    // stays valid until a page two or more further on is asked for or the pager goes away.
    const SheetPage* page(size_t i)
    {
        while (!done_ && base_ + window_.size() <= i)
            more();
        while (base_ + 1 < i && !window_.empty()) {
            window_.pop_front();
            ++base_;
        }
        return i >= base_ && i < base_ + window_.size() ? &window_[i - base_] : nullptr;
    }
    // Runs through the remaining rooms only when page references are being collected. Without them
    // nothing more is made, and the count covers the pages made so far.
    size_t finish()
    {
        while (!done_ && refs_)
            more();
        return base_ + window_.size() + dropped_;
    }

private:
    void more()
    {
        std::vector<SheetPage> made;
        if (!maker_.nextRoom(made)) {
            done_ = true;
            return;
        }
        // The pages are still built, since building them records the references, but they are only
        // counted and not stored.
        if (finishing_) {
            dropped_ += made.size();
            return;
        }
        for (SheetPage& p : made)
            window_.push_back(std::move(p));
    }
    Paginator maker_;
    std::deque<SheetPage> window_;
    size_t base_ = 0, dropped_ = 0;
    bool refs_ = false, done_ = false, finishing_ = false;
    friend class SheetPager;
};

// The data, line source, options and arguments are held by reference and must live as long as the
// pager.
SheetPager::SheetPager(const SheetData& data, SheetLines& lines, const SheetOptions& o, const SheetArgs& a, int firstPage,
                       mdlACT::PageRefMap* pageRefs, const ShapeBlock* shape)
    : impl_(std::make_unique<Impl>(data, lines, o, a, firstPage, pageRefs, shape))
{
}

SheetPager::~SheetPager() = default;

// Once finish() has begun no page is handed out, because later pages are no longer kept.
const SheetPage* SheetPager::page(size_t i) { return impl_->finishing_ ? nullptr : impl_->page(i); }

size_t SheetPager::finish()
{
    // Set before the remaining rooms are made, so that more() counts their pages instead of
    // filling the window.
    impl_->finishing_ = true;
    return impl_->finish();
}

} // namespace PrintP_ShiageK
