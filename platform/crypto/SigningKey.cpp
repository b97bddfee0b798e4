// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/crypto/SigningKey.h"

#include <sodium.h>

#include "platform/crypto/Sodium.h"

namespace mervosk::crypto {
namespace {

// Every secret key file must start with this prefix: fileText writes it and fromFileText requires
// it and strips it off.
constexpr std::string_view kFilePrefix = "mervosk-secret-v1:";

// The 64-byte m_secret and Signature, and the 32-byte seed carried in a PublicKey, depend on these
// libsodium sizes, so a mismatch stops the build instead of overrunning a buffer.
static_assert(crypto_sign_SECRETKEYBYTES == 64 && crypto_sign_SEEDBYTES == 32 && crypto_sign_BYTES == 64);

}  // namespace

SigningKey::SigningKey() = default;

// The key is copied, then the source is zeroed, so the moved-from object holds all zeros and its
// destructor wipes nothing secret.
SigningKey::SigningKey(SigningKey&& other) noexcept : m_secret(other.m_secret) {
    sodium_memzero(other.m_secret.data(), other.m_secret.size());
}

SigningKey::~SigningKey() {
    sodium_memzero(m_secret.data(), m_secret.size());
}

// The public half is thrown away because libsodium also stores it in the second half of m_secret,
// where publicKey() reads it back.
SigningKey SigningKey::generate() {
    ensureSodium();
    SigningKey key;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    if (crypto_sign_keypair(publicKey, key.m_secret.data()) != 0) {
        throw CryptoError("cannot generate a key pair");
    }
    return key;
}

SigningKey SigningKey::fromFileText(std::string_view text) {
    ensureSodium();
    // Only one line end is dropped, CRLF or LF. Any other trailing byte reaches the hex parse and
    // makes the file count as damaged.
    if (text.ends_with("\r\n")) {
        text.remove_suffix(2);
    } else if (text.ends_with("\n")) {
        text.remove_suffix(1);
    }
    if (!text.starts_with(kFilePrefix)) {
        throw CryptoError("not a mervosk-sign secret key file");
    }
    text.remove_prefix(kFilePrefix.size());
    // The seed has the same shape as a public key: 32 bytes as 64 hex digits.
    auto seed = parsePublicKeyHex(text);
    if (!seed) {
        throw CryptoError("the secret key file is damaged");
    }
    SigningKey key;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    // The result is held in rc so that the seed can be wiped before a failure throws.
    const int rc = crypto_sign_seed_keypair(publicKey, key.m_secret.data(), seed->bytes.data());
    sodium_memzero(seed->bytes.data(), seed->bytes.size());
    if (rc != 0) {
        throw CryptoError("cannot derive the key pair");
    }
    return key;
}

std::string SigningKey::fileText() const {
    PublicKey seed;
    // The seed is the first half of m_secret. Only the seed is written, and fromFileText rebuilds
    // the whole 64 bytes from it.
    crypto_sign_ed25519_sk_to_seed(seed.bytes.data(), m_secret.data());
    std::string text = std::string(kFilePrefix) + toHex(seed) + "\n";
    sodium_memzero(seed.bytes.data(), seed.bytes.size());
    return text;
}

PublicKey SigningKey::publicKey() const {
    PublicKey key;
    crypto_sign_ed25519_sk_to_pk(key.bytes.data(), m_secret.data());
    return key;
}

SigningKey::Signature SigningKey::sign(std::string_view message) const {
    Signature signature{};
    // The signature is detached and always crypto_sign_BYTES long, so no length output is
    // requested.
    if (crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                             message.size(), m_secret.data()) != 0) {
        throw CryptoError("cannot sign");
    }
    return signature;
}

}  // namespace mervosk::crypto
