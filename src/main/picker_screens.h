#pragma once
// The name pickers in the program: the one picker desk, told by every shell
// when its project opens and closes, the shell's ﾏｽﾀｰ menu's name items, and
// the name-addition screen of the shell's 名称追加 command.
#include "masters/ui/picker_desk.h"
#include "shell/shell_links.h"

#include <memory>

namespace wiring {

class PickerScreens : public shell::PickerLink {
public:
    explicit PickerScreens(app::AppState& s) : desk_(s) {}
    PickerDesk& desk() { return desk_; }

    void projectOpened(app::OpenProject& project) override { desk_.projectOpened(project); }
    void projectClosed(app::OpenProject& project) override { desk_.projectClosed(project); }
    void openPicker(int openKind, bool additions) override
    {
        desk_.open(openKind, additions ? pickers::kOpenAdditions : pickers::kOpenMaster);
    }

    // The opener of the name-addition screen (名称追加).
    std::unique_ptr<shell::ScreenOpener> nameAddOpener();

private:
    PickerDesk desk_;
};

} // namespace wiring
