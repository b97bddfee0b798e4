// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/routes/Socks5Route.h"

#include "platform/http/HttpError.h"
#include "platform/http/RequestWriter.h"
#include "platform/http/routes/Socks5Tunnel.h"

namespace mervosk::http {

// The name is checked before the proxy is reached. A name that is too long therefore fails as
// Socks5HostTooLong with no connection opened, and passesToNextProxy sends it to no other proxy.
void Socks5Route::connect(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) {
    if (!fitsSocks5(url)) {
        throw HttpError(FailureKind::Socks5HostTooLong);
    }
    connectToProxy(connection, limit);
}

void Socks5Route::openTunnel(Connection& connection, const UrlParts& url, std::chrono::milliseconds limit) {
    openSocks5Tunnel(connection, proxy(), url, limit);
}

// The request goes in the form written for the site itself, since once the tunnel stands the proxy
// only passes bytes along.
std::string Socks5Route::request(std::string_view method, const UrlParts& url, std::string_view cookies) const {
    return writeRequest(method, url, cookies);
}

}  // namespace mervosk::http
