#include "main/finishlist_screens.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "finishlist/ui/data_b1new.h"
#include "main/cad_screens.h"
#include "main/takeoff_screens.h"
#include "finishlist/ui/frm_shiage_cd_search.h"
#include "platform/messages.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/roomlist/room_locks.h"
#include "takeoff/screen/rooms.h"
#include "takeoff/ui/data_d9.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace wiring {

namespace {

class FinishListOpener : public shell::ScreenOpener {
public:
    FinishListOpener(pickers::PickerCalls* p, pickers::KikakuCalls* k) : pickers_(p), kikaku_(k) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        if (auto* open = shell.findChild<Data_B1New*>()) {
            open->activateWindow();
            open->raise();
            return;
        }
        auto* screen = new Data_B1New(project);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(screen, &Data_B1New::masterOutRequested, screen, [&project] { CadMasterList(project); });
        screen->setPickerCalls(pickers_);
        screen->setKikakuCalls(kikaku_);
        if (shell.mdiArea) {
            QMdiSubWindow* w = shell.mdiArea->addSubWindow(screen);
            w->setAttribute(Qt::WA_DeleteOnClose);
            // 閉じる closes the screen itself; its frame goes with it.
            QObject::connect(screen, &QObject::destroyed, w, &QObject::deleteLater);
            screen->Load();
            w->showMaximized();
        } else {
            screen->setParent(&shell, Qt::Window);
            screen->Load();
            screen->show();
        }
    }

private:
    pickers::PickerCalls* pickers_;
    pickers::KikakuCalls* kikaku_;
};

namespace mb = platform::mb;

// Moves the shell's take-off screen to the room of a search result: the
// screen locks, the room list's lock, the room shown left (checked and
// saved), the list lock again, the room lock moved, then the room read and
// shown. One mover per shell, a child of it.
class ShellMover : public QObject, public finishlist::ResultMover {
public:
    ShellMover(MDI_data_main& shell, app::OpenProject& project) : QObject(&shell), shell_(shell), project_(project)
    {
        setObjectName(QStringLiteral("finishlist_ShellMover"));
    }
    app::OpenProject& project() { return project_; }
    void setScreens(TakeoffScreenSource* screens)
    {
        if (screens)
            screens_ = screens;
    }

    void moveTo(int kind, long long roomKey, long long /*seq*/) override
    {
        if (kind == 2) {
            moveToType(roomKey);
            return;
        }
        app::AppState& s = project_.state();
        takeoff::roomlist::RoomLocks locks(s);
        auto* screen = shell_.findChild<takeoff::ui::Data_D9*>();
        if (kind != 1 || !screen) {
            // A take-off screen not yet open is reached through 仕上拾い.
            platform::msgBox(QStringLiteral("仕上拾い画面を開いてから移動してください。"), mb::Exclamation,
                             QStringLiteral("確認"));
            return;
        }
        if (!mdlChgSQL::chkHaitaD1D9(s, {QStringLiteral("D1"), QStringLiteral("D2")})) {
            platform::msgBox(QStringLiteral("ﾀｲﾌﾟ拾い表示中は仕上拾いに移動できません。"), mb::Exclamation,
                             QStringLiteral("確認"));
            return;
        }
        if (screen->isVisible() && !screen->leaveRoomForMove())
            return;
        if (!locks.chk_D1D9Lock(QStringLiteral("16"))) {
            platform::msgBox(takeoff::roomlist::listBusyMessage(s.haitaUser), mb::Exclamation, QStringLiteral("確認"));
            return;
        }
        const long long oldKey = screen->newRoomOpen() ? 0 : screen->openRoomKey();
        switch (locks.moveRoomLock(oldKey, roomKey)) {
        case takeoff::roomlist::RoomLocks::Move::Busy:
            platform::msgBox(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が編集中です。"), mb::Exclamation,
                             QStringLiteral("確認"));
            return;
        case takeoff::roomlist::RoomLocks::Move::Missing:
            platform::msgBox(QStringLiteral("選択した部屋は存在しません。"), mb::Critical);
            return;
        case takeoff::roomlist::RoomLocks::Move::Moved: break;
        }
        screen->setTakenRoom(roomKey, false);
        screen->DataS4_After(1);
        screen->Display();
    }

private:
    static void warn(const QString& text) { platform::msgBox(text, mb::Exclamation, QStringLiteral("確認")); }

