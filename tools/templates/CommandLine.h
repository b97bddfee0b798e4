// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mervosk::tools {

/// What mervosk-templates was asked to do.
struct CommandLine {
    enum class Command { Help, Export, Import, Prune };
    Command command = Command::Help;
    std::filesystem::path textFile;  ///< import only
    std::filesystem::path database;
    bool force = false;    ///< import: overwrite; prune: may remove every template
    bool append = false;   ///< import only
    bool unique = false;   ///< import only
    bool json = false;     ///< export only
    std::size_t runs = 3;  ///< prune only: how many of each template's last runs it must have failed
    bool noLink = false;   ///< prune only: judge by the link check instead of the outcome
    bool dryRun = false;   ///< prune only: list, change nothing
    std::optional<std::filesystem::path> history;  ///< prune only: the history file instead of the user's
    /// The marker the list file uses (import) or is to use (export) for the domain instead of @#$@#$.
    std::optional<std::string> placeholder;
};

/// Reads the arguments after the program name. Throws UsageError.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace mervosk::tools
