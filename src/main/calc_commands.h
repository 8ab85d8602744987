#pragma once
// The shell's 計算 and ﾁｪｯｸ commands: the calculation commands of calc/run
// over the shell's window (its menus, reference windows, the method dialog,
// the run window) and the run's steps that the later parts of the
// calculation supply.
#include "calc/run/commands.h"
#include "shell/shell_links.h"

#include <optional>

class MDI_data_main;
class QWidget;

namespace wiring {

// Asks for the calculation method (the method dialog in the program).
class MethodChooser {
public:
    virtual ~MethodChooser() = default;
    virtual std::optional<int> choose(QWidget* owner) = 0;
};

class CalcCommands {
public:
    CalcCommands();
    // The steps of the run; each left empty until its part exists.
    calc::RunSteps& steps() { return parts_.steps; }
    // Replaces the method dialog (tests); nullptr gives the dialog back.
    void setMethodChooser(MethodChooser* chooser) { chooser_ = chooser; }

    int keisan(MDI_data_main& shell, app::OpenProject& project, int skip);
    int check(MDI_data_main& shell, app::OpenProject& project);

    // The shell's openers of both commands, for the screen registry.
    std::unique_ptr<shell::ScreenOpener> keisanOpener();
    std::unique_ptr<shell::ScreenOpener> checkOpener();

private:
    calc::CommandParts parts_;
    MethodChooser* chooser_ = nullptr;
};

} // namespace wiring
