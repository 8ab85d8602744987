#include "calc/saimoku/saimoku_step.h"

#include "app/workfile.h"
#include "calc/proof/k_errchk_errors.h"
#include "calc/saimoku/saimoku_set.h"
#include "platform/error.h"

#include <QFileInfo>

namespace Frm_SaimokuSet {

namespace {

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

} // namespace

calc::StepStatus DetailCodeSteps::assign(calc::StepContext& ctx)
{
    const QString label = QStringLiteral("細目セット");
    ctx.progress.bar(0, 100);
    ctx.progress.step(label);
    Outcome o = Outcome::Done;
    try {
        const Settings s = loadSettings(ctx);
        o = SaimokuSet_Main(ctx.project, s, {unitMaster_, &ctx.progress}, false);
    } catch (const std::exception& e) {
        return failed(ctx, QStringLiteral("細目の設定に失敗しました。細目は変更されていません。"), e);
    }
    ctx.progress.bar(100, 100);
    ctx.progress.step(label);
    return o == Outcome::Stopped ? calc::StepStatus::Stopped : calc::StepStatus::Done;
}

calc::StepStatus DetailCodeSteps::check(calc::StepContext& ctx)
{
    const QString label = QStringLiteral("細目チェック");
    ctx.progress.bar(0, 100);
    ctx.progress.step(label);
    Outcome o = Outcome::Done;
    try {
        const Settings s = loadSettings(ctx);
        K_ERRCHK::ErrorTexts texts;
        if (!ctx.errorTextPath.isEmpty() && QFileInfo::exists(ctx.errorTextPath)) {
            const auto db = platform::db::Connection::open(kyotu::JetSettings(ctx.errorTextPath));
            texts.load(*db);
        }
        ErrorSink sink{&ctx.copy, texts.isLoaded() ? &texts : nullptr};
        o = SaimokuChk_Main(ctx.project, s, sink, {unitMaster_, &ctx.progress});
    } catch (const std::exception& e) {
        return failed(ctx, QStringLiteral("細目チェックに失敗しました。"), e);
    }
    ctx.progress.bar(100, 100);
    ctx.progress.step(label);
    return o == Outcome::Stopped ? calc::StepStatus::Stopped : calc::StepStatus::Done;
}

} // namespace Frm_SaimokuSet
