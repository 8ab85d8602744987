#pragma once
// The side-length change of a shot outline: lengths and the area corrected
// by hand, each with its change mark. The check comes first; the save is one
// transaction (the marked sides, the area, and the perimeter as the sum of
// every side's length), so a failure leaves the outline as it was.
#include "platform/db/connection.h"

#include <QString>
#include <functional>
#include <vector>

namespace takeoff::shot {

struct SideLength {
    QString symbol;
    QString length; // "0.00" form as typed and formatted
    bool changed = false;
};

struct SideLengthData {
    QString area;
    bool areaChanged = false;
    std::vector<SideLength> sides; // by 枝番
};

// The outline's area and sides with their marks.
SideLengthData loadSideLengths(platform::db::Connection& c, long long code);

// The input check: "" when it passes, else the message ("面積の値が0です。",
// "<n>行目の辺長さが入力されていません。", "<n>行目の辺長さの値が0です。").
QString checkSideLengths(const SideLengthData& d);

struct SideLengthResult {
    bool areaWritten = false;
    bool sidesWritten = false;
    double perimeter = 0; // the sum of the side lengths
};

// Writes the marked values in one transaction under the update lock of
// O_ショット座標. `beforeWrite` (tests) is called before each statement.
// Throws platform::Error (everything rolled back).
SideLengthResult saveSideLengths(platform::db::Connection& c, long long code, const SideLengthData& d,
                                 const std::function<void()>& beforeWrite = {});

} // namespace takeoff::shot
