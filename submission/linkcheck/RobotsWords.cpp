// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/RobotsWords.h"

#include <string>

#include "platform/text/AsciiCase.h"
#include "platform/text/Blanks.h"

namespace mervosk::submission {
namespace {

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// An empty agent means no crawler name has come before these directives, so they speak to every
// crawler.
bool isAddressedToUs(std::string_view agent) {
    return agent.empty() || agent == "robots" || agent == "googlebot";
}

// Directives that take a value after a colon; any other word before a colon names a crawler.
bool takesValue(std::string_view word) {
    return word == "unavailable_after" || word == "max-snippet" || word == "max-image-preview" ||
           word == "max-video-preview";
}

}  // namespace

RobotsWords robotsWordsOfHeader(std::string_view value) {
    RobotsWords words;
    std::string agent;  // the crawler the directives that follow are for; empty: every crawler
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        // Parts are split at commas, so a crawler name given in one part stays in force for the
        // parts after it.
        std::string_view part = text::trimBlanks(value.substr(0, comma), text::kAsciiWhitespace);
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        const std::size_t colon = part.find(':');
        // A word before a colon that is not one of the valued directives becomes the agent, and
        // only what follows the colon is read. For example, "otherbot: noindex, nofollow" sets
        // agent "otherbot" for both parts, so neither counts. "unavailable_after: …" leaves the
        // agent as it was.
        if (colon != std::string_view::npos) {
            const std::string before =
                text::asciiLower(text::trimBlanks(part.substr(0, colon), text::kAsciiWhitespace));
            if (!takesValue(before)) {
                agent = before;
                part = part.substr(colon + 1);
            }
        }
        if (isAddressedToUs(agent)) {
            words |= robotsWordsOf(part);
        }
    }
    return words;
}

RobotsWords robotsWordsOf(std::string_view value) {
    RobotsWords words;
    std::size_t i = 0;
    while (i < value.size()) {
        // Any byte that is not a letter, digit, "-" or "_" separates words, so "noindex,nofollow"
        // and "NOINDEX nofollow" both set both flags, while "noindex-x" is one word that sets
        // nothing.
        if (!isWordChar(value[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < value.size() && isWordChar(value[i])) {
            ++i;
        }
        const std::string word = text::asciiLower(value.substr(start, i - start));
        // A flag once set stays set, so a later word cannot clear it.
        words.noindex = words.noindex || word == "noindex" || word == "none";
        words.nofollow = words.nofollow || word == "nofollow" || word == "none";
    }
    return words;
}

bool isRobotsMetaName(std::string_view name) {
    // The name is trimmed of ASCII whitespace and lowered, so " GoogleBot " counts.
    const std::string lowered = text::asciiLower(text::trimBlanks(name, text::kAsciiWhitespace));
    return lowered == "robots" || lowered == "googlebot";
}

}  // namespace mervosk::submission
