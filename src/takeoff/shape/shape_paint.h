#pragma once
// Drawing of a room shape: the outline to scale in its frame, the area
// outside it shaded light red, the bounding box X × Y over it, and a label
// "a) 5.00" at every lettered side. The picture is in any unit; the frame is
// scaled into it.
//
// Where a label goes: a horizontal side has its label on the room's side of
// the line (below a side walked left to right, above one walked right to
// left), except the straight top of the room, whose labels stand above it;
// a vertical or slanted side has its label centred on its middle. A label
// box is a third of the frame's longer side wide and a fifteenth high, the
// text fitted into it.
#include "takeoff/shape/heya_shape.h"

#include <QColor>
#include <QFont>
#include <vector>

class QPainter;

namespace takeoff::shape {

// The shade of the area outside the outline.
inline QColor outsideColor() { return QColor(0xFF, 0xC0, 0xC0); }

// The boxes of the side labels of a worked-out shape, in the order of its
// lettered sides, in the units of `frame` (frameFor's). Empty without an outline.
std::vector<QRectF> labelBoxes(const Result& r, const QRectF& frame);
// Where the take-off's sketch puts its labels, each of the size its text is
// drawn (`sizes`, in the units of `frame`, in the order of the lettered
// sides): where labelBoxes stands it (beside a horizontal side, on the middle
// of another); a label that would overlap one placed before it moves to the
// nearest free place, along its side's normal first, inside the drawing
// where it can.
std::vector<QRectF> sketchLabelBoxes(const Result& r, const QRectF& frame, const std::vector<QSizeF>& sizes);

// Where the sketch drawn into `picture` with `font` puts the text of each
// side label (at most twenty), in the picture's pixels: the rectangle the
// text takes.
std::vector<QRectF> sketchTextRects(const Result& r, const QRectF& picture, const QFont& font);

// Draws the worked-out shape into `picture`. A shape without an outline (X
// or Y not above 0) shades the whole picture.
void paintShape(QPainter& painter, const Result& r, const QRectF& picture);

} // namespace takeoff::shape
