// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mervosk::http {

/// An address taken apart as the client sends it. All texts are GBK bytes, exactly as they go on the wire.
struct UrlParts {
    std::string scheme;        ///< Text before "://", unchanged (case kept).
    std::string host;          ///< Host as written, brackets of an IPv6 literal kept; never empty.
    std::uint16_t port = 80;   ///< 80 when no ":port" is given.
    bool portGiven = false;    ///< The address names a port.
    std::string target = "/";  ///< Path and query; "/" when empty. Never holds a fragment.

    /// The host without the brackets of an IPv6 literal, as the name resolver wants it.
    std::string resolvableHost() const;
    /// The path part of the target: everything before the first "?".
    std::string_view path() const;
};

/// Splits a GBK address: scheme before "://", host up to the next "/", an optional ":port" (80 by default),
/// the rest as target. Every "\" counts as "/" unless it is the second byte of a GBK double-byte character;
/// a fragment from "#" on is dropped; nothing is percent-encoded or otherwise changed.
/// Throws HttpError for an address without scheme and host, an empty host, or a port that is not a number
/// in 1..65535. The scheme is not judged here.
UrlParts splitUrl(std::string_view gbkAddress);

}  // namespace mervosk::http
