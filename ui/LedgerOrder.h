// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <Qt>
#include <cstddef>
#include <string_view>
#include <vector>

#include "submission/history/LedgerEntry.h"

namespace mervosk::ui {

/// Addresses as people order them: runs of digits by their value (p/2 before p/10), letters without regard to
/// case, anything else by its bytes.
bool naturalLess(std::string_view a, std::string_view b);

/// Orders `rows`, positions in `entries`, by a column of the ledger table (LedgerModel::Column): the state in
/// the filter's order, addresses and verdicts naturally, times by time, linked/checked by its ratio. Ties go by
/// address, then keep their order. A column outside the table leaves the order as it is.
void sortLedgerRows(std::vector<std::size_t>& rows, const std::vector<history::LedgerEntry>& entries, int column,
                    Qt::SortOrder order);

}  // namespace mervosk::ui
