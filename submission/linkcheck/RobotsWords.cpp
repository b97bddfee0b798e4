// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/RobotsWords.h"

#include <string>

#include "platform/text/AsciiCase.h"

namespace mervosk::submission {
namespace {

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

RobotsWords robotsWordsOf(std::string_view value) {
    RobotsWords words;
    std::size_t i = 0;
    while (i < value.size()) {
        if (!isWordChar(value[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < value.size() && isWordChar(value[i])) {
            ++i;
        }
        const std::string word = text::asciiLower(value.substr(start, i - start));
        words.noindex = words.noindex || word == "noindex" || word == "none";
        words.nofollow = words.nofollow || word == "nofollow" || word == "none";
    }
    return words;
}

bool isRobotsMetaName(std::string_view name) {
    while (!name.empty() && isBlank(name.front())) {
        name.remove_prefix(1);
    }
    while (!name.empty() && isBlank(name.back())) {
        name.remove_suffix(1);
    }
    const std::string lowered = text::asciiLower(name);
    return lowered == "robots" || lowered == "googlebot";
}

}  // namespace mervosk::submission
