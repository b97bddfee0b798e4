// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

namespace mervosk::tools {

/// `text` with every `marker` (not empty) replaced by `replacement`, as the domain goes into a template:
/// left to right, exact and case-sensitive, never overlapping, and what was put in is not scanned again.
std::string replaceMarker(std::string_view text, std::string_view marker, std::string_view replacement);

}  // namespace mervosk::tools
