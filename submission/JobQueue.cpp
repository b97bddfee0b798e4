// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/JobQueue.h"

#include <utility>

namespace mervosk::submission {

bool JobQueue::push(PendingRow job) {
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_closed || m_jobs.size() < m_capacity; });
        if (m_closed) {
            return false;
        }
        m_jobs.push_back(std::move(job));
    }
    m_work.notify_one();
    return true;
}

std::optional<PendingRow> JobQueue::pop() {
    std::optional<PendingRow> job;
    {
        std::unique_lock lock(m_mutex);
        m_work.wait(lock, [&] { return m_closed || !m_jobs.empty(); });
        if (m_jobs.empty()) {
            return std::nullopt;
        }
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
    }
    m_room.notify_one();
    return job;
}

void JobQueue::close() {
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_work.notify_all();
    m_room.notify_all();
}

}  // namespace mervosk::submission
