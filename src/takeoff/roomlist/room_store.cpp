/*
 * Loads, saves, deletes, copies and pastes the rooms of a take-off, along with the rows that hang
 * on a room's キー１: sides, pillars, lines and memory formulas. A save walks the grid rows in
 * display order, numbers the kept rooms by place, writes them in bulk and then computes areas from
 * the rows just written. A copy lives in a Clipboard, and paste writes it under new keys. A cut
 * deletes the rooms but keeps their shot outlines until paste takes them over or finishCut drops
 * them. Saving, deleting and pasting run in a transaction locked on the rooms table, because new
 * keys and numbers are derived from the current maximum.
 */
#include "takeoff/roomlist/room_store.h"

#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/db/keyed_update.h"
#include "platform/db/transaction.h"
#include "takeoff/roomcalc/siryo.h"
#include "takeoff/shape/dim_text.h"
#include "takeoff/shape/heya_shape.h"
#include "takeoff/shape/shot_outline.h"
#include "platform/value_text.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace takeoff::roomlist {

using platform::Currency;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;
using platform::db::Recordset;
namespace shape = takeoff::shape;

namespace {

using platform::fieldtext::text;

// Leading blanks stay; only the padding at the end of a stored column is dropped before the text
// goes into a grid cell.
QString rtrim(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

using platform::fieldtext::blank;

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Blank: `width` blanks; else the trimmed text right-aligned in `width`.
QString rjust(const QString& s, int width)
{
    const QString t = s.trimmed();
    return t.isEmpty() ? blanks(width) : t.rightJustified(width, QLatin1Char(' '));
}

QString noCrLf(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

// Empty text: `width` blanks.
QString orBlanks(const QString& s, int width)
{
    return s.isEmpty() ? blanks(width) : s;
}

// Text that does not parse as an amount counts as 0, so callers cannot tell a blank cell from a
// zero one. load relies on this to show both as empty.
double amountNumber(const QString& s)
{
    Currency c;
    return Currency::parse(s.trimmed(), c) ? c.toDouble() : 0;
}

// Anything but a whole number gives 0, which the callers treat as no key or no shot outline: " 12
// " gives 12, while "12.5", "x" and an empty cell give 0.
long long keyOf(const QString& s)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok && d == std::floor(d) ? static_cast<long long>(d) : 0;
}

// save tells a stored room from a newly typed one by this test. An empty key cell fails the
// conversion and marks the row as new.
bool isKey(const QString& s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

// The values are held by column name apart from the recordset, so a buffered row stays usable
// after the recordset moves on and after a cut has deleted the row itself.
std::map<QString, Value> rowMap(const Recordset& rs)
{
    std::map<QString, Value> m;
    for (int i = 0; i < rs.fieldCount(); ++i)
        m.emplace(rs.field(i).name, rs.value(i));
    return m;
}

// A column missing from the buffered row reads as null, so paste handles it like a column without
// a value.
Value get(const std::map<QString, Value>& m, const QString& column)
{
    const auto it = m.find(column);
    return it == m.end() ? Value::null() : it->second;
}

// Computed amounts that paste carries over as they are instead of computing them again.
// insertPasted leaves them out when the source or the target is a misc room.
const char16_t* const kQuantities[] = {u"床面積", u"周長", u"壁面積", u"床数量", u"床床面積当", u"巾木数量",
                                       u"巾木周長当", u"廻縁数量", u"廻縁周長当", u"天井数量", u"天井床面積当",
                                       u"壁数量", u"壁壁面積当", u"壁床面積当"};
// Cut-out sizes and shapes, carried over by paste for every category when they hold a value.
const char16_t* const kCutOuts[] = {u"左上X", u"左上Y", u"左上Z", u"左下X", u"左下Y", u"左下Z", u"右上X",
                                    u"右上Y", u"右上Z", u"右下X", u"右下Y", u"右下Z", u"上中X", u"上中Y",
                                    u"下中X", u"下中Y", u"左中X", u"左中Y", u"右中X", u"右中Y", u"左上形状",
                                    u"左下形状", u"右上形状", u"右下形状", u"上中形状", u"下中形状", u"左中形状",
                                    u"右中形状", u"壁巾木影響無"};

// Columns of a pasted line and the blanks an empty text becomes (0: as read;
// -1: "0" when empty).
const std::pair<const char16_t*, int> kLineColumns[] = {
    {u"仕上部位ｺｰﾄﾞ", 0}, {u"仕上仕上ｺｰﾄﾞ", 0}, {u"仕上ﾘｽﾄｺｰﾄﾞ部位", 0}, {u"仕上ﾘｽﾄｺｰﾄﾞ仕上", 0},
    {u"場所名称ｺｰﾄﾞ", 0}, {u"場所名称", 24}, {u"仕上名称コード科目", 0}, {u"仕上名称コード材料", 0},
    {u"振替科目", 0}, {u"資料有無", 0}, {u"集計ｺｰﾄﾞ", 0}, {u"仕上名称", 64}, {u"規格名称ｺｰﾄﾞ分類", 0},
    {u"規格名称ｺｰﾄﾞ規格", 0}, {u"規格名称", 64}, {u"単位", 0}, {u"変換係数", 0}, {u"メモ", 20},
    {u"自動演算", 0}, {u"増減式", 54}, {u"行計", 0}, {u"計", 0}, {u"罫線指示", 0}, {u"キー２", 0},
    {u"キー３", 0}, {u"集計先部位ｺｰﾄﾞ", 0}, {u"ﾏｲﾅｽ部位", 3}, {u"ﾏｲﾅｽ仕上", 10}, {u"ﾏｲﾅｽ仕上計", 0},
    {u"合成ﾌﾗｸﾞ", -1}, {u"結合ﾌﾗｸﾞ", -1}};

// An insert of the named values.
void insert(Connection& db, const QString& table, const std::vector<std::pair<QString, Value>>& values)
{
    // Names, marks and parameters grow in the same loop, so the nth mark belongs to the nth
    // column. Only the values are bound; table and column names become part of the statement text.
    QStringList cols, marks;
    Params params;
    for (const auto& [c, v] : values) {
        cols << c;
        marks << QStringLiteral("?");
        params.push_back(v);
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QStringLiteral(", ")),
                                                                      marks.join(QStringLiteral(", "))),
               params);
}

const QString kRoomsD1 = QStringLiteral("O_仕上拾Ｄ１");

// The number (連番 and キー２) of the room at place `index` (from 0) of a
// category's list.
long long positionOf(int category, size_t index)
{
    // Each category has its own band of numbers. For category value 1, index 0 gives 10001 and
    // index 2 gives 10003. The bands do not meet until a category holds more than 10000 rooms.
    return category * 10000LL + static_cast<long long>(index) + 1;
}

} // namespace

int categoryOf(const QString& floor1)
{
    const QString f = floor1.trimmed();
    // Every other code, an empty one included, counts as interior. categoryCondition must split
    // the stored rooms in the same way, or a room would be listed under one category and computed
    // as another.
    return f == QLatin1String("GG") ? Exterior : f == QLatin1String("ZZ") ? Misc : Interior;
}

QString categoryCondition(int category)
{
    switch (category) {
    case Exterior: return QStringLiteral("階ｺｰﾄﾞ1 = 'GG'");
    case Misc: return QStringLiteral("階ｺｰﾄﾞ1 = 'ZZ'");
    // The NULL test is needed because comparing NULL with <> is not true in SQL; without it rooms
    // that have no floor code would appear in no category at all.
    default: return QStringLiteral("(階ｺｰﾄﾞ1 IS NULL OR (階ｺｰﾄﾞ1 <> 'GG' AND 階ｺｰﾄﾞ1 <> 'ZZ'))");
    }
}

