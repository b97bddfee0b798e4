// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "submission/RunObserver.h"
#include "submission/history/HistoryRow.h"
#include "submission/history/HistoryRun.h"
#include "submission/history/HistoryWriter.h"

namespace mervosk::history {

/// Keeps one run in the history: its start, every row it reports and its end go to the writer's queue, so
/// that the run never waits for the file.
class HistoryRecorder : public submission::RunObserver {
public:
    HistoryRecorder(std::shared_ptr<HistoryWriter> writer, HistoryRun run);

    void runStarted() override;
    void rowReported(const submission::ResultRow& row) override;
    void runEnded(submission::RunEnd end, const std::string& storeMessage) override;

    /// Ends the run in the history as stopped now, unless its end is there already, when the program must end
    /// before the run does (a worker blocked where a stop does not reach). Rows and the end reported later
    /// are not kept. Any thread.
    void markStopped();

    /// The run's id in the history file once its start is written there; none before, or when it was lost.
    std::optional<std::int64_t> recordedId() const;

private:
    std::shared_ptr<HistoryWriter> m_writer;
    HistoryRun m_run;
    std::atomic<HistoryWriter::RunKey> m_key{0};
    std::mutex m_endLock;  // the end is told once, by the run or by markStopped
    bool m_ended = false;
    std::int64_t m_rows = 0;
    std::int64_t m_successes = 0;
    std::int64_t m_links = 0;
};

/// A reported row as the history keeps it.
HistoryRow historyRowOf(const submission::ResultRow& row);
/// A kept row as a run would report it (a failure's kind is not kept: its reason is all there is).
submission::ResultRow resultRowOf(const HistoryRow& row);

}  // namespace mervosk::history
