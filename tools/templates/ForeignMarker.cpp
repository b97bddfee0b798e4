// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/ForeignMarker.h"

#include <array>
#include <string_view>

namespace mervosk::tools {
namespace {

// Lower case; {{domain}} before {domain}, which lies inside it.
constexpr std::array<std::string_view, 4> kMarkers = {"{{domain}}", "[domain]", "{domain}", "%domain%"};

// Changes only A–Z, so the bytes of a UTF-8 sequence are compared unchanged.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `at` is always below text.size(), so the subtraction cannot wrap. The length test keeps the loop
// inside `text`.
bool matchesAt(std::string_view text, std::size_t at, std::string_view lowerMarker) {
    if (text.size() - at < lowerMarker.size()) {
        return false;
    }
    for (std::size_t k = 0; k < lowerMarker.size(); ++k) {
        if (lowerAscii(text[at + k]) != lowerMarker[k]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Templates are scanned in order, then positions, then markers in kMarkers order, so "{{domain}}"
// wins over "{domain}" at the same place. Example: "x{{Domain}}" matches at position 1 and returns
// "{{Domain}}" spelt as in the text.
std::optional<std::string> findForeignMarker(const std::vector<std::string>& templates) {
    for (const std::string& text : templates) {
        for (std::size_t at = 0; at < text.size(); ++at) {
            for (const std::string_view marker : kMarkers) {
                if (matchesAt(text, at, marker)) {
                    return text.substr(at, marker.size());
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace mervosk::tools
