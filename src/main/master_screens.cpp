/*
 * Supplies the shell's settings and master commands as ScreenOpeners, together with the list
 * prints and choosers that some master windows call back into. A ProjectSettingsOpener runs its
 * function only when the project has a database connection, whereas a FunctionOpener passes shell
 * and project on unchecked. The settings windows are local objects run with showModal, so what
 * they borrow has to last only until that call returns.
 */
#include "main/master_screens.h"

#include "app/open_project.h"
#include "app/schema/databases.h"
#include "app/shared_connections.h"
#include "platform/error.h"
#include "finishlist/library.h"
#include "masters/ui/frm_opt_code.h"
#include "masters/ui/kamoku_com.h"
#include "masters/ui/kankyo_set.h"
#include "masters/ui/opt_switch_dialogs.h"
#include "masters/ui/saimoku_set.h"
#include "projects/ui/frm_mst_edit.h"
#include "projects/ui/frm_tat_in.h"
#include "reports/name_master_list.h"
#include "reports/ui/data_slist_print.h"
#include "shell/ui/mdi_data_main.h"

namespace wiring {

namespace {

// A settings command of the shell: the window over the open project's
// database, shown modally over the shell.
using ShowSettings = void (*)(MDI_data_main& shell, app::OpenProject& project, platform::db::Connection& c);

// Holds a plain function pointer, so the lambdas given to it cannot capture; what a window needs
// must come from shell, project or c.
class ProjectSettingsOpener : public shell::ScreenOpener {
public:
    explicit ProjectSettingsOpener(ShowSettings show) : show_(show) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        // Without a project database the command ends silently and no window appears.
        if (platform::db::Connection* c = project.project())
            show_(shell, project, *c);
    }

private:
    ShowSettings show_;
};

// The open project's name master, null when it cannot be opened (its
// message was shown).
platform::db::Connection* projectNameMaster(app::OpenProject& project)
{
    // get is asked only after open has succeeded. The connection stays with project.connections();
    // callers must not delete it.
    if (project.connections().open(project.state(), modDBCommon::Shared::MeishoMst))
        return project.connections().get(modDBCommon::Shared::MeishoMst);
    return nullptr;
}

} // namespace

// The run context is local and carries only the services, so it must not be kept beyond this call.
// The parent widget is not used.
void NameListPrint::MeiM_Print(const QStringList& fields, QWidget*)
{
    mdlACT::RunContext ctx;
    ctx.services = &services_;
    modMeisho::MeiM_Print(ctx, s_, fields);
}

void LibraryPrint::printLibrary(finishlist::Library& library, QWidget* parent)
{
    // The cost-item symbols of the signed-in server; without them the print
    // says it cannot open the database.
    std::unique_ptr<platform::db::Connection> symbols;
    // openDatabase may be unset, and opening may throw; either way symbols stays null and the
    // dialog is still shown.
    if (s_.openDatabase) {
        try {
            symbols = s_.openDatabase(QString::fromUtf16(schema::kCostItemSymbols));
        } catch (const platform::Error&) {
        }
    }
    // Sources only borrows: the lines and masters belong to library, the symbols connection to
    // this function. symbols is declared before the dialog and so is destroyed after it.
    const PrintSaglstf::Sources sources{&library.lines(), library.nameMaster(), library.unitMaster(), symbols.get()};
    Data_SList_Print dialog(s_.serverName, sources, s_.cnSystem, services_, parent);
    dialog.showModal();
}

std::unique_ptr<shell::ScreenOpener> saimokuOpener()
{
    return std::make_unique<ProjectSettingsOpener>([](MDI_data_main& shell, app::OpenProject& project, platform::db::Connection& c) {
        Saimoku_Set w(project.state(), c, project.database(), &shell);
        w.showModal();
    });
}

std::unique_ptr<shell::ScreenOpener> codeSettingsOpener()
{
    return std::make_unique<ProjectSettingsOpener>([](MDI_data_main& shell, app::OpenProject& project, platform::db::Connection& c) {
        app::AppState& s = project.state();
        // c goes in twice, as reference and as pointer. The name master may be null here, and the
        // window is opened all the same. The options are passed by address, not as a copy, so they
        // are the open project's own.
        Frm_Opt_Code w(s, c, &c, projectNameMaster(project), project.database(), &project.options(), &shell);
        w.showModal();
    });
}

std::unique_ptr<shell::ScreenOpener> errorDisplayOpener()
{
    return std::make_unique<ProjectSettingsOpener>([](MDI_data_main& shell, app::OpenProject& project, platform::db::Connection& c) {
        Frm_Opt_ErrSListDsp w(project.state(), c, project.database(), &shell);
        w.showModal();
    });
}

namespace {

// Takes a std::function, so unlike ProjectSettingsOpener it can carry captured state. It must not
// be empty: calling an empty one throws std::bad_function_call.
class FunctionOpener : public shell::ScreenOpener {
public:
    explicit FunctionOpener(std::function<void(MDI_data_main&, app::OpenProject&)> show) : show_(std::move(show)) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override { show_(shell, project); }

private:
    std::function<void(MDI_data_main&, app::OpenProject&)> show_;
};

} // namespace

// Whatever show captures by reference must outlive the returned opener, since it is called each
// time the command opens.
std::unique_ptr<shell::ScreenOpener> masterMaintenanceOpener(std::function<void(MDI_data_main&, app::OpenProject&)> show)
{
    return std::make_unique<FunctionOpener>(std::move(show));
}

std::unique_ptr<shell::ScreenOpener> kamokuSetOpener()
{
    return std::make_unique<ProjectSettingsOpener>([](MDI_data_main& shell, app::OpenProject& project, platform::db::Connection& c) {
        app::AppState& s = project.state();
        // As with the code settings, a null name master does not stop the window, and the options
        // are the project's own object.
        Kamoku_Com w(s, c, &c, projectNameMaster(project), project.database(), &project.options(), &shell);
        w.showModal();
    });
}

// The kind returned is the answer of Display, which may differ from the kind asked for. Server and
// file are read after Display, while the chooser that holds them still exists.
MstKankyo::Choosers::NameMaster KankyoChoosers::chooseNameMaster(int kind, const QString& server, QWidget* parent)
{
    frmTatIn chooser(s_, parent);
    NameMaster out;
    out.kind = chooser.Display(kind, server);
    out.server = chooser.server();
    out.file = chooser.selMstFile();
    return out;
}

QString KankyoChoosers::chooseFinishList(QWidget* parent)
{
    name_master_list list(s_, name_master_list::Mode::List, parent);
    // The result is taken after the modal run and returned by value, because the list window ends
    // with this function.
    list.showModal();
    return list.result();
}

std::unique_ptr<shell::ScreenOpener> kankyoSetOpener()
{
    return std::make_unique<ProjectSettingsOpener>([](MDI_data_main& shell, app::OpenProject& project, platform::db::Connection& c) {
        app::AppState& s = project.state();
        // Declared before the window, which gets its address, so that it is destroyed after it.
        KankyoChoosers choosers(s);
        kankyo_set w(s, c, project.database(), &project, &choosers, &shell);
        w.showModal();
    });
}

} // namespace wiring
