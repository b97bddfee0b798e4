// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/crypto/SignedInstaller.h"

#include <sodium.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/crypto/Sodium.h"

namespace mervosk::crypto {

std::string signInstaller(std::string_view installer, const SigningKey& key) {
    if (installer.empty()) {
        throw CryptoError("the installer is empty");
    }
    const SigningKey::Signature signature = key.sign(installer);
    std::string signedFile;
    // kTrailerSize covers the signature and the magic appended after the installer.
    signedFile.reserve(installer.size() + kTrailerSize);
    signedFile.append(installer);
    signedFile.append(reinterpret_cast<const char*>(signature.data()), signature.size());
    signedFile.append(kSignatureMagic);
    return signedFile;
}

Verdict checkSignedInstaller(std::string_view signedFile, const std::optional<PublicKey>& trusted) {
    // Under kTrailerSize there is no room for signature and magic; a file ending in other bytes is
    // unsigned.
    if (signedFile.size() < kTrailerSize || !signedFile.ends_with(kSignatureMagic)) {
        return Verdict::NoTrailer;
    }
    // A 1000-byte file gives a 928-byte installer, its signature at bytes 928 to 991 and the magic
    // at 992 to 999.
    const std::size_t installerSize = signedFile.size() - kTrailerSize;
    if (installerSize == 0) {
        return Verdict::NoInstaller;
    }
    // The key is checked only after the file's shape, so a malformed file reports that first.
    if (!trusted) {
        return Verdict::NoKey;
    }
    ensureSodium();
    const auto* bytes = reinterpret_cast<const unsigned char*>(signedFile.data());
    // libsodium also refuses non-canonical signatures and small-order keys here.
    if (crypto_sign_verify_detached(bytes + installerSize, bytes, installerSize, trusted->bytes.data()) != 0) {
        return Verdict::BadSignature;
    }
    return Verdict::Authentic;
}

Verdict checkSignedInstallerFile(const std::filesystem::path& file, const std::optional<PublicKey>& trusted) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + file.string());
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only badbit is treated as a read failure.
    if (in.bad()) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return checkSignedInstaller(bytes, trusted);
}

}  // namespace mervosk::crypto
