// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <string>

namespace mervosk::text {

/// The iconv name of Windows code page `codePage` when iconv can convert it: "CP936" (GBK) for 936,
/// "UTF-8" for 65001, otherwise "CP" and the number ("CP1252"). Empty for 0 and for code pages iconv
/// does not know.
std::string codePageCharset(std::uint16_t codePage);

}  // namespace mervosk::text
