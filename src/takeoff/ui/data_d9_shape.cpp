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

namespace {

// An outline read from the shot program's files, as the drawings take it.
shot::Outline outlineOf(const shot::ShotOutline& o)
{
    shot::Outline out;
    // The text goes through a double and is then cut to an int: "12.5" gives 12, and text that is
    // not a number gives 0.
    out.charSize = int(o.header.textSize.trimmed().toDouble());
    for (const shot::ShotSide& s : o.sides)
        out.sides.push_back({s.symbol, s.length, s.arc != 0, s.sx, s.sy, s.ex, s.ey, s.cx, s.cy, s.radius, s.startAngle, s.endAngle});
    return out;
}

} // namespace

// Creates both outline views hidden, with their own navigation off. Until this has run cbView_ is
// null and showShotViews returns at once.
void Data_D9::connectShapeViews()
{
    connect(buttons_[1], &QPushButton::clicked, this, &Data_D9::Open_HeyaShape);
    auto* row = new QHBoxLayout;
    cbView_ = new platform::DrawingView(shapePanel_);
    cbView_->setObjectName(QStringLiteral("CBView"));
    cadView_ = new platform::DrawingView(shapePanel_);
    cadView_->setObjectName(QStringLiteral("CADView"));
    // Index of the first button under the current view. It steps by 2, so cbView_ gets buttons 18
    // and 19 and cadView_ gets 20 and 21.
    int zoom = 18;
    for (platform::DrawingView* v : {cbView_, cadView_}) {
        v->setMinimumSize(180, 140);
        v->setNavigation(false);
        v->hide();
        auto* column = new QVBoxLayout;
        column->addWidget(v, 1);
        // ｽﾞｰﾑ and ｾｯﾄ of the view stand below it.
        auto* pair = new QHBoxLayout;
        pair->addWidget(buttons_[size_t(zoom)]);
        pair->addWidget(buttons_[size_t(zoom + 1)]);
        column->addLayout(pair);
        row->addLayout(column);
        zoom += 2;
    }
    if (auto* col = qobject_cast<QBoxLayout*>(shapePanel_->layout()))
        col->addLayout(row);
    connectShotButtons();
}

