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

/// The words of a <meta name="robots"> content, without regard to case ("noindex, nofollow"); "none" means
/// both.
RobotsWords robotsWordsOf(std::string_view value);

/// The words of an X-Robots-Tag value that speak to every crawler or to googlebot: a crawler's name and a
/// colon ("otherbot: noindex, nofollow") address the directives after it to that crawler alone, up to the
/// next name.
RobotsWords robotsWordsOfHeader(std::string_view value);

/// Whether a <meta> of this name speaks to search engines: "robots" or "googlebot", without regard to case.
bool isRobotsMetaName(std::string_view name);

}  // namespace mervosk::submission
