/*
 * Takes the report from its argument list to the chosen output. ActMain reads the arguments,
 * passes comparison runs to comparison_, and otherwise loads the name caches and calls Run. Run
 * reads everything into memory before it starts the Excel form or the page report, so a read error
 * is shown before any output begins.
 */
#include "reports/buibet/buibet_entry.h"

#include "app/open_project.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/userstore.h"
#include "reports/buibet/buibet_excel.h"
#include "reports/buibet/buibet_print.h"

namespace Printbuibet {

QString CannotOpen(const QString& database)
{
    return QStringLiteral("｢") + database + QStringLiteral("｣が開けません．処理を中止します．");
}

// Needs the arguments already read, because TypeKbn decides which of the two page-number switches
// applies.
void ProjectSwitches(const mdlACT::RunContext& ctx, app::OpenProject& project, Settings& s)
{
    s.SiageCodeSort = project.options().siageCodeSort == 1;
    s.marks = project.state().nameMarks;
    s.pageRefs = s.TypeKbn == 0 ? ctx.BuibetsuPageOut : ctx.BuibetsuPageOut_Type;
    s.naigaiSort = Csv_Create::NaigaiSort::read(platform::UserStore());
}

// Clears the kinds recorded by load, on early returns as well, so the object must outlive every
// use of the names.
HeldNames::~HeldNames()
{
    for (int k : kinds_)
        project_.names().clear(k);
}

void HeldNames::load()
{
    for (int kind : {6, 16, 33, 43, 20}) {
        // The kind is recorded before it is loaded, so a load that throws halfway still has its
        // kind cleared by the destructor.
        kinds_.push_back(kind);
        project_.loadNames(kind);
    }
}

void Entry::Run(mdlACT::RunContext& ctx, Settings& s, platform::db::Connection& project, const Names& names,
                platform::Messages& box)
{
    RunData data;
    try {
        OptRead(project, names, s);
        // A range without columns ends the run without a message.
        if (!DataExists(project, s))
            return;
        data = ReadRunData(project, names, s);
    } catch (const platform::Error&) {
        box.msgBox(CannotOpen(s.BukkenDB), platform::mb::Critical);
        return;
    }
    // With IssikiFlg 1 neither the Excel branch nor the abort test applies, and the run goes on to
    // OutputReport whatever PrnOutFlg says.
    if (ctx.IssikiFlg != 1 && s.PrnOutFlg == 2) {
        ++ctx.ReportOutputs;
        Printbuibet_Excel::ExcelMain(ctx, s, data, names, box);
        return;
    }
    if (ctx.IssikiFlg != 1 && ctx.PrnAbortFlg == -1)
        return;
    clsPrintBuibet events(ctx, s, data, names, box);
    platform::report::Report report(layoutOf(s.SideCols), events);
    mdlACT::OutputReport(ctx, report, kDocumentName);
    if (ctx.IssikiFlg != 1 && ctx.PrnOutFlg == 1 && ctx.services)
        ctx.services->endPrintProgress();
}

void Entry::ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args)
{
    ctx.PrnAbortFlg = 0;
    platform::Messages& box = ctx.services->messages();
    Settings s;
    if (!ArgGet(args, s, box))
        return;
    ctx.PrnOutFlg = std::uint8_t(s.PrnOutFlg);
    // Tested before the CSV name and the open project: a comparison run leaves here, so neither of
    // those checks affects it.
    if (!s.HikakuDB.isEmpty()) {
        if (comparison_)
            comparison_->ActMain(ctx, s);
        else
            box.msgBox(kComparisonUnavailable, platform::mb::Exclamation, QStringLiteral("確認"));
        return;
    }
    if (!s.CsvFileName.isEmpty())
        return; // the plain form writes no CSV
    if (!ctx.project || !ctx.project->project()) {
        box.msgBox(CannotOpen(s.BukkenDB), platform::mb::Critical);
        return;
    }
    app::OpenProject& project = *ctx.project;
    ProjectSwitches(ctx, project, s);
    // The names of the types, the finish classes and the units, held for
    // the run.
    HeldNames held(project);
    try {
        held.load();
    } catch (const platform::Error&) {
        box.msgBox(CannotOpen(s.BukkenDB), platform::mb::Critical);
        return;
    }
    // Holds a reference to the project's names, so it is declared after held and is gone before
    // held clears them.
    CacheNames names(project.names());
    Run(ctx, s, *project.project(), names, box);
}

} // namespace Printbuibet
