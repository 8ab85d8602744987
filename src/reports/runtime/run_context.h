#pragma once
// One report run of the system: the state the report entries, their format
// classes and the toolbar share while the run lasts. It is made by the
// dispatcher for each run and handed to every report entry; nothing of it
// outlives the run.
#include "platform/report/page.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace platform {
class Messages;
}

namespace mdlACT {

class ActPrintRpt_Template;
class ReportServices;

struct RunContext {
    // Output of the run: 1 screen, 0 printer, 2 Excel.
    int PrintOutKbn = 1;
    // Output of the running report: 0 preview, 1 printer.
    std::uint8_t PrnOutFlg = 0;

    // Complete print (一式印刷): its flag, first page, last page reached and
    // the collector its reports append their pages to.
    std::uint8_t IssikiFlg = 0;
    int IssikiStartPage = 1;
    int IssikiLastPage = 0;
    std::uint8_t IssikiAddFlg = 0;
    ActPrintRpt_Template* collector = nullptr;

    // Stop buttons and cancels.
    std::uint8_t PrnCancelFlg = 0; // the printing progress window's stop was confirmed
    int PrnAbortFlg = 0; // -1: the running report's printout or preview was cancelled
    int PrnStopFlg = 0; // -1: the running report's page loop is to end
    std::uint8_t PreviewCancelFlg = 0; // 1 once a preview was cancelled
    // The cancel of the whole run (" ｷｬﾝｾﾙ " in a preview); the dispatcher
    // tests it after each report through ChkPrintCancel.
    bool PrintCancelled = false;

    // Page range of the page-range dialog, as positions in the report (from
    // 1); the dialog shows them as the numbers printed on the pages, which
    // start at FirstPageNo.
    int PageFrom = 1;
    int PageTo = 1;
    int FirstPageNo = 1;
    // Preview zoom in percent; 0 until read from the settings file.
    int ZoomValue = 0;

    // CSV mode: the output file (empty: no CSV), the finish lists per file
    // and the temporary folder.
    QString CsvFileName;
    int CsvSplitCnt = 0;
    QString CsvTempDir;
    // The group key of the CSV maps that make one file per group, shared by
    // the maps of the run; unset until a map stores one.
    std::optional<QString> CsvBreakKey;

    // Page counts of the running report.
    int PageEndCnt = 0;
    int PrnMaxPage = 0;
    int LastPageCnt = 0;

    // What the run shows and prints through; never null during a run.
    ReportServices* services = nullptr;
};

} // namespace mdlACT
