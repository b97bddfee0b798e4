// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mervosk::submission {

/// What a host's robots.txt allows a crawler that searches for the page, judged as RFC 9309 asks: the rules
/// of the groups for "googlebot" (its product token, in any case) are obeyed when there is such a group, those
/// for "*" otherwise, several groups for the same agent taken together; of the rules whose pattern matches
/// ("*" any run of bytes, "$" at its end the end of the address) the longest wins, an allow on a tie.
/// "/robots.txt" itself is always allowed.
class RobotsRules {
public:
    /// No rule: what a missing robots.txt (4xx) means.
    static RobotsRules allowingAll();
    /// Everything disallowed: what a robots.txt that cannot be read (5xx, unreachable) means.
    static RobotsRules disallowingAll();
    /// The rules of a robots.txt file's text (only its first kRobotsTxtLimit bytes count).
    static RobotsRules fromText(std::string_view text);

    /// Whether the page at `pathAndQuery` ("/a/b?c", "/" for none) may be crawled.
    bool allows(std::string_view pathAndQuery) const;

    struct Rule {
        std::string pattern;  // percent-escapes normalised, as the path is before comparing
        bool allow = false;
    };

private:
    RobotsRules() = default;

    std::vector<Rule> m_rules;
    bool m_disallowAll = false;
};

}  // namespace mervosk::submission
