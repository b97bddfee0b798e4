// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tests/support/jet/JetText.h"

#include <cstdio>
#include <stdexcept>

#include "platform/text/CodePage.h"
#include "platform/text/Gbk.h"
#include "platform/text/TextConverter.h"

namespace mervosk::testsupport::jet {
namespace {

std::runtime_error badUtf8(std::size_t at) {
    return std::runtime_error("invalid UTF-8 at byte " + std::to_string(at));
}

// Gives a sequence's total length from its lead byte. It gives 0 for a continuation byte (0x80 to
// 0xBF) and for 0xC0, 0xC1 and 0xF5 upward, which could only start overlong or too-large
// sequences.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

}  // namespace

std::u16string utf8ToUcs2(std::string_view utf8) {
    std::u16string out;
    // Each UTF-8 byte yields at most one UTF-16 unit, so the byte count bounds the result's size.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = sequenceLength(lead);
        // A sequence cut off by the end of the input is reported at its lead byte, like every
        // other error.
        if (length == 0 || i + length > utf8.size()) {
            throw badUtf8(i);
        }
        // The mask keeps the lead byte's payload bits; 0x7F >> 3 is 0x0F for a 3-byte lead. For
        // example, E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        char32_t code = length == 1 ? lead : (lead & (0x7F >> length));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                throw badUtf8(i);
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Two-byte overlongs are already refused by their lead byte. Longer ones are caught by
        // value; for example, E0 80 80 decodes to 0, below 0x800.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            throw badUtf8(i);
        }
        if (code > 0xFFFF) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04lX", static_cast<unsigned long>(code));
            throw std::runtime_error(std::string("character ") + name +
                                     " lies beyond U+FFFF, which Jet 4 text cannot hold");
        }
        out.push_back(static_cast<char16_t>(code));
        i += length;
    }
    return out;
}

std::vector<std::uint8_t> ucs2Bytes(const std::u16string& text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    for (const char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

std::vector<std::uint8_t> jetTextBytes(const std::u16string& text, bool allowCompression) {
    // Empty text goes to ucs2Bytes, so no 0xFF 0xFE marker is written.
    if (!allowCompression || text.empty()) {
        return ucs2Bytes(text);
    }
    // "abc" packs to FF FE 61 62 63, 5 bytes against 6 plain, and is kept. "A€" packs to FF FE 41
    // 00 AC 20, 6 bytes against 4 plain, and is refused below.
    std::vector<std::uint8_t> packed{0xFF, 0xFE};
    bool narrowMode = true;
    for (const char16_t c : text) {
        // 0x00 is the mode switch, so a character with a zero low byte cannot appear in either mode.
        if ((c & 0xFF) == 0) {
            return ucs2Bytes(text);
        }
        const bool narrow = c < 0x100;
        if (narrow != narrowMode) {
            packed.push_back(0);
            narrowMode = narrow;
        }
        packed.push_back(static_cast<std::uint8_t>(c & 0xFF));
        if (!narrow) {
            packed.push_back(static_cast<std::uint8_t>(c >> 8));
        }
    }
    // The two marker bytes and the mode switches can make the packed form as long as plain UCS-2
    // or longer. In that case the plain form is used.
    if (packed.size() >= text.size() * 2) {
        return ucs2Bytes(text);
    }
    return packed;
}

std::vector<std::uint8_t> codePageBytes(std::string_view utf8, std::uint16_t codePage) {
    const std::string charset = text::codePageCharset(codePage);
    // An empty charset name means the code page has no iconv name.
    if (charset.empty()) {
        throw std::runtime_error("code page " + std::to_string(codePage) + " is not known to iconv");
    }
    try {
        const std::string bytes =
            text::TextConverter(charset.c_str(), "UTF-8").convert(utf8, "character the code page cannot hold");
        return {bytes.begin(), bytes.end()};
    } catch (const text::ConversionError& error) {
        // The conversion error is rethrown as std::runtime_error with the code page in front.
        // Callers then need to catch only that one type.
        throw std::runtime_error(std::string("code page ") + std::to_string(codePage) + ": " + error.what());
    }
}

}  // namespace mervosk::testsupport::jet
