#include "main/calc_commands.h"

#include "app/open_project.h"
#include "app/options.h"
#include "app/workfile.h"
#include "platform/error.h"
#include "calc/ui/frm_calc_select.h"
#include "common/progress.h"
#include "main/error_list_takeoff.h"
#include "main/print_screens.h"
#include "outline/cost_items.h"
#include "masters/names/name_list.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "shell/shell_commands.h"
#include "shell/ui/mdi_data_main.h"
#include "shell/ui/menu_state.h"
#include "summaries/summary_step.h"
#include "worktransfer/jobs.h"

#include <QApplication>
#include <QFileInfo>

namespace wiring {

namespace {

// The run window as the run sees it; the stop button sets the process's stop
// flag. The window opens with the run's first step, not before: the method
// dialog and the guard checks' boxes come first, and once a job has closed
// it (the result import does) the questions after the run stand alone.
class RunWindowProgress : public calc::RunProgress {
public:
    RunWindowProgress() = default;
    ~RunWindowProgress() override { progress::runWindow().close(); }
    RunWindowProgress(const RunWindowProgress&) = delete;
    RunWindowProgress& operator=(const RunWindowProgress&) = delete;
    void caption(const QString&) override {}
    void step(const QString& text) override
    {
        shown().setStep(text);
        progress::DoEvents();
    }
    void bar(int value, int max) override { shown().setBar1(value, max); }
    bool stopRequested() override
    {
        progress::DoEvents();
        return progress::runWindow().cancelFlg() == 1;
    }

private:
    static progress::RunWindow& shown()
    {
        progress::RunWindow& w = progress::runWindow();
        if (!w.isOpen())
            w.open(QStringLiteral("計算処理"), true);
        return w;
    }
};

class DialogChooser : public MethodChooser {
public:
    std::optional<int> choose(QWidget* owner) override
    {
        int method = 0;
        if (Frm_CalcSelect::Display(method, owner) != 0)
            return std::nullopt;
        return method;
    }
};

class ShellHost : public calc::CommandHost {
public:
    ShellHost(MDI_data_main& shell, app::OpenProject& project, MethodChooser& chooser,
              TakeoffScreenSource* screens, PrintScreens* print)
        : shell_(shell), project_(project), chooser_(chooser), screens_(screens), print_(print)
    {
    }
    bool nameMastersMissing() override { return shell::NameMstChk(project_.state(), project_.database(), project_.project()) != 0; }
    void closeReferenceWindows() override { project_.toolWindows().closeAll(); }
    std::optional<int> chooseMethod() override { return chooser_.choose(&shell_); }
    bool showZeroRooms(const std::vector<calc::ZeroRoom>& rooms) override
    {
        return showRoomErrorList(shell_, rooms, screens_) != nullptr;
    }
    void menusOff(bool off) override
    {
        shell::MenuCtl_SumForm(shell_, nullptr, off ? shell::SumMenu::HoldOff : shell::SumMenu::Release);
    }
    void shellEnabled(bool on) override { shell_.QWidget::setEnabled(on); }
    bool openPrint() override { return print_ && print_->offer(shell_, project_) != nullptr; }
    calc::RunProgress& progress() override { return progress_; }

private:
    MDI_data_main& shell_;
    app::OpenProject& project_;
    MethodChooser& chooser_;
    TakeoffScreenSource* screens_;
    PrintScreens* print_;
    RunWindowProgress progress_;
};

enum class Which { Keisan, Check, CalcSum, CalcKamSum };

class CalcOpener : public shell::ScreenOpener {
public:
    CalcOpener(CalcCommands& commands, Which which) : commands_(commands), which_(which) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        switch (which_) {
        case Which::Keisan:
            commands_.keisan(shell, project, shell::CalcChecks::Run);
            break;
        case Which::Check: commands_.check(shell, project); break;
        case Which::CalcSum: commands_.calcSum(shell, project); break;
        case Which::CalcKamSum: commands_.calcKamSum(shell, project); break;
        }
    }

private:
    CalcCommands& commands_;
    Which which_;
};

} // namespace

