// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mervosk::http {

/// The cookies a client has been given, kept for the client's life. Texts are wire bytes.
///
/// A cookie is sent where the request host domain-matches the cookie's domain (equals it or ends with
/// "." + it, ASCII case ignored; an IP address only equals) and the request path begins with the cookie's
/// path. Without a Domain attribute the domain is the host that set it; without a usable Path attribute the
/// path is the request path up to its last "/" ("/" at least).
/// A Domain attribute is taken only when the setting host domain-matches it and it is not a public suffix
/// ("com", "co.uk"); otherwise the cookie is refused, so one site cannot plant cookies for another. A cookie
/// whose domain is a public suffix (set by such a host itself) goes back to that host only.
/// A later cookie with the same name, domain and path replaces the earlier one and keeps its place.
/// Expiry attributes are not looked at: every cookie lasts as long as the jar.
///
/// Bounded as browsers bound theirs: a cookie whose name and value pass 4096 bytes, or whose path passes
/// 1024, is refused; a site (its domain one label below the public suffix) keeps at most 50 cookies and
/// the jar at most 3000; past that the oldest go.
class CookieJar {
public:
    static constexpr std::size_t maxCookieBytes = 4096;
    static constexpr std::size_t maxPathBytes = 1024;
    static constexpr std::size_t maxPerSite = 50;
    static constexpr std::size_t maxCookies = 3000;

    /// Takes one Set-Cookie header value, received from `host` for a request to `requestPath`.
    /// Values without "name=" are ignored.
    void take(std::string_view setCookie, std::string_view host, std::string_view requestPath);

    /// The Cookie header value for a request, "a=1; b=2" in the order the cookies were first set;
    /// empty when no cookie matches. A cookie set with the Secure attribute goes only where
    /// `secureChannel` says the request goes over TLS.
    std::string headerFor(std::string_view host, std::string_view path, bool secureChannel = true) const;

    std::size_t size() const { return m_cookies.size(); }

private:
    struct Cookie {
        std::string name;
        std::string value;
        std::string domain;  // lower case
        std::string path;
        std::string site;  // lower case, what the per-site bound counts by
        bool hostOnly = false;
        bool secure = false;
    };
    void add(Cookie cookie);

    std::vector<Cookie> m_cookies;  // oldest first
};

}  // namespace mervosk::http
