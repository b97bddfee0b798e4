// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/sign/SignCommands.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/crypto/SignedInstaller.h"
#include "platform/crypto/Sodium.h"
#include "platform/os/ReplacingFile.h"
#include "tools/sign/SecretKeyFile.h"
#include "tools/sign/SignErrors.h"

namespace mervosk::tools::sign {
namespace {

// Failing to open or a bad stream after reading throws. An empty file returns an empty string,
// which signFile then refuses.
std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw SignError("无法打开 " + file.string());
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw SignError("无法读取 " + file.string());
    }
    return bytes;
}

// Every Verdict value returns inside the switch; the final line covers a value outside them.
const char* verdictText(crypto::Verdict verdict) {
    switch (verdict) {
        case crypto::Verdict::Authentic:
            return "验证通过";
        case crypto::Verdict::NoTrailer:
            return "没有签名（文件未签名或不完整）";
        case crypto::Verdict::NoInstaller:
            return "只有签名，没有安装程序";
        case crypto::Verdict::BadSignature:
            return "签名不符（文件已被改动，或不是用这个密钥签名的）";
        case crypto::Verdict::NoKey:
            return "没有公钥";
    }
    return "无法验证";
}

}  // namespace

// The public key is printed only after writeSecretKeyFile succeeds, so a refused or failed write
// prints nothing. A CryptoError becomes a SignError, which main reports with exit 1.
void keygen(const SignCommandLine& line, std::FILE* out) {
    try {
        const crypto::SigningKey key = crypto::SigningKey::generate();
        writeSecretKeyFile(line.secretFile, key);
        std::fprintf(out, "%s\n", crypto::toHex(key.publicKey()).c_str());
    } catch (const crypto::CryptoError& e) {
        throw SignError(e.what());
    }
}

void signFile(const SignCommandLine& line, std::FILE* out) {
    // The key is read first, so a bad key file is reported before the installer is even opened.
    const crypto::SigningKey key = readSecretKeyFile(line.secretFile);
    const std::string installer = readWholeFile(line.installer);
    if (installer.empty()) {
        throw SignError(line.installer.string() + " 是空文件，不能签名");
    }
    std::string signedBytes;
    try {
        signedBytes = crypto::signInstaller(installer, key);
    } catch (const crypto::CryptoError& e) {
        throw SignError(e.what());
    }
    try {
        // Any system_error from writing or committing becomes a SignError carrying the system's
        // message for its code.
        os::ReplacingFile output(line.signedFile, signedBytes);
        output.commit();
    } catch (const std::system_error& e) {
        throw SignError("无法写入 " + line.signedFile.string() + "：" + e.code().message());
    }
    // The signed file runs like the installer did, so it keeps the installer's permissions.
    struct stat info {};
    // This is best effort: a failed stat or chmod is ignored and the signed file keeps the mode it
    // was written with. The 0777 mask copies only the read, write and execute bits.
    if (::stat(line.installer.c_str(), &info) == 0) {
        ::chmod(line.signedFile.c_str(), info.st_mode & 0777);
    }
    std::fprintf(out, "已签名：%s\n", line.signedFile.string().c_str());
}

// Only Authentic prints on out and returns 0. Every other verdict is named on err and returns 1,
// which main uses directly as the exit code.
int verifyFile(const SignCommandLine& line, std::FILE* out, std::FILE* err) {
    const std::string bytes = readWholeFile(line.signedFile);
    const crypto::Verdict verdict = crypto::checkSignedInstaller(bytes, line.publicKey);
    if (verdict == crypto::Verdict::Authentic) {
        std::fprintf(out, "%s：%s\n", line.signedFile.string().c_str(), verdictText(verdict));
        return 0;
    }
    std::fprintf(err, "mervosk-sign：%s：%s\n", line.signedFile.string().c_str(), verdictText(verdict));
    return 1;
}

}  // namespace mervosk::tools::sign
