/*
 * Joins the manager window, the shell and the screens into one program. The constructor fills the
 * shell's registry with openers for its commands; makeManager then builds the manager window and
 * hands it the file readers, writers and editors. Requests from the shell travel back to that
 * window through link_. Master windows built here are local objects run modally, so such a call
 * returns after its window has closed. The parts are members passed around by address, so Program
 * has to outlive the shell and the manager that use them.
 */
#include "main/program.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "app/serverconn.h"
#include "app/schema/databases.h"
#include "main/buisum_screens.h"
#include "main/docking_screens.h"
#include "main/kamsum_screens.h"
#include "summaries/by_part_editor/ui/frm_opt_buisum_inpmode.h"
#include "main/error_list_screens.h"
#include "finishlist/ui/library_open.h"
#include "main/finishlist_screens.h"
#include "main/fittings_command_screens.h"
#include "main/master_screens.h"
#include "main/outline_screens.h"
#include "main/overview_screens.h"
#include "main/type_screens.h"
#include "main/room_list_screens.h"
#include "main/takeoff_aids.h"
#include "masters/ui/frm_opt_code.h"
#include "masters/ui/gakushu_master.h"
#include "masters/ui/kamoku_com.h"
#include "masters/ui/kankyo_set.h"
#include "masters/ui/opt_switch_dialogs.h"
#include "masters/ui/saimoku_set.h"
#include "reports/name_master_list.h"
#include "masters/ui/small_master_forms.h"
#include "platform/messages.h"
#include "projects/manager.h"
#include "projects/project_files.h"
#include "projects/ui/frm_mst_edit.h"
#include "projects/ui/s_menu.h"
#include "takeoff/roomcalc/siryo.h"
#include "takeoff/cadlink/cad_files.h"
#include "main/cad_screens.h"
#include "main/conditions_screens.h"
#include "main/fittings_screens.h"
#include "main/timber_screens.h"

#include <QApplication>

