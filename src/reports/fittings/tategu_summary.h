#pragma once
// The fittings summary tables by material class (建具集計表, the programs
// TateguS and TateguTypeS of the report table): their pre-step writes the
// work file Tatehead.txt for the class of the run (Tategu::Tatehead_Create)
// from the run's work file and the local copy of the unit master; the report
// of the class runs only when it returns true. A print run shows the
// progress on the report output screen; a CSV run (a report code as its
// mode) shows nothing.
#include "reports/runtime/runtime.h"

namespace PrintTateguS {

// The material kind of a CSV report code of the fittings summaries (81 to 86
// and 181 to 186, by the last digit: 1 塗装, 2 ガラス, 3 モルタルコーキング,
// 4 金物 (kind 5), 5 その他 (6), 6 内装 (7)); 0 for another code.
int MaterialKindOfCode(int reportCode);

// The pre-step of a run: Tatehead.txt for args.materialClass, args.naigai,
// args.siageKbn and args.typeTakeoff from args.workFile; `unitMasterFile`
// the local copy of the unit master (empty: the program's, below the
// workstation's master folder). A work file that cannot be written shows
// its error and gives false.
bool TateheadPreStep(mdlACT::RunContext& ctx, const mdlACT::PreStepArgs& args, const QString& unitMasterFile = {});

// A report kind of the fittings summaries (TateguS, TateguTypeS): the
// pre-step above, then the summary table of the class from the records, by
// the report it is given (none: the run writes the work file and prints
// nothing for the class).
class Kind : public mdlACT::ReportKind {
public:
    explicit Kind(mdlACT::ReportKind* table = nullptr) : table_(table) {}
    void setTable(mdlACT::ReportKind* table) { table_ = table; }
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override
    {
        if (table_)
            table_->ActMain(ctx, args);
    }
    bool preStep(mdlACT::RunContext& ctx, const mdlACT::PreStepArgs& args) override { return TateheadPreStep(ctx, args); }

private:
    mdlACT::ReportKind* table_;
};

} // namespace PrintTateguS
