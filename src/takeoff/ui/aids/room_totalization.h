#pragma once
// `Data_D9_RoomTotalization` (一室集計画面): the totals per finish code of the
// room saved on the take-off screen, with the finish-list texts of each code.
// Modal, read only; its size and place are kept in TevQzApp.ini.
#include "takeoff/aids/room_totals.h"

#include "common/ui/modal_dialog.h"
#include "platform/grid/gridmodel.h"

namespace app { class OpenProject; }
namespace platform { class GridView; }
class QPushButton;

namespace takeoff::ui {

class Data_D9_RoomTotalization : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // The totals of room `roomKey` of the take-off kind (1 finish, 2 type).
    Data_D9_RoomTotalization(app::OpenProject& project, long long roomKey, int kind, QWidget* parent = nullptr);

    platform::GridModel& grid() { return grid_; }
    QPushButton& closeButton() { return *close_; }

    // Hides the project's other tool windows, shows the totals modally and
    // shows them again when it has closed.
    static void Display(app::OpenProject& project, long long roomKey, int kind, QWidget* parent);

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    platform::GridModel grid_{aids::totals::ColumnCount, 0};
    platform::GridView* view_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace takeoff::ui
