#pragma once
// The opener of the room list over an open project: the shell's 仕上拾い
// opens `Data_S4` (or brings forward the one the project already shows).
#include "takeoff/roomlist/room_taker.h"

#include <memory>

class QWidget;

namespace app { class OpenProject; }
namespace pickers { class PickerCalls; }
namespace takeoff::roomlist { class FinishListCleanup; }

namespace takeoff::ui {

class Data_S4;

// Opens the room list of `project` over `shell`, kept among the project's
// tool windows as "Data_S4". `taker` receives a taken room; null hands
// nothing over (the list still moves the room lock).
// `cleanup` removes the finish list's unused spec lines after a delete.
Data_S4* OpenRoomList(app::OpenProject& project, QWidget& shell, RoomTaker* taker = nullptr,
                      pickers::PickerCalls* pickers = nullptr, roomlist::FinishListCleanup* cleanup = nullptr);

} // namespace takeoff::ui
