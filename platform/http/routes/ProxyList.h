// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/http/routes/Proxy.h"

namespace mervosk::http {

/// The proxies of a run, taken in turn by every new connection of every client that shares the list. A proxy that
/// fails `kUnreachableLimit` times in a row in one way, without doing its part in between, is left out from then on,
/// and `leftOut` is told so once: either it could not be reached or gave no tunnel, or it took requests and broke off
/// (closed, reset, or sent what is no status line). A silence after a request is the site's and counts for nothing.
/// Thread-safe; the proxies themselves never change.
class ProxyList {
public:
    static constexpr int kUnreachableLimit = 3;

    /// The way a proxy failed in a row.
    enum class Fault {
        Unreachable,  ///< it could not be reached, or gave no tunnel (CONNECT, the SOCKS5 handshake)
        BrokeOff      ///< it took the request, then closed, reset or answered garbage before the site's answer
    };

    /// Told the proxy left out, how many are still in use, and why, on the thread of the connection that left it
    /// out, with no lock held; must not throw.
    using LeftOutNotice = std::function<void(const Proxy& proxy, std::size_t stillInUse, Fault fault)>;

    explicit ProxyList(std::vector<Proxy> proxies, LeftOutNotice leftOut = {});
    ProxyList(const ProxyList&) = delete;
    ProxyList& operator=(const ProxyList&) = delete;

    std::size_t size() const { return m_proxies.size(); }
    const Proxy& at(std::size_t index) const { return m_proxies.at(index); }

    /// The next proxy in turn that is not left out and not marked in `skip` (indexes; shorter means not marked);
    /// none when no such one remains.
    std::optional<std::size_t> take(const std::vector<bool>& skip = {});
    /// The proxy did its part (a tunnel stands, an answer came through it): both its counts start again.
    void reached(std::size_t index);
    /// The proxy took a connection for a request in absolute form: its count of failures to connect starts again.
    void connected(std::size_t index);
    /// The proxy could not be reached or gave no tunnel; the last of `kUnreachableLimit` in a row leaves it out.
    void unreachable(std::size_t index);
    /// The proxy took a request and broke off; the last of `kUnreachableLimit` in a row leaves it out.
    void brokeOff(std::size_t index);
    bool isLeftOut(std::size_t index) const;

private:
    void miss(std::size_t index, Fault fault);

    const std::vector<Proxy> m_proxies;
    const LeftOutNotice m_leftOut;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::size_t m_turn = 0;
    std::vector<int> m_unreachableInARow;
    std::vector<int> m_brokenOffInARow;
    std::vector<bool> m_leftOutFlags;
};

}  // namespace mervosk::http
