#include "calc/run/fittings_step.h"

#include "fittings/calc/tategu_module.h"
#include "platform/db/connection.h"
#include "platform/error.h"

namespace fittings::calc {


::calc::StepStatus FittingsStep::run(::calc::StepContext& ctx)
{
    platform::db::Connection& copy = ctx.copy;
    ::calc::RunStepProgress progress(ctx.progress);
    try {
        const Tategu_Module::CalcOptions options = Tategu_Module::ReadOptions(copy, units_);
        copy.beginWriteTrans();
        const platform::db::RowArray rows = Tategu_Module::ReadFlatRows(copy);
        const bool done = Tategu_Module::Calc_TateguHontai(copy, rows, options, progress)
                          && Tategu_Module::Calc_TateguMawari(copy, rows, options, progress);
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

} // namespace fittings::calc
