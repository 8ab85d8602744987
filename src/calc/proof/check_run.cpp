#include "calc/proof/check_run.h"

#include "calc/run/calc_run.h"
#include "calc/run/steps.h"

namespace proof {

CheckRun::CheckRun(Connection& c, CheckSources src, CheckSettings set, calc::RunProgress* p)
    : calc(c), sources(src), settings(std::move(set)), progress(p)
{
    shared.calc = &calc;
    shared.nameMaster = sources.nameMaster;
    shared.units = sources.units;
    shared.costItems = sources.costItems;
    shared.errorDb = sources.errorTexts;
    state.cnCalc = &calc;
    state.cnError = &shared.errorTexts;
    lastYield_.start();
}

void CheckRun::open()
{
    K_ERRCHK::WorkA3_Fill(calc);
    if (sources.errorTexts)
        shared.errorTexts.load(*sources.errorTexts);
    shared.open = true;
    gaiyo3.load(calc);
    K_ERRCHK::SKbnList(shared, K_ERRCHK::ClassListOp::Load, 0);
    if (sources.project)
        autos.load(*sources.project);
    floors = calc::CalcRun::KaiList_Create(calc, settings.options.kaibetuSiji == u"2");
}

bool CheckRun::stopped()
{
    if (stop_ || !progress)
        return stop_;
    // The checks ask once a row, microseconds apart: the clock is read on
    // every 16th question alone, which keeps a stop seen within a few ms.
    // Where the stop is asked every time (a group beside the run's thread,
    // whose stop test reads a flag), no clock is read at all.
    if (settings.yieldMs == 0) {
        stop_ = progress->stopRequested();
        return stop_;
    }
    if ((++sinceClock_ & 15U) != 0)
        return false;
    if (lastYield_.elapsed() >= settings.yieldMs) {
        stop_ = progress->stopRequested();
        lastYield_.restart();
    }
    return stop_;
}

void CheckRun::caption(const QString& text)
{
    if (progress)
        progress->step(text);
}

std::unique_ptr<CheckRun> CheckRun::besideRun(Connection& c, CheckSources src, calc::RunProgress* p) const
{
    auto r = std::make_unique<CheckRun>(c, src, settings, p);
    r->shared.errorTexts = shared.errorTexts;
    r->shared.open = shared.open;
    r->shared.SKbnChk_List = shared.SKbnChk_List;
    r->shared.SKbnChk_Cnt = shared.SKbnChk_Cnt;
    r->gaiyo3 = gaiyo3;
    r->floors = floors;
    r->autos = autos;
    r->formulaCheck = formulaCheck;
    return r;
}

void CheckRun::holdWrites(K_ERRCHK::HeldWrites* held)
{
    held_ = held;
    shared.held = held;
    state.held = held;
}

int CheckRun::floorPosition(const QString& code) const
{
    for (const auto& f : floors)
        if (f.code == code)
            return f.position;
    return 0;
}

} // namespace proof
