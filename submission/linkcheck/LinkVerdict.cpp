// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/LinkVerdict.h"

namespace mervosk::submission {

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
    }
    return "无";
}

std::optional<LinkVerdict::Kind> verdictKindOf(std::string_view text) {
    using Kind = LinkVerdict::Kind;
    for (const Kind kind : {Kind::Link, Kind::Nofollow, Kind::TextOnly, Kind::None, Kind::Unchecked}) {
        if (verdictText(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace mervosk::submission
