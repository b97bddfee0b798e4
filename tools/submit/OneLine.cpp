// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/submit/OneLine.h"

namespace mervosk::tools {

std::string oneLine(std::string_view text) {
    // Fast path: text with no TAB, LF or CR is returned as a plain copy.
    if (text.find_first_of("\t\n\r") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    // Each escape adds one byte, so "a\tb" (3 bytes) becomes "a\\tb" (4). Other control bytes and
    // backslashes pass through unchanged.
    out.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
            case '\t':
                out.append("\\t");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace mervosk::tools
