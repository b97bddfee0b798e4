// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "submission/history/HistoryFile.h"
#include "submission/history/HistoryRecord.h"

namespace mervosk::history {

/// Where a writer's runs are in its file.
using RunIds = std::unordered_map<RunKey, std::int64_t>;

/// What one written batch changed, to be taken over once it is committed.
struct BatchResult {
    RunIds begun;                      ///< runs whose start it wrote
    std::unordered_set<RunKey> ended;  ///< runs whose end it wrote
    std::unordered_set<RunKey> gone;   ///< runs deleted from the file meanwhile: their records are dropped
};

/// The one place a batch reaches the file: every record of `batch`, in order, in one transaction, so that the
/// file holds all of it or none. `known` are the runs begun in earlier batches; records of a run neither known
/// nor begun here, or deleted from the file, are dropped. Throws db::SqliteFailure (kind Busy: the same batch
/// may be tried again) and whatever else the file throws; the transaction is then rolled back.
BatchResult writeBatch(HistoryFile& file, const std::deque<HistoryRecord>& batch, const RunIds& known,
                       const std::unordered_set<RunKey>& gone);

}  // namespace mervosk::history
