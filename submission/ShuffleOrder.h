// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mervosk::submission {

/// A seed for a new random order, from the system's source of randomness.
std::uint64_t freshShuffleSeed();

/// The positions 0 … count-1 in a random order, every order equally likely. One seed gives the same order
/// on every platform and with every standard library (std::shuffle and the standard distributions may
/// differ), so that a run can be repeated from the seed its history keeps.
std::vector<std::size_t> shuffledOrder(std::size_t count, std::uint64_t seed);

}  // namespace mervosk::submission
