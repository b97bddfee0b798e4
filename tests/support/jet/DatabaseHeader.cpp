// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/DatabaseHeader.h"

#include <array>
#include <cstring>
#include <span>

#include "tests/support/jet/LittleEndian.h"
#include "tests/support/jet/Rc4.h"

namespace mervosk::testsupport::jet {
namespace {

constexpr std::size_t kScrambledStart = 0x18;
constexpr std::array<std::uint8_t, 4> kHeaderKey{0xC7, 0xDA, 0x39, 0x6B};
constexpr std::uint16_t kGeneralSortOrder = 1033;
constexpr std::uint64_t kCreated = 0x40E1D5C000000000;  // 2000-01-01 as an OLE date, so files stay reproducible

}  // namespace

void writeDatabaseHeader(std::uint8_t* page, const JetFormat& format) {
    page[0] = 0x00;
    page[1] = 0x01;
    // Copying 16 bytes takes the 15 characters and the terminating NUL.
    std::memcpy(page + 4, "Standard Jet DB", 16);
    page[0x14] = format.jet3 ? 0x00 : 0x01;
    putU16(page + 0x3C, format.codePage);
    putU32(page + 0x3E, 0);  // database key
    // Jet 3 keeps the sort order as 16 bits at 0x3A. Jet 4 keeps it as 32 bits at 0x6E, followed
    // by the creation date.
    if (format.jet3) {
        putU16(page + 0x3A, kGeneralSortOrder);
    } else {
        putU32(page + 0x6E, kGeneralSortOrder);
        // The 64-bit date is written as two 32-bit halves, low half first. This gives the same
        // eight bytes as one little-endian 64-bit value.
        putU32(page + 0x72, static_cast<std::uint32_t>(kCreated));
        putU32(page + 0x76, static_cast<std::uint32_t>(kCreated >> 32));
    }
    // Every field above lies inside the scrambled block and is first written in plain form.
    // applyRc4 then scrambles the block in place, so it must run last. In Jet 3 the block spans
    // 0x18 to 0x95.
    const std::size_t scrambledLength = format.jet3 ? 126 : 128;
    applyRc4(kHeaderKey, std::span<std::uint8_t>(page + kScrambledStart, scrambledLength));
}

}  // namespace mervosk::testsupport::jet
