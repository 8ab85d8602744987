#include "calc/proof/check_beside.h"

#include "platform/db/sqlite_driver.h"
#include "platform/error.h"
#include "platform/process_memory.h"

#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <system_error>

namespace proof {

using calc::StepStatus;
using platform::db::Connection;

void HeldProgress::bar(int value, int max)
{
    // (only the last bar after a text is shown)
    if (!shown_.empty() && shown_.back().kind == Kind::Bar)
        shown_.back() = {Kind::Bar, {}, value, max, {}};
    else
        shown_.push_back({Kind::Bar, {}, value, max, {}});
}

bool HeldProgress::show(calc::RunProgress& to, const std::function<bool(K_ERRCHK::HeldWrites::Mark)>& before) const
{
    for (const Shown& s : shown_) {
        switch (s.kind) {
        case Kind::Caption:
        case Kind::Step:
            if (!before(s.writes))
                return false;
            if (s.kind == Kind::Caption)
                to.caption(s.text);
            else
                to.step(s.text);
            // A stop heard at a text is heard by what follows it.
            if (to.stopRequested())
                return false;
            break;
        case Kind::Bar:
            to.bar(s.value, s.max);
            break;
        }
    }
    return true;
}

StepStatus RunCheck(CheckRun& run, QString& failure, const std::function<void(CheckRun&)>& check)
{
    if (run.stopped())
        return StepStatus::Stopped;
    try {
        check(run);
    } catch (const platform::Error& e) {
        failure = QStringLiteral("チェック処理でエラーが発生しました。\r\n") + e.description();
        return StepStatus::Failed;
    }
    return run.stopped() ? StepStatus::Stopped : StepStatus::Done;
}

namespace {

// The page cache of a group's reader of the copy, in KiB: the checks read
// each table once, in order, and come back to few pages.
constexpr int kReaderPageCacheKib = 1024;

// A connection that reads what `c` reads, of its own: a handle that only
// reads for an SQLite file, a session of its own on a server.
std::unique_ptr<Connection> readerOf(const Connection* c)
{
    return c ? platform::db::openForReading(c->settings()) : nullptr;
}

StepStatus runGroup(CheckRun& run, calc::RunProgress& progress, const CheckGroup& group, QString& failure)
{
    progress.step(group.caption);
    for (const auto& check : group.checks)
        if (const StepStatus st = RunCheck(run, failure, check); st != StepStatus::Done)
            return st;
    return StepStatus::Done;
}

// The run's progress on its own thread, the stop it hears passed on to the
// groups beside.
class StopRelay : public calc::RunProgress {
public:
    StopRelay(calc::RunProgress& to, std::atomic<bool>& stop) : to_(to), stop_(stop) {}
    void caption(const QString& text) override { to_.caption(text); }
    void step(const QString& text) override { to_.step(text); }
    void bar(int value, int max) override { to_.bar(value, max); }
    bool stopRequested() override
    {
        if (to_.stopRequested())
            stop_.store(true, std::memory_order_relaxed);
        return stop_.load(std::memory_order_relaxed);
    }

private:
    calc::RunProgress& to_;
    std::atomic<bool>& stop_;
};

// A group beside the others: the connections it reads through, its run,
// its held writes and progress, and how it ended.
struct Side {
    explicit Side(std::atomic<bool>& stop) : held(stop, writes) {}
    std::unique_ptr<Connection> calc, nameMaster, units, costItems;
    std::unique_ptr<platform::db::SqlitePageCacheHold> calcCache;
    std::unique_ptr<CheckRun> run;
    K_ERRCHK::HeldWrites writes;
    HeldProgress held;
    StepStatus status = StepStatus::Done;
    QString failure;
    std::exception_ptr error;
    std::future<void> done; // invalid: runs on the run's thread
};

StepStatus oneAfterAnother(CheckRun& run, calc::StepContext& ctx, const std::vector<CheckGroup>& groups)
{
    for (const CheckGroup& g : groups) {
        QString failure;
        const StepStatus st = runGroup(run, ctx.progress, g, failure);
        if (st == StepStatus::Failed)
            ctx.failure = failure;
        if (st != StepStatus::Done)
            return st;
    }
    return StepStatus::Done;
}

} // namespace

StepStatus RunGroups(CheckRun& run, calc::StepContext& ctx, const std::vector<CheckGroup>& groups)
{
    Connection& copy = run.calc;
    if (!ctx.checksBeside || groups.size() < 2 || copy.backend() != platform::db::Backend::Sqlite
        || copy.inTransaction() || run.held())
        return oneAfterAnother(run, ctx, groups);
    std::atomic<bool> stop{false};
    StopRelay relay(ctx.progress, stop);
    std::vector<std::unique_ptr<Side>> sides;
    try {
        // The first group reads through the run's connections; each other
        // one through connections of its own (a connection serves one
        // thread at a time).
        for (size_t i = 0; i < groups.size(); ++i) {
            auto side = std::make_unique<Side>(stop);
            CheckSources src;
            src.nameMaster = run.sources.nameMaster;
            src.units = run.sources.units;
            src.costItems = run.sources.costItems;
            if (i > 0) {
                side->calc = readerOf(&copy);
                side->calcCache = std::make_unique<platform::db::SqlitePageCacheHold>(*side->calc, kReaderPageCacheKib);
                side->nameMaster = readerOf(src.nameMaster);
                side->units = readerOf(src.units);
                side->costItems = readerOf(src.costItems);
                src.nameMaster = side->nameMaster.get();
                src.units = side->units.get();
                src.costItems = side->costItems.get();
            }
            side->run = run.besideRun(i == 0 ? copy : *side->calc, src,
                                      i == 0 ? static_cast<calc::RunProgress*>(&relay) : &side->held);
            if (i > 0)
                side->run->settings.yieldMs = 0; // (the stop test reads a flag)
            side->run->holdWrites(&side->writes);
            sides.push_back(std::move(side));
        }
    } catch (const platform::Error&) {
        // (a master or the copy that cannot be opened again: as before)
        sides.clear();
        return oneAfterAnother(run, ctx, groups);
    }
    // Only the group with the formulas keeps the formula check.
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groups[i].formulas)
            sides[i]->run->formulaCheck = nullptr;

