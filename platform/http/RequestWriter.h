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

}  // namespace mervosk::http
