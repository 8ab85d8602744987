// Writes handed beside a calculation: each in its turn, one at a time, and
// a failed write told at the next hand-over, before the write handed there
// begins; on the caller's thread alike.
#include "calc/run/beside_writes.h"

#include <gtest/gtest.h>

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

} // namespace beside_writes_test
