// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/SettleWaiters.h"

namespace mervosk::history {

void SettleWaiters::settled(std::uint64_t count) {
    const std::lock_guard lock(m_mutex);
    m_settled += count;
    // Every waiter is woken, because each one holds a different ticket and must check its own.
    m_progress.notify_all();
}

std::uint64_t SettleWaiters::settledSoFar() const {
    const std::lock_guard lock(m_mutex);
    return m_settled;
}

bool SettleWaiters::waitFor(std::uint64_t ticket, std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(m_mutex);
    // The predicate is checked again after every wake. A ticket that is already settled, or a
    // ticket of 0, returns at once.
    const auto done = [&] { return m_settled >= ticket; };
    if (!deadline) {
        m_progress.wait(lock, done);
        return true;
    }
    // wait_until returns the predicate's value, so records that settle exactly at the deadline
    // still give true.
    return m_progress.wait_until(lock, *deadline, done);
}

}  // namespace mervosk::history
