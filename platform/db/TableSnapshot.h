// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/ValueView.h"

namespace mervosk::db {

/// Every row of one table, read at one moment and held in memory. Cells and their texts are packed into
/// large blocks that never move: a snapshot of many rows costs a few allocations and no copying. Move only.
class TableSnapshot {
public:
    explicit TableSnapshot(std::vector<std::string> columns);
    TableSnapshot(TableSnapshot&&) noexcept = default;
    TableSnapshot& operator=(TableSnapshot&&) noexcept = default;
    TableSnapshot(const TableSnapshot&) = delete;
    TableSnapshot& operator=(const TableSnapshot&) = delete;

    const std::vector<std::string>& columns() const { return m_columns; }
    /// Index of the column named `name`, compared without regard to ASCII case (as Jet and SQLite do).
    std::optional<std::size_t> findColumn(std::string_view name) const;

    std::size_t rowCount() const { return m_rowCount; }
    /// The number of rows the file itself records for the table, where it keeps one (Access does, SQLite
    /// does not). A damaged file may record another number than it holds.
    std::optional<std::size_t> declaredRowCount() const { return m_declaredRowCount; }
    void setDeclaredRowCount(std::size_t count) { m_declaredRowCount = count; }
    /// `row` < rowCount(), `column` < columns().size(). The view is valid until the snapshot changes.
    ValueView at(std::size_t row, std::size_t column) const;

    /// Copies one value per column.
    void appendRow(std::span<const ValueView> row);
    /// Puts the rows in the order given: order[i] is the old index of the new row i, each old index once.
    /// Only the order is kept; the cells stay where they are.
    void reorderRows(std::vector<std::size_t> order);

private:
    struct Cell {
        union {
            std::int64_t integer;
            double real;
            const char* bytes;  // of a text or binary value, in one of m_byteBlocks
        };
        std::uint32_t size;
        ValueView::Kind kind;
    };

    static constexpr std::size_t cellBlockShift = 13;  // 8192 cells of 16 bytes to a block
    static constexpr std::size_t cellsPerBlock = std::size_t{1} << cellBlockShift;

    const Cell& cell(std::size_t index) const {
        return m_cellBlocks[index >> cellBlockShift][index & (cellsPerBlock - 1)];
    }
    void pushCell(const Cell& cell);
    /// A copy of `bytes` that never moves.
    const char* store(std::string_view bytes);

    std::vector<std::string> m_columns;
    std::vector<std::unique_ptr<Cell[]>> m_cellBlocks;
    std::size_t m_cellCount = 0;
    std::vector<std::unique_ptr<char[]>> m_byteBlocks;
    std::size_t m_byteBlockUsed = 0;
    std::size_t m_byteBlockSize = 0;  // of m_byteBlocks.back()
    std::size_t m_rowCount = 0;
    std::optional<std::size_t> m_declaredRowCount;
    std::vector<std::size_t> m_rowOrder;  // empty: rows in the order appended
};

}  // namespace mervosk::db
