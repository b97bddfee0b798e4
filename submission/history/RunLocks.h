// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <filesystem>

namespace mervosk::history {

/// Tells a run still going from one whose program was killed: while a run goes on, its writer holds a lock on
/// the run's own byte of FILE.running beside the history file; the system lets go of it when the run ends or
/// its program ends in any way. Locks belong to the open file, so a reader in the writer's own program sees
/// them too. Used by the writer's thread; a lock that cannot be taken only costs the check.
class RunLocks {
public:
    explicit RunLocks(std::filesystem::path historyFile);
    ~RunLocks();
    RunLocks(const RunLocks&) = delete;
    RunLocks& operator=(const RunLocks&) = delete;

    void hold(std::int64_t runId);
    void release(std::int64_t runId);
    void releaseAll();

    /// Whether some writer holds the run's lock now.
    static bool isHeld(const std::filesystem::path& historyFile, std::int64_t runId);

private:
    std::filesystem::path m_lockFile;
    int m_fd = -1;
};

}  // namespace mervosk::history
