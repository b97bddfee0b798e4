// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mervosk::testsupport {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs the program `exe` with `arguments` in `folder` (its working folder, also where its output is
/// kept) and waits for it.
ToolResult runTool(const std::filesystem::path& exe, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder);

}  // namespace mervosk::testsupport
