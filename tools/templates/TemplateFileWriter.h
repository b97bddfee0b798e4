// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mervosk::tools {

/// Writes a new SQLite template file at `file` (which must not exist yet): table
/// seo_url(id INTEGER PRIMARY KEY, p_url TEXT), the first template with the largest id, so that a run,
/// which walks the largest id first, takes them in the order given. Throws ToolError naming `shownName`.
void writeTemplateFile(const std::filesystem::path& file, const std::vector<std::string>& templates,
                       const std::filesystem::path& shownName);

}  // namespace mervosk::tools
