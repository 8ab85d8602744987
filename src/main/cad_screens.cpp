#include "main/cad_screens.h"

#include "app/open_project.h"
#include "app/shared_connections.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/cadlink/cad_files.h"
#include "takeoff/cadlink/cad_master.h"
#include "takeoff/cadlink/cad_start.h"
#include "takeoff/ui/frm_digitaiza.h"

#include <QWidget>

namespace wiring {

namespace mb = platform::mb;
using modDBCommon::Shared;

namespace {

// The finish-code search and fitting replace windows are hidden while the
// command runs and shown again afterwards.
class HiddenTools {
public:
    explicit HiddenTools(app::OpenProject& project)
    {
        for (const char* n : {"Frm_ShiageCdSearch", "Frm_ShiageCdSearchRet", "Frm_TateguAllReplace", "Frm_TateguAllReplace2"})
            if (auto* w = qobject_cast<QWidget*>(project.toolWindows().find(QLatin1String(n))); w && w->isVisible()) {
                w->hide();
                hidden_ << w;
            }
    }
    ~HiddenTools()
    {
        for (QWidget* w : hidden_)
            if (w)
                w->show();
    }

private:
    QList<QPointer<QWidget>> hidden_;
};

class MasterOpener : public shell::ScreenOpener {
public:
    MasterOpener(CadMasterMode mode, platform::ProgramStarter& starter) : mode_(mode), starter_(starter) {}
    void open(MDI_data_main&, app::OpenProject& project) override
    {
        if (mode_ == CadMasterMode::Report) {
            HiddenTools hide(project);
            CadMasterOut(project, mode_, starter_);
        } else {
            CadMasterOut(project, mode_, starter_);
        }
    }

private:
    CadMasterMode mode_;
    platform::ProgramStarter& starter_;
};

class DigitiserOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        platform::db::Connection* c = project.project();
        if (!c)
            return;
        HiddenTools hide(project);
        takeoff::ui::Frm_Digitaiza screen(*c, takeoff::cadlink::drawingFolder(project.state(), project.name()), project.state().loginName, nullptr,
                                          &shell);
        screen.exec();
    }
};

} // namespace

bool CadMasterOut(app::OpenProject& project, CadMasterMode mode, platform::ProgramStarter& starter)
{
    app::AppState& s = project.state();
    platform::db::Connection* db = project.project();
    if (!db)
        return false;
    const QString folder = takeoff::cadlink::drawingFolder(s, project.name());
    if (!takeoff::cadlink::makeDrawingFolder(s, project.name())) {
        platform::msgBox(QStringLiteral("図面フォルダを作成できません。\r\n") + platform::paths::shown(folder, true), mb::Critical);
        return false;
    }
    try {
        project.connections().open(s, Shared::TaniMst);
        project.connections().open(s, Shared::MeishoMst);
        const Digitaiza::MasterSources sources{*db, project.connections().get(Shared::TaniMst),
                                               project.connections().get(Shared::MeishoMst)};
        const Digitaiza::MasterContext context{project.name(), s.serverName, s.serverDrive, project.options().kaibetuSiji,
                                               takeoff::cadlink::plainCadInstalled()};
        const std::optional<QStringList> records = Digitaiza::CadMst_Records(sources, context);
        if (!records) {
            platform::msgBox(Digitaiza::typeCoexistMissingMessage(), mb::Exclamation);
            return false;
        }
        const QString file = folder + QStringLiteral("/TEVMst.DAT");
        if (!Digitaiza::writeMasterFile(file, *records)) {
            platform::msgBox(platform::paths::shown(file) + QStringLiteral(" に書き込めません。"), mb::Critical);
            return false;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return false;
    }
    if (mode == CadMasterMode::Report)
        platform::msgBox(QStringLiteral("仕上ﾘｽﾄ、建具を出力しました。"), mb::Information);
    else
        takeoff::cadlink::StartDrawing(starter, {project.name(), folder});
    return true;
}

bool CadMasterList(app::OpenProject& project)
{
    platform::DetachedStarter none; // a report starts nothing
    HiddenTools hide(project);
    return CadMasterOut(project, CadMasterMode::Report, none);
}

void RegisterCadScreens(shell::ScreenRegistry& screens, platform::ProgramStarter& starter)
{
    screens.set(shell::Cmd::Digitaiza, std::make_unique<MasterOpener>(CadMasterMode::StartCad, starter));
    screens.set(shell::Cmd::ShiageList, std::make_unique<MasterOpener>(CadMasterMode::Report, starter));
    screens.set(shell::Cmd::DigitaizaIn, std::make_unique<DigitiserOpener>());
}

} // namespace wiring