bool rowHasContent(const Row& r)
{
    // Only the columns from cClass to cEditor are looked at, and blanks count as nothing. A row
    // that merely has a key or another stored value is therefore without content here.
    for (int c = cClass; c <= cEditor; ++c)
        if (!blank(r[size_t(c)]))
            return true;
    return false;
}

int usedRows(const std::vector<Row>& rows)
{
    // Any character in any cell counts, a blank or a key too. A stored room whose visible cells
    // were all wiped is thus still within the count, and save gets to see it and delete it.
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        for (const QString& cell : rows[size_t(i)])
            if (!cell.isEmpty())
                return i + 1;
    return 0;
}

long long ClipRoom::key() const
{
    const Value v = get(room, QStringLiteral("キー１"));
    // A room without a key gives 0, the value deleteRoom takes as nothing to delete.
    return v.isNull() || v.isEmpty() ? 0 : static_cast<long long>(v.toDouble());
}

long long ClipRoom::shotCode() const
{
    const Value v = get(room, QStringLiteral("ショットコード"));
    return v.isNull() || v.isEmpty() ? 0 : static_cast<long long>(v.toDouble());
}

QString ClipRoom::floor1() const
{
    return text(get(room, QStringLiteral("階ｺｰﾄﾞ1"))).trimmed();
}

QString pasteMessage(PasteOutcome o)
{
    switch (o) {
    case PasteOutcome::MiscIntoOther:
        return QStringLiteral("雑の部屋を 内･外部の部屋に 行挿入(ｺﾋﾟｰ)することはできません.");
    case PasteOutcome::OtherIntoMisc:
        return QStringLiteral("内･外部の部屋を 雑の部屋に 行挿入(ｺﾋﾟｰ)することはできません.");
    default:
        return {};
    }
}

RoomStore::RoomStore(Connection& project, const QString& login, meisho::TakeoffKind kind)
    : db_(project), login_(login), kind_(kind)
{
}

QString RoomStore::rooms() const
{
    return QString::fromUtf16(meisho::takeoffTables(kind_).rooms);
}

template <class F>
auto RoomStore::inTransaction(F f) -> decltype(f())
{
    // Writers on the same rooms table wait for one another here. The methods that read a maximum
    // and add one depend on it, as two of them running side by side could otherwise hand out the
    // same key.
    return platform::db::inLockedTransaction(db_, rooms(), f);
}

QHash<long long, double> RoomStore::pillarAreas() const
{
    QHash<long long, double> pillars;
    // One grouped query serves all rooms. Rooms without pillars are missing from the result, and
    // looking them up with value() gives 0.
    auto ps = db_.query(QStringLiteral("SELECT 柱型キー１, SUM(面積) FROM ") + QString::fromUtf16(meisho::takeoffTables(kind_).columns)
                        + QStringLiteral(" GROUP BY 柱型キー１"));
    for (; !ps->eof(); ps->moveNext())
        if (!ps->value(0).isNull() && !ps->value(1).isNull())
            pillars.insert(static_cast<long long>(ps->value(0).toDouble()), ps->value(1).toDouble());
    return pillars;
}

bool RoomStore::exists(long long key1) const
{
    return !db_.scalar(QStringLiteral("SELECT キー１ FROM ") + rooms() + QStringLiteral(" WHERE キー１ = ?"),
                       {platform::Value(key1)})
                .isEmpty();
}

