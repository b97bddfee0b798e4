// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>

namespace mervosk::testsupport {

/// Another program holding an SQLite file's lock, as a database browser left open would: a python3 sqlite3
/// connection in a child process. Made once the lock is held; ends the child, and so the lock, when destroyed.
class ForeignLock {
public:
    enum class Kind {
        Write,      ///< "begin immediate": writers wait, readers of a WAL file do not
        Exclusive,  ///< exclusive locking mode: readers wait too
    };

    /// Holds the lock on `file` (which must exist) for `hold`, then lets it go by itself. Throws
    /// std::runtime_error when the lock cannot be taken.
    ForeignLock(const std::filesystem::path& file, std::chrono::milliseconds hold, Kind kind = Kind::Write);
    ~ForeignLock();
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    /// Waits until the child has let the lock go (its hold is over).
    void waitUntilReleased();
    /// Lets the lock go now, as a program killed would.
    void release();

private:
    pid_t m_child = -1;
};

}  // namespace mervosk::testsupport
