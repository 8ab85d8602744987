#pragma once
// The CSV run of one report: the twin of the print dispatcher for the CSV
// export. A report code names the report (the selection columns of
// `印刷情報` are not consulted); its arguments are the print dispatcher's
// (ReportArgsFor) with the CSV cells filled: the file name, the finish lists
// per file and the temporary folder where the report has them, the quantity
// choice of the export screen for the cost-item summaries, the one material
// class of the code and start page 0 for the fittings summaries by
// material. Pre-steps run without progress (their mode is the code); no
// status text is shown. At most one report runs.
#include "reports/runtime/runtime.h"
#include "reports/selection/print_dispatch.h"

#include <vector>

namespace PrintmainM {

// One report code of the CSV run, in the order the run tests them.
struct CsvReportCode {
    int code = 0;
    int report = 0;        // the report's number in the dispatcher's table
    int materialClass = 0; // the fittings summaries by material: the class
    // Cells of the argument list (counted from 0 after the four head
    // fields) that take the CSV values; -1: the report has none.
    int fileCell = -1, splitCell = -1, tempCell = -1;
};
const std::vector<CsvReportCode>& CsvReportCodes();
// The entry of a code, or null.
const CsvReportCode* CsvCodeOf(int code);

// What the export screen hands the run.
struct CsvRunValues {
    QString fileName;
    int splitCount = 0;
    QString tempDir; // with its closing separator
    int suryoKbn = 0; // 0 数量, 1 数量２ (the cost-item summaries' field 12)
    // False: the summaries run without the comparison project that
    // `印刷情報` names (the export screen's comparison box left off).
    bool comparison = true;
};

// The arguments of a code's report: the print form with the CSV values.
mdlACT::ReportArgs CsvArgsFor(const CsvReportCode& code, const FPrint_logic::PrintInfoRow& row,
                              const mdlACT::DispatchInputs& in, const CsvRunValues& values);

// Runs the report of `code` on the work file in CSV mode (ctx.CsvFileName
// and the others are set from `values`). True when the report ran to its end
// and every CSV routine succeeded, or when no report has the code; false
// after a failure (its message shown) or when the report is not in the
// table or its pre-step left it out.
enum class CsvOutcome { Written, Failed, NotRun };
CsvOutcome CsvPrintMain(const mdlACT::ReportRegistry& registry, mdlACT::RunContext& ctx, const QString& workFile,
                        int code, const CsvRunValues& values);

} // namespace PrintmainM
