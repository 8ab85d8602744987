#pragma once
// The rooms of the finish calculation sheet (the sheet's room list
// Q_SCalcPrn): the rows of the room table of the take-off kind (`O_仕上拾Ｄ１`,
// `O_仕上拾D1TYPE`) that the room range takes, each with its finish class
// for the sheet (Rec仕上区分ｺｰﾄﾞ: a room without one takes the default of its
// area, interior, exterior "GG" or miscellaneous "ZZ"), its floor's area
// (内外) and order key from `階構成` (the type code in the type take-off), in
// the sheet's order: area (outside first unless the user's sort setting keeps
// the plain order), finish class, floor key, room number. The print-data
// builder writes its lines in this order and the sheet reads its room
// headers in it.
#include "platform/value.h"
#include "reports/runtime/naigai_sort.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace PrintP_ShiageK {

// The default finish classes of rooms without one (オプションＶ４).
struct ClassDefaults {
    int interior = 0, exterior = 0, misc = 0;
    static ClassDefaults read(platform::db::Connection& work);
};

struct SheetRoom {
    // The room's columns: the names (to their place in `values`) are shared
    // by the rooms of one read.
    std::shared_ptr<const QHash<QString, int>> names;
    std::vector<platform::Value> values;
    QString floor1, floor2, roomNo;
    int recClass = 0;
    int naigai = 0;  // 階構成.内外 (0 in the type take-off)
    qint64 key = 0;  // 階構成.キー, or the type code as a number
    bool known = true; // the floor is in 階構成 (always in the type take-off)
    // False while only the columns that place the room are read (see
    // ReadSheetRoomKeys); `rowKey` is its キー１ then.
    bool complete = true;
    qint64 rowKey = 0;
    // The column's value; Null for a column the room does not have.
    platform::Value value(const QString& column) const
    {
        if (!names)
            return platform::Value::null();
        const auto it = names->constFind(column);
        return it == names->cend() || size_t(*it) >= values.size() ? platform::Value::null() : values[size_t(*it)];
    }
    // The columns of a room made from a list of its own.
    void setColumns(const QHash<QString, platform::Value>& columns);
};

// The rooms in range. Errors of the reads are thrown (platform::Error).
std::vector<SheetRoom> ReadSheetRooms(platform::db::Connection& work, int typeKbn, Csv_Create::NaigaiSort sort,
                                      const ClassDefaults& defaults);
std::vector<SheetRoom> ReadSheetRooms(platform::db::Connection& work, int typeKbn,
                                      Csv_Create::NaigaiSort sort = Csv_Create::NaigaiSort{});

// The same rooms in the same order, each with only the columns that place
// it (floors, room number, finish class, キー１): a run that shows its first
// page reads the other columns of a room only when it comes to it
// (CompleteSheetRooms). Nothing when キー１ does not tell every room apart;
// the rooms are then read whole.
std::optional<std::vector<SheetRoom>> ReadSheetRoomKeys(platform::db::Connection& work, int typeKbn,
                                                        Csv_Create::NaigaiSort sort);
// Every column of the rooms from `from` on that have only their keys, up to
// `count` of them, read in one query.
void CompleteSheetRooms(platform::db::Connection& work, int typeKbn, std::vector<SheetRoom>& rooms, size_t from,
                        size_t count);

// The key that ties a room to its lines: area, finish class, floor key and
// the room number as stored.
QString RoomKey(int naigai, int recClass, qint64 key, const QString& roomNo);

} // namespace PrintP_ShiageK
