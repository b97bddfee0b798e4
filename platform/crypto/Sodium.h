// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <stdexcept>
#include <string>

namespace mervosk::crypto {

/// A key or signature operation that could not be carried out; what() says why.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Initialises libsodium once for the process; safe to call from any thread. Throws CryptoError.
void ensureSodium();

/// Overwrites the text with zeros in a way the compiler cannot drop; for copies of secret keys.
void wipe(std::string& secret);

}  // namespace mervosk::crypto
