// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>

#include "platform/crypto/PublicKey.h"

namespace mervosk::update {

/// The installers' public key the program was built with (MERVOSK_UPDATE_PUBLIC_KEY); nullopt when the
/// build sets none.
std::optional<crypto::PublicKey> builtInTrustedKey();

}  // namespace mervosk::update
