// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>

#include "platform/http/UrlParts.h"
#include "platform/http/routes/Proxy.h"

namespace mervosk::http {

class Connection;

/// Asks the HTTP proxy that `connection` is open to for a tunnel to the site of `target`: "CONNECT host:port
/// HTTP/1.1", Host with the same, Proxy-Authorization when the proxy has a user. Returns once the proxy answered
/// 2xx; the connection then carries bytes to and from the site. Otherwise closes it and throws HttpError:
/// ProxyAuthFailed for 407 (and 401), ProxyConnectStatus for any other status, ProxyTimedOut, ProxyClosed,
/// ProxyBadAnswer.
void openHttpTunnel(Connection& connection, const Proxy& proxy, const UrlParts& target,
                    std::chrono::milliseconds limit);

}  // namespace mervosk::http
