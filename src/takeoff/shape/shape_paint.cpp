#include "takeoff/shape/shape_paint.h"

#include <QFontMetricsF>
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

std::vector<QRectF> sketchLabelBoxes(const Result& r, const QRectF& frame, const std::vector<QSizeF>& sizes)
{
    std::vector<QLineF> lettered;
    outline(r, frame, &lettered);
    const std::vector<QRectF> fitted = labelBoxes(r, frame);
    constexpr double eps = 1e-6;
    // Each label at its drawn size where its box stands: beside a horizontal
    // side on the same side of the line, centred elsewhere.
    std::vector<QRectF> boxes;
    for (size_t i = 0; i < fitted.size() && i < sizes.size() && i < lettered.size(); ++i) {
        const QRectF& b = fitted[i];
        QRectF g(QPointF(0, 0), sizes[i]);
        g.moveCenter(b.center());
        const QLineF& e = lettered[i];
        if (std::abs(e.dy()) < eps && std::abs(e.dx()) > eps) {
            if (b.top() >= e.y1() - eps)
                g.moveTop(b.top());
            else
                g.moveBottom(b.bottom());
        }
        boxes.push_back(g);
    }
    // Labels that only touch overlap nowhere; a hair of room keeps them so
    // once scaled into pixels.
    auto overlaps = [&](const QRectF& b, size_t before) {
        const QRectF wider = b.adjusted(-2, -2, 2, 2);
        for (size_t j = 0; j < before; ++j)
            if (wider.intersects(boxes[j]))
                return true;
        return false;
    };
    const QRectF canvas(0, 0, kCanvas, kCanvas);
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (!overlaps(boxes[i], i))
            continue;
        const QLineF& e = lettered[i];
        const bool vertical = std::abs(e.dx()) < eps;
        const double sx = boxes[i].width() / 4, sy = boxes[i].height() / 2;
        // The places to try, nearest first: along the side's normal, then
        // anywhere in the drawing.
        const int nx = int(std::ceil(kCanvas / sx)), ny = int(std::ceil(kCanvas / sy));
        std::vector<QPointF> tries;
        for (int k = 1; k <= (vertical ? nx : ny); ++k)
            for (const int sign : {1, -1})
                tries.push_back(vertical ? QPointF(sx * k * sign, 0) : QPointF(0, sy * k * sign));
        std::vector<QPointF> around;
        for (int dx = -nx; dx <= nx; ++dx)
            for (int dy = -ny; dy <= ny; ++dy)
                if (dx != 0 || dy != 0)
                    around.push_back(QPointF(sx * dx, sy * dy));
        std::stable_sort(around.begin(), around.end(), [](const QPointF& a, const QPointF& b) {
            return a.x() * a.x() + a.y() * a.y() < b.x() * b.x() + b.y() * b.y();
        });
        tries.insert(tries.end(), around.begin(), around.end());
        bool found = false;
        for (const bool inCanvas : {true, false}) {
            for (const QPointF& d : tries) {
                const QRectF c = boxes[i].translated(d);
                if (!overlaps(c, i) && (!inCanvas || canvas.contains(c))) {
                    boxes[i] = c;
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
    }
    return boxes;
}

namespace {

// The label font of a sketch at `scale` pixels per unit: the box's height,
// 9 pixels at the least.
QFont labelFont(QFont f, double scale)
{
    f.setPixelSize(std::max(9, int(kLabelH * scale * 0.9)));
    return f;
}

} // namespace

std::vector<QRectF> sketchTextRects(const Result& r, const QRectF& picture, const QFont& font)
{
    std::vector<QRectF> out;
    const double scale = std::min(picture.width(), picture.height()) / kCanvas;
    if (r.shape.X <= 0 || r.shape.Y <= 0 || scale <= 0)
        return out;
    const QFont f = labelFont(font, scale);
    const QFontMetricsF fm(f);
    // Each text's size in drawing units, a pixel of room on either side.
    std::vector<QSizeF> sizes;
    for (size_t i = 0; i < r.sides.size() && i < 20; ++i) {
        const QSizeF px = fm.size(Qt::TextSingleLine, sideLabel(int(i), r.sides[i]));
        sizes.push_back(QSizeF((px.width() + 2) / scale, px.height() / scale));
    }
    const std::vector<QRectF> boxes = sketchLabelBoxes(r, frameFor(r.shape.X, r.shape.Y), sizes);
    for (const QRectF& b : boxes)
        out.push_back(QRectF(picture.left() + b.left() * scale, picture.top() + b.top() * scale, b.width() * scale,
                             b.height() * scale));
    return out;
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
        const QFont base = painter.font();
        painter.setFont(labelFont(base, scale));
        const std::vector<QRectF> texts = sketchTextRects(r, picture, base);
        for (size_t i = 0; i < texts.size(); ++i)
            painter.drawText(texts[i], Qt::AlignCenter | Qt::TextDontClip, sideLabel(int(i), r.sides[i]));
    }
    painter.restore();
}

} // namespace takeoff::shape
