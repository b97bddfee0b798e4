// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>

namespace mervosk::testsupport::jet {

/// Fills page 0 of a Jet 4 file: the signature, the version byte 0x01 at 0x14, and the block at
/// 0x18 that Jet scrambles with a fixed RC4 key. Inside it the database key is 0, meaning the other
/// pages are stored plainly, and the sort order is "General" (1033).
void writeDatabaseHeader(std::uint8_t* page);

}  // namespace mervosk::testsupport::jet
