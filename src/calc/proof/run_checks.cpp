#include "calc/proof/run_checks.h"

#include "calc/proof/a11a12_chk.h"
#include "calc/proof/b1_chk.h"
#include "calc/proof/c1_chk.h"
#include "calc/proof/check_beside.h"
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
    return run_ ? RunCheck(*run_, ctx.failure, [&](CheckRun&) { check(); }) : StepStatus::Failed;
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
    // (read here, on the run's thread: the line checks may run on another)
    if (run_->formulaCheck && run_->formulaRules())
        run_->formulaCheck->prepare();
    return StepStatus::Done;
}

StepStatus RunChecks::simplified(calc::StepContext& ctx)
{
    if (const StepStatus st = outline(ctx); st != StepStatus::Done)
        return st;
    // The simplified checks write findings and the names their lookups copy
    // from the name master alone (a later lookup finds such a name either
    // way): the fittings, the finish take-off and the timber side by side.
    std::vector<CheckGroup> groups(3);
    groups[0].caption = QStringLiteral("建具拾い（簡易）エラーチェック開始 ");
    groups[0].checks = {[](CheckRun& r) { C1_LiteChk::checkLiteMainC1(r); }};
    groups[1].caption = QStringLiteral("仕上拾い（簡易）エラーチェック開始 ");
    for (auto check : {D1D9_LiteChk::checkLiteMainD1, D1D9_LiteChk::checkLiteMainD9})
        for (bool type : {false, true})
            groups[1].checks.push_back([check, type](CheckRun& r) { check(r, type); });
    groups[2].caption = QStringLiteral("木材拾い（簡易）エラーチェック開始 ");
    groups[2].checks = {[](CheckRun& r) { E1E9_LiteChk::Main(r); }};
    return run_ ? RunGroups(*run_, ctx, groups) : StepStatus::Failed;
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
    // The finish-list check sets the lines' blank 振替科目 first; the checks
    // after it read the list as it leaves it.
    ctx.progress.step(QStringLiteral("仕上リストエラーチェック開始 "));
    if (const StepStatus st = step(ctx, [&] { B1_CHK::B1Ck_Main(*run_); }); st != StepStatus::Done)
        return st;
    // The fittings, the finish take-off (the room check of a kind leaves its
    // rooms to the line check of the kind, which alone runs the formula
    // check) and the timber side by side.
    std::vector<CheckGroup> groups(3);
    groups[0].caption = QStringLiteral("建具拾いエラーチェック開始 ");
    groups[0].checks = {[](CheckRun& r) { C1_CHK::C1Ck_Main(r); }};
    groups[1].caption = QStringLiteral("仕上拾いエラーチェック開始 ");
    for (bool type : {false, true}) {
        groups[1].checks.push_back([type](CheckRun& r) { chksiaged1d9::checkMainD1(r, type); });
        groups[1].checks.push_back([type](CheckRun& r) { chksiaged1d9::checkMainD9(r, type); });
    }
    groups[1].formulas = true;
    groups[2].caption = QStringLiteral("木材拾いエラーチェック開始 ");
    groups[2].checks = {[](CheckRun& r) { E1E9_CHK::Main(r); }};
    if (const StepStatus st = RunGroups(*run_, ctx, groups); st != StepStatus::Done)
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
