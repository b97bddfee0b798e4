// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "submission/history/HistoryRecord.h"

namespace mervosk::history {

/// The records a writer has been told and not yet taken, handed to its thread in batches: everything that
/// has gathered, oldest first. A batch that could not be written goes back in front of newer records.
/// All members may be called from any thread.
class RecordQueue {
public:
    /// False when the queue is closed: the record is dropped.
    bool push(HistoryRecord record);
    /// How many records were ever taken in: the ticket of the latest one.
    std::uint64_t queued() const;

    /// Waits until there are records, or the queue is closed; returns them all. Empty once the queue is closed
    /// and nothing is left.
    std::deque<HistoryRecord> nextBatch();
    /// `batch` goes back in front of whatever came meanwhile, to be taken first.
    void putBack(std::deque<HistoryRecord> batch);
    /// Takes everything still queued, e.g. to give it up.
    std::deque<HistoryRecord> drain();

    /// Waits `pause` to let records gather, unless someone hurries or the queue closes meanwhile.
    void rest(std::chrono::milliseconds pause);
    /// Ends the current or next rest at once: somebody waits for the records.
    void hurry();
    /// No new record is taken in; what is queued is still handed out.
    void close();
    bool closed() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<HistoryRecord> m_records;
    std::uint64_t m_queued = 0;
    bool m_taking = false;  // the writer waits in nextBatch()
    bool m_hurried = false;
    bool m_closed = false;
};

}  // namespace mervosk::history
