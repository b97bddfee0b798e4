// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/FailureKind.h"
#include "platform/http/UrlParts.h"

namespace mervosk::http {

class Connection;

/// How a route reaches its site, which says how long its proxy stands between us and the site.
enum class RouteWay : unsigned char {
    Direct,        ///< straight to the site: no proxy
    AbsoluteForm,  ///< the HTTP proxy takes each request and passes on the site's answer
    Tunnel         ///< CONNECT or SOCKS5: once the tunnel stands the bytes go as to the site itself
};

/// The way one connection reaches its site: straight, through an HTTP proxy in absolute form, through an HTTP
/// proxy's CONNECT tunnel, or through SOCKS5. A route opens the connection in two steps and writes the request in
/// its form; whose a failure on the way is, is judged by the stage it came at (RequestAttempt). TLS to the site,
/// cookies and redirections are the caller's.
class Route {
public:
    virtual ~Route() = default;

    virtual RouteWay way() const = 0;
    /// Opens `connection` within `limit`: to the site of `url`, or to the proxy. Throws HttpError: a proxy that cannot
    /// be reached in the proxy's kinds (isProxyFailure), the rest as the site's.
    virtual void connect(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) = 0;
    /// Asks the proxy on the open connection for its tunnel to the site of `url`, within `limit`; nothing on the
    /// other ways. Throws HttpError in the proxy's kinds.
    virtual void openTunnel(Connection& /*connection*/, const UrlParts& /*url*/, std::chrono::milliseconds /*limit*/) {}
    /// The bytes of the request for `url` on this route.
    virtual std::string request(std::string_view method, const UrlParts& url, std::string_view cookies) const = 0;
    /// The head of the answer is whole, with `status`. Throws HttpError when the answer is the proxy's refusal.
    virtual void answered(int status) const;

    /// The index in the run's ProxyList of the proxy the route goes through; none when straight.
    virtual std::optional<std::size_t> proxyIndex() const { return std::nullopt; }
    /// What tells this route from others for what a site may recognise again (a TLS session): empty when straight,
    /// else the proxy's kind, address and login.
    virtual std::string identity() const { return {}; }
};

/// Failures while the proxy is reached or asked for its tunnel after which it has done nothing with the site: it
/// cannot be reached, it broke off the handshake, or it spoke neither HTTP nor SOCKS5. The next proxy may carry the
/// request, and they count toward leaving the proxy out. Its refusals (a login, a CONNECT status, a SOCKS5 reply)
/// are answers: the request fails with them.
bool passesToNextProxy(FailureKind kind);

}  // namespace mervosk::http
