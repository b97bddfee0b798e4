// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <atomic>

namespace mervosk::submission {

/// Shared between a run and whoever started it. Once abandoned, nothing more of the run may reach
/// the window; a window that queues calls checks it again when it carries one out.
class RunHandle {
public:
    void abandon() { m_abandoned.store(true, std::memory_order_release); }
    bool isAbandoned() const { return m_abandoned.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_abandoned{false};
};

}  // namespace mervosk::submission
