/*
 * Serialises the uses of one connection with a mutex, a condition variable and a busy flag, and
 * runs handed-over batches singly. A batch goes from hand() to an async thread, then through its
 * WriteTurn into SharedWrites::run when a connection is shared. Its exception returns through the
 * future.
 */
#include "calc/run/beside_writes.h"

#include "platform/db/connection.h"
#include "platform/error.h"

#include <system_error>

namespace calc {

SharedWrites::SharedWrites(platform::db::Connection& c) : c_(c) {}

// Defined here, where platform::Error is complete, as lost_'s deleter needs.
SharedWrites::~SharedWrites() = default;

void SharedWrites::run(Writer who, const std::function<void()>& use)
{
    {
        std::unique_lock<std::mutex> lock(m_);
        if (who == Writer::Run) {
            // Counted before the wait, so a Beside use woken by the same release sees it and
            // sleeps on.
            ++runWaiting_;
            free_.wait(lock, [this] { return !busy_; });
            --runWaiting_;
        } else {
            free_.wait(lock, [this] { return !busy_ && runWaiting_ == 0; });
        }
        if (lost_)
            throw platform::Error(*lost_);
        busy_ = true;
    }
    // The connection is this use's until it ends (its failure noted first).
    struct Release {
        SharedWrites& s;
        ~Release()
        {
            {
                const std::lock_guard<std::mutex> hold(s.m_);
                s.busy_ = false;
            }
            s.free_.notify_all();
        }
    } release{*this};
    // Runs before `release` is destroyed: busy_ still keeps other uses off c_ while its
    // transaction is tested.
    const auto lost = [&](platform::Error e) {
        if (c_.inTransaction())
            return;
        const std::lock_guard<std::mutex> hold(m_);
        lostBy_ = who;
        lost_ = std::make_unique<platform::Error>(std::move(e));
    };
    try {
        use();
    } catch (const platform::Error& e) {
        lost(e);
        throw;
    } catch (...) {
        lost(platform::Error(platform::err::OperationNotAllowed, QStringLiteral("書込みに失敗しました。")));
        throw;
    }
}

std::optional<SharedWrites::Writer> SharedWrites::lostBy() const
{
    const std::lock_guard<std::mutex> hold(m_);
    return lostBy_;
}

BesideWrites::~BesideWrites()
{
    // wait(), not get(): a rethrow would leave the destructor.
    if (pending_.valid())
        pending_.wait();
}

void BesideWrites::hand(std::function<void()> write)
{
    settle();
    if (beside_) {
        try {
            // `write` is copied, not moved, so the fallback below still has it.
            pending_ = std::async(std::launch::async, [turn = turn_, write] { turn.run(write); });
            return;
        } catch (const std::system_error&) {
            // (no thread to be had: written here)
        }
    }
    turn_.run(write);
}

void BesideWrites::settle()
{
    // get() empties the future, so a failure is thrown once.
    if (pending_.valid())
        pending_.get();
}

} // namespace calc
