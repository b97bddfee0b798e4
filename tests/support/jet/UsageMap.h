// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/jet/PageFile.h"

namespace mervosk::testsupport::jet {

/// A map of type 0: the type byte, the first page it covers, then one bit per page from there.
/// Throws std::logic_error if a page lies outside the `bitmapBytes` it may use.
std::vector<std::uint8_t> inlineUsageMap(std::uint32_t firstPage, std::size_t bitmapBytes,
                                         const std::vector<std::uint32_t>& pages);

/// The usage map of a table owning `pages`: Access's fixed 64-byte map of type 0 when the pages lie
/// close enough together, else a map of type 1 pointing at bitmap pages (type 0x05) that it adds to `file`.
std::vector<std::uint8_t> tableUsageMap(PageFile& file, const std::vector<std::uint32_t>& pages);

}  // namespace mervosk::testsupport::jet
