#pragma once
// A column key filter of the aid windows (Toso_KeyPress, Ikkatsu_KeyPress)
// applied to a key press of their grid.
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

} // namespace fittings::aids::ui
