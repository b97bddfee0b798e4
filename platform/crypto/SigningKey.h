// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/crypto/PublicKey.h"

namespace mervosk::crypto {

/// An Ed25519 secret key, held only by the maker's signing tool. Wiped from memory when destroyed.
class SigningKey {
public:
    static constexpr std::size_t kSignatureSize = 64;
    using Signature = std::array<unsigned char, kSignatureSize>;

    /// A new random key. Throws CryptoError.
    static SigningKey generate();
    /// The key from the text of a secret key file (see fileText()). Throws CryptoError when the text is
    /// not such a file.
    static SigningKey fromFileText(std::string_view text);

    SigningKey(SigningKey&& other) noexcept;
    SigningKey& operator=(SigningKey&&) = delete;
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;
    ~SigningKey();

    /// One line: "mervosk-secret-v1:", the 32-byte seed as 64 hex digits, a line feed. The prefix keeps it
    /// from being mistaken for a public key.
    std::string fileText() const;
    PublicKey publicKey() const;
    /// The detached signature over exactly `message`.
    Signature sign(std::string_view message) const;

private:
    SigningKey();

    std::array<unsigned char, 64> m_secret{};  // libsodium's layout: seed, then public key
};

}  // namespace mervosk::crypto
