#pragma once
// The finish-list dialog of the by-part summary editor
// (`dlg_EditBuiSumS1New`, "部位別集計編集 仕上表") without its widgets: the
// checks of its OK on the entry shown (part chosen, finish code typed,
// lines of the grid), before anything is written. The apply itself is
// `Editor::SList_Apply`.
#include "summaries/by_part_editor/buisum_editor.h"

#include <optional>

namespace platform {
class GridModel;
}

namespace summaries::by_part_editor {

// A refusal of the dialog's OK: the message, the box's icon and title ("" the
// program's own) and the grid cell to go to (row 0: none).
struct EntryRefusal {
    QString message;
    int icon = 0;
    QString title;
    int col = 0, row = 0;
};

// SList_LineCountChk: more than 40 lines (continuation spec rows not
// counted) refused with "主仕上と下地材合わせて４０種類以内にして下さい".
std::optional<EntryRefusal> SList_LineCountChk(const platform::GridModel& g);
// SList_GouseiChk: a second 合成 line (column 4 "1"), else a second 結合
// line (column 23 "1"), refused with its row number.
std::optional<EntryRefusal> SList_GouseiChk(const platform::GridModel& g);
// SList_InputChk without the finish list's own line check: the part and
// code given, the code not all zeros nor "ZZZZZZZZZZ", no other column of
// the combination on the same item, the grid not empty.
std::optional<EntryRefusal> SList_InputChk(const Editor& e, finishlist::BuiSumS1Dialog& d, int col);

} // namespace summaries::by_part_editor
