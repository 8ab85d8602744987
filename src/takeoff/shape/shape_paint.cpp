#include "takeoff/shape/shape_paint.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace takeoff::shape {

namespace {
// The drawing is laid out on a 4600-unit square (800 margin, 3000 frame).
constexpr double kCanvas = 4600;
// A label's box: 1000 units wide and 200 high (the frame's longer side is
// 3000 units).
constexpr double kLabelW = 1000, kLabelH = 200;
} // namespace

std::vector<QRectF> labelBoxes(const Result& r, const QRectF& frame)
{
    std::vector<QLineF> lettered;
    const QPolygonF poly = outline(r, frame, &lettered);
    std::vector<QRectF> boxes;
    if (poly.isEmpty())
        return boxes;
    constexpr double eps = 1e-6;
    for (const QLineF& e : lettered) {
        const QPointF mid = e.center();
        QRectF b(mid.x() - kLabelW / 2, mid.y() - kLabelH / 2, kLabelW, kLabelH);
        if (std::abs(e.dy()) < eps && std::abs(e.dx()) > eps) {
            const bool top = std::abs(e.y1() - frame.top()) < eps;
            // The room lies below a side walked to the right, above one walked to the left.
            const bool below = e.dx() > 0 && !top;
            b.moveTop(below ? mid.y() : mid.y() - kLabelH);
        }
        boxes.push_back(b);
    }
    return boxes;
}

std::vector<QRectF> sketchLabelBoxes(const Result& r, const QRectF& frame, double grow)
{
    std::vector<QLineF> lettered;
    outline(r, frame, &lettered);
    const std::vector<QRectF> fitted = labelBoxes(r, frame);
    grow = std::max(1.0, grow);
    // Each label as large as its text is drawn, about the same centre.
    std::vector<QRectF> boxes;
    for (const QRectF& b : fitted) {
        QRectF g(0, 0, b.width() * grow, b.height() * grow);
        g.moveCenter(b.center());
        boxes.push_back(g);
    }
    constexpr double eps = 1e-6;
    // A label that would overlap one placed before it (the short sides of a
    // cut corner stand close together) moves along its side's normal, to
    // the nearest place where it overlaps none, preferring the canvas.
    auto overlaps = [&](const QRectF& b, size_t before) {
        for (size_t j = 0; j < before; ++j)
            if (b.intersects(boxes[j]))
                return true;
        return false;
    };
    const QRectF canvas(0, 0, kCanvas, kCanvas);
    for (size_t i = 0; i < boxes.size() && i < lettered.size(); ++i) {
        if (!overlaps(boxes[i], i))
            continue;
        const QLineF& e = lettered[i];
        const bool vertical = std::abs(e.dx()) < eps;
        const QPointF step = (vertical ? QPointF(kLabelW / 4, 0) : QPointF(0, kLabelH / 2)) * grow;
        QRectF best = boxes[i];
        bool found = false;
        for (const bool inCanvas : {true, false})
            for (int k = 1; k <= 16 && !found; ++k)
                for (const int sign : {1, -1}) {
                    const QRectF c = boxes[i].translated(step * double(k * sign));
                    if (!overlaps(c, i) && (!inCanvas || canvas.contains(c))) {
                        best = c;
                        found = true;
                        break;
                    }
                }
        boxes[i] = best;
    }
    // Back to the fitted size, at the place found.
    for (size_t i = 0; i < boxes.size(); ++i) {
        QRectF b = fitted[i];
        b.moveCenter(boxes[i].center());
        boxes[i] = b;
    }
    return boxes;
}

void paintShape(QPainter& painter, const Result& r, const QRectF& picture)
{
    painter.save();
    const double scale = std::min(picture.width(), picture.height()) / kCanvas;
    QTransform t;
    t.translate(picture.left(), picture.top());
    t.scale(scale, scale);
    const QRectF frame = frameFor(r.shape.X, r.shape.Y);
    const QPolygonF poly = outline(r, frame);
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
        // The bounding box X × Y stays in view across cut-out corners.
        painter.setPen(QPen(QColor(96, 96, 96), 1, Qt::DotLine));
        painter.drawRect(t.mapRect(frame));
        painter.setPen(Qt::black);
        QFont f = painter.font();
        const double fitted = kLabelH * scale * 0.9;
        f.setPixelSize(std::max(9, int(fitted)));
        painter.setFont(f);
        // A small sketch draws its labels larger than their boxes (9 pixels
        // at the least): they are kept apart at the size they are drawn.
        const double grow = fitted > 0 ? f.pixelSize() / fitted : 1.0;
        const std::vector<QRectF> boxes = sketchLabelBoxes(r, frame, grow);
        for (size_t i = 0; i < boxes.size() && i < r.sides.size() && i < 20; ++i)
            painter.drawText(t.mapRect(boxes[i]), Qt::AlignCenter | Qt::TextDontClip, sideLabel(int(i), r.sides[i]));
    }
    painter.restore();
}

} // namespace takeoff::shape
