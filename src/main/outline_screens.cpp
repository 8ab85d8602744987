/*
 * Registers an opener for each of three outline commands. One template serves them all, differing
 * only in the screen class it builds when the command runs.
 */
#include "main/outline_screens.h"

#include "outline/ui/data_a11.h"
#include "outline/ui/data_a12.h"
#include "outline/ui/data_a2new.h"

namespace wiring {

namespace {

template <class Screen>
class OutlineOpener : public shell::ScreenOpener {
public:
    explicit OutlineOpener(pickers::PickerCalls* calls) : calls_(calls) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        auto* screen = new Screen(shell, project);
        // The pickers go in before the screen is shown; a null pointer is passed on unchanged.
        screen->setPickers(calls_);
        screen->showInShell();
    }

private:
    pickers::PickerCalls* calls_;
};

} // namespace

void RegisterOutlineScreens(shell::ScreenRegistry& screens, pickers::PickerCalls* calls)
{
    screens.set(shell::Cmd::Gaiyou1, std::make_unique<OutlineOpener<Data_A11>>(calls));
    screens.set(shell::Cmd::Gaiyou2, std::make_unique<OutlineOpener<Data_A12>>(calls));
    screens.set(shell::Cmd::Gaiyou3, std::make_unique<OutlineOpener<Data_A2New>>(calls));
}

} // namespace wiring
