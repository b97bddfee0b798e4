// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/crypto/PublicKey.h"
#include "platform/crypto/SignedInstaller.h"
#include "platform/crypto/SigningKey.h"
#include "platform/crypto/Sodium.h"
#include "tests/support/files/TempFolder.h"

namespace mervosk::crypto {
namespace {

const std::string kInstaller = "#!/bin/sh\necho installed\nexit\n";

// Each test gets two freshly generated keys: m_key is the one trusted, m_otherKey signs what must
// be refused.
class SignedInstallerTest : public testing::Test {
protected:
    SigningKey m_key = SigningKey::generate();
    SigningKey m_otherKey = SigningKey::generate();
};

// Expected layout: the installer, a 64-byte signature of the installer alone, then the 8-byte
// magic, so the size grows by 72.
TEST_F(SignedInstallerTest, LayoutIsInstallerSignatureMagic) {
    const std::string signedFile = signInstaller(kInstaller, m_key);
    ASSERT_EQ(signedFile.size(), kInstaller.size() + 64 + 8);
    EXPECT_EQ(signedFile.substr(0, kInstaller.size()), kInstaller);
    EXPECT_EQ(signedFile.substr(signedFile.size() - 8), "MRVSIG01");
    // Comparing with a second signature of the same bytes relies on sign giving identical bytes
    // each time.
    const auto signature = m_key.sign(kInstaller);
    EXPECT_EQ(signedFile.substr(kInstaller.size(), 64),
              std::string(reinterpret_cast<const char*>(signature.data()), signature.size()));
    EXPECT_EQ(checkSignedInstaller(signedFile, m_key.publicKey()), Verdict::Authentic);
}

TEST_F(SignedInstallerTest, EveryChangedByteIsRefused) {
    const std::string signedFile = signInstaller(kInstaller, m_key);
    for (std::size_t i = 0; i < signedFile.size(); ++i) {
        std::string tampered = signedFile;
        // XOR with 0x01 always changes the byte, so each position, whether installer, signature or
        // magic, is tried once.
        tampered[i] = static_cast<char>(tampered[i] ^ 0x01);
        EXPECT_NE(checkSignedInstaller(tampered, m_key.publicKey()), Verdict::Authentic) << "byte " << i;
    }
}

TEST_F(SignedInstallerTest, EveryTruncationIsRefused) {
    const std::string signedFile = signInstaller(kInstaller, m_key);
    // Every prefix and every suffix shorter than the whole file is checked, size 0 included.
    for (std::size_t size = 0; size < signedFile.size(); ++size) {
        EXPECT_NE(checkSignedInstaller(signedFile.substr(0, size), m_key.publicKey()), Verdict::Authentic)
            << "size " << size;
        EXPECT_NE(checkSignedInstaller(signedFile.substr(signedFile.size() - size), m_key.publicKey()),
                  Verdict::Authentic)
            << "last " << size << " bytes";
    }
}

struct RefusalCase {
    const char* name;
    // Builds the file to check from the trusted key and the other key.
    std::function<std::string(const SigningKey& key, const SigningKey& other)> make;
    Verdict verdict;
};

// Lets gtest name a failing case by its name, since the std::function member has no printer.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the fixture as base so each case can use m_key and m_otherKey.
class Refusal : public SignedInstallerTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, IsNotAuthentic) {
    EXPECT_EQ(checkSignedInstaller(GetParam().make(m_key, m_otherKey), m_key.publicKey()), GetParam().verdict);
}

std::string asText(const SigningKey::Signature& signature) {
    return std::string(reinterpret_cast<const char*>(signature.data()), signature.size());
}

// Each case expects a particular refusal verdict: e.g. kInstaller is 30 bytes, so with the magic
// it makes 38, fewer than the 72 a signature and magic need, hence NoTrailer; a valid signature of
// "" plus magic is exactly 72 bytes and gives NoInstaller.
INSTANTIATE_TEST_SUITE_P(
    Files, Refusal,
    testing::Values(
        RefusalCase{"Unsigned", [](const SigningKey&, const SigningKey&) { return kInstaller; }, Verdict::NoTrailer},
        RefusalCase{"Empty", [](const SigningKey&, const SigningKey&) { return std::string(); }, Verdict::NoTrailer},
        RefusalCase{"WronglySigned",
                    [](const SigningKey&, const SigningKey& other) { return signInstaller(kInstaller, other); },
                    Verdict::BadSignature},
        RefusalCase{"TrailerOnlyEvenWhenItSignsNothingValidly",
                    [](const SigningKey& key, const SigningKey&) { return asText(key.sign("")) + "MRVSIG01"; },
                    Verdict::NoInstaller},
        RefusalCase{"MagicWithoutSignature",
                    [](const SigningKey&, const SigningKey&) { return kInstaller + "MRVSIG01"; }, Verdict::NoTrailer},
        RefusalCase{
            "ZeroSignature",
            [](const SigningKey&, const SigningKey&) { return kInstaller + std::string(64, '\0') + "MRVSIG01"; },
            Verdict::BadSignature},
        RefusalCase{"SignatureOfAnotherInstaller",
                    [](const SigningKey& key, const SigningKey&) {
                        // The trusted key signed other content, so the key is right but the
                        // signature does not match these bytes.
                        return kInstaller + asText(key.sign("other")) + "MRVSIG01";
                    },
                    Verdict::BadSignature},
        RefusalCase{"AppendedAfterTheTrailer",
                    [](const SigningKey& key, const SigningKey&) { return signInstaller(kInstaller, key) + "x"; },
                    Verdict::NoTrailer}),
    [](const testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

// With no trusted key even a correctly signed file gets NoKey.
TEST_F(SignedInstallerTest, NothingIsAuthenticWithoutATrustedKey) {
    EXPECT_EQ(checkSignedInstaller(signInstaller(kInstaller, m_key), std::nullopt), Verdict::NoKey);
}

TEST_F(SignedInstallerTest, AnEmptyInstallerIsNotSigned) {
    EXPECT_THROW(signInstaller("", m_key), CryptoError);
}

// A missing file throws std::runtime_error instead of returning a verdict.
TEST_F(SignedInstallerTest, ChecksAFileAsSaved) {
    testsupport::TempFolder folder;
    testsupport::writeFileBytes(folder / "setup.exe", signInstaller(kInstaller, m_key));
    EXPECT_EQ(checkSignedInstallerFile(folder / "setup.exe", m_key.publicKey()), Verdict::Authentic);
    EXPECT_EQ(checkSignedInstallerFile(folder / "setup.exe", m_otherKey.publicKey()), Verdict::BadSignature);
    EXPECT_THROW(checkSignedInstallerFile(folder / "missing.exe", m_key.publicKey()), std::runtime_error);
}

// Secret-key text carries a prefix and a trailing newline; a "\r\n" ending parses too, and the
// parsed key signs files the original public key accepts.
TEST_F(SignedInstallerTest, SecretKeyFileTextRoundTrips) {
    const std::string text = m_key.fileText();
    EXPECT_TRUE(text.starts_with("mervosk-secret-v1:"));
    EXPECT_TRUE(text.ends_with("\n"));
    const SigningKey again = SigningKey::fromFileText(text);
    EXPECT_EQ(again.publicKey(), m_key.publicKey());
    const SigningKey windowsLineEnd = SigningKey::fromFileText(text.substr(0, text.size() - 1) + "\r\n");
    EXPECT_EQ(windowsLineEnd.publicKey(), m_key.publicKey());
    EXPECT_EQ(checkSignedInstaller(signInstaller(kInstaller, again), m_key.publicKey()), Verdict::Authentic);
}

// A bare public key in hex, the prefix with only 63 hex digits, and empty text all throw.
TEST_F(SignedInstallerTest, APublicKeyIsNotASecretKeyFile) {
    EXPECT_THROW(SigningKey::fromFileText(toHex(m_key.publicKey()) + "\n"), CryptoError);
    EXPECT_THROW(SigningKey::fromFileText("mervosk-secret-v1:" + std::string(63, 'a') + "\n"), CryptoError);
    EXPECT_THROW(SigningKey::fromFileText(""), CryptoError);
}

struct KeyHexCase {
    const char* name;
    std::string hex;
    bool valid;
};

void PrintTo(const KeyHexCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyHex : public testing::TestWithParam<KeyHexCase> {};

// Exactly 64 hex digits of either case; blanks or a newline around them are not trimmed.
TEST_P(KeyHex, ParsesExactly64HexDigits) {
    EXPECT_EQ(parsePublicKeyHex(GetParam().hex).has_value(), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Texts, KeyHex,
                         testing::Values(KeyHexCase{"LowerCase", std::string(64, 'a'), true},
                                         KeyHexCase{"UpperCase", std::string(64, 'F'), true},
                                         KeyHexCase{"Digits", std::string(64, '7'), true},
                                         KeyHexCase{"Empty", "", false},
                                         KeyHexCase{"OneShort", std::string(63, 'a'), false},
                                         KeyHexCase{"OneLong", std::string(65, 'a'), false},
                                         KeyHexCase{"NotHex", std::string(63, 'a') + "g", false},
                                         KeyHexCase{"TrailingNewline", std::string(64, 'a') + "\n", false},
                                         KeyHexCase{"LeadingBlank", " " + std::string(64, 'a'), false}),
                         [](const testing::TestParamInfo<KeyHexCase>& p) { return std::string(p.param.name); });

// toHex gives 64 characters, and parsing them gives back the same key.
TEST(PublicKeyText, RoundTripsThroughHex) {
    const PublicKey key = SigningKey::generate().publicKey();
    const std::string hex = toHex(key);
    EXPECT_EQ(hex.size(), 64u);
    EXPECT_EQ(parsePublicKeyHex(hex), key);
}

}  // namespace
}  // namespace mervosk::crypto
