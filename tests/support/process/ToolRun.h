// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mervosk::testsupport {

struct ToolResult {
    int exitCode = -1;  ///< -1 when it did not exit normally
    int signal = 0;     ///< the signal that ended it, if one did
    std::string out;
    std::string err;
};

/// The lines of a tool's output, without their line ends.
std::vector<std::string> outputLines(const std::string& text);
/// The TAB-separated fields of one output line, empty ones included.
std::vector<std::string> tabFields(const std::string& line);

/// Variables set for the child beside the test's own environment, as NAME and value.
using ToolEnvironment = std::vector<std::pair<std::string, std::string>>;

/// Runs the program `exe` with `arguments` in `folder` (its working folder, also where its output is
/// kept) and waits for it. `whileRunning`, if given, is called with the child's pid before the wait
/// (to signal it, say). `environment` is set in the child only.
ToolResult runTool(const std::filesystem::path& exe, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder, const std::function<void(pid_t)>& whileRunning = {},
                   const ToolEnvironment& environment = {});

}  // namespace mervosk::testsupport
