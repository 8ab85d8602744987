#pragma once
// Writes of a calculation handed to a thread beside it, one batch at a
// time: the calculation makes its next batch while the one before is
// written, where the batches go into a connection the calculation does
// not read from. Each connection is used by one thread at a time: a
// hand-over waits for the write before it. A failed write is told (its
// error thrown) at the next hand-over or settle(), before anything the
// calculation finds later; a caller that is to report a finding of its
// own settles first.
//
// Where two calculations write one connection at once (the run's steps and
// a step beside them, into the work file's one transaction of results),
// each use of the connection takes its turn (WriteTurn over SharedWrites).
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class Error;
}
namespace platform::db {
class Connection;
}

namespace calc {

// One connection used by the threads of two calculations at once: each use
// runs alone. The run's own steps go first: a use of the step beside them
// waits while one of theirs waits, so that it fills the connection's idle
// time and holds the run's steps up by at most one use of its own (which
// it keeps short). A use that fails and leaves the
// connection without its transaction (SQLite rolls a transaction back
// itself on some failures, a full disk among them) ends every later one:
// it is refused with that first failure's error, so that nothing is written
// outside the transaction the calculations share.
class SharedWrites {
public:
    // The two calculations: the run's own steps, and the step beside them.
    enum class Writer { Run, Beside };
    explicit SharedWrites(platform::db::Connection& c);
    ~SharedWrites();
    SharedWrites(const SharedWrites&) = delete;
    SharedWrites& operator=(const SharedWrites&) = delete;

    // Runs `use` alone on the connection (its failure thrown on), or
    // refuses it after a use that lost the transaction.
    void run(Writer who, const std::function<void()>& use);
    // The writer whose use lost the transaction; nullopt while none has.
    std::optional<Writer> lostBy() const;

private:
    platform::db::Connection& c_;
    mutable std::mutex m_;
    std::condition_variable free_;
    bool busy_ = false;
    int runWaiting_ = 0;
    std::optional<Writer> lostBy_;
    std::unique_ptr<platform::Error> lost_;
};

// One writer's turns on a shared connection; without one (the default)
// each use runs at once.
class WriteTurn {
public:
    WriteTurn() = default;
    WriteTurn(SharedWrites& shared, SharedWrites::Writer who) : shared_(&shared), who_(who) {}
    void run(const std::function<void()>& use) const
    {
        if (shared_)
            shared_->run(who_, use);
        else
            use();
    }

private:
    SharedWrites* shared_ = nullptr;
    SharedWrites::Writer who_ = SharedWrites::Writer::Run;
};

class BesideWrites {
public:
    // `beside` false: every write runs at its hand-over, on the caller's
    // thread. Each write takes its `turn` on the connection it writes.
    explicit BesideWrites(bool beside, WriteTurn turn = {}) : beside_(beside), turn_(turn) {}
    BesideWrites(const BesideWrites&) = delete;
    BesideWrites& operator=(const BesideWrites&) = delete;
    // A write still going when the caller ends early is waited for (its
    // failure, if any, goes with the caller's own).
    ~BesideWrites();

    // Waits for the write before (throwing its failure), then starts
    // `write`: beside, or here when there is no thread to be had. What it
    // writes must stay as it is until the next hand-over or settle().
    void hand(std::function<void()> write);
    // Waits for the write handed over last; its failure is thrown here.
    void settle();

private:
    bool beside_;
    WriteTurn turn_;
    std::future<void> pending_;
};

} // namespace calc
