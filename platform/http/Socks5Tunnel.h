// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>

#include "platform/http/Proxy.h"
#include "platform/http/UrlParts.h"

namespace mervosk::http {

class Connection;

/// Asks the SOCKS5 proxy that `connection` is open to for a connection to the site of `target` (RFC 1928): no
/// login, or user and password (RFC 1929) when the proxy has a user; the site's name goes as a domain name, never
/// resolved here (an IP address as one). Returns once the proxy connected; nothing of its answer is left unread.
/// Otherwise closes the connection and throws HttpError: Socks5Reply with the code, ProxyAuthFailed,
/// Socks5NoAcceptableMethod, Socks5HostTooLong, ProxyTimedOut, ProxyClosed, ProxyBadAnswer.
void openSocks5Tunnel(Connection& connection, const Proxy& proxy, const UrlParts& target,
                      std::chrono::milliseconds limit);

}  // namespace mervosk::http
