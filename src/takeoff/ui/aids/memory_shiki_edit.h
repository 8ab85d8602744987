#pragma once
// `Frm_MemoryShikiEdit` (ﾒﾓﾘ式編集): the default memory formulas, mode 2 of
// the basic information (ﾒﾓﾘ式マスター), mode 0 of the open project (the
// rows of room key 0). The rows are stored in one transaction when the
// window closes; a store that fails keeps the window open with the edits
// and the message.
#include "takeoff/aids/memory_shiki.h"

#include "common/ui/modal_dialog.h"
#include "platform/grid/gridmodel.h"

class QPushButton;

namespace platform { class GridView; }
namespace platform::db { class Connection; }

namespace takeoff::ui {

class Frm_MemoryShikiEdit : public dialogs::ModalDialog {
    Q_OBJECT
public:
    enum Mode { Project = 0, Master = 2 };
    Frm_MemoryShikiEdit(platform::db::Connection& db, Mode mode, QWidget* parent = nullptr);

    platform::GridModel& grid() { return grid_; }
    platform::GridView& view() { return *view_; }
    QPushButton& closeButton() { return *close_; }

    // SaveRows: false (the message shown) when the store failed.
    bool SaveRows();

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    void LoadRows();
    void enterKey(Qt::KeyboardModifiers mods);

    platform::db::Connection& db_;
    Mode mode_;
    platform::GridModel grid_{3, aids::kMemoryRows};
    platform::GridView* view_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace takeoff::ui
