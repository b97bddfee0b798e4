// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mervosk::tools {

/// The strings of a JSON array of strings, in order, each exactly as the JSON holds it (empty ones too).
/// `content` is the file's text without a byte-order mark. Throws RefusedInput naming `file` and the line
/// and column of the first fault when `content` is not valid UTF-8 JSON or not an array of strings.
std::vector<std::string> parseJsonTemplateList(std::string_view content, const std::filesystem::path& file);

}  // namespace mervosk::tools
