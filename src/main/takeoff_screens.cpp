#include "main/takeoff_screens.h"

#include "app/open_project.h"
#include "main/takeoff_recalc.h"
#include "main/takeoff_steps.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/room_list_opener.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace wiring {

// 部屋一覧 of the take-off screen: the room list shown over it again.
class TakeoffScreens::Links : public takeoff::ui::TakeoffLinks {
public:
    explicit Links(TakeoffScreens& owner) : owner_(owner) {}
    void showRoomList(takeoff::ui::Data_D9& screen) override
    {
        if (auto* shell = qobject_cast<MDI_data_main*>(screen.window()))
            takeoff::ui::OpenRoomList(screen.project(), *shell, &screen, owner_.pickers_, owner_.cleanup_);
    }

private:
    TakeoffScreens& owner_;
};

TakeoffScreens::TakeoffScreens(pickers::PickerCalls* pickers, takeoff::roomlist::FinishListCleanup* cleanup)
    : pickers_(pickers), cleanup_(cleanup), links_(std::make_unique<Links>(*this))
{
}

TakeoffScreens::~TakeoffScreens() = default;

takeoff::ui::Data_D9* TakeoffScreens::ComH5_Main(MDI_data_main& shell, app::OpenProject& project)
{
    if (!project.project())
        return nullptr;
    auto* screen = shell.findChild<takeoff::ui::Data_D9*>();
    if (!screen) {
        screen = new takeoff::ui::Data_D9(project);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setPickerCalls(pickers_);
        screen->setLinks(links_.get());
        screen->setRecalcLinks(
            std::make_unique<TakeoffRecalcLinks>(project.project(), project.options().siageListKbn));
        screen->setRoomSteps(std::make_unique<TakeoffRoomSteps>(project));
        if (shell.mdiArea) {
            QMdiSubWindow* w = shell.mdiArea->addSubWindow(screen);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->hide();
            QObject::connect(screen, &takeoff::ui::Data_D9::closedTakeoff, w, &QObject::deleteLater);
        } else {
            screen->setParent(&shell, Qt::Window);
            screen->hide();
        }
    }
    if (screen->isVisible()) {
        // A room is shown: it is left before the list shows.
        screen->showRoomList();
        return screen;
    }
    // The take-off opens with no room (key 0); the list names the room.
    screen->setTakenRoom(0, false);
    takeoff::ui::OpenRoomList(project, shell, screen, pickers_, cleanup_);
    return screen;
}

} // namespace wiring
