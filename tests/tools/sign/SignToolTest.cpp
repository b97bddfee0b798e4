// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/crypto/PublicKey.h"
#include "platform/crypto/SignedInstaller.h"
#include "tests/support/files/TempFolder.h"
#include "tests/support/process/ToolRun.h"

namespace mervosk::tools {
namespace {

using testsupport::readFileBytes;
using testsupport::writeFileBytes;

// Runs the mervosk-sign executable in a fresh temporary folder per test through its three
// commands. keygen writes a secret key file and prints the public key as hex. sign writes a signed
// file that starts with the installer's bytes and ends with a trailer. verify checks a signed file
// against a public key. A signed file is also checked with crypto::checkSignedInstaller, so the
// tool and the library agree on the format. Exit code 0 means success, 1 means refused input with
// a message on stderr, and 2 means a malformed command line with a pointer to --help. A refused
// command must leave the folder as it was.
const std::string kInstaller = "#!/bin/sh\necho installed\nexit\n";

class SignToolTest : public testing::Test {
protected:
    testsupport::ToolResult run(const std::vector<std::string>& arguments) {
        // The working folder is m_folder, so every relative file name in the arguments resolves
        // inside it.
        return testsupport::runTool(MERVOSK_SIGN_EXE, arguments, m_folder.path());
    }
    /// A new key pair in `secretFile`; the public key's hex digits.
    std::string keygen(const std::string& secretFile = "secret.key") {
        const auto result = run({"keygen", secretFile});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // 64 hex digits plus a trailing newline make 65 bytes; the returned string drops the
        // newline.
        EXPECT_EQ(result.out.size(), 65u) << result.out;
        return result.out.substr(0, 64);
    }
    mode_t modeOf(const std::string& name) {
        struct stat info {};
        EXPECT_EQ(stat((m_folder / name).c_str(), &info), 0);
        // The 0777 mask keeps only the permission bits and drops the file-type bits of st_mode.
        return info.st_mode & 0777;
    }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        // directory_iterator gives no fixed order, so the names are sorted before they are
        // compared.
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    testsupport::TempFolder m_folder;
};

TEST_F(SignToolTest, KeygenWritesAPrivateFileAndPrintsThePublicKey) {
    const std::string publicHex = keygen();
    EXPECT_TRUE(crypto::parsePublicKeyHex(publicHex).has_value()) << publicHex;
    // 0600 means only the owner can read and write the file.
    EXPECT_EQ(modeOf("secret.key"), 0600u);
    EXPECT_EQ(readFileBytes(m_folder / "secret.key").find(publicHex), std::string::npos)
        << "the secret file holds the seed, not the public key";
    // A second keygen must print a different key, so each call makes a new pair.
    EXPECT_NE(keygen("second.key"), publicHex);
}

TEST_F(SignToolTest, KeygenNeverOverwrites) {
    writeFileBytes(m_folder / "secret.key", "precious");
    const auto result = run({"keygen", "secret.key"});
    // An existing file is refused with exit code 1, and its contents are left unchanged.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("secret.key"), std::string::npos) << result.err;
    EXPECT_EQ(readFileBytes(m_folder / "secret.key"), "precious");
}

TEST_F(SignToolTest, KeygenDoesNotFollowASymbolicLink) {
    writeFileBytes(m_folder / "target", "precious");
    // secret.key is a symbolic link to target. keygen must refuse rather than write through the
    // link.
    std::filesystem::create_symlink(m_folder / "target", m_folder / "secret.key");
    EXPECT_EQ(run({"keygen", "secret.key"}).exitCode, 1);
    EXPECT_EQ(readFileBytes(m_folder / "target"), "precious");
}

TEST_F(SignToolTest, KeygenIntoAMissingFolderFails) {
    const auto result = run({"keygen", "missing/secret.key"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.err.empty());
}

TEST_F(SignToolTest, SignedFileVerifiesWithItsKeyOnly) {
    const std::string publicHex = keygen();
    const std::string otherHex = keygen("other.key");
    writeFileBytes(m_folder / "setup.sh", kInstaller);
    const auto signedRun = run({"sign", "secret.key", "setup.sh", "setup.exe"});
    ASSERT_EQ(signedRun.exitCode, 0) << signedRun.err;
    const std::string signedFile = readFileBytes(m_folder / "setup.exe");
    EXPECT_EQ(signedFile.substr(0, kInstaller.size()), kInstaller);
    // parsePublicKeyHex returns an optional, as has_value above shows, and the result is passed on
    // as it is.
    EXPECT_EQ(crypto::checkSignedInstaller(signedFile, crypto::parsePublicKeyHex(publicHex)),
              crypto::Verdict::Authentic);

    const auto good = run({"verify", publicHex, "setup.exe"});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_NE(good.out.find("验证通过"), std::string::npos) << good.out;
    // A valid signature checked against another key is refused with exit code 1.
    const auto wrongKey = run({"verify", otherHex, "setup.exe"});
    EXPECT_EQ(wrongKey.exitCode, 1);
    EXPECT_FALSE(wrongKey.err.empty());
}

TEST_F(SignToolTest, VerifyRefusesTamperedTruncatedAndUnsignedFiles) {
    const std::string publicHex = keygen();
    writeFileBytes(m_folder / "setup.sh", kInstaller);
    ASSERT_EQ(run({"sign", "secret.key", "setup.sh", "setup.exe"}).exitCode, 0);
    std::string tampered = readFileBytes(m_folder / "setup.exe");
    // kInstaller is 30 bytes long, so byte 12 lies in the installer part. Flipping that byte must
    // fail verification, so the signature covers the installer and not only the trailer.
    tampered[12] = static_cast<char>(tampered[12] ^ 0x20);
    writeFileBytes(m_folder / "tampered.exe", tampered);
    const std::string whole = readFileBytes(m_folder / "setup.exe");
    // Dropping the last byte cuts into the trailer.
    writeFileBytes(m_folder / "truncated.exe", whole.substr(0, whole.size() - 1));
    // The trailer alone, with no installer in front of it.
    writeFileBytes(m_folder / "trailer.exe", whole.substr(kInstaller.size()));
    // setup.sh has no trailer at all. Every case must exit 1, print nothing on stdout and name the
    // file on stderr.
    for (const std::string name : {"tampered.exe", "truncated.exe", "trailer.exe", "setup.sh"}) {
        const auto result = run({"verify", publicHex, name});
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_EQ(result.out, "") << name;
        EXPECT_NE(result.err.find(name), std::string::npos) << result.err;
    }
}

TEST_F(SignToolTest, SignKeepsTheInstallersPermissionsAndReplacesTheOutput) {
    keygen();
    writeFileBytes(m_folder / "setup.sh", kInstaller);
    ASSERT_EQ(chmod((m_folder / "setup.sh").c_str(), 0755), 0);
    // A signed file already exists at the output path and must be replaced.
    writeFileBytes(m_folder / "setup.exe", "an older release");
    ASSERT_EQ(run({"sign", "secret.key", "setup.sh", "setup.exe"}).exitCode, 0);
    EXPECT_EQ(modeOf("setup.exe"), 0755u);
    EXPECT_EQ(readFileBytes(m_folder / "setup.exe").substr(0, kInstaller.size()), kInstaller);
    // No file is left beside the three expected ones.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"secret.key", "setup.exe", "setup.sh"}));
}

struct RefusedSignCase {
    const char* name;
    std::vector<std::string> arguments;
};

// gtest calls this to print a parameter in failure messages, so the case name is shown instead of
// the struct's raw bytes.
void PrintTo(const RefusedSignCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedSign : public SignToolTest, public testing::WithParamInterface<RefusedSignCase> {};

TEST_P(RefusedSign, FailsAndWritesNothing) {
    keygen();
    writeFileBytes(m_folder / "setup.sh", kInstaller);
    writeFileBytes(m_folder / "empty.sh", "");
    // public.txt holds a line shaped like a public key's 64 hex digits. It is text of the right
    // shape that is still not a secret key file.
    writeFileBytes(m_folder / "public.txt", std::string(64, 'a') + "\n");
    // Snapshot of the folder, taken so a partly written out.exe would show up as a difference.
    const auto before = folderEntries();
    const auto result = run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_FALSE(result.err.empty());
    EXPECT_EQ(folderEntries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedSign,
    testing::Values(RefusedSignCase{"MissingSecretFile", {"sign", "missing.key", "setup.sh", "out.exe"}},
                    RefusedSignCase{"NotASecretFile", {"sign", "public.txt", "setup.sh", "out.exe"}},
                    RefusedSignCase{"MissingInstaller", {"sign", "secret.key", "missing.sh", "out.exe"}},
                    RefusedSignCase{"EmptyInstaller", {"sign", "secret.key", "empty.sh", "out.exe"}},
                    RefusedSignCase{"MissingOutputFolder", {"sign", "secret.key", "setup.sh", "missing/out.exe"}},
                    RefusedSignCase{"VerifyMissingFile", {"verify", std::string(64, 'a'), "missing.exe"}}),
    [](const testing::TestParamInfo<RefusedSignCase>& p) { return std::string(p.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class Usage : public SignToolTest, public testing::WithParamInterface<UsageCase> {};

// A usage error prints nothing on stdout, points to --help, and creates no file.
TEST_P(Usage, IsExitCode2WithAHint) {
    const auto result = run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    EXPECT_EQ(folderEntries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Usage,
    testing::Values(UsageCase{"NoCommand", {}}, UsageCase{"UnknownCommand", {"encrypt", "a"}},
                    UsageCase{"UnknownOption", {"--force", "keygen", "a"}}, UsageCase{"KeygenWithoutFile", {"keygen"}},
                    UsageCase{"KeygenTwoFiles", {"keygen", "a", "b"}}, UsageCase{"SignTooFew", {"sign", "a", "b"}},
                    UsageCase{"VerifyTooMany", {"verify", std::string(64, 'a'), "a", "b"}},
                    UsageCase{"VerifyBadKey", {"verify", "abc", "setup.exe"}},
                    UsageCase{"VerifyKeyWithNewline", {"verify", std::string(64, 'a') + "\n", "setup.exe"}}),
    [](const testing::TestParamInfo<UsageCase>& p) { return std::string(p.param.name); });

TEST_F(SignToolTest, HelpNamesEveryCommand) {
    for (const std::string flag : {"--help", "-h"}) {
        const auto result = run({flag});
        EXPECT_EQ(result.exitCode, 0);
        // The help must give each command's argument form, the public key's environment variable
        // and the secret file's mode.
        for (const char* word : {"keygen SECRET_FILE", "sign SECRET_FILE INSTALLER SIGNED_FILE",
                                 "verify PUBLIC_HEX SIGNED_FILE", "MERVOSK_UPDATE_PUBLIC_KEY", "0600"}) {
            EXPECT_NE(result.out.find(word), std::string::npos) << word;
        }
    }
}

TEST_F(SignToolTest, NamesAfterDoubleDashMayStartWithADash) {
    // After --, a name starting with a dash is taken as a file name, not as an option.
    const auto result = run({"keygen", "--", "-secret.key"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(m_folder / "-secret.key"));
}

}  // namespace
}  // namespace mervosk::tools
