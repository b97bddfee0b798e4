// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <filesystem>

namespace mervosk::bench {

/// Runs with and without the page check over `pages` pages of about 100 KB served on loopback, best of three
/// each, alternating; prints the check's extra time per page against its goal. False on a wrong verdict.
bool compareCheckedRuns(const std::filesystem::path& folder, int pages);

/// Checked runs with and without --check-robots over `pages` pages on `origins` loopback servers (each its own
/// origin), best of three each, alternating; prints the robots.txt requests against the origins (at most one each)
/// and the extra wall time against its goal (5 %). False on a wrong verdict or a robots.txt read more than once.
bool compareRobotsRuns(const std::filesystem::path& folder, int pages, int origins);

/// Peak memory of a whole checked run over one 50 MB page against one over a 50 KB page, each in a fresh
/// process (this program, started again with "run-memory DB"). False when a measurement failed.
bool compareRunMemory(const std::filesystem::path& folder);

/// The child of compareRunMemory: one checked run over the store `db`; prints its peak resident size.
int measureRunMemory(const std::filesystem::path& db);

}  // namespace mervosk::bench
