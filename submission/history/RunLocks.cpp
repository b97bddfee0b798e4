// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/RunLocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace mervosk::history {
namespace {

std::filesystem::path lockFileOf(const std::filesystem::path& historyFile) {
    // The lock file name is the history path with a suffix added, so "h.db" gives "h.db.running".
    return historyFile.string() + ".running";
}

struct flock byteOf(std::int64_t runId, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // Each run locks the one byte at the offset equal to its id, so runs 7 and 8 never contend.
    // Locks may lie past the end of the file, so the file stays empty.
    lock.l_start = static_cast<off_t>(runId);
    lock.l_len = 1;
    return lock;
}

}  // namespace

RunLocks::RunLocks(std::filesystem::path historyFile) : m_lockFile(lockFileOf(historyFile)) {}

RunLocks::~RunLocks() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

void RunLocks::hold(std::int64_t runId) {
    if (m_fd < 0) {
        // The file is opened once and then kept open. The OFD locks belong to this descriptor,
        // which is why closing it frees them all.
        m_fd = open(m_lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            // When the open fails, m_fd stays -1, the lock is skipped, and the next hold tries the
            // open again.
            return;
        }
    }
    struct flock lock = byteOf(runId, F_WRLCK);
    // F_OFD_SETLK does not wait, and its result is ignored.
    fcntl(m_fd, F_OFD_SETLK, &lock);
}

void RunLocks::release(std::int64_t runId) {
    if (m_fd < 0) {
        return;
    }
    struct flock lock = byteOf(runId, F_UNLCK);
    fcntl(m_fd, F_OFD_SETLK, &lock);
}

void RunLocks::releaseAll() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

bool RunLocks::isHeld(const std::filesystem::path& historyFile, std::int64_t runId) {
    // A missing lock file means no writer has held any lock, so the answer is false.
    const int fd = open(lockFileOf(historyFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct flock lock = byteOf(runId, F_WRLCK);
    // GETLK leaves l_type as F_UNLCK when no lock conflicts. Because this descriptor is a separate
    // open file, even the writer's own locks conflict with it and are reported.
    const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return held;
}

}  // namespace mervosk::history
