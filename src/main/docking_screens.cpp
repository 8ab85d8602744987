#include "main/docking_screens.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "app/serverconn.h"
#include "exchange/docking/other_takeoffs.h"
#include "exchange/docking/ui/frm_doc.h"
#include "exchange/docking/ui/frm_dokkingu.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "shell/ui/mdi_data_main.h"

namespace wiring {

namespace {

// The project name of a project database ("Q80_" + name).
QString dockingSourceName(const QString& database)
{
    return database.startsWith(QStringLiteral("Q80_")) ? database.mid(4) : database;
}

class DockingOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        app::AppState& s = project.state();
        QString source;
        QString server;
        {
            docking::ui::frmDoc picker(docking::ui::frmDoc::Docking{}, s, project.database(), &shell);
            picker.DisplayModal();
            source = picker.GetDocName();
            server = picker.chosenServer();
        }
        if (!source.isEmpty())
            runMenu(shell, project, source, server);
        mdlChgSQL::HaitaUnlock90(s, source, project.database());
    }

private:
    // The docking menu over the chosen source; the option snapshot is read
    // again after a run (TYPE_COEXIST may have become 0) and the shell's
    // type entries follow it.
    static void runMenu(MDI_data_main& shell, app::OpenProject& project, const QString& source, const QString& server)
    {
        std::unique_ptr<platform::db::Connection> src;
        try {
            src = mdlChgSQL::OpenOtherDatabase(project.state(), server, source);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), platform::mb::Exclamation, QStringLiteral("確認"));
            return;
        }
        bool docked = false;
        {
            // The fittings and timber parts dock through their own steps.
            docking::FittingsTimberDocking other;
            docking::ui::Frm_Dokkingu menu(project.connection(), source, dockingSourceName(source), *src,
                                           project.options(), &other, &shell);
            // The part names of the mismatch dialog fall back on the name master.
            if (project.connections().open(project.state(), modDBCommon::Shared::MeishoMst))
                menu.setNameMaster(project.connections().get(modDBCommon::Shared::MeishoMst));
            docked = menu.exec() == QDialog::Accepted && menu.outcome().ok;
        }
        src.reset();
        if (docked) {
            project.loadOptions();
            shell.applyProjectOptions();
        }
    }
};

} // namespace

std::unique_ptr<shell::ScreenOpener> dockingOpener()
{
    return std::make_unique<DockingOpener>();
}

} // namespace wiring
