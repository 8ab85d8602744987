/*
 * Calculates the timber lines on a second thread and hands their outcome back to the run. The
 * constructor starts body(), which gives the step a context with its own connection, progress and
 * write turn, then publishes status and failure under m_. wait() relays the bar and a stop through
 * the atomics of progress_; stop() sets the flag and joins.
 */
#include "calc/run/lines_beside.h"

#include "platform/db/connection.h"
#include "platform/error.h"

#include <chrono>
#include <exception>

namespace calc {

TimberLinesBeside::TimberLinesBeside(TimberCalcStep& step, const StepContext& run, SharedWrites& shared,
                                     std::unique_ptr<platform::db::Connection> copy)
    : step_(step), run_(run), shared_(shared), copy_(std::move(copy))
{
    // Started last, when the other members are set, since body() uses them at once. `step` and
    // `shared` are held by reference and must outlive the thread.
    thread_ = std::thread([this] { body(); });
}

TimberLinesBeside::~TimberLinesBeside() { stop(); }

void TimberLinesBeside::body()
{
    StepStatus status = StepStatus::Failed;
    QString failure;
    try {
        StepContext lines{*copy_,
                          run_.work,
                          run_.project,
                          run_.copyPath,
                          run_.nameMasterPath,
                          run_.errorTextPath,
                          run_.rtnSelect,
                          run_.typeCoexist,
                          run_.perFloorSummary,
                          progress_,
                          {}};
        lines.summaryScope = run_.summaryScope;
        lines.calculated = run_.calculated;
        lines.floors = run_.floors;
        lines.calculatedTurn = WriteTurn(shared_, SharedWrites::Writer::Beside);
        status = step_.lines(lines);
        failure = lines.failure;
    } catch (const std::exception& e) {
        failure = platform::describe(e);
        status = StepStatus::Failed;
    }
    // (closed here: the connection is this thread's)
    copy_.reset();
    {
        const std::lock_guard<std::mutex> hold(m_);
        status_ = status;
        failure_ = failure;
        done_ = true;
    }
    ended_.notify_all();
}

StepStatus TimberLinesBeside::wait(RunProgress& shown)
{
    std::unique_lock<std::mutex> lock(m_);
    while (!done_) {
        // The lock is let go while the window is asked, so that body() can publish its result
        // meanwhile.
        lock.unlock();
        // (the window is shown the bar and asked about a stop a few times
        // a second: each question lets it handle its events)
        shown.bar(progress_.value_, progress_.max_);
        if (shown.stopRequested())
            progress_.stop_ = true;
        lock.lock();
        ended_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
    }
    lock.unlock();
    // Joined before the status is read; the check lets stop() and the destructor follow without a
    // second join.
    if (thread_.joinable())
        thread_.join();
    return status_;
}

void TimberLinesBeside::stop()
{
    progress_.stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

} // namespace calc
