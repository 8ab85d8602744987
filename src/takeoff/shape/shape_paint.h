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
#include <vector>

class QPainter;

namespace takeoff::shape {

// The shade of the area outside the outline.
inline QColor outsideColor() { return QColor(0xFF, 0xC0, 0xC0); }

// The boxes of the side labels of a worked-out shape, in the order of its
// lettered sides, in the units of `frame` (frameFor's). Empty without an outline.
std::vector<QRectF> labelBoxes(const Result& r, const QRectF& frame);
// The boxes as the take-off's sketch draws them: labelBoxes, and a label
// that would overlap one before it moved along its side's normal to the
// nearest free place. `grow` is how much larger than its box a label's text
// is drawn (a small sketch keeps a least text size): the labels are kept
// apart at that size.
std::vector<QRectF> sketchLabelBoxes(const Result& r, const QRectF& frame, double grow = 1.0);

// Draws the worked-out shape into `picture`. A shape without an outline (X
// or Y not above 0) shades the whole picture.
void paintShape(QPainter& painter, const Result& r, const QRectF& picture);

} // namespace takeoff::shape
