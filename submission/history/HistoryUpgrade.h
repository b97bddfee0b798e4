// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/db/SqliteWriteConnection.h"

namespace mervosk::history {

/// An upgrade given up at stop(): the file is as it was.
class HistoryUpgradeStopped : public std::runtime_error {
public:
    HistoryUpgradeStopped() : std::runtime_error("历史记录的升级已中断，文件保持原样") {}
};

/// Lifts the tables of a history of format `version` (older than this version's) to this version's, then makes
/// every ledger again by today's rules, inside the caller's write transaction. The rows stay as they were written:
/// a step that would rewrite every one of them would cost as much as the history is large (see UntoldCause).
/// Throws db::SqliteFailure, and HistoryUpgradeStopped once `*stop` is set.
void upgradeHistoryTables(db::SqliteWriteConnection& connection, long long version,
                          const std::atomic<bool>* stop = nullptr);

/// The upgrade of a history file of an older format, done before the file is used, so that a front end can say
/// so first and no run waits on it. One transaction: a stop, a kill or a power cut at any moment leaves the old
/// file whole, to be upgraded at its next use. Not thread-safe, but for stop().
class HistoryUpgrade {
public:
    /// The upgrade `file` needs; null when it is missing, holds no history yet or one of this version (or of a
    /// newer one, which the reader and the writer refuse). Throws HistoryError (Unreadable, Busy, Foreign).
    static std::unique_ptr<HistoryUpgrade> needed(const std::filesystem::path& file,
                                                  std::chrono::milliseconds busyWait = std::chrono::seconds(5));
    ~HistoryUpgrade();
    HistoryUpgrade(const HistoryUpgrade&) = delete;
    HistoryUpgrade& operator=(const HistoryUpgrade&) = delete;

    /// The rows the file holds.
    std::int64_t rows() const { return m_rows; }
    /// Upgrades the file, waiting for another program's write lock as long as the busy wait. A file another
    /// program upgraded meanwhile is left as it is. Throws HistoryUpgradeStopped after stop(), HistoryError.
    void run();
    /// From any thread, a signal's watcher too: the upgrade under way ends at once, rolled back.
    void stop() noexcept;

private:
    HistoryUpgrade(std::filesystem::path file, std::unique_ptr<db::SqliteWriteConnection> connection,
                   std::int64_t rows);

    std::filesystem::path m_file;
    std::unique_ptr<db::SqliteWriteConnection> m_connection;
    std::int64_t m_rows = 0;
    std::atomic<bool> m_stopped{false};
};

}  // namespace mervosk::history