std::vector<Row> RoomStore::load(int category, bool editionOne) const
{
    std::vector<Row> rows;
    const QHash<long long, double> pillars = category == Interior ? pillarAreas() : QHash<long long, double>{};
    auto rs = db_.query(QStringLiteral("SELECT * FROM ") + rooms() + QStringLiteral(" WHERE ")
                        + categoryCondition(category) + QStringLiteral(" ORDER BY キー２"));
    // The column positions are looked up once before the loop, as the rows of the result share
    // them.
    auto f = [&](const char16_t* name) { return rs->fieldIndex(QString::fromUtf16(name)); };
    const int iF1 = f(u"階ｺｰﾄﾞ1"), iF2 = f(u"階ｺｰﾄﾞ2"), iNo = f(u"部屋ＮＯ"), iName = f(u"部屋名称"),
              iCount = f(u"個所"), iSF = f(u"元の部屋階"), iSN = f(u"元の部屋部屋ＮＯ"), iType = f(u"ﾀｲﾌﾟ"),
              iSkirt = f(u"巾木"), iNote = f(u"備考"), iEd = f(u"編集者"), iClass = f(u"仕上区分ｺｰﾄﾞ"),
              iChk = f(u"D1_Chk"), iShot = f(u"ショットコード"), iKey1 = f(u"キー１");
    const int iDims[5] = {f(u"最大寸法Ｘ"), f(u"最大寸法Ｙ"), f(u"増減寸法Ｘ"), f(u"増減寸法Ｙ"), f(u"天井")};
    const int iStored[7] = {f(u"ＳＥＱＮＯ"), f(u"ＬＯＧＩＮ"), f(u"排他区分"), f(u"連番"),
                            iKey1,           f(u"キー２"), f(u"部屋名称ｺｰﾄﾞ")};
    // A negative index stands for a column the table does not have and reads as empty text, so the
    // remaining columns still load.
    auto t = [&](int i) { return i >= 0 ? text(rs->value(i)) : QString(); };
    for (; !rs->eof(); rs->moveNext()) {
        Row r;
        if (category == Interior) {
            // Floors are brought to two characters, "1" to " 1", while "B1" stays. This is the
            // form floorOrder lists them in, and sortKey finds a floor only by an exact match.
            r[cFloor1] = (QStringLiteral("  ") + t(iF1)).right(2);
            r[cFloor2] = (QStringLiteral("  ") + t(iF2)).right(2);
        }
        r[cRoomNo] = t(iNo).trimmed();
        r[cName] = rtrim(t(iName));
        r[cCount] = t(iCount);
        if (category == Interior)
            r[cSrcFloor] = t(iSF);
        r[cSrcNo] = t(iSN);
        r[cType] = t(iType);
        for (int d = 0; d < 5; ++d)
            r[size_t(cX + d)] = shape::dimTextToCell(t(iDims[d]));
        const QString skirt = t(iSkirt);
        // For type 6 this column holds a dimension text like the five above. For other types it is
        // a plain number, shown right-aligned in 3, and a zero shows as an empty cell.
        if (r[cType].trimmed() == QLatin1String("6"))
            r[cSkirting] = shape::dimTextToCell(skirt);
        else
            r[cSkirting] = amountNumber(skirt) == 0 ? QString() : skirt.trimmed().rightJustified(3, QLatin1Char(' '));
        r[cNote] = rtrim(t(iNote));
        r[cEditor] = rtrim(t(iEd));
        for (int s = 0; s < 7; ++s)
            r[size_t(cSeq + s)] = t(iStored[s]);
        const QString cls = t(iClass).trimmed();
        // Class 0 shows as empty, and save writes an empty class back as 0, so loading and saving
        // leave the stored value unchanged.
        r[cClass] = r[cClassCode] = (cls.isEmpty() || amountNumber(cls) == 0) ? QString() : cls;
        if (editionOne)
            r[cChk] = t(iChk);
        r[cShot] = t(iShot);
        if (category == Interior) {
            const auto it = pillars.constFind(keyOf(r[cKey1]));
            // Rooms without pillars and rooms with a pillar area of 0 both leave the cell empty;
            // otherwise 1.5 shows as "1.50".
            if (it != pillars.constEnd() && *it != 0)
                r[cPillar] = QString::number(*it, 'f', 2);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

SaveResult RoomStore::save(int category, const std::vector<Row>& rowsIn, const SaveOptions& options)
{
    // Everything down to the recomputation is one transaction, so an error thrown on the way
    // leaves neither half-numbered rooms nor rooms with old areas. Rooms with too many sides are
    // no error: they are saved and reported in the result.
    return inTransaction([&] {
        SaveResult result;
        const bool interior = category == Interior;
        // The pillar area of each room as stored now.
        const QHash<long long, double> pillars = interior ? pillarAreas() : QHash<long long, double>{};
        long long next = 0; // read once, when the first new room is written
        // Keys of the kept rooms in list order. Its size is the place of the next kept room, so
        // dropped rows leave no gap: with the second of three rows dropped, the others get indexes
        // 0 and 1.
        std::vector<long long> order;
        // The rooms' new values and their re-dimensioning are gathered and
        // written after the rows are read, a few statements for all rooms
        // instead of a few per room (a round trip each on a server).
        QStringList updatedColumns;
        std::vector<std::vector<Value>> updated;
        std::vector<PendingRoom> pending;
        // New rooms and their shape rows, written in bulk after the loop.
        QStringList newColumns;
        std::vector<std::vector<Value>> newRooms, newShapes;
        std::vector<Value> newShapeKeys;
        bool deleted = false;
        const int n = usedRows(rowsIn);
        for (int i = 0; i < n; ++i) {
            const Row& row = rowsIn[size_t(i)];
            const long long shot = keyOf(row[cShot]);
            const QString classCode = row[cClassCode].trimmed().isEmpty() ? QStringLiteral("0") : row[cClassCode].trimmed();
            std::array<QString, cEditor + 1> v;
            for (int c = cClass; c <= cEditor; ++c)
                v[size_t(c)] = row[size_t(c)].isEmpty() ? QStringLiteral(" ") : row[size_t(c)];
            // The grid shows no floor code for exterior and misc rooms, so the code that puts a
            // room into its category is set here, whatever the cell holds.
            if (!interior) {
                const QString code = category == Exterior ? QStringLiteral("GG") : QStringLiteral("ZZ");
                v[cFloor1] = code;
                v[cSrcFloor] = blank(row[cSrcFloor]) ? blanks(2) : code;
            }
            // Lengths are measured in CP932 bytes, where a kanji takes two. One kanji or "B1"
            // fits, while two kanji make four bytes and the cell is stored as blank.
            for (int c : {cFloor1, cFloor2, cSrcFloor, cType})
                if (platform::cp932::byteLength(v[size_t(c)]) > 2)
                    v[size_t(c)] = QStringLiteral(" ");
            const bool existing = isKey(row[cKey1]);
            bool keep = false;
            // A stored room is kept when a cell from cRoomNo to cEditor is filled, a new row
            // already when one from cFloor2 on is. The first floor stays out of this loop because
            // for exterior and misc rooms it was filled with the category code above, and no row
            // would count as empty.
            for (int c = existing ? cRoomNo : cFloor2; c <= cEditor && !keep; ++c)
                keep = !blank(v[size_t(c)]);
            // For interior rooms one more cell can save the row: the first floor for a stored
            // room, the class for a new one. A stored room with nothing but a class left is
            // therefore deleted.
            if (interior && !keep)
                keep = !blank(v[existing ? cFloor1 : cClass]);
            const bool roof = v[cType].trimmed() == QLatin1String("6");
            // Texts are padded to their column form, so room number "12" is stored as "  12" and
            // an empty name as 24 blanks. The order of the pairs matters: the column list is taken
            // from the first written room, and the values of later rooms are matched to it by
            // place.
            const std::vector<std::pair<QString, Value>> values = {
                {QStringLiteral("仕上区分ｺｰﾄﾞ"), Value(int(amountNumber(classCode)))},
                {QStringLiteral("階ｺｰﾄﾞ1"), Value(rjust(v[cFloor1], 2))},
                {QStringLiteral("階ｺｰﾄﾞ2"), Value(rjust(v[cFloor2], 2))},
                {QStringLiteral("部屋ＮＯ"), Value(rjust(v[cRoomNo], 4))},
                {QStringLiteral("部屋名称"), Value(blank(noCrLf(v[cName])) ? blanks(24) : noCrLf(v[cName]))},
                {QStringLiteral("部屋名称ｺｰﾄﾞ"), Value(rjust(row[cNameCode], 3))},
                {QStringLiteral("個所"), Value(rjust(v[cCount], 3))},
                {QStringLiteral("元の部屋階"), Value(rjust(v[cSrcFloor], 2))},
                {QStringLiteral("元の部屋部屋ＮＯ"), Value(rjust(v[cSrcNo], 4))},
                {QStringLiteral("ﾀｲﾌﾟ"), Value(v[cType])},
                {QStringLiteral("最大寸法Ｘ"), Value(shape::cellToDimText(v[cX]))},
                {QStringLiteral("最大寸法Ｙ"), Value(shape::cellToDimText(v[cY]))},
                {QStringLiteral("増減寸法Ｘ"), Value(shape::cellToDimText(v[cDX]))},
                {QStringLiteral("増減寸法Ｙ"), Value(shape::cellToDimText(v[cDY]))},
                {QStringLiteral("天井"), Value(shape::cellToDimText(v[cCeiling]))},
                {QStringLiteral("巾木"), Value(roof ? shape::cellToDimText(v[cSkirting])
                                                    : rjust(v[cSkirting].trimmed().left(3), 3))},
                {QStringLiteral("備考"), Value(blank(noCrLf(v[cNote])) ? blanks(50) : noCrLf(v[cNote]))},
                {QStringLiteral("編集者"), Value(blank(noCrLf(v[cEditor])) ? blanks(20) : noCrLf(v[cEditor]))},
                {QStringLiteral("ショットコード"), Value(shot)},
            };
            // Six neighbouring grid columns from cX on are read as one run. redimensionOf takes
            // them by place as X, Y, C, D, E and F, so moving one of these columns in Row changes
            // the formulas.
            std::array<double, 6> dims{};
            for (int d = 0; d < 6; ++d)
                dims[size_t(d)] = amountNumber(row[size_t(cX + d)]);
            // A room with a shot outline has its floor area and perimeter from that outline.
            // Ceiling and skirting stay, as the wall areas still depend on them.
            if (shot != 0)
                dims[0] = dims[1] = dims[2] = dims[3] = 0;
            auto describe = [&] {
                return (v[cFloor1].trimmed() + QLatin1Char(' ') + v[cRoomNo].trimmed() + QLatin1Char(' ')
                        + v[cName].trimmed())
                    .trimmed();
            };
            if (existing) {
                const long long k = keyOf(row[cKey1]);
                // An emptied stored row means deletion, and its shot outline goes too. The row
                // takes no number, so the next kept room moves up into its place.
                if (!keep) {
                    deleteRoom(k, false);
                    deleted = true;
                    continue;
                }
                if (updatedColumns.isEmpty()) {
                    for (const auto& [c, val] : values)
                        updatedColumns << c;
                    updatedColumns << QStringLiteral("連番") << QStringLiteral("キー２");
                }
                // The key comes first, then the values in the order of updatedColumns, with the
                // position twice at the end for 連番 and キー２.
                std::vector<Value> u{Value(k)};
                for (const auto& [c, val] : values)
                    u.push_back(val);
                const long long position = positionOf(category, order.size());
                u.emplace_back(position);
                u.emplace_back(position);
                updated.push_back(std::move(u));
                // Misc rooms get no areas computed. For a room with an outline the pillar area is
                // passed as 0, since its stored floor area is used as it is.
                if (category != Misc)
                    pending.push_back({k, dims, shot, shot ? 0 : pillars.value(k), describe()});
                order.push_back(k);
            } else {
                if (!keep)
                    continue;
                // The maximum is asked once and counted up from there. New rooms are not in the
                // table until the bulk insert, so a second query would give the same key again:
                // with 41 as the largest, the new rooms become 42, 43 and so on.
                if (next == 0)
                    next = nextRoomKey();
                const long long k = next++;
                const long long position = positionOf(category, order.size());
                auto all = values;
                all.insert(all.begin(), {{QStringLiteral("区分"), Value(QStringLiteral("D1"))},
                                         {QStringLiteral("連番"), Value(position)},
                                         {QStringLiteral("枝番"), Value(0)},
                                         {QStringLiteral("キー１"), Value(k)},
                                         {QStringLiteral("キー２"), Value(position)}});
                if (newColumns.isEmpty())
                    for (const auto& [c, val] : all)
                        newColumns << c;
                std::vector<Value> nr;
                nr.reserve(all.size());
                for (auto& [c, val] : all)
                    nr.push_back(std::move(val));
                newRooms.push_back(std::move(nr));
                if (shot == 0) {
                    // Starts the room with a plain rectangle: X 4 and Y 3 give the sides 4, 3, 4,
                    // 3 and zeros after them. A misc room keeps this row; for the others the
                    // recomputation replaces it unless the room is refused for its number of
                    // sides.
                    std::array<double, 20> rect{};
                    rect[0] = rect[2] = dims[0];
                    rect[1] = rect[3] = dims[1];
                    newShapeKeys.push_back(Value(k));
                    newShapes.push_back(shapeRow(k, rect));
                }
                if (category != Misc)
                    pending.push_back({k, dims, shot, 0, describe()});
                order.push_back(k);
            }
        }
        // Updates and inserts must both be done before redimensionAll, which reads the rooms back
        // from the table and takes floor code, type and cut-outs from there.
        platform::db::updateByKeys(db_, {rooms(), {QStringLiteral("キー１")}, updatedColumns, {}, QStringLiteral("WK_部屋保存")},
                                   updated);
        if (!newRooms.empty())
            db_.bulkInsert(rooms(), newColumns, newRooms);
        insertShapeRows(newShapeKeys, newShapes);
        for (const QString& room : redimensionAll(pending, options))
            result.tooManySides << room;
        // Clearing unused entries is needed only after a deletion, and it runs after the rooms are
        // written so that it sees the list as saved.
        if (deleted && cleanup_)
            cleanup_->unusedDelete(db_);
        // Every kept room already took its number (連番 and キー２ by its
        // place in the list) with its values or its insert: no renumbering.
        return result;
    });
}

bool RoomStore::redimension(long long key, const std::array<double, 6>& dims, long long shot, double pillarArea,
                            const SaveOptions& options)
{
    auto rs = db_.query(QStringLiteral("SELECT * FROM ") + rooms() + QStringLiteral(" WHERE キー１ = ?"), {Value(key)});
    // A room that no longer exists counts as done. False is kept for the one refusal, too many
    // sides, and then nothing is written.
    if (rs->eof())
        return true;
    Redimensioned out;
    if (!redimensionOf(*rs, {key, dims, shot, pillarArea, {}}, options, out))
        return false;
    // The recordset is given up before the same table is written; `out` already holds what the
    // update needs.
    rs.reset();
    writeRedimensioned({out});
    return true;
}

QStringList RoomStore::redimensionAll(const std::vector<PendingRoom>& rooms_, const SaveOptions& options)
{
    // The query returns rooms in no particular order, so the key leads back to the place in the
    // list. Results are kept by that place, and the refused rooms come out in list order.
    QHash<long long, size_t> at;
    for (size_t i = 0; i < rooms_.size(); ++i)
        at.insert(rooms_[i].key, i);
    std::vector<std::optional<Redimensioned>> done(rooms_.size());
    std::vector<bool> tooMany(rooms_.size(), false);
    constexpr size_t kChunk = 500;
    // The number of parameters in a statement is bounded by the chunk: 1200 rooms are read as 500,
    // 500 and 200.
    for (size_t from = 0; from < rooms_.size(); from += kChunk) {
        const size_t to = std::min(rooms_.size(), from + kChunk);
        Params keys;
        for (size_t i = from; i < to; ++i)
            keys.emplace_back(rooms_[i].key);
        auto rs = db_.query(QStringLiteral("SELECT * FROM ") + rooms() + QStringLiteral(" WHERE キー１ IN (")
                                + QStringList(static_cast<qsizetype>(keys.size()), QStringLiteral("?")).join(u',') + QLatin1Char(')'),
                            keys);
        const int iKey = rs->fieldIndex(QStringLiteral("キー１"));
        for (; !rs->eof(); rs->moveNext()) {
            const auto it = at.constFind(static_cast<long long>(rs->value(iKey).toDouble()));
            // A room returned twice is computed once, whether the first pass succeeded or was
            // refused.
            if (it == at.constEnd() || done[*it] || tooMany[*it])
                continue;
            Redimensioned out;
            if (redimensionOf(*rs, rooms_[*it], options, out))
                done[*it] = std::move(out);
            else
                tooMany[*it] = true;
        }
    }
    std::vector<Redimensioned> writes;
    QStringList refused;
    // A refused room gets a description but no write, so its earlier areas and sides stay in the
    // table. A room the query did not return appears in neither list.
    for (size_t i = 0; i < rooms_.size(); ++i) {
        if (done[i])
            writes.push_back(std::move(*done[i]));
        if (tooMany[i])
            refused << rooms_[i].describe;
    }
    writeRedimensioned(writes);
    return refused;
}

void RoomStore::writeRedimensioned(const std::vector<Redimensioned>& rows)
{
    // One keyed update per set of columns, the shape rows replaced by a
    // delete per chunk of rooms and one bulk insert.
    std::map<QStringList, std::vector<std::vector<Value>>> byColumns;
    std::vector<long long> shaped;
    std::vector<std::vector<Value>> shapes;
    // An interior room computed from its shape also writes its cut-out columns, other rooms just
    // the four amounts. An update takes one column list for all its rows, hence the grouping by
    // that list.
    for (const Redimensioned& r : rows) {
        std::vector<Value> u{Value(r.key)};
        u.insert(u.end(), r.values.begin(), r.values.end());
        byColumns[r.columns].push_back(std::move(u));
        // Rooms with a shot outline carry no sides and are left out here, so whatever shape row
        // they have is neither deleted nor replaced.
        if (r.sides) {
            shaped.push_back(r.key);
            std::vector<Value> v{Value(r.key)};
            for (double d : *r.sides)
                v.emplace_back(Currency::fromDouble(d));
            shapes.push_back(std::move(v));
        }
    }
    for (const auto& [columns, values] : byColumns)
        platform::db::updateByKeys(db_, {rooms(), {QStringLiteral("キー１")}, columns, {}, QStringLiteral("WK_部屋寸法")}, values);
    const QString table = QString::fromUtf16(meisho::takeoffTables(kind_).shapes);
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < shaped.size(); from += kChunk) {
        const size_t to = std::min(shaped.size(), from + kChunk);
        Params keys(shaped.begin() + static_cast<std::ptrdiff_t>(from), shaped.begin() + static_cast<std::ptrdiff_t>(to));
        db_.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 部屋形状キー１ IN (")
                        + QStringList(static_cast<qsizetype>(keys.size()), QStringLiteral("?")).join(u',') + QLatin1Char(')'),
                    keys);
    }
    if (!shapes.empty()) {
        QStringList cols{QStringLiteral("部屋形状キー１")};
        // Twenty columns named A to T, in the order in which the sides were appended after the
        // key.
        for (int i = 0; i < 20; ++i)
            cols << QString(QChar(u'A' + i));
        db_.bulkInsert(table, cols, shapes);
    }
}

// Computes one room from its stored row and the given dimensions without touching the database. It
// returns false before anything is put into `out`, so a refused room leaves nothing half filled
// for the caller to write.
bool RoomStore::redimensionOf(platform::db::Recordset& row, const PendingRoom& room, const SaveOptions& options,
                              Redimensioned& out) const
{
    platform::db::Recordset* rs = &row;
    const long long key = room.key;
    const std::array<double, 6>& dims = room.dims;
    const long long shot = room.shot;
    const double pillarArea = room.pillarArea;
    // The category comes from the stored floor code and not from the caller, so the branch taken
    // below fits the row even when the caller names no category.
    const int category = categoryOf(text(rs->value(QStringLiteral("階ｺｰﾄﾞ1"))));
    auto cur = [](double d) { return Currency::fromDouble(d); };
    // Exterior formulas can go below zero, for example when the part taken off exceeds X times Y.
    // Such a result becomes 0, a positive one is rounded.
    auto positive = [](Currency c) { return c.scaled > 0 ? shape::round2(c) : Currency{}; };
    const Currency X = cur(dims[0]), Y = cur(dims[1]), C = cur(dims[2]), D = cur(dims[3]), E = cur(dims[4]),
                   F = cur(dims[5]);
    Currency S, L, M, N;
    std::optional<shape::Result> walked;
    if (shot != 0) {
        auto stored = [&](const char* c) {
            const Value v = rs->value(QString::fromUtf8(c));
            return v.isNull() || v.isEmpty() ? Currency{} : Currency::fromDouble(v.toDouble());
        };
        // With an outline, floor area and perimeter are taken as stored and written back
        // unchanged. Only the wall areas follow the new ceiling and skirting values.
        S = stored("床面積");
        L = stored("周長");
        const shape::WallAreas w = shape::wallAreas(L, E, F);
        M = w.M;
        N = w.N;
    } else if (category == Interior) {
        // The cut-outs come from the stored row, while X and Y are replaced by the given
        // dimensions, so a caller can pass sizes that the row does not hold.
        shape::Shape s = shape::fromRoomRow(*rs);
        s.X = dims[0];
        s.Y = dims[1];
        // The shape table has twenty side columns, A to T, so a shape with 21 sides has no place
        // in it and the room is refused.
        if (shape::sideCount(s) > 20)
            return false;
        walked = shape::calc(s, cur(pillarArea));
        S = shape::round2(walked->floorArea);
        L = walked->perimeter;
        const shape::WallAreas w = shape::wallAreas(L, E, F);
        M = w.M;
        N = w.N;
    } else {
        const QString type = text(rs->value(QStringLiteral("ﾀｲﾌﾟ"))).trimmed();
        // A blank type is computed as type 0.
        const int t = type.isEmpty() ? 0 : int(amountNumber(type));
        const Currency two = Currency::fromScaled(2 * Currency::Scale);
        const Currency f1000 = cur(F.toDouble() / 1000.0);
        switch (t) {
        case 0:
            // With X 4, Y 3, E 2.5 and F 100, S is 12 and L is 14. F is divided by 1000 before it
            // comes off the height, so M is 14 × 2.4 = 33.6 and N, without the skirting, is 35.
            S = X * Y;
            L = two * (X + Y);
            M = L * (E - f1000);
            N = L * E;
            break;
        case 4:
            S = X * Y;
            L = two * (X + Y);
            M = L * E;
            break;
        case 5:
            // The C by D part comes off the area but not off the perimeter, as cutting a corner
            // leaves the length around unchanged: 4 by 3 less 1 by 1 gives S 11 and L 14.
            S = X * Y - C * D;
            L = two * (X + Y);
            M = L * E;
            break;
        case 6: {
            // The factor from E and F stretches the X direction only. With X 4, Y 3 and a factor
            // of 1.1, S is 13.2 and L is 8.8 + 6 = 14.8. M and N stay 0.
            const Currency k = D9_Cal::Get_KobaiKeisu(E, F, options.kobaiKeta);
            S = X * Y * k;
            L = two * X * k + two * Y;
            break;
        }
        case 7:
            // A single wall face, X wide and Y high, without floor area or perimeter. With X 4, Y
            // 3 and F 100, M is 4 × 2.9 = 11.6 and N is 12.
            M = X * (Y - f1000);
            N = X * Y;
            break;
        // Any other type ends with four zeros, and these overwrite the amounts stored before.
        default:
            break;
        }
        S = positive(S);
        L = positive(L);
        M = positive(M);
        N = positive(N);
    }
    // Columns and parameters are matched by place, so a column added here needs its value at the
    // same place in `p`, ahead of the cut-out columns appended below.
    QStringList sets{QStringLiteral("床面積 = ?"), QStringLiteral("周長 = ?"), QStringLiteral("壁面積 = ?"),
                     QStringLiteral("壁巾木影響無 = ?")};
    Params p{Value(S), Value(L), Value(M), Value(N)};
    if (walked) {
        for (const shape::DimColumn& d : shape::dimColumns()) {
            // The cut-outs are written from the shape calc returned, not from the row that was
            // read, so the stored sizes belong to the same shape as the amounts beside them.
            const shape::Cut& k = walked->shape.cuts[d.pos];
            sets << QString::fromUtf16(d.column) + QStringLiteral(" = ?");
            p.emplace_back(Currency::fromDouble(d.axis == 'x' ? k.x : d.axis == 'y' ? k.y : k.z));
        }
    }
    out.key = key;
    for (const QString& set : sets)
        out.columns << set.left(set.size() - 4); // without " = ?"
    out.values = std::move(p);
    // `sides` stays unset for a room with an outline, which tells writeRedimensioned to leave its
    // shape row alone.
    if (shot == 0) {
        std::array<double, 20> sides{};
        if (walked) {
            const auto t = walked->sideTable();
            for (int i = 0; i < 20; ++i)
                sides[size_t(i)] = t[size_t(i)].toDouble();
        } else {
            // Without a computed shape the room is a rectangle of the given X and Y, whatever its
            // type; the remaining sixteen sides are 0.
            sides[0] = sides[2] = dims[0];
            sides[1] = sides[3] = dims[1];
        }
        out.sides = sides;
    }
    return true;
}

void RoomStore::insertShapeRow(long long key, const std::array<double, 20>& sides)
{
    // The single row goes the same way as many, so an earlier shape row under this key is replaced
    // and not doubled.
    insertShapeRows({Value(key)}, {shapeRow(key, sides)});
}

std::vector<Value> RoomStore::shapeRow(long long key, const std::array<double, 20>& sides)
{
    std::vector<Value> row{Value(key)};
    for (int i = 0; i < 20; ++i)
        row.push_back(Value(Currency::fromDouble(sides[size_t(i)])));
    return row;
}

void RoomStore::insertShapeRows(const std::vector<Value>& keys, const std::vector<std::vector<Value>>& rows)
{
    // Without keys there is no chunk to delete and nothing to insert. `keys` and `rows` must
    // describe the same rooms, since the delete goes by the one and the insert by the other.
    if (keys.empty())
        return;
    const QString table = QString::fromUtf16(meisho::takeoffTables(kind_).shapes);
    // The rooms' earlier shape rows go first, a few hundred keys a statement.
    constexpr size_t kKeysPerDelete = 200;
    for (size_t at = 0; at < keys.size(); at += kKeysPerDelete) {
        const size_t count = std::min(kKeysPerDelete, keys.size() - at);
        QStringList marks;
        for (size_t i = 0; i < count; ++i)
            marks << QStringLiteral("?");
        db_.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 部屋形状キー１ IN (")
                        + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                    Params(keys.begin() + static_cast<std::ptrdiff_t>(at), keys.begin() + static_cast<std::ptrdiff_t>(at + count)));
    }
    QStringList columns{QStringLiteral("部屋形状キー１")};
    for (int i = 0; i < 20; ++i)
        columns << QString(QChar(u'A' + i));
    db_.bulkInsert(table, columns, rows);
}

void RoomStore::renumber(int category, const std::vector<long long>& keys)
{
    // deleteRooms reaches this through renumberStored while its own transaction is open, so
    // inTransaction has to work inside a running transaction as well.
    inTransaction([&] {
        std::vector<std::vector<Value>> rows;
        rows.reserve(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            // The place in `keys` alone decides the number, so the caller must pass the category's
            // full list in the wanted order; a room left out keeps its old number and may share it
            // with another.
            const long long v = positionOf(category, i);
            rows.push_back({Value(keys[i]), Value(v), Value(v)});
        }
        platform::db::updateByKeys(db_, {rooms(), {QStringLiteral("キー１")}, {QStringLiteral("連番"), QStringLiteral("キー２")}, {},
                                         QStringLiteral("WK_部屋番号")},
                                   rows);
    });
}

void RoomStore::renumberStored(int category)
{
    std::vector<long long> keys;
    // キー１ settles the order of rooms that share a number, so renumbering the same rows gives the
    // same result each time.
    auto rs = db_.query(QStringLiteral("SELECT キー１ FROM ") + rooms() + QStringLiteral(" WHERE ")
                        + categoryCondition(category) + QStringLiteral(" ORDER BY キー２, キー１"));
    for (; !rs->eof(); rs->moveNext())
        keys.push_back(static_cast<long long>(rs->value(0).toDouble()));
    renumber(category, keys);
}

long long RoomStore::nextRoomKey()
{
    // The result holds only while the rooms table is locked, so this is called inside the
    // transaction that inserts the room. An empty table starts at 1.
    const Value v = db_.scalar(QStringLiteral("SELECT MAX(キー１) FROM ") + rooms());
    return v.isNull() || v.isEmpty() ? 1 : static_cast<long long>(v.toDouble()) + 1;
}

long long RoomStore::nextPosition(int category)
{
    const Value mx = db_.scalar(QStringLiteral("SELECT MAX(キー２) FROM ") + rooms() + QStringLiteral(" WHERE ")
                                + categoryCondition(category));
    const long long p = mx.isNull() || mx.isEmpty() ? 1 : static_cast<long long>(mx.toDouble()) + 1;
    // An empty category would start at 1 and land in another band. With category value 1 the
    // larger of 1 and 10001 is taken, so its first room gets 10001.
    return std::max(p, category * 10000LL + 1);
}

void RoomStore::deleteRoom(long long key, bool keepShot)
{
    // Key 0 is a room that was not saved yet, so no rows belong to it.
    if (key == 0)
        return;
    const meisho::TakeoffTables& t = meisho::takeoffTables(kind_);
    const Params k{Value(key)};
    // The shot code stands in the room row, so it has to be read before that row is deleted. A cut
    // keeps the outline because the pasted room takes it over under the same code.
    if (!keepShot) {
        const Value shot = db_.scalar(QStringLiteral("SELECT ショットコード FROM ") + rooms() + QStringLiteral(" WHERE キー１ = ?"), k);
        if (!shot.isNull() && !shot.isEmpty())
            takeoff::shot::deleteOutline(db_, static_cast<long long>(shot.toDouble()));
    }
    db_.execute(QStringLiteral("DELETE FROM ") + rooms() + QStringLiteral(" WHERE キー１ = ?"), k);
    db_.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(t.lines) + QStringLiteral(" WHERE キー１ = ?"), k);
    // This table is shared by both kinds of take-off, whose keys are counted separately. Without
    // タイプ区分 the formulas of a room with the same key in the other kind would go too.
    db_.execute(QStringLiteral("DELETE FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = ? AND キー１ = ?"),
                {Value(kind_ == meisho::TakeoffKind::Type ? 1 : 0), Value(key)});
    db_.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(t.shapes) + QStringLiteral(" WHERE 部屋形状キー１ = ?"), k);
    db_.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(t.columns) + QStringLiteral(" WHERE 柱型キー１ = ?"), k);
    if (kind_ == meisho::TakeoffKind::Type)
        db_.execute(QStringLiteral("DELETE FROM O_仕上TYPEﾘﾝｸ WHERE 仕上ﾘﾝｸｷｰ = ?"), k);
}

