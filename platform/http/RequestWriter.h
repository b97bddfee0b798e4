// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

#include "platform/http/UrlParts.h"

namespace mervosk::http {

/// The exact bytes of a request without body: request line, Content-Type, Host (":port" only when not 80),
/// Accept, User-Agent, Cookie (only when `cookies` is not empty), then the empty line; CR LF after each.
/// No Connection and no Content-Length header. `method` is "GET" or "HEAD"; `cookies` is "a=1; b=2".
std::string writeRequest(std::string_view method, const UrlParts& url, std::string_view cookies);

/// The same for a plain http:// address sent to an HTTP proxy: the request line carries the absolute address
/// ("GET http://host:81/p HTTP/1.1", the host as Host names it), and Proxy-Authorization follows the other
/// headers when `proxyAuthorization` ("Basic …") is not empty.
std::string writeProxiedRequest(std::string_view method, const UrlParts& url, std::string_view cookies,
                                std::string_view proxyAuthorization);

}  // namespace mervosk::http
