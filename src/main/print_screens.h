#pragma once
// The shell's 印刷 and the print offer after 計算 and the summaries: the
// report output screen opened under the print-screen lock "20" (refused
// while anybody else has a row on the project), on the project's local work
// file (the server's print copy copied, or job 3 under the system-file
// lock); the screen gives "20" back when it closes, and so does every open
// that fails. Also the program's report table, filled here with the report
// kinds of the report areas, and the project picker of the comparison
// projects.
#include "app/appstate.h"
#include "projects/csv_export.h"
#include "exchange/docking/ui/frm_doc.h"
#include "reports/buibet/buibet_entry.h"
#include "reports/buibet/buibet_list_entry.h"
#include "reports/calcsheet/shiagek.h"
#include "reports/calcsheet/shot_sheet.h"
#include "reports/cost_item/kamoku_entry.h"
#include "reports/by_part_documents/bui_siryou.h"
#include "reports/portion/bubun.h"
#include "reports/selection/print_copy.h"
#include "reports/comparison/shikaku.h"
#include "reports/fittings/tategu_hon.h"
#include "reports/fittings/tategu_keisan.h"
#include "reports/fittings/tategu_kk.h"
#include "reports/fittings/tategu_s.h"
#include "reports/fittings/tategu_summary.h"
#include "reports/lists/mitoroku.h"
#include "reports/lists/peror.h"
#include "reports/lists/prulst.h"
#include "reports/lists/saglst.h"
#include "reports/timber/mokuk.h"
#include "reports/timber/mokzai.h"
#include "timber/mokuzaihead.h"
#include "timber/mokuzaihead_kind.h"
#include "reports/lists/touroku.h"
#include "reports/runtime/runtime.h"
#include "reports/selection/print_dispatch.h"
#include "reports/ui/report_services.h"
#include "shell/shell_links.h"

#include <QPointer>
#include <memory>

class MDI_data_main;

namespace reports_ui {
class FPrint;
}

namespace wiring {

class PrintScreens {
public:
    explicit PrintScreens(app::AppState& s);
    ~PrintScreens();

    // The report table of the program.
    mdlACT::ReportRegistry& registry() { return registry_; }
    reports_ui::QtReportServices& services() { return services_; }
    // The picker of the comparison projects (tests put their own).
    void setProjectPicker(app::ProjectPicker* picker) { picker_ = picker; }
    // The printer dialog of the プリンター target (tests put their own).
    void setPrinterChooser(reports_ui::PrinterChooser* chooser) { printer_ = chooser; }

    // 印刷: the floating windows closed, "20" taken, the work file made,
    // the screen shown. Null when refused or failed ("20" given back).
    reports_ui::FPrint* print(MDI_data_main& shell, app::OpenProject& project);
    // The offer after a run: "20" taken without a message, the screen shown
    // on the work file the run left (made from the print copy where the run
    // left it as that). Null when "20" was busy or the file failed.
    reports_ui::FPrint* offer(MDI_data_main& shell, app::OpenProject& project);

    // The opener of Cmd::Print.
    std::unique_ptr<shell::ScreenOpener> printOpener();

private:
    reports_ui::FPrint* show(MDI_data_main& shell, app::OpenProject& project);
    // The local work file the screen reads, made by `copy` (from the print
    // copy, or exported afresh); false, with "20" given back and the menus
    // released, when that failed.
    bool makeWorkFile(MDI_data_main& shell, app::OpenProject& project, FPrint_logic::PrintCopy copy);

    app::AppState& s_;
    mdlACT::ReportRegistry registry_;
    PrintMitoroku::Entry mitoroku_;
    PrintPrulst::Entry prulst_;
    PrintPEror::Entry peror_;
    PrintPName::Entry touroku_;
    PrintSaglstB1::Entry saglst_;
    // The timber summary: its pre-step writes Mokuzaihead.txt, the table
    // reads it.
    Printmokzai::Entry mokzai_{mokuzai::MokuzaiheadPath()};
    mokuzai::SummaryKind mokzaiKind_{&mokzai_};
    PrintPMokuK::Entry mokuK_; // the timber calculation sheet
    Printbuibet::Entry buibet_;
    Printbuibet::ListEntry buibetList_; // the by-part summary against a comparison project
    PrintSHikaku::Entry shikaku_;
    PrintP_ShiageK::Entry shiageK_;
    PrintP_ShiageKS::ShotSheetReport shotSheet_; // follows the sheet
    PrintPKamoku::Entry kamoku_;
    PrintP_Bubun::Entry bubun_;
    PrintPBuiSiryou::Entry buiSiryou_;
    PrintTateguKK::Entry tateguKK_; // the fittings summary by floor or by type
    PrintTategu::Entry tategu_;     // the fittings body summary
    PrintTateguK::Entry tateguK_;   // the fittings calculation sheet
    PrintTateguS::Entry tateguSTable_;             // the fittings summary by material class
    PrintTateguS::Kind tateguS_{&tateguSTable_}; // with its pre-step (Tatehead.txt)
    mdlACT::PrintDispatch dispatch_{registry_};
    reports_ui::QtReportServices services_;
    docking::ui::OtherProjects registered_{s_};
    app::ProjectPicker* picker_ = &registered_;
    reports_ui::PrinterChooser* printer_ = &services_;

public:
    // The by-part summary's entry, which takes the by-part comparison form.
    Printbuibet::Entry& buibet() { return buibet_; }
};

// The manager's CSV出力: the export screen of the selected project over the
// program's report table and report services.
class CsvExportScreens : public projects::CsvExport {
public:
    CsvExportScreens(app::AppState& s, PrintScreens& print) : s_(s), print_(print) {}
    void exportProject(const QString& projectName, QWidget* parent) override;

private:
    app::AppState& s_;
    PrintScreens& print_;
};

} // namespace wiring
