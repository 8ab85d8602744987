#pragma once
// The shell's commands that open the master settings windows, registered by
// the program in its screen registry. The shell has taken the command's
// lock row before; each window gives back exactly that row.
#include "app/appstate.h"
#include "finishlist/ui/data_sl.h"
#include "masters/settings/kankyo_set.h"
#include "masters/ui/name_master.h"
#include "reports/runtime/runtime.h"
#include "shell/shell_links.h"

#include <functional>
#include <memory>

namespace wiring {

// "細目設定(&E)...": the detail-item code settings of the open project.
std::unique_ptr<shell::ScreenOpener> saimokuOpener();
// "ｺｰﾄﾞ設定(&B)...": the code settings of the open project (lock "14").
std::unique_ptr<shell::ScreenOpener> codeSettingsOpener();
// "ｴﾗｰ表示設定(&H)...": the error display switch of the open project ("14").
std::unique_ptr<shell::ScreenOpener> errorDisplayOpener();
// "科目設定(&C)...": the open project's default cost items ("05").
std::unique_ptr<shell::ScreenOpener> kamokuSetOpener();
// "ﾏｽﾀｰ環境設定(&A)...": the open project's master environment ("51"),
// switching the project's masters when saved.
std::unique_ptr<shell::ScreenOpener> kankyoSetOpener();
// An item of the shell's ﾏｽﾀｰ menu: the maintenance `show` opens.
std::unique_ptr<shell::ScreenOpener> masterMaintenanceOpener(std::function<void(MDI_data_main&, app::OpenProject&)> show);

// The choosers of the master environment's boxes: `frmTatIn` in its
// name-master modes and `name_master_list` over the finish-list files.
class KankyoChoosers : public MstKankyo::Choosers {
public:
    explicit KankyoChoosers(app::AppState& s) : s_(s) {}
    NameMaster chooseNameMaster(int kind, const QString& server, QWidget* parent) override;
    QString chooseFinishList(QWidget* parent) override;

private:
    app::AppState& s_;
};

// The name-master list of the maintenance window through the report
// runtime: each print is one run on the program's report services (its
// preview and printer).
class NameListPrint : public NameListPrinter {
public:
    NameListPrint(app::AppState& s, mdlACT::ReportServices& services) : s_(s), services_(services) {}
    void MeiM_Print(const QStringList& fields, QWidget* parent) override;

private:
    app::AppState& s_;
    mdlACT::ReportServices& services_;
};

// The finish-list file's print (印刷 of its maintenance window): the dialog
// 出力指示 over the library's connections and the cost-item symbols, each
// print one run on the program's report services.
class LibraryPrint : public finishlist::ui::LibraryPrinter {
public:
    LibraryPrint(app::AppState& s, mdlACT::ReportServices& services) : s_(s), services_(services) {}
    void printLibrary(finishlist::Library& library, QWidget* parent) override;

private:
    app::AppState& s_;
    mdlACT::ReportServices& services_;
};

} // namespace wiring
