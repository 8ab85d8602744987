#include "main/master_screens.h"

#include "app/open_project.h"
#include "masters/ui/saimoku_set.h"
#include "shell/ui/mdi_data_main.h"

namespace wiring {

namespace {

class SaimokuOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        platform::db::Connection* c = project.project();
        if (!c)
            return;
        Saimoku_Set w(project.state(), *c, project.state().bukkenDBName, &shell);
        w.showModal();
    }
};

} // namespace

std::unique_ptr<shell::ScreenOpener> saimokuOpener() { return std::make_unique<SaimokuOpener>(); }

} // namespace wiring
