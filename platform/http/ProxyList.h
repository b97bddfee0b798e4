// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/http/Proxy.h"

namespace mervosk::http {

/// The proxies of a run, taken in turn by every new connection of every client that shares the list. A proxy that
/// fails `kUnreachableLimit` times in a row without carrying a request (it cannot be reached, breaks off, or sends
/// no readable answer) is left out from then on, and `leftOut` is told so once.
/// Thread-safe; the proxies themselves never change.
class ProxyList {
public:
    static constexpr int kUnreachableLimit = 3;

    /// Told the proxy left out and how many are still in use, on the thread of the connection that left it out,
    /// with no lock held; must not throw.
    using LeftOutNotice = std::function<void(const Proxy& proxy, std::size_t stillInUse)>;

    explicit ProxyList(std::vector<Proxy> proxies, LeftOutNotice leftOut = {});
    ProxyList(const ProxyList&) = delete;
    ProxyList& operator=(const ProxyList&) = delete;

    std::size_t size() const { return m_proxies.size(); }
    const Proxy& at(std::size_t index) const { return m_proxies.at(index); }

    /// The next proxy in turn that is not left out and not marked in `skip` (indexes; shorter means not marked);
    /// none when no such one remains.
    std::optional<std::size_t> take(const std::vector<bool>& skip = {});
    /// The proxy did its part (a tunnel stands, an answer came through it): its count of failures starts again.
    void reached(std::size_t index);
    /// The proxy failed without carrying the request; the last of `kUnreachableLimit` in a row leaves it out.
    void unreachable(std::size_t index);
    bool isLeftOut(std::size_t index) const;

private:
    const std::vector<Proxy> m_proxies;
    const LeftOutNotice m_leftOut;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::size_t m_turn = 0;
    std::vector<int> m_missesInARow;
    std::vector<bool> m_leftOutFlags;
};

}  // namespace mervosk::http
