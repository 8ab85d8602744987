#pragma once
// The by-part documents `部位別資料WK`: for the whole building and, when the
// outline asks for finish classes, for each class, a head row of building
// figures (job, areas, use, structure, floor make-up, rooms, fitting
// quantities and their ratios) and one row per finish part and side with its
// quantity and its ratios per floor area, per volume or wall area and per
// building area.
#include "summaries/run_context.h"

namespace BuiSiryou {

using summaries::Connection;
using summaries::RunContext;

// Where the use and structure names come from; either may be missing.
struct Masters {
    Connection* uses = nullptr;        // 用途ﾏｽﾀｰ
    Connection* structures = nullptr;  // 構造ﾏｽﾀｰ
};

// Builds every row on the caller's transaction.
void BuiSiryou_Main(Connection& work, const RunContext& ctx, const Masters& masters);

// A quantity per area, to four decimals; with no area (0 or less) the
// quantity itself.
platform::Currency PerArea(platform::Currency quantity, platform::Currency area);

// A stored area in hundredths as its text in square metres ("12345" gives
// "123.45"), and in tsubo (× 0.3025, halves to the even number) right-aligned
// in `width`.
QString AreaText(platform::Currency hundredths);
QString TsuboText(platform::Currency hundredths, int width);

// Creates `部位別資料` (the work file's layout) in the file `file` when the
// file has no such table; an older file lacks it. A failure is passed over:
// the table stays absent. True when the table was created.
bool BuiSiryouTbl_Create(const QString& file);

} // namespace BuiSiryou
