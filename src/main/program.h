#pragma once
// The one place that knows every area: the program's parts made once and
// connected here. The lower layers declare what they need as small
// interfaces (shell::ManagerLink, shell::ProjectSteps, shell::ScreenRegistry,
// projects::ProjectOpener, projects::FileLayer, projects::MasterEditors); this file implements the
// ones that need an upper layer and hands each layer its parts.
//
// main.cpp makes one Program after the sign-in's hand-over; the tests make
// their own over a test installation and open projects through the same
// opener.
#include "app/appstate.h"
#include "exchange/older/ui/older_dialogs.h"
#include "exchange/outside/jx/ui/frm_load_file.h"
#include "exchange/outside/ui/frm_sekisan_message.h"
#include "exchange/outside/ui/vantorix_screens.h"
#include "main/calc_commands.h"
#include "main/export_screens.h"
#include "platform/process_start.h"
#include "main/master_screens.h"
#include "main/picker_screens.h"
#include "main/print_screens.h"
#include "main/ocr_input_files.h"
#include "main/v2_output_files.h"
#include "masters/ui/name_master.h"
#include "projects/commands.h"
#include "projects/manager.h"
#include "reports/ui/report_services.h"
#include "shell/shell_links.h"
#include "shell/ui/mdi_data_main.h"
#include "shell/ui/project_opener.h"

#include <memory>

class s_menu;

namespace wiring {

// The project manager window seen from the shell.
class ManagerWindowLink : public shell::ManagerLink {
public:
    void setManager(s_menu* manager) { manager_ = manager; }
    void refreshList() override;
    void showManager(const QString& projectName) override;
    void endProgram() override;
    void addRecent(const QString& projectName) override;

private:
    s_menu* manager_ = nullptr;
};

// The steps of the open that belong to the take-off: the project's roof-slope
// decimals into its options and its automatic formulas filled from the
// basic-information database when it has none.
class TakeoffSteps : public shell::ProjectSteps {
public:
    explicit TakeoffSteps(CalcCommands& calc) : calc_(calc) {}
    void loadTakeoffSettings(app::OpenProject& project) override;
    // Ctrl+Alt+K: the calculation without checks.
    bool hasCalculation() const override { return true; }
    void keisanMain(MDI_data_main& shell, app::OpenProject& project, shell::CalcChecks checks) override;
    // A CAD program is set or installed on this machine.
    bool cadInstalled() override;

private:
    CalcCommands& calc_;
};

// The master editors of the manager's maintenance menu; the name-master
// maintenance chooses its reference master through the master choice and
// prints its name list through the program's report services.
class MasterEditorScreens : public projects::MasterEditors, public ReferenceChooser {
public:
    explicit MasterEditorScreens(app::AppState& s) : s_(s) {}
    // The name pickers the finish-list file's maintenance opens.
    void setPickers(pickers::PickerCalls* p) { pickers_ = p; }
    reports_ui::QtReportServices& reportServices() { return reportServices_; }
    NameListPrint& nameListPrint() { return namePrint_; }
    void showSmallMaster(projects::SmallMaster which, QWidget* parent) override;
    void showNameMaster(QWidget* parent) override;
    void showSaimoku(QWidget* parent) override;
    void showSettings(projects::SettingsWindow which, QWidget* parent) override;
    void showFinishListFile(QWidget* parent) override;
    void showAutoFormulaDefaults(QWidget* parent) override;
    void showMemoryFormulaDefaults(QWidget* parent) override;
    void showTateguKanren(QWidget* parent) override;
    void showElevationMaster(QWidget* parent) override;
    QString chooseReference(QWidget* parent) override;

private:
    app::AppState& s_;
    reports_ui::QtReportServices reportServices_;
    NameListPrint namePrint_{s_, reportServices_};
    LibraryPrint libraryPrint_{s_, reportServices_};
    pickers::PickerCalls* pickers_ = nullptr;
};

class Program {
public:
    explicit Program(app::AppState& s);
    ~Program();

    // The screens of the shell's commands, handed to every shell.
    shell::ScreenRegistry& screens() { return screens_; }
    // The open of a project into a shell (the manager's open commands).
    shell::ShellOpener& opener() { return opener_; }
    ManagerWindowLink& managerLink() { return link_; }
    // The calculation and check commands (registered for 計算 and ﾁｪｯｸ).
    CalcCommands& calcCommands() { return calc_; }
    // The name pickers and the name-addition screen.
    PickerScreens& pickers() { return pickers_; }
    // The manager's master editors and settings windows.
    MasterEditorScreens& masterEditors() { return masterEditors_; }
    // The report output screen and the report table.
    PrintScreens& printScreens() { return print_; }

    // The project manager made at the hand-over with its opener, file
    // layer and list link. Null until then.
    s_menu* makeManager();
    s_menu* manager() const { return manager_.get(); }

private:
    app::AppState& s_;
    shell::ScreenRegistry screens_;
    CalcCommands calc_;
    TakeoffSteps steps_{calc_};
    ManagerWindowLink link_;
    projects::ProjectFileLayer files_;
    MasterEditorScreens masterEditors_;
    V2OutputFiles v2Files_;
    V2InputFiles v2Input_;
    OcrInputFiles ocrInput_;
    StdCsvFiles stdCsvFiles_;
    StdCsvMasters stdCsvMasters_{s_};
    TrelvanExportScreens trelvan_{s_};
    PickerScreens pickers_;
    PrintScreens print_{s_};
    CsvExportScreens csv_{s_, print_};
    exchange::outside::ui::SekisanMessageScreens sekisan_{s_, &pickers_.desk()};
    exchange::outside::ui::VantorixImportScreens vantorix_{s_};
    exchange::jx::ui::JxTransferScreens jx_{s_, &pickers_.desk()};
    modVer3Conv::ui::OlderVersionScreens older_{s_};
    shell::ShellOpener opener_;
    std::unique_ptr<s_menu> manager_;
    // CAD and digitiser link: the start of the outside programs.
    platform::DetachedStarter cadStarter_;
};

} // namespace wiring
