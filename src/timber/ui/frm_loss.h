#pragma once
// The dialog 木材ロス率設定 (`Frm_Loss`): the loss rates of the 36 timber
// unit codes, of the open project or of the system defaults. The opener has
// taken the lock "12"; the dialog gives it back when it closes, after it
// rewrote the table (one transaction). A failing write shows the error and
// keeps the dialog open with what was typed.
#include "platform/grid/gridmodel.h"

#include "common/ui/modal_dialog.h"

namespace app {
struct AppState;
}
namespace platform {
class GridView;
namespace db {
class Connection;
}
}

namespace timber::ui {

class Frm_Loss : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // `rates` holds ロス率 (the project, or the basic information with
    // `lockDb` the empty template's name); `units` the unit master (nullptr: no names).
    Frm_Loss(app::AppState& s, platform::db::Connection& rates, platform::db::Connection* units, const QString& lockDb,
             QWidget* parent = nullptr);
    platform::GridModel& grid() { return grid_; }

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    app::AppState& s_;
    platform::db::Connection& rates_;
    QString lockDb_;
    platform::GridModel grid_{3, 36};
    platform::GridView* view_ = nullptr;
};

} // namespace timber::ui
