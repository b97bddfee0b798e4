// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "update/TrustedKey.h"

#include "config/BuildConfig.h"

namespace mervosk::update {

std::optional<crypto::PublicKey> builtInTrustedKey() {
    return crypto::parsePublicKeyHex(config::kUpdatePublicKeyHex);
}

}  // namespace mervosk::update
