// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/LinkVerdict.h"

namespace mervosk::submission {

// Maps each kind to its fixed display text. The return after the switch covers a value outside the
// listed kinds.
std::string_view verdictText(LinkVerdict::Kind kind) {
    switch (kind) {
        case LinkVerdict::Kind::Link:
            return "有链接";
        case LinkVerdict::Kind::Nofollow:
            return "nofollow";
        case LinkVerdict::Kind::TextOnly:
            return "仅文字";
        case LinkVerdict::Kind::None:
            return "无";
        case LinkVerdict::Kind::Unchecked:
            return "无法检查";
        case LinkVerdict::Kind::OwnSite:
            return "本站";
    }
    return "无";
}

// Reverse lookup that compares `text` with each kind's text from verdictText(). A text it did not
// produce gives nothing.
std::optional<LinkVerdict::Kind> verdictKindOf(std::string_view text) {
    using Kind = LinkVerdict::Kind;
    for (const Kind kind : {Kind::Link, Kind::Nofollow, Kind::TextOnly, Kind::None, Kind::Unchecked, Kind::OwnSite}) {
        if (verdictText(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

// Order is noindex, robots, canonical. robotsUnread is not included here.
std::vector<std::string_view> indexFlagNames(const LinkVerdict& verdict) {
    std::vector<std::string_view> names;
    if (verdict.noindex) {
        names.emplace_back("noindex");
    }
    if (verdict.robotsDisallowed) {
        names.emplace_back("robots");
    }
    if (verdict.canonical) {
        names.emplace_back("canonical");
    }
    return names;
}

// Same order as indexFlagNames. kRobotsUnreadText is shown only when robotsDisallowed is false, so
// at most one robots entry appears.
std::vector<std::string_view> shownFlagNames(const LinkVerdict& verdict) {
    std::vector<std::string_view> names;
    if (verdict.noindex) {
        names.emplace_back("noindex");
    }
    if (verdict.robotsDisallowed) {
        names.emplace_back("robots");
    } else if (verdict.robotsUnread) {
        names.emplace_back(kRobotsUnreadText);
    }
    if (verdict.canonical) {
        names.emplace_back("canonical");
    }
    return names;
}

}  // namespace mervosk::submission
