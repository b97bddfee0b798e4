// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mervosk::html {

/// How many bytes at the start of a page are looked at for a <meta> that names its encoding.
inline constexpr std::size_t kSniffBytes = 1024;

struct ByteOrderMark {
    std::string encoding;  ///< iconv name
    std::size_t length;    ///< bytes to skip
};

/// The byte-order mark that `start` begins with (UTF-8, UTF-16LE, UTF-16BE), if any.
std::optional<ByteOrderMark> byteOrderMarkOf(std::string_view start);

/// The first charset label that a <meta charset> or <meta http-equiv="content-type"> in `prefix` declares,
/// found by the HTML parser (so that one in a comment or a script does not count); empty when none does.
std::string declaredCharset(std::string_view prefix);

}  // namespace mervosk::html
