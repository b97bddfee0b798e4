// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mervosk::bench {

inline constexpr std::uint64_t kLargePage = 50ULL * 1024 * 1024;
inline constexpr std::uint64_t kSmallPage = 50ULL * 1024;

/// The peak memory over a 50 MB page against a 50 KB page, each measured by this program started again with
/// `argumentsFor(bytes)`, which prints "MIB ok" (or "MIB wrong" for a wrong verdict). Prints one line that
/// begins with `what` and states the goal; false when a measurement failed.
bool compareLargeAndSmallPage(const std::string& what,
                              const std::function<std::vector<std::string>(std::uint64_t bytes)>& argumentsFor);

}  // namespace mervosk::bench
