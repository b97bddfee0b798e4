// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/MemoStore.h"

#include <stdexcept>

#include "tests/support/jet/LittleEndian.h"

namespace mervosk::testsupport::jet {
namespace {

// Flags in the top bits of the field's first word. Inline means the bytes follow the 12-byte
// header, and single row means one long-value row holds them. With neither flag, the value is a
// chain.
constexpr std::uint32_t kInline = 0x80000000;
constexpr std::uint32_t kSingleRow = 0x40000000;
constexpr std::uint32_t kMaxLength = 0x00FFFFFF;  // the flags share the length's top byte

// A 12-byte field: length with flags, the address, then four zero bytes.
std::vector<std::uint8_t> header(std::uint32_t lengthAndFlags, std::uint32_t address) {
    std::vector<std::uint8_t> field;
    field.reserve(12);
    appendU32(field, lengthAndFlags);
    appendU32(field, address);
    appendU32(field, 0);
    return field;
}

}  // namespace

std::vector<std::uint8_t> MemoStore::store(std::span<const std::uint8_t> bytes) {
    const auto length = static_cast<std::uint32_t>(bytes.size());
    // A longer length would reach into the flag bits.
    if (bytes.size() > kMaxLength) {
        throw std::runtime_error("a Memo value of " + std::to_string(bytes.size()) + " bytes exceeds 16 MiB");
    }
    if (bytes.size() <= kMaxInlineBytes) {
        std::vector<std::uint8_t> field = header(kInline | length, 0);
        field.insert(field.end(), bytes.begin(), bytes.end());
        return field;
    }
    if (bytes.size() <= m_maxRow) {
        return header(kSingleRow | length, m_pages.add(bytes));
    }
    // The chain is written from its end, so that each piece already knows the address of the next.
    const std::size_t chunkBytes = m_maxRow - 4;
    // Each piece begins with the 4-byte address of the next, leaving m_maxRow - 4 bytes of data
    // per piece. The last piece, written first, links to 0.
    std::uint32_t next = 0;
    std::vector<std::uint8_t> piece;
    for (std::size_t end = bytes.size(); end > 0;) {
        // Pieces are cut on multiples of chunkBytes, so only the last one is short. With
        // chunkBytes 100 and 250 bytes, the pieces written are 200 to 250, then 100 to 200, then 0
        // to 100.
        const std::size_t start = (end - 1) / chunkBytes * chunkBytes;
        piece.clear();
        appendU32(piece, next);
        piece.insert(piece.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(end));
        next = m_pages.add(piece);
        end = start;
    }
    // Carries no flag: the field points at the first piece, which was added last.
    return header(length, next);
}

}  // namespace mervosk::testsupport::jet
