#include "calc/run/fittings_step.h"

#include "calc/run/beside_writes.h"
#include "fittings/calc/tategu_module.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/process_memory.h"

namespace calc {

namespace {

// The surroundings' batches written beside their making (BesideWrites).
class BesideBatches final : public Tategu_Module::BatchWrites {
public:
    BesideBatches(bool beside, WriteTurn turn) : writes_(beside, turn) {}
    void hand(std::function<void()> write) override { writes_.hand(std::move(write)); }
    void settle() override { writes_.settle(); }

private:
    BesideWrites writes_;
};

} // namespace

::calc::StepStatus FittingsStep::run(::calc::StepContext& ctx)
{
    platform::db::Connection& copy = ctx.copy;
    ::calc::RunStepProgress progress(ctx.progress);
    try {
        const Tategu_Module::CalcOptions options = Tategu_Module::ReadOptions(copy, units_);
        copy.beginWriteTrans();
        const platform::db::RowArray rows = Tategu_Module::ReadFlatRows(copy);
        // The bodies and surroundings go where the run keeps its calculated
        // lines: into its open transaction of the work file's results, which
        // a failure or a stop rolls back with the rest of the run.
        platform::db::Connection& target = ctx.calculated ? *ctx.calculated : copy;
        bool done = Tategu_Module::Calc_TateguHontai(rows, options, progress, target);
        // The pages the bodies' rows held go back before the surroundings
        // (kept, the surroundings' rows came on top of them).
        if (done) {
            platform::returnFreedMemory();
            if (ctx.fittingBodiesDone)
                ctx.fittingBodiesDone();
        }
        // Their rows go a batch at a time, each written beside the making of
        // the next where they go into a connection of their own, in turns
        // with what the run writes there beside its steps.
        BesideBatches writes(&target != &copy, ctx.calculatedTurn);
        done = done && Tategu_Module::Calc_TateguMawari(rows, options, progress, target, &writes);
        if (done && ctx.fittingTerms)
            ctx.fittingTerms->loadFlatRows(rows, Tategu_Module::FlatTermColumns());
        if (!done) {
            copy.rollbackTrans();
            return ::calc::StepStatus::Stopped;
        }
        copy.commitTrans();
        return ::calc::StepStatus::Done;
    } catch (const platform::Error& e) {
        if (copy.inTransaction())
            copy.rollbackTrans();
        ctx.failure = QStringLiteral("エラー %1 が発生しました。\r\n%2").arg(e.number()).arg(e.description());
        return ::calc::StepStatus::Failed;
    }
}

} // namespace calc
