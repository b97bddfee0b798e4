// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "submission/history/HistoryRow.h"

namespace mervosk::history {

/// One row of the store as it is now, in run order.
struct StoreTemplate {
    std::optional<std::int64_t> id;   ///< none when it is not a whole number
    std::optional<std::string> text;  ///< p_url; none for Null
};

/// What a retry submits: the store positions of the failed templates in their old run order (the retry
/// numbers them from 1), and the failed rows whose template the store no longer holds.
struct RetryPlan {
    std::vector<std::size_t> positions;
    std::vector<HistoryRow> missing;
    /// For each failed row, in its order: its template's store position, or none when it is missing.
    std::vector<std::optional<std::size_t>> steps;
};

/// Finds each failed row's template in the store: the row with the same id and the same text, else the
/// first row not yet taken with the same text (a store made again by import numbers its rows anew), else
/// it is missing. Each store row is taken once at most.
RetryPlan selectRetry(const std::vector<HistoryRow>& failedRows, const std::vector<StoreTemplate>& store);

}  // namespace mervosk::history
