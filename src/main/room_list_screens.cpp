#include "main/room_list_screens.h"

#include "finishlist/spec_lines.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/roomlist/room_store.h"
#include "takeoff/ui/room_list_opener.h"

namespace wiring {

namespace {

// The finish list's spec lines that no list line and no take-off line uses
// any longer go with the rooms deleted, over every part.
class SpecLineCleanup : public takeoff::roomlist::FinishListCleanup {
public:
    void unusedDelete(platform::db::Connection& project) override
    {
        Edit_S1::B2_UnusedDelete(project, QStringLiteral("ALL"));
    }
};

class RoomListOpener : public shell::ScreenOpener {
public:
    explicit RoomListOpener(pickers::PickerCalls* pickers) : pickers_(pickers) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        takeoff::ui::OpenRoomList(project, shell, nullptr, pickers_, &cleanup_);
    }

private:
    pickers::PickerCalls* pickers_;
    SpecLineCleanup cleanup_;
};

} // namespace

std::unique_ptr<shell::ScreenOpener> roomListOpener(pickers::PickerCalls* pickers)
{
    return std::make_unique<RoomListOpener>(pickers);
}

} // namespace wiring
