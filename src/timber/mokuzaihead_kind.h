#pragma once
// The timber summary (木材集計表, the program "mokzai" of the report table)
// as a report kind: its pre-step writes Mokuzaihead.txt from the run's work
// file and the local copy of the unit master, and the report runs only when
// it returns true; the table itself is the report it is given (none: the run
// writes the work file and prints nothing).
#include "reports/runtime/runtime.h"

namespace mokuzai {

// In a print run (mode 0) shown on the report output screen `screen`
// (nullptr: a silent run): its progress bar over the lines and the status
// "木材集計表出力用ファイル作成中" with the percentage.
bool MokuzaiheadPreStep(const mdlACT::PreStepArgs& args, const QString& unitMasterFile = {}, const QString& path = {},
                        mdlACT::RunScreen* screen = nullptr);

class SummaryKind : public mdlACT::ReportKind {
public:
    explicit SummaryKind(mdlACT::ReportKind* table = nullptr, QString unitMasterFile = {}, QString path = {})
        : table_(table), units_(std::move(unitMasterFile)), path_(std::move(path))
    {
    }
    void setTable(mdlACT::ReportKind* table) { table_ = table; }
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override
    {
        if (table_)
            table_->ActMain(ctx, args);
    }
    bool preStep(mdlACT::RunContext& ctx, const mdlACT::PreStepArgs& args) override
    {
        return MokuzaiheadPreStep(args, units_, path_, ctx.screen);
    }

private:
    mdlACT::ReportKind* table_;
    QString units_, path_;
};

} // namespace mokuzai
