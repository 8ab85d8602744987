#pragma once
// What the shot settings screen shows of the open room's outline: area,
// perimeter and their change mark, the sides with their lengths and marks,
// the room's ceiling and skirting heights, and the room's standard finishes
// (for each element the first line of the room whose part is the element's
// part in `部位ｺｰﾄﾞ設定` of the room's inside/outside kind).
#include "platform/db/connection.h"
#include "takeoff/shot/shot_set.h"

#include <QString>
#include <array>
#include <vector>

namespace takeoff::shot {

struct SettingsSide {
    QString symbol;
    QString length; // "0.00"
    bool changed = false;
};

struct ShotSettings {
    long long shotCode = 0;
    QString area, perimeter; // "0.00"
    bool outlineChanged = false;
    std::vector<SettingsSide> sides; // row n is 枝番 n
    QString ceiling;  // metres "##0.00" ("0" when empty)
    QString skirting; // millimetres as stored, trimmed ("0" when empty)
    std::array<PartFinish, 5> standard;
};

// The settings of stored room `heyaKey1` of take-off kind `hiroiKbn`
// (`exterior`: the room is an exterior room). Throws platform::Error; a
// room without its outline row throws too.
ShotSettings loadShotSettings(platform::db::Connection& c, int hiroiKbn, long long heyaKey1, bool exterior);

// The ceiling height as the label shows it: the stored hundredths right-
// aligned to five characters, blanks as zeros, read as metres ("250" → "2.50").
QString ceilingLabel(const QString& stored);

} // namespace takeoff::shot
