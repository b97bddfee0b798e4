// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mervosk::http {

/// What the client needs of a response's status line and headers. Values are wire bytes.
struct ResponseHead {
    int status = 0;
    std::optional<std::string> location;       ///< The last Location header, when there is one.
    std::optional<std::string> contentLength;  ///< The last Content-Length header as received.
    bool connectionClose = false;              ///< Some Connection header says "close".
    std::vector<std::string> setCookies;       ///< Every Set-Cookie value, in order.
};

}  // namespace mervosk::http
