// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/html/TextBreaks.h"

namespace mervosk::html {

// Binary search over the sorted in-line names; a match means the element does not break text.
bool breaksText(std::string_view element) {
    // Sorted, for the binary search.
    static constexpr std::string_view kWithinLine[] = {
        "a",     "abbr", "acronym", "b",      "bdi",   "bdo",  "big",  "cite", "code", "data", "del",  "dfn", "em",
        "font",  "i",    "ins",     "kbd",    "label", "mark", "nobr", "q",    "rp",   "rt",   "ruby", "s",   "samp",
        "small", "span", "strike",  "strong", "sub",   "sup",  "time", "tt",   "u",    "var",  "wbr"};
    std::size_t low = 0;
    std::size_t high = std::size(kWithinLine);
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (kWithinLine[middle] == element) {
            return false;
        }
        // std::string_view compares byte by byte, which matches the array's order. Upper-case
        // names never match, so "SPAN" is reported as breaking.
        if (kWithinLine[middle] < element) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // Any name not listed, an empty one included, is taken to break text.
    return true;
}

}  // namespace mervosk::html
