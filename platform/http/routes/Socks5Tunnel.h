// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <chrono>

#include "platform/http/UrlParts.h"
#include "platform/http/routes/Proxy.h"

namespace mervosk::http {

class Connection;

/// Asks the SOCKS5 proxy that `connection` is open to for a connection to the site of `target` (RFC 1928): no
/// login, or user and password (RFC 1929) when the proxy has a user; the site's name goes as a domain name, never
/// resolved here (an IP address as one). Returns once the proxy connected; nothing of its answer is left unread.
/// A name that does not fit fails as the site's Socks5HostTooLong before anything is sent.
/// Otherwise closes the connection and throws HttpError: Socks5Reply with the code, ProxyAuthFailed,
/// Socks5NoAcceptableMethod, ProxyTimedOut, ProxyClosed, ProxyBadAnswer.
/// Whether the site's name of `target` fits a SOCKS5 request (at most 255 bytes; an IP address always does).
bool fitsSocks5(const UrlParts& target);

void openSocks5Tunnel(Connection& connection, const Proxy& proxy, const UrlParts& target,
                      std::chrono::milliseconds limit);

}  // namespace mervosk::http
