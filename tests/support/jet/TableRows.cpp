// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/TableRows.h"

#include <stdexcept>

#include "tests/support/jet/MemoStore.h"
#include "tests/support/jet/RowEncoder.h"
#include "tests/support/jet/RowPagePacker.h"

namespace mervosk::testsupport::jet {

std::vector<std::uint32_t> writeTableRows(PageFile& file, const TableLayout& layout,
                                          const std::vector<std::vector<JetValue>>& rows,
                                          std::uint32_t definitionPage) {
    // Data pages carry the definition page as their owner. Both the data packer and the memo store
    // take pages from the same file.
    RowPagePacker dataPages(file, definitionPage);
    MemoStore memos(file);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<std::uint8_t> row;
        try {
            row = encodeRow(layout, rows[i], memos, file.format());
        } catch (const std::runtime_error& error) {
            // The row number counts from 1: "table 'T', row 3: column 'x': ...".
            throw std::runtime_error("table '" + layout.name + "', row " + std::to_string(i + 1) + ": " + error.what());
        }
        dataPages.add(row);
    }
    // With no rows, no page is started and the list comes back empty.
    return dataPages.pages();
}

}  // namespace mervosk::testsupport::jet
