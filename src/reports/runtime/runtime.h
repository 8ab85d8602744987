#pragma once
// The report runtime of the system: the services a run goes through (its
// preview, printer, dialogs and messages, implemented by the screens), the
// toolbar and print-progress handlers of every preview, the collector of a
// complete print, the zoom setting, and the registry of report kinds.
#include "platform/report/engine.h"
#include "reports/runtime/run_context.h"

#include <QHash>
#include <QStringList>
#include <stdexcept>

namespace mdlACT {

// What the runtime needs of the screens.
class ReportServices {
public:
    virtual ~ReportServices() = default;
    virtual platform::Messages& messages() = 0;
    // Shows the report modally until its handler or the user closes it.
    // The toolbar is the reports' (AppPrintDefault), the collector's of a
    // complete print, or print and exit only (AppPrintExit).
    enum class Toolbar { Report, Collector, Exit };
    virtual void showPreview(RunContext& ctx, platform::report::Report& report, const QString& documentName,
                             Toolbar toolbar = Toolbar::Report) = 0;
    // The page-range dialog (Frm_PageSelect): 0 confirmed (ctx.PageFrom and
    // ctx.PageTo hold the pages), -1 cancelled.
    virtual int selectPages(RunContext& ctx) = 0;
    // Prints pages [from, to] (positions from 1) on the current printer;
    // printProgress of the report is raised for every page. False when the
    // job failed or was aborted.
    enum class PrintOutcome { Printed, Aborted, Failed };
    virtual PrintOutcome printPages(RunContext& ctx, platform::report::Report& report, int from, int to) = 0;
    // The printing progress window (P_Prn): page number shown, events yielded.
    virtual void showPrintProgress(RunContext& ctx, int page) = 0;
    // The printing progress window opened with its title, the bar's maximum
    // and its stop button, and closed again.
    virtual void startPrintProgress(const QString& title, int maxPages)
    {
        (void)title;
        (void)maxPages;
    }
    virtual void endPrintProgress() {}
    // The complete print's progress bar (Frm_M): value of maximum.
    virtual void showCollectProgress(int value, int maximum) = 0;
    // The complete print's progress window (Frm_M): shown without its stop
    // button, its text line, closed.
    virtual void openCollectWindow() {}
    virtual void setCollectText(const QString& text) { (void)text; }
    virtual void closeCollectWindow() {}
    // Lets the windows process their pending events.
    virtual void yield() {}
};

// The preview tools added to every report's preview.
enum Tool : int { ToolPrint = 15, ToolNext = 17, ToolCancel = 19 };

// Preview set-up: hides the standard tools 0-3 and 11-13 and adds, once,
// the separators 14, 16, 18 and the tools " 印  刷 " (15, disabled),
// "次の帳票" (17) and " ｷｬﾝｾﾙ " (19).
void AppPrintDefault(platform::report::ReportViewer& viewer);

// The set-up of a list printed outside the print selection (the name-master
// list): the same hidden tools, and " 印  刷 " (15, disabled) and " 終　了 "
// (17, which closes) added once after the separators 14 and 16.
void AppPrintExit(platform::report::ReportViewer& viewer);

// The toolbar handler of the previews: -1 closes the preview, 0 keeps it.
// 15 prints a page range (nothing when the dialog is cancelled; a failed
// print is reported once); 17 closes; 19 cancels the rest of the run.
int Act_ToolbarClick(RunContext& ctx, platform::report::Report& report, int tool);
// The by-part summary's twin: its cancel abandons only its own report.
int Act_ToolbarClickBui(RunContext& ctx, platform::report::Report& report, int tool);
// Per printed page: nothing unless printing; after a confirmed stop the
// report's printout is aborted (false), else the page number is shown.
bool Act_PrintProgress(RunContext& ctx, int page);
// Marks the run as cancelled; read at once by ChkPrintCancel.
void PrintCancel(RunContext& ctx);
// 1 when the run was cancelled, else 0.
int ChkPrintCancel(const RunContext& ctx);

// The preview zoom of TevQzApp.ini 画面/ズーム: empty, "0" or no number
// gives 85, else the whole part of the number.
int ReadZoom();
void WriteZoom(int zoom);
int ZoomFromText(const QString& text);

// The collector of a complete print: a report without sections of its own
// whose pages are those of every report of the run, numbered on across
// reports; shown or printed once at the end of the run.
class ActPrintRpt_Template : public platform::report::ReportEvents {
public:
    static constexpr const char* kCaption = "一式印刷";
    explicit ActPrintRpt_Template(RunContext& ctx);
    platform::report::Report& report() { return report_; }
    platform::report::PageList& pages() { return report_.pages(); }
    // Appends a report's pages, moving the progress bar, and sets
    // IssikiLastPage and IssikiAddFlg.
    void appendReport(const platform::report::PageList& reportPages);
    // A stopped complete print: every collected page is dropped.
    void discard() { report_.pages().clear(); }
    // Its toolbar: the zoom kept; " 印  刷 " prints a page range of the
    // collected pages, " ｷｬﾝｾﾙ " closes.
    bool toolbarClick(platform::report::Report& r, int tool) override;
    // Hides the standard tools and adds " 印  刷 " and " ｷｬﾝｾﾙ " once.
    static void SetUpToolbar(platform::report::ReportViewer& viewer);

private:
    RunContext& ctx_;
    platform::report::Report report_;
};

// The arguments of a report entry, as the dispatchers build them.
struct ReportArgs {
    QString workFile; // the project's work file (or the server, for the master prints)
    QString title; // 工事名称, three blanks when the project has none
    QString date; // print date text, one blank when none
    QString output; // "1" preview, "2" Excel, anything else printer
    QStringList cells; // the report's own further cells, from cell 5 on
};

// What the dispatchers hand a report's pre-step (the print data a few
// reports build in the work file before they run): the finish calculation
// sheets' SiageMain, the fittings summaries' Tatehead_Create (once per
// material class) and the timber summary's Mokuzaihead_Create.
struct PreStepArgs {
    QString workFile;
    int mode = 0;          // 0 a print run, else the CSV run's report code
    int typeTakeoff = 0;   // 1 for the type take-off twins
    // The finish calculation sheets: オプションＶ３.仕上計算書規格行出力,
    // オプションＶ４.V4_Opt_場所印刷_仕上計算書, the floor mode.
    int specLines = 0;
    int placePrint = 0;
    QString kaibetuSiji;
    // The fittings summaries: the material class, 1 minus the stored
    // 内外 (-1 all) and the finish class (0 all).
    int materialClass = 0;
    int naigai = -1;
    int siageKbn = 0;
};

// A report kind: the entry a program name selects.
class ReportKind {
public:
    virtual ~ReportKind() = default;
    // Produces the report to the output of the context; failures are
    // reported inside, an exception means the entry failed.
    virtual void ActMain(RunContext& ctx, const ReportArgs& args) = 0;
    // The report's pre-step, run by the dispatchers before the reports that
    // have one; false leaves the report (or the material class) out without
    // a message. A kind without print data of its own keeps the default.
    virtual bool preStep(RunContext& ctx, const PreStepArgs& args)
    {
        (void)ctx;
        (void)args;
        return true;
    }
};

class UnknownReportKind : public std::runtime_error {
public:
    explicit UnknownReportKind(const QString& program);
};

// The report table: program names (\TEV8\QZ\SYSTEM\P80_<name>.exe, compared
// exactly) to report kinds. Filled by the report areas at start-up.
class ReportRegistry {
public:
    static QString programPath(const QString& name);
    void add(const QString& name, ReportKind& kind);
    // Puts `kind` in the place of the program's kind for the runs that
    // follow; returns the kind it held, or null.
    ReportKind* replace(const QString& name, ReportKind& kind);
    bool contains(const QString& program) const { return kinds_.contains(program); }
    // The kind of a program path, or null.
    ReportKind* find(const QString& program) const { return kinds_.value(program); }
    // Runs the entry: 0 when it returned, -1 when it failed. An unknown
    // program throws UnknownReportKind.
    int ActPrgCall(RunContext& ctx, const ReportArgs& args, const QString& program) const;

private:
    QHash<QString, ReportKind*> kinds_;
};

// The messages of the argument checks.
inline const QString kNoParameters = QStringLiteral("パラメータの指定が有りません。確認してください");
inline const QString kBadParameters = QStringLiteral("パラメータの指定に誤りが有ります。確認してください");
inline const QString kRunCancelled = QStringLiteral("印刷処理を中止しました。");
// The check of a report entry's arguments: the common cells present and at
// least `ownCells` cells of its own. Shows the message and returns false.
bool CheckArgs(const ReportArgs& args, int ownCells, platform::Messages& messages);
// The same check, and the common cells copied into a report's own arguments
// (any type with the fields workFile, title, date and printer): the printer
// unless output "1" (the preview) was asked for.
template <class Own>
bool TakeCommonArgs(const ReportArgs& args, int ownCells, Own& out, platform::Messages& messages)
{
    if (!CheckArgs(args, ownCells, messages))
        return false;
    out.workFile = args.workFile;
    out.title = args.title;
    out.date = args.date;
    out.printer = args.output != QStringLiteral("1");
    return true;
}

// Whether a report shows its own print progress: a print to the printer
// that writes no CSV and is not a part of a complete print.
inline bool ShowsOwnPrintProgress(const RunContext& ctx)
{
    return ctx.PrnOutFlg == 1 && ctx.services && ctx.CsvFileName.isEmpty() && ctx.IssikiFlg != 1;
}
// The first page number of a report: after the last page of a complete
// print, else the start page asked for (1 when none was).
inline int FirstPageNumber(const RunContext& ctx, int startPage)
{
    return ctx.IssikiFlg == 1 ? ctx.IssikiLastPage + 1 : startPage > 0 ? startPage : 1;
}

// A complete print goes to the screen or the printer; asked for Excel it is
// refused with a message before any report runs.
bool CheckCompletePrintOutput(const RunContext& ctx, platform::Messages& messages);

// Sends a formatted report to the output of the run (CSV files, the
// complete print's collector, the printer, or the preview); the report is
// run first unless it is shown, which formats it while it is on screen.
void OutputReport(RunContext& ctx, platform::report::Report& report, const QString& documentName);

} // namespace mdlACT

namespace PrintCsvOut {
class CsvMap;
}

namespace mdlACT {

// The base of every report's event handler: forwards the toolbar, the print
// progress and the page count to the runtime.
class ReportHandler : public platform::report::ReportEvents {
public:
    explicit ReportHandler(RunContext& ctx) : ctx_(ctx) {}
    void pageEnd(platform::report::Report&) override { ++ctx_.PageEndCnt; }
    void printProgress(platform::report::Report& r, int page) override;
    bool toolbarClick(platform::report::Report& r, int tool) override;
    void reportEnd(platform::report::Report& r) override;

protected:
    // The stop of the printing progress window, tested at a page or line:
    // while printing, a confirmed stop marks the report cancelled (abort
    // flag -1) and stops its run; true then.
    bool cancelWhilePrinting(platform::report::Report& r);
    // The end of a report that may write a CSV file through `csv` (null: no
    // CSV run), once only (`ended`): the report's end, the CSV file closed
    // when one was opened, the writer reset (the printing progress window
    // the report showed is ended by OutputReport once the pages are printed).
    void endCsvReport(platform::report::Report& r, bool& ended, PrintCsvOut::CsvMap* csv, bool csvOpened);

    RunContext& ctx_;
};

} // namespace mdlACT
