// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/crypto/Sodium.h"

#include <sodium.h>

namespace mervosk::crypto {

void ensureSodium() {
    // sodium_init() is itself thread-safe and returns 1 once it has already run.
    if (sodium_init() < 0) {
        throw CryptoError("libsodium cannot be initialised");
    }
}

void wipe(std::string& secret) {
    sodium_memzero(secret.data(), secret.size());
}

}  // namespace mervosk::crypto
