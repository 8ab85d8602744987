#include "main/room_list_screens.h"

#include "shell/ui/mdi_data_main.h"
#include "takeoff/ui/room_list_opener.h"

namespace wiring {

namespace {

class RoomListOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override { takeoff::ui::OpenRoomList(project, shell); }
};

} // namespace

std::unique_ptr<shell::ScreenOpener> roomListOpener()
{
    return std::make_unique<RoomListOpener>();
}

} // namespace wiring
