/*
 * Opens the type take-off in two forms: the editable screen, registered in the project's window
 * list under one name, and a read-only view of a given database. Each gets a links object, made
 * first, passed to its constructor and then made its child, through which it calls back to open
 * rooms, pick finishes or choose another project. A room opened from the editable screen leads
 * back to openTypeScreen with its key when it closes.
 */
#include "main/type_screens.h"

#include "app/open_project.h"
#include "common/ui/pickers.h"
#include "finishlist/ui/data_b1shot.h"
#include "main/takeoff_screens.h"
#include "exchange/docking/ui/frm_doc.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/ui/data_d9.h"
#include "types/ui/frm_type_estimation_main.h"

#include <QPointer>
#include <QTimer>

namespace wiring {

using types::ui::frmTypeEstimationMain;

namespace {

const QString kScreenName = QStringLiteral("frmTypeEstimationMain");

// Declared ahead because TypeLinks reopens the screen from its closing handler, while the
// definition further down creates TypeLinks.
frmTypeEstimationMain* openTypeScreen(MDI_data_main& shell, app::OpenProject& project, TakeoffScreenSource* takeoff,
                                      pickers::PickerCalls* pickers, long long roomKey);

// What one type take-off screen asks of the program: it lives as the
// screen's child and goes with it.
class TypeLinks : public QObject, public types::ui::TypeScreenLinks {
public:
    TypeLinks(MDI_data_main& shell, TakeoffScreenSource* takeoff, pickers::PickerCalls* pickers)
        : shell_(&shell), takeoff_(takeoff), pickers_(pickers)
    {
    }
    pickers::PickerCalls* pickerCalls() override { return pickers_; }

