// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/ProxyRoute.h"

#include "platform/http/Connection.h"
#include "platform/http/ProxyHandshake.h"

namespace mervosk::http {

void ProxyRoute::connectToProxy(Connection& connection, std::chrono::milliseconds limit) const {
    try {
        connection.open(m_proxy.host, m_proxy.port, limit);
    } catch (const HttpError& e) {
        // Only failures that mean the proxy was not reached are rethrown with the proxy named; any
        // other is rethrown unchanged, as the same exception object.
        if (!meansProxyUnreachable(e.kind())) {
            throw;
        }
        throw HttpError(unreachableProxy(e.failure(), m_proxy));
    }
}

}  // namespace mervosk::http
