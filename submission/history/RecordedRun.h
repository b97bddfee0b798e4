// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "submission/history/HistoryRun.h"

namespace mervosk::history {

/// A run as the history file holds it.
struct RecordedRun {
    std::int64_t id = 0;
    std::string startedUtc;               ///< ISO 8601 in UTC: 2026-05-02T10:11:12.345Z
    std::optional<std::string> endedUtc;  ///< none while it goes on, or when its program was killed
    HistoryRun run;
    bool stopped = false;
    bool finished = false;
    /// Its counts; for a run that never ended, counted from the rows it left.
    std::int64_t rows = 0;
    std::int64_t successes = 0;
    std::optional<std::int64_t> links;
    /// Of a checking run: its pages linked now and not at their check before (or never checked before), and
    /// its pages linked at their check before and not now. None when the run did not check.
    std::optional<std::int64_t> newCount;
    std::optional<std::int64_t> lostCount;

    /// Neither finished nor stopped nor broken off by the store: it goes on, or its program died.
    bool unfinished() const { return !endedUtc.has_value(); }
};

}  // namespace mervosk::history
