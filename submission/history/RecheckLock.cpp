// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RecheckLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

namespace mervosk::history {
namespace {

// FNV-1a: the same byte in every build of every program that shares the file.
off_t byteOf(std::string_view domainKey) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : domainKey) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    // Locks may lie far past the file's end; the file itself stays empty.
    return static_cast<off_t>(hash >> 2);
}

}  // namespace

std::unique_ptr<RecheckLock> RecheckLock::tryTake(const std::filesystem::path& historyFile,
                                                  std::string_view domainKey) {
    const std::filesystem::path lockFile = historyFile.string() + ".rechecking";
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::unique_ptr<RecheckLock>(new RecheckLock(-1));
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byteOf(domainKey);
    lock.l_len = 1;
    // Locks of the open file, not of the process: a second recheck in the same window is refused too.
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<RecheckLock>(new RecheckLock(fd));
}

RecheckLock::~RecheckLock() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

}  // namespace mervosk::history
