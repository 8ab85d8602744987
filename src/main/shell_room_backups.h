#pragma once
// The room list's hidden backup items over the editing shell's copies of
// single rooms (shell/room_backup) and its restore dialog.
#include "takeoff/ui/room_backups.h"

namespace app { class OpenProject; }

namespace wiring {

class ShellRoomBackups : public takeoff::ui::RoomBackups {
public:
    explicit ShellRoomBackups(app::OpenProject& project) : project_(project) {}
    bool backup(long long roomKey) override;
    void restore(QWidget* parent) override;
    void setCheck(long long roomKey, int flag) override;

private:
    app::OpenProject& project_;
};

} // namespace wiring
