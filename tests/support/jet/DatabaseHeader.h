// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>

#include "tests/support/jet/JetFormat.h"

namespace mervosk::testsupport::jet {

/// Fills page 0 of a Jet file: the signature, the version byte at 0x14 (0x00 Jet 3, 0x01 Jet 4), and
/// the block at 0x18 (126 bytes in Jet 3, 128 in Jet 4) that Jet scrambles with a fixed RC4 key. Inside
/// it the format's code page, the database key 0, meaning the other pages are stored plainly, and the
/// sort order "General" (1033).
void writeDatabaseHeader(std::uint8_t* page, const JetFormat& format);

}  // namespace mervosk::testsupport::jet