bool RoomStore::deletable(const std::vector<long long>& keys, QString* holder) const
{
    for (long long k : keys) {
        const Value v = db_.scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM ") + rooms() + QStringLiteral(" WHERE キー１ = ?"),
                                   {Value(k)});
        const QString h = text(v).trimmed();
        // Rooms locked by nobody or by this login may go. The first room held by another login
        // ends the check and names the holder.
        if (!h.isEmpty() && h != login_.trimmed()) {
            if (holder)
                *holder = h;
            return false;
        }
    }
    return true;
}

bool RoomStore::deleteRooms(int category, const std::vector<long long>& keys, bool cut)
{
    return inTransaction([&] {
        // The check runs under the same table lock as the deletes and before the first of them, so
        // a single room in use keeps the whole selection.
        if (!deletable(keys))
            return false;
        for (long long k : keys)
            deleteRoom(k, cut);
        if (cleanup_)
            cleanup_->unusedDelete(db_);
        // Runs after the deletes so that the rooms left close up over the gaps.
        renumberStored(category);
        return true;
    });
}

void RoomStore::finishCut(Clipboard& clip)
{
    // Outlines are dropped only for a cut that was not pasted. paste clears the flag, since the
    // outlines then belong to the pasted rooms.
    if (!clip.cutPending)
        return;
    inTransaction([&] {
        const meisho::TakeoffTables& t = meisho::takeoffTables(kind_);
        for (const ClipRoom& r : clip.rooms) {
            if (r.shotCode() > 0) {
                takeoff::shot::deleteOutline(db_, r.shotCode());
            } else {
                // The cut removed them already; a row that came back meanwhile
                // under this key belongs to a new room only when a room has it.
                const Value exists = db_.scalar(QStringLiteral("SELECT キー１ FROM ") + rooms() + QStringLiteral(" WHERE キー１ = ?"),
                                                {Value(r.key())});
                if (exists.isEmpty() || exists.isNull()) {
                    db_.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(t.shapes)
                                    + QStringLiteral(" WHERE 部屋形状キー１ = ?"),
                                {Value(r.key())});
                    db_.execute(QStringLiteral("DELETE FROM ") + QString::fromUtf16(t.columns)
                                    + QStringLiteral(" WHERE 柱型キー１ = ?"),
                                {Value(r.key())});
                }
            }
        }
    });
    // Cleared after the transaction, so an error thrown inside leaves the cut pending and the
    // clearing can be tried again.
    clip.cutPending = false;
}

