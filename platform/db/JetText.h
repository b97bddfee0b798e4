// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mervosk::db {

/// Replaces `utf8` with a text value of a Jet 4 or ACE file, as UTF-8. The file holds UTF-16LE, possibly
/// "compressed": it then starts with FF FE, and each 00 byte switches between one byte per character and two.
/// An unpaired surrogate becomes U+FFFD; a lone final byte is dropped. Reuses the room `utf8` already has.
void decodeJet4Text(std::string_view raw, std::string& utf8);

/// The same, returning the text.
std::string jet4TextToUtf8(std::string_view raw);

/// The iconv name of the character set in which a Jet 3 file whose header names `codePage` keeps its text:
/// the code page's own ("CP936", GBK, for 936), or "CP1252" when the header names none that iconv knows.
std::string jet3Charset(std::uint16_t codePage);

}  // namespace mervosk::db
