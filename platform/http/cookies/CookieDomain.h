// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#pragma once

#include <string>
#include <string_view>

namespace mervosk::http {

/// Host names as cookies see them. Hosts and domains are given in lower case, without a leading dot.

/// An IPv4 address in dotted form or an IPv6 literal, with or without its brackets.
bool isIpAddress(std::string_view host);

/// True when `host` equals `domain` or ends with "." + `domain`; an IP address matches only itself.
bool domainMatches(std::string_view host, std::string_view domain);

/// A suffix under which anyone may register names ("com", "co.uk", "github.io"), by the public suffix
/// list built into libpsl. A single label that the list does not know counts as one too.
bool isPublicSuffix(std::string_view domain);

/// The part of `domain` one label below its public suffix ("a.co.uk" for "www.a.co.uk"): the site that
/// owns it. `domain` itself when there is none (an IP address, a public suffix).
std::string siteOf(std::string_view domain);

}  // namespace mervosk::http
