// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/db/SqliteWriteConnection.h"

namespace mervosk::history {

/// A connection to an existing history file, its cells checked as they are read; null when there is no file.
/// Throws db::SqliteFailure.
std::unique_ptr<db::SqliteWriteConnection> connectToHistory(const std::filesystem::path& file,
                                                            std::chrono::milliseconds busyWait);

/// Opens the history file for the reader, the deletion of runs and the judgement of templates: a missing file,
/// or one without tables yet, is no history (null) and nothing is made; an older one is upgraded first (a front
/// end does that before with HistoryUpgrade, to say so). Throws HistoryError naming the file.
std::unique_ptr<db::SqliteWriteConnection> openHistory(const std::filesystem::path& file,
                                                       std::chrono::milliseconds busyWait);

}  // namespace mervosk::history
