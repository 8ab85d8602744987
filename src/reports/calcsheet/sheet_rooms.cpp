/*
 * Reads the rooms of the calculation sheet from the room table, drops those outside the room
 * range, settles each one's finish class and sorts them into the sheet's order. The whole read and
 * the keys-only read go through the same routine, roomsOf, so both put the rooms in order by the
 * same rules. After a keys-only read, CompleteSheetRooms fetches the other columns in portions and
 * ties each row to its room by キー１. The rooms of one read share one map from column name to index,
 * while each room owns its values in that order.
 */
#include "reports/calcsheet/sheet_rooms.h"

#include "platform/db/connection.h"
#include "reports/calcsheet/sheet_values.h"
#include "reports/calcsheet/room_range.h"
#include "reports/runtime/field_helpers.h"

#include <QSet>
#include <algorithm>

namespace PrintP_ShiageK {

using platform::Value;

namespace {

using PrintP_ShiageK::values::blank;
using PrintP_ShiageK::values::number;
using PrintP_ShiageK::values::text;


} // namespace

void SheetRoom::setColumns(const QHash<QString, Value>& columns)
{
    // Each name gets the size of `values` just before its value is appended, so the two stay in
    // step whatever order the hash is walked in. A new map replaces the old one, which other rooms
    // may still share.
    auto index = std::make_shared<QHash<QString, int>>();
    values.clear();
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        index->insert(it.key(), int(values.size()));
        values.push_back(it.value());
    }
    names = std::move(index);
}

// RoomKey(1, 12, -5, "7") gives "00010012-005   7". Longer numbers are not cut, so 12345 takes
// five places. Blanks around the room number are dropped before padding, so "7" and " 7" give the
// same key.
QString RoomKey(int naigai, int recClass, qint64 key, const QString& roomNo)
{
    // Each number in at least four digits with leading zeros (a minus sign
    // among them), the room number right-aligned in at least four.
    QString k;
    k.reserve(24);
    const auto four = [&k](qint64 n) {
        const QString digits = QString::number(n < 0 ? -n : n);
        const qsizetype width = n < 0 ? 3 : 4;
        if (n < 0)
            k += u'-';
        for (qsizetype i = digits.size(); i < width; ++i)
            k += u'0';
        k += digits;
    };
    four(naigai);
    four(recClass);
    four(key);
    const QStringView no = QStringView(roomNo).trimmed();
    for (qsizetype i = no.size(); i < 4; ++i)
        k += u' ';
    k += no;
    return k;
}

ClassDefaults ClassDefaults::read(platform::db::Connection& work)
{
    // Without a row キー = 1 the three classes stay 0, and a Null column also reads as 0; a room
    // without a class then keeps class 0.
    ClassDefaults d;
    if (auto rs = work.query(QStringLiteral("SELECT V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, V4_Opt_仕上区分既定値_雑 "
                                            "FROM オプションＶ４ WHERE キー = 1"));
        !rs->eof()) {
        d.interior = number(rs->value(0));
        d.exterior = number(rs->value(1));
        d.misc = number(rs->value(2));
    }
    return d;
}

std::vector<SheetRoom> ReadSheetRooms(platform::db::Connection& work, int typeKbn, Csv_Create::NaigaiSort sort)
{
    return ReadSheetRooms(work, typeKbn, sort, ClassDefaults::read(work));
}

