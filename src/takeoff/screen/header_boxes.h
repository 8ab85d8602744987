#pragma once
// The dimension and area boxes of the take-off header: formatting a box
// when it is left, working out S, L, M and N again for the shape type and
// category (the room shape for an interior room, the slope panel for the
// others), and the colours of the area boxes.
#include <QString>

namespace takeoff::screen {

struct OpenRoom;

// The box of a dimension (0 A .. 5 F) formatted as the box shows it when
// left: three integer digits and two decimals, F of a shape type other
// than 6 without decimals. Empty stays empty. nullopt-like: `ok` false and
// the text unchanged when it is not a number.
QString formatDimension(const QString& text, int box, int shapeCode, bool* ok);
// An area box (0 S, 1 L, 2 M, 3 N) formatted when left.
QString formatArea(const QString& text, int box, bool* ok);
// Whether a dimension box's text is a number (or empty).
bool dimensionAccepted(const QString& text);

// Works out the areas again after a dimension or the shape type changed:
// an interior room without shot outline from its shape (sides a to t into
// room.sides; A or B empty or 0 empties the areas); any other room through
// the slope panel. Every area box turns grey. `redrawShape` false leaves an
// interior room's areas alone (the boxes C and D).
void workOutAreas(OpenRoom& room, int kobaiKeta, bool redrawShape = true);
// With a shot outline, leaving E or F works out only M and N from L.
void workOutWallAreas(OpenRoom& room);

// The number of a box's text, 0 for a text that is no number.
double boxValue(const QString& text);

} // namespace takeoff::screen
