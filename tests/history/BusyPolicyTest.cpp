// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/BusyPolicy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace mervosk::history {
namespace {

using namespace std::chrono_literals;
using Clock = BusyPolicy::Clock;

// One pauseBefore case: an optional deadline and the moment of asking, both measured from the
// attempt's start, and whether the policy should answer with no pause.
struct PauseCase {
    const char* name;
    std::optional<std::chrono::milliseconds> deadline;  ///< after the attempt's start
    std::chrono::milliseconds at;                       ///< when asked, after the attempt's start
    bool givesUp;
};

// Lets gtest name a failing case by its name field and not by its raw bytes.
void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}

class BusyPolicyPauseTest : public testing::TestWithParam<PauseCase> {};

// Each attempt waits up to its limit of 1 s, never past a deadline, in short steps.
TEST_P(BusyPolicyPauseTest, WaitsWithinTheAttemptAndTheDeadline) {
    const PauseCase& c = GetParam();
    // A 1000 ms limit per attempt, so the cases' 1000 ms and 1200 ms moments fall on or past it.
    BusyPolicy policy(1000ms);
    const Clock::time_point start = Clock::now();
    if (c.deadline) {
        policy.endBy(start + *c.deadline);
    }
    // Attempt number 0 at start is asked in every case, because it begins the attempt that the
    // later ask (number 3) is measured against. A case asked at 0 ms checks this first answer
    // itself.
    const auto first = policy.pauseBefore(0, start);
    const auto pause = c.at == 0ms ? first : policy.pauseBefore(3, start + c.at);
    // No pause means giving up. A given pause must be a short step between 1 and 5 ms.
    EXPECT_EQ(!pause.has_value(), c.givesUp);
    if (pause) {
        EXPECT_GE(*pause, 1ms);
        EXPECT_LE(*pause, 5ms);
    }
}

// Worked: with a 200 ms deadline, asking at 199 ms still pauses, but asking at 200 ms gives up. A
// 5 s deadline does not stretch the 1 s attempt, so asking at 1200 ms gives up.
INSTANTIATE_TEST_SUITE_P(Cases, BusyPolicyPauseTest,
                         testing::Values(PauseCase{"WithinTheAttempt", std::nullopt, 500ms, false},
                                         PauseCase{"AttemptOver", std::nullopt, 1000ms, true},
                                         PauseCase{"BeforeTheDeadline", 200ms, 199ms, false},
                                         PauseCase{"DeadlineReached", 200ms, 200ms, true},
                                         PauseCase{"DeadlineLaterThanTheAttempt", 5000ms, 1200ms, true},
                                         // A deadline already past ends even the first wait.
                                         PauseCase{"DeadlinePassedBeforeTheAttempt", -10ms, 0ms, true}),
                         [](const testing::TestParamInfo<PauseCase>& p) { return std::string(p.param.name); });

// With a 100 ms limit, attempt 1 at 150 ms is over. A fresh attempt 0 at 150 ms restarts the
// limit, so attempt 1 at 200 ms, only 50 ms into it, pauses again.
TEST(BusyPolicyTest, ANewAttemptHasItsOwnLimit) {
    BusyPolicy policy(100ms);
    const Clock::time_point start = Clock::now();
    policy.pauseBefore(0, start);
    EXPECT_FALSE(policy.pauseBefore(1, start + 150ms).has_value());
    EXPECT_TRUE(policy.pauseBefore(0, start + 150ms).has_value());
    EXPECT_TRUE(policy.pauseBefore(1, start + 200ms).has_value());
}

// Deadlines only tighten: the later 500 ms one leaves 100 ms in force. The deadline counts as
// passed at its own instant, and it stops a pause even though the 10 s attempt has barely begun.
TEST(BusyPolicyTest, TheEarliestDeadlineHolds) {
    BusyPolicy policy(10s);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(policy.pastDeadline(start + 1h));
    policy.endBy(start + 100ms);
    policy.endBy(start + 500ms);
    EXPECT_FALSE(policy.pastDeadline(start + 99ms));
    EXPECT_TRUE(policy.pastDeadline(start + 100ms));
    policy.pauseBefore(0, start);
    EXPECT_FALSE(policy.pauseBefore(1, start + 100ms).has_value());
}

}  // namespace
}  // namespace mervosk::history
