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

#include "submission/history/HistoryRecord.h"
#include "submission/history/HistoryRow.h"
#include "submission/history/HistoryRun.h"
#include "submission/history/HistoryRunEnd.h"

namespace mervosk::history {

/// Keeps runs and their rows in the history file, off the run's path: every call only queues its record,
/// and a thread of the writer's own writes what has gathered in one transaction at least every
/// `flushEvery`, so that a process killed at any moment leaves every row queued up to about then.
/// Several programs may write one file at once; each keeps all its rows. A file another program has moved
/// aside meanwhile is noticed before the next batch: the runs under way go on in the new file.
///
/// The history never stops a run. A damaged or unreadable file is moved aside as
/// FILE.damaged-<UTC time> and a new one made; a file that cannot be written (full disk, no rights, a
/// newer program's format) loses the rows from then on, until the next run tries again. Either way the
/// warning sink hears of it once in the writer's life, in Simplified Chinese, on the writer's thread.
/// A writer ends by a deadline (finish), whatever holds the file: the rows still unwritten then are told
/// to the sink once, with their count.
///
/// All members may be called from any thread.
class HistoryWriter {
public:
    using Clock = std::chrono::steady_clock;
    struct Limits {
        std::chrono::milliseconds flushEvery{250};  ///< longest time a queued record waits
        std::chrono::milliseconds busyWait{5000};   ///< for another program's write lock, per attempt
    };
    using WarningSink = std::function<void(const std::string&)>;
    using RunKey = history::RunKey;

    /// How long a program waits for its last rows at its end: it ends within 2 s whatever holds the file,
    /// and a lock let go before then costs nothing.
    static constexpr std::chrono::milliseconds kEndPatience{1750};

    /// Nothing is opened or made until the first run begins. Never throws for the file.
    HistoryWriter(std::filesystem::path file, WarningSink warningSink, Limits limits);
    explicit HistoryWriter(std::filesystem::path file, WarningSink warningSink = {});
    /// finish(now + kEndPatience) unless finished before, then ends the thread.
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
    /// Waits until everything queued before the call is written or given up, however long that takes.
    void flush();
    /// The same for at most `limit`; true when it was all settled. What is left stays queued.
    bool flushFor(std::chrono::milliseconds limit);
    /// Takes no more records and writes what is queued until `deadline`; what is still unwritten then is given
    /// up and told to the warning sink with its count. Returns once that is done, shortly after the deadline
    /// at the latest. Later calls return at once.
    void finish(Clock::time_point deadline);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::history
