// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "submission/history/HistoryRow.h"
#include "submission/history/HistoryRun.h"
#include "submission/history/HistoryRunEnd.h"

namespace mervosk::history {

/// Names one run of a writer; 0 is never given.
using RunKey = std::uint64_t;

struct BeginRecord {
    RunKey key = 0;
    HistoryRun run;
    std::string startedUtc;
};
struct RowRecord {
    RunKey key = 0;
    HistoryRow row;
};
struct EndRecord {
    RunKey key = 0;
    HistoryRunEnd end;
    std::string endedUtc;
};
/// What a writer queues for the file, in the order it was told.
using HistoryRecord = std::variant<BeginRecord, RowRecord, EndRecord>;

}  // namespace mervosk::history