namespace {

// Kind 0 alone reads O_仕上拾Ｄ１; any other value takes the type table. roomsOf makes the same split
// at 0 for floor keys and sorting, so the tests must change together.
QString roomTableOf(int typeKbn) { return typeKbn == 0 ? QStringLiteral("O_仕上拾Ｄ１") : QStringLiteral("O_仕上拾D1TYPE"); }

// The columns that place a room, and one no index holds, so that the rooms
// come in the order of the whole rows' read.
const QString kRoomKeyColumns = QStringLiteral("階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 仕上区分ｺｰﾄﾞ, キー１, 備考");

// The rooms of the record set in range and in the sheet's order, each with
// its columns (named by `names` at their place, the sheet's own class
// after them). `keysOnly`: the record set holds kRoomKeyColumns.
std::vector<SheetRoom> roomsOf(platform::db::Connection& work, platform::db::Recordset& rs, int typeKbn,
                               Csv_Create::NaigaiSort sort, const ClassDefaults& defaults, bool keysOnly)
{
    const RoomRange range = RoomRange::read(work, typeKbn);
    QHash<QString, int> naigai;
    // The first row of a floor code wins over later ones. Codes are trimmed here and at the
    // look-up further down, so padding does not part them.
    if (typeKbn == 0)
        for (auto fl = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ, 内外 FROM 階構成")); !fl->eof(); fl->moveNext())
            if (!naigai.contains(text(fl->value(0)).trimmed()))
                naigai.insert(text(fl->value(0)).trimmed(), number(fl->value(1)));
    std::vector<SheetRoom> out;
    const int n = rs.fieldCount();
    // The names once for all rooms; the sheet's own class after the columns.
    auto names = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < n; ++i)
        names->insert(rs.field(i).name, i);
    const QString recName = QStringLiteral("Rec仕上区分ｺｰﾄﾞ");
    // Index n lies one past the last column. The name finds its value only because every room gets
    // its class appended straight after its n column values.
    names->insert(recName, n);
    // A column the record set lacks gives -1, which `column` below turns into Null instead of
    // indexing with it.
    const auto at = [&names](const QString& column) { return names->value(column, -1); };
    const int floor1At = at(QStringLiteral("階ｺｰﾄﾞ1")), floor2At = at(QStringLiteral("階ｺｰﾄﾞ2")),
              roomNoAt = at(QStringLiteral("部屋ＮＯ")), classAt = at(QStringLiteral("仕上区分ｺｰﾄﾞ")),
              keyAt = at(QStringLiteral("キー１"));
    const std::shared_ptr<const QHash<QString, int>> shared = names;
    // The rows are taken in batches, each value moved from the batch into its room.
    platform::db::RowArray batch;
    int inBatch = 0;
    // Runs on while the batch in hand has rows left or the record set has more to give. A batch
    // that comes back with no rows ends the loop as well.
    while (inBatch < batch.rowCount || !rs.eof()) {
        if (inBatch == batch.rowCount) {
            batch = rs.getRows(512);
            inBatch = 0;
            if (batch.rowCount == 0)
                break;
        }
        SheetRoom r;
        r.names = shared;
        r.values.reserve(size_t(n) + 1);
        // The cells lie row after row: with 10 columns, row 2 of the batch begins at cell 20. The
        // move empties them, so a batch row can be taken only once.
        const auto first = batch.cells.begin() + qsizetype(inBatch) * n;
        r.values.insert(r.values.end(), std::make_move_iterator(first), std::make_move_iterator(first + n));
        ++inBatch;
        const auto column = [&r](int i) { return i < 0 ? Value::null() : r.values[size_t(i)]; };
        r.floor1 = text(column(floor1At));
        r.floor2 = text(column(floor2At));
        r.roomNo = text(column(roomNoAt));
        r.recClass = number(column(classAt));
        // Class 0, which Null also gives, takes the default of the room's area: floor "GG " with
        // an exterior default of 3 becomes class 3. This has to come before the range test and the
        // sort, as both use the class.
        if (r.recClass == 0) {
            const QString f = r.floor1.trimmed();
            r.recClass = f == QStringLiteral("GG") ? defaults.exterior : f == QStringLiteral("ZZ") ? defaults.misc : defaults.interior;
        }
        r.values.emplace_back(r.recClass);
        if (keysOnly) {
            // A missing key becomes 0 here, but no such room reaches CompleteSheetRooms:
            // ReadSheetRoomKeys gives up its result when it meets a row without キー１.
            r.complete = false;
            const Value k = column(keyAt);
            r.rowKey = k.isNull() || k.isEmpty() ? 0 : k.toInt();
        }
        if (!range.contains(RangeRoom{r.floor1, r.roomNo, r.recClass}))
            continue;
        if (typeKbn == 0) {
            // A floor the range has no key for keeps the room but marks it unknown with key 0, and
            // the sort puts it behind the known floors.
            const std::optional<qint64> k = range.floorKey(r.floor1);
            r.known = k.has_value();
            r.key = k.value_or(0);
            r.naigai = naigai.value(r.floor1.trimmed(), 0);
        } else {
            r.key = mdlACT::LeadingDigits(r.floor1);
        }
        out.push_back(std::move(r));
    }
    const bool outsideFirst = sort.order == Csv_Create::NaigaiOrder::OutsideFirst;
    // With outside first, the areas 0, 1 and 2 become 0, -1 and -2, so 2 leads, then 1, then 0. An
    // area of 3 falls together with 0.
    auto area = [&](const SheetRoom& r) { return outsideFirst ? -(r.naigai % 3) : r.naigai; };
    // Rooms equal in every sort key stay in the order the table gave them, which is why the sort
    // must be stable. In the type take-off the floor codes compare as text, so "10" comes before
    // "9".
    std::stable_sort(out.begin(), out.end(), [&](const SheetRoom& a, const SheetRoom& b) {
        if (typeKbn != 0)
            return std::tie(a.recClass, a.floor1, a.roomNo) < std::tie(b.recClass, b.floor1, b.roomNo);
        const int aa = area(a), ab = area(b);
        return std::make_tuple(!a.known, aa, a.recClass, a.key, a.roomNo) <
               std::make_tuple(!b.known, ab, b.recClass, b.key, b.roomNo);
    });
    return out;
}

} // namespace

