// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include "platform/http/routes/ProxyRoute.h"

namespace mervosk::http {

/// An HTTP proxy's CONNECT tunnel, for https:// requests: the proxy's failures are those of reaching it and of the
/// tunnel's opening; once it stands, the request goes as to the site itself and every failure is the site's.
class HttpTunnelRoute final : public ProxyRoute {
public:
    using ProxyRoute::ProxyRoute;

    RouteWay way() const override { return RouteWay::Tunnel; }
    void connect(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) override;
    void openTunnel(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) override;
    std::string request(std::string_view method, const UrlParts& url, std::string_view cookies) const override;
};

}  // namespace mervosk::http
