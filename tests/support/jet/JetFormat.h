// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>

namespace mervosk::testsupport::jet {

/// What the two Access formats the writer makes differ in. Jet 3 (Access 97) has 2 KiB pages and keeps
/// its text and names in the code page its header names; Jet 4 (Access 2000) has 4 KiB pages and UCS-2.
struct JetFormat {
    bool jet3 = false;
    std::uint16_t codePage = 1252;

    std::size_t pageSize() const { return jet3 ? 2048 : 4096; }
    /// Type, flag, free space, owner (Jet 4: 4 more bytes), row count.
    std::size_t dataPageHeaderSize() const { return jet3 ? 10 : 14; }
    std::size_t rowCountOffset() const { return jet3 ? 8 : 12; }
    /// The largest row a data page holds beside its header and one row offset.
    std::size_t maxRowSize() const { return pageSize() - dataPageHeaderSize() - 2; }
};

}  // namespace mervosk::testsupport::jet
