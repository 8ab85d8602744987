// The queue of the writers of one database file: who may try for the lock.
#include "platform/db/writer_queue.h"

#include <QFile>
#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::db::WriterQueue;

namespace {

struct WriterQueueTest : ::testing::Test {
    const QString name = QStringLiteral("/tevqz-test-writers-%1").arg(getpid());
    std::shared_ptr<WriterQueue> q = WriterQueue::named(name);
};

pid_t endedProcess()
{
    const pid_t p = fork();
    if (p == 0)
        _exit(0);
    waitpid(p, nullptr, 0);
    return p;
}

} // namespace

// The writers try in the order they came; one that leaves (its try done, or
// given up) lets the next one try; one whose process has ended is passed
// over once the waiter behind it asks after it.
TEST_F(WriterQueueTest, TheOldestLiveWriterTriesFirst)
{
    ASSERT_TRUE(q);
    const auto a = q->enter(getpid()), gone = q->enter(endedProcess()), b = q->enter(getpid());
    ASSERT_TRUE(a && gone && b);
    EXPECT_EQ(q->ahead(a, false), 0);
    EXPECT_EQ(q->ahead(b, false), 2);
    q->leave(a);
    EXPECT_EQ(q->ahead(b, false), 1) << "an ended process is kept until it is asked after";
    EXPECT_EQ(q->ahead(b, true), 0);
    EXPECT_EQ(q->ahead(b, false), 0);
    // A second map of the region (another connection, another process) sees the same queue.
    auto again = WriterQueue::named(name);
    const auto c = again->enter(getpid());
    EXPECT_EQ(again->ahead(c, false), 1);
    q->leave(b);
    EXPECT_EQ(again->ahead(c, false), 0);
    again->leave(c);
    // The region's last user removes its name.
    q.reset();
    EXPECT_TRUE(QFile::exists(QStringLiteral("/dev/shm") + name));
    again.reset();
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/shm") + name));
}

// A process killed while it held the region (its map never left) does not
// keep the name: the last live user still removes it.
TEST_F(WriterQueueTest, AKilledUserDoesNotKeepTheRegion)
{
    ASSERT_TRUE(q);
    const pid_t p = fork();
    if (p == 0) {
        auto mine = WriterQueue::named(name);
        _exit(mine && mine->enter(getpid()) ? 0 : 1); // (no destructor runs: as if killed)
    }
    int status = 0;
    waitpid(p, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    q.reset();
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/shm") + name));
}

// A region whose last user was killed stays behind under its name (the
// file it was named after may never be opened again): a later process
// removes it, and only it: not one a live process holds, nor one being made
// (not yet of its size).
TEST_F(WriterQueueTest, ARegionLeftByAKilledLastUserIsRemovedLater)
{
    const QString prefix = QStringLiteral("/tevqz-test-left-%1-").arg(getpid());
    const auto exists = [&](const char* n) { return QFile::exists(QStringLiteral("/dev/shm") + prefix + QLatin1String(n)); };
    const pid_t p = fork();
    if (p == 0) {
        auto mine = WriterQueue::named(prefix + QStringLiteral("killed"));
        _exit(mine && mine->enter(getpid()) ? 0 : 1); // (no destructor runs: as if killed)
    }
    int status = 0;
    waitpid(p, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto held = WriterQueue::named(prefix + QStringLiteral("held"));
    ASSERT_TRUE(held);
    const QByteArray making = (prefix + QStringLiteral("making")).toLocal8Bit();
    const int fd = shm_open(making.constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(exists("killed") && exists("held") && exists("making"));

    EXPECT_EQ(WriterQueue::removeAbandoned(prefix), 1);
    EXPECT_FALSE(exists("killed"));
    EXPECT_TRUE(exists("held"));
    EXPECT_TRUE(exists("making"));
    EXPECT_EQ(WriterQueue::removeAbandoned(prefix), 0);
    held.reset();
    EXPECT_FALSE(exists("held"));
    shm_unlink(making.constData());
}

// A waiter that stops looking (its process stopped or hung) is passed over
// after half a second, and counts again once it looks.
TEST_F(WriterQueueTest, AWaiterThatStoppedLookingIsPassedOver)
{
    ASSERT_TRUE(q);
    const auto stuck = q->enter(getpid()), b = q->enter(getpid());
    EXPECT_EQ(q->ahead(b, true), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(q->ahead(b, true), 0);
    q->look(stuck);
    EXPECT_EQ(q->ahead(b, true), 1);
    q->leave(stuck);
    q->leave(b);
}

// A full queue lets the writer try at once (ticket 0); a writer whose turn
// does not come waits until its deadline and no longer.
TEST_F(WriterQueueTest, AFullQueueOrAPassedDeadlineLetsTheWriterTry)
{
    ASSERT_TRUE(q);
    std::vector<std::uint64_t> in;
    for (std::uint64_t t; (t = q->enter(getpid())) != 0;)
        in.push_back(t);
    EXPECT_EQ(in.size(), 64U);
    q->leave(in.back());
    const auto last = q->enter(getpid());
    ASSERT_NE(last, 0U);
    const auto start = std::chrono::steady_clock::now();
    q->waitTurn(last, start + std::chrono::milliseconds(50));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(50));
    EXPECT_LT(waited, std::chrono::seconds(2));
}
