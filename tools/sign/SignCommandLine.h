// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/crypto/PublicKey.h"

namespace mervosk::tools::sign {

/// What mervosk-sign was asked to do.
struct SignCommandLine {
    enum class Command { Help, Keygen, Sign, Verify };
    Command command = Command::Help;
    std::filesystem::path secretFile;  ///< keygen, sign
    std::filesystem::path installer;   ///< sign
    std::filesystem::path signedFile;  ///< sign, verify
    crypto::PublicKey publicKey;       ///< verify
};

/// Reads the arguments after the program name. Throws SignUsageError.
SignCommandLine parseSignCommandLine(const std::vector<std::string>& arguments);

}  // namespace mervosk::tools::sign
