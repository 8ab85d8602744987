#pragma once
// The timber step of a calculation run: the timber rooms (C_木材拾E1) and
// the timber lines (C_木材拾E9), each a part of its own. Where the rows go
// into the copy, a part is one transaction on it; where they go into the
// run's calculated tables (ctx.calculated), into that connection's open
// transaction, and the copy is only read. A stop rolls the part back
// (Stopped); a failure rolls it back and fails the run with its message in
// ctx.failure (Failed).
#include "calc/run/steps.h"

namespace timber::calc {

class TimberStep : public ::calc::TimberCalcStep {
public:
    ::calc::StepStatus rooms(::calc::StepContext& ctx) override;
    ::calc::StepStatus lines(::calc::StepContext& ctx) override;
};

} // namespace timber::calc
