// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mervosk::tools {

/// Writes a new SQLite template file at `file` (which must not exist yet): table
/// seo_url(id INTEGER PRIMARY KEY, p_url TEXT), the first template with the largest id, so that a run,
/// which walks the largest id first, takes them in the order given. Throws ToolError naming `shownName`.
void writeTemplateFile(const std::filesystem::path& file, const std::vector<std::string>& templates,
                       const std::filesystem::path& shownName);

/// Writes at `file` (which must not exist yet) a copy of the SQLite store `source` in which table seo_url
/// also holds `templates`: the first with id `firstId`, the next with firstId - 1 and so on. The copy keeps
/// its changes in a rollback journal, never in a write-ahead log. Throws ToolError naming `shownName`.
void writeExtendedCopy(const std::filesystem::path& file, const std::filesystem::path& source,
                       const std::vector<std::string>& templates, std::int64_t firstId,
                       const std::filesystem::path& shownName);

/// Writes at `file` (which must not exist yet) a copy of the SQLite store `source` without the rows of table
/// seo_url whose p_url is one of `templates` (compared byte for byte, whatever the column's collation).
/// Like writeExtendedCopy, the copy keeps a rollback journal. Throws ToolError naming `shownName`.
void writePrunedCopy(const std::filesystem::path& file, const std::filesystem::path& source,
                     const std::vector<std::string>& templates, const std::filesystem::path& shownName);

}  // namespace mervosk::tools
