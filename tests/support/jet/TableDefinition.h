// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/jet/PageFile.h"
#include "tests/support/jet/TableLayout.h"

namespace mervosk::testsupport::jet {

struct TableFacts {
    std::uint32_t rowCount = 0;
    std::uint32_t usageMap = 0;  // address (page << 8 | row) of the map of the table's data pages
    std::uint32_t freeMap = 0;   // address of the map of its pages with free space
};

/// The table definition (TDEF) as it runs from offset 8 of its first page on: counts, map
/// addresses, one entry per column (25 bytes in Jet 4, 18 in Jet 3), the column names (Jet 4: UCS-2
/// after a 2-byte length; Jet 3: the code page's bytes after a 1-byte length). The table has no index.
std::vector<std::uint8_t> encodeTableDefinition(const TableLayout& layout, const TableFacts& facts,
                                                const JetFormat& format);

/// Pages that a definition of `bytes` needs. A definition that ends exactly at a page end gets an
/// empty page more: libmdb steps to the next page after reading a page's last byte, and without one
/// would read page 0 in its place.
std::size_t tableDefinitionPageCount(std::size_t bytes, const JetFormat& format);

/// Writes `definition` over `pages` (type 0x02), each page pointing at the next.
void writeTableDefinition(PageFile& file, const std::vector<std::uint32_t>& pages,
                          const std::vector<std::uint8_t>& definition);

}  // namespace mervosk::testsupport::jet
