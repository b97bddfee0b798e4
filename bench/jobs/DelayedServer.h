// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace mervosk::bench {

/// A loopback HTTP server on a thread of its own that answers every request on a kept connection after
/// `delay`, however many connections wait at once.
class DelayedServer {
public:
    explicit DelayedServer(std::chrono::milliseconds delay);
    ~DelayedServer();
    DelayedServer(const DelayedServer&) = delete;
    DelayedServer& operator=(const DelayedServer&) = delete;

    std::uint16_t port() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::bench
