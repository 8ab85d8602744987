/*
 * Reads and writes the timber take-off rooms: a row of O_木材拾E1 per room, with its lines in
 * O_木材拾E9, further specifications in O_木材拾E91 and detail codes in 細目, tied together by キー１. Rows
 * travel as value vectors whose positions follow fixed column lists, so the lists and the numeric
 * indexes must change together. Saving, deleting and pasting go through inRoomTransaction, because
 * new keys are the current maximum plus one. キー２ gives the order of rooms in a list and of lines
 * in a room. Copied rooms keep their raw rows and can pass through a JSON file before they are
 * pasted.
 */
#include "timber/rooms.h"

#include "app/recordlocks.h"
#include "app/schema/builder.h"
#include "app/schema/timber_tables.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/transaction.h"
#include "timber/formats.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <set>

namespace timber {

namespace {

const QString kRooms = QStringLiteral("O_木材拾E1");
const QString kLines = QStringLiteral("O_木材拾E9");
const QString kSpecs = QStringLiteral("O_木材拾E91");
const QString kDetails = QStringLiteral("細目");

QString txt(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText(); }
QString trimmed(const Value& v) { return txt(v).trimmed(); }
// Drops trailing U+0020 blanks and nothing else. Leading blanks and full-width blanks are part of
// a name and stay, where trimmed() would remove them: "  AB  " becomes "  AB".
QString rtrimmed(const Value& v)
{
    QString t = txt(v);
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == u' ')
        --n;
    if (n < t.size())
        t.truncate(n); // one copy of a shared text, not one per blank
    return t;
}
// Null, empty and unconvertible values count as 0, so a damaged number does not stop a read.
// Callers lean on this: the maximum of an empty table becomes 0, and a room key of 0 means a room
// not yet stored.
long long whole(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    try {
        return v.toInt();
    } catch (const platform::Error&) {
        return 0;
    }
}

// The map is built at the first call and kept. Column order matters as much as the names: copies
// are stored and checked by position. A table that is not in the map makes at() throw.
QStringList columnsOf(const QString& table)
{
    static std::map<QString, QStringList> cols = [] {
        std::map<QString, QStringList> m;
        for (const auto& t : schema::timberTables()) {
            QStringList l;
            for (const auto& c : t.columns)
                l << c.name;
            m[t.name] = l;
        }
        // SaveRoom addresses positions 0, 7, 8 and 9 of this list by number, so a column added or
        // moved here must be followed there.
        m[kDetails] = {QStringLiteral("拾い区分"), QStringLiteral("仕上区分"), QStringLiteral("内外"), QStringLiteral("部位ｺｰﾄﾞ"),
                       QStringLiteral("仕上ｺｰﾄﾞ"), QStringLiteral("枝番"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                       QStringLiteral("科目"), QStringLiteral("集計"), QStringLiteral("細目"), QStringLiteral("細目枝番"),
                       QStringLiteral("更新")};
        return m;
    }();
    return cols.at(table);
}

int W(const QString& table, const char16_t* column) { return fmt::Width(table, column); }

// Turns the field-by-row block of getRows into one vector per row, in the order of the SELECT
// list. No rows gives an empty result.
std::vector<std::vector<Value>> rowsOf(Connection& c, const QString& sql, const platform::db::Params& p = {})
{
    auto rs = c.query(sql, p);
    if (rs->eof())
        return {};
    const auto a = rs->getRows();
    std::vector<std::vector<Value>> out(static_cast<size_t>(a.rowCount));
    for (int r = 0; r < a.rowCount; ++r)
        for (int f = 0; f < a.fieldCount; ++f)
            out[static_cast<size_t>(r)].push_back(a.at(f, r));
    return out;
}

QString selectAll(const QString& table) { return QStringLiteral("SELECT %1 FROM %2").arg(columnsOf(table).join(u", "), table); }

// The interior list is whatever is neither GG nor ZZ. The IS NULL test is needed because in SQL a
// comparison with NULL is not true, so a room without a floor would otherwise appear in no list.
QString listWhere(ListKind kind)
{
    switch (kind) {
    case ListKind::Exterior: return QStringLiteral("階ｺｰﾄﾞ1 = 'GG'");
    case ListKind::Misc: return QStringLiteral("階ｺｰﾄﾞ1 = 'ZZ'");
    default: return QStringLiteral("(階ｺｰﾄﾞ1 IS NULL OR (階ｺｰﾄﾞ1 <> 'GG' AND 階ｺｰﾄﾞ1 <> 'ZZ'))");
    }
}

// Blank or unreadable numbers become null rather than 0, so that a row without a number is not
// stored as number 0.
Value seqOf(const Value& v)
{
    if (v.isNull() || v.isEmpty() || trimmed(v).isEmpty())
        return Value::null();
    try {
        return Value(v.toInt());
    } catch (const platform::Error&) {
        return Value::null();
    }
}

// ---- rooms ----

const QStringList kRoomCols = {
    QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("連番"), QStringLiteral("区分"),
    QStringLiteral("枝番"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
    QStringLiteral("部屋NO"), QStringLiteral("部屋名称"), QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("個所"),
    QStringLiteral("場所名称"), QStringLiteral("場所名称ｺｰﾄﾞ"), QStringLiteral("元の部屋階"),
    QStringLiteral("元の部屋部屋NO"), QStringLiteral("部分別ｺｰﾄﾞ"), QStringLiteral("SEQNO"),
    QStringLiteral("ＬＯＧＩＮ")};

// The indexes follow kRoomCols. Positions 2 and 3 are skipped because roomValues derives them
// again. For exterior and miscellaneous rooms the floor fields are left empty: the stored GG or ZZ
// is a list marker, not a floor, and roomValues puts it back.
Room roomFrom(const std::vector<Value>& v)
{
    Room r;
    r.key1 = whole(v[0]);
    r.key2 = whole(v[1]);
    r.branch = static_cast<int>(whole(v[4]));
    r.classCode = static_cast<int>(whole(v[5]));
    const ListKind kind = KindOfFloor(txt(v[6]));
    r.kind = kind;
    r.floor1 = kind == ListKind::Interior ? trimmed(v[6]) : QString();
    r.floor2 = trimmed(v[7]);
    r.roomNo = trimmed(v[8]);
    r.roomName = rtrimmed(v[9]);
    r.roomNameCode = fmt::Shown(txt(v[10]));
    r.count = trimmed(v[11]);
    r.placeName = rtrimmed(v[12]);
    r.placeNameCode = fmt::Shown(txt(v[13]));
    r.baseFloor = kind == ListKind::Interior ? trimmed(v[14]) : QString();
    r.baseRoomNo = trimmed(v[15]);
    r.portion = fmt::Shown(txt(v[16]));
    r.seqNo = seqOf(v[17]);
    r.login = trimmed(v[18]);
    return r;
}

// The stored room columns from キー１ on (kRoomCols order).
std::vector<Value> roomValues(const Room& r, ListKind kind, long long key1, long long key2)
{
    const QString list = ListFloor(kind);
    const QString baseNo = fmt::Right(r.baseRoomNo, 4);
    // Outside the interior list the base floor is derived from the base room number: with a number
    // given, an exterior room stores GG, and without one it stores two blanks.
    QString baseFloor;
    if (kind == ListKind::Interior)
        baseFloor = fmt::Right(r.baseFloor, 2);
    else
        baseFloor = baseNo.trimmed().isEmpty() ? QStringLiteral("  ") : list;
    // The order number goes into both キー２ and 連番, which renumber also keeps equal.
    return {Value(key1),
            Value(key2),
            Value(key2),
            Value(QStringLiteral("E1")),
            Value(r.branch),
            Value(r.classCode),
            Value(kind == ListKind::Interior ? fmt::Right(r.floor1, 2) : list),
            Value(kind == ListKind::Interior ? fmt::Right(r.floor2, 2) : QStringLiteral("  ")),
            Value(fmt::Right(r.roomNo, 4)),
            Value(fmt::Name(r.roomName, W(kRooms, u"部屋名称"))),
            Value(fmt::Right(r.roomNameCode, 3)),
            Value(fmt::Right(r.count, 3)),
            Value(fmt::Name(r.placeName, W(kRooms, u"場所名称"))),
            Value(fmt::Right(r.placeNameCode, 3)),
            Value(baseFloor),
            Value(baseNo),
            Value(fmt::Code(r.portion, 3)),
            r.seqNo.isNull() || r.seqNo.isEmpty() ? Value::null() : r.seqNo,
            Value(r.login)};
}

// An empty table yields 1. The key is free only as long as no other writer inserts between this
// query and the insert, so call it inside inRoomTransaction.
long long nextKey(Connection& c, const QString& table)
{
    return whole(c.scalar(QStringLiteral("SELECT MAX(キー１) FROM %1").arg(table))) + 1;
}

// Each list numbers its rooms from its own base, the kind's value times 10000. An empty list of a
// kind with value 1 starts at 10001; if its highest number is 10005, the next is 10006.
long long nextOrder(Connection& c, ListKind kind)
{
    const long long m = whole(c.scalar(QStringLiteral("SELECT MAX(キー２) FROM O_木材拾E1 WHERE %1").arg(listWhere(kind))));
    return m == 0 ? static_cast<long long>(kind) * 10000 + 1 : m + 1;
}

// 排他区分 is not among kRoomCols and is written here as '0', so a new room starts unlocked.
// updateRoom does not touch that column.
void insertRoom(Connection& c, const std::vector<Value>& values)
{
    QStringList q;
    for (int i = 0; i < kRoomCols.size(); ++i)
        q << QStringLiteral("?");
    c.execute(QStringLiteral("INSERT INTO O_木材拾E1 (%1, 排他区分) VALUES (%2, '0')").arg(kRoomCols.join(u", "), q.join(u", ")),
              platform::db::Params(values.begin(), values.end()));
}

// Returns the number of rows changed; 0 tells SaveRoom that the room no longer exists.
long long updateRoom(Connection& c, const std::vector<Value>& values, bool keepOrder)
{
    // キー１ (values[0]) names the row; the order and the lock stay unless asked.
    QStringList sets;
    platform::db::Params p;
    for (int i = 1; i < kRoomCols.size(); ++i) {
        // Positions 1 and 2 are キー２ and 連番. The skip must come before both the SET text and the
        // parameter are added, or the placeholders and values would fall out of step.
        if (kRoomCols[i] == u"ＬＯＧＩＮ" || (keepOrder && (i == 1 || i == 2)))
            continue;
        sets << kRoomCols[i] + QStringLiteral(" = ?");
        p.push_back(values[static_cast<size_t>(i)]);
    }
    // The key goes last because its placeholder stands in the WHERE clause, after those of SET.
    p.push_back(values[0]);
    return c.execute(QStringLiteral("UPDATE O_木材拾E1 SET %1 WHERE キー１ = ?").arg(sets.join(u", ")), p);
}

// Removes a room with its dependent rows. The 拾い区分 test matters: 細目 rows of kinds other than 4 and
// 5 may carry the same キー１ and must stay. Call it inside a transaction, so that a failure does not
// leave lines without their room.
void cascade(Connection& c, long long key1)
{
    const platform::db::Params k{Value(key1)};
    c.execute(QStringLiteral("DELETE FROM O_木材拾E1 WHERE キー１ = ?"), k);
    c.execute(QStringLiteral("DELETE FROM O_木材拾E9 WHERE キー１ = ?"), k);
    c.execute(QStringLiteral("DELETE FROM O_木材拾E91 WHERE キー１ = ?"), k);
    c.execute(QStringLiteral("DELETE FROM 細目 WHERE (拾い区分 = 4 OR 拾い区分 = 5) AND キー１ = ?"), k);
}

// Gives the rooms consecutive numbers in the order passed: for a kind with value 1, the keys 7, 3
// become 10001 and 10002. Rooms that are not in the vector keep their numbers.
void renumber(Connection& c, ListKind kind, const std::vector<long long>& order)
{
    long long n = static_cast<long long>(kind) * 10000;
    for (long long k : order) {
        ++n;
        c.execute(QStringLiteral("UPDATE O_木材拾E1 SET 連番 = ?, キー２ = ? WHERE キー１ = ?"), {Value(n), Value(n), Value(k)});
    }
}

std::vector<long long> listOrder(Connection& c, ListKind kind)
{
    std::vector<long long> keys;
    for (const auto& r : rowsOf(c, QStringLiteral("SELECT キー１ FROM O_木材拾E1 WHERE %1 ORDER BY キー２, キー１").arg(listWhere(kind))))
        keys.push_back(whole(r[0]));
    return keys;
}

// ---- lines ----

const QStringList kLineCols = {
    QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("区分"), QStringLiteral("連番E1"),
    QStringLiteral("連番E9"), QStringLiteral("枝番"), QStringLiteral("木材場所ｺｰﾄﾞ"), QStringLiteral("木材場所名称"),
    QStringLiteral("木材名称ｺｰﾄﾞ科目"), QStringLiteral("木材名称ｺｰﾄﾞ材料"), QStringLiteral("木材材料名称"),
    QStringLiteral("木材規格ｺｰﾄﾞ科目"), QStringLiteral("木材規格ｺｰﾄﾞ規格"), QStringLiteral("木材規格名称"),
    QStringLiteral("木材振替科目"), QStringLiteral("集計コード"), QStringLiteral("メモ"), QStringLiteral("木材単位"),
    QStringLiteral("木材寸法縦"), QStringLiteral("木材寸法横"), QStringLiteral("木材寸法長"), QStringLiteral("個所"),
    QStringLiteral("余長個所"), QStringLiteral("長さ計"), QStringLiteral("材積"), QStringLiteral("塗装振替科目"),
    QStringLiteral("塗装名称ｺｰﾄﾞ科目"), QStringLiteral("塗装名称ｺｰﾄﾞ材料"), QStringLiteral("塗装名称"),
    QStringLiteral("塗装規格ｺｰﾄﾞ分類"), QStringLiteral("塗装規格ｺｰﾄﾞ規格"), QStringLiteral("塗装規格名称"),
    QStringLiteral("塗装集計コード"), QStringLiteral("形状"), QStringLiteral("塗装単位"), QStringLiteral("指示"),
    QStringLiteral("塗装寸法長"), QStringLiteral("塗装寸法高"), QStringLiteral("塗装数量"), QStringLiteral("SEQNO")};

// Blank or unparsable text is stored as null, which keeps "no quantity" apart from a quantity of
// 0.
Value shownNumber(const QString& shown)
{
    platform::Currency v;
    if (!shown.trimmed().isEmpty() && platform::Currency::parse(shown.trimmed(), v))
        return Value(v);
    return Value::null();
}

// Reduces typed text to the one character its column holds: " 12" gives "2", and blank input gives
// a single blank rather than an empty text.
QString lastChar(const QString& s)
{
    const QString t = s.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : t.right(1);
}

QString costItem(const QString& typed, int width, const QString& fallback)
{
    const QString c = fmt::Code(typed, width);
    return c.trimmed().isEmpty() ? fallback : c;
}

// The one line writer: the stored columns (kLineCols) of a line.
std::vector<Value> lineValues(const Line& l, long long key1, long long key2, const QString& defaultCost)
{
    // Each typed code fills two columns. lineFrom joins the two halves again before it shows the
    // code.
    const auto mat = fmt::CodeSplit(l.materialCode), spec = fmt::CodeSplit(l.specCode);
    const auto pmat = fmt::CodeSplit(l.paintNameCode), pspec = fmt::CodeSplit(l.paintSpecCode);
    const QString paintUnit = lastChar(l.paintUnit);
    const QString pw = fmt::Right(l.paintWidth, 6), ph = fmt::Right(l.paintHeight, 6);
    // The mark "A" is set for paint unit 2 with a width but no height. A width of 30 with an empty
    // height gives "A"; once a height is entered it goes back to a blank.
    const QString instruction =
        paintUnit.trimmed() == u"2" && !pw.trimmed().isEmpty() && ph.trimmed().isEmpty() ? QStringLiteral("A") : QStringLiteral(" ");
    const QString memo = kyotu::DelCrLf(l.memo);
    // The widths are looked up once, not for every line.
    static const int placeW = W(kLines, u"木材場所名称"), nameW = W(kLines, u"木材材料名称"), specW = W(kLines, u"木材規格名称"),
                     paintNameW = W(kLines, u"塗装名称"), paintSpecW = W(kLines, u"塗装規格名称");
    // The order must match kLineCols exactly. The room key appears again as 連番E1 and the line
    // number again as 枝番. SaveRoom later reads positions 1, 14, 15, 25 and 32 of this vector to
    // match the detail codes.
    return {Value(key1),
            Value(key2),
            Value(QStringLiteral("E9")),
            Value(key1),
            Value(0),
            Value(key2),
            Value(fmt::Code(l.placeCode, 3)),
            Value(fmt::Name(l.placeName, placeW)),
            Value(mat.first),
            Value(mat.second),
            Value(fmt::Name(l.materialName, nameW)),
            Value(spec.first),
            Value(spec.second),
            Value(fmt::Name(l.specName, specW)),
            Value(costItem(l.costItem, 3, fmt::Code(defaultCost, 3))),
            Value(fmt::Code(l.summary, 2)),
            memo.trimmed().isEmpty() ? Value::null() : Value(memo),
            Value(lastChar(l.unit)),
            Value(fmt::Size(l.tate, 4)),
            Value(fmt::Size(l.yoko, 4)),
            Value(fmt::Size(l.length, 4)),
            Value(fmt::Size(l.count, 3)),
            Value(l.extra ? QStringLiteral(" 1") : QStringLiteral("  ")),
            shownNumber(l.lengthTotal),
            shownNumber(l.volume),
            Value(fmt::Code(l.paintCostItem, 3)),
            Value(pmat.first),
            Value(pmat.second),
            Value(fmt::Name(l.paintName, paintNameW)),
            Value(pspec.first),
            Value(pspec.second),
            Value(fmt::Name(l.paintSpecName, paintSpecW)),
            Value(fmt::Code(l.paintSummary, 2)),
            Value(lastChar(l.shape)),
            Value(paintUnit),
            Value(instruction),
            Value(pw),
            Value(ph),
            shownNumber(l.paintQuantity),
            l.seqNo.isNull() || l.seqNo.isEmpty() ? Value::null() : l.seqNo};
}

// Fills `l` (a new line) from a stored row, in place.
void lineFrom(const platform::db::RowArray& a, int row, Line& l)
{
    const auto v = [&](int f) -> const Value& { return a.at(f, row); };
    // The number under which the line is stored now. SaveRoom needs it to find the line's detail
    // codes after the lines have been numbered anew.
    l.oldKey2 = whole(v(1));
    l.placeCode = fmt::Shown(txt(v(6)));
    l.placeName = rtrimmed(v(7));
    l.materialCode = fmt::Shown(txt(v(8)) + txt(v(9)));
    l.materialName = rtrimmed(v(10));
    l.specCode = fmt::Shown(txt(v(11)) + txt(v(12)));
    l.specName = rtrimmed(v(13));
    l.costItem = fmt::Shown(txt(v(14)));
    l.summary = fmt::Shown(txt(v(15)));
    l.memo = rtrimmed(v(16));
    l.unit = trimmed(v(17));
    l.tate = trimmed(v(18));
    l.yoko = trimmed(v(19));
    l.length = trimmed(v(20));
    l.count = trimmed(v(21));
    l.extra = trimmed(v(22)) == u"1";
    l.paintCostItem = fmt::Shown(txt(v(25)));
    l.paintNameCode = fmt::Shown(txt(v(26)) + txt(v(27)));
    l.paintName = rtrimmed(v(28));
    l.paintSpecCode = fmt::Shown(txt(v(29)) + txt(v(30)));
    l.paintSpecName = rtrimmed(v(31));
    l.paintSummary = fmt::Shown(txt(v(32)));
    l.shape = trimmed(v(33));
    l.paintUnit = trimmed(v(34));
    l.paintWidth = trimmed(v(36));
    l.paintHeight = trimmed(v(37));
    // Length and volume are computed from the sizes instead of being read from positions 23 and
    // 24, so what is shown agrees with the sizes in the row. Position 35 is not read either, since
    // lineValues derives it again.
    const auto t = fmt::LineTotals(l.tate, l.yoko, l.length, l.count, l.extra);
    l.lengthTotal = t.length;
    l.volume = t.volume;
    // The small addition lifts values whose binary form lies just below a half: 1.005 is held as
    // slightly less and would print as 1.00, but with it prints as 1.01. A missing quantity leaves
    // the text empty.
    if (!v(38).isNull() && !v(38).isEmpty())
        l.paintQuantity = QString::number(v(38).toDouble() + 1e-9, 'f', 2);
    l.seqNo = seqOf(v(39));
}

// Both keys come first, then the names, then the codes, each numbered from 2 to kSpecLines + 1.
// The first name is therefore at index 2 and the first code at 2 + kSpecLines; ReadLines and
// specValues depend on this layout.
QStringList specCols()
{
    QStringList l{QStringLiteral("キー１"), QStringLiteral("キー２")};
    for (int n = 2; n <= kSpecLines + 1; ++n)
        l << schema::numbered(u"規格名称", n);
    for (int n = 2; n <= kSpecLines + 1; ++n)
        l << schema::numbered(u"規格コード", n);
    return l;
}

// Decides whether a line gets a row in O_木材拾E91 at all. One filled name or code is enough; lines
// without either are stored without such a row.
bool blankSpecs(const Line& l)
{
    for (int i = 0; i < kSpecLines; ++i)
        if (!l.specNames[static_cast<size_t>(i)].trimmed().isEmpty() || !l.specCodes[static_cast<size_t>(i)].trimmed().isEmpty())
            return false;
    return true;
}

std::vector<Value> specValues(const Line& l, long long key1, long long key2)
{
    std::vector<Value> v{Value(key1), Value(key2)};
    for (const QString& s : l.specNames)
        v.emplace_back(fmt::Name(s, 64).trimmed().isEmpty() ? QString() : rtrimmed(Value(kyotu::DelCrLf(s))));
    for (const QString& s : l.specCodes)
        v.emplace_back(rtrimmed(Value(s)));
    return v;
}

// Callers name the room table even when they mainly change lines, so that room writers wait for
// each other on one table. The result of f is passed through.
template <class F>
auto inRoomTransaction(Connection& c, F f)
{
    return platform::db::inLockedTransaction(c, kRooms, f);
}

} // namespace

// Interior rooms have no marker and get an empty text, because they carry a floor of their own.
QString ListFloor(ListKind kind)
{
    switch (kind) {
    case ListKind::Exterior: return QStringLiteral("GG");
    case ListKind::Misc: return QStringLiteral("ZZ");
    default: return {};
    }
}

// Whatever is not GG or ZZ, blank included, is interior. This has to agree with listWhere, or a
// room would be read as one kind and listed under another.
ListKind KindOfFloor(QStringView floor1)
{
    const QStringView f = floor1.trimmed();
    if (f == u"GG")
        return ListKind::Exterior;
    if (f == u"ZZ")
        return ListKind::Misc;
    return ListKind::Interior;
}

// Decides whether SaveList keeps a row. floor1 counts for interior rooms only, since in the other
// lists it is just the marker. Name code, place and portion are not looked at: a row with nothing
// else filled in counts as empty, and a stored one is deleted.
bool Room::hasData(ListKind kind) const
{
    for (const QString* s : {&floor2, &roomNo, &roomName, &count, &baseFloor, &baseRoomNo})
        if (!s->trimmed().isEmpty())
            return true;
    return kind == ListKind::Interior && !floor1.trimmed().isEmpty();
}

// Decides whether SaveRoom stores a line. The place code and place name are left out of the test,
// so a line with nothing but a place is dropped, while the extra-length mark alone is enough to
// keep one.
bool Line::isLine() const
{
    for (const QString* s : {&materialCode, &materialName, &specCode, &specName, &costItem, &summary, &memo, &unit, &tate,
                             &yoko, &length, &count, &paintCostItem, &paintNameCode, &paintName, &paintSpecCode,
                             &paintSpecName, &paintSummary, &shape, &paintUnit, &paintWidth, &paintHeight})
        if (!s->trimmed().isEmpty())
            return true;
    return extra;
}

// キー１ settles the order when two rooms share the same キー２, so the list comes out the same each
// time.
std::vector<Room> ListRooms(Connection& c, ListKind kind)
{
    std::vector<Room> out;
    for (const auto& v : rowsOf(c, QStringLiteral("SELECT %1 FROM O_木材拾E1 WHERE %2 ORDER BY キー２, キー１")
                                       .arg(kRoomCols.join(u", "), listWhere(kind))))
        out.push_back(roomFrom(v));
    return out;
}

std::optional<Room> ReadRoom(Connection& c, long long key1)
{
    const auto rows = rowsOf(c, QStringLiteral("SELECT %1 FROM O_木材拾E1 WHERE キー１ = ?").arg(kRoomCols.join(u", ")), {Value(key1)});
    if (rows.empty())
        return std::nullopt;
    return roomFrom(rows.front());
}

// Returns the lines in the order of their numbers, with their further specifications attached. The
// second query has no order of its own; the map from line number to position puts its rows in
// place.
std::vector<Line> ReadLines(Connection& c, long long key1)
{
    std::vector<Line> lines;
    std::map<long long, size_t> at;
    static const QString sql = QStringLiteral("SELECT %1 FROM O_木材拾E9 WHERE キー１ = ? ORDER BY キー２").arg(kLineCols.join(u", "));
    auto rs = c.query(sql, {Value(key1)});
    if (rs->eof())
        return lines;
    // Read in blocks: the stored values of a whole room are not held beside
    // the lines made of them.
    while (!rs->eof()) {
        const auto a = rs->getRows(64);
        for (int r = 0; r < a.rowCount; ++r) {
            // The position is taken before emplace_back adds the line, so the size at this moment
            // is the index the new line will have.
            at[whole(a.at(1, r))] = lines.size();
            lineFrom(a, r, lines.emplace_back());
        }
    }
    rs.reset();
    if (lines.empty())
        return lines;
    static const QString specSql = QStringLiteral("SELECT %1 FROM O_木材拾E91 WHERE キー１ = ?").arg(specCols().join(u", "));
    auto specs = c.query(specSql, {Value(key1)});
    if (specs->eof())
        return lines;
    const auto s = specs->getRows();
    specs.reset();
    for (int r = 0; r < s.rowCount; ++r) {
        const auto it = at.find(whole(s.at(1, r)));
        // A specification row whose line number has no line is passed over.
        if (it == at.end())
            continue;
        Line& l = lines[it->second];
        for (int i = 0; i < kSpecLines; ++i) {
            l.specNames[static_cast<size_t>(i)] = rtrimmed(s.at(2 + i, r));
            l.specCodes[static_cast<size_t>(i)] = rtrimmed(s.at(2 + kSpecLines + i, r));
        }
    }
    return lines;
}

// Looks among the rooms first, then among the lines, and returns the room's キー１ in either case.
// The line output stays 0 for a room and gets キー２ for a line. If a number occurs more than once,
// the lowest key wins.
std::optional<long long> FindSeqNo(Connection& c, long long seqNo, long long* line)
{
    if (line)
        *line = 0;
    Value k = c.scalar(QStringLiteral("SELECT TOP 1 キー１ FROM O_木材拾E1 WHERE SEQNO = ? ORDER BY キー１"), {Value(seqNo)});
    if (!k.isNull() && !k.isEmpty())
        return whole(k);
    const auto rows = rowsOf(c, QStringLiteral("SELECT TOP 1 キー１, キー２ FROM O_木材拾E9 WHERE SEQNO = ? ORDER BY キー１, キー２"),
                             {Value(seqNo)});
    if (rows.empty())
        return std::nullopt;
    if (line)
        *line = whole(rows.front()[1]);
    return whole(rows.front()[0]);
}

// Stores the room, then replaces its lines, specifications and detail codes as a whole, numbering
// the lines from 1. A room key of 0 asks for a new room at the end of its list. The caller's
// room.key1 and the lines' old numbers are set after the transaction has returned, so an exception
// leaves them as they were.
long long SaveRoom(Connection& c, Room& room, ListKind kind, std::vector<Line>& lines, const QString& defaultCost)
{
    std::vector<long long> newNumbers;
    const long long key = inRoomTransaction(c, [&] {
        long long key1 = room.key1;
        if (key1 == 0) {
            key1 = nextKey(c, kRooms);
            const long long key2 = nextOrder(c, kind);
            insertRoom(c, roomValues(room, kind, key1, key2));
            room.key2 = key2;
        } else {
            // No row changed means the room was deleted in the meantime. Throwing here, before the
            // lines are written, avoids storing lines that belong to no room. The order is kept
            // because moving rooms is the job of SaveList and PasteRooms.
            if (updateRoom(c, roomValues(room, kind, key1, room.key2), true) == 0)
                throw platform::Error(platform::err::NoCurrentRecord, QStringLiteral("この部屋は削除されています。"));
        }
        // The detail codes of the room's lines before the rewrite.
        const QStringList dcols = columnsOf(kDetails);
        // The detail codes have to be in memory before the deletes below, because they are matched
        // to the new lines by their old line numbers.
        auto details = rowsOf(c, QStringLiteral("SELECT %1 FROM 細目 WHERE (拾い区分 = 4 OR 拾い区分 = 5) AND キー１ = ?").arg(dcols.join(u", ")),
                              {Value(key1)});
        c.execute(QStringLiteral("DELETE FROM O_木材拾E9 WHERE キー１ = ?"), {Value(key1)});
        c.execute(QStringLiteral("DELETE FROM O_木材拾E91 WHERE キー１ = ?"), {Value(key1)});
        if (!details.empty())
            c.execute(QStringLiteral("DELETE FROM 細目 WHERE (拾い区分 = 4 OR 拾い区分 = 5) AND キー１ = ?"), {Value(key1)});
        std::vector<std::vector<Value>> rows, specs;
        std::map<long long, size_t> byOld; // old number -> the new line's place in rows
        long long n = 0;
        // A 0 stays for lines that are not stored, which marks them as having no stored number
        // once this is copied back.
        newNumbers.assign(lines.size(), 0);
        rows.reserve(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            // Skipped lines leave no gap. With three lines of which the second is empty, the
            // stored numbers are 1 and 2 and newNumbers holds 1, 0, 2.
            if (!l.isLine())
                continue;
            ++n;
            newNumbers[i] = n;
            rows.push_back(lineValues(l, key1, n, defaultCost));
            if (!blankSpecs(l))
                specs.push_back(specValues(l, key1, n));
            // Lines entered since the last read have no old number and so inherit no detail codes.
            if (l.oldKey2 > 0)
                byOld[l.oldKey2] = rows.size() - 1;
        }
        if (!rows.empty())
            c.bulkInsert(kLines, kLineCols, rows);
        if (!specs.empty())
            c.bulkInsert(kSpecs, specCols(), specs);
        // Detail codes follow their line; a changed cost item or summary
        // code drops them (the timber part's change drops the painting's too).
        const int iKind = 0, iK2 = 7, iKamoku = 8, iShukei = 9;
        // Holds the new numbers of lines whose timber details were dropped. The first pass fills
        // it and the second reads it.
        std::set<long long> timberDropped;
        std::vector<std::vector<Value>> keep;
        // The first pass takes the timber details (kind 4), the second the painting ones (kind 5).
        // Two passes are needed because the query does not fix the order of the rows, and a
        // painting row could otherwise be kept before its timber row is found to have changed.
        for (int pass = 0; pass < 2; ++pass) {
            for (auto& d : details) {
                const int dk = static_cast<int>(whole(d[iKind]));
                if ((pass == 0) != (dk == 4))
                    continue;
                const auto it = byOld.find(whole(d[iK2]));
                // The line was deleted or emptied, so its details are not written back.
                if (it == byOld.end())
                    continue;
                const auto& lv = rows[it->second];
                const long long newNo = whole(lv[1]);
                // Compares with the values just formatted for storing, not with the typed text, so
                // a default cost item counts as well. Trailing blanks are ignored on both sides,
                // as padding is no change.
                const QString wantK = rtrimmed(dk == 4 ? lv[14] : lv[25]), wantS = rtrimmed(dk == 4 ? lv[15] : lv[32]);
                if (rtrimmed(d[iKamoku]) != wantK || rtrimmed(d[iShukei]) != wantS) {
                    if (dk == 4)
                        timberDropped.insert(newNo);
                    continue;
                }
                if (dk == 5 && timberDropped.count(newNo))
                    continue;
                d[iK2] = Value(newNo);
                keep.push_back(d);
            }
        }
        if (!keep.empty())
            c.bulkInsert(kDetails, dcols, keep);
        return key1;
    });
    room.key1 = key;
    room.kind = kind;
    // With the new numbers in the caller's lines, a second save of the same vector finds the
    // detail codes again without a fresh read.
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].oldKey2 = newNumbers[i];
    return key;
}

// An empty selection returns before any transaction is opened. Otherwise the rooms go together in
// one transaction.
void DeleteRooms(Connection& c, const std::vector<long long>& keys1)
{
    if (keys1.empty())
        return;
    inRoomTransaction(c, [&] {
        for (long long k : keys1)
            cascade(c, k);
    });
}

// Stores the rows in the order given. A stored room that has become empty is deleted with its
// lines, an empty new row is ignored, and the others are updated or inserted and then numbered by
// their position.
void SaveList(Connection& c, ListKind kind, const std::vector<Room>& rows)
{
    inRoomTransaction(c, [&] {
        // The first free key is read once and counted up in memory for each inserted row.
        long long next = nextKey(c, kRooms);
        std::vector<long long> order;
        for (const Room& r : rows) {
            const bool data = r.hasData(kind);
            if (r.key1 != 0) {
                if (!data) {
                    cascade(c, r.key1);
                    continue;
                }
                Room fixed = r;
                // A floor longer than two Shift-JIS bytes is cleared instead of being stored cut
                // short: "10F" has three bytes and becomes blank.
                for (QString* f : {&fixed.floor1, &fixed.floor2, &fixed.baseFloor})
                    if (kyotu::SjisLenB(*f) > 2)
                        f->clear();
                // Sequence number, login, place, portion and branch are taken from the stored row,
                // so that older values in the caller's list do not overwrite them.
                const auto current = ReadRoom(c, r.key1);
                if (!current)
                    continue; // removed meanwhile by another screen
                fixed.seqNo = current->seqNo;
                fixed.login = current->login;
                fixed.placeName = current->placeName;
                fixed.placeNameCode = current->placeNameCode;
                fixed.portion = current->portion;
                fixed.branch = current->branch;
                // The 0 passed as order is not written, because keepOrder leaves out キー２ and 連番;
                // renumber sets them at the end.
                updateRoom(c, roomValues(fixed, kind, r.key1, 0), true);
                order.push_back(r.key1);
            } else if (data) {
                Room fixed = r;
                fixed.branch = 0;
                // The order number 1 is provisional and is replaced by renumber within the same
                // transaction.
                insertRoom(c, roomValues(fixed, kind, next, 1));
                order.push_back(next++);
            }
        }
        // Must come after the loop, when the keys of the new rooms are known too.
        renumber(c, kind, order);
    });
}

// Supplies the floor sequence from which SortKey takes its positions. With `none` the list is
// empty, so the floor has no influence on the sort; by type, the building type codes take the
// place of the floors.
QStringList FloorOrder(Connection& c, bool byType, bool none)
{
    QStringList floors;
    if (none)
        return floors;
    if (byType) {
        for (const auto& r : rowsOf(c, QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ FROM O_建物ﾀｲﾌﾟA4 ORDER BY ﾀｲﾌﾟｺｰﾄﾞ")))
            floors << trimmed(r[0]);
        return floors;
    }
    const auto rows = rowsOf(c, QStringLiteral("SELECT TOP 1 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12"));
    if (rows.empty())
        return floors;
    // Reads the single digit at a given place; a missing or non-numeric character counts as 0.
    // With "B2", "3" and "P1" stored, the digits at index 1 are 2 and 1, and the result is B1, B2,
    // 1, 2, 3, P1.
    const auto digit = [](const QString& t, int at) {
        const QString d = t.mid(at, 1);
        return d.isEmpty() ? 0 : d.toInt();
    };
    const int b = digit(txt(rows[0][0]), 1), p = digit(txt(rows[0][2]), 1);
    const int g = trimmed(rows[0][1]).toInt();
    for (int i = 1; i <= b; ++i)
        floors << QStringLiteral("B%1").arg(i);
    for (int i = 1; i <= g; ++i)
        floors << QString::number(i);
    for (int i = 1; i <= p; ++i)
        floors << QStringLiteral("P%1").arg(i);
    return floors;
}

// Uses the floor's position in the list, since the names themselves would put "10" before "2".
// With the floors B1, B2, 1, floor "1" is third and gives 003. A floor not in the list gives 000
// and so comes ahead of the listed ones in its class.
QString SortKey(int classCode, const QString& floor1, const QString& roomNo, const QStringList& floors)
{
    const int at = floors.indexOf(floor1.trimmed()) + 1;
    return fmt::Right(QString::number(classCode), 3) + QStringLiteral("%1").arg(at, 3, 10, QLatin1Char('0')) +
           fmt::Right(roomNo, 4);
}

// Takes the raw rows with the full column lists instead of Room and Line, so columns those types
// do not carry are copied as well. Rooms that no longer exist are left out without an error.
RoomCopy CopyRooms(Connection& c, const std::vector<long long>& keys1)
{
    RoomCopy copy;
    for (long long k : keys1) {
        const platform::db::Params p{Value(k)};
        auto room = rowsOf(c, selectAll(kRooms) + QStringLiteral(" WHERE キー１ = ?"), p);
        if (room.empty())
            continue;
        RoomCopy::Item item;
        item.room = room.front();
        item.lines = rowsOf(c, selectAll(kLines) + QStringLiteral(" WHERE キー１ = ? ORDER BY キー２"), p);
        item.specs = rowsOf(c, selectAll(kSpecs) + QStringLiteral(" WHERE キー１ = ?"), p);
        item.details = rowsOf(c, selectAll(kDetails) + QStringLiteral(" WHERE (拾い区分 = 4 OR 拾い区分 = 5) AND キー１ = ?"), p);
        copy.items.push_back(std::move(item));
    }
    return copy;
}

// Inserts every copied room under a new key and returns the new keys in the order of the copy.
// `before` is the 1-based place in the list in front of which the rooms go.
std::vector<long long> PasteRooms(Connection& c, ListKind kind, const RoomCopy& copy, int before)
{
    return inRoomTransaction(c, [&] {
        std::vector<long long> order = listOrder(c, kind);
        const QStringList rc = columnsOf(kRooms), lc = columnsOf(kLines), sc = columnsOf(kSpecs), dc = columnsOf(kDetails);
        // The name has to be in the list: indexOf gives -1 for an unknown one, which is no usable
        // index.
        const auto idx = [](const QStringList& cols, const char16_t* name) { return static_cast<size_t>(cols.indexOf(QString::fromUtf16(name))); };
        long long next = nextKey(c, kRooms);
        std::vector<long long> added;
        for (const auto& item : copy.items) {
            const long long key = next++;
            std::vector<Value> room = item.room;
            room[idx(rc, u"キー１")] = Value(key);
            // The source may have been in use when it was copied. The new room must not inherit
            // its login and lock, or it would seem to be occupied from the start.
            room[idx(rc, u"ＬＯＧＩＮ")] = Value(QString());
            room[idx(rc, u"排他区分")] = Value(QStringLiteral("0"));
            // A copy is a room of its own: its number comes at the next
            // renumbering, as its lines' do, and no jump finds it for the source.
            room[idx(rc, u"SEQNO")] = Value::null();
            // The target list decides the floor columns. In the exterior and miscellaneous lists
            // the marker replaces the copied floor, and the base floor depends on the base room
            // number by the same rule as in roomValues.
            if (kind != ListKind::Interior) {
                room[idx(rc, u"階ｺｰﾄﾞ1")] = Value(ListFloor(kind));
                room[idx(rc, u"階ｺｰﾄﾞ2")] = Value(QStringLiteral("  "));
                const bool base = !trimmed(room[idx(rc, u"元の部屋部屋NO")]).isEmpty();
                room[idx(rc, u"元の部屋階")] = Value(base ? ListFloor(kind) : QStringLiteral("  "));
            } else if (KindOfFloor(txt(room[idx(rc, u"階ｺｰﾄﾞ1")])) != ListKind::Interior) {
                // A room coming from another list still carries GG or ZZ, and listWhere would show
                // it there instead of in the interior list. Both floors are therefore blanked.
                room[idx(rc, u"階ｺｰﾄﾞ1")] = Value(QStringLiteral("  "));
                room[idx(rc, u"元の部屋階")] = Value(QStringLiteral("  "));
            }
            c.bulkInsert(kRooms, rc, {room});
            // Works on its own copy of the rows, so `copy` stays unchanged and can be pasted again
            // under other keys.
            auto rekey = [&](std::vector<std::vector<Value>> rows, const QStringList& cols) {
                for (auto& r : rows)
                    r[idx(cols, u"キー１")] = Value(key);
                return rows;
            };
            auto lines = rekey(item.lines, lc);
            for (auto& l : lines) {
                // The line numbers in キー２ are left alone, because the specification and detail
                // rows refer to them.
                l[idx(lc, u"連番E1")] = Value(key);
                l[idx(lc, u"SEQNO")] = Value::null();
            }
            if (!lines.empty())
                c.bulkInsert(kLines, lc, lines);
            if (!item.specs.empty())
                c.bulkInsert(kSpecs, sc, rekey(item.specs, sc));
            if (!item.details.empty())
                c.bulkInsert(kDetails, dc, rekey(item.details, dc));
            added.push_back(key);
        }
        // Values below 1 insert at the front, and values past the end append. In a list of five
        // rooms, 3 gives index 2, in front of the third room, and 9 gives index 5, the end.
        const size_t at = before < 1 ? 0 : std::min(order.size(), static_cast<size_t>(before - 1));
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
        // Until this point the new rooms still have the キー２ of their sources; the renumbering
        // gives them their place and moves the rooms behind them.
        renumber(c, kind, order);
        return added;
    });
}

namespace {

// The key letter records the type, so that fromJson can restore it. Integers and currency are
// written as text because JSON numbers are read as doubles, which lose digits beyond 2 to the
// power of 53.
QJsonValue toJson(const Value& v)
{
    QJsonObject o;
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Empty: o[u"n"] = true; break;
    case Value::Type::Int: o[u"i"] = QString::number(v.toInt()); break;
    case Value::Type::Currency: o[u"c"] = QString::number(v.asCurrency().scaled); break;
    case Value::Type::Double: o[u"d"] = v.toDouble(); break;
    default: o[u"t"] = v.toText(); break;
    }
    return o;
}

// An entry without a known letter, including the mark for null, becomes null. Empty values
// therefore come back as null.
Value fromJson(const QJsonValue& j)
{
    const QJsonObject o = j.toObject();
    if (o.contains(u"i"))
        return Value(static_cast<std::int64_t>(o[u"i"].toString().toLongLong()));
    if (o.contains(u"c"))
        return Value(platform::Currency::fromScaled(o[u"c"].toString().toLongLong()));
    if (o.contains(u"d"))
        return Value(o[u"d"].toDouble());
    if (o.contains(u"t"))
        return Value(o[u"t"].toString());
    return Value::null();
}

QJsonArray rowsJson(const std::vector<std::vector<Value>>& rows)
{
    QJsonArray a;
    for (const auto& r : rows) {
        QJsonArray row;
        for (const Value& v : r)
            row.append(toJson(v));
        a.append(row);
    }
    return a;
}

// Accepts rows of any width; an entry that is not an array becomes an empty row. ReadCopy checks
// the widths afterwards.
std::vector<std::vector<Value>> rowsFrom(const QJsonArray& a)
{
    std::vector<std::vector<Value>> rows;
    for (const auto& r : a) {
        std::vector<Value> row;
        for (const auto& v : r.toArray())
            row.push_back(fromJson(v));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

// QSaveFile replaces the target at commit(), so a failed write returns false and leaves an earlier
// copy in place. Write errors also show up there, which is why write() is not checked by itself.
bool WriteCopy(const RoomCopy& copy, const QString& path)
{
    QJsonArray items;
    for (const auto& it : copy.items) {
        QJsonObject o;
        // The single room row is wrapped as a table of one row, and ReadCopy insists on exactly
        // one.
        o[u"room"] = rowsJson({it.room});
        o[u"lines"] = rowsJson(it.lines);
        o[u"specs"] = rowsJson(it.specs);
        o[u"details"] = rowsJson(it.details);
        items.append(o);
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(items).toJson(QJsonDocument::Compact));
    return f.commit();
}

// Gives either the whole copy or nothing: one bad item rejects the file, so a paste cannot take
// over half of it. An empty array is valid and gives a copy without rooms.
std::optional<RoomCopy> ReadCopy(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll());
    if (!d.isArray())
        return std::nullopt;
    RoomCopy copy;
    const int roomCols = static_cast<int>(columnsOf(kRooms).size());
    for (const auto& v : d.array()) {
        const QJsonObject o = v.toObject();
        RoomCopy::Item it;
        const auto room = rowsFrom(o[u"room"].toArray());
        // PasteRooms reaches the columns by position, so a row with another number of columns than
        // the present table would have its values misplaced or be read past its end.
        if (room.size() != 1 || static_cast<int>(room.front().size()) != roomCols)
            return std::nullopt;
        it.room = room.front();
        it.lines = rowsFrom(o[u"lines"].toArray());
        it.specs = rowsFrom(o[u"specs"].toArray());
        it.details = rowsFrom(o[u"details"].toArray());
        // A missing lines, specs or details array was read as no rows and passes this test; such a
        // room is pasted without them.
        const auto width = [](const std::vector<std::vector<Value>>& rows, const QString& t) {
            for (const auto& r : rows)
                if (r.size() != static_cast<size_t>(columnsOf(t).size()))
                    return false;
            return true;
        };
        if (!width(it.lines, kLines) || !width(it.specs, kSpecs) || !width(it.details, kDetails))
            return std::nullopt;
        copy.items.push_back(std::move(it));
    }
    return copy;
}

// The existence test comes first so that a deleted room is reported as Missing; otherwise a
// refused lock would look the same as a room in use, which is Busy.
RoomTake TakeRoom(app::AppState& s, Connection& c, long long key1)
{
    if (c.scalar(QStringLiteral("SELECT キー１ FROM O_木材拾E1 WHERE キー１ = ?"), {Value(key1)}).isEmpty())
        return RoomTake::Missing;
    return mdlChgSQL::setLockE1(s, c, s.loginName, key1, 1) ? RoomTake::Taken : RoomTake::Busy;
}

// Uses the same call as TakeRoom with 0 in place of 1. Its result is dropped, so the caller does
// not learn whether the call succeeded.
void FreeRoom(app::AppState& s, Connection& c, long long key1) { mdlChgSQL::setLockE1(s, c, QString(), key1, 0); }

} // namespace timber
