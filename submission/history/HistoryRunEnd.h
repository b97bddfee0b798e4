// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>

namespace mervosk::history {

/// How a run ended, and its counts.
struct HistoryRunEnd {
    bool stopped = false;   ///< the user stopped it
    bool finished = false;  ///< it went through its whole list
    std::int64_t rows = 0;
    std::int64_t successes = 0;
    std::optional<std::int64_t> links;  ///< rows whose page holds the link; none when unchecked
};

}  // namespace mervosk::history