    void openTypeRoom(frmTypeEstimationMain& screen, long long roomKey) override
    {
        if (!shell_)
            return;
        (void)screen;
        // The namespace must be spelled out: unqualified, the name would find this member function
        // instead of the free one.
        takeoff::ui::Data_D9* d9 = wiring::openTypeRoom(*shell_, shell_->project(), takeoff_, roomKey);
        if (!d9)
            return;
        // The room closed there: the type take-off again on its type and room.
        QPointer<MDI_data_main> shell = shell_;
        // The handler captures guarded pointers and plain copies instead of `this`, since the
        // links object dies with its screen and that may happen before the room is closed.
        QPointer<takeoff::ui::Data_D9> room = d9;
        TakeoffScreenSource* source = takeoff_;
        pickers::PickerCalls* calls = pickers_;
        QObject::connect(
            d9, &takeoff::ui::Data_D9::closedTakeoff, shell_.data(),
            [shell, room, source, calls] {
                // A vanished window, another take-off kind or no open room all give 0, and then
                // nothing is reopened.
                const long long key = room && room->takeoffKind() == 2 ? room->openRoomKey() : 0;
                if (key == 0)
                    return;
                // Reopening waits for the event loop, so the close signal has been fully handled
                // before a new screen is built. The visibility test then skips a shell that was
                // closed in between.
                QTimer::singleShot(0, shell.data(), [shell, source, calls, key] {
                    if (shell && shell->isVisible())
                        openTypeScreen(*shell, shell->project(), source, calls, key);
                });
            },
            Qt::SingleShotConnection);
    }
    void showFinishPicker(frmTypeEstimationMain& screen) override
    {
        // The picker is a direct child of the screen and is found again by its type, so while one
        // exists it is reused and its target is set just once.
        auto* picker = screen.findChild<Data_B1Shot*>(QString(), Qt::FindDirectChildrenOnly);
        if (!picker) {
            picker = new Data_B1Shot(shell_->project(), &screen);
            picker->setTypeTarget(&screen);
        }
        picker->Display(false, Data_B1Shot::TypeTakeoff);
    }
    void openTypeFittings(frmTypeEstimationMain&) override
    {
        if (shell_)
            shell_->runCommand(shell::Cmd::TypeTategu);
    }

private:
    QPointer<MDI_data_main> shell_;
    // Not owned here. Both pointers are copied into the closing handler, so what they point to
    // must outlive the screen and a pending reopening.
    TakeoffScreenSource* takeoff_;
    pickers::PickerCalls* pickers_;
};

// The read-only view's 他物件: another project of the server's register.
class ReferenceLinks : public QObject, public types::ui::TypeScreenLinks {
public:
    ReferenceLinks(app::OpenProject& project, QWidget* owner) : project_(project), owner_(owner) {}
    // 移動: the room in the shell's reference take-off, on a connection of
    // its own to the listed database.
    void openTypeRoom(frmTypeEstimationMain& view, long long roomKey) override
    {
        // The view is hidden, not deleted, and only when the call reports success; otherwise it
        // stays in front.
        if (owner_ && showTypeRoomReference(project_, owner_, view, roomKey))
            view.hide();
    }
    // A cancelled pick shows the view again on the project it showed.
    void pickOtherProject(frmTypeEstimationMain& view) override
    {
        // Copied before the picker runs; the view is not touched after this line.
        const QString database = view.otherDatabase(), server = view.otherServer();
        docking::ui::OtherProjects picker(project_.state());
        // The floating search and replace windows stand aside meanwhile.
        func::CtlFloatingTools(project_.toolWindows(), func::FormAction::Hide);
        const auto chosen = picker.choose(owner_, app::ProjectPicker::Purpose::Reference, project_.database());
        // Comes before the branches, so the tool windows return after a choice and after a cancel
        // alike.
        func::CtlFloatingTools(project_.toolWindows(), func::FormAction::Show);
        // Either way a new view is built. Only the cancelled case passes designCaption as true.
        if (chosen)
            showTypeReference(project_, owner_, chosen->database, chosen->server);
        else if (owner_)
            showTypeReference(project_, owner_, database, server, true);
    }

private:
    app::OpenProject& project_;
    QPointer<QWidget> owner_;
};

frmTypeEstimationMain* openTypeScreen(MDI_data_main& shell, app::OpenProject& project, TakeoffScreenSource* takeoff,
                                      pickers::PickerCalls* pickers, long long roomKey)
{
    // A visible screen is brought forward as it is, and roomKey is then ignored. A hidden one does
    // not count: a new screen is made and registered under the same name.
    if (auto* open = qobject_cast<frmTypeEstimationMain*>(project.toolWindows().find(kScreenName)); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* links = new TypeLinks(shell, takeoff, pickers);
    auto* screen = new frmTypeEstimationMain(project, &shell, links, roomKey);
    links->setParent(screen);
    screen->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    project.toolWindows().add(kScreenName, screen);
    // Centred over the editing window.
    screen->resize(15270 / 15, 8085 / 15);
    // Uses the size set just above. With the shell's frame at left 100 and 1400 wide, a screen
    // 1018 wide goes to 100 + (1400 - 1018) / 2 = 291.
    const QRect g = shell.frameGeometry();
    screen->move(g.left() + (g.width() - screen->width()) / 2, g.top() + (g.height() - screen->height()) / 2);
    screen->show();
    shell.menuCtlInputForm(screen, kyotu::FormMenu::Open);
    return screen;
}

class TypeOpener : public shell::ScreenOpener {
public:
    TypeOpener(TakeoffScreenSource* takeoff, pickers::PickerCalls* pickers) : takeoff_(takeoff), pickers_(pickers) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        // Key 0 stands for no particular room, as in the closing handler of TypeLinks.
        openTypeScreen(shell, project, takeoff_, pickers_, 0);
    }

private:
    TakeoffScreenSource* takeoff_;
    pickers::PickerCalls* pickers_;
};

} // namespace

std::unique_ptr<shell::ScreenOpener> typeTakeoffOpener(TakeoffScreenSource* takeoff, pickers::PickerCalls* pickers)
{
    return std::make_unique<TypeOpener>(takeoff, pickers);
}

// Builds a new view on each call, without the search for an open one that openTypeScreen makes.
bool showTypeReference(app::OpenProject& project, QWidget* owner, const QString& dbName, const QString& server,
                       bool designCaption)
{
    auto* links = new ReferenceLinks(project, owner);
    auto* view = new frmTypeEstimationMain(frmTypeEstimationMain::Reference{}, project, links, owner);
    // Done before Display, so that deleting the view after a failure deletes the links too.
    links->setParent(view);
    view->setWindowFlag(Qt::Window);
    view->resize(15270 / 15, 8085 / 15);
    if (!view->Display(dbName, server, designCaption)) {
        delete view;
        return false;
    }
    return true;
}

} // namespace wiring
