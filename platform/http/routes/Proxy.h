// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mervosk::http {

/// One proxy a request may go through.
struct Proxy {
    enum class Kind { Http, Socks5 };

    Kind kind = Kind::Http;
    std::string host;  ///< a name (resolved here: the proxy's own) or an IP address, without brackets
    std::uint16_t port = 0;
    std::string user{};      ///< empty: none; percent-decoded, any bytes
    std::string password{};  ///< percent-decoded, any bytes; used only with a user

    bool hasUser() const { return !user.empty(); }
    /// "host:port", an IPv6 address in brackets: the proxy as failures and notices name it.
    std::string endpoint() const;
    /// "http://host:port" or "socks5://host:port": without user and password, for people to read.
    std::string display() const;
    /// "Basic " and the Base64 of "user:password", for Proxy-Authorization.
    std::string basicCredentials() const;

    bool operator==(const Proxy&) const = default;
};

/// Reads `http://[user[:password]@]host:port` or `socks5://[user[:password]@]host:port` (also `socks5h://`, the
/// same: the site's name always goes to the proxy unresolved). The scheme in any case; blanks around the whole are
/// dropped, one "/" after the port is allowed. User and password are percent-decoded ("%40" for "@"); a raw "@" may
/// stand in the password, the last one ends it. The port is required: proxies run on ports of their provider's
/// choosing, and a guessed one would only fail later with a less clear message. Throws ProxyFormatError.
Proxy parseProxy(std::string_view text);

}  // namespace mervosk::http
