#pragma once
// A 2-D drawing: lines, arcs, polylines and texts in drawing units (x to the
// right, y upwards, angles in degrees counter-clockwise from the x axis),
// each entity with a number of attached values, a style and a highlight; a
// view window (the part of the drawing shown) with fit, zoom and pan; and the
// rendering of the view into a QPainter or a QImage of any pixel size.
//
// The scene is headless: the room outlines of the take-off screen, the
// enlarged viewer and the calculation sheet are drawn into it, and a thin
// widget (platform/ui/drawingview.h) shows it on a screen.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QVariant>
#include <array>
#include <vector>

class QImage;
class QPainter;

namespace platform::drawing {

enum class Kind { Line, Arc, Polyline, Text };

// How an entity is drawn: colour, line width in pixels (0: one pixel),
// pen style and, for a closed polyline, its fill when valid.
struct Style {
    QColor color = Qt::black;
    double width = 0;
    Qt::PenStyle pen = Qt::SolidLine;
    QColor fill;
};

// The places of an entity's attached values. Every side of an outline keeps
// its length at `NumberSlot` and its symbol at `TextSlot`; readers find the
// sides by them.
inline constexpr int NumberSlot = 0;
inline constexpr int TextSlot = 8;
inline constexpr int SlotCount = 16;

struct Entity {
    int id = 0;
    Kind kind = Kind::Line;
    // Line: two points; polyline: its vertices (closed joins the last to the
    // first); text: its insertion point.
    std::vector<QPointF> points;
    bool closed = false;
    // Arc: centre, radius, start and end angle; drawn counter-clockwise from
    // start to end (an end below the start goes round through 360).
    QPointF center;
    double radius = 0, startAngle = 0, endAngle = 0;
    // Text: the text, its height in drawing units, its angle and where the
    // insertion point sits on it (horizontal and vertical alignment flags).
    QString text;
    double height = 0, angle = 0;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignBottom;
    Style style;
    bool highlighted = false;
    std::array<QVariant, SlotCount> data{};

    double number() const { return data[NumberSlot].toDouble(); }
    QString symbol() const { return data[TextSlot].toString(); }
};

// ---- the geometry of label points ----
double distance(QPointF a, QPointF b);
// The direction of the vector (dx, dy) in degrees, 0 ≤ angle < 360.
double angleOf(double dx, double dy);
// The point at `dist` from `from` in the direction `angle` (degrees).
QPointF pointAt(QPointF from, double angle, double dist);
// The sweep of an arc from `start` to `end` (degrees), 0 < sweep ≤ 360.
double arcSweep(double start, double end);

class Scene {
public:
    Scene();

    // ---- entities ----
    void clear();
    int addLine(QPointF a, QPointF b);
    int addArc(QPointF center, double radius, double startAngle, double endAngle);
    int addPolyline(std::vector<QPointF> points, bool closed);
    int addText(QPointF at, const QString& text, double height, double angle = 0,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignBottom);
    int count() const { return int(entities_.size()); }
    const std::vector<Entity>& entities() const { return entities_; }
    // The entity of an id; null when there is none.
    Entity* entity(int id);
    const Entity* entity(int id) const;

    // Attached values: slot 0 .. SlotCount - 1; a slot out of range is ignored
    // and reads as an invalid value.
    void setData(int id, int slot, const QVariant& value);
    QVariant data(int id, int slot) const;
    // The first entity whose text slot holds `symbol`; 0 when none.
    int findBySymbol(const QString& symbol) const;

    void setStyle(int id, const Style& style);
    // The style that every entity added afterwards gets.
    void setDefaultStyle(const Style& style) { defaultStyle_ = style; }
    const Style& defaultStyle() const { return defaultStyle_; }
    void setHighlight(int id, bool on);
    void clearHighlights();
    // Highlighted entities are drawn in this colour, twice as wide.
    void setHighlightColor(const QColor& c) { highlightColor_ = c; }
    QColor highlightColor() const { return highlightColor_; }
    void setBackground(const QColor& c) { background_ = c; }
    QColor background() const { return background_; }

    // The extent of every entity (texts by an estimate of their box); empty
    // when the scene is.
    QRectF bounds() const;

    // ---- the view ----
    // The view window: x1, y1 the lower left, x2, y2 the upper right corner.
    QRectF viewWindow() const { return view_; }
    void setViewWindow(double x1, double y1, double x2, double y2);
    // The whole drawing into the view (a small square round a single point,
    // the unit square round the origin for an empty scene).
    void fit();
    // Zoom by 1.2 round the centre of the view window.
    void zoomIn() { zoom(1.0 / 1.2); }
    void zoomOut() { zoom(1.2); }
    // Scales the half extents of the view window by `factor` round its centre.
    void zoom(double factor);
    // Moves the view window by (dx, dy) drawing units.
    void pan(double dx, double dy);
    // Moves the view window by a tenth of its width (dx = ±1) or height
    // (dy = ±1).
    void panStep(int dx, int dy);

    // The mapping of drawing units to pixels of a picture of `size`: the view
    // window as large as it fits, centred, y turned downwards.
    QTransform toPixels(QSize size) const;
    QPointF toDrawing(QPointF pixel, QSize size) const;
    // The entity nearest to a pixel within `tolerance` pixels; 0 when none.
    int entityAt(QPointF pixel, QSize size, double tolerance = 4) const;

    // ---- rendering ----
    void render(QPainter& painter, QSize size) const;
    QImage renderImage(QSize size) const;

private:
    int add(Entity e);
    std::vector<Entity> entities_;  // entity id n at position n - 1
    QRectF view_;
    Style defaultStyle_;
    QColor highlightColor_ = Qt::red;
    QColor background_ = Qt::white;
};

} // namespace platform::drawing
