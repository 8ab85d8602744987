#pragma once
// The summary step of a calculation run and of the shell's summary commands:
// the index `科目鑑`, then the cost-item summary (work rows, extra
// specification lines, summary rows), when asked for the summary per floor
// or type (`科目階鑑`, `科目別階別集計`), the portion summary, the by-part
// documents and both passes of the by-part summary's axes, all on the work
// copy in one transaction. A failure rolls the step back, leaving every table it writes
// as it was, and reports failure to the caller.
#include "summaries/bui_siryou.h"
#include "summaries/run_context.h"

namespace progress {
class RunWindow;
}

namespace summaries {

struct SummaryRequest {
    NameSources names;             // where node, part and unit names come from
    QString kaibetuSiji;           // the open project's floor/type directive (V4_Opt_階別指示)
    progress::RunWindow* window = nullptr;  // progress, its stop button hidden; may be null
    bool showErrors = true;        // a failure's message in a box
    bool floorSummary = false;     // the summary per floor or type after the cost-item summary
    bool portions = true;          // the portion summary and the by-part documents after them
    bool axes = true;              // both passes of the by-part summary's axes at the end
    bool siageCodeSort = false;    // finish codes ordered without their leading zeros (SIAGE_SIAGECODE_SORT)
    BuiSiryou::Masters masters;    // the use and structure masters of the by-part documents
    // The database whose `細目` the collectors read: the project database,
    // where the run's detail-code step has just written them (the work copy
    // was made before it). Null: the work copy's own.
    Connection* detailCodes = nullptr;
    // The database whose calculated lines (`C_仕上拾D9`, `C_建具拾`,
    // `C_建具廻`, `C_木材拾E1`, `C_木材拾E9`) the step reads: the calculation
    // writes them straight into the work file's open transaction of its
    // results. Null: the work copy's own.
    Connection* calculated = nullptr;
    // The database that takes the work rows `科目別集計ワーク`: the work
    // file, whose open transaction of the run's results holds them (written
    // once, not copied there from the work copy afterwards; a failed run
    // rolls them back with its other results). Null: the work copy.
    Connection* workRows = nullptr;
};

struct StepResult {
    bool ok = true;
    QString message;               // the failure's description when not ok
};

// The cost-item summary run on `work`: reads the options, builds `科目鑑`,
// collects both passes and writes `科目別集計ワーク`, `科目別集計ワーク2` and
// `科目別集計`, on the caller's transaction. Throws on failure.
void KamokuSum_Main(Connection& work, RunContext& ctx, const SummaryRequest& req);

// The summary per floor or per building type on `work`, after
// KamokuSum_Main in the same run: rebuilds `科目階鑑` and writes
// `科目別階別集計` from the run's work rows, on the caller's transaction.
void KamokuKaiSum_Main(Connection& work, RunContext& ctx, const SummaryRequest& req);

// The whole step in one transaction of its own.
StepResult RunSummaryStep(Connection& work, const SummaryRequest& req);

// `科目鑑` of the project database (the cost-item summary editor's index), in
// one transaction; a failure leaves the table as it was.
StepResult RebuildProjectIndex(Connection& project, const SummaryRequest& req);

} // namespace summaries
