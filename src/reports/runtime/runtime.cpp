/*
 * Starts reports by their program path and sends each to one output: CSV, the collector of a
 * complete print, the printer or a preview. The registry finds the report kind whose ActMain runs
 * the report, and OutputReport picks the output from the run context. Toolbar, progress and cancel
 * routines leave their results as flags in that same context, where later steps of the run read
 * them. The collector joins the pages of several reports into one report with its own toolbar.
 */
#include "reports/runtime/runtime.h"

#include "reports/runtime/print_csv_out.h"

#include "common/settings_files.h"
#include "platform/messages.h"

#include <cmath>

namespace mdlACT {

using platform::report::Report;
using platform::report::ReportViewer;

namespace {

// Hides the standard tools the system does not use and adds its own tools
// (an empty caption makes a separator), unless a set-up added them before.
void setUpTools(ReportViewer& viewer, std::initializer_list<std::pair<int, const char*>> tools)
{
    for (int id : {0, 1, 2, 3, 11, 12, 13})
        viewer.setToolVisible(id, false);
    // The tool lists passed in this code all begin with 14, so its presence tells that a set-up
    // has already run on this viewer.
    if (viewer.hasTool(14))
        return;
    for (const auto& [id, caption] : tools)
        viewer.addTool(id, QString::fromUtf8(caption), *caption == 0);
}

} // namespace

void AppPrintDefault(ReportViewer& viewer)
{
    // Has to be read before setUpTools, which adds tool 14. Printing is switched off just the
    // first time and on again by ReportHandler::reportEnd, so a repeated set-up does not disable
    // it for a finished report.
    const bool first = !viewer.hasTool(14);
    setUpTools(viewer, {{14, ""}, {ToolPrint, " 印  刷 "}, {16, ""}, {ToolNext, "次の帳票"}, {18, ""},
                        {ToolCancel, " ｷｬﾝｾﾙ "}});
    if (first)
        viewer.setToolEnabled(ToolPrint, false);
}

void AppPrintExit(ReportViewer& viewer)
{
    const bool first = !viewer.hasTool(14);
    // The end button uses the id ToolNext, so a click on it takes the same way through
    // Act_ToolbarClick as the next-report button.
    setUpTools(viewer, {{14, ""}, {ToolPrint, " 印  刷 "}, {16, ""}, {ToolNext, " 終　了 "}});
    if (first)
        viewer.setToolEnabled(ToolPrint, false);
}

namespace {

void printRange(RunContext& ctx, Report& report)
{
    // The whole report is the starting range; selectPages gets the context and can change it, so
    // both bounds are read from there again for printing. A result other than 0 leaves without
    // printing.
    ctx.PageFrom = 1;
    ctx.PageTo = report.pages().count();
    if (ctx.services->selectPages(ctx) != 0)
        return;
    const auto outcome = ctx.services->printPages(ctx, report, ctx.PageFrom, ctx.PageTo);
    if (outcome == ReportServices::PrintOutcome::Failed)
        ctx.services->messages().msgBox(QStringLiteral("印刷できませんでした。"), platform::mb::Exclamation,
                                        QStringLiteral("印刷"));
}

} // namespace

int Act_ToolbarClick(RunContext& ctx, Report& report, int tool)
{
    // -1 tells the caller to leave the preview, 0 to keep it open. Printing returns 0 even when it
    // failed, so the user can try again.
    switch (tool) {
    case ToolPrint: printRange(ctx, report); return 0;
    case ToolNext: return -1;
    case ToolCancel:
        ctx.PrnAbortFlg = -1;
        PrintCancel(ctx);
        ctx.PreviewCancelFlg = 1;
        ctx.PrnStopFlg = -1;
        return -1;
    default: return 0;
    }
}

int Act_ToolbarClickBui(RunContext& ctx, Report& report, int tool)
{
    // Handled before the common routine because a cancel here ends just this report:
    // PrintCancelled stays unset, and ChkPrintCancel does not stop the run.
    if (tool == ToolCancel) {
        ctx.PrnAbortFlg = -1;
        return -1;
    }
    return Act_ToolbarClick(ctx, report, tool);
}

bool Act_PrintProgress(RunContext& ctx, int page)
{
    if (ctx.PrnOutFlg != 1)
        return true;
    // The stop is tested before progress is shown, so no further page is announced once it was
    // confirmed.
    if (ctx.PrnCancelFlg == 1) {
        ctx.PrnAbortFlg = -1;
        return false;
    }
    ctx.services->showPrintProgress(ctx, page);
    return true;
}

void PrintCancel(RunContext& ctx)
{
    ctx.PrintCancelled = true;
}

int ChkPrintCancel(const RunContext& ctx)
{
    return ctx.PrintCancelled ? 1 : 0;
}

int ZoomFromText(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Empty, unreadable or too small values fall back to 85. Others are capped before the
    // conversion to int, which could not hold a huge number: "120.7" gives 120, "5000" gives 1000,
    // "0.5" gives 85.
    if (t.isEmpty() || !ok || v < 1)
        return 85;
    return int(std::floor(std::min(v, 1000.0)));
}

int ReadZoom()
{
    return ZoomFromText(func::ReadIni(func::SystemIni(QStringLiteral("TevQzApp.ini")), QStringLiteral("画面"),
                                      QStringLiteral("ズーム")));
}

void WriteZoom(int zoom)
{
    // File, section and key must stay the same as in ReadZoom, or the stored zoom is not found
    // again.
    func::WriteIni(func::SystemIni(QStringLiteral("TevQzApp.ini")), QStringLiteral("画面"), QStringLiteral("ズーム"),
                   QString::number(zoom));
}

namespace {
platform::report::Layout collectorLayout()
{
    // One detail section of height 0: the collector prints nothing of its own, its pages come from
    // appendReport.
    return platform::report::LayoutBuilder(QString::fromUtf8(ActPrintRpt_Template::kCaption))
        .section(platform::report::SectionKind::Detail, QStringLiteral("Detail"), 0)
        .build();
}
} // namespace

ActPrintRpt_Template::ActPrintRpt_Template(RunContext& ctx) : ctx_(ctx), report_(collectorLayout(), *this)
{
    // Marks the report as formatted from the start, since its pages are drawn in from other
    // reports.
    report_.setFormatted();
}

void ActPrintRpt_Template::appendReport(const platform::report::PageList& reportPages)
{
    auto& pages = report_.pages();
    const int n = reportPages.count();
    if (ctx_.services)
        ctx_.services->showCollectProgress(0, n);
    for (int i = 0; i < n; ++i) {
        const auto& p = reportPages.page(i);
        // Each new page takes the size of its source page, so reports on different paper can stand
        // in one collection.
        pages.drawOnto(pages.appendEmpty(p.width, p.height), p);
        if (ctx_.services)
            ctx_.services->showCollectProgress(i + 1, n);
    }
    pages.commit();
    // Counts the pages of the whole collection, not just of this report: with start page 5 and 3
    // pages collected, the last page is 7.
    ctx_.IssikiLastPage = pages.count() + ctx_.IssikiStartPage - 1;
    ctx_.IssikiAddFlg = 1;
}

void ActPrintRpt_Template::SetUpToolbar(ReportViewer& viewer)
{
    setUpTools(viewer, {{14, ""}, {ToolPrint, " 印  刷 "}, {16, ""}, {ToolCancel, " ｷｬﾝｾﾙ "}});
}

// Returns true for cancel alone; unlike Act_ToolbarClick it sets none of the cancel flags.
bool ActPrintRpt_Template::toolbarClick(Report& r, int tool)
{
    if (r.viewer()) {
        ctx_.ZoomValue = r.viewer()->zoom();
        WriteZoom(ctx_.ZoomValue);
    }
    if (tool == ToolPrint) {
        printRange(ctx_, r);
        return false;
    }
    return tool == ToolCancel;
}

UnknownReportKind::UnknownReportKind(const QString& program)
    : std::runtime_error(("unknown report program: " + program).toStdString())
{
}

QString ReportRegistry::programPath(const QString& name)
{
    // The full path is the registry's key. ActPrgCall looks its program up as given, so the caller
    // must pass exactly this spelling.
    return QStringLiteral("\\TEV8\\QZ\\SYSTEM\\P80_") + name + QStringLiteral(".exe");
}

void ReportRegistry::add(const QString& name, ReportKind& kind)
{
    const QString path = programPath(name);
    if (kinds_.contains(path))
        throw std::invalid_argument(("report program registered twice: " + name).toStdString());
    // The registry keeps a plain pointer and does not own the kind, which must outlive its entry.
    kinds_.insert(path, &kind);
}

ReportKind* ReportRegistry::replace(const QString& name, ReportKind& kind)
{
    const QString path = programPath(name);
    // Fetched before the insert overwrites it, so the caller can put the former kind back; null
    // when the name had none.
    ReportKind* was = kinds_.value(path);
    kinds_.insert(path, &kind);
    return was;
}

int ReportRegistry::ActPrgCall(RunContext& ctx, const ReportArgs& args, const QString& program) const
{
    ReportKind* kind = kinds_.value(program);
    // Thrown outside the try block: an unknown program reaches the caller as an exception, while a
    // std::exception from the report itself becomes -1.
    if (!kind)
        throw UnknownReportKind(program);
    try {
        kind->ActMain(ctx, args);
    } catch (const std::exception&) {
        return -1;
    }
    return 0;
}

bool CheckArgs(const ReportArgs& args, int ownCells, platform::Messages& messages)
{
    // Nothing passed at all gets its own message; the next test is for arguments that are there
    // but incomplete.
    if (args.workFile.isEmpty() && args.title.isEmpty() && args.date.isEmpty() && args.output.isEmpty() &&
        args.cells.isEmpty()) {
        messages.msgBox(kNoParameters, platform::mb::OKOnly);
        return false;
    }
    // Title and date may be empty, and more cells than ownCells are accepted.
    if (args.workFile.isEmpty() || args.output.isEmpty() || args.cells.size() < ownCells) {
        messages.msgBox(kBadParameters, platform::mb::OKOnly);
        return false;
    }
    return true;
}

bool CheckCompletePrintOutput(const RunContext& ctx, platform::Messages& messages)
{
    if (ctx.IssikiFlg == 1 && ctx.PrintOutKbn == 2) {
        messages.msgBox(QStringLiteral("一式印刷はＥｘｃｅｌに出力できません。画面またはプリンターを選んでください。"),
                        platform::mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    return true;
}

void OutputReport(RunContext& ctx, Report& report, const QString& documentName)
{
    // Counted before the branches, so a report that returns early because of a cancel still
    // counts.
    ++ctx.ReportOutputs;
    report.setDocumentName(documentName);
    // Tested first, so a CSV file name takes precedence over a complete print, the printer and the
    // preview.
    if (!ctx.CsvFileName.isEmpty()) {
        // The handler's section events write the CSV from the controls; the
        // pages keep only their breaks.
        report.setDrawing(false);
        report.run();
        return;
    }
    if (ctx.IssikiFlg == 1) {
        if (!ctx.collector)
            throw std::logic_error("complete print without a collector");
        report.run();
        ctx.collector->appendReport(report.pages());
        return;
    }
    // A report cancelled before this point is neither printed nor previewed. The CSV and complete
    // print branches above do not look at this flag.
    if (ctx.PrnAbortFlg == -1)
        return;
    if (ctx.PrnOutFlg == 1) {
        report.run();
        // A report without pages counts as printed: printPages is not called with the range 1 to
        // 0, and no failure is shown.
        const auto outcome = report.pages().count() == 0
                                 ? ReportServices::PrintOutcome::Printed
                                 : ctx.services->printPages(ctx, report, 1, report.pages().count());
        // The report's progress window follows the printing to its end.
        if (ShowsOwnPrintProgress(ctx))
            ctx.services->endPrintProgress();
        if (outcome == ReportServices::PrintOutcome::Failed)
            ctx.services->messages().msgBox(QStringLiteral("印刷できませんでした。"), platform::mb::Exclamation,
                                            QStringLiteral("印刷"));
        return;
    }
    // The report is not run on this path; the preview receives it as it stands.
    ctx.services->showPreview(ctx, report, documentName);
}

bool ReportHandler::cancelWhilePrinting(Report& r)
{
    if (ctx_.PrnOutFlg != 1 || ctx_.PrnCancelFlg != 1)
        return false;
    // The flag is set before cancel, so code that runs because of the cancel already finds the
    // report marked as aborted.
    ctx_.PrnAbortFlg = -1;
    r.cancel();
    return true;
}

void ReportHandler::printProgress(Report&, int page)
{
    // The result is dropped, as stopping the report is the work of cancelWhilePrinting.
    Act_PrintProgress(ctx_, page);
}

bool ReportHandler::toolbarClick(Report& r, int tool)
{
    if (r.viewer()) {
        // Saved at each click, whichever tool it was, so the zoom is kept before the preview may
        // close.
        ctx_.ZoomValue = r.viewer()->zoom();
        WriteZoom(ctx_.ZoomValue);
    }
    return Act_ToolbarClick(ctx_, r, tool) == -1;
}

void ReportHandler::reportEnd(Report& r)
{
    ctx_.LastPageCnt = r.pages().count();
    if (r.viewer())
        r.viewer()->setToolEnabled(ToolPrint, true);
}

void ReportHandler::endCsvReport(Report& r, bool& ended, PrintCsvOut::CsvMap* csv, bool csvOpened)
{
    // The flag belongs to the caller and makes a second call do nothing, so the file is closed
    // once and the page count is not taken again.
    if (ended)
        return;
    ended = true;
    // The qualified name calls the base version, so an override of reportEnd can call endCsvReport
    // without coming back to itself.
    ReportHandler::reportEnd(r);
    if (csv && csv->IsCsvOut() && csvOpened)
        csv->CsvClose();
    // Emptied after the close and also when CSV mode is off or has failed, so no items stay behind
    // in the map.
    if (csv)
        csv->CsvInit();
}

} // namespace mdlACT
