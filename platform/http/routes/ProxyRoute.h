// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/http/routes/Proxy.h"
#include "platform/http/routes/Route.h"

namespace mervosk::http {

/// A route through one proxy of the run's list; the ways differ in what they ask of it.
class ProxyRoute : public Route {
public:
    ProxyRoute(const Proxy& proxy, std::size_t index) : m_proxy(proxy), m_index(index) {}

    std::optional<std::size_t> proxyIndex() const final { return m_index; }
    /// The same for each entry of the list that names the same proxy with the same login, whatever its index.
    std::string identity() const final;
    const Proxy& proxy() const { return m_proxy; }

protected:
    /// Connects to the proxy itself; a failure to reach it in the proxy's words ("proxy refused"…).
    void connectToProxy(Connection& connection, std::chrono::milliseconds limit) const;

private:
    const Proxy& m_proxy;
    std::size_t m_index;
};

}  // namespace mervosk::http
