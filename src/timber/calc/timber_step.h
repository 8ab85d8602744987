#pragma once
// The timber step of a calculation run: the timber rooms (C_木材拾E1), then,
// unless stopped, the timber lines (C_木材拾E9), in one transaction on the
// calculation copy. A stop rolls the step back (Stopped); a failure rolls it
// back and fails the run with its message in ctx.failure (Failed).
#include "calc/run/steps.h"

namespace timber::calc {

class TimberStep : public ::calc::TimberCalcStep {
public:
    ::calc::StepStatus run(::calc::StepContext& ctx) override;
};

} // namespace timber::calc
