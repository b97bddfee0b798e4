// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/ProxyList.h"

#include <utility>

namespace mervosk::http {

// Each per-proxy vector has one entry per index of m_proxies. No proxy starts left out, and m_turn
// starts at 0.
ProxyList::ProxyList(std::vector<Proxy> proxies, LeftOutNotice leftOut)
    : m_proxies(std::move(proxies)),
      m_leftOut(std::move(leftOut)),
      m_unreachableInARow(m_proxies.size(), 0),
      m_brokenOffInARow(m_proxies.size(), 0),
      m_leftOutFlags(m_proxies.size(), false) {}

std::optional<std::size_t> ProxyList::take(const std::vector<bool>& skip) {
    const std::lock_guard lock(m_mutex);
    const std::size_t count = m_proxies.size();
    // Looks at most `count` slots, starting at m_turn and wrapping around. For example, with 3
    // proxies, m_turn 2 and proxy 2 left out, it tries 2 and then 0, returns 0 and sets m_turn to
    // 1. An empty list never enters the loop, so there is no modulo by zero.
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t index = (m_turn + step) % count;
        if (m_leftOutFlags[index] || (index < skip.size() && skip[index])) {
            continue;
        }
        m_turn = (index + 1) % count;
        return index;
    }
    return std::nullopt;
}

void ProxyList::reached(std::size_t index) {
    const std::lock_guard lock(m_mutex);
    m_unreachableInARow.at(index) = 0;
    m_brokenOffInARow.at(index) = 0;
}

// Only the count of failures to connect starts again. The broken-off count keeps running, so a
// proxy that accepts connections but breaks off every request still reaches the limit.
void ProxyList::connected(std::size_t index) {
    const std::lock_guard lock(m_mutex);
    m_unreachableInARow.at(index) = 0;
}

void ProxyList::unreachable(std::size_t index) {
    miss(index, Fault::Unreachable);
}

void ProxyList::brokeOff(std::size_t index) {
    miss(index, Fault::BrokeOff);
}

void ProxyList::miss(std::size_t index, Fault fault) {
    std::size_t stillInUse = 0;
    {
        const std::lock_guard lock(m_mutex);
        int& inARow = fault == Fault::Unreachable ? m_unreachableInARow.at(index) : m_brokenOffInARow.at(index);
        // A proxy already left out is neither counted nor announced again. With the pre-increment,
        // the third miss in a row makes the count 3 and leaves the proxy out.
        if (m_leftOutFlags.at(index) || ++inARow < kUnreachableLimit) {
            return;
        }
        m_leftOutFlags[index] = true;
        for (const bool out : m_leftOutFlags) {
            stillInUse += out ? 0 : 1;
        }
    }
    // stillInUse was counted under the lock, but the notice runs after the lock is released.
    if (m_leftOut) {
        m_leftOut(m_proxies[index], stillInUse, fault);
    }
}

bool ProxyList::isLeftOut(std::size_t index) const {
    const std::lock_guard lock(m_mutex);
    return m_leftOutFlags.at(index);
}

}  // namespace mervosk::http
