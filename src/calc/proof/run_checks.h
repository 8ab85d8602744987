#pragma once
// The check phases of a run (calc::CheckPhases) over the checks of the
// proof subsystem: the shared tables opened once, the outline check and the
// simplified checks of the fittings and of the finish and timber take-offs,
// the finish-list check, the full checks of the fittings, of rooms and lines
// of both take-off kinds and of the timber take-off, the run codes Y99999 (calculated without the formula check) and
// Z99999 (nothing to calculate), and the name list of the copy. What the
// checks read besides the run's copy is bound for the length of one command.
#include "calc/proof/check_run.h"
#include "calc/run/steps.h"

#include <memory>

namespace proof {

// Rebuilds 名称ﾘｽﾄ of the calculation copy at `copyPath` (the name list
// belongs to the masters; the program connects it). Throws platform::Error.
class NameListBuilder {
public:
    virtual ~NameListBuilder() = default;
    virtual void build(const QString& copyPath) = 0;
};

class RunChecks : public calc::CheckPhases {
public:
    struct Binding {
        CheckSources sources;
        CheckSettings settings;
        FormulaCheck* formulaCheck = nullptr;
        NameListBuilder* names = nullptr;
    };
    void bind(Binding b) { binding_ = std::move(b); }

    calc::StepStatus open(calc::StepContext& ctx) override;
    calc::StepStatus simplified(calc::StepContext& ctx) override;
    calc::StepStatus full(calc::StepContext& ctx) override;
    void close(calc::StepContext& ctx) override;
    calc::StepStatus nameList(calc::StepContext& ctx) override;

    // The context of the checks of the run now open (nullptr outside).
    CheckRun* current() { return run_.get(); }

private:
    // Runs one check; a stop or a failure ends the phase.
    template <class F>
    calc::StepStatus step(calc::StepContext& ctx, F&& check);

    calc::StepStatus outline(calc::StepContext& ctx);

    Binding binding_;
    std::unique_ptr<CheckRun> run_;
    bool outlineDone_ = false;
};

// Z99999 when O_建具拾C1, O_仕上拾Ｄ１, O_木材拾E1 and, with the type
// take-off beside the floor take-off, O_仕上拾D1TYPE of the copy are empty.
bool NothingToCalculate(Connection& calc, bool typeCoexist);

} // namespace proof
