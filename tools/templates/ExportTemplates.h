// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace mervosk::tools {

/// mervosk-templates export: writes the templates of `database` to `out` in the order a run walks them,
/// one per line or, with `json`, as a JSON array of strings (UTF-8); with `placeholder`, that marker
/// stands where the templates have @#$@#$. Warnings go to `err`. Returns the exit code: 0, or 1 when a
/// template could not be written (a line break in a line, bytes that are not UTF-8 in JSON).
/// Throws ToolError.
int exportTemplates(const std::filesystem::path& database, bool json, const std::optional<std::string>& placeholder,
                    std::FILE* out, std::FILE* err);

}  // namespace mervosk::tools
