// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>

#include "platform/db/TableSnapshot.h"
#include "platform/db/ValueView.h"

namespace mervosk::db {

/// Orders two values the way SQLite does for a column without a collation:
/// Null < numbers (compared by value, integers and reals together) < texts (by their bytes) < binary.
/// Returns <0, 0 or >0.
int compareValues(const ValueView& a, const ValueView& b);

/// Sorts the rows by the value in `keyColumn`, largest first, so Nulls come last.
/// Rows with equal keys keep their order.
void sortRowsDescending(TableSnapshot& table, std::size_t keyColumn);

}  // namespace mervosk::db
