// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/jet/PageFile.h"
#include "tests/support/jet/RowPagePacker.h"

namespace mervosk::testsupport::jet {

/// Stores the values of one table's Memo columns the three ways Access does: short values inside
/// the row, values up to one row's size as a single row of a long-value (LVAL) page, longer ones
/// as a chain of LVAL rows, each starting with the address of the next.
class MemoStore {
public:
    static constexpr std::size_t kMaxInlineBytes = 64;

    explicit MemoStore(PageFile& file)
        : m_pages(file, RowPagePacker::kLongValueOwner), m_maxRow(file.format().maxRowSize()) {}

    /// Stores `bytes` and returns the field to put in the row: the 12-byte memo header,
    /// followed by the bytes themselves when they stay inline.
    std::vector<std::uint8_t> store(std::span<const std::uint8_t> bytes);

private:
    RowPagePacker m_pages;
    std::size_t m_maxRow;
};

}  // namespace mervosk::testsupport::jet
