// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <filesystem>

namespace mervosk::testsupport {

/// The size of a history of format 1 to make.
struct FormatOneShape {
    std::int64_t runs = 10;
    std::int64_t rowsPerRun = 100;
    bool wal = true;  ///< as the program of that version left its file; false: a rollback journal
};

/// Writes a new history file of format 1 (the first version's tables, user_version 1) with `shape.runs`
/// console runs of `shape.rowsPerRun` rows each, in one transaction: every second run checked links, typed
/// "www.Example.com" or "example.com" in turn. The rows mix successes of every verdict with failures of the
/// site, the proxy, the setup and a stop, as their reasons told them then. Throws std::runtime_error.
void writeFormatOneHistory(const std::filesystem::path& file, const FormatOneShape& shape);

/// The rows a history of `shape` holds.
inline std::int64_t rowsOf(const FormatOneShape& shape) {
    return shape.runs * shape.rowsPerRun;
}

}  // namespace mervosk::testsupport
