#pragma once
// The checks of one phase of a run side by side. A phase's checks come in
// groups (CheckGroup): the checks of a group run one after another, as a
// check may leave what the next one reads (the room list of a room check
// for the line check of its kind); the groups read nothing another group
// writes while it runs. The first group runs on the run's thread, on the
// run's copy, the others each on a thread of its own, on a connection of
// the copy that only reads (the copy's log lets it read the copy as the
// run's connection last committed it, and nothing writes the copy
// meanwhile); each group reads the masters through connections of its own.
// Every write a group's checks make into the copy is held (HeldWrites) and
// made after all groups ended, on the run's connection, group by group in
// their order; the step texts and bars of the other groups are kept and
// shown then, in the same order, each text after the writes made before it.
// The first group's texts are shown as they come: its checks are to show
// each text before the writes that follow it (the fittings' checks write
// after their one text), so that a write that fails comes after the same
// texts as when the checks run one after another. So the copy ends as the
// groups leave it one after another, and the first group that stops or
// fails is the one the phase ends with (its failure is the one shown; the
// groups after it count for nothing, their writes are not made).
#include "calc/proof/check_run.h"
#include "calc/proof/held_writes.h"
#include "calc/run/steps.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace proof {

// The progress of checks beside the run's thread: their step texts and
// bars are kept to be shown on the run's thread afterwards (show, the last
// bar after each text), each text with how far the checks' held writes had
// come then; the stop test answers the run's stop, which the run's thread
// sets when it hears the stop button.
class HeldProgress : public calc::RunProgress {
public:
    HeldProgress(const std::atomic<bool>& stop, const K_ERRCHK::HeldWrites& writes) : stop_(stop), writes_(writes) {}
    void caption(const QString& text) override { shown_.push_back({Kind::Caption, text, 0, 0, writes_.mark()}); }
    void step(const QString& text) override { shown_.push_back({Kind::Step, text, 0, 0, writes_.mark()}); }
    void bar(int value, int max = 100) override;
    bool stopRequested() override { return stop_.load(std::memory_order_relaxed); }
    // Shows what was kept on `to`, in order, and before each text hands
    // `before` how far the writes had come at it (to make them then, as the
    // checks made them before the text): false from it ends the showing
    // there (a write that failed). False when the showing ended early:
    // `before` ended it, or `to` was asked to stop after a text.
    bool show(calc::RunProgress& to, const std::function<bool(K_ERRCHK::HeldWrites::Mark)>& before) const;

private:
    enum class Kind { Caption, Step, Bar };
    struct Shown {
        Kind kind;
        QString text;
        int value, max;
        K_ERRCHK::HeldWrites::Mark writes;
    };
    std::vector<Shown> shown_;
    const std::atomic<bool>& stop_;
    const K_ERRCHK::HeldWrites& writes_;
};

// Checks of a phase that run one after another, beside the phase's other
// groups: the step text shown before them, and the checks.
struct CheckGroup {
    QString caption;
    std::vector<std::function<void(CheckRun&)>> checks;
    // Its checks use the run's formula check (one group of a phase at most).
    bool formulas = false;
};

// One check of a run: a stop heard before or after it stops the phase; a
// failure (platform::Error) fails it with "チェック処理でエラーが発生しました。"
// and the failure's text in `failure`.
calc::StepStatus RunCheck(CheckRun& run, QString& failure, const std::function<void(CheckRun&)>& check);

// Runs the groups of a phase of `run`: side by side when ctx.checksBeside
// and the copy allows it (an SQLite copy outside a transaction, the
// connections of the groups opened), else one after another on the run
// itself. The first group that does not end Done gives the phase's
// outcome (and ctx.failure when it failed).
calc::StepStatus RunGroups(CheckRun& run, calc::StepContext& ctx, const std::vector<CheckGroup>& groups);

} // namespace proof