namespace {

// A workstation master (Q80_<name>.Q80), when it is there and opens.
std::unique_ptr<platform::db::Connection> localMaster(const QString& name)
{
    const QString path = worktransfer::LocalMasterFolder() + QStringLiteral("Q80_%1.Q80").arg(name);
    if (!QFileInfo::exists(path))
        return nullptr;
    try {
        return platform::db::Connection::open(app::JetSettings(path));
    } catch (const platform::Error&) {
        return nullptr;
    }
}

} // namespace

namespace {

// The run's progress as the summaries drive a run window: their step texts
// and first bar go to the run's window like every other step's.
class SummaryStepWindow : public progress::RunWindow {
public:
    explicit SummaryStepWindow(calc::RunProgress& p) : p_(p) {}
    void open(const QString&, bool) override {}
    void setStep(const QString& text) override { p_.step(text); }
    void setBar1(int value, int max) override { p_.bar(value, max); }
    void setBar2(int, int) override {}
    void close() override {}
    bool isOpen() const override { return true; }

private:
    calc::RunProgress& p_;
};

} // namespace

calc::StepStatus SummaryRunStep::run(calc::StepContext& ctx)
{
    if (!project_)
        return calc::StepStatus::Done;
    const auto uses = localMaster(QStringLiteral("用途ﾏｽﾀｰ"));
    const auto structures = localMaster(QStringLiteral("構造ﾏｽﾀｰ"));
    app::AppState& s = project_->state();
    summaries::SummaryRequest req;
    req.names.project = &ctx.project;
    req.names.master = &app::SharedConnection(project_->connections(), s, modDBCommon::Shared::MeishoMst);
    req.names.units = &app::SharedConnection(project_->connections(), s, modDBCommon::Shared::TaniMst);
    req.names.cache = &project_->names();
    req.kaibetuSiji = project_->options().kaibetuSiji;
    req.floorSummary = ctx.perFloorSummary;
    req.portions = ctx.summaryScope != calc::SummaryScope::CostItems;
    req.axes = ctx.summaryScope == calc::SummaryScope::Full;
    req.siageCodeSort = project_->options().siageCodeSort != 0;
    req.masters = {uses.get(), structures.get()};
    req.detailCodes = &ctx.project;
    req.calculated = ctx.calculated;
    req.workRows = ctx.calculated;
    SummaryStepWindow window(ctx.progress);
    req.window = &window;
    const summaries::StepResult r = summaries::RunSummaryStep(ctx.copy, req);
    if (r.ok) {
        if (req.workRows)
            ctx.writtenResults << QStringLiteral("科目別集計ワーク");
        return calc::StepStatus::Done;
    }
    ctx.failure = r.message;
    return calc::StepStatus::Failed;
}

calc::StepStatus CostItemRunStep::run(platform::db::Connection& project)
{
    if (!project_)
        return calc::StepStatus::Done;
    platform::db::Connection& names =
        app::SharedConnection(project_->connections(), project_->state(), modDBCommon::Shared::MeishoMst);
    modCreateA2Data::CreateA2Data(project, names, true, false, true);
    return calc::StepStatus::Done;
}

namespace {

// What the checks of a run read besides the copy: the project, its name
// master, the unit and cost-item symbol masters and the error texts (a
// master that cannot be opened is left out), and the project's options.
proof::RunChecks::Binding checkBinding(app::OpenProject& project, proof::NameListBuilder& names,
                                       proof::RunFormulaCheck& formulas)
{
    app::AppState& s = project.state();
    const auto shared = [&](modDBCommon::Shared which) -> platform::db::Connection* {
        try {
            return &app::SharedConnection(project.connections(), s, which);
        } catch (const platform::Error&) {
            return nullptr;
        }
    };
    proof::RunChecks::Binding b;
    b.sources.project = project.project();
    b.sources.nameMaster = shared(modDBCommon::Shared::MeishoMst);
    b.sources.units = shared(modDBCommon::Shared::TaniMst);
    b.sources.costItems = shared(modDBCommon::Shared::KamokuKigo);
    b.sources.errorTexts = shared(modDBCommon::Shared::SiageError);
    b.settings.options = project.options();
    b.settings.zogenChkFlg = project.options().checks.zogenChk;
    b.names = &names;
    formulas.bind(project.project(), project.options().tatKigoInputX);
    b.formulaCheck = &formulas;
    return b;
}

} // namespace

void CalcCommands::NameList::build(const QString& copyPath) { meisho_lst_mak::MeishoList_Make(copyPath); }

