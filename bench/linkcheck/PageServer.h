// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mervosk::bench {

/// A loopback HTTP server for the page check's benchmark, on 127.0.0.1 and an ephemeral port, a thread per
/// connection, connections kept. "/page/N" answers with page N modulo the pages it was given;
/// "/stream/BYTES" with a page of about BYTES made while it is sent, never held whole; "/robots.txt" with rules
/// that disallow "/private/" only.
class PageServer {
public:
    explicit PageServer(std::vector<std::string> pages);
    /// The same, the pages shared with other servers.
    explicit PageServer(std::shared_ptr<const std::vector<std::string>> pages);
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    std::uint16_t port() const;
    /// Requests answered so far, and how many of them were for /robots.txt.
    std::uint64_t requests() const;
    std::uint64_t robotsReads() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace mervosk::bench
