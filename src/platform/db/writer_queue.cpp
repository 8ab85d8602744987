#include "platform/db/writer_queue.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform::db {

namespace {

constexpr int kPlaces = 64;
constexpr int kUsers = 256;

using Clock = std::chrono::steady_clock;

thread_local WriterTurn* tlsTurn = nullptr;

// A waiter that has not looked for this long is passed over (a process
// stopped or hung while it waited): the sleeps between looks are far shorter.
constexpr std::chrono::milliseconds kStalled{500};

std::int64_t nowTicks() { return Clock::now().time_since_epoch().count(); }

bool processEnded(pid_t pid) { return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH; }

// The names of the file queues' regions.
constexpr char kFileQueuePrefix[] = "/tevqz-writers2-";

// Where the system keeps the names shm_open makes.
constexpr char kShmFolder[] = "/dev/shm";

} // namespace

struct WriterQueue::Region {
    std::atomic<std::uint64_t> next;
    // The maps of the region, each by the process that holds it (0: free):
    // a map whose process ended without leaving is not counted, so that the
    // name of a file's region goes with its last live user even after a
    // writer was killed.
    std::atomic<std::int32_t> users[kUsers];
    struct Place {
        std::atomic<std::uint64_t> ticket; // 0: free
        std::atomic<std::int32_t> pid;
        std::atomic<std::int64_t> seen; // its last look (steady clock, shared by the machine's processes)
    } places[kPlaces];

    // Whether a place of its users holds a live process: a region without
    // one is left, and its name removed.
    bool heldByLiveProcess() const
    {
        return std::any_of(std::begin(users), std::end(users), [](const auto& u) {
            const std::int32_t pid = u.load();
            return pid != 0 && !processEnded(pid);
        });
    }
};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free
                  && std::atomic<std::int32_t>::is_always_lock_free,
              "the queue's counters are shared between processes");

std::shared_ptr<WriterQueue> WriterQueue::ofFile(const QString& file)
{
    struct stat st {};
    if (file.isEmpty() || stat(QFile::encodeName(file).constData(), &st) != 0)
        return nullptr;
    return named((QLatin1String(kFileQueuePrefix) + QStringLiteral("%1-%2"))
                     .arg(static_cast<qulonglong>(st.st_dev), 0, 16)
                     .arg(static_cast<qulonglong>(st.st_ino), 0, 16));
}

std::shared_ptr<WriterQueue> WriterQueue::named(const QString& name)
{
    const QByteArray n = QFile::encodeName(name);
    const int fd = shm_open(n.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    void* map = MAP_FAILED;
    // (a new region is made of zeros: every place free)
    if (fstat(fd, &st) == 0 && (st.st_size >= static_cast<off_t>(sizeof(Region)) || ftruncate(fd, sizeof(Region)) == 0))
        map = mmap(nullptr, sizeof(Region), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED)
        return nullptr;
    auto* region = static_cast<Region*>(map);
    const pid_t self = getpid();
    int user = -1;
    // A free place, else one whose process has ended (a map left by a
    // killed process); with none the map is simply not counted.
    for (int pass = 0; pass < 2 && user < 0; ++pass)
        for (int i = 0; i < kUsers && user < 0; ++i) {
            std::int32_t held = region->users[i].load();
            if ((held == 0 || (pass == 1 && processEnded(held))) && region->users[i].compare_exchange_strong(held, self))
                user = i;
        }
    return std::shared_ptr<WriterQueue>(new WriterQueue(region, n, user));
}

// A region is left when no place of its users holds a live process: the
// same rule by which its last user removes its name as it leaves. A process
// that opens the name just then, before it has taken its place, goes on in
// the removed region, apart from those that open the name after it, as
// after a last user's removal; the queue only orders the tries, so that
// changes no write. A region not yet made to its size is being made.
int WriterQueue::removeAbandoned(const QString& prefix)
{
    const QByteArray start = QFile::encodeName(prefix.startsWith(QLatin1Char('/')) ? prefix.mid(1) : prefix);
    if (start.isEmpty())
        return 0;
    DIR* dir = opendir(kShmFolder);
    if (!dir)
        return 0;
    std::vector<QByteArray> names;
    while (const dirent* e = readdir(dir))
        if (std::strncmp(e->d_name, start.constData(), static_cast<size_t>(start.size())) == 0)
            names.push_back(QByteArray("/") + e->d_name);
    closedir(dir);
    int removed = 0;
    for (const QByteArray& n : names) {
        const int fd = shm_open(n.constData(), O_RDONLY | O_CLOEXEC, 0);
        if (fd < 0)
            continue;
        struct stat st {};
        void* map = MAP_FAILED;
        if (fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof(Region)))
            map = mmap(nullptr, sizeof(Region), PROT_READ, MAP_SHARED, fd, 0);
        close(fd);
        if (map == MAP_FAILED)
            continue;
        const bool live = static_cast<const Region*>(map)->heldByLiveProcess();
        munmap(map, sizeof(Region));
        if (!live && shm_unlink(n.constData()) == 0)
            ++removed;
    }
    return removed;
}

