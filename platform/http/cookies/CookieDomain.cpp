// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "platform/http/cookies/CookieDomain.h"

#include <arpa/inet.h>
#include <libpsl.h>

#include <array>

namespace mervosk::http {

// Brackets around an IPv6 literal are dropped; text longer than INET6_ADDRSTRLEN cannot be an
// address, and the buffer sized for IPv6 also serves IPv4.
bool isIpAddress(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty() || host.size() > INET6_ADDRSTRLEN) {
        return false;
    }
    const std::string text(host);
    std::array<unsigned char, sizeof(in6_addr)> address{};
    return inet_pton(AF_INET, text.c_str(), address.data()) == 1 ||
           inet_pton(AF_INET6, text.c_str(), address.data()) == 1;
}

bool domainMatches(std::string_view host, std::string_view domain) {
    if (host == domain) {
        return true;
    }
    return !domain.empty() && host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.' && !isIpAddress(host);
}

bool isPublicSuffix(std::string_view domain) {
    const std::string text(domain);
    return psl_is_public_suffix(psl_builtin(), text.c_str()) != 0;
}

// When libpsl finds no registrable domain, as for a public suffix, the domain itself is the site.
std::string siteOf(std::string_view domain) {
    if (isIpAddress(domain)) {
        return std::string(domain);
    }
    const std::string text(domain);
    const char* site = psl_registrable_domain(psl_builtin(), text.c_str());
    return site != nullptr ? std::string(site) : text;
}

}  // namespace mervosk::http
