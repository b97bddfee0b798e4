// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/RowPagePacker.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/jet/LittleEndian.h"

namespace mervosk::testsupport::jet {

// Claiming the reserved page right away makes the first add() write there instead of allocating.
RowPagePacker::RowPagePacker(PageFile& file, std::uint32_t owner, std::uint32_t reservedPage)
    : RowPagePacker(file, owner) {
    startPage(reservedPage);
}

std::uint32_t RowPagePacker::add(std::span<const std::uint8_t> row) {
    if (row.empty() || row.size() > m_file.format().maxRowSize()) {
        throw std::logic_error("Jet writer: a row of " + std::to_string(row.size()) + " bytes cannot be stored");
    }
    // The row must fit together with one more 2-byte slot in the offset table, which grows up from
    // the header.
    const auto fits = [&] { return m_top >= m_headerSize + 2 * (m_rows + 1) + row.size(); };
    // A page that cannot take the row is left with its unused space, and later rows never return
    // to it.
    if (m_pages.empty() || m_rows == kMaxRowsPerPage || !fits()) {
        startPage(m_file.allocate());
    }
    std::uint8_t* page = m_file.page(m_pages.back());
    m_top -= row.size();
    std::copy(row.begin(), row.end(), page + m_top);
    putU16(page + m_headerSize + 2 * m_rows, static_cast<std::uint16_t>(m_top));
    ++m_rows;
    putU16(page + m_file.format().rowCountOffset(), m_rows);
    // Free space is the gap between the end of the offset table and the lowest row.
    putU16(page + 2, static_cast<std::uint16_t>(m_top - m_headerSize - 2 * m_rows));
    // The third row on page 7, for example, gets address 0x702.
    return (m_pages.back() << 8) | static_cast<std::uint32_t>(m_rows - 1);
}

void RowPagePacker::startPage(std::uint32_t number) {
    std::uint8_t* page = m_file.page(number);
    page[0] = 0x01;
    page[1] = 0x01;
    putU16(page + 2, static_cast<std::uint16_t>(m_file.pageSize() - m_headerSize));
    putU32(page + 4, m_owner);
    m_pages.push_back(number);
    m_rows = 0;
    m_top = m_file.pageSize();
}

}  // namespace mervosk::testsupport::jet