int WriterQueue::removeAbandonedFileQueues() { return removeAbandoned(QLatin1String(kFileQueuePrefix)); }

// The last live user of the region removes its name (a writer that opens
// it as it goes orders itself apart until its connection closes).
WriterQueue::~WriterQueue()
{
    if (user_ >= 0) {
        region_->users[user_].store(0);
        if (!region_->heldByLiveProcess())
            shm_unlink(name_.constData());
    }
    munmap(region_, sizeof(Region));
}

std::uint64_t WriterQueue::enter(pid_t pid)
{
    const std::uint64_t ticket = region_->next.fetch_add(1) + 1;
    for (auto& place : region_->places) {
        std::uint64_t free = 0;
        if (place.ticket.compare_exchange_strong(free, ticket)) {
            place.seen.store(nowTicks());
            place.pid.store(pid);
            return ticket;
        }
    }
    return 0;
}

int WriterQueue::ahead(std::uint64_t ticket, bool checkAlive)
{
    int before = 0;
    const std::int64_t stalled = nowTicks() - std::chrono::duration_cast<Clock::duration>(kStalled).count();
    for (auto& place : region_->places) {
        std::uint64_t other = place.ticket.load();
        if (other == 0 || other >= ticket)
            continue;
        if (place.seen.load() < stalled)
            continue;
        if (checkAlive && processEnded(place.pid.load())) {
            place.ticket.compare_exchange_strong(other, 0);
            continue;
        }
        ++before;
    }
    return before;
}

void WriterQueue::look(std::uint64_t ticket)
{
    for (auto& place : region_->places)
        if (place.ticket.load() == ticket) {
            place.seen.store(nowTicks());
            return;
        }
}

void WriterQueue::leave(std::uint64_t ticket)
{
    for (auto& place : region_->places) {
        std::uint64_t mine = ticket;
        if (place.ticket.compare_exchange_strong(mine, 0))
            return;
    }
}

void WriterQueue::waitTurn(std::uint64_t ticket, Clock::time_point deadline)
{
    // A look costs a pass over the places; whether a writer before this one
    // has ended is asked every 32nd look. The sleeps are short beside a
    // writer's turn (half a millisecond for each writer before this one, at
    // most 4 ms), so that the next one is ready to try soon after the lock
    // is free, and those far behind look seldom and take little of the
    // processors from the writer that holds the lock.
    for (unsigned look = 0;; ++look) {
        this->look(ticket);
        const int before = ahead(ticket, look % 32 == 31);
        if (before == 0 || Clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(500) * std::min(before, 8));
    }
}

WriterTurn::WriterTurn(WriterQueue* queue, Clock::time_point deadline) : queue_(queue), since_(Clock::now())
{
    if (queue_ && (ticket_ = queue_->enter(getpid())) != 0) {
        tlsTurn = this;
        queue_->waitTurn(ticket_, deadline);
    }
}

WriterTurn::~WriterTurn()
{
    if (ticket_) {
        queue_->leave(ticket_);
        tlsTurn = nullptr;
    }
}

WriterTurn* WriterTurn::current() { return tlsTurn; }

void WriterTurn::look() { queue_->look(ticket_); }

} // namespace platform::db