Clipboard RoomStore::copy(const std::vector<long long>& keys) const
{
    Clipboard clip;
    const meisho::TakeoffTables& t = meisho::takeoffTables(kind_);
    // The order of `keys` becomes the order of the pasted rooms. A key without a room is skipped,
    // so the clipboard may hold fewer rooms than were asked for.
    for (long long k : keys) {
        auto rs = db_.query(QStringLiteral("SELECT * FROM ") + rooms() + QStringLiteral(" WHERE キー１ = ?"), {Value(k)});
        if (rs->eof())
            continue;
        ClipRoom r;
        r.room = rowMap(*rs);
        auto ls = db_.query(QStringLiteral("SELECT * FROM ") + QString::fromUtf16(t.lines)
                                + QStringLiteral(" WHERE キー１ = ? ORDER BY キー２, キー３"),
                            {Value(k)});
        for (; !ls->eof(); ls->moveNext()) {
            r.lines.push_back(rowMap(*ls));
            if (markTotals_) {
                auto& line = r.lines.back();
                // With markTotals_ set, the buffered line shows an error mark in place of its
                // total when it has a formula, and a blank when it has none. The stored line is
                // not changed.
                const bool formula = !text(get(line, QStringLiteral("増減式"))).trimmed().isEmpty();
                line[QStringLiteral("行計")] = Value(formula ? QStringLiteral("エラー") : QStringLiteral(" "));
            }
        }
        auto ms = db_.query(QStringLiteral("SELECT * FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = ? AND キー１ = ? ORDER BY コード"),
                            {Value(kind_ == meisho::TakeoffKind::Type ? 1 : 0), Value(k)});
        for (; !ms->eof(); ms->moveNext())
            r.memory.push_back(rowMap(*ms));
        // Sides and pillars are buffered only for rooms without an outline; for the others the
        // shot code stands for the shape.
        if (r.shotCode() == 0) {
            auto ss = db_.query(QStringLiteral("SELECT * FROM ") + QString::fromUtf16(t.shapes)
                                    + QStringLiteral(" WHERE 部屋形状キー１ = ?"),
                                {Value(k)});
            if (!ss->eof()) {
                r.hasShape = true;
                for (int i = 0; i < 20; ++i) {
                    const Value v = ss->value(QString(QChar(u'A' + i)));
                    r.shape[size_t(i)] = v.isNull() || v.isEmpty() ? 0 : v.toDouble();
                }
            }
            auto ps = db_.query(QStringLiteral("SELECT * FROM ") + QString::fromUtf16(t.columns)
                                    + QStringLiteral(" WHERE 柱型キー１ = ? ORDER BY 枝番"),
                                {Value(k)});
            // Ten pillars at most are buffered, taken in the order of 枝番; further ones are not
            // copied.
            for (; !ps->eof() && r.pillars.size() < 10; ps->moveNext())
                r.pillars.push_back(rowMap(*ps));
        }
        clip.rooms.push_back(std::move(r));
    }
    return clip;
}

