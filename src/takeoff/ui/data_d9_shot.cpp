// Data_D9: the CAD and digitiser link of the take-off screen (buttons 14
// ﾃﾞｼﾞﾀｲｼﾞﾝｸﾞ and 15 取込) and the shot exchange (button 17 ショット).
#include "app/open_project.h"
#include "finishlist/takeoff_grid.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "takeoff/cadlink/cad_files.h"
#include "takeoff/cadlink/cad_start.h"
#include "takeoff/shot/shot_store.h"
#include "takeoff/screen/recalc.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/frm_digitaiza.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace takeoff::ui {

namespace col = finishlist::layout::ss;

namespace {

// Finds the box layout that directly holds the widget. indexOf sees only a layout's own items, so
// nested layouts are searched one by one, depth first. An item that is not a layout gives null,
// which ends that branch. The result is null when the widget is not found or its layout is not a
// box.
QBoxLayout* layoutHolding(QLayout* layout, QWidget* w)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(w) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = layoutHolding(layout->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

} // namespace

// Prepares both polling timers without starting them; Digitize_Start and Shot_Start do that. The
// optional buttons are placed and shown only when their program is present on this machine.
void Data_D9::connectCadButtons()
{
    digitiseTimer_ = new QTimer(this);
    digitiseTimer_->setObjectName(QStringLiteral("Timer1"));
    digitiseTimer_->setInterval(1000);
    connect(digitiseTimer_, &QTimer::timeout, this, &Data_D9::digitisingTick);
    connect(buttons_[14], &QPushButton::clicked, this, &Data_D9::Digitize_Start);
    connect(buttons_[15], &QPushButton::clicked, this, &Data_D9::Digitaiza_Open);
    shotTimer_ = new QTimer(this);
    shotTimer_->setObjectName(QStringLiteral("ShotTimer"));
    shotTimer_->setInterval(1000);
    connect(shotTimer_, &QTimer::timeout, this, &Data_D9::shotTick);
    connect(buttons_[17], &QPushButton::clicked, this, &Data_D9::Shot_Start);
    if (QFileInfo::exists(shot::shotProgram())) {
        if (QBoxLayout* bar = layoutHolding(layout(), buttons_[12]))
            bar->insertWidget(bar->indexOf(buttons_[12]) + 1, buttons_[17]);
        buttons_[17]->show();
    }
    if (!cadlink::cadInstalled())
        return;
    if (QBoxLayout* bar = layoutHolding(layout(), buttons_[12])) {
        const int at = bar->indexOf(buttons_[12]) + 1;
        // Both go in at the same index, so the one inserted last stands first. The order becomes
        // 12, 14, 15, followed by 17 if it was placed above.
        bar->insertWidget(at, buttons_[15]);
        bar->insertWidget(at, buttons_[14]);
    }
    buttons_[14]->show();
    buttons_[15]->show();
}

// The null check gives false before connectCadButtons has made the timer.
bool Data_D9::digitising() const
{
    return digitiseTimer_ && digitiseTimer_->isActive();
}

void Data_D9::Digitize_Start()
{
    app::AppState& s = project_.state();
    digitiseTimer_->start();
    // The folder is made before its path is handed to the program that is started.
    cadlink::makeDrawingFolder(s, project_.name());
    // A starter set in cadStarter_ takes the place of the default detached one. Shot_Start chooses
    // in the same way.
    platform::ProgramStarter& starter = cadStarter_ ? *cadStarter_ : detachedStarter_;
    cadlink::StartDigitising(starter, {project_.name(), cadlink::drawingFolder(s, project_.name())});
    ssView_->setFocus();
}

void Data_D9::digitisingTick()
{
    const cadlink::DigitisingPoll::Tick tick = digitisePoll_.poll();
    if (tick.formula) {
        platform::GridModel& ss = room_.ss;
        const int row = ss.activeRow();
        QString part;
        for (int r = row; r >= 1 && part.isEmpty(); --r)
            part = ss.text(col::BuiCode, r).trimmed();
        const mdlChgSQL::JidoEnzanCache noAutos;
        screen::OpenRoomResolver resolver(noAutos, recalcLinks_.get(), project_.project());
        resolver.setOpenRoom(static_cast<double>(room_.heyaKey1), room_.hiroiKbn, {}, {}, 0);
        ss.setText(col::Zogensiki, row,
                   cadlink::lineFormula(*tick.formula, &resolver, static_cast<double>(room_.heyaKey1), part, room_.hiroiKbn));
        room_.changed = true;
    }
    // Tested after the formula, so a formula that arrives in the same tick as the end is still
    // entered.
    if (tick.ended)
        digitiseTimer_->stop();
}

void Data_D9::Shot_Start()
{
    app::AppState& s = project_.state();
    // Without a share root or a project name there is no exchange folder, and the program is
    // started with an empty string.
    const QString folder = s.shareRoot.isEmpty() || project_.name().trimmed().isEmpty()
                               ? QString()
                               : s.shareRoot + QStringLiteral("/TEV8SVQZ/QZ/QZSHOT/") + project_.name().trimmed();
    platform::ProgramStarter& starter = cadStarter_ ? *cadStarter_ : detachedStarter_;
    shotTimer_->start();
    shot::startShotProgram(starter, folder);
}

void Data_D9::shotTick()
{
    namespace mb = platform::mb;
    // A message box runs its own event loop, in which another timeout could enter this function
    // again while a question is open. The timer therefore rests until the work is done. A return
    // added below would have to restart it, or polling would stop.
    shotTimer_->stop();
    const shot::ShotPoll::Tick tick = shotPoll_.poll();
    platform::GridModel& ss = room_.ss;
    if (tick.formula) {
        const int row = ss.activeRow();
        // The user is asked only when the cell already holds a formula. The row is read before the
        // question, so the answer applies to the row it named.
        const bool ask = !ss.text(col::Zogensiki, row).trimmed().isEmpty();
        if (!ask
            || platform::msgBox(QString::number(row) + QStringLiteral("行目に増減式が存在します。\r上書きしてよろしいですか？"),
                                mb::YesNo | mb::Exclamation | mb::DefaultButton2, QStringLiteral("増減式セット"))
                   == mb::Yes) {
            QString part;
            for (int r = row; r >= 1 && part.isEmpty(); --r)
                part = ss.text(col::BuiCode, r).trimmed();
            const mdlChgSQL::JidoEnzanCache noAutos;
            screen::OpenRoomResolver resolver(noAutos, recalcLinks_.get(), project_.project());
            // The room's shot sides are passed here so that the formula can be worked out with
            // them; digitisingTick passes an empty list in their place.
            resolver.setOpenRoom(static_cast<double>(room_.heyaKey1), room_.hiroiKbn, room_.shotSides, {}, 0);
            ss.setText(col::Zogensiki, row,
                       cadlink::lineFormula(*tick.formula, &resolver, static_cast<double>(room_.heyaKey1), part, room_.hiroiKbn));
            room_.changed = true;
        }
    }
    if (tick.outlineReady) {
        shot::ShotOutline outline;
        // An outline with too many sides is refused before the room is touched. Other statuses
        // than Ok change nothing and bring no message here. An Ok outline overwrites a room header
        // that is not empty only after a Yes.
        const shot::ReadStatus status = shotPoll_.takeOutline(outline);
        if (status == shot::ReadStatus::TooManySides) {
            platform::msgBox(QStringLiteral("200辺以上の部屋は取込できません。"), mb::Exclamation);
        } else if (status == shot::ReadStatus::Ok
                   && (shot::roomHeaderEmpty(room_)
                       || platform::msgBox(QStringLiteral("部屋データが存在します。上書きしますか？"),
                                           mb::YesNo | mb::Question | mb::DefaultButton2, QStringLiteral("確認"))
                              == mb::Yes)) {
            // The import changes room_ first, then the header boxes are filled from it and the
            // lines recalculated.
            shot::applyImport(room_, outline);
            showHeader();
            recalculate();
        }
    }
    shotTimer_->start();
}

void Data_D9::Digitaiza_Open()
{
    const QString folder = cadlink::drawingFolder(project_.state(), project_.name());
    // The empty test is needed as well, because QDir takes an empty path as the current directory,
    // which exists.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        platform::msgBox(QStringLiteral("ﾃﾞｼﾞﾀｲｻﾞﾌｧｲﾙが見つかりません"), platform::mb::Critical);
        return;
    }
    platform::db::Connection* c = project_.project();
    if (!c)
        return;
    // The dialog lives on the stack and exec blocks until it closes, so it borrows the connection
    // for that time only.
    Frm_Digitaiza screen(*c, folder, project_.state().loginName, nullptr, this);
    screen.exec();
}

} // namespace takeoff::ui
