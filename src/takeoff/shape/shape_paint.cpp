#include "takeoff/shape/shape_paint.h"

#include <QPainter>
#include <QPainterPath>

namespace takeoff::shape {

void paintShape(QPainter& painter, const Result& r, const QRectF& picture)
{
    painter.save();
    // The frame is laid out on a 4600-unit square (800 margin, 3000 frame)
    // and scaled into the picture.
    const double scale = std::min(picture.width(), picture.height()) / 4600.0;
    QTransform t;
    t.translate(picture.left(), picture.top());
    t.scale(scale, scale);
    std::vector<QLineF> lettered;
    const QPolygonF poly = outline(r, frameFor(r.shape.X, r.shape.Y), &lettered);
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(picture);
    if (!poly.isEmpty())
        outside.addPolygon(t.map(poly));
    painter.fillRect(picture, Qt::white);
    painter.fillPath(outside, outsideColor());
    if (!poly.isEmpty()) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawPolygon(t.map(poly));
        painter.setPen(Qt::black);
        for (size_t i = 0; i < lettered.size() && i < r.sides.size() && i < 20; ++i) {
            const QLineF e = t.map(lettered[i]);
            const QPointF mid = e.center();
            const QString text = sideLabel(int(i), r.sides[i]);
            const QRectF box(mid.x() - 40, mid.y() - 8, 80, 16);
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }
    painter.restore();
}

} // namespace takeoff::shape
