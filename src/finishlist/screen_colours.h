#pragma once
// The back colours the finish list screen 仕上表 paints on its grid, from
// section 仕上拾い仕上表色 of the settings file (keys "1" to "8", each a
// decimal colour value, red in the low byte):
//   1 the part name, 2 the location, material and spec names, 3 the unit
//   name and the first 細目 columns, 4 the summary part name, 5 SEQ,
//   6 the spec name of a spec continuation line, 8 the names of a
//   combined line (key 7 is kept for the colour dialog only).
#include "finishlist/engine.h"

#include <QColor>
#include <array>

namespace finishlist {

struct ScreenColours {
    // Index 1..8 by key; index 0 unused.
    std::array<QColor, 9> key{};
    static QColor defaultOf(int key);
    // The eight defaults.
    static ScreenColours defaults();
    // The eight colours; a key that is missing or no plain number gives
    // its default.
    static ScreenColours fromSettings();
};

// A decimal colour value (red in the low byte) as a colour, and back.
QColor ColourOfValue(qint64 value);
qint64 ValueOfColour(const QColor& c);

// Every key that is empty, holds the reader's warning text (a file that
// could not be read) or any other text that is no number is written with
// its default, in key order. False when a write
// failed (the rest is left).
bool ColorIni_Init();

// Paints the grid: the columns of keys 1 to 5 over all rows, the spec
// name of each line by whether it is a spec continuation line (its mark
// in the hidden column, key 6) or not (key 2), and the names of combined
// lines (key 8).
void Color_Set(Engine& e, const ScreenColours& c);

} // namespace finishlist
