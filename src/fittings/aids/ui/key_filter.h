#pragma once
// A column key filter of the aid windows (Toso_KeyPress, Ikkatsu_KeyPress)
// applied to a key press of their grid.
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"

#include <QString>

namespace fittings::aids::ui {

using ColumnKeyFilter = int (*)(int col, const QString& text, int& key);

// A key the filter refuses is swallowed (and the grid sounds the bell); an
// accepted one goes on as the filter left it (upper-cased where asked).
inline void ApplyKeyFilter(platform::GridKeyEvent& e, ColumnKeyFilter filter, int col, const QString& text)
{
    int key = e.code;
    if (filter(col, text, key) != 0) {
        e.code = 0;
        e.refused = true;
    } else {
        e.code = key;
    }
}

// Spd_KeyDownRange: the cursor keys kept inside the cells (firstCol..lastCol,
// firstRow..lastRow) of an aid window's grid. PageUp and Home go to the
// range's first column, End and Ctrl/Alt+PageDown to its last; Ctrl+Home
// and Ctrl+End to its corners; Ctrl/Alt+Up and Down to its first and last
// rows; plain Up on the first row, Down on the last, and Ctrl/Alt+Left or
// Right at the range's edge go nowhere. Those keys are consumed (key 0);
// every other key is left to the grid. True when consumed.
inline bool Spd_KeyDownRange(platform::GridKeyEvent& e, platform::GridView& v, int firstCol, int lastCol, int firstRow,
                             int lastRow)
{
    const platform::GridModel& g = *v.gridModel();
    const Qt::KeyboardModifiers m = e.modifiers;
    const bool shift = m & Qt::ShiftModifier, ctrl = m & Qt::ControlModifier, alt = m & Qt::AltModifier;
    const bool none = !shift && !ctrl && !alt, ctrlOnly = ctrl && !shift && !alt, ctrlOrAlt = ctrl || alt;
    const int col = g.activeCol(), row = g.activeRow();
    int toCol = -1, toRow = row;
    bool consumed = true;
    switch (e.key) {
    case Qt::Key_PageUp: toCol = firstCol; break;
    case Qt::Key_PageDown: consumed = ctrlOrAlt; toCol = lastCol; break;
    case Qt::Key_End:
        consumed = none || ctrlOnly;
        toCol = lastCol;
        toRow = ctrlOnly ? lastRow : row;
        break;
    case Qt::Key_Home:
        consumed = none || ctrlOnly;
        toCol = firstCol;
        toRow = ctrlOnly ? firstRow : row;
        break;
    case Qt::Key_Up:
        consumed = ctrlOrAlt || (none && row <= firstRow);
        if (ctrlOrAlt) {
            toCol = col;
            toRow = firstRow;
        }
        break;
    case Qt::Key_Down:
        consumed = ctrlOrAlt || (none && row >= lastRow);
        if (ctrlOrAlt) {
            toCol = col;
            toRow = lastRow;
        }
        break;
    case Qt::Key_Left: consumed = ctrlOrAlt && col <= firstCol; break;
    case Qt::Key_Right: consumed = ctrlOrAlt && col >= lastCol; break;
    default: consumed = false;
    }
    if (!consumed)
        return false;
    if (toCol > 0) {
        v.stopEdit();
        v.moveActiveCell(toCol, toRow);
    }
    e.key = 0;
    return true;
}

} // namespace fittings::aids::ui
