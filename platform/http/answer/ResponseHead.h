// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mervosk::http {

/// What the client needs of a response's status line and headers. Values are wire bytes, trimmed, with
/// NUL and stray CR turned into spaces.
struct ResponseHead {
    int status = 0;
    std::optional<std::string> location;       ///< The last Location header, when there is one.
    std::optional<std::string> contentLength;  ///< The last Content-Length header as received.
    bool connectionClose = false;              ///< Some Connection header says "close".
    std::vector<std::string> setCookies;       ///< Every Set-Cookie value, in order.

    // What a reader of the body needs to know of it.
    std::optional<std::string> contentType;      ///< The last Content-Type header, when there is one.
    std::optional<std::string> contentEncoding;  ///< The last Content-Encoding header, when there is one.
    std::vector<std::string> robotsTags;         ///< Every X-Robots-Tag value, in order.
    std::vector<std::string> links;              ///< Every Link value, in order.
    /// The address this response answers, after the redirections followed (UTF-8, as the user reads it);
    /// told to a head sink only, empty elsewhere.
    std::string address;

    // Framing of the body.
    bool chunked = false;                     ///< Some Transfer-Encoding names "chunked": the chunks decide.
    std::optional<std::uint64_t> bodyLength;  ///< The Content-Length values that are numbers, when they agree.
    bool conflictingLengths = false;          ///< Content-Length numbers that differ.
};

}  // namespace mervosk::http
