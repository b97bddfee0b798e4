// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/RobotsRules.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/text/AsciiCase.h"
#include "platform/text/HexDigit.h"
#include "submission/linkcheck/RobotsTxtParser.h"

namespace mervosk::submission {
namespace {

constexpr std::string_view kCrawler = "googlebot";

bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Pattern and path in one form, so that "%7Ea", "~a" and a raw UTF-8 byte compare as their escapes do: an
// escaped unreserved character unescaped, other escapes in upper case, bytes outside printable ASCII escaped.
std::string normalised(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%' && i + 2 < text.size() && text::hexValue(text[i + 1]) >= 0 && text::hexValue(text[i + 2]) >= 0) {
            const auto decoded =
                static_cast<unsigned char>(text::hexValue(text[i + 1]) * 16 + text::hexValue(text[i + 2]));
            if (unreserved(decoded)) {
                out += static_cast<char>(decoded);
            } else {
                out += {'%', kHex[decoded >> 4], kHex[decoded & 15]};
            }
            i += 2;
        } else if (c <= 0x20 || c >= 0x7F) {
            out += {'%', kHex[c >> 4], kHex[c & 15]};
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Whether `pattern` matches the start of `path`: "*" stands for any run of bytes, a "$" at its end for the end.
bool matches(std::string_view path, std::string_view pattern) {
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored) {
        pattern.remove_suffix(1);
    }
    // Every length of `path` the pattern read so far can have consumed, ascending.
    std::vector<std::size_t> ends{0};
    for (std::size_t p = 0; p < pattern.size() && !ends.empty(); ++p) {
        std::vector<std::size_t> next;
        if (pattern[p] == '*') {
            for (std::size_t at = ends.front(); at <= path.size(); ++at) {
                next.push_back(at);
            }
        } else {
            for (const std::size_t at : ends) {
                if (at < path.size() && path[at] == pattern[p]) {
                    next.push_back(at + 1);
                }
            }
        }
        ends = std::move(next);
    }
    if (ends.empty()) {
        return false;
    }
    return !anchored || ends.back() == path.size();
}

// Whether a user-agent line names this crawler: its product token, the leading letters, "_" and "-".
bool namesCrawler(std::string_view value) {
    std::size_t length = 0;
    while (length < value.size()) {
        const char c = value[length];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-')) {
            break;
        }
        ++length;
    }
    return text::asciiLower(value.substr(0, length)) == kCrawler;
}

// Collects the rules of the groups for the crawler and for "*", apart.
class GroupCollector : public RobotsLineHandler {
public:
    void onUserAgent(std::string_view value) override {
        if (m_inRules) {
            m_forCrawler = m_forAll = false;
            m_inRules = false;
        }
        if (value == "*") {
            m_forAll = true;
        } else if (namesCrawler(value)) {
            m_forCrawler = true;
            m_crawlerGroupSeen = true;
        }
    }
    void onAllow(std::string_view value) override { add(value, true); }
    void onDisallow(std::string_view value) override { add(value, false); }

    std::vector<RobotsRules::Rule> take() { return std::move(m_crawlerGroupSeen ? m_crawlerRules : m_allRules); }

private:
    void add(std::string_view pattern, bool allow) {
        m_inRules = true;
        // An empty pattern matches nothing.
        if (pattern.empty() || (!m_forCrawler && !m_forAll)) {
            return;
        }
        const RobotsRules::Rule rule{.pattern = normalised(pattern), .allow = allow};
        if (m_forCrawler) {
            m_crawlerRules.push_back(rule);
        }
        if (m_forAll) {
            m_allRules.push_back(rule);
        }
    }

    bool m_forCrawler = false;
    bool m_forAll = false;
    bool m_inRules = false;
    bool m_crawlerGroupSeen = false;
    std::vector<RobotsRules::Rule> m_crawlerRules;
    std::vector<RobotsRules::Rule> m_allRules;
};

}  // namespace

RobotsRules RobotsRules::allowingAll() {
    return RobotsRules();
}

RobotsRules RobotsRules::disallowingAll() {
    RobotsRules rules;
    rules.m_disallowAll = true;
    return rules;
}

RobotsRules RobotsRules::fromText(std::string_view text) {
    GroupCollector collector;
    parseRobotsTxt(text, collector);
    RobotsRules rules;
    rules.m_rules = collector.take();
    return rules;
}

bool RobotsRules::allows(std::string_view pathAndQuery) const {
    const std::string path = normalised(pathAndQuery.empty() ? std::string_view("/") : pathAndQuery);
    if (path == "/robots.txt") {
        return true;
    }
    if (m_disallowAll) {
        return false;
    }
    std::size_t longestAllow = 0;
    std::size_t longestDisallow = 0;
    bool anyDisallow = false;
    for (const Rule& rule : m_rules) {
        if (!matches(path, rule.pattern)) {
            continue;
        }
        if (rule.allow) {
            longestAllow = std::max(longestAllow, rule.pattern.size());
        } else {
            anyDisallow = true;
            longestDisallow = std::max(longestDisallow, rule.pattern.size());
        }
    }
    return !anyDisallow || longestAllow >= longestDisallow;
}

}  // namespace mervosk::submission
