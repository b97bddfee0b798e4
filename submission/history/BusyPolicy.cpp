// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "submission/history/BusyPolicy.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <thread>

namespace mervosk::history {
namespace {

// Short enough that a lock let go, or a deadline reached, is noticed at once.
constexpr std::chrono::milliseconds kStep{5};
// The largest tick count marks that no deadline has been set.
constexpr auto kNoDeadline = std::numeric_limits<BusyPolicy::Clock::rep>::max();

}  // namespace

BusyPolicy::BusyPolicy(std::chrono::milliseconds perAttempt) : m_perAttempt(perAttempt), m_deadline(kNoDeadline) {}

void BusyPolicy::endBy(Clock::time_point deadline) {
    const Clock::rep wanted = deadline.time_since_epoch().count();
    Clock::rep current = m_deadline.load();
    // Only ever lowers the deadline: with 100 stored, endBy(80) stores 80, and a later endBy(90)
    // leaves 80; a failed exchange reloads current and the loop runs again.
    while (wanted < current && !m_deadline.compare_exchange_weak(current, wanted)) {
    }
}

bool BusyPolicy::pastDeadline(Clock::time_point now) const {
    const Clock::rep deadline = m_deadline.load();
    // With no deadline set this is always false.
    return deadline != kNoDeadline && now.time_since_epoch().count() >= deadline;
}

std::optional<std::chrono::milliseconds> BusyPolicy::pauseBefore(int attempt, Clock::time_point now) {
    if (attempt == 0) {
        // The first busy call of a statement starts its clock; later attempts are measured against
        // this same start.
        m_attemptStart = now;
    }
    Clock::time_point limit = m_attemptStart + m_perAttempt;
    const Clock::rep deadline = m_deadline.load();
    if (deadline != kNoDeadline) {
        // A deadline earlier than the per-attempt limit wins.
        limit = std::min(limit, Clock::time_point(Clock::duration(deadline)));
    }
    if (now >= limit) {
        return std::nullopt;
    }
    // Rounded up so that a fraction of a millisecond still sleeps: with 100 ms per attempt and
    // 97.2 ms gone, 2.8 becomes 3, and min(5, 3) gives 3.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - now);
    return std::min(kStep, left);
}

void BusyPolicy::install(sqlite3* db) {
    sqlite3_busy_handler(db, &BusyPolicy::onBusy, this);
}

// Returning 0 tells SQLite to stop retrying and report the lock as busy; 1 makes it try the
// statement again.
int BusyPolicy::onBusy(void* self, int attempt) {
    const auto pause = static_cast<BusyPolicy*>(self)->pauseBefore(attempt, Clock::now());
    if (!pause) {
        return 0;
    }
    std::this_thread::sleep_for(*pause);
    return 1;
}

}  // namespace mervosk::history
