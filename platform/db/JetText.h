// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

namespace mervosk::db {

/// A text value of a Jet 4 or ACE file as UTF-8. The file holds UTF-16LE, possibly "compressed":
/// it then starts with FF FE, and each 00 byte switches between one byte per character and two.
/// An unpaired surrogate becomes U+FFFD; a lone final byte is dropped.
std::string jet4TextToUtf8(std::string_view raw);

}  // namespace mervosk::db
