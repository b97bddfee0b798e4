// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string_view>

namespace mervosk::html {

/// Whether an element (its lower-case name) stands between the text before and after it, as a block, a
/// table cell or a line break does; the elements that mark up words within a line (<a>, <b>, <span>…) do not.
bool breaksText(std::string_view element);

}  // namespace mervosk::html
