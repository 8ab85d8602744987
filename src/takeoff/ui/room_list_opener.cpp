/*
 * Shows a project's room list, reusing the window registered as `Data_S4` or creating and
 * registering a new one.
 */
#include "takeoff/ui/room_list_opener.h"

#include "app/open_project.h"
#include "takeoff/ui/data_s4.h"

namespace takeoff::ui {

Data_S4* OpenRoomList(app::OpenProject& project, QWidget& shell, RoomTaker* taker, pickers::PickerCalls* pickers,
                      roomlist::FinishListCleanup* cleanup)
{
    // For a window already open, this call's taker, pickers and cleanup are not applied.
    if (auto* open = qobject_cast<Data_S4*>(project.toolWindows().find(QStringLiteral("Data_S4")))) {
        open->show();
        open->raise();
        return open;
    }
    if (!project.project())
        return nullptr;
    auto* w = new Data_S4(project, taker, &shell, pickers);
    w->setFinishListCleanup(cleanup);
    project.toolWindows().add(QStringLiteral("Data_S4"), w);
    w->show();
    return w;
}

} // namespace takeoff::ui
