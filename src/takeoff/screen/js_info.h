#pragma once
// The finish-list mismatch dialog `Frm_JSInfo` ("仕上リスト内容不一致"): the
// entries of the difference list of a save and the rows the dialog shows.
// The dialog itself is a small screen in `takeoff/ui/frm_js_info`.
#include <QString>
#include <vector>

namespace takeoff::screen {

// One difference between a finish of the room and the finish list.
struct DiffEntry {
    QString key;     // part code (3) and finish code (10) as the list holds them
    QString buiName; // the first six bytes of the part name
    int row = 0;     // start row of the occurrence in the grid copy
    QString item;    // what differs ("下地材の数", "仕上名称", "規格名称３行目", ...)
};

// One row of the dialog's grid.
struct JSInfoRow {
    QString list;  // "リスト": the part name followed by the finish code right-aligned in ten
    QString item;  // "不一致項目": the item followed by "が一致しません"
    QString row;   // "行番号": the start row filled with "0" to five digits
};

// The dialog rows of a difference list, sorted by row number.
std::vector<JSInfoRow> jsInfoRows(const std::vector<DiffEntry>& diffs);

// Captions of the dialog.
QString jsInfoCaption();   // "仕上リスト内容不一致"
QString jsInfoLabel();     // "仕上表と一致しない仕上リストがあります。"
QString jsInfoQuestion();  // "仕上表のリストと置き換えますか？"

} // namespace takeoff::screen