    for (size_t i = 1; i < groups.size(); ++i) {
        Side& s = *sides[i];
        const CheckGroup& g = groups[i];
        try {
            s.done = std::async(std::launch::async, [&s, &g] {
                try {
                    s.status = runGroup(*s.run, s.held, g, s.failure);
                } catch (...) {
                    s.error = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // (no thread to be had: the group runs here after the first)
        }
    }
    // Every group ends before the writes are made: the threads beside read
    // the copy, and the groups after one that stops or fails still end (a
    // thread is waited for by its future, also when this one throws).
    const auto wait = [&](Side& s) {
        while (s.done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            if (!stop.load(std::memory_order_relaxed) && ctx.progress.stopRequested())
                stop.store(true, std::memory_order_relaxed);
        s.done.get();
    };
    try {
        sides[0]->status = runGroup(*sides[0]->run, relay, groups[0], sides[0]->failure);
    } catch (...) {
        sides[0]->error = std::current_exception();
    }
    for (size_t i = 1; i < groups.size(); ++i) {
        Side& s = *sides[i];
        if (s.done.valid()) {
            wait(s);
            continue;
        }
        // A group that found no thread: here, its texts and bars shown as they come.
        s.run->progress = &relay;
        s.run->settings.yieldMs = run.settings.yieldMs;
        try {
            s.status = runGroup(*s.run, relay, groups[i], s.failure);
        } catch (...) {
            s.error = std::current_exception();
        }
    }

    // The writes in the groups' order, up to the group the phase ends with.
    StepStatus outcome = StepStatus::Done;
    std::exception_ptr error;
    copy.beginWriteTrans();
    try {
        for (size_t i = 0; i < groups.size() && outcome == StepStatus::Done && !error; ++i) {
            Side& s = *sides[i];
            // The writes made so far, on to `upTo`; a write that fails
            // fails the group there.
            K_ERRCHK::HeldWrites::Mark made;
            bool refused = false;
            const auto makeUpTo = [&](K_ERRCHK::HeldWrites::Mark upTo) {
                try {
                    s.writes.apply(copy, made, upTo);
                    made = upTo;
                    return true;
                } catch (const platform::Error& e) {
                    // (before anything the group did after that write)
                    refused = true;
                    s.status = StepStatus::Failed;
                    s.failure = QStringLiteral("チェック処理でエラーが発生しました。\r\n") + e.description();
                    s.error = nullptr;
                    return false;
                }
            };
            // The group's texts as they came, each after the writes made
            // before it; a stop heard at one of them stops the group there,
            // as the check after the text would have heard it.
            const bool whole = i == 0 || s.run->progress != &s.held || s.held.show(relay, makeUpTo);
            if (!whole && !refused) {
                s.status = StepStatus::Stopped;
                s.error = nullptr;
            }
            if (whole)
                makeUpTo(s.writes.mark());
            outcome = s.status;
            error = s.error;
            if (outcome == StepStatus::Failed)
                ctx.failure = s.failure;
        }
    } catch (...) {
        copy.commitTrans();
        throw;
    }
    copy.commitTrans();
    sides.clear();
    // What the threads beside freed goes back to the system: each thread
    // allocated from a heap arena of its own, which the run's thread does
    // not take from again.
    platform::returnFreedMemory();
    if (error)
        std::rethrow_exception(error);
    return outcome;
}

} // namespace proof
