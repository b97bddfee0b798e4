// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/linkcheck/HostName.h"

#include <idn2.h>

#include <memory>

#include "platform/text/HexDigit.h"

namespace mervosk::submission {
namespace {

// Deleter so that a libidn2 result is freed by idn2_free once it has been copied into a
// std::string.
struct Idn2Free {
    void operator()(char* text) const { idn2_free(text); }
};
using Idn2Text = std::unique_ptr<char, Idn2Free>;

// "%41" becomes 'A'. A '%' without two hex digits after it is copied as it is, as in "50%" or
// "%zz".
std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = text::hexValue(text[i + 1]);
            const int low = text::hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

void lowerAscii(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

}  // namespace

std::optional<std::string> comparableHost(std::string_view host) {
    // Decoding comes before the checks. An escaped dot or an escaped NUL ("%00") is therefore
    // seen, and a NUL rejects the name because the C string handed to libidn2 would stop at it.
    std::string name = percentDecoded(host);
    while (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    if (name.empty() || name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    if (!isAscii(name)) {
        char* converted = nullptr;
        // On any result other than IDN2_OK, the buffer is freed (which may be null) and the name
        // is refused.
        if (idn2_to_ascii_8z(name.c_str(), &converted, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL) != IDN2_OK) {
            idn2_free(converted);
            return std::nullopt;
        }
        name = Idn2Text(converted).get();
        // IDNA maps full-width dots too, and may leave a trailing one.
        while (!name.empty() && name.back() == '.') {
            name.pop_back();
        }
    }
    lowerAscii(name);
    if (name.starts_with("www.") && name.find('.', 4) != std::string::npos) {
        name.erase(0, 4);
    }
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

// Decoding is tried only when an A-label prefix appears. If libidn2 refuses it, the comparable
// name is returned unchanged.
std::string unicodeHost(const std::string& comparable) {
    if (comparable.find("xn--") == std::string::npos) {
        return comparable;
    }
    char* converted = nullptr;
    if (idn2_to_unicode_8z8z(comparable.c_str(), &converted, 0) != IDN2_OK) {
        idn2_free(converted);
        return comparable;
    }
    return Idn2Text(converted).get();
}

}  // namespace mervosk::submission
