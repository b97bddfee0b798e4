// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/PageFile.h"

#include <fstream>
#include <stdexcept>

namespace mervosk::testsupport::jet {

// The next page number is the current count, so pages are numbered 0, 1, 2 and so on with no gaps.
// The limit is checked before resizing, so a throwing call leaves the file unchanged.
std::uint32_t PageFile::allocate() {
    const std::uint32_t number = pageCount();
    if (number == maxPages()) {
        throw std::runtime_error("the Jet file would exceed " + std::to_string(maxPages()) + " pages");
    }
    // Growing the vector can move its buffer, which is why a pointer from page() goes stale after
    // this call.
    m_bytes.resize(m_bytes.size() + pageSize(), 0);
    return number;
}

std::uint8_t* PageFile::page(std::uint32_t number) {
    if (number >= pageCount()) {
        throw std::logic_error("Jet writer: page " + std::to_string(number) + " was never allocated");
    }
    // Widening to size_t before multiplying keeps large page numbers from overflowing 32 bits.
    // With 4096-byte pages, for example, page 3 starts at byte 12288.
    return m_bytes.data() + static_cast<std::size_t>(number) * pageSize();
}

void PageFile::save(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot create Jet file " + file.string());
    }
    out.write(reinterpret_cast<const char*>(m_bytes.data()), static_cast<std::streamsize>(m_bytes.size()));
    out.close();
    // close() flushes the stream, so a failed write may only show in the stream state after it.
    if (!out) {
        throw std::runtime_error("cannot write Jet file " + file.string());
    }
}

}  // namespace mervosk::testsupport::jet
