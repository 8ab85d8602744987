#include "main/finishlist_screens.h"

#include "finishlist/ui/data_b1new.h"
#include "shell/ui/mdi_data_main.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace wiring {

namespace {

class FinishListOpener : public shell::ScreenOpener {
public:
    FinishListOpener(pickers::PickerCalls* p, pickers::KikakuCalls* k) : pickers_(p), kikaku_(k) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        if (auto* open = shell.findChild<Data_B1New*>()) {
            open->activateWindow();
            open->raise();
            return;
        }
        auto* screen = new Data_B1New(project);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setPickerCalls(pickers_);
        screen->setKikakuCalls(kikaku_);
        if (shell.mdiArea) {
            QMdiSubWindow* w = shell.mdiArea->addSubWindow(screen);
            w->setAttribute(Qt::WA_DeleteOnClose);
            screen->Load();
            w->showMaximized();
        } else {
            screen->setParent(&shell, Qt::Window);
            screen->Load();
            screen->show();
        }
    }

private:
    pickers::PickerCalls* pickers_;
    pickers::KikakuCalls* kikaku_;
};

} // namespace

std::unique_ptr<shell::ScreenOpener> finishListOpener(pickers::PickerCalls* pickers, pickers::KikakuCalls* kikaku)
{
    return std::make_unique<FinishListOpener>(pickers, kikaku);
}

} // namespace wiring
