#pragma once
// Find and replace over the finish-list grid (and the cost-item summary
// grid): the walk of kyotu::Spd_Replace from the dialog's next row. The
// dialog dlgReplase that drives it (and keeps the position) is in
// common/ui/findreplace.h.
//
// Walks (ReplaceWalk): FindNext the next cell of the column searched
// containing the search text; ReplaceNext finds it and replaces there;
// ReplaceAll replaces in every such cell to the last data row; FindDetail
// finds the next row whose cost-item code (column 11) equals the dialog's
// cost-item code and whose cell in the column searched equals the detail
// code. Matches are exact as to case and width.
#include <QString>
#include <functional>

namespace platform {
class GridEditor;
class GridModel;
} // namespace platform

namespace kyotu {

// Finish-list columns used by the search.
inline constexpr int kReplKamokuCol = 11;
inline constexpr int kReplChangedCol = 747;

struct ReplaceTexts {
    QString search;  // SearchText
    QString replace; // ReplaseText
    QString saimoku{}; // Txt_Saimoku (FindDetail)
    QString kamoku{};  // Txt_Kamoku (FindDetail)
};

// Where a search stands: the grid column searched and the row the next
// search starts at (0 or 1: the first row); each hit moves it past the hit.
struct ReplacePosition {
    int col = 0;
    int nextRow = 0;
};

// The walk of a search (see above).
enum class ReplaceWalk { FindNext, ReplaceNext, ReplaceAll, FindDetail };
// The grid's screen: FinishList (a replaced row gets "1" in column 747),
// CostItems, the cost-item summary editor (changed(col, row) after each
// replacement), Other (nothing more).
enum class ReplaceHost { FinishList, CostItems, Other };

// The walk from at.nextRow. Each hit is scrolled to the top and made
// active; with the grid's editor (the grid on screen) it is opened for
// editing. Returns the number of hits.
int Spd_Replace(platform::GridModel& grid, ReplacePosition& at, ReplaceWalk mode, ReplaceHost host,
                const ReplaceTexts& texts, platform::GridEditor* view = nullptr,
                const std::function<void(int col, int row)>& changed = {});

// The column searched for a name option (0 部位, 1 場所, 2 材料, 3 規格) in the
// detail-item search: 25 part, 26 specification, 27 place, 28 material,
// plus 4 × the finish class (0 to 8).
int DetailReplCol(int option, int finishClass);

} // namespace kyotu
