// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace mervosk::history {

/// Those who wait for the writer: each for the records up to its ticket (RecordQueue::queued() when it
/// began waiting) to be settled, that is written or given up, and none of them longer than its deadline.
/// All members may be called from any thread.
class SettleWaiters {
public:
    using Clock = std::chrono::steady_clock;

    /// The writer has settled `count` more records, in queue order.
    void settled(std::uint64_t count);
    std::uint64_t settledSoFar() const;
    /// True once the records up to `ticket` are settled; false when `deadline` came first. No deadline: waits
    /// as long as it takes.
    bool waitFor(std::uint64_t ticket, std::optional<Clock::time_point> deadline);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_progress;
    std::uint64_t m_settled = 0;
};

}  // namespace mervosk::history
