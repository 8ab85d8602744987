/*
 * Opens the finish list in the shell and takes a search result to its room on the take-off screen.
 * The search started from the shell and the one started from the take-off menu both use the
 * shell's ShellMover, whose moveTo sends kind 2 to the type take-off and kind 1 to
 * moveTakeoffToFoundRoom. That function finds or makes the screen, then leaves the lock checks,
 * the leaving of the old room and the display to moveTakeoffToRoom. The openers and the mover keep
 * raw pointers to the screen source, so it must outlive them.
 */
#include "main/finishlist_screens.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "finishlist/ui/data_b1new.h"
#include "main/cad_screens.h"
#include "main/error_list_takeoff.h"
#include "main/takeoff_screens.h"
#include "finishlist/ui/frm_shiage_cd_search.h"
#include "platform/messages.h"
#include "shell/shell_commands.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/roomlist/room_locks.h"
#include "takeoff/ui/data_d9.h"

#include <QMdiArea>
#include <QPointer>
#include <QMdiSubWindow>

namespace wiring {

namespace {

class FinishListOpener : public shell::ScreenOpener {
public:
    FinishListOpener(pickers::PickerCalls* p, pickers::KikakuCalls* k) : pickers_(p), kikaku_(k) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        // Searches all descendants, so it finds the screen inside an MDI frame as well as one
        // parented straight to the shell.
        if (auto* open = shell.findChild<Data_B1New*>()) {
            open->activateWindow();
            open->raise();
            return;
        }
        auto* screen = new Data_B1New(project);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        // The lambda holds the project by reference, so the project must outlive the screen; the
        // connection ends with the screen.
        QObject::connect(screen, &Data_B1New::masterOutRequested, screen, [&project] { CadMasterList(project); });
        screen->setPickerCalls(pickers_);
        screen->setKikakuCalls(kikaku_);
        screen->setProjectPicker(&otherProjectPicker(project, &shell));
        screen->setMenuHost(&shell);
        if (shell.mdiArea) {
            QMdiSubWindow* w = shell.mdiArea->addSubWindow(screen);
            w->setAttribute(Qt::WA_DeleteOnClose);
            // 閉じる closes the screen itself; its frame goes with it.
            QObject::connect(screen, &QObject::destroyed, w, &QObject::deleteLater);
            // Load runs after the pickers, the menu host and the parent are set, and before the
            // first show.
            screen->Load();
            w->showMaximized();
        } else {
            // Qt::Window keeps the screen a window of its own although the shell becomes its
            // parent; setParent hides it, so show is needed below.
            screen->setParent(&shell, Qt::Window);
            screen->Load();
            screen->show();
        }
        shell.menuCtlInputForm(screen, kyotu::FormMenu::Open);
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
        // moverOf finds the mover by this name. The class has no Q_OBJECT, so the type does not
        // narrow the lookup and the name must stay unique among the shell's direct children.
        setObjectName(QStringLiteral("finishlist_ShellMover"));
    }
    app::OpenProject& project() { return project_; }
    void setScreens(TakeoffScreenSource* screens)
    {
        // A null source keeps the earlier one, so a caller without a source does not take away
        // what another has set.
        if (screens)
            screens_ = screens;
    }

    void moveTo(int kind, long long roomKey, long long seq) override
    {
        // A project whose name master or finish-list file is missing moves
        // nowhere (the check names the file).
        if (shell::NameMstChk(project_.state(), project_.database(), project_.project()) == 1)
            return;
        if (kind == 2) {
            // A type room is opened by its key alone, without the line number; only kind 1 passes
            // seq on. Other kinds do nothing.
            openTypeRoom(shell_, project_, screens_, roomKey);
            return;
        }
        if (kind == 1)
            moveTakeoffToFoundRoom(shell_, project_, screens_, roomKey, QString::number(seq));
    }

private:
    MDI_data_main& shell_;
    app::OpenProject& project_;
    TakeoffScreenSource* screens_ = nullptr;
};

// Returns the shell's mover, made on first use and owned by the shell, so callers must not delete
// it.
ShellMover* moverOf(MDI_data_main& shell, app::OpenProject& project, TakeoffScreenSource* screens = nullptr)
{
    auto* m = shell.findChild<ShellMover*>(QStringLiteral("finishlist_ShellMover"), Qt::FindDirectChildrenOnly);
    // The mover is bound to its project by reference and cannot be pointed at another, so one of a
    // different project is replaced.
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
        // Starts at the screen itself and climbs its parents to the shell that holds it; with no
        // shell above it, nothing opens.
        for (QWidget* w = &screen; w; w = w->parentWidget())
            if (auto* shell = qobject_cast<MDI_data_main*>(w)) {
                finishlist::ui::OpenCodeSearch(screen.project(), moverOf(*shell, screen.project(), screens), shell);
                return;
            }
    }
    TakeoffScreenSource* screens = nullptr;
};

} // namespace

