// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace mervosk::testsupport::jet {

/// A Jet 4 file being built in memory: a run of 4 KiB pages, numbered from 0.
class PageFile {
public:
    static constexpr std::size_t kPageSize = 4096;
    /// Page 1 maps every page of the file in a single row, which bounds the file at about 127 MiB.
    static constexpr std::uint32_t kMaxPages = (kPageSize - 14 - 2 - 5) * 8;

    /// Appends a zeroed page and returns its number. Throws std::runtime_error beyond kMaxPages.
    std::uint32_t allocate();

    /// The bytes of page `number`; valid until the next allocate().
    std::uint8_t* page(std::uint32_t number);

    std::uint32_t pageCount() const { return static_cast<std::uint32_t>(m_bytes.size() / kPageSize); }

    /// Writes all pages to `file`, replacing it. Throws std::runtime_error naming the file on failure.
    void save(const std::filesystem::path& file) const;

private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace mervosk::testsupport::jet
