#pragma once
// One report run of the system: the state the report entries, their format
// classes and the toolbar share while the run lasts. It is made by the
// dispatcher for each run and handed to every report entry; nothing of it
// outlives the run.
#include "platform/report/page.h"

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace platform {
class Messages;
}
namespace app {
class OpenProject;
}

namespace mdlACT {

class ActPrintRpt_Template;
class ReportServices;

// Where a run shows how it goes: the status line and the progress bar of
// the report output screen (the dispatcher's status texts, the print-data
// builders' progress). Every operation may do nothing.
class RunScreen {
public:
    virtual ~RunScreen() = default;
    virtual void setStatus(const QString& text) = 0;
    virtual void showProgress(bool visible) = 0;
    virtual void setProgress(int value, int maximum) = 0;
};

// A room's page on the finish calculation sheet, for the by-part summary's
// page references: the finish class's name, the room's 階ｺｰﾄﾞ1 (a room over
// several floors is found by its first floor) and the room number, all
// trimmed, a number without its leading zeros. The take-off kind is the map
// (PageRefDic, PageRefDicType). Made by MakePageRefKey on both sides.
struct PageRefKey {
    QString finishClass;
    QString floor;
    QString room;
    bool operator<(const PageRefKey& o) const
    {
        return std::tie(finishClass, floor, room) < std::tie(o.finishClass, o.floor, o.room);
    }
};
// The page of each room key; a key keeps the first page stored for it.
using PageRefMap = std::map<PageRefKey, int>;
inline PageRefKey MakePageRefKey(const QString& finishClass, const QString& floor1, const QString& room)
{
    QString r = room.trimmed();
    bool number = false;
    const qlonglong n = r.toLongLong(&number);
    if (number && n >= 0)
        r = QString::number(n);
    return {finishClass.trimmed(), floor1.trimmed(), r};
}

// A finish column printed by the by-part summary, with its page, for the
// cost-item summary's linked remarks.
struct BuiPageRefRec {
    QString Heading;  // the group heading of the page
    QString BuiCd;    // 部位コード
    QString SiageCd;  // 仕上コード
    QString SiageKbn; // 仕上区分コード as text
    int ColNo = 0;    // column 1 to 8 of the page side
    int RefPage = 0;  // the page counter then (the printed number + 1)
};
// Entry 0 never holds a reference; the by-part summary appends from 1 on.
using BuiPageRefList = std::vector<BuiPageRefRec>;
inline void ClearBuiPageRef(BuiPageRefList& list) { list.assign(1, BuiPageRefRec{}); }

// State that reports keep from one report to the next within a run, reset
// by the dispatchers where the reports rely on it.
struct ReportState {
    // Running totals of the fittings body summary; the dispatcher sets
    // cells 5 and 6 of each to 0 at the start of a run.
    std::array<double, 8> TatSubTotal{}, TatKaiTotal{}, TatTotal{};
    int PErorReadFlg = 0;   // the proof error list reads from its first record when 0
    int SiageAbortFlg = 0;  // 1 once a finish calculation sheet's preview was cancelled
    int TateguSLineCnt = 0; // lines of the fittings summaries on the page
    // The record-index tables of the fittings summary by material class,
    // erased before each class.
    std::array<std::vector<int>, 4> TateguSGrpRecNo;
};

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
    // Set by the CSV routines when one of them failed (its message shown):
    // the run's files are then not whole.
    bool CsvFailed = false;

    // Reports of the run that reached their output (a preview, a printout,
    // a complete print's pages, an Excel workbook or a CSV file) or said
    // themselves that they had nothing: the dispatcher tells a report it
    // left out without a word by it.
    int ReportOutputs = 0;

    // Page counts of the running report.
    int PageEndCnt = 0;
    int PrnMaxPage = 0;
    int LastPageCnt = 0;

    // What the run shows and prints through; never null during a run.
    ReportServices* services = nullptr;
    // The screen the run was started from, or none.
    RunScreen* screen = nullptr;
    // The project the run reads: its connections, options and name caches
    // (the shell's, or one the CSV export opened). Null for the prints made
    // outside a project (the name-master list).
    app::OpenProject* project = nullptr;

    // The choices of the report output screen the dispatchers read: the two
    // "仕上計算書の頁番号出力" boxes and the type take-off's "仕上計算書".
    bool BuibetsuPageOut = false;
    bool BuibetsuPageOut_Type = false;
    bool CkTypeShiage = false;
    // The order of a complete print (report numbers as the order dialog
    // lists them).
    std::vector<int> IssikiOrder;
    // The cost-item comparison may warn once per run about specification
    // names that differ between the projects.
    bool KikakuWarnFlg = false;

    // Page references of a run: the finish calculation sheets' room pages
    // (floor-wise and type take-off) and the by-part summaries' columns.
    PageRefMap PageRefDic, PageRefDicType;
    BuiPageRefList BuiPageRef{1}, BuiPageRefType{1};
    ReportState state;
};

} // namespace mdlACT
