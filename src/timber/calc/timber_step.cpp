#include "timber/calc/timber_step.h"

#include "app/options.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "timber/calc/mokuzai_module.h"

namespace timber::calc {

::calc::StepStatus TimberStep::run(::calc::StepContext& ctx)
{
    platform::db::Connection& copy = ctx.copy;
    ::calc::RunStepProgress progress(ctx.progress);
    const char* stage = "E1";
    const auto fail = [&](const QString& text) {
        if (copy.inTransaction())
            copy.rollbackTrans();
        ctx.failure = text;
        return ::calc::StepStatus::Failed;
    };
    try {
        app::ProjectOptions classes;
        app::Read_OptV4Switches(copy, classes);
        // The rooms and lines go where the run keeps its calculated lines,
        // over the floors of their ranges: into its open transaction of the
        // work file's results, which a failure or a stop rolls back with the
        // rest of the run.
        const Mokuzai_Module::Target target{ctx.calculated, ctx.calculated ? ctx.floors : nullptr};
        copy.beginWriteTrans();
        bool done = Mokuzai_Module::Calc_MokuzaiE1(copy, classes, progress, target);
        stage = "E9";
        done = done && Mokuzai_Module::Calc_MokuzaiE9(copy, classes, progress, target);
        if (!done) {
            copy.rollbackTrans();
            return ::calc::StepStatus::Stopped;
        }
        copy.commitTrans();
        return ::calc::StepStatus::Done;
    } catch (const Mokuzai_Module::Failure& f) {
        return fail(f.text);
    } catch (const platform::Error& e) {
        return fail(QStringLiteral("木材%1計算ｴﾗｰ: %2").arg(QLatin1String(stage), e.description()));
    }
}

} // namespace timber::calc
