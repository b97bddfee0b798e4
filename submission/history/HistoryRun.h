// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "submission/RunSettings.h"

namespace mervosk::history {

/// Which program made a run.
enum class FrontEnd { Window, Console };

/// What a run walked: the store's templates, a run's failed ones again, or a domain's ledger again.
enum class RunKind { Run, Retry, Recheck };

/// What the history keeps of a run when it starts: its domain, its store and how it requests.
struct HistoryRun {
    std::string domain;           ///< as typed, not trimmed
    std::filesystem::path store;  ///< kept as an absolute path
    FrontEnd frontEnd = FrontEnd::Window;
    bool https = false;
    int maxRedirects = 0;
    int jobs = 1;
    int timeoutMs = submission::kRunReadTimeoutMs;
    bool checkLinks = false;            ///< the run looks for the link on each page
    bool shuffle = false;               ///< the run walks its templates in a random order
    std::optional<std::uint64_t> seed;  ///< of that order
    RunKind kind = RunKind::Run;
};

}  // namespace mervosk::history
