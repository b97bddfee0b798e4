// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/JobQueue.h"

#include <utility>

namespace mervosk::submission {

bool JobQueue::push(PendingRow job) {
    {
        std::unique_lock lock(m_mutex);
        // Blocks the reader while capacity jobs wait. close() wakes it, so a push after closing
        // returns false instead of waiting forever.
        m_room.wait(lock, [&] { return m_closed || m_jobs.size() < m_capacity; });
        if (m_closed) {
            return false;
        }
        m_jobs.push_back(std::move(job));
        // Before any worker can take it, so that its done() never comes first.
        m_unfinished.fetch_add(1, std::memory_order_relaxed);
    }
    m_work.notify_one();
    return true;
}

std::optional<PendingRow> JobQueue::pop() {
    std::optional<PendingRow> job;
    {
        std::unique_lock lock(m_mutex);
        m_work.wait(lock, [&] { return m_closed || !m_jobs.empty(); });
        // Tests emptiness, not m_closed: after close, workers still drain the jobs already queued,
        // and get nullopt only once none remain.
        if (m_jobs.empty()) {
            return std::nullopt;
        }
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
    }
    m_room.notify_one();
    return job;
}

void JobQueue::done() {
    // Relaxed: unfinished() reads the count only as a measure of busy workers, and no other data
    // passes through it.
    m_unfinished.fetch_sub(1, std::memory_order_relaxed);
}

void JobQueue::close() {
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    // Both sides wake: a worker waiting for work gets nullopt once the queue is drained, and a
    // reader waiting for room gets false.
    m_work.notify_all();
    m_room.notify_all();
}

}  // namespace mervosk::submission
