// Writes handed beside a calculation: each in its turn, one at a time, and
// a failed write told at the next hand-over, before the write handed there
// begins; on the caller's thread alike. One connection shared by two
// calculations: its uses one at a time, and after a use that lost the
// connection's transaction no other use runs, on both backends.
#include "calc/run/beside_writes.h"

#include "platform/db/schema.h"
#include "platform/error.h"
#include "support/dbtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace beside_writes_test {

TEST(BesideWrites, InTurnOneAtATimeAndAFailureToldAtTheNextHandOver)
{
    for (const bool beside : {true, false}) {
        SCOPED_TRACE(beside ? "beside" : "on the caller's thread");
        std::vector<int> order;
        std::atomic<int> running{0};
        int most = 0;
        {
            calc::BesideWrites writes(beside);
            for (int i = 1; i <= 3; ++i)
                writes.hand([&, i] {
                    most = std::max(most, ++running);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    order.push_back(i);
                    --running;
                });
            writes.settle();
            EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
            EXPECT_EQ(most, 1);

            bool laterRan = false;
            const auto failing = [] { throw std::runtime_error("書込みに失敗しました。"); };
            if (beside) {
                writes.hand(failing);
                EXPECT_THROW(writes.hand([&] { laterRan = true; }), std::runtime_error);
                EXPECT_FALSE(laterRan);
            } else {
                EXPECT_THROW(writes.hand(failing), std::runtime_error);
            }
            EXPECT_NO_THROW(writes.settle());
        }
    }
}

namespace {

using Writer = calc::SharedWrites::Writer;

class SharedWritesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = newDatabase();
        platform::db::ColumnDef n;
        n.name = QStringLiteral("n");
        n.type = platform::db::SqlType::Int;
        platform::db::TableDef t;
        t.name = QStringLiteral("t");
        t.columns = {n};
        db_->createTable(t);
        db_->beginWriteTrans();
    }
    void TearDown() override
    {
        db_.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<platform::db::Connection> db_;
};

} // namespace

// The uses of both writers from threads of their own, with writes beside
// them: never two at once, every one run.
TEST_P(SharedWritesTest, UsesRunOneAtATime)
{
    calc::SharedWrites shared(*db_);
    std::atomic<int> running{0}, most{0}, ran{0};
    const auto use = [&] {
        most = std::max(most.load(), ++running);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++ran;
        --running;
    };
    {
        std::vector<std::thread> threads;
        for (const Writer who : {Writer::Run, Writer::Beside, Writer::Run})
            threads.emplace_back([&, who] {
                calc::BesideWrites writes(true, calc::WriteTurn(shared, who));
                for (int i = 0; i < 20; ++i) {
                    writes.hand(use);
                    calc::WriteTurn(shared, who).run(use);
                }
                writes.settle();
            });
        for (std::thread& t : threads)
            t.join();
    }
    EXPECT_EQ(ran, 120);
    EXPECT_EQ(most, 1);
    EXPECT_FALSE(shared.lostBy());
    // Without shared writes a turn is the use itself.
    bool alone = false;
    calc::WriteTurn().run([&] { alone = true; });
    EXPECT_TRUE(alone);
}

// A failed use that keeps the transaction ends nothing; one that loses it
// (of either kind of failure) refuses every later use, of either writer,
// with its error, and is told as lost by its writer.
TEST_P(SharedWritesTest, AUseThatLosesTheTransactionRefusesTheLaterOnes)
{
    for (const bool platformError : {true, false}) {
        SCOPED_TRACE(platformError ? "a database failure" : "another failure");
        if (!db_->inTransaction())
            db_->beginWriteTrans();
        calc::SharedWrites shared(*db_);
        const calc::WriteTurn run(shared, Writer::Run), beside(shared, Writer::Beside);
        EXPECT_THROW(run.run([] { throw platform::Error(platform::err::DataOverflow, QStringLiteral("幅を超えています。")); }),
                     platform::Error);
        EXPECT_FALSE(shared.lostBy());
        int written = 0;
        beside.run([&] {
            db_->execute(QStringLiteral("INSERT INTO t (n) VALUES (1)"));
            ++written;
        });
        EXPECT_EQ(written, 1);
        const auto losing = [&] {
            db_->rollbackTrans();
            if (platformError)
                throw platform::Error(platform::err::CannotOpen, QStringLiteral("ディスクがいっぱいです。"));
            throw std::runtime_error("lost");
        };
        EXPECT_ANY_THROW(beside.run(losing));
        ASSERT_TRUE(shared.lostBy());
        EXPECT_EQ(*shared.lostBy(), Writer::Beside);
        for (const calc::WriteTurn* later : {&run, &beside}) {
            try {
                later->run([&] { ++written; });
                ADD_FAILURE() << "a use ran after the transaction was lost";
            } catch (const platform::Error& e) {
                EXPECT_EQ(e.description(),
                          platformError ? QStringLiteral("ディスクがいっぱいです。") : QStringLiteral("書込みに失敗しました。"));
            }
        }
        EXPECT_EQ(written, 1);
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
    }
}

TEV_DB_TEST_SUITE(SharedWritesTest);

} // namespace beside_writes_test