namespace wiring {

// The link works with or without a manager window: manager_ is null until makeManager sets it and
// again once Program is being destroyed, so each method tests it first.
void ManagerWindowLink::refreshList()
{
    if (manager_)
        manager_->manager().refreshList();
}

void ManagerWindowLink::showManager(const QString& projectName)
{
    if (manager_)
        manager_->returnFromShell(projects::databaseOf(projectName));
}

// With a manager window, the program ends by closing that window, which goes through its close
// handling. Without one the application is told to quit directly.
void ManagerWindowLink::endProgram()
{
    if (manager_)
        manager_->close();
    else
        QApplication::quit();
}

void ManagerWindowLink::addRecent(const QString& projectName)
{
    // The entry is saved even when there is no manager window; the window, if present, then
    // rebuilds its recent items from what was saved. That is why saving comes first.
    projects::AppSaveRecent(projectName.trimmed(), projectName);
    if (manager_)
        manager_->AppSetRecent();
}

void TakeoffSteps::loadTakeoffSettings(app::OpenProject& project)
{
    platform::db::Connection* c = project.project();
    // Without a project connection the options keep the values they had.
    if (!c)
        return;
    project.options().kobaiKeta = D9_Cal::Read_KobaiKeta(*c);
    // An error text from the formula setup is shown through the callback in a message box; it does
    // not come back to the caller of this method.
    D9_Cal::Init_JidoEnzanSiki(*c, QString::fromUtf16(schema::kBasicInfoDatabase),
                               [](const QString& error) { platform::msgBox(error, platform::mb::Critical); });
}

bool TakeoffSteps::cadInstalled()
{
    return takeoff::cadlink::cadInstalled();
}

void TakeoffSteps::keisanMain(MDI_data_main& shell, app::OpenProject& project, int mode)
{
    // Mode 1 skips the checks; 0, 2 or any other value runs them.
    calc_.keisan(shell, project, mode == 1 ? calc::CalcChecks::Skip : calc::CalcChecks::Run);
}

void MasterEditorScreens::showSmallMaster(projects::SmallMaster which, QWidget* parent)
{
    // Each case has to fill form, because it is dereferenced straight after the switch. A new
    // SmallMaster value therefore needs a case of its own here.
    std::unique_ptr<SmallMasterForm> form;
    switch (which) {
    case projects::SmallMaster::Tani: form = std::make_unique<Frm_Tani_Mst>(s_, parent); break;
    case projects::SmallMaster::Yoto: form = std::make_unique<Frm_Yoto_Mst>(s_, parent); break;
    case projects::SmallMaster::Kozo: form = std::make_unique<Frm_Kozo_Mst>(s_, parent); break;
    }
    form->showModal();
}

void MasterEditorScreens::showNameMaster(QWidget* parent)
{
    name_master window(s_, parent);
    // This object is also the reference chooser: when the window wants a reference database, the
    // request ends in chooseReference below. Chooser and printer are set before the window runs,
    // as showModal does not return until it is closed.
    window.setReferenceChooser(this);
    window.setPrinter(&namePrint_);
    // A window that did not open its data is dropped without being shown.
    if (window.isOpen())
        window.showModal();
}

void MasterEditorScreens::showSaimoku(QWidget* parent)
{
    // The system connection is dereferenced here, so it must be open before this method is called.
    // The same holds for the settings windows below that take it.
    Saimoku_Set w(s_, *s_.cnSystem, mdlChgSQL::kSysFile, parent);
    w.showModal();
}

namespace {

// The name master of the master environment, null when it cannot be
// reached (the settings windows then show no names).
std::unique_ptr<platform::db::Connection> environmentNameMaster(app::AppState& s)
{
    try {
        return modMeisho::MeiM_Connect(s, s.serverName);
    } catch (const platform::Error&) {
        return nullptr;
    }
}

} // namespace

// Runs one settings window per call. Where a window uses a connection or a chooser made here, that
// object is declared before the window: locals are destroyed in reverse order, so the window goes
// first and its raw pointer stays valid for its whole life.
void MasterEditorScreens::showSettings(projects::SettingsWindow which, QWidget* parent)
{
    switch (which) {
    case projects::SettingsWindow::CodeSettings: {
        auto master = environmentNameMaster(s_);
        // The name master may be null here, when it could not be reached; the window still opens.
        Frm_Opt_Code w(s_, *s_.cnSystem, nullptr, master.get(), mdlChgSQL::kSysFile, nullptr, parent);
        w.showModal();
        break;
    }
    case projects::SettingsWindow::NameMasterSettings: {
        Frm_Opt_NMst w(s_, parent);
        w.showModal();
        break;
    }
    case projects::SettingsWindow::ErrorDisplay: {
        Frm_Opt_ErrSListDsp w(s_, *s_.cnSystem, mdlChgSQL::kSysFile, parent);
        w.showModal();
        break;
    }
    case projects::SettingsWindow::FormulaInputMode: {
        summaries::by_part_editor::ui::Frm_Opt_BuiSumInpMode w(s_, *s_.cnSystem, mdlChgSQL::kSysFile, parent);
        w.showModal();
        break;
    }
    case projects::SettingsWindow::KamokuSet: {
        std::unique_ptr<platform::db::Connection> settings;
        try {
            settings = s_.openDatabase(mdlChgSQL::kKamokuSetDB);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), platform::mb::OKOnly, QStringLiteral("確認"));
            // No window opens on this path to give the lock row back, so it is released here
            // before returning. Without this the row would stay behind after the failed open.
            mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::KamokuSet, mdlChgSQL::kKamokuSetDB);
            return;
        }
        auto master = environmentNameMaster(s_);
        Kamoku_Com w(s_, *settings, nullptr, master.get(), mdlChgSQL::kKamokuSetDB, nullptr, parent);
        w.showModal();
        break;
    }
    case projects::SettingsWindow::Gakushu: {
        Gakushu_master w(s_, *s_.cnSystem, parent);
        w.showModal();
        break;
    }
    case projects::SettingsWindow::MasterEnvironment: {
        // The window gets the address of this object, so it must stay in scope until showModal has
        // returned.
        KankyoChoosers choosers(s_);
        kankyo_set w(s_, *s_.cnSystem, mdlChgSQL::kSysFile, nullptr, &choosers, parent);
        w.showModal();
        break;
    }
    case projects::SettingsWindow::Conditions:
        showConditionsDefaults(s_, parent);
        break;
    case projects::SettingsWindow::Loss:
        showLossDefaults(s_, parent);
        break;
    }
}
void MasterEditorScreens::showFinishListFile(QWidget* parent)
{
    finishlist::ui::OpenLibraryMaintenance(s_, parent, pickers_, &libraryPrint_);
}
// The wiring qualifier is needed: inside the class the plain name finds this one-parameter member,
// which hides the free function of the same name, and the call would not compile. The memory
// formula and elevation methods below depend on it in the same way.
void MasterEditorScreens::showAutoFormulaDefaults(QWidget* parent) { wiring::showAutoFormulaDefaults(s_, parent); }
void MasterEditorScreens::showMemoryFormulaDefaults(QWidget* parent) { wiring::showMemoryFormulaDefaults(s_, parent); }
void MasterEditorScreens::showTateguKanren(QWidget* parent) { wiring::showTateguKanrenMaster(s_, parent, pickers_); }

