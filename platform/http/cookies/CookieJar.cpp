// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/cookies/CookieJar.h"

#include <algorithm>
#include <optional>

#include "platform/http/cookies/CookieDomain.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Blanks.h"

namespace mervosk::http {
namespace {

// The directory of the request path, as cookies without a Path attribute get it.
std::string defaultPath(std::string_view requestPath) {
    // Example: "/a/b/c" gives "/a/b", "/a" gives "/", and an empty or relative path gives "/".
    if (requestPath.empty() || requestPath.front() != '/') {
        return "/";
    }
    const std::size_t lastSlash = requestPath.rfind('/');
    return lastSlash == 0 ? std::string("/") : std::string(requestPath.substr(0, lastSlash));
}

}  // namespace

void CookieJar::take(std::string_view setCookie, std::string_view host, std::string_view requestPath) {
    const std::size_t pairEnd = setCookie.find(';');
    const std::string_view pair = setCookie.substr(0, pairEnd);
    const std::size_t equals = pair.find('=');
    // A Set-Cookie whose first part has no '=' is ignored.
    if (equals == std::string_view::npos) {
        return;
    }
    Cookie cookie{std::string(text::trimBlanks(pair.substr(0, equals), text::kSpaceTab)),
                  std::string(text::trimBlanks(pair.substr(equals + 1), text::kSpaceTab)),
                  {},
                  {},
                  {},
                  false};
    // A nameless cookie, or one whose name and value together exceed maxCookieBytes, is dropped.
    if (cookie.name.empty() || cookie.name.size() + cookie.value.size() > maxCookieBytes) {
        return;
    }

    // The last Domain and the last usable Path attribute count.
    std::optional<std::string> domainAttribute;
    std::optional<std::string_view> pathAttribute;
    bool secure = false;
    std::string_view attributes =
        pairEnd == std::string_view::npos ? std::string_view() : setCookie.substr(pairEnd + 1);
    while (!attributes.empty()) {
        const std::size_t end = attributes.find(';');
        const std::string_view attribute = attributes.substr(0, end);
        attributes = end == std::string_view::npos ? std::string_view() : attributes.substr(end + 1);

        const std::size_t eq = attribute.find('=');
        const std::string key = text::asciiLower(text::trimBlanks(attribute.substr(0, eq), text::kSpaceTab));
        std::string_view value = eq == std::string_view::npos
                                     ? std::string_view()
                                     : text::trimBlanks(attribute.substr(eq + 1), text::kSpaceTab);
        if (key == "domain") {
            if (!value.empty() && value.front() == '.') {
                value.remove_prefix(1);
            }
            if (!value.empty()) {
                domainAttribute = text::asciiLower(value);
            }
        } else if (key == "secure") {
            secure = true;
        } else if (key == "path" && !value.empty() && value.front() == '/' && value.size() <= maxPathBytes) {
            pathAttribute = value;
        }
    }

    const std::string requestHost = text::asciiLower(host);
    if (requestHost.empty()) {
        return;  // an empty domain would match every host
    }
    if (domainAttribute && *domainAttribute != requestHost) {
        if (isPublicSuffix(*domainAttribute) || !domainMatches(requestHost, *domainAttribute)) {
            return;
        }
        cookie.domain = std::move(*domainAttribute);
    } else {
        // Without a Domain, or when it equals the host, the cookie takes the host as its domain.
        cookie.domain = requestHost;
        // A host that is itself a public suffix must not reach the sites registered under it.
        cookie.hostOnly = isPublicSuffix(requestHost);
    }
    cookie.path = pathAttribute ? std::string(*pathAttribute) : defaultPath(requestPath);
    // A path taken from the request may still exceed maxPathBytes, and the cookie is dropped then.
    if (cookie.path.size() > maxPathBytes) {
        return;
    }
    cookie.secure = secure;
    add(std::move(cookie));
}

void CookieJar::add(Cookie cookie) {
    for (Cookie& kept : m_cookies) {
        // The same name, domain and path replace the kept cookie in place; its position and its
        // site stay as they were.
        if (kept.name == cookie.name && kept.domain == cookie.domain && kept.path == cookie.path) {
            kept.value = std::move(cookie.value);
            kept.hostOnly = cookie.hostOnly;
            kept.secure = cookie.secure;
            return;
        }
    }
    cookie.site = siteOf(cookie.domain);
    const std::string site = cookie.site;
    m_cookies.push_back(std::move(cookie));

    const auto sameSite = [&](const Cookie& c) { return c.site == site; };
    // The oldest cookie of the new cookie's site goes first when that site holds more than
    // maxPerSite, then the oldest overall when the jar exceeds maxCookies.
    if (static_cast<std::size_t>(std::count_if(m_cookies.begin(), m_cookies.end(), sameSite)) > maxPerSite) {
        m_cookies.erase(std::find_if(m_cookies.begin(), m_cookies.end(), sameSite));
    }
    if (m_cookies.size() > maxCookies) {
        m_cookies.erase(m_cookies.begin());
    }
}

std::string CookieJar::headerFor(std::string_view host, std::string_view path, bool secureChannel) const {
    std::string header;
    if (m_cookies.empty()) {
        return header;
    }
    const std::string requestHost = text::asciiLower(host);
    for (const Cookie& cookie : m_cookies) {
        const bool hostMatches =
            cookie.hostOnly ? requestHost == cookie.domain : domainMatches(requestHost, cookie.domain);
        // The path must begin with the cookie's path, byte for byte, and Secure cookies are sent
        // only on a secure channel.
        if (!hostMatches || path.substr(0, cookie.path.size()) != cookie.path || (cookie.secure && !secureChannel)) {
            continue;
        }
        if (!header.empty()) {
            header.append("; ");
        }
        // Cookies appear in jar order, joined by "; ".
        header.append(cookie.name).append("=").append(cookie.value);
    }
    return header;
}

}  // namespace mervosk::http
