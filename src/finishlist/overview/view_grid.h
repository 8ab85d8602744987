#pragma once
// The main grids of the finish overview table as models: one layout with
// four variants (内部 `SS3`, 外部 `SS4`, ﾀｲﾌﾟ `SS6` and the 雑 layout `SS5`,
// which no view selects), thirteen fixed columns and one column per finish,
// and the rules of typing into them: which columns take input and which
// keys, how a changed cell is tidied, the walk of the Enter key, the "○"
// of a finish with the row's finish list in column 12, the Delete key, and
// the rows holding data.
//
// Column 12 lists the finish columns of the row's marks, each followed by
// a comma, in six element slots joined by commas (floor, skirting, wall,
// ceiling, cornice, others; empty entries occur). A stored finish that has
// no column stands in the list as "part:finish", so that it is written back.
#include "common/grid_helpers.h"
#include "finishlist/overview/finish_columns.h"

#include <QColor>
#include <QString>
#include <optional>
#include <utility>

namespace platform { class GridModel; }

namespace finishlist::overview {

enum class View { Interior = 0, Exterior = 1, Type = 2, Misc = 3 };

namespace vcol {
enum : int {
    Tick = 1, ClassName, Floor1, Floor2, RoomNo, RoomName, ClassCode, Count, Ceiling, Skirting, Shot, Seq, NameCode,
    FirstFinish
};
} // namespace vcol
inline constexpr int kFixedCols = 13;
inline constexpr int kStartRows = 100;
inline const QString kMark = QStringLiteral("○");

// The drop-down lists of a view: the finish classes (key "  1" → name) and
// their list, and the floor or type list.
struct ViewLists {
    func::CodeDictionary classes;
    QString classList;  // a blank entry, then "<key> <name>" per class
    QString floorList;
};
// The class list of a dictionary: one blank entry, a tab, Dic_ToList.
QString classListOf(const func::CodeDictionary& classes);

// `内外区分` of a view's rows: 1 interior and type, 2 exterior, 3 the 雑 layout.
int naigaiOf(View v);
// `タイプ区分`: 1 the type view, 0 the others.
int typeKindOf(View v);

// Lays a grid out for the view: kStartRows rows, the fixed columns and
// `finishCount` finish columns, their headers, cell kinds, lengths, locks
// and hidden columns; the first 13 columns frozen. `typeInFloor`
// (V4_Opt_階別指示 "2"): the interior grid's column 3 is headed "ﾀｲﾌﾟ"
// and column 4 locked in grey.
void layoutGrid(platform::GridModel& g, View v, int finishCount, bool typeInFloor);
// The lists into rows row1..row2: column 2 the class list, the floor list
// into columns 3 and 4 of the interior grid and column 3 of the type grid.
void giveLists(platform::GridModel& g, View v, const ViewLists& lists, int row1, int row2);
// Whether a column takes input on the view's grid.
bool isEditable(View v, int col, bool typeInFloor = false);
// The grey of the interior grid's column 4 in the type-in-floor mode.
inline const QColor kTypeInFloorGrey{242, 242, 242};

// The last row with a non-blank cell among columns 2 to 10, 12 and 13
// (type grid: 2, 3, 5 to 10, 12, 13); 0 when none.
int lastRowWithData(const platform::GridModel& g, View v);
// The last row holding anything in any column; 0 when none.
int lastRowHoldingAny(const platform::GridModel& g);

// ---- typing ----

// The key filter of a typed character in `col`: 0 accepts it (the code
// may be changed, "b" and "p" to capitals), 1 drops it; `clearCell` tells
// that the cell's text is to be emptied as well (the floor and type columns).
int keyFilter(View v, int col, int& code, bool& clearCell);
// Tidies a changed cell: the class name and its code (column 7), floor
// codes right-aligned in two, the room number without leading zeros, the
// heights in their number forms.
void tidyCell(platform::GridModel& g, View v, const ViewLists& lists, int col, int row);
// The cell the Enter key moves to from (col, row): over columns 1 to 10,
// wrapping between rows, past locked cells, hidden columns and cells that
// take no typing (the tick); none past the first or the last row. The walk
// moves the grid's active cell (func::Spd_NextInputCell).
std::optional<std::pair<int, int>> enterTarget(platform::GridModel& g, int col, int row, bool backwards);

// ---- the finish list of a row ----

// The entries of column 12 that are not empty.
QStringList seqEntries(const QString& seq);
// The slot (0..5) of an entry: its column's group element, or the element
// of a stored finish without a column.
int slotOf(const FinishColumns& columns, const ElementRanges& ranges, const QString& entry);
// Adds an entry to a row's list as a new mark adds it: after the earlier
// ones, in its element's slot.
QString addEntry(const QString& seq, int slot, const QString& entry);
// The list without the entries equal to `entry`.
QString removeEntry(const QString& seq, const QString& entry);
// A double click on a finish column: "○" and the column added to the
// list, or both taken away again.
void toggleMark(platform::GridModel& g, const FinishColumns& columns, const ElementRanges& ranges, int col, int row);
// The Delete key on a block: each cell emptied and locked again unless it
// takes input; a whole-row block covers columns 2 to the last (1 to the
// last `withTick`). The marks emptied leave the rows' lists too.
void deleteBlock(platform::GridModel& g, View v, const platform::CellRange& block, bool typeInFloor,
                 bool withTick = false);
// 全選択 (tick) and 全解除 (untick): column 1 of the rows up to the last
// row with data, or up to the last row holding anything.
void setTicks(platform::GridModel& g, View v, bool tick);

} // namespace finishlist::overview
