// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/MarkerReplace.h"

namespace mervosk::tools {

// Scanning resumes after each hit, so matches never overlap and the inserted text is never
// searched. Example: text "aaa", marker "aa", replacement "b" finds a hit at 0, scanning resumes
// at 2, and the result is "ba".
std::string replaceMarker(std::string_view text, std::string_view marker, std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    std::size_t scan = 0;
    for (std::size_t hit = text.find(marker); hit != std::string_view::npos; hit = text.find(marker, scan)) {
        out.append(text.substr(scan, hit - scan));
        out.append(replacement);
        scan = hit + marker.size();
    }
    out.append(text.substr(scan));
    return out;
}

}  // namespace mervosk::tools
