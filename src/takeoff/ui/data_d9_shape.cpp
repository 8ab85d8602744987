// The take-off screen's room shape editor link and its shot outline views.
#include "app/open_project.h"
#include "platform/messages.h"
#include "platform/ui/drawingview.h"
#include "takeoff/screen/header_boxes.h"
#include "takeoff/shape/shot_draw.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_d9_pictures.h"
#include "takeoff/ui/data_d9_roomshapezoom.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace takeoff::ui {

namespace mb = platform::mb;

void Data_D9::connectShapeViews()
{
    connect(buttons_[1], &QPushButton::clicked, this, &Data_D9::Open_HeyaShape);
    auto* row = new QHBoxLayout;
    cbView_ = new platform::DrawingView(shapePanel_);
    cbView_->setObjectName(QStringLiteral("CBView"));
    cadView_ = new platform::DrawingView(shapePanel_);
    cadView_->setObjectName(QStringLiteral("CADView"));
    for (platform::DrawingView* v : {cbView_, cadView_}) {
        v->setMinimumSize(180, 140);
        v->setNavigation(false);
        v->hide();
        row->addWidget(v);
    }
    if (auto* col = qobject_cast<QBoxLayout*>(shapePanel_->layout()))
        col->addLayout(row);
}

void Data_D9::showShotViews()
{
    if (!cbView_)
        return;
    if (room_.shotCode == 0 || room_.category == screen::Misc || room_.siryoHidden) {
        shotHeyaShapeVisibleFalse();
        return;
    }
    platform::db::Connection* c = project_.project();
    if (!c || room_.shotPending)
        return;  // an outline not stored yet is drawn by its importer
    try {
        drawShotOutline(shot::readOutline(*c, room_.shotCode));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

void Data_D9::drawShotOutline(const shot::Outline& outline)
{
    platform::DrawingView* v = room_.category == screen::Interior ? cbView_ : cadView_;
    platform::DrawingView* other = v == cbView_ ? cadView_ : cbView_;
    shot::drawOutline(v->scene(), outline);
    v->fitWithMargin();
    other->hide();
    v->show();
}

void Data_D9::shotHeyaShapeVisibleFalse()
{
    if (cbView_)
        cbView_->hide();
    if (cadView_)
        cadView_->hide();
}

void Data_D9::ShotZoom_Open()
{
    platform::db::Connection* c = project_.project();
    if (!c || room_.shotCode == 0)
        return;
    try {
        auto* zoom = new Data_D9_RoomShapeZoom(this);
        zoom->Display(room_.shotCode, shot::readOutline(*c, room_.shotCode));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

void Data_D9::Open_HeyaShape()
{
    if (heyaShape_) {
        heyaShape_->raise();
        heyaShape_->activateWindow();
        return;
    }
    collectHeader();
    HeyaShapeInput in;
    in.X = shape::numOrZero(room_.txt[0]);
    in.Y = shape::numOrZero(room_.txt[1]);
    in.ceiling = shape::numOrZero(room_.txt[4]);
    in.skirting = shape::numOrZero(room_.txt[5]);
    in.shotCode = room_.shotCode;
    in.kind = room_.hiroiKbn;
    in.shape = room_.shape;
    in.shape.koujoKbn = room_.kojoKbn;
    in.bufRows = room_.hashiraBuf;
    in.bufMarked = room_.hashiraMarked;
    if (platform::db::Connection* c = project_.project(); c && !room_.newRoom && room_.heyaKey1 != 0) {
        try {
            in.tableRows = shape::readPillarRows(*c, room_.hiroiKbn, room_.heyaKey1);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical);
        }
    }
    heyaShape_ = new Data_D9_HeyaShape(shapeHost_, this);
    heyaShape_->Display(in);
}

void Data_D9::ShapeHost::takeShape(const HeyaShapeResult& r)
{
    Data_D9& d = screen_;
    screen::OpenRoom& room = d.room_;
    d.collectHeader();
    if (r.removeShot && room.shotCode != 0) {
        // The outline's rows go with the room save, in its transaction.
        room.shotCodeRemoved = room.shotCode;
        room.shotCode = 0;
        room.shotPending = false;
        room.shotSides.clear();
        d.shotHeyaShapeVisibleFalse();
    }
    room.shape = r.shape;
    room.kojoKbn = r.shape.koujoKbn;
    room.hashiraBuf = r.pillars.rows;
    room.hashiraMenseki = r.pillars.area;
    room.hashiraFlg = r.pillars.any;
    room.hashiraMarked = true;
    // The room's X, Y and, when given or already there, ceiling and skirting.
    auto put = [&](int box, double value) {
        bool ok = true;
        const QString t = screen::formatDimension(QString::number(value, 'f', box == 5 ? 0 : 2), box, room.shapeCode, &ok);
        if (ok)
            room.txt[size_t(box)] = t;
    };
    put(0, r.shape.X);
    put(1, r.shape.Y);
    if (r.ceiling != 0 || !room.txt[4].trimmed().isEmpty())
        put(4, r.ceiling);
    if (r.skirting != 0 || !room.txt[5].trimmed().isEmpty())
        put(5, r.skirting);
    room.loading = true;
    for (int i = 0; i < 6; ++i)
        d.txt_[size_t(i)]->setText(room.txt[size_t(i)]);
    room.loading = false;
    screen::workOutAreas(room, d.project_.options().kobaiKeta);
    d.showAreas();
    d.redrawShape();
    room.changed = true;
    d.recalculate();
}

void Data_D9::ShapeHost::shapeEditorClosed()
{
    // HeyaShapeFlg goes back to 0 with the editor.
    screen_.heyaShape_ = nullptr;
}

} // namespace takeoff::ui
