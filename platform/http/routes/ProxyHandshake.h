// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/http/Failure.h"
#include "platform/http/HttpError.h"
#include "platform/http/routes/Proxy.h"

namespace mervosk::http {

class Connection;

/// Whether a failure to connect means the proxy itself cannot be reached, so that nothing went anywhere.
bool meansProxyUnreachable(FailureKind kind);
/// That failure in the proxy's words: "proxy refused", "proxy timed out", "proxy unreachable"…
Failure unreachableProxy(const Failure& connectFailure, const Proxy& proxy);
/// A failure of `kind` at `proxy`; `status` for the kinds that carry one.
HttpError proxyError(FailureKind kind, const Proxy& proxy, int status = 0);

/// The talk with a proxy before the tunnel stands, on a connection open to it: every wait within `limit`, and
/// every trouble of the connection named as the proxy's (ProxyTimedOut, ProxyClosed), never the site's.
class ProxyHandshake {
public:
    ProxyHandshake(Connection& connection, const Proxy& proxy, std::chrono::milliseconds limit)
        : m_connection(connection), m_proxy(proxy), m_limit(limit) {}

    void send(std::string_view bytes);
    /// Exactly `count` bytes: nothing of what follows them is taken.
    std::string receiveExactly(std::size_t count);
    /// Whatever arrives next, at most `size` bytes, at least one.
    std::size_t receiveSome(char* buffer, std::size_t size);

    [[noreturn]] void fail(FailureKind kind, int status = 0) const;

private:
    Connection& m_connection;
    const Proxy& m_proxy;
    std::chrono::milliseconds m_limit;
};

}  // namespace mervosk::http
