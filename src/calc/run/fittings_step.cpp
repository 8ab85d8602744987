#include "calc/run/fittings_step.h"

#include "fittings/calc/tategu_module.h"
#include "platform/db/connection.h"
#include "platform/error.h"

namespace fittings::calc {

namespace {

class StepProgress : public Tategu_Module::Progress {
public:
    explicit StepProgress(::calc::RunProgress& p) : p_(p) {}
    void caption(const QString& text) override { p_.step(text); }
    void bar(int value, int max) override { p_.bar(value, max); }
    bool stopRequested() override { return p_.stopRequested(); }

private:
    ::calc::RunProgress& p_;
};

} // namespace

::calc::StepStatus FittingsStep::run(::calc::StepContext& ctx)
{
    platform::db::Connection& copy = ctx.copy;
    StepProgress progress(ctx.progress);
    try {
        const Tategu_Module::CalcOptions options = Tategu_Module::ReadOptions(copy, units_);
        copy.beginTrans();
        const bool done = Tategu_Module::Calc_TateguHontai(copy, options, progress)
                          && Tategu_Module::Calc_TateguMawari(copy, options, progress);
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
