// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/UsageMap.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/jet/LittleEndian.h"

namespace mervosk::testsupport::jet {
namespace {

// A 64-byte inline map loses 1 type byte and 4 bytes of first page, leaving 59 bytes that cover
// 472 pages.
constexpr std::size_t kTableMapBitmapBytes = 64 - 5;

void setBit(std::uint8_t* bitmap, std::uint32_t bit) {
    bitmap[bit / 8] = static_cast<std::uint8_t>(bitmap[bit / 8] | (1u << (bit % 8)));
}

}  // namespace

std::vector<std::uint8_t> inlineUsageMap(std::uint32_t firstPage, std::size_t bitmapBytes,
                                         const std::vector<std::uint32_t>& pages) {
    std::vector<std::uint8_t> map{0x00};
    appendU32(map, firstPage);
    map.resize(5 + bitmapBytes, 0);
    for (const std::uint32_t page : pages) {
        // The first test runs before the subtraction, so the unsigned difference cannot wrap.
        if (page < firstPage || page - firstPage >= bitmapBytes * 8) {
            throw std::logic_error("Jet writer: page " + std::to_string(page) + " lies outside its usage map");
        }
        setBit(map.data() + 5, page - firstPage);
    }
    return map;
}

std::vector<std::uint8_t> tableUsageMap(PageFile& file, const std::vector<std::uint32_t>& pages) {
    if (pages.empty()) {
        // A table without pages still gets a full-size inline map, starting at page 0 with all
        // bits clear.
        return inlineUsageMap(0, kTableMapBitmapBytes, pages);
    }
    const auto [lowest, highest] = std::minmax_element(pages.begin(), pages.end());
    // Pages 10 to 481 span 471 < 472, so they fit one inline map starting at page 10.
    if (*highest - *lowest < kTableMapBitmapBytes * 8) {
        return inlineUsageMap(*lowest, kTableMapBitmapBytes, pages);
    }
    // Bitmap page k covers pages k * pagesPerBitmapPage onwards; its map entry stays 0 while unused.
    const auto pagesPerBitmapPage = static_cast<std::uint32_t>((file.pageSize() - 4) * 8);
    // Entries run from page 0 up to the bitmap page that covers the highest page.
    std::vector<std::uint32_t> bitmapPages(*highest / pagesPerBitmapPage + 1, 0);
    for (const std::uint32_t page : pages) {
        std::uint32_t& bitmapPage = bitmapPages[page / pagesPerBitmapPage];
        // Bitmap pages are allocated only for ranges that hold at least one of the pages, and 0
        // marks an entry not yet allocated.
        if (bitmapPage == 0) {
            bitmapPage = file.allocate();
            std::uint8_t* header = file.page(bitmapPage);
            header[0] = 0x05;
            header[1] = 0x01;
        }
        setBit(file.page(bitmapPage) + 4, page % pagesPerBitmapPage);
    }
    // Type 1 map: the type byte, then one 4-byte page number per entry, in order of the pages
    // covered.
    std::vector<std::uint8_t> map{0x01};
    for (const std::uint32_t bitmapPage : bitmapPages) {
        appendU32(map, bitmapPage);
    }
    return map;
}

}  // namespace mervosk::testsupport::jet
