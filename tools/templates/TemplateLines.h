// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mervosk::tools {

/// The templates of a text file, one per line.
struct TemplateLines {
    std::vector<std::string> templates;
    std::size_t emptyLinesSkipped = 0;
};

/// Splits the content of a UTF-8 text file into lines: a leading BOM is dropped, lines end with LF or CR LF,
/// the last line needs no line end, empty lines are skipped and every other line is kept as it is.
/// Throws ToolError naming `file` and the line (counted from 1) when a line is not valid UTF-8.
TemplateLines splitTemplateLines(std::string_view content, const std::filesystem::path& file);

/// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

/// The offset of the first byte that does not begin a valid UTF-8 sequence (as isValidUtf8 judges),
/// or npos when all of `text` is valid.
std::size_t firstInvalidUtf8(std::string_view text);

}  // namespace mervosk::tools
