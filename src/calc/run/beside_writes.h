#pragma once
// Writes of a calculation handed to a thread beside it, one batch at a
// time: the calculation makes its next batch while the one before is
// written, where the batches go into a connection the calculation does
// not read from. Each connection is used by one thread at a time: a
// hand-over waits for the write before it. A failed write is told (its
// error thrown) at the next hand-over or settle(), before anything the
// calculation finds later; a caller that is to report a finding of its
// own settles first.
#include <functional>
#include <future>

namespace calc {

class BesideWrites {
public:
    // `beside` false: every write runs at its hand-over, on the caller's thread.
    explicit BesideWrites(bool beside) : beside_(beside) {}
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
    std::future<void> pending_;
};

} // namespace calc
