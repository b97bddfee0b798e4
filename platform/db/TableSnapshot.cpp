// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/TableSnapshot.h"

#include <algorithm>
#include <stdexcept>

namespace mervosk::db {
namespace {

bool sameNameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

}  // namespace

TableSnapshot::TableSnapshot(std::vector<std::string> columns) : m_columns(std::move(columns)) {}

std::optional<std::size_t> TableSnapshot::findColumn(std::string_view name) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (sameNameIgnoringAsciiCase(m_columns[i], name)) {
            return i;
        }
    }
    return std::nullopt;
}

void TableSnapshot::reserveRows(std::size_t rows) { m_cells.reserve(rows * m_columns.size()); }

void TableSnapshot::appendRow(std::span<Value> row) {
    if (row.size() != m_columns.size()) {
        throw std::logic_error("row width differs from the column count");
    }
    std::move(row.begin(), row.end(), std::back_inserter(m_cells));
    ++m_rowCount;
}

void TableSnapshot::reorderRows(const std::vector<std::size_t>& order) {
    if (order.size() != m_rowCount) {
        throw std::logic_error("row order of the wrong length");
    }
    const std::size_t width = m_columns.size();
    std::vector<Value> cells;
    cells.reserve(m_cells.size());
    for (const std::size_t old : order) {
        const auto first = m_cells.begin() + static_cast<std::ptrdiff_t>(old * width);
        std::move(first, first + static_cast<std::ptrdiff_t>(width), std::back_inserter(cells));
    }
    m_cells = std::move(cells);
}

}  // namespace mervosk::db
