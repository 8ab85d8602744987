#pragma once
// Find and replace over the finish-list grid (and the cost-item summary
// grid): the walk of kyotu::Spd_Replace from the dialog's next row. The
// dialog dlgReplase that drives it (and keeps the position) is in
// common/ui/findreplace.h.
//
// Modes: 0 find the next cell of the column searched containing the search text;
// 1 find it and replace there; 2 replace in every such cell to the last data
// row; 3 find the next row whose cost-item code (column 11) equals the
// dialog's cost-item code and whose cell in the column searched equals the
// detail code. Matches are exact as to case and width.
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
    QString saimoku{}; // Txt_Saimoku (mode 3)
    QString kamoku{};  // Txt_Kamoku (mode 3)
};

// Where a search stands: the grid column searched and the row the next
// search starts at (0 or 1: the first row); each hit moves it past the hit.
struct ReplacePosition {
    int col = 0;
    int nextRow = 0;
};

// host 0: the finish list (a replaced row gets "1" in column 747);
// host 1: the cost-item summary editor (changed(col, row) after each
// replacement); other hosts: nothing more. Each hit is scrolled to the
// top and made active; with the grid's editor (the grid on screen) it is
// opened for editing. Returns the number of hits.
int Spd_Replace(platform::GridModel& grid, ReplacePosition& at, int mode, int host, const ReplaceTexts& texts,
                platform::GridEditor* view = nullptr, const std::function<void(int col, int row)>& changed = {});

// The column searched for a name option (0 部位, 1 場所, 2 材料, 3 規格) in the
// detail-item search: 25 part, 26 specification, 27 place, 28 material,
// plus 4 × the finish class (0 to 8).
int DetailReplCol(int option, int finishClass);

} // namespace kyotu
