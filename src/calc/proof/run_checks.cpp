#include "calc/proof/run_checks.h"

#include "calc/proof/a11a12_chk.h"
#include "calc/proof/b1_chk.h"
#include "calc/proof/c1_chk.h"
#include "calc/proof/d1d9_checks.h"
#include "calc/proof/e1e9_chk.h"
#include "platform/error.h"

namespace proof {

using calc::StepStatus;

bool NothingToCalculate(Connection& calc, bool typeCoexist)
{
    QStringList tables = {QStringLiteral("O_建具拾C1"), QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_木材拾E1")};
    if (typeCoexist)
        tables << QStringLiteral("O_仕上拾D1TYPE");
    for (const QString& t : tables)
        if (!calc.query(QStringLiteral("SELECT 1 FROM ") + t)->eof())
            return false;
    return true;
}

template <class F>
StepStatus RunChecks::step(calc::StepContext& ctx, F&& check)
{
    if (!run_)
        return StepStatus::Failed;
    if (run_->stopped())
        return StepStatus::Stopped;
    try {
        check();
    } catch (const platform::Error& e) {
        ctx.failure = QStringLiteral("チェック処理でエラーが発生しました。\r\n") + e.description();
        return StepStatus::Failed;
    }
    return run_->stopped() ? StepStatus::Stopped : StepStatus::Done;
}

StepStatus RunChecks::open(calc::StepContext& ctx)
{
    CheckSettings settings = binding_.settings;
    settings.rtnSelect = ctx.rtnSelect;
    settings.options.typeCoexist = ctx.typeCoexist;
    run_ = std::make_unique<CheckRun>(ctx.copy, binding_.sources, settings, &ctx.progress);
    run_->formulaCheck = binding_.formulaCheck;
    outlineDone_ = false;
    try {
        run_->open();
    } catch (const platform::Error& e) {
        ctx.failure = e.description();
        run_.reset();
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

StepStatus RunChecks::simplified(calc::StepContext& ctx)
{
    if (const StepStatus st = outline(ctx); st != StepStatus::Done)
        return st;
    ctx.progress.step(QStringLiteral("建具拾い（簡易）エラーチェック開始 "));
    if (const StepStatus st = step(ctx, [&] { C1_LiteChk::checkLiteMainC1(*run_); }); st != StepStatus::Done)
        return st;
    for (const auto& [caption, check] : std::initializer_list<std::pair<const char*, void (*)(CheckRun&, bool)>>{
             {"仕上拾い（簡易）エラーチェック開始 ", nullptr}, {nullptr, D1D9_LiteChk::checkLiteMainD1},
             {nullptr, D1D9_LiteChk::checkLiteMainD9}}) {
        if (caption) {
            ctx.progress.step(QString::fromUtf8(caption));
            continue;
        }
        for (bool type : {false, true}) {
            const StepStatus st = step(ctx, [&] { check(*run_, type); });
            if (st != StepStatus::Done)
                return st;
        }
    }
    ctx.progress.step(QStringLiteral("木材拾い（簡易）エラーチェック開始 "));
    return step(ctx, [&] { E1E9_LiteChk::Main(*run_); });
}

StepStatus RunChecks::outline(calc::StepContext& ctx)
{
    outlineDone_ = true;
    return step(ctx, [&] { A11A12_CHK::Main(*run_); });
}

StepStatus RunChecks::full(calc::StepContext& ctx)
{
    // The check-only run has no simplified phase; its outline check runs here.
    if (!outlineDone_)
        if (const StepStatus st = outline(ctx); st != StepStatus::Done)
            return st;
    ctx.progress.step(QStringLiteral("仕上リストエラーチェック開始 "));
    if (const StepStatus st = step(ctx, [&] { B1_CHK::B1Ck_Main(*run_); }); st != StepStatus::Done)
        return st;
    ctx.progress.step(QStringLiteral("建具拾いエラーチェック開始 "));
    if (const StepStatus st = step(ctx, [&] { C1_CHK::C1Ck_Main(*run_); }); st != StepStatus::Done)
        return st;
    ctx.progress.step(QStringLiteral("仕上拾いエラーチェック開始 "));
    for (bool type : {false, true}) {
        StepStatus st = step(ctx, [&] { chksiaged1d9::checkMainD1(*run_, type); });
        if (st == StepStatus::Done)
            st = step(ctx, [&] { chksiaged1d9::checkMainD9(*run_, type); });
        if (st != StepStatus::Done)
            return st;
    }
    ctx.progress.step(QStringLiteral("木材拾いエラーチェック開始 "));
    if (const StepStatus st = step(ctx, [&] { E1E9_CHK::Main(*run_); }); st != StepStatus::Done)
        return st;
    return step(ctx, [&] {
        chksiaged1d9::CheckState& s = run_->state;
        if (ctx.rtnSelect == 1)
            chksiaged1d9::ErrorOut(s, 0, 0, QStringLiteral("Y99999"), QStringLiteral(" "));
        if (NothingToCalculate(run_->calc, ctx.typeCoexist))
            chksiaged1d9::ErrorOut(s, 0, 0, QStringLiteral("Z99999"), QStringLiteral(" "));
    });
}

void RunChecks::close(calc::StepContext&)
{
    if (!run_)
        return;
    run_->gaiyo3.clear();
    K_ERRCHK::SKbnList(run_->shared, K_ERRCHK::ClassListOp::Free, 0);
    K_ERRCHK::ChkTbl_Close(run_->shared);
    run_.reset();
}

StepStatus RunChecks::nameList(calc::StepContext& ctx)
{
    if (!binding_.names)
        return StepStatus::Done;
    try {
        binding_.names->build(ctx.copyPath);
    } catch (const platform::Error& e) {
        ctx.failure = e.description();
        return StepStatus::Failed;
    }
    return StepStatus::Done;
}

} // namespace proof
