#include "main/conditions_screens.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "app/shared_connections.h"
#include "common/ui/pickers.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/conditions/ui/frm_opt_output.h"
#include "reports/name_master_list.h"
#include "shell/ui/mdi_data_main.h"

namespace wiring {

namespace {

// The floating windows the shell hides while the dialog is open.
const char* const kFloating[] = {"Frm_ShiageCdSearch", "Frm_ShiageCdSearchRet", "Frm_TateguAllReplace",
                                 "Frm_TateguAllReplace2"};

class ConditionsOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        app::AppState& s = project.state();
        platform::db::Connection* c = project.project();
        platform::db::Connection* names = nullptr;
        if (c && project.connections().open(s, modDBCommon::Shared::MeishoMst))
            names = project.connections().get(modDBCommon::Shared::MeishoMst);
        if (c && names) {
            Frm_Opt_Output::Opening o{s, conditions::Mode::Project, *c, names, project.database(), &project, &shell};
            Frm_Opt_Output::Display(o, &shell);
        } else {
            // The connection's own box has been shown; nothing opens.
            mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::JokenSet, project.database());
        }
        shell.applyProjectOptions();
        int unused = 0;
        for (const char* f : kFloating)
            func::CtlLoadedForm(project.toolWindows(), QLatin1String(f), nullptr, func::FormAction::Show, QString(), unused);
    }
};

} // namespace

std::unique_ptr<shell::ScreenOpener> conditionsOpener() { return std::make_unique<ConditionsOpener>(); }

void showConditionsDefaults(app::AppState& s, QWidget* parent)
{
    std::unique_ptr<platform::db::Connection> names;
    try {
        if (!s.cnSystem)
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("基本情報データベースが開いていません。"));
        names = modMeisho::MeiM_Connect(s, s.serverName);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::JokenSet, mdlChgSQL::kSysFile);
        return;
    }
    Frm_Opt_Output::Opening o{s, conditions::Mode::Defaults, *s.cnSystem, names.get(), mdlChgSQL::kSysFile};
    Frm_Opt_Output::Display(o, parent);
}

} // namespace wiring
