// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "submission/history/LedgerEntry.h"

namespace mervosk::tools {

/// What mervosk-history was asked to do.
struct HistoryCommandLine {
    enum class Command { Help, List, Show, Delete, Links };
    Command command = Command::Help;
    bool json = false;                             ///< list and show
    std::optional<std::filesystem::path> history;  ///< the history file instead of the user's
    std::vector<std::int64_t> runs;                ///< show: one; delete: one or more, each once
    std::string domain;                            ///< links
    std::optional<history::LedgerState> state;     ///< links --state: only the pages in it
};

/// Reads the arguments after the program name. Throws HistoryUsageError.
HistoryCommandLine parseHistoryCommandLine(const std::vector<std::string>& arguments);

}  // namespace mervosk::tools
