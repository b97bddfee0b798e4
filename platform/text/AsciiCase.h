// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

namespace mervosk::text {

/// `text` with A–Z turned into a–z and every other byte as it is: for names of the wire (schemes, hosts,
/// header words, charset labels) that compare without regard to ASCII case.
std::string asciiLower(std::string_view text);

}  // namespace mervosk::text
