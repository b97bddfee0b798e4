// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mervosk::tools {

/// The templates of a list file, in the file's order. Its content says how it is read: a JSON array of
/// strings when the first character that is not blank (after a byte-order mark) is '[', otherwise UTF-8
/// text, one template per line (splitTemplateLines). A JSON object is refused rather than read as a line.
/// Throws ToolError (the file cannot be read, a text line is not UTF-8) and RefusedInput (not a JSON
/// array of strings).
std::vector<std::string> readTemplateList(const std::filesystem::path& file);

}  // namespace mervosk::tools
