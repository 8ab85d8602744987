#pragma once
// The two dispatchers of the report output screen: the normal run, which
// runs every chosen report in one fixed order, each to its own preview,
// printer job or workbook, and the complete print (一式印刷), which runs the
// chosen reports in the order the user set and collects their pages,
// numbered on across reports, into one document shown or printed once.
//
// Both read the selection from the work file's `印刷情報`, the options from
// the run's project, and call each report by its program name through the
// report table; a report whose program is not in the table is passed over.
// Every report's arguments are built from the stored row and the options
// by a function of its own (ReportArgsFor), so the CSV run can build the
// same ones.
#include "reports/runtime/dispatch.h"
#include "reports/runtime/runtime.h"
#include "reports/selection/print_info_row.h"

#include <QString>
#include <vector>

namespace mdlACT {

// The reports of the screen as the dispatchers know them. The number is
// the report's number on the screen and in the order dialog (1 to 24, and
// 25 for the list of unregistered names); the step is its place in the
// normal run.
struct DispatchReport {
    int number = 0;
    QString column;  // selection column of 印刷情報
    QString program; // program name (without path)
    QString status;  // status text while it runs
    QString error;   // text of the box when it fails
};
// The normal run's steps in their fixed order without the page-number
// variant: the proof error list, the unregistered names, the registered
// names, the finish list, … the type take-off's fittings summary by type.
const std::vector<DispatchReport>& DispatchReports();
// The report of a screen number, or null.
const DispatchReport* ReportOfNumber(int number);

// What a run reads besides the row: the head of every argument list and
// the options of the project.
struct DispatchInputs {
    QString workFile;
    QString title = QStringLiteral("   "); // 工事名称, three blanks without a row
    QString serverName;
    QString projectDb;
    QString kaibetuSiji; // trimmed floor mode: "" floor-wise, "1" none, "2" type-wise
    int edition = 0;     // the edition code of the basic information
    // オプションＶ３ / オプションＶ４ / オプションＶ２ of the project, by
    // column; a missing row reads as empty.
    FPrint_logic::PrintInfoRow v2, v3, v4;
    bool hasV4 = false;
    // オプションＶ２.部屋寸法出力設定 of the work file.
    QString roomSizeOption = QStringLiteral("0");
};

// The status and error texts of a report (the material class's name for
// the fittings summaries; the title of the per-floor cost-item summary).
QString StatusText(const DispatchReport& report, const DispatchInputs& in, int materialClass = 0);
QString ErrorText(const DispatchReport& report, const DispatchInputs& in, int materialClass = 0, bool completePrint = false);
// The title of the per-floor cost-item summary from the options ("" for
// an unknown kind).
QString FloorCostItemTitle(const DispatchInputs& in);
// A report's name as the output screen shows it ("ﾀｲﾌﾟ積算 " before a type
// take-off report's).
QString ShownName(const DispatchReport& report, const DispatchInputs& in);
// The end of a run whose ticked reports, or some of them, had nothing to
// print: the heading and the reports left out, one a line.
inline const QString kNothingToPrint = QStringLiteral("次の帳票は出力するデータがないため、出力しませんでした。");
QString NothingToPrintText(const QStringList& reports);

// The arguments of one report (the material class for the fittings
// summaries, 0 otherwise), as the normal run hands them.
ReportArgs ReportArgsFor(const DispatchReport& report, const FPrint_logic::PrintInfoRow& row,
                         const DispatchInputs& in, int materialClass = 0);

// The material classes of a fittings summary in print order, from its
// stored bounds (positions 1 to 7; 6 prints class 7 内装, 7 class 6 その
// 他; 4 is passed over). A position outside 1 to 7 is returned as it is,
// for the caller's message.
std::vector<int> MaterialPositions(const FPrint_logic::PrintInfoRow& row, bool typeTakeoff);
int MaterialClassOfPosition(int position); // 0 for 4, -1 outside 1 to 7
QString MaterialClassName(int materialClass);

// The reports of the normal run in the order it runs them for the
// page-number choices of the screen: with either "仕上計算書の頁番号出力" on,
// the finish calculation sheet moves ahead of the by-part summaries, and
// the type take-off's sheet and comparison with it when that sheet and its
// page-number box are both on; each report is in the list once.
std::vector<const DispatchReport*> NormalOrder(bool pageOut, bool pageOutType, bool typeSheet);

// The dispatchers over the report table.
class PrintDispatch : public PrintDispatchers {
public:
    explicit PrintDispatch(const ReportRegistry& registry) : registry_(registry) {}
    int ActPrintMain(RunContext& ctx, const QString& workFile, DispatchMode mode) override;
    int ActPrintIssiki(RunContext& ctx, const QString& workFile, DispatchMode mode) override;

    // The inputs of a run on `workFile` for the run's project.
    static DispatchInputs Inputs(RunContext& ctx, const QString& workFile, PrintInfo& info);

private:
    const ReportRegistry& registry_;
    class Run;
};

} // namespace mdlACT
