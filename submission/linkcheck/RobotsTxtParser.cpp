// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/RobotsTxtParser.h"

#include "platform/text/AsciiCase.h"
#include "platform/text/Blanks.h"

namespace mervosk::submission {
namespace {

void parseLine(std::string_view line, RobotsLineHandler& handler) {
    // The comment is cut off before the colon is sought, so a "#" inside a value ends that value,
    // and a line that holds only a comment has no colon and is skipped.
    line = line.substr(0, line.find('#'));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return;
    }
    // The key is trimmed of spaces and tabs and lowered, so " Disallow :" reaches onDisallow; the
    // value keeps its case.
    const std::string key = text::asciiLower(text::trimBlanks(line.substr(0, colon), text::kSpaceTab));
    const std::string_view value = text::trimBlanks(line.substr(colon + 1), text::kSpaceTab);
    if (key == "user-agent") {
        handler.onUserAgent(value);
    } else if (key == "allow") {
        handler.onAllow(value);
    } else if (key == "disallow") {
        handler.onDisallow(value);
    }
}

}  // namespace

void parseRobotsTxt(std::string_view text, RobotsLineHandler& handler) {
    text = text.substr(0, kRobotsTxtLimit);
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        parseLine(text.substr(0, end), handler);
        if (end == std::string_view::npos) {
            break;
        }
        // A CR directly followed by LF is one break, so "a\r\nb" gives the lines "a" and "b" with
        // no empty line between them.
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
}

}  // namespace mervosk::submission