// Brings the views and their buttons in line with the open room. An outline waiting in shotImport
// comes before the stored one, which is read from the database only when there is no import.
void Data_D9::showShotViews()
{
    if (!cbView_)
        return;
    // A room with shot code 0 still has an outline while an import is waiting for the save, so
    // both must be tested.
    const bool outline = room_.shotCode != 0 || room_.shotImport.has_value();
    if (!outline || room_.category == screen::Misc) {
        shotHeyaShapeVisibleFalse();
        return;
    }
    showShotButtons(room_.category == screen::Interior, room_.category != screen::Interior);
    // This hides just the drawings. The buttons were set by showShotButtons above and stay as they
    // are.
    if (room_.siryoHidden) {
        cbView_->hide();
        cadView_->hide();
        return;
    }
    if (room_.shotImport) {
        drawShotOutline(outlineOf(*room_.shotImport)); // not stored until the room save
        return;
    }
    platform::db::Connection* c = project_.project();
    if (!c)
        return;
    // A failed read is reported here and leaves the views as they were, because drawShotOutline is
    // not reached.
    try {
        drawShotOutline(shot::readOutline(*c, room_.shotCode));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

void Data_D9::drawShotOutline(const shot::Outline& outline)
{
    // Interior rooms draw in cbView_ and the other categories in cadView_. The view not used is
    // hidden, so an outline from an earlier category does not stay on show.
    platform::DrawingView* v = room_.category == screen::Interior ? cbView_ : cadView_;
    platform::DrawingView* other = v == cbView_ ? cadView_ : cbView_;
    shot::drawOutline(v->scene(), outline);
    v->fitWithMargin();
    other->hide();
    v->show();
}

// The null checks let this run before connectShapeViews has made the views.
void Data_D9::shotHeyaShapeVisibleFalse()
{
    if (cbView_)
        cbView_->hide();
    if (cadView_)
        cadView_->hide();
    showShotButtons(false, false);
}

void Data_D9::ShotZoom_Open()
{
    platform::db::Connection* c = project_.project();
    // There must be an open project even for an imported outline, although that one is drawn
    // without reading the database.
    if (!c || (room_.shotCode == 0 && !room_.shotImport))
        return;
    try {
        // An imported outline is shown as read; it is stored by the room save.
        const shot::Outline outline = room_.shotImport ? outlineOf(*room_.shotImport) : shot::readOutline(*c, room_.shotCode);
        // A zoom window that is already there is used again and redrawn with the current outline.
        if (!shotZoom_)
            shotZoom_ = new Data_D9_RoomShapeZoom(this);
        // The window carries the key of the room it shows. A new room is given -1 in place of its
        // heyaKey1.
        shotZoom_->setProperty("heyaKey1", room_.newRoom ? -1 : room_.heyaKey1);
        shotZoom_->Display(room_.shotCode, outline);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

// Opens the shape editor on a copy of the room's values. The editor hands its result back through
// ShapeHost::takeShape, and room_ takes nothing from it before that.
void Data_D9::Open_HeyaShape()
{
    // One editor at a time: a second press brings the open one forward. shapeEditorClosed must
    // clear the pointer, or the button would go on raising an editor that has gone.
    if (heyaShape_) {
        heyaShape_->raise();
        heyaShape_->activateWindow();
        return;
    }
    collectHeader();
    HeyaShapeInput in;
    // Boxes 0 and 1 are X and Y, 4 is the ceiling and 5 the skirting. takeShape writes back to the
    // same indexes, so the two must change together.
    in.X = shape::numOrZero(room_.txt[0]);
    in.Y = shape::numOrZero(room_.txt[1]);
    in.ceiling = shape::numOrZero(room_.txt[4]);
    in.skirting = shape::numOrZero(room_.txt[5]);
    in.shotCode = room_.shotCode;
    in.kind = room_.hiroiKbn;
    in.shape = room_.shape;
    // The room holds this value apart from its shape, so the room's own value replaces the one
    // copied with the shape. takeShape sets both again.
    in.shape.koujoKbn = room_.kojoKbn;
    in.bufRows = room_.hashiraBuf;
    in.bufMarked = room_.hashiraMarked;
    // Only a room that is not new and has a key is looked up for pillar rows. If the read fails,
    // the message is shown and the editor still opens, without table rows.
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

// Puts the editor's result into the open room in memory. Nothing is written to the database here;
// the changed flag records that the room differs.
void Data_D9::ShapeHost::takeShape(const HeyaShapeResult& r)
{
    Data_D9& d = screen_;
    screen::OpenRoom& room = d.room_;
    d.collectHeader();
    // The old code is copied to shotCodeRemoved before shotCode becomes 0, otherwise the room save
    // could not tell which outline to remove.
    if (r.removeShot && room.shotCode != 0) {
        // The outline's rows go with the room save, in its transaction.
        room.shotCodeRemoved = room.shotCode;
        room.shotCode = 0;
        room.shotPending = false;
        room.shotImport.reset();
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
        // Box 5 is written without decimals and the others with two, so 2.5 goes to the formatter
        // as "2.50" and a skirting of 60 as "60". If formatDimension clears ok, the box keeps its
        // old text.
        bool ok = true;
        const QString t = screen::formatDimension(QString::number(value, 'f', box == 5 ? 0 : 2), box, room.shapeCode, &ok);
        if (ok)
            room.txt[size_t(box)] = t;
    };
    put(0, r.shape.X);
    put(1, r.shape.Y);
    // Zero does not fill a blank box, but it does replace a value that was there, so a ceiling set
    // to 0 in the editor reaches the room.
    if (r.ceiling != 0 || !room.txt[4].trimmed().isEmpty())
        put(4, r.ceiling);
    if (r.skirting != 0 || !room.txt[5].trimmed().isEmpty())
        put(5, r.skirting);
    // Setting the text of a box sends its change signal. The loading flag marks these six writes
    // as coming from the program and is dropped again before the areas are worked out.
    room.loading = true;
    for (int i = 0; i < 6; ++i)
        d.txt_[size_t(i)]->setText(room.txt[size_t(i)]);
    room.loading = false;
    // The areas come from the texts just stored, so they are worked out after the boxes are filled
    // and before they are shown and the lines recalculated.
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