std::vector<SheetRoom> ReadSheetRooms(platform::db::Connection& work, int typeKbn, Csv_Create::NaigaiSort sort,
                                      const ClassDefaults& defaults)
{
    auto rs = work.query(QStringLiteral("SELECT * FROM ") + roomTableOf(typeKbn));
    return roomsOf(work, *rs, typeKbn, sort, defaults, false);
}

std::optional<std::vector<SheetRoom>> ReadSheetRoomKeys(platform::db::Connection& work, int typeKbn,
                                                        Csv_Create::NaigaiSort sort)
{
    const ClassDefaults defaults = ClassDefaults::read(work);
    std::vector<SheetRoom> rooms;
    std::unique_ptr<platform::db::Recordset> rs;
    // Only a failure to open this query means "read whole"; errors of the defaults, the range or
    // the later reads go on to the caller.
    try {
        rs = work.query(QStringLiteral("SELECT ") + kRoomKeyColumns + QStringLiteral(" FROM ") + roomTableOf(typeKbn));
    } catch (const platform::Error&) {
        return std::nullopt; // a room table without one of the columns: read whole
    }
    rooms = roomsOf(work, *rs, typeKbn, sort, defaults, true);
    rs.reset();
    // Every room (in range or not) told apart by a key of its own.
    QSet<qint64> keys;
    qsizetype rows = 0;
    for (auto rs = work.query(QStringLiteral("SELECT キー１ FROM ") + roomTableOf(typeKbn)); !rs->eof(); rs->moveNext()) {
        ++rows;
        const Value k = rs->value(0);
        if (k.isNull() || k.isEmpty())
            return std::nullopt;
        keys.insert(k.toInt());
    }
    // A repeated key leaves the set smaller than the row count: keys 1, 2, 2 give 2 against 3.
    // CompleteSheetRooms could not tell such rooms apart.
    if (keys.size() != rows)
        return std::nullopt;
    return rooms;
}

void CompleteSheetRooms(platform::db::Connection& work, int typeKbn, std::vector<SheetRoom>& rooms, size_t from,
                        size_t count)
{
    std::vector<size_t> due;
    // Rooms already complete are stepped over without counting, so `count` limits the rooms
    // fetched and not the stretch of the list that is looked at.
    for (size_t i = from; i < rooms.size() && due.size() < count; ++i)
        if (!rooms[i].complete)
            due.push_back(i);
    if (due.empty())
        return;
    QString marks;
    platform::db::Params keys;
    for (size_t i : due) {
        // One placeholder for each key, so three rooms give "?, ?, ?". The test for the first one
        // relies on the key being appended after its mark.
        marks += keys.empty() ? QStringLiteral("?") : QStringLiteral(", ?");
        keys.emplace_back(rooms[i].rowKey);
    }
    auto rs = work.query(QStringLiteral("SELECT * FROM %1 WHERE キー１ IN (%2)").arg(roomTableOf(typeKbn), marks), keys);
    const int n = rs->fieldCount();
    auto names = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < n; ++i)
        names->insert(rs->field(i).name, i);
    names->insert(QStringLiteral("Rec仕上区分ｺｰﾄﾞ"), n);
    const int keyAt = names->value(QStringLiteral("キー１"), -1);
    // The IN query promises no order, so the rows are gathered by key first and handed out in the
    // order of `due` afterwards.
    QHash<qint64, std::vector<Value>> rows;
    if (keyAt >= 0 && !rs->eof()) {
        platform::db::RowArray all = rs->getRows();
        for (int r = 0; r < all.rowCount; ++r) {
            const auto first = all.cells.begin() + qsizetype(r) * n;
            rows.insert(all.at(keyAt, r).toInt(),
                        std::vector<Value>(std::make_move_iterator(first), std::make_move_iterator(first + n)));
        }
    }
    const std::shared_ptr<const QHash<QString, int>> shared = names;
    for (size_t i : due) {
        SheetRoom& room = rooms[i];
        // take() gives an empty vector for a key without a row, for instance one deleted since the
        // keys were read. It also removes the row, so two rooms with the same key could not both
        // be served.
        std::vector<Value> v = rows.take(room.rowKey);
        if (v.empty())
            throw platform::Error(platform::err::NoCurrentRecord, QStringLiteral("部屋が見つかりません。"));
        // The class settled in the keys-only read is used again, not worked out anew, so the room
        // stays true to the place it was sorted into.
        v.emplace_back(room.recClass);
        // Values and names are replaced together: the full row has its columns at other indexes
        // than the short key row, and the old map would point at the wrong values.
        room.values = std::move(v);
        room.names = shared;
        room.complete = true;
    }
}

} // namespace PrintP_ShiageK
