// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/SettleWaiters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace mervosk::history {
namespace {

using namespace std::chrono_literals;
using Clock = SettleWaiters::Clock;

TEST(SettleWaitersTest, AWaitEndsWhenItsTicketIsSettled) {
    SettleWaiters waiters;
    std::thread writer([&] {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(5ms);
            // Five settles of 2 each bring the count to 10 after about 25 ms, which is the ticket
            // the wait below needs.
            waiters.settled(2);
        }
    });
    // With no deadline, waitFor returns only once the count settled so far reaches the ticket.
    EXPECT_TRUE(waiters.waitFor(10, std::nullopt));
    EXPECT_EQ(waiters.settledSoFar(), 10u);
    writer.join();
}

TEST(SettleWaitersTest, AWaitEndsAtItsDeadlineWhenNothingIsSettled) {
    SettleWaiters waiters;
    waiters.settled(3);
    // A ticket that is already settled returns true at once, even when the deadline is already
    // now.
    EXPECT_TRUE(waiters.waitFor(3, Clock::now()));
    const auto start = Clock::now();
    // Ticket 4 is never reached, so the wait runs until its deadline and then returns false.
    EXPECT_FALSE(waiters.waitFor(4, start + 50ms));
    EXPECT_GE(Clock::now() - start, 50ms);
    EXPECT_LT(Clock::now() - start, 2s);
}

TEST(SettleWaitersTest, EveryWaiterIsWoken) {
    SettleWaiters waiters;
    std::atomic<int> done{0};
    std::thread first([&] { done += waiters.waitFor(1, Clock::now() + 10s) ? 1 : 0; });
    std::thread second([&] { done += waiters.waitFor(1, Clock::now() + 10s) ? 1 : 0; });
    std::this_thread::sleep_for(20ms);
    // A single settle has to wake both threads that wait on the same ticket.
    waiters.settled(1);
    first.join();
    second.join();
    EXPECT_EQ(done, 2);
}

}  // namespace
}  // namespace mervosk::history
