#pragma once
// The widget that shows a drawing scene (platform/drawing/scene.h): the view
// window fills the widget, and the user zooms with the mouse wheel or Page Up
// and Page Down (1.2 round the centre), moves the view with the arrow keys
// (a tenth of the view) or by dragging with the right mouse button (the
// drawing follows the mouse once it has moved more than the drag threshold,
// |dx| + |dy| in drawing units). Clicks report the drawing point and the
// entity under the mouse.
#include "platform/drawing/scene.h"

#include <QWidget>

namespace platform {

class DrawingView : public QWidget {
    Q_OBJECT
public:
    explicit DrawingView(QWidget* parent = nullptr);

    drawing::Scene& scene() { return scene_; }
    const drawing::Scene& scene() const { return scene_; }

    // Wheel, keys and right-button drag move the view (on by default).
    void setNavigation(bool on) { navigation_ = on; }
    void setDragThreshold(double units) { dragThreshold_ = units; }

    // The whole drawing into the view, then one step out, so that it stands
    // with a margin.
    void fitWithMargin();
    // The drawing point under a widget pixel.
    QPointF drawingPoint(QPointF pixel) const { return scene_.toDrawing(pixel, size()); }

    QSize sizeHint() const override { return {400, 300}; }

signals:
    // A mouse button went down on the drawing (`entity` 0 when none is near).
    void pressed(Qt::MouseButton button, QPointF point, int entity);
    // The view window changed by zoom or pan.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void changed();
    drawing::Scene scene_;
    bool navigation_ = true;
    double dragThreshold_ = 1;
    QPointF dragFrom_;
};

} // namespace platform
