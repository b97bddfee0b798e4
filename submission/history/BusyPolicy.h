// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <atomic>
#include <chrono>
#include <optional>

struct sqlite3;

namespace mervosk::history {

/// How long the writer waits for another program's lock on the history file: up to `perAttempt` for each
/// statement that meets it, and, once the writer is told to end by a deadline, never past that deadline.
/// Serves as SQLite's busy handler of the writer's connection, so a wait under way ends at the deadline too.
class BusyPolicy {
public:
    using Clock = std::chrono::steady_clock;

    explicit BusyPolicy(std::chrono::milliseconds perAttempt);
    BusyPolicy(const BusyPolicy&) = delete;
    BusyPolicy& operator=(const BusyPolicy&) = delete;

    /// From now on no wait goes past `deadline`; an earlier one given before stays. Any thread.
    void endBy(Clock::time_point deadline);
    /// True once a deadline is set and `now` has reached it.
    bool pastDeadline(Clock::time_point now) const;

    /// For the `attempt`-th call (0 for the first) of one statement that found the lock taken: how long to
    /// sleep before it tries again, or none to give up. The writer's thread only.
    std::optional<std::chrono::milliseconds> pauseBefore(int attempt, Clock::time_point now);
    /// Makes this the busy handler of `db`; the policy must outlive the connection.
    void install(sqlite3* db);

private:
    static int onBusy(void* self, int attempt);

    const std::chrono::milliseconds m_perAttempt;
    std::atomic<Clock::rep> m_deadline;
    Clock::time_point m_attemptStart{};
};

}  // namespace mervosk::history
