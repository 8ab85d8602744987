#pragma once
// Drawing of a room shape: the outline to scale in its frame, the area
// outside it shaded light red, and a label "a) 5.00" beside every lettered
// side. The picture is in any unit; the frame is scaled into it.
#include "takeoff/shape/heya_shape.h"

#include <QColor>

class QPainter;

namespace takeoff::shape {

// The shade of the area outside the outline.
inline QColor outsideColor() { return QColor(0xFF, 0xC0, 0xC0); }

// Draws the worked-out shape into `picture`. A shape without an outline (X
// or Y not above 0) shades the whole picture.
void paintShape(QPainter& painter, const Result& r, const QRectF& picture);

} // namespace takeoff::shape
