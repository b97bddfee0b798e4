// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/TemplateLines.h"

#include "platform/db/PathText.h"
#include "tools/templates/ToolError.h"

namespace mervosk::tools {

// Lead bytes 0x80–0xC1 and anything above 0xF4 fall outside every range, which already refuses
// continuation bytes used as leads and two-byte overlong forms. The longer forms are checked after
// decoding. For example, E0 80 80 decodes to 0, which is below 0x800, so it is overlong. A
// sequence cut short by the end of the text returns the offset of its lead byte.
std::size_t firstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return i;
        }
        if (i + length > text.size()) {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return i;
            }
            c = (c << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

bool isValidUtf8(std::string_view text) {
    return firstInvalidUtf8(text) == std::string_view::npos;
}

// lineNumber also counts empty lines, so an error names the physical line of the file. For
// example, "a\r\n\r\nb" gives templates a and b, with one empty line skipped. A trailing newline
// adds no extra line, and only one CR is removed before the LF.
TemplateLines splitTemplateLines(std::string_view content, const std::filesystem::path& file) {
    if (content.starts_with("\xEF\xBB\xBF")) {
        content.remove_prefix(3);
    }
    TemplateLines lines;
    std::size_t lineNumber = 0;
    while (!content.empty()) {
        ++lineNumber;
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            ++lines.emptyLinesSkipped;
            continue;
        }
        if (!isValidUtf8(line)) {
            throw ToolError(db::pathText(file) + " 第 " + std::to_string(lineNumber) +
                            " 行不是有效的 UTF-8 文本（文件须为 UTF-8 编码）");
        }
        lines.templates.emplace_back(line);
    }
    return lines;
}

}  // namespace mervosk::tools
