// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mervosk::bench {

/// Slow loopback sites for the benchmarks: one listener on each of `hosts` addresses 127.0.1.1, 127.0.1.2, …, plain
/// HTTP or TLS (with `certificate` and `key`, PEM). A request for "/t/N…" is answered "200 OK" after `delays[N]`
/// (none: never, the connection stays silent until the client leaves), with a body of `bodyBytes`; connections
/// are kept. A thread serves each open connection, so that every wait is a real one, however many are under way;
/// threads are reused from one connection to the next, and the first 1,024 are started with the sites.
class SlowSites {
public:
    struct Tls {
        std::filesystem::path certificate;
        std::filesystem::path key;
    };

    SlowSites(int hosts, std::vector<std::optional<std::chrono::milliseconds>> delays, std::size_t bodyBytes,
              std::optional<Tls> tls);
    ~SlowSites();
    SlowSites(const SlowSites&) = delete;
    SlowSites& operator=(const SlowSites&) = delete;

    /// "127.0.1.N" for host index 0 to hosts - 1.
    static std::string addressOf(int host);
    std::uint16_t portOf(int host) const;
    /// When the first request head since the last call arrived (none: no request meanwhile); starts afresh.
    std::optional<std::chrono::steady_clock::time_point> takeFirstRequest();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

/// `count` delays drawn from a log-normal distribution with `median`, held to `longest`, with `neverShare` of them
/// (1% = 0.01) never answered; the same for the same seed.
std::vector<std::optional<std::chrono::milliseconds>> logNormalDelays(std::size_t count,
                                                                      std::chrono::milliseconds median,
                                                                      std::chrono::milliseconds longest,
                                                                      double neverShare, std::uint64_t seed);

}  // namespace mervosk::bench
