// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mervosk::testsupport {

/// A loopback port where connecting hangs: it listens with the smallest backlog, never accepts, and a
/// connection of its own fills the queue, so the kernel drops further connection requests. For testing
/// connect time limits without leaving the machine.
class UnacceptingListener {
public:
    UnacceptingListener();
    ~UnacceptingListener();
    UnacceptingListener(const UnacceptingListener&) = delete;
    UnacceptingListener& operator=(const UnacceptingListener&) = delete;

    std::uint16_t port() const;
    /// "http://127.0.0.1:<port>" followed by `target`.
    std::string url(std::string_view target = "/") const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::testsupport
