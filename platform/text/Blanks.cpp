// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/text/Blanks.h"

namespace mervosk::text {

std::string_view trimBlanks(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return text.substr(text.size());
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string_view trimBlanks(std::string_view text, std::string_view blanks,
                            std::span<const std::string_view> wideBlanks) {
    for (std::size_t before = text.size() + 1; text.size() != before;) {
        before = text.size();
        text = trimBlanks(text, blanks);
        for (const std::string_view wide : wideBlanks) {
            while (!wide.empty() && text.starts_with(wide)) {
                text.remove_prefix(wide.size());
            }
            while (!wide.empty() && text.ends_with(wide)) {
                text.remove_suffix(wide.size());
            }
        }
    }
    return text;
}

}  // namespace mervosk::text
