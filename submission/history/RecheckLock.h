// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace mervosk::history {

/// Keeps two rechecks of one domain from going at once, in one program or in two: a recheck holds a lock on
/// a byte of FILE.rechecking beside the history file, chosen by the domain's ledger key, from before it sends
/// anything until it ends. The system lets go of it however the program ends.
class RecheckLock {
public:
    /// The lock of `domainKey`, taken at once; null when another recheck holds it. A lock file that cannot be
    /// made costs the check only: the lock is then given without one.
    static std::unique_ptr<RecheckLock> tryTake(const std::filesystem::path& historyFile, std::string_view domainKey);

    ~RecheckLock();
    RecheckLock(const RecheckLock&) = delete;
    RecheckLock& operator=(const RecheckLock&) = delete;

private:
    explicit RecheckLock(int fd) : m_fd(fd) {}

    int m_fd = -1;
};

}  // namespace mervosk::history
