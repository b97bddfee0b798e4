// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/http/HttpError.h"
#include "platform/http/Route.h"
#include "platform/http/UrlParts.h"

namespace mervosk::http {

class Connection;
class ProxyList;

/// Opens the route of each new connection of one client: straight to the site, or through the next proxy in turn
/// (ProxyList::take) that has not failed the current row. A proxy that fails so that the next one may carry the
/// request (passesToNextProxy) is counted toward leaving it out and not tried again for the row, so that no row
/// goes twice to the same proxy; one that did its part starts its count again.
class RouteFinder {
public:
    /// Null `proxies`: straight to the sites.
    explicit RouteFinder(std::shared_ptr<ProxyList> proxies = nullptr);

    bool usesProxies() const { return m_proxies != nullptr; }

    /// A new row begins: every proxy may be tried again.
    void startRow();
    /// Opens `connection` to the site of `url` on a route and returns it. Throws HttpError: when no proxy is left
    /// for the row, the last one's failure, or ProxiesLeftOut.
    std::unique_ptr<Route> open(Connection& connection, const UrlParts& url, bool useTls,
                                std::chrono::milliseconds limit);
    /// The proxy of `route` failed the request with `failure` (a passesToNextProxy kind): the row moves on.
    void failed(const Route& route, const Failure& failure);
    /// The proxy of `route` has done its part: an answer came through it.
    void served(const Route& route);

private:
    std::shared_ptr<ProxyList> m_proxies;
    std::vector<bool> m_failedThisRow;  // by index in m_proxies
    std::optional<HttpError> m_lastFailure;
};

}  // namespace mervosk::http
