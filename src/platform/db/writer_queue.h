#pragma once
// The writers of one database file that wait for its write lock, in the
// order they came, across the processes of the machine: the oldest waiting
// writer alone tries for the lock, the others wait their turn behind it, so
// that a writer that has waited long is never passed by one that has just
// come (the file's own lock hands itself to whichever try comes first). The
// queue only orders the tries: the file's lock still keeps writers apart,
// and a writer that finds the queue unusable or full simply tries.
//
// It lives in a small shared memory region named after the file's device
// and inode, removed by its last live user (the region notes which process
// holds each of its maps, so one left by a killed process does not keep
// it); a region left with no live user at all (its last user killed) is
// removed by the program's next start. A waiter whose process has
// ended, or that has stopped looking, is passed over.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <sys/types.h>

namespace platform::db {

class WriterQueue {
public:
    // The queue of the database file `file`; nullptr when the file cannot be
    // read or the region cannot be had (the writers then simply try).
    static std::shared_ptr<WriterQueue> ofFile(const QString& file);
    // The queue of the region `name` (a name for shm_open).
    static std::shared_ptr<WriterQueue> named(const QString& name);
    // Removes the names of the regions starting with `prefix` (a name for
    // shm_open, "/" and the start) that no live process holds a map of: a
    // region whose last user was killed stays behind under its name, and
    // the file it was named after is often gone or replaced by then (a new
    // inode names a new region), so nothing else would remove it. Returns
    // how many names it removed.
    static int removeAbandoned(const QString& prefix);
    // The same for the regions of the file queues (ofFile): the program
    // does it as it starts.
    static int removeAbandonedFileQueues();
    ~WriterQueue();
    WriterQueue(const WriterQueue&) = delete;
    WriterQueue& operator=(const WriterQueue&) = delete;

    // A place in the queue: 0 when the queue is full (the writer then
    // simply tries). `pid` is the waiting process (tests give another).
    std::uint64_t enter(pid_t pid);
    // How many live writers came before `ticket` (0: its turn); a writer
    // before it whose process has ended is taken out when `checkAlive` is set.
    int ahead(std::uint64_t ticket, bool checkAlive);
    void leave(std::uint64_t ticket);
    // Notes that the writer of `ticket` still waits: one that has not
    // looked for half a second (its process stopped or hung) is passed over
    // until it looks again.
    void look(std::uint64_t ticket);

    // Waits (sleeping a little between looks, longer the more writers are
    // before it) until it is the turn of `ticket` or `deadline` has passed.
    void waitTurn(std::uint64_t ticket, std::chrono::steady_clock::time_point deadline);

    struct Region;

private:
    WriterQueue(Region* region, QByteArray name, int user) : region_(region), name_(std::move(name)), user_(user) {}
    Region* region_;
    QByteArray name_;
    int user_; // its place among the region's users, -1 when it found none
};

// The turn of one writer: entered at its construction, waited for, left at
// its end (after the try for the lock, whether it got it or not).
class WriterTurn {
public:
    WriterTurn(WriterQueue* queue, std::chrono::steady_clock::time_point deadline);
    ~WriterTurn();
    WriterTurn(const WriterTurn&) = delete;
    // The turn the thread is in, else nullptr: the busy wait for the lock
    // that follows counts from its start and looks in its name.
    static WriterTurn* current();
    std::chrono::steady_clock::time_point since() const { return since_; }
    void look();
    WriterTurn& operator=(const WriterTurn&) = delete;

private:
    WriterQueue* queue_;
    std::chrono::steady_clock::time_point since_;
    std::uint64_t ticket_ = 0;
};

} // namespace platform::db
