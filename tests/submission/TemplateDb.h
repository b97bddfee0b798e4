// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mervosk::submission {

/// Writes an SQLite template store whose run order is `templates` (first = highest id);
/// std::nullopt gives a Null p_url. Replaces any file at `file`.
void writeTemplateDb(const std::filesystem::path& file, const std::vector<std::optional<std::string>>& templates);

}  // namespace mervosk::submission
