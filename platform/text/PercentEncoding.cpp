// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/text/PercentEncoding.h"

#include "platform/text/HexDigit.h"

namespace mervosk::text {

void appendPercentEscape(std::string& out, unsigned char byte) {
    out += '%';
    out += hexDigit(byte >> 4, HexLetters::Upper);
    out += hexDigit(byte & 0x0F, HexLetters::Upper);
}

std::string percentEncode(std::string_view bytes, bool (*keep)(unsigned char)) {
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (keep(byte)) {
            out += ch;
        } else {
            appendPercentEscape(out, byte);
        }
    }
    return out;
}

}  // namespace mervosk::text
