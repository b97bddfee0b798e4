// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mervosk::submission {

/// The address of the first link in a Link header value whose rel names "canonical"
/// (`<https://example.com/a>; rel="canonical"`), as written between the angle brackets; nothing when none.
std::optional<std::string> canonicalOfLinkHeader(std::string_view value);

}  // namespace mervosk::submission
