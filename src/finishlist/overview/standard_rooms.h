#pragma once
// The standard room finishes of the project (`O_仕上部屋定型`) as the
// finish overview table reads and writes them: one row per pair of an
// overview row and a marked finish (a row without marks once, with blank
// part and finish codes), `行ＮＯ` the overview row counted over the rows
// holding data, `キー１` (and `ＳＥＱＮＯ`) the record counted from 1 in
// every save of a view. A view is the rows of one (`タイプ区分`, `内外区分`):
// 内部 (0, 1), 外部 (0, 2), ﾀｲﾌﾟ (1, 1).
//
// A save is one transaction under the table's update lock: the view's rows
// deleted, the grid's rows inserted with bound values. A failure rolls it
// back, the stored rows stay as they were and the error goes to the caller.
#include "finishlist/overview/view_grid.h"

namespace platform { class GridModel; }
namespace platform::db { class Connection; }

namespace finishlist::overview {

inline const QString kStandardRooms = QStringLiteral("O_仕上部屋定型");

// Reads the view's rows into the grid (cleared first): the grid grows to
// the largest 行ＮＯ (at least its rows now), the lists go to the rows it
// grew by, the marks to their columns and every finish into column 12 in
// element order; a stored finish without a column stays in the list as
// "part:finish". Database errors go to the caller.
void loadView(platform::db::Connection& c, platform::GridModel& g, View v, const FinishColumns& columns,
              const ElementRanges& ranges, const ViewLists& lists);

// Rewrites the view from the grid: the rows up to the last row with data,
// those without class, floors, number and name left out. Returns the
// records written.
int saveView(platform::db::Connection& c, const platform::GridModel& g, View v, const FinishColumns& columns);

// One record as the save writes it, in the table's column order (for the
// benchmark's bare run and the tests).
QStringList standardRoomColumns();

} // namespace finishlist::overview
