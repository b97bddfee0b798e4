// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

namespace mervosk::tools {

/// `text` as a JSON string literal, quotes included, as nlohmann-json writes it: control characters, '"'
/// and '\' escaped, everything else as UTF-8. Each byte that is not part of valid UTF-8 becomes U+FFFD,
/// so the output is always valid UTF-8 JSON.
std::string jsonString(std::string_view text);

}  // namespace mervosk::tools
