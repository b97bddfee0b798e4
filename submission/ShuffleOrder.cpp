// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/ShuffleOrder.h"

#include <numeric>
#include <random>
#include <utility>

namespace mervosk::submission {
namespace {

// A number in [0, bound) without bias: draws from the part of the 64-bit range that is a whole
// multiple of `bound` (the generator's output sequence is fixed by the standard; only this is ours).
std::uint64_t below(std::mt19937_64& random, std::uint64_t bound) {
    const std::uint64_t threshold = (0 - bound) % bound;  // 2^64 mod bound
    for (;;) {
        const std::uint64_t draw = random();
        if (draw >= threshold) {
            return draw % bound;
        }
    }
}

}  // namespace

std::uint64_t freshShuffleSeed() {
    std::random_device device;
    // random_device gives 32 bits a call.
    return (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device());
}

std::vector<std::size_t> shuffledOrder(std::size_t count, std::uint64_t seed) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::mt19937_64 random(seed);
    // Fisher–Yates: the last place takes any of the positions, the one before any of the rest, and so on.
    for (std::size_t i = count; i > 1; --i) {
        const auto j = static_cast<std::size_t>(below(random, i));
        std::swap(order[i - 1], order[j]);
    }
    return order;
}

}  // namespace mervosk::submission