PasteOutcome RoomStore::paste(int category, Clipboard& clip, long long beforeKey, bool shotCopy)
{
    if (clip.empty())
        return PasteOutcome::Empty;
    // The first room decides for the whole clipboard, which works because a selection comes from
    // one category's list. These refusals return before the transaction and leave the clipboard as
    // it was.
    const bool firstMisc = clip.rooms.front().floor1() == QLatin1String("ZZ");
    if (category != Misc && firstMisc)
        return PasteOutcome::MiscIntoOther;
    if (category == Misc && !firstMisc)
        return PasteOutcome::OtherIntoMisc;
    const int count = int(clip.rooms.size());
    // The new shot codes are collected apart from the clipboard, so a paste that is rolled back
    // leaves the buffered codes unchanged.
    std::vector<long long> renewedShots(clip.rooms.size());
    inTransaction([&] {
        long long P = 0;
        // P is the number of the room to insert before. With key 0, or when that room is gone, it
        // stays 0 and the rooms are appended after the last one of the category.
        if (beforeKey != 0) {
            const Value k2 = db_.scalar(QStringLiteral("SELECT キー２ FROM ") + rooms() + QStringLiteral(" WHERE キー１ = ?"),
                                        {Value(beforeKey)});
            if (!k2.isNull() && !k2.isEmpty())
                P = static_cast<long long>(k2.toDouble());
        }
        const bool before = P != 0;
        if (!before)
            P = nextPosition(category);
        if (P < category * 10000LL + 1)
            P = category * 10000LL + 1;
        if (before) {
            // The rooms from the insertion point on follow the pasted ones
            // in their order, closed up: P + count, P + count + 1, ...
            std::vector<long long> following;
            {
                // The keys are read completely before the first update, because the updates change
                // キー２, the very column this query filters and sorts by.
                auto rs = db_.query(QStringLiteral("SELECT キー１ FROM ") + rooms() + QStringLiteral(" WHERE ")
                                        + categoryCondition(category) + QStringLiteral(" AND キー２ >= ? ORDER BY キー２, キー１"),
                                    {Value(P)});
                for (; !rs->eof(); rs->moveNext())
                    following.push_back(static_cast<long long>(rs->value(0).toDouble()));
            }
            // With P 5 and two pasted rooms, rooms numbered 5, 6 and 8 become 7, 8 and 9, which
            // leaves 5 and 6 for the pasted ones.
            long long next = P + count;
            for (long long k : following) {
                db_.execute(QStringLiteral("UPDATE ") + rooms() + QStringLiteral(" SET 連番 = ?, キー２ = ? WHERE キー１ = ?"),
                            {Value(next), Value(next), Value(k)});
                ++next;
            }
        }
        // Pasted room n (from 1) takes the largest key + n, counted from a
        // base of 1 in an empty table: the first pasted room there is 2.
        const Value largest = db_.scalar(QStringLiteral("SELECT MAX(キー１) FROM ") + rooms());
        long long key = (largest.isNull() || largest.isEmpty() ? 1 : static_cast<long long>(largest.toDouble())) + 1;
        for (int n = 0; n < count; ++n, ++key)
            renewedShots[size_t(n)] = insertPasted(clip.rooms[size_t(n)], category, key, P + n, clip.cutPending, shotCopy);
    });
    // A further paste copies from the outline of the room just pasted. After a cut this is the
    // same code as before, now owned by that room, so with the flag cleared the next paste has to
    // copy the outline instead of taking it.
    for (size_t n = 0; n < clip.rooms.size(); ++n)
        clip.rooms[n].room[QStringLiteral("ショットコード")] = Value(renewedShots[n]);
    clip.cutPending = false;
    return PasteOutcome::Pasted;
}

