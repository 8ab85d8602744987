/*
 * Shows the scene and lets the user move around in it with the wheel, keys and a right-button
 * drag. Each such input alters scene_ and then calls changed(), which repaints and tells
 * listeners. With navigation_ off these inputs leave the scene as it is, but presses are still
 * reported.
 */
#include "platform/ui/drawingview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace platform {

DrawingView::DrawingView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

void DrawingView::fitWithMargin()
{
    scene_.fit();
    // One step out from the fit leaves the margin; viewChanged is not emitted here.
    scene_.zoomOut();
    update();
}

void DrawingView::changed()
{
    update();
    emit viewChanged();
}

void DrawingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    scene_.render(p, size());
}

void DrawingView::wheelEvent(QWheelEvent* e)
{
    if (!navigation_)
        return;
    if (e->angleDelta().y() < 1)
        scene_.zoomOut();
    else
        scene_.zoomIn();
    changed();
    e->accept();
}

void DrawingView::keyPressEvent(QKeyEvent* e)
{
    if (!navigation_) {
        QWidget::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_PageUp: scene_.zoomIn(); break;
    case Qt::Key_PageDown: scene_.zoomOut(); break;
    case Qt::Key_Left: scene_.panStep(-1, 0); break;
    case Qt::Key_Right: scene_.panStep(1, 0); break;
    case Qt::Key_Up: scene_.panStep(0, 1); break;
    case Qt::Key_Down: scene_.panStep(0, -1); break;
    // Other keys go to the base class and return early, so changed() does not run for them.
    default: QWidget::keyPressEvent(e); return;
    }
    changed();
}

void DrawingView::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    const QPointF at = drawingPoint(e->position());
    if (e->button() == Qt::RightButton)
        dragFrom_ = at;
    emit pressed(e->button(), at, scene_.entityAt(e->position(), size()));
}

void DrawingView::mouseMoveEvent(QMouseEvent* e)
{
    if (!navigation_ || !(e->buttons() & Qt::RightButton))
        return;
    const QPointF at = drawingPoint(e->position());
    const double dx = at.x() - dragFrom_.x(), dy = at.y() - dragFrom_.y();
    // The distance is |dx| + |dy| from the point of the press, in drawing units; up to and
    // including the threshold nothing moves.
    if (std::abs(dx) + std::abs(dy) <= dragThreshold_)
        return;
    scene_.pan(-dx, -dy);
    changed();
}

} // namespace platform
