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
/// A cookie is sent where the request host contains the cookie's domain (ASCII case ignored) and the
/// request path begins with the cookie's path. Without a Domain attribute the domain is the host that set
/// it; without a usable Path attribute the path is the request path up to its last "/" ("/" at least).
/// A Domain that the setting host does not contain is refused, so one site cannot plant cookies for another.
/// A later cookie with the same name, domain and path replaces the earlier one and keeps its place.
/// Expiry attributes are not looked at: every cookie lasts as long as the jar.
class CookieJar {
public:
    /// Takes one Set-Cookie header value, received from `host` for a request to `requestPath`.
    /// Values without "name=" are ignored.
    void take(std::string_view setCookie, std::string_view host, std::string_view requestPath);

    /// The Cookie header value for a request, "a=1; b=2" in the order the cookies were first set;
    /// empty when no cookie matches.
    std::string headerFor(std::string_view host, std::string_view path) const;

    std::size_t size() const { return m_cookies.size(); }

private:
    struct Cookie {
        std::string name;
        std::string value;
        std::string domain;  // lower case
        std::string path;
    };
    std::vector<Cookie> m_cookies;
};

}  // namespace mervosk::http
