/*
 * Keeps a drawing as a flat list of entities and turns it into pixels. Every add function fills an
 * entity and passes it to add(), which gives it its id and the default style; ids are positions in
 * the list plus one. bounds() measures the list, fit(), zoom() and the pans change the view
 * window, and toPixels() derives from that window the one mapping that render(), toDrawing() and
 * entityAt() share, so picking matches what is drawn. Text sizes are estimated in bounds() and
 * entityAt(), and measured with the font in render().
 */
#include "platform/drawing/scene.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace platform::drawing {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Texts are laid out in a font of this pixel size and scaled to their height.
constexpr int TextFontPixels = 100;

// The size is set in pixels, not points, so that the scale worked out in render() does not depend
// on the resolution of the paint device.
QFont textFont()
{
    QFont f;
    f.setPixelSize(TextFontPixels);
    return f;
}

// The width of a text of `height` drawing units, estimated for the extent.
double textWidthEstimate(const QString& text, double height)
{
    // Needs no font: ten characters of height 5 count as 30 units wide, whatever the letters are.
    return 0.6 * height * text.size();
}

// The box of a text relative to its insertion point, in the text's own
// (unrotated) frame, y upwards.
QRectF textBox(double width, double height, Qt::Alignment align)
{
    // Left alignment keeps x at 0. For a width of 10, centring puts the box at -5 to 5 and right
    // alignment at -10 to 0.
    double x = 0;
    if (align & Qt::AlignHCenter)
        x = -width / 2;
    else if (align & Qt::AlignRight)
        x = -width;
    double y = 0;  // bottom at the insertion point
    // Top alignment hangs the box below the insertion point, from -height to 0, because y grows
    // upwards here.
    if (align & Qt::AlignVCenter)
        y = -height / 2;
    else if (align & Qt::AlignTop)
        y = -height;
    // With y upwards, the rectangle's top() is the lower edge of the text; render() relies on this
    // when it places the baseline.
    return QRectF(x, y, width, height);
}

// Grows r to take in p. The flag marks the first point, since a rectangle round one point has no
// size and could not be told from an unset one.
void extend(QRectF& r, bool& any, QPointF p)
{
    if (!any) {
        r = QRectF(p, p);
        any = true;
        return;
    }
    r.setLeft(std::min(r.left(), p.x()));
    r.setRight(std::max(r.right(), p.x()));
    r.setTop(std::min(r.top(), p.y()));
    r.setBottom(std::max(r.bottom(), p.y()));
}

// Projects p on the line through a and b and clamps the foot to the segment. For p (3, 4), a (0,
// 0), b (2, 0), t is 6 / 4 = 1.5, clamped to 1, so the distance is taken to b.
double segmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    // A segment of no length would divide by zero; t = 0 measures to a instead.
    double t = len2 > 0 ? ((p - a).x() * d.x() + (p - a).y() * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return distance(p, a + t * d);
}

} // namespace

