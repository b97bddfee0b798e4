// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <string>

namespace mervosk::testsupport {

struct CommandOutput {
    int exitCode = -1;
    std::string out;  // standard output only
};

/// Runs `command` through the shell in a UTF-8 locale and collects its standard output.
CommandOutput runCommand(const std::string& command);

/// `text` in single quotes for the shell.
std::string shellQuote(const std::string& text);

}  // namespace mervosk::testsupport
