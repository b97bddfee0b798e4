// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/PublicKey.h"
#include "platform/crypto/SigningKey.h"

namespace mervosk::crypto {

/// A signed installer is one file: the installer's bytes, the 64-byte Ed25519 signature over exactly
/// those bytes, then these 8 bytes. The download stays a single file, and an installer that stops reading
/// at its own end (a PE file, a shell script ending in `exit`) runs unchanged with the trailer.
inline constexpr std::string_view kSignatureMagic = "MRVSIG01";
inline constexpr std::size_t kTrailerSize = SigningKey::kSignatureSize + kSignatureMagic.size();

/// The signed file for `installer`. Throws CryptoError for an empty installer, which would never verify.
std::string signInstaller(std::string_view installer, const SigningKey& key);

enum class Verdict {
    Authentic,
    NoTrailer,     ///< too short for the trailer, or no magic at its end: unsigned or truncated
    NoInstaller,   ///< the trailer alone, with nothing signed before it
    BadSignature,  ///< changed after signing, or signed with another key
    NoKey,         ///< no trusted key: nothing is authentic
};

/// Checks a whole signed file against `trusted`.
Verdict checkSignedInstaller(std::string_view signedFile, const std::optional<PublicKey>& trusted);

/// Reads `file` whole and checks it. Throws std::runtime_error when the file cannot be read.
Verdict checkSignedInstallerFile(const std::filesystem::path& file, const std::optional<PublicKey>& trusted);

}  // namespace mervosk::crypto
