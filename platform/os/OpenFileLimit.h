// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>

namespace mervosk::os {

/// The open files a run of `jobs` workers may want at once, with room to spare: twice a worker's connection and
/// lookup, and what the program holds besides (its store, its history, its window).
std::uint64_t openFilesForJobs(int jobs);

/// Raises this process's soft limit on open files to `wanted`, as far as its hard limit allows, as servers do at
/// start; never lowers it. Returns the soft limit in force afterwards (0 when the system does not tell). A run
/// keeps within the usual limit anyway: this only leaves room for what else the machine does.
std::uint64_t raiseOpenFileLimit(std::uint64_t wanted) noexcept;

}  // namespace mervosk::os
