#pragma once
// The rooms of the finish calculation sheet: the rows of the view
// `Q_SCalcPrn` that the room range takes, with their floor's area (内外) and
// order key from `階構成` (the type code in the type take-off), in the
// sheet's order: area (outside first unless the user's sort setting keeps
// the plain order), finish class, floor key, room number. The print-data
// builder writes its lines in this order and the sheet reads its room
// headers in it.
#include "platform/value.h"
#include "reports/runtime/naigai_sort.h"

#include <QHash>
#include <QString>
#include <vector>

namespace platform::db {
class Connection;
}

namespace PrintP_ShiageK {

struct SheetRoom {
    QHash<QString, platform::Value> columns; // the view's columns by name
    QString floor1, floor2, roomNo;
    int recClass = 0;
    int naigai = 0;  // 階構成.内外 (0 in the type take-off)
    qint64 key = 0;  // 階構成.キー, or the type code as a number
    bool known = true; // the floor is in 階構成 (always in the type take-off)
    platform::Value value(const QString& column) const { return columns.value(column, platform::Value::null()); }
};

// The rooms in range of the view as it stands in the work file. Errors of
// the reads are thrown (platform::Error).
std::vector<SheetRoom> ReadSheetRooms(platform::db::Connection& work, int typeKbn,
                                      Csv_Create::NaigaiSort sort = Csv_Create::NaigaiSort{});

// The key that ties a room to its lines: area, finish class, floor key and
// the room number as stored.
QString RoomKey(int naigai, int recClass, qint64 key, const QString& roomNo);

} // namespace PrintP_ShiageK
