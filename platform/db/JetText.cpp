// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/JetText.h"

#include <cstdint>

#include "platform/text/CodePage.h"

namespace mervosk::db {
namespace {

// This encodes one code point in one to four bytes. For example, U+00E9 gives 0xC3 (0xC0 | 3) and
// then 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Turns UTF-16 code units into UTF-8, pairing surrogates.
class Utf16ToUtf8 {
public:
    explicit Utf16ToUtf8(std::string& out) : m_out(out) {}
    // A high surrogate still pending at the end of the text is flushed here as U+FFFD.
    ~Utf16ToUtf8() { flushHigh(); }
    Utf16ToUtf8(const Utf16ToUtf8&) = delete;
    Utf16ToUtf8& operator=(const Utf16ToUtf8&) = delete;

    void add(char16_t unit) {
        // A low surrogate completes the pending high one. For example, D83D DE00 gives 0x10000 +
        // (0x3D << 10 | 0x200) = U+1F600.
        if (unit >= 0xDC00 && unit <= 0xDFFF && m_high != 0) {
            appendUtf8(m_out, 0x10000 + ((static_cast<char32_t>(m_high - 0xD800) << 10) | (unit - 0xDC00)));
            m_high = 0;
            return;
        }
        // Any other unit first turns a pending high surrogate into U+FFFD. A new high surrogate
        // then waits, and a lone low one becomes U+FFFD.
        flushHigh();
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            m_high = unit;
        } else {
            appendUtf8(m_out, (unit >= 0xDC00 && unit <= 0xDFFF) ? replacement : unit);
        }
    }

private:
    static constexpr char32_t replacement = 0xFFFD;
    void flushHigh() {
        if (m_high != 0) {
            appendUtf8(m_out, replacement);
            m_high = 0;
        }
    }
    std::string& m_out;
    // Zero means no high surrogate is pending, since a real one is never 0.
    char16_t m_high = 0;
};

}  // namespace

// utf8 is cleared first because callers reuse one scratch string for every row.
void decodeJet4Text(std::string_view raw, std::string& utf8) {
    utf8.clear();
    Utf16ToUtf8 decoder(utf8);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(raw[i]); };
    const auto unitAt = [&](std::size_t i) { return static_cast<char16_t>(byte(i) | (byte(i + 1) << 8)); };
    // After an FF FE mark, a zero byte switches between one-byte mode, where each byte is a code
    // point below 0x100, and little-endian two-byte units. Decoding starts in one-byte mode, so FF
    // FE 41 42 decodes as "AB".
    if (raw.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        bool oneByte = true;
        std::size_t i = 2;
        while (i < raw.size()) {
            if (byte(i) == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                decoder.add(byte(i));
                ++i;
            } else if (i + 1 < raw.size()) {
                decoder.add(unitAt(i));
                i += 2;
            } else {
                // In two-byte mode a lone final byte cannot form a unit and is dropped.
                break;
            }
        }
        return;
    }
    // Plain text is read as little-endian pairs, and an odd trailing byte is ignored.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        decoder.add(unitAt(i));
    }
}

std::string jet3Charset(std::uint16_t codePage) {
    const std::string charset = text::codePageCharset(codePage);
    // When codePageCharset gives no name, CP1252 is used.
    return charset.empty() ? "CP1252" : charset;
}

// This returns a fresh string, for callers that keep no scratch buffer.
std::string jet4TextToUtf8(std::string_view raw) {
    std::string utf8;
    decodeJet4Text(raw, utf8);
    return utf8;
}

}  // namespace mervosk::db
