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

// The key that ties a room to its lines: area, finish class, floor key and
// the room number as stored.
QString RoomKey(int naigai, int recClass, qint64 key, const QString& roomNo);

} // namespace PrintP_ShiageK
