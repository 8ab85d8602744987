#include "main/outline_screens.h"

#include "outline/ui/data_a11.h"
#include "outline/ui/data_a12.h"

namespace wiring {

namespace {

template <class Screen>
class OutlineOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        auto* screen = new Screen(shell, project);
        screen->showInShell();
    }
};

} // namespace

void RegisterOutlineScreens(shell::ScreenRegistry& screens)
{
    screens.set(shell::Cmd::Gaiyou1, std::make_unique<OutlineOpener<Data_A11>>());
    screens.set(shell::Cmd::Gaiyou2, std::make_unique<OutlineOpener<Data_A12>>());
}

} // namespace wiring
