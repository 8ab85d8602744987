#pragma once
// The timber lines of a calculation run (TimberCalcStep::lines) calculated
// on a thread of their own, beside the run's fittings (their surroundings)
// and finish calculation: they
// read the copy's timber rooms and lines alone, through a connection of
// their own, and write their rows into the run's calculated tables in turns
// with the run's steps (SharedWrites, Writer::Beside). The thread shows
// nothing; the run shows the lines' bar while it waits for them and passes
// a stop on. Ended early (the run stopped, failed or left by a throw), the
// lines are told to stop and waited for, so that nothing of theirs is
// written after the run has let its results go.
#include "calc/run/steps.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace calc {

class TimberLinesBeside {
public:
    // Starts the lines of `step` over `copy` (a connection of the thread's
    // own to the run's copy, closed on the thread when the lines end), with
    // what they see of `run` (its files, its calculated tables and their
    // floors). Throws std::system_error when no thread is to be had.
    TimberLinesBeside(TimberCalcStep& step, const StepContext& run, SharedWrites& shared,
                      std::unique_ptr<platform::db::Connection> copy);
    ~TimberLinesBeside();
    TimberLinesBeside(const TimberLinesBeside&) = delete;
    TimberLinesBeside& operator=(const TimberLinesBeside&) = delete;

    // Waits for the lines to end, showing their bar on `shown` and passing
    // its stop on to them; their outcome (Failed: failure()).
    StepStatus wait(RunProgress& shown);
    // Tells the lines to stop and waits for them.
    void stop();
    const QString& failure() const { return failure_; }

private:
    // What the lines show: nothing but their bar, kept for the run.
    class Progress final : public RunProgress {
    public:
        void caption(const QString&) override {}
        void step(const QString&) override {}
        void bar(int value, int max) override
        {
            value_ = value;
            max_ = max;
        }
        bool stopRequested() override { return stop_; }
        std::atomic<bool> stop_{false};
        std::atomic<int> value_{0}, max_{100};
    };
    void body();

    TimberCalcStep& step_;
    StepContext run_;
    SharedWrites& shared_;
    std::unique_ptr<platform::db::Connection> copy_;
    Progress progress_;
    std::mutex m_;
    std::condition_variable ended_;
    bool done_ = false;
    StepStatus status_ = StepStatus::Failed;
    QString failure_;
    std::thread thread_;
};

} // namespace calc
