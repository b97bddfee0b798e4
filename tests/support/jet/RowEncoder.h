// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/jet/JetWriter.h"
#include "tests/support/jet/MemoStore.h"
#include "tests/support/jet/TableLayout.h"

namespace mervosk::testsupport::jet {

/// Encodes one row in the format's layout: column count, fixed columns, variable columns, then from the
/// end backwards the null mask, the number of variable columns and their offsets (the last entry
/// marking the end of the variable data). These counts and offsets take two bytes in Jet 4 and one in
/// Jet 3, whose rows this writer keeps under 256 bytes (longer ones would need a jump table).
/// Memo values go through `memos`. Throws std::runtime_error naming the column when a value does not fit it.
std::vector<std::uint8_t> encodeRow(const TableLayout& layout, const std::vector<JetValue>& values, MemoStore& memos,
                                    const JetFormat& format);

}  // namespace mervosk::testsupport::jet
