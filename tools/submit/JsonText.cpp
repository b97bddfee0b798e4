// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/submit/JsonText.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace mervosk::tools {
namespace {

// Length of the valid UTF-8 sequence at `text[i]`, or 0 when it is not one.
std::size_t validUtf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char min2 = 0x80;
    unsigned char max2 = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            min2 = 0xA0;  // no overlong forms
        } else if (lead == 0xED) {
            max2 = 0x9F;  // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            min2 = 0x90;
        } else if (lead == 0xF4) {
            max2 = 0x8F;
        }
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < min2 || byte(i + 1) > max2) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string jsonString(std::string_view text) {
    // nlohmann-json would put one U+FFFD for a whole broken sequence; each stray byte gets its own.
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : validUtf8Length(text, i);
        if (length == 0) {
            valid.append("\xEF\xBF\xBD");
            ++i;
        } else {
            valid.append(text.substr(i, length));
            i += length;
        }
    }
    return nlohmann::json(std::move(valid)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace mervosk::tools
