// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

namespace mervosk::text {

/// Appends `byte` as "%XX", in upper-case hexadecimal digits.
void appendPercentEscape(std::string& out, unsigned char byte);

/// `bytes` with every byte that `keep` refuses written as "%XX".
std::string percentEncode(std::string_view bytes, bool (*keep)(unsigned char));

}  // namespace mervosk::text