long long RoomStore::insertPasted(const ClipRoom& r, int category, long long key, long long position, bool cut,
                                  bool shotCopy, const QString& floor1)
{
    const meisho::TakeoffTables& t = meisho::takeoffTables(kind_);
    const QString catCode = category == Exterior ? QStringLiteral("GG") : QStringLiteral("ZZ");
    const long long bufferedShot = r.shotCode();
    long long shot = 0;
    // A cut hands the outline over under its old code. A copy duplicates it under a new code when
    // shotCopy is set, since two rooms on one code would lose it together when either is deleted.
    // Otherwise the new room has no outline.
    if (cut) {
        shot = bufferedShot;
    } else if (shotCopy && bufferedShot > 0) {
        shot = takeoff::shot::nextCode(db_);
        takeoff::shot::copyOutline(db_, bufferedShot, shot);
    }
    auto s = [&](const char* c) { return text(get(r.room, QString::fromUtf8(c))); };
    // Misc rooms have no dimensions, so blanks are written for sizes, type and skirting when
    // either side of the paste is misc, and the computed amounts are left out below.
    const bool blankCase = category == Misc || r.floor1() == QLatin1String("ZZ");
    const bool interior = category == Interior;
    const QString type = s("ﾀｲﾌﾟ");
    QString skirt = s("巾木").trimmed();
    // Type 6 keeps a dimension text in this column, which needs 5 places instead of 3.
    const int skirtWidth = type.trimmed() == QLatin1String("6") ? 5 : 3;
    skirt = skirt.isEmpty() ? blanks(skirtWidth) : skirt.rightJustified(skirtWidth, QLatin1Char(' '));
    const QString f1 = r.floor1();
    // For the first floor a code given by the caller wins, then the category code. An interior
    // target blanks a buffered GG or ZZ, because with that code the pasted room would not appear
    // in the interior list. The old キー１ and キー２ are not carried over.
    std::vector<std::pair<QString, Value>> v = {
        {QStringLiteral("区分"), Value(QStringLiteral("D1"))},
        {QStringLiteral("連番"), Value(position)},
        {QStringLiteral("枝番"), get(r.room, QStringLiteral("枝番"))},
        {QStringLiteral("仕上区分ｺｰﾄﾞ"), get(r.room, QStringLiteral("仕上区分ｺｰﾄﾞ"))},
        {QStringLiteral("場所名称ｺｰﾄﾞ"), Value(orBlanks(s("場所名称ｺｰﾄﾞ"), 3))},
        {QStringLiteral("場所名称"), Value(orBlanks(noCrLf(s("場所名称")), 24))},
        {QStringLiteral("階ｺｰﾄﾞ1"), Value(!floor1.isEmpty() ? floor1
                                           : !interior ? catCode
                                           : (f1 == QLatin1String("GG") || f1 == QLatin1String("ZZ")) ? blanks(2)
                                                                                                       : s("階ｺｰﾄﾞ1"))},
        {QStringLiteral("階ｺｰﾄﾞ2"), Value(interior ? s("階ｺｰﾄﾞ2") : blanks(2))},
        {QStringLiteral("部屋ＮＯ"), Value(s("部屋ＮＯ"))},
        {QStringLiteral("元の部屋階"),
         Value(interior ? s("元の部屋階") : blank(s("元の部屋部屋ＮＯ")) ? blanks(2) : catCode)},
        {QStringLiteral("元の部屋部屋ＮＯ"),
         Value(!interior && blank(s("元の部屋部屋ＮＯ")) ? blanks(4) : s("元の部屋部屋ＮＯ"))},
        {QStringLiteral("部屋名称ｺｰﾄﾞ"), Value(s("部屋名称ｺｰﾄﾞ"))},
        {QStringLiteral("部屋名称"), Value(orBlanks(noCrLf(s("部屋名称")), 24))},
        {QStringLiteral("個所"), Value(s("個所"))},
        {QStringLiteral("最大寸法Ｘ"), Value(blankCase ? blanks(5) : s("最大寸法Ｘ"))},
        {QStringLiteral("最大寸法Ｙ"), Value(blankCase ? blanks(5) : s("最大寸法Ｙ"))},
        {QStringLiteral("ﾀｲﾌﾟ"), Value(blankCase || type.isEmpty() ? blanks(1) : type)},
        {QStringLiteral("増減寸法Ｘ"), Value(blankCase ? blanks(5) : s("増減寸法Ｘ"))},
        {QStringLiteral("増減寸法Ｙ"), Value(blankCase ? blanks(5) : s("増減寸法Ｙ"))},
        {QStringLiteral("天井"), Value(blankCase ? blanks(5) : s("天井"))},
        {QStringLiteral("巾木"), Value(blankCase ? blanks(3) : skirt)},
        {QStringLiteral("部分別ｺｰﾄﾞ"), Value(blankCase ? blanks(3) : s("部分別ｺｰﾄﾞ"))},
        {QStringLiteral("備考"), Value(orBlanks(noCrLf(s("備考")), 50))},
        {QStringLiteral("編集者"), Value(orBlanks(noCrLf(s("編集者")), 20))},
        {QStringLiteral("ショットコード"), Value(shot)},
        {QStringLiteral("ｶﾃｺﾞﾘ"), get(r.room, QStringLiteral("ｶﾃｺﾞﾘ")).isNull() ? Value(0) : get(r.room, QStringLiteral("ｶﾃｺﾞﾘ"))},
        {QStringLiteral("控除区分"), get(r.room, QStringLiteral("控除区分")).isNull() ? Value(0) : get(r.room, QStringLiteral("控除区分"))},
        {QStringLiteral("キー１"), Value(key)},
        {QStringLiteral("キー２"), Value(position)},
    };
    if (!blankCase)
        for (const char16_t* c : kQuantities) {
            const Value q = get(r.room, QString::fromUtf16(c));
            // A column without a value is left out of the insert, so the table's own default
            // applies.
            if (!q.isNull() && !q.isEmpty())
                v.emplace_back(QString::fromUtf16(c), q);
        }
    for (const char16_t* c : kCutOuts) {
        const Value q = get(r.room, QString::fromUtf16(c));
        if (!q.isNull() && !q.isEmpty())
            v.emplace_back(QString::fromUtf16(c), q);
    }
    insert(db_, rooms(), v);
    if (interior) {
        // A room buffered with an outline has no sides in the clipboard. Without shotCopy it gets
        // a shape row of twenty zeros, so that a row exists under the new key.
        if (bufferedShot != 0) {
            if (!shotCopy)
                insertShapeRow(key, {});
        } else {
            if (r.hasShape)
                insertShapeRow(key, r.shape);
            // Pillars hang on the room by 柱型キー１, so they are written under the new key with their
            // own 枝番 unchanged.
            for (const auto& p : r.pillars) {
                std::vector<std::pair<QString, Value>> pv{{QStringLiteral("柱型キー１"), Value(key)}};
                for (const char* c : {"枝番", "記号", "X方向", "Y方向", "面積", "周長"})
                    pv.emplace_back(QString::fromUtf8(c), get(p, QString::fromUtf8(c)));
                insert(db_, QString::fromUtf16(t.columns), pv);
            }
        }
    }
    for (const auto& line : r.lines) {
        // The two columns that tie a line to its room take the new key. キー２ and キー３ come from the
        // buffer through kLineColumns, so the lines keep their order within the room.
        std::vector<std::pair<QString, Value>> lv = {
            {QStringLiteral("区分"), Value(QStringLiteral("D9"))}, {QStringLiteral("連番Ｄ１"), Value(key)},
            {QStringLiteral("連番Ｄ９"), Value(0)},                 {QStringLiteral("枝番"), Value(1)},
            {QStringLiteral("キー１"), Value(key)}};
        for (const auto& [name, width] : kLineColumns) {
            const QString c = QString::fromUtf16(name);
            // A column the source table does not have is left out of the insert altogether,
            // instead of being written as null.
            if (!line.count(c))
                continue;
            Value val = get(line, c);
            const bool empty = val.isNull() || val.isEmpty()
                || (val.type() == Value::Type::Text && val.toDisplayText().isEmpty());
            if (empty && width > 0)
                val = Value(blanks(width));
            else if (empty && width < 0)
                val = Value(0);
            lv.emplace_back(c, val);
        }
        insert(db_, QString::fromUtf16(t.lines), lv);
    }
    // The formulas are stored under the kind of this store and the new key. Code and total are
    // taken as buffered, while empty texts are filled with blanks to their width.
    for (const auto& m : r.memory) {
        auto mt = [&](const char* c, int width) {
            const QString s2 = text(get(m, QString::fromUtf8(c)));
            return Value(s2.isEmpty() ? blanks(width) : s2);
        };
        insert(db_, QStringLiteral("ﾒﾓﾘ式物件"),
               {{QStringLiteral("タイプ区分"), Value(kind_ == meisho::TakeoffKind::Type ? 1 : 0)},
                {QStringLiteral("キー１"), Value(key)},
                {QStringLiteral("コード"), get(m, QStringLiteral("コード"))},
                {QStringLiteral("記号"), mt("記号", 2)},
                {QStringLiteral("計算式"), mt("計算式", 54)},
                {QStringLiteral("計"), get(m, QStringLiteral("計"))},
                {QStringLiteral("コメント"), mt("コメント", 60)}});
    }
    // The caller puts this code into the clipboard once the transaction is through; 0 means the
    // new room has no outline.
    return shot;
}

} // namespace takeoff::roomlist
