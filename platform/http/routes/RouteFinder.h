// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/http/HttpError.h"
#include "platform/http/RequestAttempt.h"
#include "platform/http/routes/Route.h"

namespace mervosk::http {

class ProxyList;

/// Chooses the route of each new connection of one client: straight to the site, or through the next proxy in turn
/// (ProxyList::take) that has not failed the current row, and tells the list how its proxies fare. A proxy that
/// failed so that the next one may carry the request is counted toward leaving it out and not tried again for the
/// row, so that no row goes twice to the same proxy; one that did its part starts its count again.
class RouteFinder {
public:
    /// Null `proxies`: straight to the sites.
    explicit RouteFinder(std::shared_ptr<ProxyList> proxies = nullptr);

    bool usesProxies() const { return m_proxies != nullptr; }

    /// A new row begins: every proxy may be tried again.
    void startRow();
    /// The route for a new connection to a site, `useTls` or not; not yet opened. Throws HttpError when no proxy is
    /// left for the row: the last one's failure, or ProxiesLeftOut.
    std::unique_ptr<Route> next(bool useTls);
    /// `route` is open: its proxy took the connection, and did its part when a tunnel stands.
    void opened(const Route& route);
    /// The proxy of `route` failed the request with `failure` so that the next proxy may carry it (`blame`:
    /// ProxyUnreachable or ProxyBrokeOff): the row moves on, and the failure stands for the row when none is left.
    void failed(const Route& route, const Failure& failure, Blame blame);
    /// The proxy of `route` has done its part: an answer came through it. Nothing for a straight route.
    void served(const Route& route);

private:
    std::shared_ptr<ProxyList> m_proxies;
    std::vector<bool> m_failedThisRow;  // by index in m_proxies
    std::optional<HttpError> m_lastFailure;
};

}  // namespace mervosk::http
