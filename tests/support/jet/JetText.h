// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mervosk::testsupport::jet {

/// UTF-8 to UCS-2. Throws std::runtime_error for invalid UTF-8 and for characters beyond U+FFFF,
/// which Jet 4 text cannot hold (libmdb reads them back as "?").
std::u16string utf8ToUcs2(std::string_view utf8);

/// UCS-2 little endian, as Jet 4 stores column and table names.
std::vector<std::uint8_t> ucs2Bytes(const std::u16string& text);

/// A text value as Access writes it in a column with Unicode compression: the compressed form
/// (0xFF 0xFE, then one byte per character below U+0100, 0x00 switching to and from two-byte
/// characters) when it is allowed and shorter, else plain UCS-2. Empty text gives no bytes.
std::vector<std::uint8_t> jetTextBytes(const std::u16string& text, bool allowCompression);

/// UTF-8 in Windows code page `codePage`, as Jet 3 stores text and names. Throws std::runtime_error for a
/// code page iconv does not know and for a character the code page cannot hold.
std::vector<std::uint8_t> codePageBytes(std::string_view utf8, std::uint16_t codePage);

}  // namespace mervosk::testsupport::jet
