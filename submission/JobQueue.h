// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "submission/PendingRow.h"

namespace mervosk::submission {

/// Formed rows in run order on their way from the reader to the workers of a parallel run, at most `capacity`
/// ahead of the requests. It also counts the rows pushed and not yet done, so that the reader can tell whether a
/// worker is free for the next one.
class JobQueue {
public:
    explicit JobQueue(std::size_t capacity) : m_capacity(capacity) {}

    /// Waits for room; false once the queue is closed.
    bool push(PendingRow job);
    /// Waits for the next job; nothing once the queue is closed and empty.
    std::optional<PendingRow> pop();
    /// A worker has finished the job it popped last.
    void done();
    /// The jobs pushed and not yet done: waiting here, or under way.
    std::size_t unfinished() const { return m_unfinished.load(std::memory_order_relaxed); }
    void close();

private:
    const std::size_t m_capacity;
    std::mutex m_mutex;
    // One for each side: a job wakes one worker, a free place the reader, not all 512 workers at once.
    std::condition_variable m_work;
    std::condition_variable m_room;
    // Guarded by m_mutex:
    std::deque<PendingRow> m_jobs;
    bool m_closed = false;
    std::atomic<std::size_t> m_unfinished{0};
};

}  // namespace mervosk::submission
