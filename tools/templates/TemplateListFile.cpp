// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/TemplateListFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/db/PathText.h"
#include "tools/templates/JsonTemplateList.h"
#include "tools/templates/TemplateLines.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {
namespace {

// If the existence check itself fails, the file is reported as not found. The read loop also keeps
// the last partial chunk through gcount. A read that stops without reaching end-of-file counts as
// a read error.
std::string readWholeFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        throw ToolError("找不到文本文件：" + db::pathText(file));
    }
    if (std::filesystem::is_directory(file, ec)) {
        throw ToolError(db::pathText(file) + " 是一个文件夹，不是文本文件");
    }
    std::ifstream in(file, std::ios::binary);
    std::string content;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad() || !in.eof()) {
        throw ToolError("无法读取文本文件：" + db::pathText(file));
    }
    return content;
}

// Returns '\0' for empty or all-blank content, which sends it down the text path and gives an
// empty list.
char firstNonBlank(std::string_view content) {
    const std::size_t at = content.find_first_not_of(" \t\r\n");
    return at == std::string_view::npos ? '\0' : content[at];
}

}  // namespace

std::vector<std::string> readTemplateList(const std::filesystem::path& file) {
    const std::string content = readWholeFile(file);
    std::string_view text = content;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    // The BOM has already been dropped, so the first character seen is the content's own.
    const char first = firstNonBlank(text);
    // A template may well begin with '{' ({domain}.example.com/...): only a whole JSON object is refused.
    if (first == '[' || (first == '{' && nlohmann::json::accept(text))) {
        return parseJsonTemplateList(text, file);
    }
    return splitTemplateLines(text, file).templates;
}

}  // namespace mervosk::tools
