// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/IdleConnections.h"

#include <utility>
#include <vector>

namespace mervosk::http {

IdleConnections::IdleConnections(std::size_t capacity, std::chrono::milliseconds longestIdle)
    : m_capacity(capacity), m_longestIdle(longestIdle) {}

// Spaces separate the parts, so siteKey("a.test", 443, true) gives "https a.test 443"; keys match
// only when scheme, lowercased host and port are all the same.
std::string IdleConnections::siteKey(const std::string& lowerHost, std::uint16_t port, bool tls) {
    return (tls ? "https " : "http ") + lowerHost + " " + std::to_string(port);
}

void IdleConnections::park(const std::string& site, IdleConnection connection) {
    // Connections pushed here are destroyed at the end of the function, after the lock is
    // released, so closing sockets and freeing TLS state never holds up other clients.
    std::vector<IdleConnection> closing;  // closed once the lock is let go
    {
        const std::lock_guard lock(m_mutex);
        if (m_capacity == 0) {
            closing.push_back(std::move(connection));
        } else {
            // Evicts from the front, the longest idle, until one more fits.
            while (m_parked.size() >= m_capacity) {
                closing.push_back(std::move(m_parked.front().connection));
                m_parked.pop_front();
            }
            m_parked.push_back({site, std::move(connection), Clock::now()});
        }
    }
}

std::optional<IdleConnection> IdleConnections::take(const std::string& site) {
    std::vector<IdleConnection> closing;
    std::optional<IdleConnection> taken;
    {
        const std::lock_guard lock(m_mutex);
        const Clock::time_point oldest = Clock::now() - m_longestIdle;
        // Entries are pushed in time order under the lock, so expired ones are all at the front
        // and the loop stops at the first fresh one.
        while (!m_parked.empty() && m_parked.front().since < oldest) {
            closing.push_back(std::move(m_parked.front().connection));
            m_parked.pop_front();
        }
        // Searching from the back picks the most recently parked match; base() of the next reverse
        // iterator is the forward iterator to that same element.
        for (auto at = m_parked.rbegin(); at != m_parked.rend(); ++at) {
            if (at->site == site) {
                taken.emplace(std::move(at->connection));
                m_parked.erase(std::next(at).base());
                break;
            }
        }
    }
    return taken;
}

std::size_t IdleConnections::size() const {
    const std::lock_guard lock(m_mutex);
    return m_parked.size();
}

}  // namespace mervosk::http
