// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/support/jet/JetFormat.h"

namespace mervosk::testsupport::jet {

/// A Jet file being built in memory: a run of pages of the format's size, numbered from 0.
class PageFile {
public:
    explicit PageFile(JetFormat format = {}) : m_format(format) {}

    const JetFormat& format() const { return m_format; }
    std::size_t pageSize() const { return m_format.pageSize(); }
    /// Page 1 maps every page of the file in a single row, which bounds a Jet 4 file at about 127 MiB
    /// and a Jet 3 file at about 32 MiB.
    std::uint32_t maxPages() const { return static_cast<std::uint32_t>((m_format.maxRowSize() - 5) * 8); }

    /// Appends a zeroed page and returns its number. Throws std::runtime_error beyond maxPages().
    std::uint32_t allocate();

    /// The bytes of page `number`; valid until the next allocate().
    std::uint8_t* page(std::uint32_t number);

    std::uint32_t pageCount() const { return static_cast<std::uint32_t>(m_bytes.size() / pageSize()); }

    /// Writes all pages to `file`, replacing it. Throws std::runtime_error naming the file on failure.
    void save(const std::filesystem::path& file) const;

private:
    JetFormat m_format;
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace mervosk::testsupport::jet
