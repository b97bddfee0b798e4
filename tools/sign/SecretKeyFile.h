// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>

#include "platform/crypto/SigningKey.h"

namespace mervosk::tools::sign {

/// Writes `key` into the new file `file`, readable by its owner only (mode 0600). Never replaces an
/// existing file or follows a symbolic link there. Throws SignError; nothing is left behind on failure.
void writeSecretKeyFile(const std::filesystem::path& file, const crypto::SigningKey& key);

/// Reads a secret key file. Throws SignError.
crypto::SigningKey readSecretKeyFile(const std::filesystem::path& file);

}  // namespace mervosk::tools::sign