class CalcCommands::Bound {
public:
    Bound(CalcCommands& c, app::OpenProject& project) : c_(c)
    {
        c_.summaries_.bind(&project);
        c_.costItems_.bind(&project);
        // Without a unit master no unit counts as linked to its quantities.
        platform::db::Connection* units = nullptr;
        try {
            units = &app::SharedConnection(project.connections(), project.state(), modDBCommon::Shared::TaniMst);
        } catch (const platform::Error&) {
        }
        c_.detailCodes_.setUnitMaster(units);
        c_.fittings_.setUnitMaster(units);
        c_.checks_.bind(checkBinding(project, c_.names_, c_.formulas_));
    }
    ~Bound()
    {
        c_.summaries_.bind(nullptr);
        c_.costItems_.bind(nullptr);
        c_.detailCodes_.setUnitMaster(nullptr);
        c_.fittings_.setUnitMaster(nullptr);
        c_.checks_.bind({});
        c_.formulas_.bind(nullptr, false);
    }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;

private:
    CalcCommands& c_;
};

CalcCommands::CalcCommands()
{
    parts_.steps.summaries = &summaries_;
    parts_.steps.costItems = &costItems_;
    parts_.steps.detailCodes = &detailCodes_;
    parts_.steps.checks = &checks_;
    parts_.steps.fittings = &fittings_;
    parts_.steps.timber = &timber_;
}

int CalcCommands::keisan(MDI_data_main& shell, app::OpenProject& project, shell::CalcChecks checks)
{
    Bound bound(*this, project);
    DialogChooser dialog;
    ShellHost host(shell, project, chooser_ ? *chooser_ : dialog, takeoffScreens_, print_);
    return calc::KeisanMain(project, host, parts_,
                            checks == shell::CalcChecks::Skip ? calc::CalcChecks::Skip : calc::CalcChecks::Run);
}

int CalcCommands::check(MDI_data_main& shell, app::OpenProject& project)
{
    Bound bound(*this, project);
    DialogChooser dialog;
    ShellHost host(shell, project, chooser_ ? *chooser_ : dialog, takeoffScreens_, print_);
    return calc::CheckMain(project, host, parts_);
}

int CalcCommands::calcSum(MDI_data_main& shell, app::OpenProject& project)
{
    Bound bound(*this, project);
    DialogChooser dialog;
    ShellHost host(shell, project, chooser_ ? *chooser_ : dialog, takeoffScreens_, print_);
    return calc::CalcSum_Click(project, host, parts_);
}

int CalcCommands::calcKamSum(MDI_data_main& shell, app::OpenProject& project)
{
    Bound bound(*this, project);
    DialogChooser dialog;
    ShellHost host(shell, project, chooser_ ? *chooser_ : dialog, takeoffScreens_, print_);
    return calc::CalcKamSum_Click(project, host, parts_);
}

bool CalcCommands::calcSumMain(MDI_data_main& shell, app::OpenProject& project, bool deleteWork)
{
    Bound bound(*this, project);
    DialogChooser dialog;
    ShellHost host(shell, project, chooser_ ? *chooser_ : dialog, takeoffScreens_, print_);
    return calc::CalcSumMain(project, host, parts_, deleteWork) != calc::SumRun::Busy;
}

bool CalcCommands::calcKamSumMain(MDI_data_main& shell, app::OpenProject& project, bool deleteWork)
{
    Bound bound(*this, project);
    DialogChooser dialog;
    ShellHost host(shell, project, chooser_ ? *chooser_ : dialog, takeoffScreens_, print_);
    return calc::CalcKamSumMain(project, host, parts_, deleteWork);
}

std::unique_ptr<shell::ScreenOpener> CalcCommands::keisanOpener() { return std::make_unique<CalcOpener>(*this, Which::Keisan); }
std::unique_ptr<shell::ScreenOpener> CalcCommands::checkOpener() { return std::make_unique<CalcOpener>(*this, Which::Check); }
std::unique_ptr<shell::ScreenOpener> CalcCommands::calcSumOpener() { return std::make_unique<CalcOpener>(*this, Which::CalcSum); }
std::unique_ptr<shell::ScreenOpener> CalcCommands::calcKamSumOpener()
{
    return std::make_unique<CalcOpener>(*this, Which::CalcKamSum);
}

} // namespace wiring
