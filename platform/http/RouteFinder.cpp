// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/RouteFinder.h"

#include <utility>

#include "platform/http/AbsoluteFormRoute.h"
#include "platform/http/Connection.h"
#include "platform/http/DirectRoute.h"
#include "platform/http/HttpTunnelRoute.h"
#include "platform/http/ProxyList.h"
#include "platform/http/Socks5Route.h"

namespace mervosk::http {
namespace {

// A SOCKS5 proxy carries every request; an HTTP proxy tunnels with CONNECT when TLS is used and
// takes absolute-form requests otherwise.
std::unique_ptr<Route> proxyRoute(const Proxy& proxy, std::size_t index, bool useTls) {
    if (proxy.kind == Proxy::Kind::Socks5) {
        return std::make_unique<Socks5Route>(proxy, index);
    }
    if (useTls) {
        return std::make_unique<HttpTunnelRoute>(proxy, index);
    }
    return std::make_unique<AbsoluteFormRoute>(proxy, index);
}

}  // namespace

RouteFinder::RouteFinder(std::shared_ptr<ProxyList> proxies) : m_proxies(std::move(proxies)) {
    startRow();
}

// One flag per proxy, all false; with no proxy list the vector stays empty.
void RouteFinder::startRow() {
    m_failedThisRow.assign(m_proxies ? m_proxies->size() : 0, false);
    m_lastFailure.reset();
}

std::unique_ptr<Route> RouteFinder::open(Connection& connection, const UrlParts& url, bool useTls,
                                         std::chrono::milliseconds limit) {
    // A straight route needs no bookkeeping: its failures propagate unchanged.
    if (!m_proxies) {
        auto route = std::make_unique<DirectRoute>();
        route->open(connection, url, limit);
        return route;
    }
    // take skips the proxies marked in m_failedThisRow and gives none once none is left.
    while (const std::optional<std::size_t> index = m_proxies->take(m_failedThisRow)) {
        std::unique_ptr<Route> route = proxyRoute(m_proxies->at(*index), *index, useTls);
        try {
            route->open(connection, url, limit);
        } catch (const HttpError& e) {
            // The connection is closed before the next proxy gets it.
            connection.close();
            if (passesToNextProxy(e.kind())) {
                failed(*route, e.failure());
                continue;
            }
            // It answered: it works, and what it said is the row's.
            if (isProxyFailure(e.kind())) {
                served(*route);
            }
            throw;
        }
        // A route that has done its part at open, like a tunnel, is credited now; otherwise served
        // waits for an answer.
        if (route->servedOnOpen()) {
            served(*route);
        }
        return route;
    }
    // All proxies passed the request on: the last failure is thrown again; when take gave none at
    // all, ProxiesLeftOut.
    if (m_lastFailure) {
        throw *m_lastFailure;
    }
    throw HttpError(FailureKind::ProxiesLeftOut);
}

// Only for proxy routes, as value() throws when there is no index. The mark keeps the proxy out
// for the rest of the row, and the kept failure is what open throws when none is left.
void RouteFinder::failed(const Route& route, const Failure& failure) {
    const std::size_t index = route.proxyIndex().value();
    m_failedThisRow.at(index) = true;
    m_lastFailure.emplace(failure);
    m_proxies->unreachable(index);
}

// The proxy's count toward being left out starts again.
void RouteFinder::served(const Route& route) {
    m_proxies->reached(route.proxyIndex().value());
}

}  // namespace mervosk::http
