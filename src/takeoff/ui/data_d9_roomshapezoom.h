#pragma once
// The enlarged outline viewer `Data_D9_RoomShapeZoom` (部屋形状拡大画面): a
// room's shot outline large, every side labelled with its symbol and length.
// The wheel and Page Up / Page Down zoom, the arrow keys and a right-button
// drag move the view, 全図形 shows the whole outline again; it stays on top
// at the top right of the screen without blocking the take-off screen.
#include <QWidget>

class QPushButton;

namespace platform { class DrawingView; }
namespace takeoff::shot { struct Outline; }

namespace takeoff::ui {

class Data_D9_RoomShapeZoom : public QWidget {
    Q_OBJECT
public:
    explicit Data_D9_RoomShapeZoom(QWidget* parent = nullptr);

    // Draws the outline of `shotCode`, fits it with a margin and shows the
    // window.
    void Display(long long shotCode, const shot::Outline& outline);
    long long shotCode() const { return shotCode_; }
    // 全図形: the whole outline with a margin.
    void showAll();

    platform::DrawingView& view() { return *view_; }
    QPushButton& allShapesButton() { return *allShapes_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    long long shotCode_ = 0;
    platform::DrawingView* view_ = nullptr;
    QPushButton* allShapes_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace takeoff::ui
