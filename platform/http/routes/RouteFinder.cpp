// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/RouteFinder.h"

#include <utility>

#include "platform/http/routes/AbsoluteFormRoute.h"
#include "platform/http/routes/DirectRoute.h"
#include "platform/http/routes/HttpTunnelRoute.h"
#include "platform/http/routes/ProxyList.h"
#include "platform/http/routes/Socks5Route.h"

namespace mervosk::http {
namespace {

// A SOCKS5 proxy gets a tunnel whether or not TLS is used. An HTTP proxy gets a CONNECT tunnel for
// TLS and absolute form otherwise.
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

void RouteFinder::startRow() {
    // The flags are sized to the list as it is now, and empty without proxies. Dropping
    // m_lastFailure keeps the previous row's failure from being thrown for this row.
    m_failedThisRow.assign(m_proxies ? m_proxies->size() : 0, false);
    m_lastFailure.reset();
}

std::unique_ptr<Route> RouteFinder::next(bool useTls) {
    if (!m_proxies) {
        return std::make_unique<DirectRoute>();
    }
    if (const std::optional<std::size_t> index = m_proxies->take(m_failedThisRow)) {
        return proxyRoute(m_proxies->at(*index), *index, useTls);
    }
    // With no proxy left, the last failure of this row is rethrown. ProxiesLeftOut is thrown only
    // when nothing failed this row, because every proxy was already left out or the list is empty.
    if (m_lastFailure) {
        throw *m_lastFailure;
    }
    throw HttpError(FailureKind::ProxiesLeftOut);
}

void RouteFinder::opened(const Route& route) {
    const std::optional<std::size_t> index = route.proxyIndex();
    if (!index) {
        return;
    }
    // In absolute form the proxy has done its part only once an answer comes through it.
    if (route.way() == RouteWay::AbsoluteForm) {
        m_proxies->connected(*index);
    } else {
        m_proxies->reached(*index);
    }
}

void RouteFinder::failed(const Route& route, const Failure& failure, Blame blame) {
    // value() throws std::bad_optional_access for a straight route, so only routes through a proxy
    // may be passed here.
    const std::size_t index = route.proxyIndex().value();
    m_failedThisRow.at(index) = true;
    if (blame == Blame::ProxyBrokeOff) {
        m_lastFailure.emplace(brokenOffRequest(failure, m_proxies->at(index)));
        // Marking the proxy in m_failedThisRow first means the next call to next() skips it for
        // the rest of the row, even if it is not yet left out.
        m_proxies->brokeOff(index);
    } else {
        m_lastFailure.emplace(failure);
        m_proxies->unreachable(index);
    }
}

void RouteFinder::served(const Route& route) {
    if (const std::optional<std::size_t> index = route.proxyIndex()) {
        // reached resets both counts, which also clears a broken-off run left standing by
        // connected.
        m_proxies->reached(*index);
    }
}

}  // namespace mervosk::http
