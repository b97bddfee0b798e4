// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Value.h"

namespace mervosk::db {

/// Every row of one table, read at one moment and held in memory.
class TableSnapshot {
public:
    explicit TableSnapshot(std::vector<std::string> columns);

    const std::vector<std::string>& columns() const { return m_columns; }
    /// Index of the column named `name`, compared without regard to ASCII case (as Jet and SQLite do).
    std::optional<std::size_t> findColumn(std::string_view name) const;

    std::size_t rowCount() const { return m_rowCount; }
    /// `row` < rowCount(), `column` < columns().size().
    const Value& at(std::size_t row, std::size_t column) const { return m_cells[row * m_columns.size() + column]; }

    void reserveRows(std::size_t rows);
    /// Moves one value per column out of `row`.
    void appendRow(std::span<Value> row);
    /// Puts the rows in the order given: order[i] is the old index of the new row i, each old index once.
    void reorderRows(const std::vector<std::size_t>& order);

private:
    std::vector<std::string> m_columns;
    std::vector<Value> m_cells;
    std::size_t m_rowCount = 0;
};

}  // namespace mervosk::db
