// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/crypto/PublicKey.h"

#include "platform/text/HexDigit.h"

namespace mervosk::crypto {

std::optional<PublicKey> parsePublicKeyHex(std::string_view hex) {
    PublicKey key;
    // The length alone rules out anything but 64 digits, so an empty or padded string returns
    // nullopt.
    if (hex.size() != 2 * key.bytes.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < key.bytes.size(); ++i) {
        const int high = text::hexValue(hex[2 * i]);
        const int low = text::hexValue(hex[2 * i + 1]);
        // A negative value from hexValue for either digit rejects the whole string.
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The first digit is the high half: "a3" gives 10 * 16 + 3 = 163.
        key.bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return key;
}

std::string toHex(const PublicKey& key) {
    std::string hex;
    hex.reserve(2 * key.bytes.size());
    for (const unsigned char byte : key.bytes) {
        // High half first, so 163 becomes "a3" again.
        hex.push_back(text::hexDigit(byte >> 4, text::HexLetters::Lower));
        hex.push_back(text::hexDigit(byte & 0x0F, text::HexLetters::Lower));
    }
    return hex;
}

}  // namespace mervosk::crypto
