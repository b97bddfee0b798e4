// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/HttpTunnelRoute.h"

#include "platform/http/RequestWriter.h"
#include "platform/http/routes/HttpTunnel.h"

namespace mervosk::http {

void HttpTunnelRoute::connect(Connection& connection, const UrlParts& /*url*/, std::chrono::milliseconds limit) {
    // Only the proxy is reached here; `url` goes unused because the site is named later, in the
    // CONNECT that openTunnel sends.
    connectToProxy(connection, limit);
}

void HttpTunnelRoute::openTunnel(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) {
    openHttpTunnel(connection, proxy(), url, limit);
}

std::string HttpTunnelRoute::request(std::string_view method, const UrlParts& url, std::string_view cookies) const {
    // The tunnel carries bytes only, so the request is written as for a direct route, with no
    // proxy login.
    return writeRequest(method, url, cookies);
}

}  // namespace mervosk::http
