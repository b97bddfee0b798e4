// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string_view>

namespace mervosk::submission {

/// What a robots directive asks of search engines.
struct RobotsWords {
    bool noindex = false;   ///< keep the page out of the index
    bool nofollow = false;  ///< give the page's links no credit

    RobotsWords& operator|=(const RobotsWords& other) {
        noindex = noindex || other.noindex;
        nofollow = nofollow || other.nofollow;
        return *this;
    }
};

/// The words of a <meta name="robots"> content or an X-Robots-Tag value, without regard to case, for any
/// search engine named ("noindex, nofollow", "googlebot: noindex"); "none" means both.
RobotsWords robotsWordsOf(std::string_view value);

/// Whether a <meta> of this name speaks to search engines: "robots" or "googlebot", without regard to case.
bool isRobotsMetaName(std::string_view name);

}  // namespace mervosk::submission
