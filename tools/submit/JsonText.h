// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

namespace mervosk::tools {

/// `text` as a JSON string literal, quotes included. Control characters, '"' and '\' are escaped;
/// bytes that are not valid UTF-8 become U+FFFD, so the output is always valid UTF-8 JSON.
std::string jsonString(std::string_view text);

}  // namespace mervosk::tools
