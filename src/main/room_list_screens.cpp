#include "main/room_list_screens.h"

#include "finishlist/spec_lines.h"
#include "main/takeoff_screens.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/roomlist/room_store.h"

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

// 仕上拾い: the take-off screen with the room list over it.
class RoomListOpener : public shell::ScreenOpener {
public:
    RoomListOpener(pickers::PickerCalls* pickers, pickers::KikakuCalls* kikaku) : takeoff_(pickers, &cleanup_, kikaku) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override { takeoff_.ComH5_Main(shell, project); }
    TakeoffScreens& takeoff() { return takeoff_; }

private:
    SpecLineCleanup cleanup_;
    TakeoffScreens takeoff_;
};

} // namespace

std::unique_ptr<shell::ScreenOpener> roomListOpener(pickers::PickerCalls* pickers, TakeoffScreenSource** screens,
                                                    pickers::KikakuCalls* kikaku)
{
    auto opener = std::make_unique<RoomListOpener>(pickers, kikaku);
    if (screens)
        *screens = &opener->takeoff();
    return opener;
}

} // namespace wiring
