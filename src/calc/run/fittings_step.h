#pragma once
// The fitting step of a calculation run: the bodies (C_建具拾), then the
// surroundings items (C_建具廻) of the calculation copy's flat fitting rows,
// in one transaction on the copy. A stop rolls the step back (Stopped); a
// failure rolls it back and fails the run with its message (Failed, the
// text in ctx.failure). The quantities are the fittings area's
// (fittings/calc/tategu_module); the step lives here because the fittings
// library sits below the calculation, whose interface it implements.
#include "calc/run/steps.h"

namespace platform::db { class Connection; }

namespace calc {

class FittingsStep : public ::calc::FittingsCalcStep {
public:
    // The unit master whose 内訳数量連動区分 the display formulas read;
    // nullptr: no unit is linked. Bound for the length of one command.
    void setUnitMaster(platform::db::Connection* units) { units_ = units; }
    ::calc::StepStatus run(::calc::StepContext& ctx) override;

private:
    platform::db::Connection* units_ = nullptr;
};

} // namespace calc
