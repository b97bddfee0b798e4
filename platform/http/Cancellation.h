// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <atomic>

namespace mervosk::http {

/// Raised once, from any thread, to end the requests of every client given it: each of their waits (connecting,
/// the TLS handshake, sending, receiving) ends at once with RequestCancelled, and so does every request started
/// after. A name lookup under way is left behind to end by itself (see HostLookup); the wait for it ends within a
/// few milliseconds.
class Cancellation {
public:
    /// Never throws: without a wake-up descriptor, waits look at the flag every few milliseconds instead.
    Cancellation() noexcept;
    ~Cancellation();
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    void cancel() noexcept;
    bool isCancelled() const noexcept { return m_cancelled.load(std::memory_order_acquire); }
    /// Becomes readable when cancelled and stays so, for poll() beside a socket; -1 when none could be made.
    int wakeDescriptor() const noexcept { return m_readEnd; }

private:
    std::atomic<bool> m_cancelled{false};
    int m_readEnd = -1;
    int m_writeEnd = -1;
};

}  // namespace mervosk::http
