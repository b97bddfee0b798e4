// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/db/JetText.h"

#include <cstdint>
#include <vector>

namespace mervosk::db {
namespace {

std::vector<char16_t> utf16Units(std::string_view raw) {
    std::vector<char16_t> units;
    units.reserve(raw.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(raw[i]); };
    if (raw.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        bool oneByte = true;
        std::size_t i = 2;
        while (i < raw.size()) {
            if (byte(i) == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                units.push_back(byte(i));
                ++i;
            } else if (i + 1 < raw.size()) {
                units.push_back(static_cast<char16_t>(byte(i) | (byte(i + 1) << 8)));
                i += 2;
            } else {
                break;
            }
        }
        return units;
    }
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        units.push_back(static_cast<char16_t>(byte(i) | (byte(i + 1) << 8)));
    }
    return units;
}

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

}  // namespace

std::string jet4TextToUtf8(std::string_view raw) {
    const std::vector<char16_t> units = utf16Units(raw);
    std::string out;
    out.reserve(units.size());
    constexpr char32_t replacement = 0xFFFD;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u - 0xD800) << 10) | (units[i + 1] - 0xDC00)));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, replacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace mervosk::db