void MasterEditorScreens::showElevationMaster(QWidget* parent) { wiring::showElevationMaster(s_, parent, pickers_); }

// Runs the list in its reference mode and reads the choice after the modal call, while the list
// object still exists.
QString MasterEditorScreens::chooseReference(QWidget* parent)
{
    name_master_list list(s_, name_master_list::Mode::Reference, parent);
    list.showModal();
    return list.chosenDatabase();
}

// The opener receives the addresses of the registry, link, steps and pickers, not their contents.
// The commands registered in the body below therefore still reach the shells it opens later.
Program::Program(app::AppState& s)
    : s_(s), masterEditors_(s), pickers_(s), opener_(s, shell::ShellLinks{&screens_, &link_, &steps_, &pickers_})
{
    // Databases recorded as attached (the default masters in their share
    // folders among them) open where they are recorded from the login window
    // on: taking over a login a killed program left and the lock clearer of
    // that window open the name master before the sign-in completes.
    projects::InstallAttachedDatabases(s_);
    // Handed over before any editor can run, since the finish-list, fittings and elevation editors
    // pass this pointer on when they open.
    masterEditors_.setPickers(&pickers_.desk());
    screens_.set(shell::Cmd::NameAdd, pickers_.nameAddOpener());
    screens_.set(shell::Cmd::Dokkingu, dockingOpener());
    screens_.set(shell::Cmd::Keisan, calc_.keisanOpener());
    screens_.set(shell::Cmd::Check, calc_.checkOpener());
    screens_.set(shell::Cmd::CalcSum, calc_.calcSumOpener());
    screens_.set(shell::Cmd::CalcKamSum, calc_.calcKamSumOpener());
    screens_.set(shell::Cmd::BuiSum, buiSumOpener(calc_, &pickers_.desk(), &pickers_.desk()));
    screens_.set(shell::Cmd::D9ZSuuInp, buiSumInputModeOpener());
    screens_.set(shell::Cmd::KamSum, kamSumOpener(calc_, &pickers_.desk()));
    screens_.set(shell::Cmd::Saimoku, saimokuOpener());
    screens_.set(shell::Cmd::OpCdSet, codeSettingsOpener());
    screens_.set(shell::Cmd::OptErrorList, errorDisplayOpener());
    screens_.set(shell::Cmd::KamokuSSet, kamokuSetOpener());
    screens_.set(shell::Cmd::KankyoSet, kankyoSetOpener());
    screens_.set(shell::Cmd::CalJ, conditionsOpener());
    RegisterTimberScreens(screens_, &pickers_.desk(), &pickers_.desk());
    RegisterFittingsScreens(screens_, &pickers_.desk(), &pickers_.desk());
    RegisterOutlineScreens(screens_, &pickers_.desk());
    screens_.set(shell::Cmd::SiageHyo, finishListOpener(&pickers_.desk(), &pickers_.desk()));
    screens_.set(shell::Cmd::SiageTable, overviewOpener(&pickers_.desk()));
    // Filled in by roomListOpener through its address. The calculation, error list, type take-off,
    // code search and symbol replacement take the pointer by value, so their lines must stay below
    // that call; moved above it, they would receive null.
    TakeoffScreenSource* takeoffScreens = nullptr;
    screens_.set(shell::Cmd::SiageHiroi, roomListOpener(&pickers_.desk(), &takeoffScreens, &pickers_.desk()));
    calc_.setTakeoffScreens(takeoffScreens);
    screens_.set(shell::Cmd::ErrorList, errorListOpener(&pickers_.desk(), takeoffScreens, &pickers_.desk()));
    screens_.set(shell::Cmd::TypeHiroi, typeTakeoffOpener(takeoffScreens, &pickers_.desk()));
    RegisterCadScreens(screens_, cadStarter_);
    screens_.set(shell::Cmd::OptOutKEdit, autoFormulaEditOpener());
    screens_.set(shell::Cmd::MemoryMst, memoryFormulaEditOpener());
    screens_.set(shell::Cmd::ShiageCdSearch, codeSearchOpener(takeoffScreens));
    screens_.set(shell::Cmd::TateguAllDelete, surroundingsDeleteOpener());
    screens_.set(shell::Cmd::KdTategu, kdFittingsOpener());
    screens_.set(shell::Cmd::TateguExcel, workbookFittingsOpener());
    screens_.set(shell::Cmd::TateguAllReplace, symbolReplaceOpener(takeoffScreens));
    screens_.set(shell::Cmd::Print, print_.printOpener());
    // The calculation gets the same print screens as the print command, so both use one report
    // table and one print-screen lock.
    calc_.setPrintScreens(&print_);
    // ﾏｽﾀｰ: the masters' maintenance the manager opens, under the same locks.
    const std::pair<shell::Cmd, projects::SmallMaster> smallMasters[] = {{shell::Cmd::TaniMst, projects::SmallMaster::Tani},
                                                                         {shell::Cmd::YotoMst, projects::SmallMaster::Yoto},
                                                                         {shell::Cmd::KozoMst, projects::SmallMaster::Kozo}};
    for (const auto& [cmd, which] : smallMasters)
        screens_.set(cmd, masterMaintenanceOpener([this, which = which](MDI_data_main& shell, app::OpenProject& project) {
                         projects::OpenSmallMaster(project.state(), masterEditors_, which, &shell);
                     }));
    screens_.set(shell::Cmd::SiageListMst, masterMaintenanceOpener([this](MDI_data_main& shell, app::OpenProject&) {
                     masterEditors_.showFinishListFile(&shell);
                 }));
}

