// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "submission/history/HistoryRow.h"
#include "submission/history/HistoryRun.h"
#include "submission/history/HistoryRunEnd.h"

namespace mervosk::history {

/// Keeps runs and their rows in the history file, off the run's path: every call only queues its record,
/// and a thread of the writer's own writes what has gathered in one transaction at least every
/// `flushEvery`, so that a process killed at any moment leaves every row queued up to about then.
/// Several programs may write one file at once; each keeps all its rows.
///
/// The history never stops a run. A damaged or unreadable file is moved aside as
/// FILE.damaged-<UTC time> and a new one made; a file that cannot be written (full disk, no rights, a
/// newer program's format) loses the rows from then on, until the next run tries again. Either way the
/// warning sink hears of it once in the writer's life, in Simplified Chinese, on the writer's thread.
///
/// All members may be called from any thread.
class HistoryWriter {
public:
    struct Limits {
        std::chrono::milliseconds flushEvery{250};  ///< longest time a queued record waits
        std::chrono::milliseconds busyWait{5000};   ///< for another program's write lock, per attempt
    };
    using WarningSink = std::function<void(const std::string&)>;
    /// Names one run of this writer; 0 is never given.
    using RunKey = std::uint64_t;

    /// Nothing is opened or made until the first run begins. Never throws for the file.
    HistoryWriter(std::filesystem::path file, WarningSink warningSink, Limits limits);
    explicit HistoryWriter(std::filesystem::path file, WarningSink warningSink = {});
    /// Writes what is queued (waiting for another program's lock no more than a few busy limits), then
    /// ends the thread.
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    /// Queues a new run, started now, with ended_utc Null until endRun; never waits for the file.
    RunKey beginRun(HistoryRun run);
    /// Queues one row of `run`; never waits for the file and never throws.
    void addRow(RunKey run, HistoryRow row) noexcept;
    /// Queues the end of `run`, now.
    void endRun(RunKey run, HistoryRunEnd end);

    /// The run's id in the file once its start is written there; none before, or when the history lost it.
    std::optional<std::int64_t> recordedId(RunKey run) const;
    /// Waits until everything queued before the call is written or given up.
    void flush();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::history
