#include "reports/conditions/ui/fitting_shape.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

FittingShapePicture::FittingShapePicture(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
}

void FittingShapePicture::setShape(int shape)
{
    shape_ = shape;
    update();
}

void FittingShapePicture::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(e);
}

void FittingShapePicture::keyPressEvent(QKeyEvent* e)
{
    // The picture stands for its click area: the space bar clicks it too.
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(e);
}

namespace {

// A dimension line from a to b with arrow heads and its letter beside it.
void dimension(QPainter& p, QPointF a, QPointF b, const QString& letter, QPointF textAt)
{
    p.drawLine(a, b);
    const QLineF line(a, b);
    for (const auto& [tip, dir] : {std::pair{a, line.unitVector()}, std::pair{b, QLineF(b, a).unitVector()}}) {
        const QPointF d(dir.dx() * 5, dir.dy() * 5);
        const QPointF n(-dir.dy() * 3, dir.dx() * 3);
        p.drawLine(tip, tip + d + n);
        p.drawLine(tip, tip + d - n);
    }
    p.drawText(QRectF(textAt.x() - 8, textAt.y() - 8, 16, 16), Qt::AlignCenter, letter);
}

} // namespace

void FittingShapePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (shape_ < 1 || shape_ > 4)
        return;
    // The fitting: A wide, B high, its foot on the floor line.
    const qreal left = 34, top = 26, w = width() - 70, h = height() - 56;
    const QRectF body(left, top, w, h);
    const qreal cw = w * 0.4, dh = h * 0.45; // the part C wide, D high
    QPainterPath outline;
    QRectF part; // the part the shape adds or removes
    switch (shape_) {
    case 1:
        outline.addRect(body);
        break;
    case 2: // removed at the lower left
        part = QRectF(left, top + h - dh, cw, dh);
        outline.addRect(body);
        outline = outline.subtracted([&] { QPainterPath c; c.addRect(part); return c; }());
        break;
    case 3: // removed at the lower right
        part = QRectF(left + w - cw, top + h - dh, cw, dh);
        outline.addRect(body);
        outline = outline.subtracted([&] { QPainterPath c; c.addRect(part); return c; }());
        break;
    case 4: // the full width above, C wide below
        part = QRectF(left, top + h - dh, cw, dh);
        outline.addRect(QRectF(left, top, w, h - dh));
        outline.addRect(part);
        outline = outline.simplified();
        break;
    }
    // The floor line.
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawLine(QPointF(4, top + h), QPointF(width() - 4, top + h));
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(214, 230, 245));
    p.drawPath(outline);
    if (!part.isNull() && shape_ != 4) {
        p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(part);
    }
    p.setPen(QPen(Qt::black, 1));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    // A across the top, B down the left.
    dimension(p, QPointF(left, top - 8), QPointF(left + w, top - 8), QStringLiteral("A"), QPointF(left + w / 2, top - 8 - 7));
    dimension(p, QPointF(left - 12, top), QPointF(left - 12, top + h), QStringLiteral("B"), QPointF(left - 24, top + h / 2));
    if (shape_ == 1)
        return;
    // C across under the floor line, D up the right of the body.
    const qreal below = top + h + 12;
    dimension(p, QPointF(part.left(), below), QPointF(part.right(), below), QStringLiteral("C"),
              QPointF(part.center().x(), below + 10));
    const qreal side = left + w + 14;
    dimension(p, QPointF(side, part.top()), QPointF(side, part.bottom()), QStringLiteral("D"),
              QPointF(side + 12, part.center().y()));
}