double distance(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

double angleOf(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return 0;
    double a = std::atan2(dy, dx) * 180.0 / Pi;
    if (a < 0)
        a += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which is brought back to 0 to keep
    // the range half open.
    return a >= 360 ? a - 360 : a;
}

QPointF pointAt(QPointF from, double angle, double dist)
{
    const double r = angle * Pi / 180.0;
    return {from.x() + dist * std::cos(r), from.y() + dist * std::sin(r)};
}

// fmod keeps the sign of its first operand, so a negative remainder is lifted by 360: from 350 to
// 10 gives -340, then 20. Equal angles give 360, a full circle, not an empty arc.
double arcSweep(double start, double end)
{
    double s = std::fmod(end - start, 360.0);
    if (s <= 0)
        s += 360;
    return s;
}

Scene::Scene()
{
    // Gives the view an extent from the start, the same unit square that fit() uses for an empty
    // scene.
    setViewWindow(0, 0, 1, 1);
}

// The view, colours and default style stay. Ids start again at 1, so an id kept from before may
// then name a new entity.
void Scene::clear()
{
    entities_.clear();
}

// Overwrites the id and style of e. The id is its position plus one, which entity() relies on, so
// an entity may not be taken out of the middle or reordered.
int Scene::add(Entity e)
{
    e.id = int(entities_.size()) + 1;
    e.style = defaultStyle_;
    entities_.push_back(std::move(e));
    return entities_.back().id;
}

int Scene::addLine(QPointF a, QPointF b)
{
    Entity e;
    e.kind = Kind::Line;
    // render() reads both points by index without a check, so a line must keep two.
    e.points = {a, b};
    return add(std::move(e));
}

int Scene::addArc(QPointF center, double radius, double startAngle, double endAngle)
{
    Entity e;
    e.kind = Kind::Arc;
    e.center = center;
    e.radius = radius;
    e.startAngle = startAngle;
    e.endAngle = endAngle;
    return add(std::move(e));
}

int Scene::addPolyline(std::vector<QPointF> points, bool closed)
{
    Entity e;
    e.kind = Kind::Polyline;
    e.points = std::move(points);
    e.closed = closed;
    return add(std::move(e));
}

int Scene::addText(QPointF at, const QString& text, double height, double angle, Qt::Alignment align)
{
    Entity e;
    e.kind = Kind::Text;
    // bounds(), entityAt() and render() read this first point unchecked.
    e.points = {at};
    e.text = text;
    e.height = height;
    e.angle = angle;
    e.align = align;
    return add(std::move(e));
}

// The pointer goes into the vector, so adding an entity or clearing the scene can invalidate it.
// Id 0, the answer for no entity, gives null.
Entity* Scene::entity(int id)
{
    return id >= 1 && id <= int(entities_.size()) ? &entities_[size_t(id - 1)] : nullptr;
}

const Entity* Scene::entity(int id) const
{
    return id >= 1 && id <= int(entities_.size()) ? &entities_[size_t(id - 1)] : nullptr;
}

void Scene::setData(int id, int slot, const QVariant& value)
{
    if (Entity* e = entity(id); e && slot >= 0 && slot < SlotCount)
        e->data[size_t(slot)] = value;
}

QVariant Scene::data(int id, int slot) const
{
    const Entity* e = entity(id);
    return e && slot >= 0 && slot < SlotCount ? e->data[size_t(slot)] : QVariant();
}

int Scene::findBySymbol(const QString& symbol) const
{
    // The lowest id wins when a symbol occurs twice. An unset slot would read as an empty text, so
    // isValid() keeps such entities from matching an empty symbol.
    for (const Entity& e : entities_)
        if (e.data[TextSlot].isValid() && e.data[TextSlot].toString() == symbol)
            return e.id;
    return 0;
}

void Scene::setStyle(int id, const Style& style)
{
    if (Entity* e = entity(id))
        e->style = style;
}

// Kept apart from the style, so that switching it off brings back the entity's own colour and
// width.
void Scene::setHighlight(int id, bool on)
{
    if (Entity* e = entity(id))
        e->highlighted = on;
}

void Scene::clearHighlights()
{
    for (Entity& e : entities_)
        e.highlighted = false;
}

QRectF Scene::bounds() const
{
    QRectF r;
    bool any = false;
    for (const Entity& e : entities_) {
        switch (e.kind) {
        case Kind::Line:
        case Kind::Polyline:
            for (QPointF p : e.points)
                extend(r, any, p);
            break;
        case Kind::Arc: {
            const double sweep = arcSweep(e.startAngle, e.endAngle);
            extend(r, any, pointAt(e.center, e.startAngle, e.radius));
            // The end is taken as start plus sweep, the same turn that the axis test below
            // measures against.
            extend(r, any, pointAt(e.center, e.startAngle + sweep, e.radius));
            // the axis points the arc passes
            for (int q = 0; q < 4; ++q) {
                const double a = q * 90.0;
                // For an arc from 350 to 100 the sweep is 110: the axis at 0 lies 10 on and the
                // one at 90 lies 100 on, so both count, while 180 lies 190 on and does not.
                if (arcSweep(e.startAngle, a) < sweep)
                    extend(r, any, pointAt(e.center, a, e.radius));
            }
            break;
        }
        case Kind::Text: {
            const QRectF box = textBox(textWidthEstimate(e.text, e.height), e.height, e.align);
            QTransform t;
            t.translate(e.points[0].x(), e.points[0].y());
            // QTransform applies the last call first: the box is turned about its insertion point
            // and then moved to its place.
            t.rotate(e.angle);
            for (QPointF p : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                extend(r, any, t.map(p));
            break;
        }
        }
    }
    return any ? r : QRectF();
}

void Scene::setViewWindow(double x1, double y1, double x2, double y2)
{
    // Sorting the corners lets a caller give them in any order and keeps width and height from
    // going negative.
    view_ = QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}

void Scene::fit()
{
    if (entities_.empty()) {
        setViewWindow(0, 0, 1, 1);
        return;
    }
    QRectF b = bounds();
    const double w = b.width(), h = b.height();
    // Only an extent without width and height is padded: a point at (3, 4) gets the view 2.5 to
    // 3.5 by 3.5 to 4.5. A level line keeps height 0, which toPixels() copes with.
    const double pad = std::max(w, h) > 0 ? 0 : 0.5;
    setViewWindow(b.left() - pad, b.top() - pad, b.right() + pad, b.bottom() + pad);
}

// A factor below 1 zooms in: a window from 0 to 10 with 0.5 becomes 2.5 to 7.5.
void Scene::zoom(double factor)
{
    const QPointF c = view_.center();
    setViewWindow(c.x() - (c.x() - view_.left()) * factor, c.y() - (c.y() - view_.top()) * factor,
                  c.x() + (view_.right() - c.x()) * factor, c.y() + (view_.bottom() - c.y()) * factor);
}

void Scene::pan(double dx, double dy)
{
    view_.translate(dx, dy);
}

void Scene::panStep(int dx, int dy)
{
    pan(dx * view_.width() / 10.0, dy * view_.height() / 10.0);
}

QTransform Scene::toPixels(QSize size) const
{
    // The floor avoids a division by zero when the view has no width or no height.
    const double w = std::max(view_.width(), 1e-9), h = std::max(view_.height(), 1e-9);
    // The smaller ratio shows the whole window without distortion. A view of 10 by 5 in 200 by 200
    // pixels gives min(20, 40) = 20.
    const double s = std::min(size.width() / w, size.height() / h);
    const QPointF c = view_.center();
    QTransform t;
    // Applied to a point from the last call to the first: centre to the origin, scale with y
    // flipped, then to the middle of the picture. In that 10 by 5 view from the origin, (0, 0)
    // lands on pixel (0, 150).
    t.translate(size.width() / 2.0, size.height() / 2.0);
    t.scale(s, -s);
    t.translate(-c.x(), -c.y());
    return t;
}

QPointF Scene::toDrawing(QPointF pixel, QSize size) const
{
    return toPixels(size).inverted().map(pixel);
}

int Scene::entityAt(QPointF pixel, QSize size, double tolerance) const
{
    const QTransform t = toPixels(size);
    const double s = std::abs(t.m11());
    if (s <= 0)
        return 0;
    const QPointF p = t.inverted().map(pixel);
    // Distances below are in drawing units, so the pixel tolerance is converted once.
    const double tol = tolerance / s;
    int best = 0;
    double bestDist = tol;
    for (const Entity& e : entities_) {
        // Starts beyond the limit, so an entity that sets no distance, such as a text not under
        // the pixel, cannot be chosen.
        double d = bestDist + 1;
        switch (e.kind) {
        case Kind::Line:
        case Kind::Polyline: {
            const size_t n = e.points.size();
            for (size_t i = 0; i + 1 < n; ++i)
                d = std::min(d, segmentDistance(p, e.points[i], e.points[i + 1]));
            // The closing side is not in the point list. Only the outline is tested, so a pixel
            // inside a filled polygon does not hit it.
            if (e.closed && n > 2)
                d = std::min(d, segmentDistance(p, e.points[n - 1], e.points[0]));
            break;
        }
        case Kind::Arc: {
            const double a = angleOf(p.x() - e.center.x(), p.y() - e.center.y());
            // Within the arc's angles the nearest point lies on the same ray from the centre;
            // outside them it is one of the two ends.
            if (arcSweep(e.startAngle, a) <= arcSweep(e.startAngle, e.endAngle))
                d = std::abs(distance(p, e.center) - e.radius);
            else
                d = std::min(distance(p, pointAt(e.center, e.startAngle, e.radius)),
                             distance(p, pointAt(e.center, e.endAngle, e.radius)));
            break;
        }
        case Kind::Text: {
            QTransform local;
            local.translate(e.points[0].x(), e.points[0].y());
            local.rotate(e.angle);
            // Takes the point back into the unrotated frame of the text, where textBox() is a
            // plain rectangle.
            const QPointF q = local.inverted().map(p);
            if (textBox(textWidthEstimate(e.text, e.height), e.height, e.align).contains(q))
                d = 0;
            break;
        }
        }
        // On equal distances the later entity wins, which is the one drawn on top.
        if (d <= bestDist) {
            bestDist = d;
            best = e.id;
        }
    }
    return best;
}

void Scene::render(QPainter& painter, QSize size) const
{
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), background_);
    painter.setClipRect(QRect(QPoint(0, 0), size));
    const QTransform t = toPixels(size);
    const double s = t.m11();
    const QFont font = textFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    QPolygonF poly;
    for (const Entity& e : entities_) {
        const QColor color = e.highlighted ? highlightColor_ : e.style.color;
        double width = e.style.width;
        if (e.highlighted)
            width = std::max(2.0, 2 * width);
        QPen pen(color, width, e.style.pen);
        // The geometry is mapped to pixels here, not by the painter; a cosmetic pen keeps its
        // width in pixels even if the caller's painter is scaled.
        pen.setCosmetic(true);
        painter.setPen(pen);
        switch (e.kind) {
        case Kind::Line:
            painter.drawLine(t.map(e.points[0]), t.map(e.points[1]));
            break;
        case Kind::Polyline: {
            poly.resize(qsizetype(e.points.size()));
            for (size_t i = 0; i < e.points.size(); ++i)
                poly[qsizetype(i)] = t.map(e.points[i]);
            if (e.closed) {
                painter.setBrush(e.style.fill.isValid() ? QBrush(e.style.fill) : QBrush(Qt::NoBrush));
                painter.drawPolygon(poly);
                painter.setBrush(Qt::NoBrush);
            } else {
                painter.drawPolyline(poly);
            }
            break;
        }
        case Kind::Arc: {
            const QPointF c = t.map(e.center);
            const double r = e.radius * s;
            const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
            // drawArc() counts in sixteenths of a degree, counter-clockwise on screen, so the
            // drawing's angles need no flip: 90 becomes 1440.
            painter.drawArc(box, int(std::lround(e.startAngle * 16)),
                            int(std::lround(arcSweep(e.startAngle, e.endAngle) * 16)));
            break;
        }
        case Kind::Text: {
            const double px = e.height * s;
            // Text under one pixel high is left out.
            if (px < 1 || e.text.isEmpty())
                break;
            const double k = px / TextFontPixels;
            const double w = metrics.horizontalAdvance(e.text);
            // The box in font pixels, y downwards, the insertion point at 0.
            const QRectF box = textBox(w, metrics.height(), e.align);
            painter.save();
            painter.translate(t.map(e.points[0]));
            // The painter turns clockwise for positive angles, as its y runs downwards, hence the
            // sign.
            painter.rotate(-e.angle);
            painter.scale(k, k);
            // drawText() wants the baseline. The negated top() is the lower edge of the box with y
            // downwards, and the descent lifts the baseline above it: with bottom alignment and a
            // descent of 20 it is y = -20.
            painter.drawText(QPointF(box.left(), -box.top() - metrics.descent()), e.text);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

QImage Scene::renderImage(QSize size) const
{
    // A new QImage has undefined pixels; render() starts by filling the background.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    render(painter, size);
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}

} // namespace platform::drawing
