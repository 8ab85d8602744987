#include "main/docking_screens.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "exchange/docking/ui/frm_doc.h"
#include "shell/ui/mdi_data_main.h"

namespace wiring {

namespace {

class DockingOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        app::AppState& s = project.state();
        QString source;
        {
            docking::ui::frmDoc picker(docking::ui::frmDoc::Docking{}, s, project.database(), &shell);
            picker.DisplayModal();
            source = picker.GetDocName();
        }
        mdlChgSQL::HaitaUnlock90(s, source, project.database());
    }
};

} // namespace

std::unique_ptr<shell::ScreenOpener> dockingOpener()
{
    return std::make_unique<DockingOpener>();
}

} // namespace wiring
