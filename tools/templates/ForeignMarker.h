// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mervosk::tools {

/// The first domain marker of other backlink tools ([DOMAIN], {domain}, {{domain}}, %domain%, in any
/// ASCII case) that occurs in `templates`, spelt as it is there: the earliest in the first template that
/// has one, the longest where two begin at the same place.
std::optional<std::string> findForeignMarker(const std::vector<std::string>& templates);

}  // namespace mervosk::tools
