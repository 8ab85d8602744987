// Data_D9: the shot settings screen, the enlarged outline viewer and the
// side-length window of the open room's outline (ｽﾞｰﾑ and ｾｯﾄ).
#include "app/open_project.h"
#include "finishlist/takeoff_grid.h"
#include "finishlist/ui/data_b1shot.h"
#include "platform/messages.h"
#include "platform/ui/drawingview.h"
#include "platform/ui/gridview.h"
#include "takeoff/screen/entry.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_d9_roomshapezoom.h"
#include "takeoff/ui/data_d9_shotlength.h"
#include "takeoff/ui/data_d9_shotsub.h"

#include <QLineEdit>
#include <QPushButton>

namespace takeoff::ui {

namespace col = finishlist::layout::ss;
namespace mb = platform::mb;

class Data_D9::ShotSubLink : public QObject, public ShotSubHost {
public:
    explicit ShotSubLink(Data_D9& screen) : QObject(&screen), screen_(screen) {}

    QString partName(const QString& code) override
    {
        return screen_.codeNames_ ? screen_.codeNames_->name(4, code) : QString();
    }
    QStringList partItems() override { return screen_.lists_.parts.split(QLatin1Char('\t')); }
    bool takeoffHasData() override { return screen_.room_.ss.lastDataRow() > 0; }
    void writeLine(const shot::ShotLine& line, const shot::PartFinish& reduced) override
    {
        Data_D9& d = screen_;
        platform::GridModel& ss = d.room_.ss;
        const int last = ss.lastDataRow();
        ss.setRedraw(false);
        ss.setMaxRows(ss.maxRows() + 1);
        int row = last + 1;
        const bool inserted = line.insert && last > 0;
        if (inserted) {
            const int active = ss.activeRow();
            if (active <= last)
                for (int r = active + 1; r <= last; ++r)
                    if (!ss.text(col::SiageCode, r).trimmed().isEmpty()) {
                        row = r;
                        break;
                    }
            ss.insertRows(row, 1);
        }
        ss.setText(col::SiageCode, row, line.finish);
        ss.setText(col::BuiCode, row, line.part);
        d.entry_.g_MosAutoBuiFlag = true;
        d.entry_.c_ShotSetFlag = true;
        d.leaveItemCell(col::BuiCode, row, col::BuiCode, row);
        d.leaveItemCell(col::SiageCode, row, col::SiageCode, row);
        ss.setText(col::Zogensiki, row, line.formula);
        ss.setText(col::Keisen, row, QStringLiteral("1"));
        if (line.reduces != shot::Reduces::None) {
            ss.setText(col::MinusBuiCode, row, reduced.part);
            ss.setText(col::MinusBuiName, row, reduced.part.isEmpty() ? QString() : partName(shot::sideKey(reduced.part, {}).left(3)));
            ss.setText(col::MinusSiage, row, reduced.finish);
        }
        ss.setRedraw(true);
        d.room_.changed = true;
        d.entry_.c_ShotSetFlag = false;
    }
    void setFinished() override
    {
        screen_.recalculate();
        screen_.entry_.g_MosAutoBuiFlag = false;
    }
    void highlightSide(const QString& symbol) override { screen_.highlightShotSide(symbol); }
    void sideLengthsSaved(const SideLengthSaved& s) override
    {
        Data_D9& d = screen_;
        if (s.areaWritten) {
            d.room_.areas[0] = s.area;
            d.areas_[0]->setText(s.area);
        }
        if (s.sidesWritten) {
            const QString perimeter = QString::number(s.perimeter, 'f', 2);
            d.room_.areas[1] = perimeter;
            d.areas_[1]->setText(perimeter);
        }
        d.showShotViews();
        d.recalculate();
    }
    QWidget* openFinishPicker(finishlist::ShotPasteTarget& target, QWidget* owner) override
    {
        auto* picker = new Data_B1Shot(screen_.project_, owner);
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->setShotTarget(&target);
        picker->Display(false, Data_B1Shot::ShotSettings);
        return picker;
    }
    bool openStandardFinishPicker(QWidget* owner) override
    {
        // The shot screen stops being topmost while the picker is open.
        if (owner)
            owner->lower();
        const bool chosen = screen_.openStandardFinishPicker();
        if (!chosen && owner)
            owner->raise();
        return chosen;
    }
    void shotSubClosed() override
    {
        screen_.shotSub_ = nullptr;
        screen_.buttons_[22]->setEnabled(true);
    }

private:
    Data_D9& screen_;
};

void Data_D9::connectShotButtons()
{
    shotSubLink_ = new ShotSubLink(*this);
    for (int b : {18, 20})
        connect(buttons_[size_t(b)], &QPushButton::clicked, this, &Data_D9::ShotZoom_Open);
    for (int b : {19, 21})
        connect(buttons_[size_t(b)], &QPushButton::clicked, this, &Data_D9::ShotSub_Open);
    for (platform::DrawingView* v : {cbView_, cadView_})
        connect(v, &platform::DrawingView::pressed, this, [this](Qt::MouseButton button, QPointF, int) {
            if (button == Qt::LeftButton)
                ShotSub_Open();
        });
}

void Data_D9::showShotButtons(bool interior, bool exterior)
{
    buttons_[18]->setVisible(interior);
    buttons_[19]->setVisible(interior);
    buttons_[20]->setVisible(exterior);
    buttons_[21]->setVisible(exterior);
    // The dimension boxes A to D stand for the outline while the room has one.
    for (int i = 0; i < 4; ++i)
        txt_[size_t(i)]->setEnabled(!interior && !exterior);
}

// The windows of the outline belong to the room they were opened on: a
// room read again stays with them, another room closes them.
void Data_D9::closeShotWindows()
{
    for (QWidget* w : {static_cast<QWidget*>(shotSub_.data()), static_cast<QWidget*>(shotZoom_.data())})
        if (w && (room_.newRoom || w->property("heyaKey1").toLongLong() != room_.heyaKey1))
            w->close();
}

void Data_D9::ShotSub_Open()
{
    if (shotSub_)
        return;
    platform::db::Connection* c = project_.project();
    if (!c || (room_.shotCode == 0 && !room_.shotImport))
        return;
    if (ssView_->isEditing())
        ssView_->stopEdit();
    collectHeader();
    const int r = leaveRoom(screen::SaveMode::Leave);
    if (r == 2) {
        ssView_->setFocus();
        return;
    }
    if (r != 0)
        return;
    showRoom(room_.heyaKey1, false);
    if (room_.shotCode == 0)
        return;
    auto* sub = new Data_D9_ShotSub(*shotSubLink_, *c, this);
    if (!sub->Display(room_.hiroiKbn, room_.heyaKey1, room_.category == screen::Exterior)) {
        sub->deleteLater();
        return;
    }
    sub->setProperty("heyaKey1", room_.heyaKey1);
    shotSub_ = sub;
    buttons_[22]->setEnabled(false);
}

void Data_D9::highlightShotSide(const QString& symbol)
{
    std::vector<platform::DrawingView*> views{cbView_, cadView_};
    if (shotZoom_)
        views.push_back(&shotZoom_->view());
    for (platform::DrawingView* v : views) {
        platform::drawing::Scene& scene = v->scene();
        for (const platform::drawing::Entity& e : scene.entities()) {
            if (e.kind != platform::drawing::Kind::Line && e.kind != platform::drawing::Kind::Arc)
                continue;
            const QString s = e.symbol();
            scene.setHighlight(e.id, !s.isEmpty() && s.compare(symbol, Qt::CaseInsensitive) == 0);
        }
        v->update();
    }
}

} // namespace takeoff::ui
