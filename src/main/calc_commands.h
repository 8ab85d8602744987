#pragma once
// The shell's 計算, ﾁｪｯｸ, 集計 and 階別科目別集計 commands: the calculation commands of calc/run
// over the shell's window (its menus, reference windows, the method dialog,
// the run window) and the run's steps that the later parts of the
// calculation supply.
#include "calc/proof/formula_check.h"
#include "calc/proof/run_checks.h"
#include "calc/run/fittings_step.h"
#include "calc/run/commands.h"
#include "calc/saimoku/saimoku_step.h"
#include "shell/shell_links.h"
#include "timber/calc/timber_step.h"

#include <optional>

class MDI_data_main;
class QWidget;

namespace wiring {

class TakeoffScreenSource;
class PrintScreens;

// Asks for the calculation method (the method dialog in the program).
class MethodChooser {
public:
    virtual ~MethodChooser() = default;
    virtual std::optional<int> choose(QWidget* owner) = 0;
};

// The summary step of a run over the summaries of the open project: the
// cost-item summary on the calculation copy, names from the project, its
// name master and the unit master, the floor/type directive from the
// project's options. Bound to the project of the command that runs.
class SummaryRunStep : public calc::SummaryStep {
public:
    void bind(app::OpenProject* project) { project_ = project; }
    calc::StepStatus run(calc::StepContext& ctx) override;

private:
    app::OpenProject* project_ = nullptr;
};

// The rebuild of the outline-3 cost-item lines before a full run: only the
// take-off lines of cost item "999" are scanned, the detail marks cleared,
// names taken from the project's name master. Bound to the project of the
// command that runs.
class CostItemRunStep : public calc::CostItemBuilder {
public:
    void bind(app::OpenProject* project) { project_ = project; }
    calc::StepStatus run(platform::db::Connection& project) override;

private:
    app::OpenProject* project_ = nullptr;
};

class CalcCommands {
public:
    CalcCommands();
    // The steps of the run; each left empty until its part exists.
    calc::RunSteps& steps() { return parts_.steps; }
    // Replaces the method dialog (tests); nullptr gives the dialog back.
    void setMethodChooser(MethodChooser* chooser) { chooser_ = chooser; }
    // The take-off screens the room error list opens type rooms on.
    void setTakeoffScreens(TakeoffScreenSource* screens) { takeoffScreens_ = screens; }
    // The report output screen the runs offer at their end.
    void setPrintScreens(PrintScreens* print) { print_ = print; }

    int keisan(MDI_data_main& shell, app::OpenProject& project, calc::CalcChecks checks);
    int check(MDI_data_main& shell, app::OpenProject& project);
    // 集計 and 階別科目別集計 (or its other kinds).
    int calcSum(MDI_data_main& shell, app::OpenProject& project);
    int calcKamSum(MDI_data_main& shell, app::OpenProject& project);
    // The summary run the by-part summary editor starts at its close: false
    // when it could not start.
    bool calcSumMain(MDI_data_main& shell, app::OpenProject& project, bool deleteWork);
    // The summary per floor or type the cost-item summary editor starts at
    // its close: false when it could not start.
    bool calcKamSumMain(MDI_data_main& shell, app::OpenProject& project, bool deleteWork);

    // The shell's openers of both commands, for the screen registry.
    std::unique_ptr<shell::ScreenOpener> keisanOpener();
    std::unique_ptr<shell::ScreenOpener> checkOpener();
    std::unique_ptr<shell::ScreenOpener> calcSumOpener();
    std::unique_ptr<shell::ScreenOpener> calcKamSumOpener();

private:
    // Binds the project-bound steps to `project` for the length of one command.
    class Bound;

    // The name list of the copy, rebuilt by the masters' name list.
    class NameList : public proof::NameListBuilder {
    public:
        void build(const QString& copyPath) override;
    };

    calc::CommandParts parts_;
    SummaryRunStep summaries_;
    CostItemRunStep costItems_;
    Frm_SaimokuSet::DetailCodeSteps detailCodes_;
    calc::FittingsStep fittings_;
    timber::calc::TimberStep timber_;
    proof::RunChecks checks_;
    NameList names_;
    proof::RunFormulaCheck formulas_;
    MethodChooser* chooser_ = nullptr;
    TakeoffScreenSource* takeoffScreens_ = nullptr;
    PrintScreens* print_ = nullptr;
};

} // namespace wiring
