// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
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

/// Runs the program `exe` with `arguments` in `folder` (its working folder, also where its output is
/// kept) and waits for it. `whileRunning`, if given, is called with the child's pid before the wait
/// (to signal it, say).
ToolResult runTool(const std::filesystem::path& exe, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder, const std::function<void(pid_t)>& whileRunning = {});

}  // namespace mervosk::testsupport
