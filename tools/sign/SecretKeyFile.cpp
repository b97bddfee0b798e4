// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/sign/SecretKeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/crypto/Sodium.h"
#include "tools/sign/SignErrors.h"

namespace mervosk::tools::sign {
namespace {

// Turns a saved errno into the system's text for the messages below.
std::string reason(int error) {
    return std::strerror(error);
}

}  // namespace

void writeSecretKeyFile(const std::filesystem::path& file, const crypto::SigningKey& key) {
    // O_EXCL: an existing file, or a symbolic link planted there, is refused rather than replaced.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST) {
            throw SignError(file.string() + " 已存在，不会覆盖；请另选文件名");
        }
        throw SignError("无法创建 " + file.string() + "：" + reason(error));
    }
    std::string text = key.fileText();
    // The mode given to open is reduced by the process umask, so fchmod sets exactly 0600
    // regardless of it.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    // The loop continues after partial writes and retries on EINTR. Any other error, or a write of
    // zero bytes, stops it with ok false.
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        written += ok ? static_cast<std::size_t>(n) : 0;
    }
    const int error = errno;
    // fsync and close run even after a failed write, so the descriptor is always released; each
    // result is ANDed into ok.
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    // The key text is wiped before any throw, on success and failure alike.
    crypto::wipe(text);
    if (!ok) {
        // A failed file is removed, so that a later keygen with the same name is not refused by
        // O_EXCL.
        std::remove(file.c_str());
        throw SignError("无法写入 " + file.string() + "：" + reason(error));
    }
}

crypto::SigningKey readSecretKeyFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw SignError("无法打开私钥文件 " + file.string());
    }
    // The whole file is read into text, which is wiped whether parsing succeeds or throws.
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        crypto::SigningKey key = crypto::SigningKey::fromFileText(text);
        crypto::wipe(text);
        return key;
    } catch (const crypto::CryptoError&) {
        crypto::wipe(text);
        throw SignError(file.string() + " 不是 mervosk-sign keygen 生成的私钥文件");
    }
}

}  // namespace mervosk::tools::sign
