#pragma once
// The further specification lines of a finish-list line as the
// multi-line specification window sees them. In the finish-list grid a
// line's spec lines 2, 3, ... are continuation rows directly below it
// (rows holding only a spec code and name); the window shows the first 19
// of them and writes them back closed up: rows are added or removed below
// the line as the window's lines grow or shrink, the rows past the
// nineteenth stay as they are, and the line is marked changed when any
// text differs, so that the save rewrites its spec lines.
#include "masters/pickers/kikaku_host.h"

namespace finishlist {

class Engine;

// The line a row belongs to: the row itself, or for a continuation row
// the nearest row above it that is none.
int KikakuLineRow(const Engine& e, int row);
// Whether `row` holds a line (something in the line's fields) that can
// take spec lines.
bool KikakuRowTakesLines(const Engine& e, int row);
// The continuation rows directly below line row `row`.
int KikakuSpecRowCount(const Engine& e, int row);

pickers::kikaku::Boxes KikakuBoxes(const Engine& e, int row);
pickers::kikaku::Lines KikakuLines(const Engine& e, int row);

struct KikakuWrite {
    int shift = 0;        // rows added (+) or removed (-) below the line
    bool changed = false; // some text of the line's spec lines differs
};
// Writes the window's lines back into line row `row` (nothing when the row
// holds no line).
KikakuWrite KikakuWriteLines(Engine& e, int row, const pickers::kikaku::Lines& lines);

} // namespace finishlist
