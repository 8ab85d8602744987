#pragma once
// The part-code ranges of 資料数量設定 (one row): two ranges per element of
// the take-off's per-area quantities (floor, skirting, cornice, ceiling,
// wall), which the take-off sums by and the finish overview table groups
// its finish columns by.
#include <QString>
#include <array>
#include <functional>

namespace platform::db { class Connection; }

namespace finishlist {

// Part-code ranges: entries 0-9 the first range (low, high) of floor,
// skirting, cornice, ceiling, wall; 10-19 the second ranges in the same order.
// Each entry is a three-character text (right-aligned part code) or empty.
struct SiryoRange {
    std::array<QString, 20> entry;
    static SiryoRange defaults();
};

// Reads the first row of 資料数量設定. No row: `notice` gets
// "資料数量設定　ﾚｺｰﾄﾞなし" and the defaults are used; a failing read (a Null
// among the first ranges included) gives the defaults quietly.
SiryoRange Read_SiryoSuryoSet(platform::db::Connection& db,
                              const std::function<void(const QString&)>& notice = {});

} // namespace finishlist
