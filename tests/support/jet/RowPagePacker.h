// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/jet/PageFile.h"

namespace mervosk::testsupport::jet {

/// Packs rows into pages of type 0x01 that carry `owner` at offset 4: a table's data pages
/// (owner = its definition page), long-value pages (owner = kLongValueOwner) or pages holding
/// usage maps (owner = 0). Rows fill a page from its end towards its row offset table.
class RowPagePacker {
public:
    static constexpr std::uint16_t kMaxRowsPerPage = 255;         // row numbers travel in one byte
    static constexpr std::uint32_t kLongValueOwner = 0x4C41564C;  // "LVAL"

    RowPagePacker(PageFile& file, std::uint32_t owner)
        : m_file(file), m_headerSize(file.format().dataPageHeaderSize()), m_owner(owner) {}

    /// Starts on `reservedPage`, allocated earlier, before taking new pages.
    RowPagePacker(PageFile& file, std::uint32_t owner, std::uint32_t reservedPage);

    /// Stores `row`, of at most the format's maxRowSize() bytes, and returns its address: page number << 8 | row
    /// number.
    std::uint32_t add(std::span<const std::uint8_t> row);

    /// The pages used so far, in the order they were started.
    const std::vector<std::uint32_t>& pages() const { return m_pages; }

private:
    void startPage(std::uint32_t number);

    PageFile& m_file;
    std::size_t m_headerSize;
    std::uint32_t m_owner;
    std::vector<std::uint32_t> m_pages;
    std::uint16_t m_rows = 0;
    std::size_t m_top = 0;  // offset of the lowest row on the current page
};

}  // namespace mervosk::testsupport::jet
