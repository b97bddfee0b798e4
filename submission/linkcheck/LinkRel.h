// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string_view>

namespace mervosk::submission {

/// Whether a link's rel asks search engines to give it no credit: it holds "nofollow", "ugc" or
/// "sponsored" among its words (split at blanks or commas), without regard to case.
bool relWithholdsCredit(std::string_view rel);

/// Whether a <link>'s rel (or a Link header's) names the page's canonical address: it holds "canonical".
bool relIsCanonical(std::string_view rel);

}  // namespace mervosk::submission
