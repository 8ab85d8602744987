#pragma once
// The dimension and area boxes of the take-off header as the open room
// holds them: leaving a dimension box (formatted, or refused), working out
// S, L, M and N again for the shape type and category (an interior room's
// from its shape through takeoff/screen/sides.h, any other room's from the
// slope panel), the wall areas of a room with a shot outline, and the
// formatting of an area box.
#include <QString>

namespace takeoff::screen {

struct OpenRoom;

// The text of dimension box `box` (0 A .. 5 F) when it is left; `ok` false
// (and the text as typed) when it is no number.
QString formatDimension(const QString& text, int box, int shapeCode, bool* ok);
// An area box (0 S, 1 L, 2 M, 3 N) formatted when left: six (S) or four
// integer digits and two decimals; `ok` false for a text that is no number.
QString formatArea(const QString& text, int box, bool* ok);

// Works out the areas again after a dimension or the shape type changed
// and greys the four boxes: an interior room without shot outline from its
// shape (sides a to t into room.sides; A or B no number empties the boxes),
// any other room from the slope panel. `redrawShape` false (the boxes C and
// D of an interior room) leaves an interior room's areas alone.
void workOutAreas(OpenRoom& room, int kobaiKeta, bool redrawShape = true);
// With a shot outline, leaving E or F works out only M = L × (E − F/1000)
// and N = L × E, rounded to two decimals and kept when negative; both are
// emptied when E or L is empty.
void workOutWallAreas(OpenRoom& room);

// The number of a box's text, 0 for a text that is no number.
double boxValue(const QString& text);

} // namespace takeoff::screen
