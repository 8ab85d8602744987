#include "timber/calc/timber_step.h"

#include "app/options.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "timber/calc/mokuzai_module.h"

namespace timber::calc {

namespace {

using Part = bool (*)(platform::db::Connection&, const app::ProjectOptions&, Mokuzai_Module::Progress&,
                      const Mokuzai_Module::Target&);

// One part of the step (`stage` names it in a database failure's text).
::calc::StepStatus runPart(::calc::StepContext& ctx, Part part, const char* stage)
{
    platform::db::Connection& copy = ctx.copy;
    ::calc::RunStepProgress progress(ctx.progress);
    // The copy is written only where the rows go into it.
    const bool intoCopy = ctx.calculated == nullptr;
    const auto rollBack = [&] {
        if (intoCopy && copy.inTransaction())
            copy.rollbackTrans();
    };
    const auto fail = [&](const QString& text) {
        rollBack();
        ctx.failure = text;
        return ::calc::StepStatus::Failed;
    };
    try {
        app::ProjectOptions classes;
        app::Read_OptV4Switches(copy, classes);
        // The rows go where the run keeps its calculated lines, over the
        // floors of their ranges: into its open transaction of the work
        // file's results, which a failure or a stop rolls back with the
        // rest of the run.
        const Mokuzai_Module::Target target{ctx.calculated, ctx.calculated ? ctx.floors : nullptr, ctx.calculatedTurn};
        if (intoCopy)
            copy.beginWriteTrans();
        if (!part(copy, classes, progress, target)) {
            rollBack();
            return ::calc::StepStatus::Stopped;
        }
        if (intoCopy)
            copy.commitTrans();
        return ::calc::StepStatus::Done;
    } catch (const Mokuzai_Module::Failure& f) {
        return fail(f.text);
    } catch (const platform::Error& e) {
        return fail(QStringLiteral("木材%1計算ｴﾗｰ: %2").arg(QLatin1String(stage), e.description()));
    }
}

} // namespace

::calc::StepStatus TimberStep::rooms(::calc::StepContext& ctx)
{
    return runPart(ctx, &Mokuzai_Module::Calc_MokuzaiE1, "E1");
}

::calc::StepStatus TimberStep::lines(::calc::StepContext& ctx)
{
    return runPart(ctx, &Mokuzai_Module::Calc_MokuzaiE9, "E9");
}

} // namespace timber::calc
