#include "takeoff/ui/data_d9_pictures.h"

#include "takeoff/shape/shape_paint.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace takeoff::ui {

namespace {

// The images, drawn on a 100 × 66 canvas: the plan of a room for types 0
// to 3, a roof for 4 to 6, a wall for 7.
void drawImage(QPainter& p, int picture)
{
    const QPen pen(Qt::black, 1.6);
    p.setPen(pen);
    p.setBrush(QColor(255, 255, 220));
    switch (picture) {
    case 1: // standard room
        p.drawRect(QRectF(20, 8, 60, 50));
        break;
    case 2: { // a corner taken out: A × B − C × D
        const QPolygonF g{{20, 8}, {62, 8}, {62, 26}, {80, 26}, {80, 58}, {20, 58}};
        p.drawPolygon(g);
        break;
    }
    case 3: { // a recess in a side
        const QPolygonF g{{20, 8}, {40, 8}, {40, 22}, {60, 22}, {60, 8}, {80, 8}, {80, 58}, {20, 58}};
        p.drawPolygon(g);
        break;
    }
    case 4: { // an extension: A × B + C × D
        const QPolygonF g{{14, 14}, {64, 14}, {64, 4}, {86, 4}, {86, 58}, {14, 58}};
        p.drawPolygon(g);
        break;
    }
    case 5: // flat roof with its parapet
        p.drawRect(QRectF(14, 10, 72, 46));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(20, 16, 60, 34));
        break;
    case 6: { // flat roof, changed outline
        const QPolygonF g{{14, 10}, {60, 10}, {60, 28}, {86, 28}, {86, 56}, {14, 56}};
        p.drawPolygon(g);
        break;
    }
    case 7: { // pitched roof
        const QPolygonF g{{10, 50}, {50, 12}, {90, 50}};
        p.drawPolygon(g);
        p.drawLine(QPointF(10, 50), QPointF(90, 50));
        break;
    }
    case 8: // outer wall with its handrail
        p.drawRect(QRectF(16, 20, 68, 38));
        p.drawLine(QPointF(16, 12), QPointF(84, 12));
        for (int x = 16; x <= 84; x += 17)
            p.drawLine(QPointF(x, 12), QPointF(x, 20));
        break;
    default:
        break;
    }
}

} // namespace

ShapeTypePicture::ShapeTypePicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture2"));
    setMinimumSize(72, 48);
}

void ShapeTypePicture::setPicture(int picture)
{
    picture_ = picture >= 1 && picture <= 8 ? picture : -1;
    update();
}

void ShapeTypePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (picture_ < 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(width() / 100.0, height() / 66.0);
    p.translate((width() - 100 * s) / 2, (height() - 66 * s) / 2);
    p.scale(s, s);
    drawImage(p, picture_);
}

void ShapeTypePicture::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

ShapePicture::ShapePicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PicShape"));
    setMinimumSize(140, 140);
}

void ShapePicture::setShape(const shape::Result& r)
{
    result_ = r;
    update();
}

void ShapePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    shape::paintShape(p, result_, QRectF(0, 0, side, side));
}

} // namespace takeoff::ui
