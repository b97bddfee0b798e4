// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/TableSnapshot.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace mervosk::db {
namespace {

// Values of up to a quarter of this size (65536 bytes) share blocks of this size. store() gives
// any larger value a block of its own.
constexpr std::size_t byteBlockSize = 256 * 1024;

// Names are equal when they have the same length and match byte by byte after 'A' to 'Z' are
// lowered. Bytes of 0x80 and up must match exactly, so non-ASCII letters in another case differ.
bool sameNameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

}  // namespace

TableSnapshot::TableSnapshot(std::vector<std::string> columns) : m_columns(std::move(columns)) {}

// A linear search that returns the first match, so of two columns differing only in case, the
// earlier one wins.
std::optional<std::size_t> TableSnapshot::findColumn(std::string_view name) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (sameNameIgnoringAsciiCase(m_columns[i], name)) {
            return i;
        }
    }
    return std::nullopt;
}

ValueView TableSnapshot::at(std::size_t row, std::size_t column) const {
    // With a row order set, the visible row is mapped to its stored row. Cells are stored row
    // after row, so with 3 columns, stored row 2, column 1 is cell 7.
    const std::size_t stored = m_rowOrder.empty() ? row : m_rowOrder[row];
    const Cell& c = cell(stored * m_columns.size() + column);
    switch (c.kind) {
        case ValueView::Kind::Null:
            return {};
        case ValueView::Kind::Integer:
            return ValueView::integer(c.integer);
        case ValueView::Kind::Real:
            return ValueView::real(c.real);
        case ValueView::Kind::Text:
            return ValueView::text({c.bytes, c.size});
        case ValueView::Kind::Binary:
            return ValueView::binary({c.bytes, c.size});
    }
    return {};
}

void TableSnapshot::appendRow(std::span<const ValueView> row) {
    // Checked before any cell is pushed, so a row of the wrong width adds nothing.
    if (row.size() != m_columns.size()) {
        throw std::logic_error("row width differs from the column count");
    }
    for (const ValueView& value : row) {
        Cell cell{};
        cell.kind = value.kind();
        switch (value.kind()) {
            case ValueView::Kind::Null:
                break;
            case ValueView::Kind::Integer:
                cell.integer = value.integerValue();
                break;
            case ValueView::Kind::Real:
                cell.real = value.realValue();
                break;
            case ValueView::Kind::Text:
            case ValueView::Kind::Binary:
                // Cell::size is 32 bits, so the length must fit in it.
                if (value.bytes().size() > std::numeric_limits<std::uint32_t>::max()) {
                    throw std::length_error("a value of 4 GiB or more");
                }
                cell.bytes = store(value.bytes());
                cell.size = static_cast<std::uint32_t>(value.bytes().size());
                break;
        }
        pushCell(cell);
    }
    ++m_rowCount;
}

void TableSnapshot::pushCell(const Cell& cell) {
    // A new block is needed when the count reaches a multiple of 8192 and no block exists yet at
    // that index; for example, cell 8192 goes to block 1, offset 0. Growing the vector moves only
    // the owning pointers, never the cells already written.
    if ((m_cellCount & (cellsPerBlock - 1)) == 0 && (m_cellCount >> cellBlockShift) == m_cellBlocks.size()) {
        m_cellBlocks.push_back(std::make_unique_for_overwrite<Cell[]>(cellsPerBlock));
    }
    m_cellBlocks[m_cellCount >> cellBlockShift][m_cellCount & (cellsPerBlock - 1)] = cell;
    ++m_cellCount;
}

const char* TableSnapshot::store(std::string_view bytes) {
    if (bytes.size() > byteBlockSize / 4) {
        // A large value gets a block of its own, put before the current one so that filling goes on there.
        auto own = std::make_unique_for_overwrite<char[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), own.get());
        const char* at = own.get();
        m_byteBlocks.insert(m_byteBlocks.empty() ? m_byteBlocks.end() : m_byteBlocks.end() - 1, std::move(own));
        // When the large value is the first block, it is also back(). Setting size and used equal
        // marks it full, so the next small value opens a fresh block.
        if (m_byteBlocks.size() == 1) {
            m_byteBlockSize = m_byteBlockUsed = bytes.size();
        }
        return at;
    }
    // A value that does not fit in the rest of the current block opens a new 256 KiB block. The
    // unused tail of the old block stays empty.
    if (m_byteBlocks.empty() || m_byteBlockUsed + bytes.size() > m_byteBlockSize) {
        m_byteBlocks.push_back(std::make_unique_for_overwrite<char[]>(byteBlockSize));
        m_byteBlockSize = byteBlockSize;
        m_byteBlockUsed = 0;
    }
    char* at = m_byteBlocks.back().get() + m_byteBlockUsed;
    std::copy(bytes.begin(), bytes.end(), at);
    m_byteBlockUsed += bytes.size();
    return at;
}

void TableSnapshot::reorderRows(std::vector<std::size_t> order) {
    // Only the length is checked here. Each old index must still appear exactly once.
    if (order.size() != m_rowCount) {
        throw std::logic_error("row order of the wrong length");
    }
    if (!m_rowOrder.empty()) {
        // A prior order is composed in, because order names rows as they are currently seen. For
        // example, current {2,0,1} with order {1,2,0} gives {0,1,2}, back to append order.
        for (std::size_t& old : order) {
            old = m_rowOrder[old];
        }
    }
    m_rowOrder = std::move(order);
}

}  // namespace mervosk::db
