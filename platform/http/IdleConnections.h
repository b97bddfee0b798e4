// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/http/IdleConnection.h"

namespace mervosk::http {

/// The kept connections that the clients of one run left when their next request went to another site, by site,
/// for whichever client goes there next. With hundreds of workers over a few hosts a worker's next request seldom
/// goes where its own connection does, and a new connection for each request (a TLS handshake above all) costs
/// more processor time than the request itself. Holds at most `capacity` (the longest idle is let go first), and
/// none for longer than `longestIdle`, which stays under the time servers keep an idle connection open. Whether a
/// connection taken is still good is the taker's to check.
class IdleConnections {
public:
    using Clock = std::chrono::steady_clock;

    IdleConnections(std::size_t capacity, std::chrono::milliseconds longestIdle);

    /// Keeps `connection` to `site` (a key that names the host, the port and whether it is TLS).
    void park(const std::string& site, IdleConnection connection);
    /// The connection to `site` that was left last, if any has not been idle too long.
    std::optional<IdleConnection> take(const std::string& site);
    std::size_t size() const;

    /// What a connection is kept under: connections carry on only where all three are the same.
    static std::string siteKey(const std::string& lowerHost, std::uint16_t port, bool tls);

private:
    struct Parked {
        std::string site;
        IdleConnection connection;
        Clock::time_point since;
    };

    const std::size_t m_capacity;
    const std::chrono::milliseconds m_longestIdle;
    mutable std::mutex m_mutex;
    std::deque<Parked> m_parked;  // the longest idle first
};

}  // namespace mervosk::http
