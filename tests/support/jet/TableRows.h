// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/jet/JetWriter.h"
#include "tests/support/jet/PageFile.h"
#include "tests/support/jet/TableLayout.h"

namespace mervosk::testsupport::jet {

/// Writes the rows of the table defined on `definitionPage` to new data pages, its Memo values to
/// new LVAL pages, and returns the data pages. Throws std::runtime_error naming table, row and column
/// when a value does not fit.
std::vector<std::uint32_t> writeTableRows(PageFile& file, const TableLayout& layout,
                                          const std::vector<std::vector<JetValue>>& rows, std::uint32_t definitionPage);

}  // namespace mervosk::testsupport::jet
