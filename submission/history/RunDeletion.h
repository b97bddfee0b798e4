// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace mervosk::history {

/// Deletes the runs `ids` of the history file with their rows, and makes the ledgers they counted in again
/// without them, in one transaction; returns how many of them there were. None for no history. Whether a run is
/// still going is the caller's to ask first (HistoryReader::runGoing). Throws HistoryError naming the file.
std::size_t deleteRuns(const std::filesystem::path& file, std::span<const std::int64_t> ids,
                       std::chrono::milliseconds busyWait = std::chrono::seconds(5));

}  // namespace mervosk::history
