#include "calc/saimoku/saimoku_step.h"

#include "app/workfile.h"
#include "calc/proof/k_errchk_errors.h"
#include "calc/saimoku/saimoku_set.h"
#include "platform/db/sqlite_driver.h"
#include "platform/error.h"

#include <utility>


namespace Frm_SaimokuSet {

namespace {

// The page cache of the project file while a step runs, in KiB: the steps
// read each source table once, in order, and the pages they went through
// would otherwise stay in the cache, at its full size, after them.
constexpr int kStepPageCacheKib = 4096;

Settings loadSettings(calc::StepContext& ctx)
{
    Settings s;
    SaimokuOpt_Load(ctx.project, s);
    SaimokuMst_Load(ctx.project, s);
    MokuKikakuSiji_Load(ctx.work, s);
    return s;
}

calc::StepStatus failed(calc::StepContext& ctx, const QString& what, const std::exception& e)
{
    const auto* err = dynamic_cast<const platform::Error*>(&e);
    ctx.failure = what + QStringLiteral("\r\n") + (err ? err->description() : QString::fromLocal8Bit(e.what()));
    return calc::StepStatus::Failed;
}

// The frame of both steps: the bar and label before and after, a failure
// as the run's message.
template <class Body>
calc::StepStatus framed(calc::StepContext& ctx, const QString& label, const QString& failure, Body body)
{
    ctx.progress.bar(0, 100);
    ctx.progress.step(label);
    Outcome o = Outcome::Done;
    const platform::db::SqlitePageCacheHold cache(ctx.project, kStepPageCacheKib);
    try {
        o = body(loadSettings(ctx));
    } catch (const std::exception& e) {
        return failed(ctx, failure, e);
    }
    ctx.progress.bar(100, 100);
    ctx.progress.step(label);
    return o == Outcome::Stopped ? calc::StepStatus::Stopped : calc::StepStatus::Done;
}

} // namespace

calc::StepStatus DetailCodeSteps::assign(calc::StepContext& ctx)
{
    // The summary-only run (the by-part summary's) sets the codes as its
    // editor does: a project that wants no clearing still loses the codes
    // of lines whose cost item or summary changed.
    const bool byPartEdit = ctx.summaryScope == calc::SummaryScope::WithoutAxes;
    // The rows of 細目 the setting leaves go to the check of a calculation
    // (the full checks between them leave 細目 as it is); the summary-only
    // run has no check.
    left_ = {};
    DetailRows* const left = byPartEdit ? nullptr : &left_;
    return framed(ctx, QStringLiteral("細目セット"), QStringLiteral("細目の設定に失敗しました。細目は変更されていません。"),
                  [&](const Settings& s) { return SaimokuSet_Main(ctx.project, s, {unitMaster_, &ctx.progress}, byPartEdit, left); });
}

calc::StepStatus DetailCodeSteps::check(calc::StepContext& ctx)
{
    // (the rows the setting left serve this check alone)
    DetailRows left = std::exchange(left_, {});
    return framed(ctx, QStringLiteral("細目チェック"), QStringLiteral("細目チェックに失敗しました。"), [&](const Settings& s) {
        ErrorSink sink{&ctx.copy, calc::LocalErrorTexts(ctx)};
        return SaimokuChk_Main(ctx.project, s, sink, {unitMaster_, &ctx.progress}, &left);
    });
}

} // namespace Frm_SaimokuSet
