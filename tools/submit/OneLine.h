// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

namespace mervosk::tools {

/// `text` fit for one field of a TAB-separated line: TAB, LF and CR written as \t, \n and \r.
std::string oneLine(std::string_view text);

}  // namespace mervosk::tools