// Every refusal returns before setTakenRoom, so the screen gets the new key only once the room
// lock has moved. The old room may already have been left by then, since leaving it comes before
// the list and room locks.
takeoff::ui::Data_D9* moveTakeoffToRoom(app::OpenProject& project, takeoff::ui::Data_D9& screen, long long roomKey)
{
    app::AppState& s = project.state();
    takeoff::roomlist::RoomLocks locks(project);
    if (mdlChgSQL::chkHaitaD1D9(s, project.database(), {app::LockKind::TypeIchiran, app::LockKind::TypeHiroi}) == app::LockResult::Busy) {
        platform::msgBox(QStringLiteral("ﾀｲﾌﾟ拾い表示中は仕上拾いに移動できません。"), mb::Exclamation, QStringLiteral("確認"));
        return nullptr;
    }
    // A hidden screen, such as one just made for this move, has no shown room to check and save,
    // so the leaving step is skipped.
    if (screen.isVisible() && !screen.leaveRoomForMove())
        return nullptr;
    if (!locks.chk_D1D9Lock(app::LockKind::SiageHeyaIchiran)) {
        platform::msgBox(takeoff::roomlist::listBusyMessage(s.haitaUser), mb::Exclamation, QStringLiteral("確認"));
        return nullptr;
    }
    // A new room passes 0 as the old key. Going from open room 12 to room 30 calls
    // moveRoomLock(12, 30); going there from a new room calls moveRoomLock(0, 30).
    const long long oldKey = screen.newRoomOpen() ? 0 : screen.openRoomKey();
    switch (locks.moveRoomLock(oldKey, roomKey)) {
    case takeoff::roomlist::RoomLocks::Move::Busy:
        platform::msgBox(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が編集中です。"), mb::Exclamation,
                         QStringLiteral("確認"));
        return nullptr;
    case takeoff::roomlist::RoomLocks::Move::Missing:
        platform::msgBox(QStringLiteral("選択した部屋は存在しません。"), mb::Critical);
        return nullptr;
    case takeoff::roomlist::RoomLocks::Move::Moved: break;
    }
    // The calls that follow take no room key, so the screen must be given it first.
    screen.setTakenRoom(roomKey, false);
    screen.DataS4_After(1);
    screen.Display();
    return &screen;
}

void moveTakeoffToFoundRoom(MDI_data_main& shell, app::OpenProject& project, TakeoffScreenSource* screens,
                            long long roomKey, const QString& seqNo)
{
    takeoff::ui::Data_D9* screen = openTakeoff(shell);
    // The room is already on screen: selecting the line is enough, with no saving or lock change.
    // If the line is not found there, the full move below runs and reads the room again.
    if (screen && screen->isVisible() && screen->takeoffKind() == 1 && !screen->newRoomOpen()
        && screen->openRoomKey() == roomKey && selectTakeoffLine(*screen, seqNo))
        return;
    if (!screen) {
        // No take-off screen yet: made here, once the room list is free.
        takeoff::roomlist::RoomLocks locks(project);
        // Checked before a screen is made, so a busy list leaves no new window behind.
        // moveTakeoffToRoom checks again with its own RoomLocks, this one having gone out of
        // scope.
        if (!locks.chk_D1D9Lock(app::LockKind::SiageHeyaIchiran)) {
            platform::msgBox(takeoff::roomlist::listBusyMessage(project.state().haitaUser), mb::Exclamation,
                             QStringLiteral("確認"));
            return;
        }
        screen = screens ? screens->takeoffScreen(shell, project) : nullptr;
        if (!screen)
            return;
    }
    // The move can show message boxes, which process events; the QPointer turns null if the screen
    // is deleted meanwhile.
    QPointer<takeoff::ui::Data_D9> made(screen);
    // Taken before the move, to tell a screen the user already had open from a hidden one: after a
    // refusal the first stays open and the second is closed.
    const bool shown = screen->isVisible();
    if (moveTakeoffToRoom(project, *screen, roomKey)) {
        selectTakeoffLine(*screen, seqNo);
    } else if (made && !shown && !made->isVisible()) {
        made->close(); // a screen made for this move that shows no room
    }
}

std::unique_ptr<shell::ScreenOpener> codeSearchOpener(TakeoffScreenSource* screens)
{
    return std::make_unique<CodeSearchOpener>(screens);
}

takeoff::ui::FinishListLinks* takeoffFinishListLinks(TakeoffScreenSource* screens)
{
    // The project and shell come from the screen at each call.
    static TakeoffSearchLinks links;
    // The links object is static and shared by all callers, so a source set here stays until
    // another non-null one replaces it.
    if (screens)
        links.screens = screens;
    return &links;
}

std::unique_ptr<shell::ScreenOpener> finishListOpener(pickers::PickerCalls* pickers, pickers::KikakuCalls* kikaku)
{
    return std::make_unique<FinishListOpener>(pickers, kikaku);
}

} // namespace wiring
