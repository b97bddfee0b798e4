// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace mervosk::crypto {

/// An Ed25519 public key: the key that installers must be signed with.
struct PublicKey {
    std::array<unsigned char, 32> bytes{};

    bool operator==(const PublicKey&) const = default;
};

/// Reads exactly 64 hex digits (either case, nothing around them); nullopt for anything else.
std::optional<PublicKey> parsePublicKeyHex(std::string_view hex);

/// The key as 64 lower-case hex digits.
std::string toHex(const PublicKey& key);

}  // namespace mervosk::crypto
