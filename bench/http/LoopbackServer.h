// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace mervosk::bench {

/// A small fast HTTP server for the benchmarks, on 127.0.0.1 and an ephemeral port, served by a thread of
/// its own. Every request gets "200 OK" and a 13-byte body, after `delay` when one is given, however many
/// connections wait at once. Connections are kept, except that targets starting with "/close" are answered
/// with "Connection: close" and the connection is closed after it.
class LoopbackServer {
public:
    explicit LoopbackServer(std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::bench
