// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/ShuffleOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

namespace mervosk::submission {
namespace {

TEST(ShuffleOrder, OneSeedGivesOneOrder) {
    EXPECT_EQ(shuffledOrder(1000, 42), shuffledOrder(1000, 42));
    EXPECT_NE(shuffledOrder(1000, 42), shuffledOrder(1000, 43));
}

// The order of a seed is part of the history's promise: a later build must repeat it.
TEST(ShuffleOrder, OrderOfASeedStaysTheSameAcrossBuilds) {
    EXPECT_EQ(shuffledOrder(10, 20260502), (std::vector<std::size_t>{0, 3, 5, 7, 6, 2, 4, 9, 1, 8}));
}

TEST(ShuffleOrder, IsAPermutation) {
    for (const std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
        std::vector<std::size_t> order = shuffledOrder(count, 7);
        ASSERT_EQ(order.size(), count);
        std::sort(order.begin(), order.end());
        std::vector<std::size_t> all(count);
        std::iota(all.begin(), all.end(), std::size_t{0});
        EXPECT_EQ(order, all) << count;
    }
}

// Every order of four places about equally often over many seeds: a biased swap (taking j from the whole
// list, say) makes some orders twice as common.
TEST(ShuffleOrder, EveryOrderIsEquallyLikely) {
    constexpr int draws = 240000;
    std::map<std::vector<std::size_t>, int> seen;
    for (int seed = 0; seed < draws; ++seed) {
        ++seen[shuffledOrder(4, static_cast<std::uint64_t>(seed))];
    }
    ASSERT_EQ(seen.size(), 24u);
    const double expected = draws / 24.0;
    double chiSquare = 0;
    for (const auto& [order, count] : seen) {
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    // 23 degrees of freedom: above 49.7 happens by chance once in a thousand.
    EXPECT_LT(chiSquare, 49.7);
}

TEST(ShuffleOrder, FreshSeedsDiffer) {
    EXPECT_NE(freshShuffleSeed(), freshShuffleSeed());
}

}  // namespace
}  // namespace mervosk::submission