    // A type room: the outline's type screens and locks, the finish take-off
    // shown, the type list's lock; then the room shown is left (checked and
    // saved), its lock moved to the type room (with the building type's link
    // lock) and the room read as a type room.
    void moveToType(long long roomKey)
    {
        app::AppState& s = project_.state();
        const QString outlineOpen = QStringLiteral("概要３表示中はﾀｲﾌﾟ拾いに移動できません。");
        for (QWidget* w : shell_.findChildren<QWidget*>())
            if (w->inherits("Data_A2New") || w->inherits("Data_A3") || w->inherits("Data_A4")) {
                warn(outlineOpen);
                return;
            }
        QString held;
        if (!mdlChgSQL::chkHaitaAry(s, {QStringLiteral("24"), QStringLiteral("25"), QStringLiteral("26")}, held)) {
            if (held.isEmpty())
                return; // the failure was shown
            if (s.haitaUser.trimmed() == s.loginName.trimmed())
                warn(outlineOpen);
            else
                warn(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が")
                     + (held == u"24"   ? QStringLiteral("概要３科目編集中です。")
                        : held == u"25" ? QStringLiteral("概要３部分編集中です。")
                                        : QStringLiteral("概要３ﾀｲﾌﾟ編集中です。")));
            return;
        }
        takeoff::roomlist::RoomLocks locks(s);
        auto* screen = shell_.findChild<takeoff::ui::Data_D9*>();
        if (screen) {
            if (!mdlChgSQL::chkHaitaD1D9(s, {QStringLiteral("16"), QStringLiteral("17")})) {
                warn(QStringLiteral("仕上拾い表示中はﾀｲﾌﾟ拾いに移動できません。"));
                return;
            }
        } else if (!locks.chk_D1D9Lock(QStringLiteral("D1"))) {
            warn(takeoff::roomlist::listBusyMessage(s.haitaUser));
            return;
        }
        if (screen && screen->isVisible() && !screen->leaveRoomForMove())
            return;
        if (!locks.chk_D1D9Lock(QStringLiteral("D1"))) {
            warn(takeoff::roomlist::listBusyMessage(s.haitaUser));
            return;
        }
        const bool typeShown = screen && screen->takeoffKind() == 2;
        const long long oldKey = !typeShown || screen->newRoomOpen() ? 0 : screen->openRoomKey();
        takeoff::screen::LockMove moved = takeoff::screen::LockMove::Missing;
        try {
            moved = takeoff::screen::moveLock(s, 2, oldKey, roomKey);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, QStringLiteral("排他制御"));
            return;
        }
        if (moved == takeoff::screen::LockMove::Busy) {
            warn(takeoff::screen::roomBusyMessage(s.haitaUser));
            return;
        }
        if (moved == takeoff::screen::LockMove::Missing) {
            platform::msgBox(QStringLiteral("選択した部屋は存在しません。"), mb::Critical);
            return;
        }
        if (!screen && screens_)
            screen = screens_->takeoffScreen(shell_, project_);
        if (!screen) {
            takeoff::screen::moveLock(s, 2, roomKey, 0);
            return;
        }
        screen->setTakenRoom(roomKey, false);
        screen->DataS4_After(2);
        screen->Display();
    }

    MDI_data_main& shell_;
    app::OpenProject& project_;
    TakeoffScreenSource* screens_ = nullptr;
};

ShellMover* moverOf(MDI_data_main& shell, app::OpenProject& project, TakeoffScreenSource* screens = nullptr)
{
    auto* m = shell.findChild<ShellMover*>(QStringLiteral("finishlist_ShellMover"), Qt::FindDirectChildrenOnly);
    if (m && &m->project() != &project) {
        delete m;
        m = nullptr;
    }
    if (!m)
        m = new ShellMover(shell, project);
    m->setScreens(screens);
    return m;
}

class CodeSearchOpener : public shell::ScreenOpener {
public:
    explicit CodeSearchOpener(TakeoffScreenSource* screens) : screens_(screens) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        finishlist::ui::OpenCodeSearch(project, moverOf(shell, project, screens_), &shell);
    }

private:
    TakeoffScreenSource* screens_;
};

class TakeoffSearchLinks : public takeoff::ui::FinishListLinks {
public:
    void openCodeSearch(takeoff::ui::Data_D9& screen) override
    {
        for (QWidget* w = &screen; w; w = w->parentWidget())
            if (auto* shell = qobject_cast<MDI_data_main*>(w)) {
                finishlist::ui::OpenCodeSearch(screen.project(), moverOf(*shell, screen.project()), shell);
                return;
            }
    }
};

} // namespace

std::unique_ptr<shell::ScreenOpener> codeSearchOpener(TakeoffScreenSource* screens)
{
    return std::make_unique<CodeSearchOpener>(screens);
}

takeoff::ui::FinishListLinks* takeoffFinishListLinks()
{
    // Stateless: the project and shell come from the screen at each call.
    static TakeoffSearchLinks links;
    return &links;
}

std::unique_ptr<shell::ScreenOpener> finishListOpener(pickers::PickerCalls* pickers, pickers::KikakuCalls* kikaku)
{
    return std::make_unique<FinishListOpener>(pickers, kikaku);
}

} // namespace wiring
