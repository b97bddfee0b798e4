// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/sign/SignCommandLine.h"

#include "tools/sign/SignErrors.h"

namespace mervosk::tools::sign {
namespace {

// The counts include the command word: keygen takes 2 words, sign 4 and verify 3.
void expectCount(const std::vector<std::string>& words, std::size_t count, const char* usage) {
    if (words.size() != count) {
        throw SignUsageError(std::string("用法：") + usage);
    }
}

}  // namespace

SignCommandLine parseSignCommandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    bool onlyNames = false;
    for (const std::string& argument : arguments) {
        // After --, every argument is a word, even -h or -x, so file names beginning with a dash
        // can be given.
        if (!onlyNames && argument == "--") {
            onlyNames = true;
        } else if (!onlyNames && (argument == "-h" || argument == "--help")) {
            // -h or --help before -- wins at once, even over an unknown option or a missing
            // command. It returns the default line, whose command is Help.
            return {};
        } else if (!onlyNames && argument.size() > 1 && argument[0] == '-') {
            throw SignUsageError("未知选项 " + argument);
        } else {
            words.push_back(argument);
        }
    }
    // This is reached, for example, with no arguments at all, or with only --.
    if (words.empty()) {
        throw SignUsageError("缺少命令（keygen、sign 或 verify）");
    }
    SignCommandLine line;
    const std::string& command = words.front();
    if (command == "keygen") {
        expectCount(words, 2, "mervosk-sign keygen SECRET_FILE");
        line.command = SignCommandLine::Command::Keygen;
        line.secretFile = words[1];
    } else if (command == "sign") {
        expectCount(words, 4, "mervosk-sign sign SECRET_FILE INSTALLER SIGNED_FILE");
        line.command = SignCommandLine::Command::Sign;
        line.secretFile = words[1];
        line.installer = words[2];
        line.signedFile = words[3];
    } else if (command == "verify") {
        expectCount(words, 3, "mervosk-sign verify PUBLIC_HEX SIGNED_FILE");
        // The key is parsed here, so a malformed PUBLIC_HEX is a usage error with exit 2 rather
        // than a failed verification.
        const auto key = crypto::parsePublicKeyHex(words[1]);
        if (!key) {
            throw SignUsageError("PUBLIC_HEX 须为 64 位十六进制数字（keygen 输出的公钥）");
        }
        line.command = SignCommandLine::Command::Verify;
        line.publicKey = *key;
        line.signedFile = words[2];
    } else {
        throw SignUsageError("未知命令 " + command);
    }
    return line;
}

}  // namespace mervosk::tools::sign