Program::~Program()
{
    // A shell still open goes with the program whose links it holds.
    delete opener_.shell();
    // Cleared after the shell is gone and before the members are destroyed, so the link does not
    // keep a pointer to a manager window that no longer exists.
    link_.setManager(nullptr);
}

// Program keeps ownership and the caller gets a plain pointer that it must not delete. A second
// call would destroy the earlier window and make pointers to it stale.
s_menu* Program::makeManager()
{
    manager_ = std::make_unique<s_menu>(s_);
    // From here on, requests that come through the link reach this window.
    link_.setManager(manager_.get());
    opener_.setManagerWindow(manager_.get());
    manager_->setOpener(&opener_);
    manager_->setFileLayer(&files_);
    manager_->setMasterEditors(&masterEditors_);
    manager_->setV2Writer(&v2Files_);
    manager_->setV2Reader(&v2Input_);
    // One object serves as both the optical-reader and the Ver.1 reader, just as v2Input_ reads
    // both projects and masters.
    manager_->setOcrReader(&ocrInput_);
    manager_->setV1Reader(&ocrInput_);
    manager_->setV2MasterReader(&v2Input_);
    manager_->setStdCsvWriter(&stdCsvFiles_);
    manager_->setStdCsvMasters(&stdCsvMasters_);
    manager_->setTrelvanExport(&trelvan_);
    manager_->setCsvExport(&csv_);
    manager_->setSekisanMessage(&sekisan_);
    manager_->setVantorixImport(&vantorix_);
    manager_->setJxTransfer(&jx_);
    // The window is set first, so this object already knows it when the manager receives it.
    older_.setWindow(manager_.get());
    manager_->setOlderVersions(&older_);
    // The manager object inside the window is given the window itself as the target for list
    // refreshes, which closes the loop started by refreshList in the link.
    manager_->manager().setListRefresh(manager_.get());
    return manager_.get();
}

} // namespace wiring
