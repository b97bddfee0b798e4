// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <filesystem>

namespace mervosk::history {

/// Renames `file` to `file`.damaged-<UTC time> (20260502T101112Z, then -2, -3… should that name be
/// taken), and its SQLite companions -wal and -shm to the same name followed by theirs, so that the
/// damaged copy still opens whole. Returns the new name of `file`. Throws std::filesystem::filesystem_error
/// when `file` cannot be renamed (the companions are then left too).
std::filesystem::path moveAsideDamaged(const std::filesystem::path& file, std::chrono::system_clock::time_point now);

}  // namespace mervosk::history
