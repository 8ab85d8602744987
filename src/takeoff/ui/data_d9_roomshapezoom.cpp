/*
 * Wraps one drawing view in a top-level window and fits the drawing to it again whenever the
 * window is resized or the full-outline button is pressed. Display redraws the scene before it
 * fits, so it can be called again on an open window with another outline. Closing the window
 * deletes it, so a pointer held elsewhere must not be used after that.
 */
#include "takeoff/ui/data_d9_roomshapezoom.h"

#include "platform/ui/drawingview.h"
#include "takeoff/shape/shot_draw.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace takeoff::ui {

Data_D9_RoomShapeZoom::Data_D9_RoomShapeZoom(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Data_D9_RoomShapeZoom"));
    setWindowTitle(QStringLiteral("部屋形状拡大画面"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    view_ = new platform::DrawingView(this);
    view_->setObjectName(QStringLiteral("CADViewer"));
    root->addWidget(view_, 1);
    auto* bar = new QHBoxLayout;
    bar->setObjectName(QStringLiteral("SSPanel1"));
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    close_->setObjectName(QStringLiteral("ShapeZoomClose"));
    allShapes_ = new QPushButton(QStringLiteral("全図形"), this);
    allShapes_->setObjectName(QStringLiteral("AllShapes"));
    bar->addWidget(close_);
    bar->addStretch();
    bar->addWidget(allShapes_);  // kept at the right edge by the layout
    root->addLayout(bar);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(allShapes_, &QPushButton::clicked, this, &Data_D9_RoomShapeZoom::showAll);
    resize(640, 520);
}

void Data_D9_RoomShapeZoom::Display(long long shotCode, const shot::Outline& outline)
{
    shotCode_ = shotCode;
    shot::drawOutline(view_->scene(), outline);
    view_->fitWithMargin();
    // QRect::right() is left + width - 1, hence the + 1. On an area 1920 wide starting at 0,
    // right() is 1919 and a frame 640 wide moves to x = 1280.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().right() - frameGeometry().width() + 1, s->availableGeometry().top());
    show();
}

void Data_D9_RoomShapeZoom::showAll()
{
    view_->fitWithMargin();
}

void Data_D9_RoomShapeZoom::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The fit depends on the view's size, so a resize gives up the zoom or position the user had
    // chosen.
    view_->fitWithMargin();
}

} // namespace takeoff::ui
