// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdio>
#include <filesystem>

namespace mervosk::tools {

/// mervosk-templates export: writes the templates of `database` to `out`, one per line, in the order a
/// run walks them; warnings go to `err`. Returns the exit code (0, or 1 when a template could not be
/// written as a line). Throws ToolError.
int exportTemplates(const std::filesystem::path& database, std::FILE* out, std::FILE* err);

}  // namespace mervosk::tools
