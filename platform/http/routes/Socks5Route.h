// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/http/routes/ProxyRoute.h"

namespace mervosk::http {

/// A SOCKS5 proxy's connection, for any request: the proxy's failures are those of reaching it and of the
/// handshake; once the connection stands, the request goes as to the site itself and every failure is the site's.
/// A site name too long for SOCKS5 is the site's failure, found before the proxy is asked anything.
class Socks5Route final : public ProxyRoute {
public:
    using ProxyRoute::ProxyRoute;

    RouteWay way() const override { return RouteWay::Tunnel; }
    void connect(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) override;
    void openTunnel(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) override;
    std::string request(std::string_view method, const UrlParts& url, std::string_view cookies) const override;
};

}  // namespace mervosk::http
