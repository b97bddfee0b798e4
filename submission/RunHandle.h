// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <atomic>
#include <memory>

namespace mervosk::http {
class Cancellation;
}

namespace mervosk::submission {

/// Shared between a run and whoever started it. Once abandoned, nothing more of the run may reach
/// the window; a window that queues calls checks it again when it carries one out.
class RunHandle {
public:
    RunHandle();
    ~RunHandle();
    RunHandle(const RunHandle&) = delete;
    RunHandle& operator=(const RunHandle&) = delete;

    /// Also ends the run's requests under way at once, so that its connections close.
    void abandon();
    bool isAbandoned() const { return m_abandoned.load(std::memory_order_acquire); }

    /// Raised by abandon(), after the flag: a request it ends belongs to a run already abandoned.
    std::shared_ptr<const http::Cancellation> cancellation() const;

private:
    std::atomic<bool> m_abandoned{false};
    std::shared_ptr<http::Cancellation> m_cancellation;
};

}  // namespace mervosk::submission
